/*
 * Cuts a device's bytes into lines inside one fixed buffer, and turns time and date fields into
 * numbers. next() looks for a line end among the unread bytes from m_begin to m_end and calls
 * fill() for more, which reads through readRaw(), where UTF-16 is narrowed to single bytes. Lines
 * are handed out as views into the buffer, so they last only until the next call that refills it.
 * headLines() shows the first lines without consuming them.
 */
#include "bus/LogScan.h"

#include <algorithm>

namespace kt::bus::scan
{

LineSource::LineSource(std::unique_ptr<QIODevice> device) : m_device(std::move(device))
{
    // A small log gets a small buffer (still room for a line that is too
    // long); any other the full chunk.
    const qint64 size = totalBytes();
    // next() recognises a line as too long once more than kMaxLine unended bytes are buffered, so
    // even a log of 100 bytes gets 2 * kMaxLine. An unknown size, -1, takes the full chunk.
    m_capacity = size >= 0 && size < kChunk / 2 ? std::max<qsizetype>(qsizetype(size) + 16, 2 * kMaxLine) : kChunk;
    m_buf.reset(new char[std::size_t(m_capacity)]);
}

qint64 LineSource::totalBytes() const
{
    return m_device && !m_device->isSequential() ? m_device->size() : -1;
}

qsizetype LineSource::readRaw(char *to, qsizetype max)
{
    if (m_utf16 == 0)
        return m_device->read(to, max);
    // Two bytes per unit read into the upper half of the free space, then
    // narrowed to the front of it.
    std::vector<char> raw(std::size_t(max) * 2);
    qsizetype got = 0;
    // A read may end in the middle of a unit. After 5 bytes, two units are delivered and the fifth
    // byte waits in m_pending to lead the next read.
    if (m_pending >= 0)
        raw[std::size_t(got++)] = char(m_pending);
    const qint64 n = m_device->read(raw.data() + got, qint64(raw.size()) - got);
    if (n < 0)
        return -1;
    got += qsizetype(n);
    m_pending = (got % 2) ? int(quint8(raw[std::size_t(got - 1)])) : -1;
    const qsizetype units = got / 2;
    for (qsizetype i = 0; i < units; ++i) {
        const quint8 a = quint8(raw[std::size_t(2 * i)]), b = quint8(raw[std::size_t(2 * i + 1)]);
        // With m_utf16 at 1 the low byte comes first, so 41 00 is 'A'; otherwise the high byte
        // does, so 00 41 is. A unit from 0x80 up becomes one '?', which keeps one output byte per
        // unit.
        const unsigned unit = m_utf16 == 1 ? unsigned(a) | unsigned(b) << 8 : unsigned(b) | unsigned(a) << 8;
        to[i] = unit < 0x80 ? char(unit) : '?';
    }
    if (n == 0 && units == 0)
        m_pending = -1; // a lone last byte is dropped
    return units;
}

bool LineSource::fill()
{
    if (m_eof || !m_device)
        return false;
    // Moving the unread bytes to the front makes room for more, and invalidates the views handed
    // out earlier.
    if (m_begin > 0) {
        std::memmove(m_buf.get(), m_buf.get() + m_begin, std::size_t(m_end - m_begin));
        m_end -= m_begin;
        m_begin = 0;
    }
    // A full buffer also returns false, but leaves m_eof unset, so reading can go on once lines
    // have been consumed.
    const qsizetype room = m_capacity - m_end;
    if (room <= 0)
        return false;
    if (!m_started) {
        m_started = true;
        char head[2];
        // peek() leaves the bytes in the device, so a log without a mark loses nothing. This must
        // happen before the first read, as m_utf16 decides how readRaw() works.
        const qint64 n = m_device->peek(head, 2);
        if (n == 2 && quint8(head[0]) == 0xFF && quint8(head[1]) == 0xFE) {
            m_utf16 = 1;
            m_device->skip(2);
        } else if (n == 2 && quint8(head[0]) == 0xFE && quint8(head[1]) == 0xFF) {
            m_utf16 = 2;
            m_device->skip(2);
        }
    }
    const qsizetype n = readRaw(m_buf.get() + m_end, room);
    if (n < 0) {
        // Setting m_eof stops further reads. Bytes buffered before the failure are still handed
        // out by next().
        m_error = m_device->errorString();
        m_eof = true;
        return false;
    }
    if (n == 0) {
        m_eof = true;
        return false;
    }
    // Both counters are 0 only at the very start, so the same three bytes later in the log are
    // left alone.
    if (m_consumed == 0 && m_end == 0 && n >= 3 && std::memcmp(m_buf.get(), "\xEF\xBB\xBF", 3) == 0) {
        m_begin = 3; // UTF-8 byte order mark
        m_consumed = 3;
    }
    m_end += n;
    return true;
}

bool LineSource::next(Bytes &line)
{
    for (;;) {
        const char *base = m_buf.get();
        const void *nl = m_begin < m_end ? std::memchr(base + m_begin, '\n', std::size_t(m_end - m_begin)) : nullptr;
        if (m_skipping) {
            // The rest of a line that was too long.
            if (!nl) {
                // No line end yet: the whole buffer is dropped and refilled, so a line of any
                // length passes through in constant memory. It was already counted in m_line when
                // its start was handed out.
                m_consumed += m_end - m_begin;
                m_begin = m_end = 0;
                if (!fill())
                    return false;
                continue;
            }
            const qsizetype at = static_cast<const char *>(nl) - base;
            m_consumed += at + 1 - m_begin;
            m_begin = at + 1;
            m_skipping = false;
            continue;
        }
        if (nl) {
            const qsizetype at = static_cast<const char *>(nl) - base;
            qsizetype len = at - m_begin;
            const qsizetype start = m_begin;
            m_consumed += len + 1;
            m_begin = at + 1;
            // The line end is in the buffer, so m_begin is already past the whole line and nothing
            // is left to skip; only the view is cut.
            if (len > kMaxLine) {
                len = kMaxLine;
                m_tooLong = true;
            } else {
                m_tooLong = false;
                if (len > 0 && base[start + len - 1] == '\r')
                    --len;
            }
            line = Bytes(base + start, std::size_t(len));
            ++m_line;
            return true;
        }
        if (m_end - m_begin > kMaxLine) {
            line = Bytes(base + m_begin, std::size_t(kMaxLine));
            m_consumed += m_end - m_begin;
            m_begin = m_end; // the rest is skipped on the next call
            m_skipping = true;
            m_tooLong = true;
            ++m_line;
            return true;
        }
        if (fill())
            continue;
        // A log that ends with a line end has nothing left here, so it gives no extra empty line.
        if (m_begin >= m_end)
            return false;
        // The last line, without an end.
        qsizetype len = m_end - m_begin;
        // Read after fill(), which may have moved the unread bytes and changed m_begin even though
        // it returned false.
        const qsizetype start = m_begin;
        m_consumed += len;
        m_begin = m_end;
        m_tooLong = false;
        if (base[start + len - 1] == '\r')
            --len;
        line = Bytes(base + start, std::size_t(len));
        ++m_line;
        return true;
    }
}

std::vector<Bytes> LineSource::headLines(int maxLines)
{
    // Fills the buffer as far as it goes, since no refill may happen while the views below are in
    // use. m_begin and m_line stay as they are, so next() delivers the same lines again.
    while (fill()) {
    }
    // fill() stops when the buffer is full or the device ended; next()
    // reads on from there.
    std::vector<Bytes> out;
    qsizetype pos = m_begin;
    const char *base = m_buf.get();
    while (pos < m_end && int(out.size()) < maxLines) {
        const void *nl = std::memchr(base + pos, '\n', std::size_t(m_end - pos));
        // Without a line end the piece up to m_end counts as a line; it may be cut short where the
        // buffer was full.
        const qsizetype at = nl ? static_cast<const char *>(nl) - base : m_end;
        qsizetype len = std::min<qsizetype>(at - pos, kMaxLine);
        if (len > 0 && base[pos + len - 1] == '\r')
            --len;
        out.emplace_back(base + pos, std::size_t(len));
        pos = at + 1;
    }
    return out;
}

// "12.5" in seconds (scale 1,000,000) gives 12,500,000, and "1500.25" in milliseconds (scale
// 1,000) gives 1,500,250. A sign, ".5" and "5." are refused, and outUs is then left unchanged. The
// limit of 12 whole digits keeps the product below 10^18 at the seconds scale, within 64 bits.
bool parseTime(Bytes s, qint64 scaleUs, qint64 &outUs)
{
    const std::size_t dot = s.find('.');
    const Bytes whole = s.substr(0, dot);
    const Bytes frac = dot == Bytes::npos ? Bytes() : s.substr(dot + 1);
    if (whole.empty() || whole.size() > 12 || (dot != Bytes::npos && frac.empty()))
        return false;
    qint64 w = 0;
    for (const char c : whole) {
        if (c < '0' || c > '9')
            return false;
        w = w * 10 + (c - '0');
    }
    // Fraction digits down to the microsecond: 6 for seconds, 3 for
    // milliseconds; the rest is checked and cut.
    const int keep = scaleUs == 1'000'000 ? 6 : scaleUs == 1'000 ? 3 : 0;
    qint64 f = 0;
    int used = 0;
    for (const char c : frac) {
        if (c < '0' || c > '9')
            return false;
        if (used < keep) {
            f = f * 10 + (c - '0');
            ++used;
        }
    }
    // Pads a short fraction, so that ".5" means 500000 microseconds and not 5.
    for (; used < keep; ++used)
        f *= 10;
    outUs = w * scaleUs + f;
    return true;
}

// Days since 1970-01-01, negative before it. The month and day are not checked.
qint64 daysFromCivil(qint64 y, unsigned m, unsigned d)
{
    // Years are counted from March, which puts the leap day last: January and February belong to
    // the year before. 1970-01-01 becomes year 1969, with era 4, yoe 369, doy 306 and doe 135080;
    // 4 * 146097 + 135080 - 719468 is 0.
    y -= m <= 2;
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + qint64(doe) - 719468;
}

} // namespace kt::bus::scan
