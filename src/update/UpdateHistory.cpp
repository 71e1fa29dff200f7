/*
 * Keeps the history of device updates in an XML file in binDir, together with copies of the two
 * bank files from the last update that wrote the configuration. recordUpdate reads the whole
 * history, appends one record and writes everything back, so the records stand oldest first.
 * makeUpdateRecord hashes the bank files as they are at that moment, so it has to run before they
 * change. Failures are reported as texts in the returned structures.
 */
#include "update/UpdateHistory.h"

#include "xml/AtomicSave.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <pugixml.hpp>

namespace kt
{

namespace
{

// Reads the file through the hash and gives 64 lower-case hex digits. A file that cannot be opened
// gives an empty string, so the record is still made, without that hash.
QString sha256Of(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(&f);
    return QString::fromLatin1(h.result().toHex());
}

// Whole seconds in UTC with a closing "Z", the form readUpdateHistory parses back.
QString stamp(const QDateTime &t)
{
    return t.toUTC().toString(Qt::ISODate);
}

// The pointer refers to the bytes in `keep`, so it is valid only until `keep` is changed or
// destroyed; a local array here would leave it dangling.
const char *text(const QString &s, QByteArray &keep)
{
    keep = s.toUtf8();
    return keep.constData();
}

} // namespace

QString updatesFile(const QString &binDir)
{
    return QDir(binDir).filePath(QStringLiteral("updates.xml"));
}

QString lastWrittenDir(const QString &binDir)
{
    return QDir(binDir).filePath(QStringLiteral("last-written"));
}

// A missing file is no error: `exists` stays false and the list is empty. A file that is there but
// cannot be used sets both `exists` and `error`, and returns no records.
UpdateHistory readUpdateHistory(const QString &binDir)
{
    UpdateHistory h;
    const QString path = updatesFile(binDir);
    QFile f(path);
    if (!f.exists())
        return h;
    h.exists = true;
    if (!f.open(QIODevice::ReadOnly)) {
        h.error = QStringLiteral("%1: cannot be read (%2)").arg(QDir::toNativeSeparators(path), f.errorString());
        return h;
    }
    // Reads no more than 16 MiB (16,777,216 bytes), which bounds the memory used.
    const QByteArray bytes = f.read(16 * 1024 * 1024);
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(bytes.constData(), size_t(bytes.size()));
    const pugi::xml_node root = doc.child("Updates");
    if (!parsed || !root) {
        h.error = QStringLiteral("%1: not an update record (%2)")
                      .arg(QDir::toNativeSeparators(path),
                           parsed ? QStringLiteral("no Updates element") : QString::fromUtf8(parsed.description()));
        return h;
    }
    // Only the time is required. Other missing attributes read as an empty text, as option 0 or as
    // no read-back.
    for (const pugi::xml_node u : root.children("Update")) {
        UpdateRecord r;
        r.utc = QDateTime::fromString(QString::fromUtf8(u.attribute("UTC").value()), Qt::ISODate);
        if (!r.utc.isValid()) {
            h.error = QStringLiteral("%1: an update without a valid UTC time").arg(QDir::toNativeSeparators(path));
            // One bad time rejects the whole file; the records already read are dropped so that a
            // caller never gets part of a history.
            h.records.clear();
            return h;
        }
        r.ip = QString::fromUtf8(u.attribute("IP").value());
        r.option = u.attribute("Option").as_int(0);
        r.readBack = QLatin1String(u.attribute("Read_Back").value()) == QLatin1String("Y");
        r.bank1Sha256 = QString::fromUtf8(u.attribute("Bank1_SHA256").value());
        r.bank2Sha256 = QString::fromUtf8(u.attribute("Bank2_SHA256").value());
        r.firmware = QString::fromUtf8(u.attribute("Firmware").value());
        r.version = QString::fromUtf8(u.attribute("Version").value());
        h.records.push_back(std::move(r));
    }
    return h;
}

UpdateRecord makeUpdateRecord(const QString &binDir, const QDateTime &utc, const QString &ip, int option, bool readBack,
                              const QString &firmware, const QString &version)
{
    UpdateRecord r;
    r.utc = utc.toUTC();
    r.ip = ip;
    r.option = option;
    r.readBack = readBack;
    r.bank1Sha256 = sha256Of(QDir(binDir).filePath(QStringLiteral("bank1.bin")));
    r.bank2Sha256 = sha256Of(QDir(binDir).filePath(QStringLiteral("bank2.bin")));
    // The firmware is noted for options 0 and 1 only; with others the argument is ignored and the
    // field stays empty.
    r.firmware = option == 0 || option == 1 ? firmware : QString();
    r.version = version;
    return r;
}

// The history is saved first and the bank copies follow, so an error from the copying is returned
// although the record is already in the file.
RecordOutcome recordUpdate(const QString &binDir, const UpdateRecord &record)
{
    RecordOutcome out;
    UpdateHistory history = readUpdateHistory(binDir);
    const QString path = updatesFile(binDir);
    // An unusable history is renamed, not overwritten, and a new one starts with this record. If
    // the target name is taken or the renaming fails, the function stops before writing anything.
    if (!history.error.isEmpty()) {
        const QString aside =
            path + QStringLiteral(".damaged-") + record.utc.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
        if (QFileInfo::exists(aside) || !QFile::rename(path, aside)) {
            out.error = history.error + QStringLiteral("; it could not be kept aside as %1, so nothing was recorded")
                                            .arg(QDir::toNativeSeparators(aside));
            return out;
        }
        out.keptAside = aside;
        history.records.clear();
    }
    history.records.push_back(record);

    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("Updates");
    // One buffer for each text attribute. They can be reused for the next record because pugixml
    // copies the string on assignment.
    QByteArray keep[6];
    for (const UpdateRecord &r : history.records) {
        pugi::xml_node u = root.append_child("Update");
        u.append_attribute("UTC") = text(stamp(r.utc), keep[0]);
        u.append_attribute("IP") = text(r.ip, keep[1]);
        u.append_attribute("Option") = r.option;
        u.append_attribute("Read_Back") = r.readBack ? "Y" : "N";
        u.append_attribute("Bank1_SHA256") = text(r.bank1Sha256, keep[2]);
        u.append_attribute("Bank2_SHA256") = text(r.bank2Sha256, keep[3]);
        u.append_attribute("Firmware") = text(r.firmware, keep[4]);
        u.append_attribute("Version") = text(r.version, keep[5]);
    }
    // pugixml delivers its output in pieces; they are gathered here so that saveFileAtomic gets
    // the complete file at once.
    struct Writer final : pugi::xml_writer {
        QByteArray bytes;
        void write(const void *data, size_t size) override
        {
            bytes.append(static_cast<const char *>(data), qsizetype(size));
        }
    } writer;
    doc.save(writer, "  ", pugi::format_default | pugi::format_no_declaration, pugi::encoding_utf8);
    if (const QString e = saveFileAtomic(path, writer.bytes); !e.isEmpty()) {
        out.error = e;
        return out;
    }

    // Other updates leave the copies alone, so the folder keeps the banks of the latest recorded
    // update that wrote the configuration.
    if (record.wroteConfiguration()) {
        const QString dir = lastWrittenDir(binDir);
        if (!QDir().mkpath(dir)) {
            out.error = QStringLiteral("Cannot create the folder %1").arg(QDir::toNativeSeparators(dir));
            return out;
        }
        for (const char *name : {"bank1.bin", "bank2.bin"}) {
            QFile f(QDir(binDir).filePath(QString::fromLatin1(name)));
            if (!f.open(QIODevice::ReadOnly)) {
                out.error = QStringLiteral("%1: cannot be read (%2)")
                                .arg(QDir::toNativeSeparators(f.fileName()), f.errorString());
                return out;
            }
            if (const QString e = saveFileAtomic(QDir(dir).filePath(QString::fromLatin1(name)), f.readAll());
                !e.isEmpty()) {
                out.error = e;
                return out;
            }
        }
    }
    return out;
}

// Searches from the end, as the newest record is last: if records 1 and 3 of five wrote the
// configuration, record 3 is returned. The pointer leads into `history` and must not outlive it or
// a change to its records; nullptr means none was found.
const UpdateRecord *lastConfigurationRecord(const UpdateHistory &history)
{
    for (auto it = history.records.rbegin(); it != history.records.rend(); ++it)
        if (it->wroteConfiguration())
            return &*it;
    return nullptr;
}

} // namespace kt
