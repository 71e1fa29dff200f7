// Project-file helpers: the container rule, exact text round trip, the
// ordered raw write and the atomic save.
#include "xml/AtomicSave.h"
#include "xml/ProjectXml.h"

#include "common/DiskFull.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace x = kt::xml;

class TestProjectXml : public QObject {
    Q_OBJECT
private slots:
    void container_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("root");
        QTest::newRow("element first") << QByteArray("<Any><a/></Any>") << "Any";
        QTest::newRow("comment after root") << QByteArray("<R/><!--SW_VERSION = 1.000-->") << "R";
        QTest::newRow("declaration first") << QByteArray("<?xml version=\"1.0\"?><R/>") << "";
        QTest::newRow("comment first") << QByteArray("<!--c--><R/>") << "";
    }
    void container()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, root);
        pugi::xml_document doc;
        QVERIFY(x::loadFromBytes(doc, bytes, QStringLiteral("f.xml")).ok);
        QCOMPARE(QString::fromUtf8(x::container(doc).name()), root);
    }

    void malformedNamesFileAndReason()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Bad.xml"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("<R><a></R>");
        f.close();
        pugi::xml_document doc;
        const x::LoadResult r = x::load(doc, path);
        QVERIFY(r.exists);
        QVERIFY(!r.ok);
        QVERIFY(r.error.contains(QStringLiteral("Bad.xml")));
        QVERIFY(r.error.contains(QStringLiteral("mismatch"), Qt::CaseInsensitive));
        QVERIFY(!x::container(doc));
    }

    void missingFileIsNotAnError()
    {
        pugi::xml_document doc;
        const x::LoadResult r = x::load(doc, QStringLiteral("/nonexistent/none.xml"));
        QVERIFY(!r.exists);
        QVERIFY(r.error.isEmpty());
    }

    void textsRoundTripExactly_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("blanks") << "  a b  ";
        QTest::newRow("only blanks") << "   ";
        QTest::newRow("leading zeros") << "007";
        QTest::newRow("hex") << "$1F";
        QTest::newRow("specials") << "<a & \"b\" 'c' >";
        QTest::newRow("accents") << QString::fromUtf8("Caffè Straße");
    }
    void textsRoundTripExactly()
    {
        QFETCH(QString, value);
        pugi::xml_document doc;
        pugi::xml_node root = doc.append_child("Root");
        x::addComment(doc, QStringLiteral("SW_VERSION = 1.000"));
        x::addTextChild(root, "T", value);
        pugi::xml_node row = root.append_child("Row");
        x::setAttr(row, "B", value);
        x::setAttr(row, "A", QStringLiteral("1"));
        pugi::xml_document back;
        QVERIFY(x::loadFromBytes(back, x::toBytes(doc), QStringLiteral("t")).ok);
        const pugi::xml_node r = x::container(back);
        QCOMPARE(x::text(x::child(r, "T")), value);
        QCOMPARE(x::attr(x::child(r, "Row"), "B"), value);
        // Attributes keep the order they were written in.
        QCOMPARE(QString::fromUtf8(x::child(r, "Row").first_attribute().name()), QStringLiteral("B"));
    }

    void writesRawWithoutDeclaration()
    {
        pugi::xml_document doc;
        pugi::xml_node root = doc.append_child("Conf");
        x::addComment(doc, QStringLiteral("SW_VERSION = 1.000"));
        x::addTextChild(root, "a", QStringLiteral("1 < 2"));
        x::addTextChild(root, "b", QString());
        QCOMPARE(x::toBytes(doc), QByteArray("<Conf><a>1 &lt; 2</a><b/></Conf><!--SW_VERSION = 1.000-->"));
    }

    void atomicSaveKeepsOldFileOnFailure()
    {
        // A full disk, simulated with a file-size limit (works for root too).
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("keep.xml"));
        QVERIFY(kt::saveFileAtomic(path, "old").isEmpty());
        QString err;
        {
            kt::test::DiskFull full(4);
            err = kt::saveFileAtomic(path, "new content that does not fit");
        }
        QVERIFY(!err.isEmpty());
        QVERIFY(err.contains(QStringLiteral("keep.xml")));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("old"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("keep.xml")});
    }

    void atomicSaveIntoMissingFolderFails()
    {
        QTemporaryDir dir;
        const QString err = kt::saveFileAtomic(dir.filePath(QStringLiteral("gone/x.xml")), "x");
        QVERIFY(!err.isEmpty());
        QVERIFY(err.contains(QStringLiteral("x.xml")));
    }
};

QTEST_APPLESS_MAIN(TestProjectXml)
#include "test_project_xml.moc"
