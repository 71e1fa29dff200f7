/*
 * Replays a CAN log through a DeviceTwin and reports what the twin found. The twin's records come
 * from a compiled project or from two bank files; replayLog() then feeds it the frames of a log,
 * and replaySummary(), replayJson() and replayConditions() read the same findings as text, JSON
 * and a bit mask. Functions that can fail return an error message, with the empty string meaning
 * success. The reports index the findings by record number, so findings and records must come from
 * the same twin.
 */
#include "bus/Replay.h"

#include "image/USaveBincc.h"
#include "report/DataArrayMap.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace kt::bus
{

namespace
{

// Bytes between two progress calls.
constexpr qint64 kProgressStep = 1 << 20;

QString idText(const TwinRecord &r)
{
    return cobIdHex(r.id, r.extended);
}

QString msText(qint64 us)
{
    return QString::number(double(us) / 1000.0, 'f', 1) + QStringLiteral(" ms");
}

// The length is capped at 8 because the array holds no more, whatever length the frame stated.
QString bytesHex(const std::array<quint8, 8> &bytes, int length)
{
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), std::min(length, 8)).toHex().toUpper();
}

// The editor's row number where one is known (above 0), otherwise the record index. The two number
// ranges can overlap, which is why the receive and transmit objects in the JSON also carry
// "record".
QJsonValue rowOf(const TwinRecord &r)
{
    return r.row > 0 ? r.row : r.record;
}

// `error` is set only when the file does not open, and it is not cleared here, so it must be empty
// on entry. A read that stops early returns fewer bytes, which the size checks in bankRecords()
// catch.
QByteArray readBank(const QString &path, QString &error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), f.errorString());
        return {};
    }
    return f.readAll();
}

} // namespace

QString projectRecords(const QString &projectDir, std::vector<TwinRecord> &out)
{
    return projectRecords(readCompileFiles(projectDir), out);
}

// Compiles the project in memory and decodes the resulting bank images, so the records pass
// through the same decodeRecords() as those of bankRecords(). `out` is emptied first, so a failed
// compile leaves no records of an earlier call behind.
QString projectRecords(const Compile_Files &files, std::vector<TwinRecord> &out)
{
    out.clear();
    const Compiled_Image compiled = compileForUpdate(files);
    if (!compiled.ok())
        return compiled.Error;
    const Configuration_Image &image = compiled.Image;
    QString err = decodeRecords(image.Bank1_Image.Bytes(), image.Bank2_Image.Bytes(), out);
    if (!err.isEmpty())
        return err;
    // The rows as the editors number them: the compile's own reading.
    nameRowsFromProject(files.Input, out);
    return {};
}

// There is no project input here, so unlike projectRecords() this does not call
// nameRowsFromProject() to give the records their editor rows.
QString bankRecords(const QString &binDir, std::vector<TwinRecord> &out)
{
    out.clear();
    QString err;
    const QString path1 = binDir + QStringLiteral("/bank1.bin");
    const QString path2 = binDir + QStringLiteral("/bank2.bin");
    const QByteArray bank1 = readBank(path1, err);
    if (!err.isEmpty())
        return err;
    const QByteArray bank2 = readBank(path2, err);
    if (!err.isEmpty())
        return err;
    // Both sizes must match exactly before anything is decoded; a truncated or swapped file of
    // another size is reported with its own path and byte count.
    if (bank1.size() != kBank1Size)
        return QStringLiteral("%1: %2 bytes, not the %3 of bank 1")
            .arg(QDir::toNativeSeparators(path1))
            .arg(bank1.size())
            .arg(kBank1Size);
    if (bank2.size() != kBank2Size)
        return QStringLiteral("%1: %2 bytes, not the %3 of bank 2")
            .arg(QDir::toNativeSeparators(path2))
            .arg(bank2.size())
            .arg(kBank2Size);
    err = decodeRecords(bank1, bank2, out);
    if (!err.isEmpty())
        return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path1), err);
    return {};
}

