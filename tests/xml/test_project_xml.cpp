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

class TestProjectXml : public QObject
{
    Q_OBJECT
private slots:
    void container_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("root");
        QTest::newRow("element first") << QByteArray("<Any><a/></Any>") << "Any";
        QTest::newRow("comment after root") << QByteArray("<R/><!--SW_VERSION = 1.000-->") << "R";
        // Whatever stands in front of the first element is passed over.
        QTest::newRow("declaration first") << QByteArray("<?xml version=\"1.0\"?><R/>") << "R";
        QTest::newRow("comment first") << QByteArray("<!--c-->\n<R><a/></R>") << "R";
        QTest::newRow("doctype first") << QByteArray("<!DOCTYPE R>\n<R/>") << "R";
        QTest::newRow("instruction first") << QByteArray("<?style x?><!--c--><R/><S/>") << "R";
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
        // </R> arrives while <a> is still open. pugixml reports this as a tag mismatch, which is
        // the word looked for in the error below.
        f.write("<R><a></R>");
        // Closing flushes the buffered bytes; without it load() could see an empty file.
        f.close();
        pugi::xml_document doc;
        const x::LoadResult r = x::load(doc, path);
        QVERIFY(r.exists);
        QVERIFY(!r.ok);
        QVERIFY(r.error.contains(QStringLiteral("Bad.xml")));
        QVERIFY(r.error.contains(QStringLiteral("mismatch"), Qt::CaseInsensitive));
        // pugixml can leave a partly built tree after a failed parse, so this makes sure that
        // callers don't get half a document.
        QVERIFY(!x::container(doc));
    }

    // Files are read straight into the parser's own buffer: every encoding
    // the parser detects still comes out as the same text, and an empty file
    // is a clear error, not a crash.
    void loadsFileInEveryEncoding_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("ok");
        const QString text = QStringLiteral("<R a=\"Caff\u00e8\">x</R>");
        QByteArray utf16le("\xFF\xFE", 2);
        QByteArray utf16be("\xFE\xFF", 2);
        for (QChar c : text) {
            // Splits each UTF-16 unit into its two bytes. The accented letter U+00E8 gives lo E8
            // and hi 00, stored as E8 00 in the little-endian text and 00 E8 in the big-endian
            // one.
            const char lo = char(c.unicode() & 0xFF), hi = char(c.unicode() >> 8);
            utf16le.append(lo).append(hi);
            utf16be.append(hi).append(lo);
        }
        QTest::newRow("utf-8") << text.toUtf8() << true;
        QTest::newRow("utf-8 with mark") << QByteArray("\xEF\xBB\xBF") + text.toUtf8() << true;
        QTest::newRow("utf-16 le") << utf16le << true;
        QTest::newRow("utf-16 be") << utf16be << true;
        QTest::newRow("empty file") << QByteArray() << false;
        // Nine bytes leave <R a="Caf, which ends inside the attribute value.
        QTest::newRow("cut short") << text.toUtf8().left(9) << false;
    }
    void loadsFileInEveryEncoding()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, ok);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("E.xml"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(bytes), qint64(bytes.size()));
        f.close();
        pugi::xml_document doc;
        const x::LoadResult r = x::load(doc, path);
        QVERIFY(r.exists);
        QCOMPARE(r.ok, ok);
        // The refused rows end here, since they have no content to compare. Their error must still
        // name the file.
        if (!ok) {
            QVERIFY(r.error.contains(QStringLiteral("E.xml")));
            return;
        }
        const pugi::xml_node root = x::container(doc);
        QCOMPARE(x::attr(root, "a"), QStringLiteral("Caff\u00e8"));
        QCOMPARE(x::text(root), QStringLiteral("x"));
    }

    // The shared short values decode exactly like a plain decode, whatever
    // mix of repeats, lengths around the cache limit and accents comes in.
    void shortTextsDecodeExactly()
    {
        // The longer entries come in pairs of 16 and 17 bytes, one on each side of the limit. The
        // accented word has 6 bytes but 5 characters, so mixing up the two lengths would show.
        // Repeats and empty strings are spread among the others so that a value is asked for again
        // after different ones.
        const QList<QByteArray> values{"0",
                                       "Y",
                                       "N",
                                       "",
                                       "512",
                                       "0",
                                       "Holding Register",
                                       "Holding Registers",
                                       "Caff\xC3\xA8",
                                       "0123456789abcdef",
                                       "0123456789abcdefg",
                                       "Y",
                                       "",
                                       "0123456789abcdef",
                                       "Caff\xC3\xA8"};
        x::ShortTexts texts;
        // The second round asks the same object for values it has already decoded, so remembered
        // results are compared as well as fresh ones.
        for (int round = 0; round < 2; ++round) {
            for (const QByteArray &v : values)
                QCOMPARE(texts.get(v.constData()), QString::fromUtf8(v));
        }
        // Many distinct values share few slots: each still comes back as itself.
        for (int i = 0; i < 5000; ++i) {
            // The products are all different and stay within 8 digits (4999 * 7919 = 39587081), so
            // they fit an int and are shorter than the 16-byte entries above.
            const QByteArray v = QByteArray::number(i * 7919);
            QCOMPARE(texts.get(v.constData()), QString::fromLatin1(v));
        }
    }

    void missingFileIsNotAnError()
    {
        pugi::xml_document doc;
        // Callers tell a missing file from a broken one by exists: here it is false with no error
        // text, while a malformed file gives true with a message.
        const x::LoadResult r = x::load(doc, QStringLiteral("/nonexistent/none.xml"));
        QVERIFY(!r.exists);
        QVERIFY(r.error.isEmpty());
    }

    void textsRoundTripExactly_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("blanks") << "  a b  ";
        // pugixml drops text made only of blanks unless told to keep it, so this row fails if the
        // loader stops asking for it.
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
        // Added after the root on purpose: a comment in front of it would leave container() with
        // nothing to return when the bytes are read back.
        x::addComment(doc, QStringLiteral("SW_VERSION = 1.000"));
        x::addTextChild(root, "T", value);
        pugi::xml_node row = root.append_child("Row");
        // B is set before A so that sorting the attributes by name would be noticed.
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
        // A null string still writes its element, as <b/>, instead of leaving it out.
        x::addTextChild(root, "b", QString());
        QCOMPARE(x::toBytes(doc), QByteArray("<Conf><a>1 &lt; 2</a><b/></Conf><!--SW_VERSION = 1.000-->"));
    }

    void atomicSaveKeepsOldFileOnFailure()
    {
        // A full disk, simulated with a file-size limit (works for root too).
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("keep.xml"));
        // Puts the old content in place before the limit applies; the failed save must leave
        // exactly this behind.
        QVERIFY(kt::saveFileAtomic(path, "old").isEmpty());
        QString err;
        {
            // The limit object lives just for this one save and is destroyed at the closing brace,
            // before the checks below. That is why err is declared outside the block.
            kt::test::DiskFull full(4);
            err = kt::saveFileAtomic(path, "new content that does not fit");
        }
        QVERIFY(!err.isEmpty());
        QVERIFY(err.contains(QStringLiteral("keep.xml")));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("old"));
        // The old file must be the only one in the folder, so the failed save also has to remove
        // what it wrote aside.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("keep.xml")});
    }

    void atomicSaveIntoMissingFolderFails()
    {
        QTemporaryDir dir;
        // The folder "gone" is not created first, and the save must report that instead of making
        // it.
        const QString err = kt::saveFileAtomic(dir.filePath(QStringLiteral("gone/x.xml")), "x");
        QVERIFY(!err.isEmpty());
        QVERIFY(err.contains(QStringLiteral("x.xml")));
    }
};

QTEST_APPLESS_MAIN(TestProjectXml)
#include "test_project_xml.moc"
