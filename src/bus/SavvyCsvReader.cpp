// SavvyCAN / GVRET comma-separated logs.
//
//   Time Stamp,ID,Extended,Bus,LEN,D1,D2,D3,D4,D5,D6,D7,D8           (v1)
//   Time Stamp,ID,Extended,Dir,Bus,LEN,D1,D2,D3,D4,D5,D6,D7,D8       (v2)
//   166064000,0000021A,false,Rx,0,8,FE,36,12,FE,69,05,07,AD,
//
// Columns are found by their header names (case and spaces ignored). The
// time stamp is in microseconds; the identifier is hex (an optional "0x");
// Extended is true/false (or 1/0); LEN says how many of the D columns are
// data, whatever else the line holds after them. More than 8 bytes (D9 and
// on) make a CAN FD frame. A missing Bus column gives the channel "0".

#include "bus/LogFormats.h"

#include <array>

namespace kt::bus::formats
{

using scan::Bytes;

namespace
{

// FirstByte comes after the single-cell columns on purpose: parse fills one cell for each value
// below it, while the data bytes are read separately as a run.
enum Column { Time, Id, Extended, Bus, Length, FirstByte, ColumnCount };

// Walks both names at once, skipping spaces on either side, so "TimeStamp" equals "time stamp".
// They match only when both run out together: "D1" against "D10" fails because the 0 is left over.
bool sameName(Bytes a, Bytes b)
{
    // Letters compared without case, spaces left out.
    std::size_t i = 0, j = 0;
    for (;;) {
        while (i < a.size() && a[i] == ' ')
            ++i;
        while (j < b.size() && b[j] == ' ')
            ++j;
        if (i == a.size() || j == b.size())
            return i == a.size() && j == b.size();
        if (!scan::equalsNoCase(a.substr(i, 1), b.substr(j, 1)))
            return false;
        ++i;
        ++j;
    }
}

class SavvyCsvReader final : public LogReader
{
public:
    explicit SavvyCsvReader(Lines lines) : LogReader(LogFormat::SavvyCsv, std::move(lines)) { m_at.fill(-1); }

protected:
    // Works from the column positions the last header left in m_at. Each cell is checked before
    // its value is used, and the first failure ends the line as Bad with its reason.
    Line parse(Bytes line, CanFrame &f, const char *&reason) override
    {
        if (scan::trim(line).empty())
            return Line::Skip;
        // A header may come again further down the log; the columns are then laid out anew for the
        // lines after it.
        if (isSavvyCsvHeader(scan::trim(line))) {
            readHeader(scan::trim(line));
            return Line::Skip;
        }
        // The Time position is -1 until a usable header has been read, and readHeader puts it back
        // to -1 for one it cannot use.
        if (m_at[Time] < 0) {
            reason = "a line before the header";
            return Line::Bad;
        }
        std::array<Bytes, ColumnCount> cell{};
        Bytes rest = line;
        Bytes bytes;
        // One pass cuts the cells up to the last column needed. With the v2 header the positions
        // are 0, 1, 2, 4, 5 and 6, so column 3 (Dir) is cut off and matches no slot.
        for (int column = 0; column <= m_last; ++column) {
            // Kept before the cell is cut off, so that the run still starts with D1 itself.
            if (column == m_at[FirstByte])
                bytes = rest;
            const Bytes c = scan::trim(scan::field(rest, ','));
            for (std::size_t k = 0; k < FirstByte; ++k)
                if (m_at[k] == column)
                    cell[k] = c;
        }
        qint64 time = 0;
        quint32 length = 0;
        if (!scan::parseTime(cell[Time], 1, time)) {
            reason = "the time stamp is not microseconds";
            return Line::Bad;
        }
        f.timeUs = time;
        Bytes id = cell[Id];
        if (scan::startsWithNoCase(id, "0x"))
            id.remove_prefix(2);
        if (!scan::parseHex32(id, f.id)) {
            reason = "the identifier is not hex";
            return Line::Bad;
        }
        const Bytes ext = cell[Extended];
        if (scan::equalsNoCase(ext, "true") || ext == "1")
            f.extended = true;
        else if (!scan::equalsNoCase(ext, "false") && ext != "0") {
            reason = "Extended is neither true nor false";
            return Line::Bad;
        }
        if (f.id > (f.extended ? 0x1FFFFFFFu : 0x7FFu)) {
            reason = "the identifier is too large for its format";
            return Line::Bad;
        }
        // LEN is held to the header's data columns as well as to the frame's capacity, which keeps
        // the writes into f.data in range. With D1 to D8 in the header, a LEN of 12 is refused.
        if (!scan::parseDec32(cell[Length], length) || length > quint32(std::min(m_bytes, kMaxFrameBytes))) {
            reason = "LEN is not a number of data columns the header has";
            return Line::Bad;
        }
        if (length > 8)
            f.kind = FrameKind::Fd;
        // Reads exactly LEN cells, so a trailing comma or further cells are ignored; an empty cell
        // within LEN makes the line Bad.
        for (quint32 k = 0; k < length; ++k) {
            const Bytes b = scan::trim(scan::field(bytes, ','));
            if (!scan::parseByte(b, 16, f.data[k])) {
                reason = "fewer data bytes than LEN, or one that is not hex";
                return Line::Bad;
            }
        }
        f.length = quint8(length);
        // An empty Bus cell is treated like a missing column.
        const Bytes bus = m_at[Bus] >= 0 && !cell[Bus].empty() ? cell[Bus] : Bytes("0");
        return onChannel(bus, f, reason);
    }

private:
    // Starts from nothing, so no position of an earlier header survives.
    void readHeader(Bytes header)
    {
        m_at.fill(-1);
        m_bytes = 0;
        m_last = 0;
        int column = 0;
        while (!header.empty()) {
            const Bytes name = scan::trim(scan::field(header, ','));
            if (sameName(name, "Time Stamp"))
                m_at[Time] = column;
            else if (sameName(name, "ID"))
                m_at[Id] = column;
            else if (sameName(name, "Extended"))
                m_at[Extended] = column;
            else if (sameName(name, "Bus"))
                m_at[Bus] = column;
            else if (sameName(name, "LEN"))
                m_at[Length] = column;
            else if (sameName(name, "D1"))
                m_at[FirstByte] = column;
            // Counts from D1 on, so a Dir column before it is not taken for data. D1 to D8 give 8.
            if (m_at[FirstByte] >= 0 && column >= m_at[FirstByte] && name.size() >= 2 &&
                (name.front() == 'D' || name.front() == 'd'))
                ++m_bytes;
            ++column;
        }
        for (const int at : m_at)
            m_last = std::max(m_last, at);
        // Time doubles as the mark of a usable header. Bus is not required, since parse has a
        // default for it.
        if (m_at[Id] < 0 || m_at[Extended] < 0 || m_at[Length] < 0 || m_at[FirstByte] < 0)
            m_at[Time] = -1; // not a header this reader can use
    }

    std::array<int, ColumnCount> m_at{};
    int m_bytes = 0;
    int m_last = 0;
};

} // namespace

std::unique_ptr<LogReader> savvyCsv(Lines lines)
{
    return std::make_unique<SavvyCsvReader>(std::move(lines));
}

// Tests the first two names only; readHeader decides whether the other columns are there. The &&
// fixes the order of the two cuts, as each one moves rest on.
bool isSavvyCsvHeader(Bytes line)
{
    Bytes rest = line;
    return sameName(scan::trim(scan::field(rest, ',')), "Time Stamp") &&
           sameName(scan::trim(scan::field(rest, ',')), "ID");
}

} // namespace kt::bus::formats