// Returns the empty string only when the log was read to its end without a reader error and the
// chosen channel, if any, was seen. On the other paths twin.finish() is not called, while the twin
// keeps the frames it was already given, so its findings are then partial. An empty `channel`
// accepts the frames of all channels.
QString replayLog(const QString &path, const QString &channel, DeviceTwin &twin, ReplayLog &log,
                  const ReplayProgress &progress)
{
    log = ReplayLog{};
    log.path = path;
    log.channel = channel;
    QString err;
    const std::unique_ptr<LogReader> reader = openLog(path, err);
    if (!reader)
        return err;
    log.format = reader->format();
    CanFrame frame;
    int wanted = -1; // index of the chosen channel once the reader has named it
    qint64 nextProgress = kProgressStep;
    while (reader->next(frame)) {
        // Counted before the channel filter, so framesRead includes the frames that end up in
        // otherChannel.
        ++log.framesRead;
        // Progress is looked at every 256 frames read (about 10 KiB of a
        // log), kept or not.
        if (progress && (log.framesRead & 255) == 0 && reader->bytesRead() >= nextProgress) {
            // The next mark is set from the actual position, not from the previous mark, so a
            // large jump in bytesRead() causes one call instead of several. A call at byte
            // 1'050'000 puts the next one at 2'098'576 or later. A log with fewer than 256 frames
            // gets no call.
            nextProgress = reader->bytesRead() + kProgressStep;
            if (!progress(reader->bytesRead(), reader->totalBytes()))
                return QStringLiteral("%1: cancelled").arg(QDir::toNativeSeparators(path));
        }
        if (!channel.isEmpty()) {
            // The name is compared until it matches once; after that an integer comparison per
            // frame is enough. The size check comes first because at() needs a valid index. Frames
            // of other channels that arrive before the match are counted as skipped.
            if (wanted < 0 && frame.channel < reader->channels().size() &&
                reader->channels().at(frame.channel) == channel)
                wanted = frame.channel;
            if (frame.channel != wanted) {
                ++log.otherChannel;
                continue;
            }
        }
        twin.onFrame(frame);
    }
    // Copied before the error checks, so a log that breaks off in the middle still shows its
    // channels, malformed lines and first problems. A cancelled replay returns earlier and leaves
    // these fields empty.
    log.channels = reader->channels();
    log.malformed = reader->malformedLines();
    log.problems = reader->firstProblems();
    if (!reader->error().isEmpty())
        return reader->error();
    // A missing channel can be told only after the whole log, since its first frame may come late.
    // The message lists the names that were found.
    if (!channel.isEmpty() && wanted < 0)
        return QStringLiteral("%1: no channel %2 in the log (channels: %3)")
            .arg(QDir::toNativeSeparators(path), channel, log.channels.join(QStringLiteral(", ")));
    // Comes after the last frame, so that the twin can settle what depends on the end of the log,
    // such as a gap that runs up to it.
    twin.finish();
    return {};
}

// Seconds with six zero-padded digits; without the padding 42 us would read as 0.42 instead of
// 0.000042. Negative times become 0.000000, as in the candump lines written by
// appendCandumpLine().
QString logTime(qint64 timeUs)
{
    const qint64 t = std::max<qint64>(timeUs, 0);
    return QStringLiteral("%1.%2").arg(t / 1000000).arg(t % 1000000, 6, 10, QLatin1Char('0'));
}

