/*
 * Turns CAN frames into candump text and streams them to disk through an aside file. A line is
 * built directly in a byte array; CandumpLogFile passes its m_pending for that, writes it out in
 * blocks of about 64 KiB and renames the aside file to the target in finish(). The first failure
 * stays in m_error and stops later writes, so finish() reports the original cause and removes the
 * aside file it had opened.
 */
#include "bus/LogWriter.h"

#include "xml/AtomicSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

namespace kt::bus
{

namespace
{

constexpr char kHex[] = "0123456789ABCDEF";
constexpr qsizetype kFlushAt = 1 << 16;

void appendHex(char *&p, quint32 v, int digits)
{
    for (int i = digits - 1; i >= 0; --i)
        *p++ = kHex[(v >> (4 * i)) & 0xF];
}

} // namespace

void appendCandumpLine(QByteArray &out, const CanFrame &f, QByteArrayView channel)
{
    // "(" + 19 + "." + 6 + ") " + channel + " " + 8 + "##0" + 128 + "\n"
    const qsizetype room = 40 + channel.size() + 12 + 2 * kMaxFrameBytes;
    const qsizetype start = out.size();
    // The array grows once to the worst case and is trimmed to p at the end, so everything between
    // writes through a raw pointer. Anything added to the line must also be added to `room`, or p
    // runs past the array. data() is taken after the resize because that may move the buffer.
    out.resize(start + room);
    char *p = out.data() + start;
    const qint64 t = f.timeUs < 0 ? 0 : f.timeUs;
    char digits[20];
    int n = 0;
    qint64 sec = t / 1'000'000;
    // Digits come out lowest first and are copied back in reverse; do-while gives second 0 its one
    // digit. A timeUs of 1'500'042 splits into 1 and 500'042 and prints as "(1.500042)".
    do {
        digits[n++] = char('0' + sec % 10);
        sec /= 10;
    } while (sec > 0);
    *p++ = '(';
    while (n > 0)
        *p++ = digits[--n];
    *p++ = '.';
    qint64 us = t % 1'000'000;
    for (int i = 5; i >= 0; --i) {
        p[i] = char('0' + us % 10);
        us /= 10;
    }
    p += 6;
    *p++ = ')';
    *p++ = ' ';
    std::memcpy(p, channel.data(), std::size_t(channel.size()));
    p += channel.size();
    *p++ = ' ';
    if (f.kind == FrameKind::Error)
        appendHex(p, (f.id & 0x1FFFFFFF) | 0x20000000, 8);
    else if (f.extended)
        appendHex(p, f.id & 0x1FFFFFFF, 8);
    else
        appendHex(p, f.id & 0x7FF, 3);
    *p++ = '#';
    int length = std::min<int>(f.length, f.kind == FrameKind::Fd ? kMaxFrameBytes : 8);
    if (f.kind == FrameKind::Remote) {
        *p++ = 'R';
        if (f.length > 0)
            *p++ = char('0' + std::min<int>(f.length, 8));
        // A remote request carries no data, so the byte loop below must not run even though
        // f.length may be above 0.
        length = 0;
    } else if (f.kind == FrameKind::Fd) {
        *p++ = '#';
        *p++ = '0';
    }
    for (int k = 0; k < length; ++k) {
        *p++ = kHex[f.data[std::size_t(k)] >> 4];
        *p++ = kHex[f.data[std::size_t(k)] & 0xF];
    }
    *p++ = '\n';
    out.resize(p - out.constData());
}

QByteArray candumpLine(const CanFrame &frame, QByteArrayView channel)
{
    QByteArray out;
    appendCandumpLine(out, frame, channel);
    return out;
}

CandumpLogFile::CandumpLogFile(const QString &path) : m_path(path)
{
    const QFileInfo target(path);
    if (!target.absoluteDir().exists()) {
        fail(QStringLiteral("the folder does not exist"));
        return;
    }
    if (target.exists() && !target.isFile()) {
        fail(QStringLiteral("it is not a file"));
        return;
    }
    m_aside = aside::path(path, aside::newToken(), aside::kNewSuffix);
    m_file = std::make_unique<QFile>(m_aside);
    // Unbuffered: lines are gathered in m_pending, and a short write (disk
    // full, size limit) shows in the count write() returns.
    if (!m_file->open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
        fail(m_file->errorString());
        // Without m_file neither finish() nor the destructor removes m_aside. NewOnly fails when
        // that name is already taken, and the file there would then belong to someone else.
        m_file.reset();
        return;
    }
    if (target.isFile())
        m_file->setPermissions(QFile(path).permissions());
    m_pending.reserve(kFlushAt + 4096);
}

CandumpLogFile::~CandumpLogFile()
{
    if (!m_finished && m_file) {
        m_file->close();
        QFile::remove(m_aside);
    }
}

void CandumpLogFile::fail(const QString &reason)
{
    if (m_error.isEmpty())
        m_error = aside::cannotWrite(m_path, reason);
}

void CandumpLogFile::flush()
{
    if (!m_error.isEmpty() || !m_file || m_pending.isEmpty())
        return;
    if (m_file->write(m_pending) != m_pending.size())
        fail(m_file->error() == QFileDevice::NoError ? QStringLiteral("the disk is full or the file is too large")
                                                     : m_file->errorString());
    m_pending.clear();
}

void CandumpLogFile::write(const CanFrame &frame, QByteArrayView channel)
{
    if (!m_error.isEmpty() || m_finished)
        return;
    appendCandumpLine(m_pending, frame, channel);
    ++m_frames;
    if (m_pending.size() >= kFlushAt)
        flush();
}

QString CandumpLogFile::finish()
{
    if (m_finished)
        return m_error;
    flush();
    m_finished = true;
    if (m_file) {
        m_file->close();
        if (m_error.isEmpty() && m_file->error() != QFileDevice::NoError)
            fail(m_file->errorString());
    }
    if (m_error.isEmpty()) {
        // The lock lives to the end of this block and so covers the rename. The aside file was
        // closed before, with any late error already collected, so a damaged file does not replace
        // the target.
        const QString lockPath = m_path + QStringLiteral(".lock");
        QLockFile lock(lockPath);
        if (!takeLock(lock, lockPath))
            fail(QStringLiteral("another save of it does not end"));
        else if (const std::error_code ec = renameFile(m_aside, m_path))
            fail(QString::fromLocal8Bit(ec.message()));
    }
    if (!m_error.isEmpty() && m_file)
        QFile::remove(m_aside);
    return m_error;
}

} // namespace kt::bus