// Builds the report in one string, a line at a time. Most lists appear only when they have
// entries, while the totals are printed even when they are 0.
QString replaySummary(const DeviceTwin &twin, const ReplayLog &log)
{
    const TwinFindings &f = twin.findings();
    const std::vector<TwinRecord> &records = twin.records();
    QString s;
    const auto line = [&s](const QString &text) { s += text + u'\n'; };

    line(QStringLiteral("Log: %1 (%2), %3")
             .arg(QDir::toNativeSeparators(log.path), logFormatName(log.format),
                  log.channel.isEmpty() ? QStringLiteral("all channels") : QStringLiteral("channel ") + log.channel));
    // The counts by kind come from the twin, which sees only frames that passed the channel
    // filter; the skipped ones appear separately from `log`.
    line(QStringLiteral("Frames read: %1 data, %2 remote, %3 error, %4 CAN FD; %5 of other channels; %6 with a time "
                        "going back; %7 malformed lines")
             .arg(f.dataFrames)
             .arg(f.remoteFrames)
             .arg(f.errorFrames)
             .arg(f.fdFrames)
             .arg(log.otherChannel)
             .arg(f.timesBack)
             .arg(log.malformed));
    // Left out when no data frame was counted. The JSON writes first_us and last_us in either
    // case, so a reader of it has to look at the data count.
    if (f.dataFrames)
        line(QStringLiteral("Span: %1 s, from %2 to %3")
                 .arg(logTime(f.lastTimeUs - f.firstTimeUs), logTime(f.firstTimeUs), logTime(f.lastTimeUs)));
    line(QStringLiteral("Applied: %1, observed (own frames): %2, unmatched: %3")
             .arg(f.applied)
             .arg(f.observed)
             .arg(f.unmatched));

    if (!f.unmatchedIds.empty()) {
        QStringList ids;
        for (const UnmatchedId &u : f.unmatchedIds)
            ids << QStringLiteral("%1 x%2").arg(cobIdHex(u.id, u.extended)).arg(u.count);
        line(QStringLiteral("Unmatched identifiers: ") + ids.join(QStringLiteral(", ")));
    }

    // One pass over the records sorts the names into these lists, and they are printed later under
    // their own headings. A rule can be in several of them, for example a transmit rule in both
    // `cmd` and `noPeriod`.
    QStringList never, shadowed, lengths, beyond, silent, cmd, noPeriod;
    for (const TwinRecord &r : records) {
        const QString name = QStringLiteral("%1 (%2)").arg(r.name(), idText(r));
        if (!r.transmit) {
            const ReceiveFinding &x = f.receive[size_t(r.record)];
            // shadowedBy is a record index with a negative value for none, so 0 is a real answer.
            // A shadowed rule is named with the rule that hides it and is not repeated among the
            // never matched ones.
            if (x.shadowedBy >= 0)
                shadowed << name + QStringLiteral(" by ") + records[size_t(x.shadowedBy)].name();
            else if (x.matches == 0)
                never << name;
            if (x.lengthMismatches)
                lengths << QStringLiteral("%1: %2").arg(name).arg(x.lengthMismatches);
            if (x.beyondArray)
                beyond << QStringLiteral("%1: %2").arg(name).arg(x.beyondArray);
        } else {
            const TransmitFinding &x = f.transmit[size_t(r.record)];
            // Zero predictions count as silent only where sendsByItself() holds; a rule that waits
            // for a command would otherwise be listed as a failure to send.
            if (r.sendsByItself() && x.predicted() == 0)
                silent << name;
            if (r.onCmd())
                cmd << name;
            if (x.timerWithoutPeriod)
                noPeriod << name;
        }
    }
    const auto list = [&line](const QString &title, const QStringList &items) {
        if (!items.isEmpty())
            line(title + items.join(QStringLiteral(", ")));
    };
    list(QStringLiteral("Rules never matched: "), never);
    list(QStringLiteral("Shadowed rules: "), shadowed);
    list(QStringLiteral("Length mismatches: "), lengths);
    list(QStringLiteral("Positions beyond the array: "), beyond);

    line(QStringLiteral("Time-outs: %1").arg(f.timeoutCount));
    for (const TimeOutFinding &t : f.timeouts)
        line(QStringLiteral("  %1 at %2, gap %3%4")
                 .arg(records[size_t(t.record)].name(), logTime(t.atUs), msText(t.gapUs),
                      t.toEnd ? QStringLiteral(" (to the end of the log)") : QString()));
    // timeoutCount is the full total, while the list may hold fewer entries. With 250 counted and
    // 100 kept, this adds "(the first 100 listed)". Mismatches are treated the same way below.
    if (f.timeouts.size() < size_t(f.timeoutCount))
        line(QStringLiteral("  (the first %1 listed)").arg(f.timeouts.size()));

    line(QStringLiteral("Sent frames: %1 on change, %2 on timer").arg(f.sentOnChange).arg(f.sentOnTimer));
    list(QStringLiteral("Transmit rules that never send: "), silent);
    list(QStringLiteral("Sent on command: not in a log: "), cmd);
    list(QStringLiteral("OnTimer with time 0, sends nothing by timer: "), noPeriod);
    for (const TwinRecord &r : records) {
        if (!r.transmit)
            continue;
        const TransmitFinding &x = f.transmit[size_t(r.record)];
        QString text = QStringLiteral("  %1 (%2): %3 predicted (%4 on change, %5 on timer), %6 observed, %7 "
                                      "mismatches")
                           .arg(r.name(), idText(r))
                           .arg(x.predicted())
                           .arg(x.predictedOnChange)
                           .arg(x.predictedOnTimer)
                           .arg(x.observed)
                           .arg(x.mismatches);
        // A negative median means there is none to show. A median of 100'400 us for a rule with
        // timeMs 100 prints "median interval 100.4 ms against 100 ms".
        if (r.onTimer() && x.medianIntervalUs >= 0)
            text += QStringLiteral(", median interval %1 against %2 ms").arg(msText(x.medianIntervalUs)).arg(r.timeMs);
        line(text);
    }
    line(QStringLiteral("Mismatches: %1").arg(f.mismatchCount));
    for (const MismatchFinding &m : f.mismatches)
        line(QStringLiteral("  %1 at %2 (line %3): observed %4, predicted %5")
                 .arg(records[size_t(m.record)].name(), logTime(m.timeUs))
                 .arg(m.line)
                 .arg(bytesHex(m.observed, m.observedLength), bytesHex(m.predicted, m.predictedLength)));
    if (f.mismatches.size() < size_t(f.mismatchCount))
        line(QStringLiteral("  (the first %1 listed)").arg(f.mismatches.size()));
    return s;
}

// The same findings for programs: times stay whole microseconds, and a value that does not exist
// is written as null rather than left out, so the keys of an object do not depend on the log.
QByteArray replayJson(const DeviceTwin &twin, const ReplayLog &log)
{
    const TwinFindings &f = twin.findings();
    const std::vector<TwinRecord> &records = twin.records();
    QJsonObject root;
    root[QLatin1String("log")] = QJsonObject{
        {QLatin1String("file"), log.path},        {QLatin1String("format"), logFormatName(log.format)},
        {QLatin1String("channel"), log.channel},  {QLatin1String("first_us"), f.firstTimeUs},
        {QLatin1String("last_us"), f.lastTimeUs}, {QLatin1String("malformed_lines"), log.malformed},
    };
    root[QLatin1String("frames")] = QJsonObject{
        {QLatin1String("data"), f.dataFrames},
        {QLatin1String("remote"), f.remoteFrames},
        {QLatin1String("error"), f.errorFrames},
        {QLatin1String("fd"), f.fdFrames},
        {QLatin1String("other_channel"), log.otherChannel},
        {QLatin1String("times_back"), f.timesBack},
        {QLatin1String("applied"), f.applied},
        {QLatin1String("observed"), f.observed},
        {QLatin1String("unmatched"), f.unmatched},
    };
    QJsonArray unmatched;
    for (const UnmatchedId &u : f.unmatchedIds)
        unmatched.append(QJsonObject{{QLatin1String("id"), cobIdHex(u.id, u.extended)},
                                     {QLatin1String("extended"), u.extended},
                                     {QLatin1String("count"), u.count}});
    root[QLatin1String("unmatched")] = unmatched;

    QJsonArray receive, transmit;
    for (const TwinRecord &r : records) {
        QJsonObject o{{QLatin1String("row"), rowOf(r)},
                      {QLatin1String("record"), r.record},
                      {QLatin1String("id"), idText(r)},
                      {QLatin1String("extended"), r.extended}};
        if (!r.transmit) {
            const ReceiveFinding &x = f.receive[size_t(r.record)];
            o[QLatin1String("matches")] = x.matches;
            o[QLatin1String("timeouts")] = x.timeouts;
            o[QLatin1String("length_mismatches")] = x.lengthMismatches;
            o[QLatin1String("beyond_array")] = x.beyondArray;
            // Holds the row number of the hiding rule as rowOf() gives it, not its record index.
            // Null stands for not shadowed, since 0 could be a real record.
            o[QLatin1String("shadowed_by")] = x.shadowedBy >= 0 ? rowOf(records[size_t(x.shadowedBy)]) : QJsonValue();
            receive.append(o);
        } else {
            const TransmitFinding &x = f.transmit[size_t(r.record)];
            o[QLatin1String("predicted")] = x.predicted();
            o[QLatin1String("predicted_on_change")] = x.predictedOnChange;
            o[QLatin1String("predicted_on_timer")] = x.predictedOnTimer;
            o[QLatin1String("observed")] = x.observed;
            o[QLatin1String("mismatches")] = x.mismatches;
            o[QLatin1String("on_change")] = r.onChange();
            o[QLatin1String("on_timer")] = r.onTimer();
            o[QLatin1String("on_cmd")] = r.onCmd();
            o[QLatin1String("time_ms")] = qint64(r.timeMs);
            o[QLatin1String("median_interval_us")] =
                x.medianIntervalUs >= 0 ? QJsonValue(x.medianIntervalUs) : QJsonValue();
            transmit.append(o);
        }
    }
    root[QLatin1String("receive")] = receive;
    root[QLatin1String("transmit")] = transmit;

    QJsonArray timeouts;
    for (const TimeOutFinding &t : f.timeouts)
        timeouts.append(QJsonObject{{QLatin1String("row"), rowOf(records[size_t(t.record)])},
                                    {QLatin1String("at_us"), t.atUs},
                                    {QLatin1String("gap_us"), t.gapUs},
                                    {QLatin1String("to_end"), t.toEnd}});
    root[QLatin1String("timeouts")] = timeouts;
    // The total stands beside the array so that a reader can tell when the array holds only part
    // of the time-outs; mismatches_total does the same for mismatches.
    root[QLatin1String("timeouts_total")] = f.timeoutCount;
    QJsonArray mismatches;
    for (const MismatchFinding &m : f.mismatches)
        mismatches.append(QJsonObject{{QLatin1String("row"), rowOf(records[size_t(m.record)])},
                                      {QLatin1String("at_us"), m.timeUs},
                                      {QLatin1String("line"), m.line},
                                      {QLatin1String("observed"), QString(bytesHex(m.observed, m.observedLength))},
                                      {QLatin1String("predicted"), QString(bytesHex(m.predicted, m.predictedLength))}});
    root[QLatin1String("mismatches")] = mismatches;
    root[QLatin1String("mismatches_total")] = f.mismatchCount;
    root[QLatin1String("sent")] =
        QJsonObject{{QLatin1String("on_change"), f.sentOnChange}, {QLatin1String("on_timer"), f.sentOnTimer}};

    // "final" has one value per position, so its index is the position. "written" lists just the
    // positions whose bit is set, which tells a 0 that was written from one that was never
    // touched: bits 3 and 7 give [3,7].
    QJsonArray finalArray, written;
    for (int p = 0; p < kDataArraySize; ++p) {
        finalArray.append(int(f.finalArray[size_t(p)]));
        if (f.written.test(size_t(p)))
            written.append(p);
    }
    root[QLatin1String("array")] =
        QJsonObject{{QLatin1String("final"), finalArray}, {QLatin1String("written"), written}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// Reads a comma-separated list of condition names; they are case-sensitive, and blanks around them
// are ignored. "timeout,,never" sets two bits, and an empty text gives mask 0 and true. At the
// first unknown word it returns false with that word in `bad`, and `mask` keeps the bits set so
// far, so it is meaningful only after true.
bool parseConditions(const QString &text, unsigned &mask, QString &bad)
{
    mask = 0;
    for (const QString &word : text.split(u',', Qt::SkipEmptyParts)) {
        const QString w = word.trimmed();
        if (w == QLatin1String("unmatched"))
            mask |= FailUnmatched;
        else if (w == QLatin1String("timeout"))
            mask |= FailTimeout;
        else if (w == QLatin1String("never"))
            mask |= FailNever;
        else if (w == QLatin1String("mismatch"))
            mask |= FailMismatch;
        else {
            bad = w;
            return false;
        }
    }
    return true;
}

// Uses the same bits as parseConditions(), so the two masks can be combined with & to see which
// requested conditions occurred. It tests the totals, not the lists, which may be shortened.
unsigned replayConditions(const DeviceTwin &twin)
{
    const TwinFindings &f = twin.findings();
    unsigned mask = 0;
    if (f.unmatched)
        mask |= FailUnmatched;
    if (f.timeoutCount)
        mask |= FailTimeout;
    if (f.mismatchCount)
        mask |= FailMismatch;
    for (const TwinRecord &r : twin.records()) {
        // A receive rule counts here whenever it has no match, even if it is shadowed, whereas the
        // summary lists such a rule under the shadowed ones. A transmit rule counts by the same
        // test as the summary's list of rules that never send.
        const bool never = r.transmit ? r.sendsByItself() && f.transmit[size_t(r.record)].predicted() == 0
                                      : f.receive[size_t(r.record)].matches == 0;
        if (never)
            mask |= FailNever;
    }
    return mask;
}

} // namespace kt::bus
