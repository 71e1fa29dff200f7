/*
 * Shows the frames of a store as a table and paints its cells quickly. The model maps rows to
 * frame indexes: without a filter the row is the frame index, otherwise m_rows lists the accepted
 * frames in ascending order. A change of store or filter rebuilds this through reset, while
 * appendRows takes in only the frames added since the last scan. The delegate draws plain ASCII
 * text from cached glyphs and leaves every other cell to the standard delegate.
 */
#include "bus/gui/BusFrameModel.h"

#include "lang/ULanguage.h"

#include <QApplication>
#include <QColor>
#include <QGlyphRun>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace kt::bus
{

// All the set conditions must hold. The identifier is compared without its format, so 100 passes
// both the 11-bit and the 29-bit frames of that number.
bool FrameFilter::accepts(const FrameStore &store, int i) const
{
    if (byId && store.id(i) != id)
        return false;
    if (ruleTable != 0) {
        const FrameFate fate = store.fate(i);
        // Table 1 means the receive rules; any other value but 0 means the transmit rules, whose
        // frames are either observed or sent. The fate must be tested along with the row, as both
        // tables have rows of the same number.
        const bool taken = ruleTable == 1 ? fate == FrameFate::Applied
                                          : fate == FrameFate::Observed || fate == FrameFate::Sent;
        if (!taken || store.rule(i) != ruleRow)
            return false;
    }
    return !problemsOnly || store.isProblem(i);
}

// Reads "21A", "0x21A" and "$21A" alike as hex 21A. On false, id is left as it was.
bool parseIdFilter(const QString &text, quint32 &id)
{
    QString t = text.trimmed();
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        t = t.mid(2);
    else if (t.startsWith(u'$'))
        t = t.mid(1);
    if (t.isEmpty() || t.size() > 8)
        return false;
    bool ok = false;
    const uint v = t.toUInt(&ok, 16);
    // The largest 29-bit identifier; eight hex digits could hold more.
    if (!ok || v > 0x1FFFFFFFu)
        return false;
    id = v;
    return true;
}

BusFrameModel::BusFrameModel(QObject *parent) : QAbstractTableModel(parent) {}

void BusFrameModel::setStore(const FrameStore *store, const QStringList &channels)
{
    m_store = store;
    m_channels = channels;
    reset();
}

// Needed whenever the store shrinks or is refilled, since appendRows sees only growth. It also
// fetches the texts again, so a change of language shows after it.
void BusFrameModel::reset()
{
    beginResetModel();
    for (size_t k = 0; k < m_texts.size(); ++k)
        m_texts[k] = S(kFirstText + int(k));
    m_sentText = S(Text::SentTransmitRow);
    rebuildRows();
    endResetModel();
}

void BusFrameModel::setFilter(const FrameFilter &filter)
{
    m_filter = filter;
    reset();
}

void BusFrameModel::rebuildRows()
{
    m_rows.clear();
    m_all = false;
    m_allCount = 0;
    m_scanned = 0;
    if (!m_store)
        return;
    // Remembers how far the store has been looked at; appendRows goes on from here.
    const int n = m_scanned = m_store->size();
    if (!m_filter.byId && m_filter.ruleTable == 0 && !m_filter.problemsOnly) {
        m_all = true;
        m_allCount = n;
        return;
    }
    for (int i = 0; i < n; ++i)
        if (m_filter.accepts(*m_store, i))
            m_rows.push_back(i);
}

// Returns the number of rows added. Without a filter, 100 rows shown and a store of 130 insert
// rows 100 to 129 and return 30. A frame must have its fate before this runs, because a frame once
// scanned is not tested again.
int BusFrameModel::appendRows()
{
    if (!m_store || m_store->size() <= m_scanned)
        return 0;
    const int n = m_store->size();
    if (m_all) {
        const int first = m_allCount;
        beginInsertRows({}, first, n - 1);
        m_allCount = m_scanned = n;
        endInsertRows();
        return n - first;
    }
    // Collected first, because beginInsertRows must be told the exact range before m_rows changes.
    std::vector<int> added;
    for (int i = m_scanned; i < n; ++i)
        if (m_filter.accepts(*m_store, i))
            added.push_back(i);
    // Moved on even when nothing was accepted, so that rejected frames are not tested at every
    // call.
    m_scanned = n;
    if (added.empty())
        return 0;
    const int first = int(m_rows.size());
    beginInsertRows({}, first, first + int(added.size()) - 1);
    m_rows.insert(m_rows.end(), added.begin(), added.end());
    endInsertRows();
    return int(added.size());
}

// Gives -1 for a frame the filter hides. The binary search relies on m_rows being ascending, which
// scanning the store from front to back ensures.
int BusFrameModel::rowOf(int frame) const
{
    if (m_all)
        return frame >= 0 && frame < m_allCount ? frame : -1;
    const auto it = std::lower_bound(m_rows.begin(), m_rows.end(), frame);
    return it != m_rows.end() && *it == frame ? int(it - m_rows.begin()) : -1;
}

int BusFrameModel::nearestRow(int frame) const
{
    if (m_all) // the last frame at or before `frame`
        return m_allCount == 0 ? 0 : std::clamp(frame, 0, m_allCount - 1);
    // With rows for frames 2, 5 and 9, frame 7 gives row 1 (frame 5). A frame before the first one
    // gives row 0, and so does an empty table: check the row count before using the result.
    const auto it = std::upper_bound(m_rows.begin(), m_rows.end(), frame);
    return it == m_rows.begin() ? 0 : int(it - m_rows.begin()) - 1;
}

// Fills the buffer from its end, the six digits of the fraction first. 5 gives "0.000005" and
// -1500000 gives "-1.500000".
QString BusFrameModel::timeText(int frame) const
{
    // Built by hand: this runs for every painted row.
    const qint64 t = m_store->time(frame);
    const qint64 a = t < 0 ? -t : t;
    char buf[32];
    int n = sizeof buf;
    qint64 us = a % 1000000;
    for (int k = 0; k < 6; ++k, us /= 10)
        buf[--n] = char('0' + us % 10);
    buf[--n] = '.';
    qint64 sec = a / 1000000;
    // Runs at least once, so that a time below one second keeps its 0 before the point.
    do {
        buf[--n] = char('0' + sec % 10);
        sec /= 10;
    } while (sec > 0);
    if (t < 0)
        buf[--n] = '-';
    return QString::fromLatin1(buf + n, int(sizeof buf) - n);
}

// The width tells the formats apart: 21A is "21A" as an 11-bit identifier and "0000021A" as a
// 29-bit one.
QString BusFrameModel::idText(int frame) const
{
    static const char hex[] = "0123456789ABCDEF";
    const int digits = m_store->extended(frame) ? 8 : 3;
    quint32 id = m_store->id(frame);
    QString out(digits, u'0');
    for (int k = digits - 1; k >= 0; --k, id >>= 4)
        out[k] = QLatin1Char(hex[id & 15]);
    return out;
}

QString BusFrameModel::dataText(int frame) const
{
    static const char hex[] = "0123456789ABCDEF";
    const int n = m_store->dataLength(frame);
    const quint8 *d = m_store->data(frame);
    // Two digits a byte and a space between bytes: 3 bytes take 8 characters. The string starts as
    // all spaces, so only the digits are written.
    QString out(n > 0 ? n * 3 - 1 : 0, u' ');
    for (int k = 0; k < n; ++k) {
        out[k * 3] = QLatin1Char(hex[d[k] >> 4]);
        out[k * 3 + 1] = QLatin1Char(hex[d[k] & 15]);
    }
    return out;
}

// Names the fate, with the rule's row where there is one, then adds a note for each flag set.
// Unmatched and not applied frames return early and show no flag notes.
QString BusFrameModel::fateText(int frame) const
{
    // The texts are looked up once per reset, not once per painted cell.
    const auto t = [this](int slot) -> const QString & { return m_texts[size_t(slot - kFirstText)]; };
    QString out;
    switch (m_store->fate(frame)) {
    case FrameFate::Applied:
        out = t(339) + QString::number(m_store->rule(frame));
        break;
    case FrameFate::Observed:
        out = t(340) + QString::number(m_store->rule(frame));
        break;
    case FrameFate::Sent:
        out = m_sentText + QString::number(m_store->rule(frame));
        break;
    case FrameFate::Unmatched:
        return t(341);
    case FrameFate::NotApplied:
        switch (m_store->kind(frame)) {
        case FrameKind::Remote:
            return t(342);
        case FrameKind::Error:
            return t(343);
        default:
            return t(344);
        }
    }
    const quint8 f = m_store->flags(frame);
    if (f & FlagShadowing)
        out += t(345);
    if (f & FlagLengthMismatch)
        out += t(346);
    if (f & FlagBeyondArray)
        out += t(347);
    if (f & FlagDataMismatch)
        out += t(348);
    if (f & FlagTimeBackwards)
        out += t(397);
    return out;
}

// A table has no children, so a valid parent has no rows.
int BusFrameModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_all ? m_allCount : int(m_rows.size());
}

int BusFrameModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant BusFrameModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_store || index.row() >= rowCount())
        return {};
    return cell(frameAt(index.row()), index.column(), role);
}

// The view asks for every role of a cell at once: the frame is looked up
// once, and the roles the table does not use are answered at once.
void BusFrameModel::multiData(const QModelIndex &index, QModelRoleDataSpan roleDataSpan) const
{
    // The spans are cleared because the view may hand in values left from another cell.
    if (!index.isValid() || !m_store || index.row() >= rowCount()) {
        for (QModelRoleData &d : roleDataSpan)
            d.clearData();
        return;
    }
    const int f = frameAt(index.row());
    for (QModelRoleData &d : roleDataSpan)
        d.setData(cell(f, index.column(), d.role()));
}

// Expects a frame index, not a row; both callers translate it first. Only the display role goes on
// to the column switch.
QVariant BusFrameModel::cell(int f, int column, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
        break;
    case FrameIndexRole:
        return f;
    case Qt::TextAlignmentRole: {
        static const QVariant right(Qt::AlignRight | Qt::AlignVCenter), left(Qt::AlignLeft | Qt::AlignVCenter);
        return column == ColTime || column == ColLength ? right : left;
    }
    case Qt::ForegroundRole: {
        // Static, so that the variant is built once and not for each painted cell.
        static const QVariant problem = QColor(0xC0, 0x20, 0x20);
        return column == ColFate && m_store->isProblem(f) ? problem : QVariant();
    }
    default:
        return {};
    }
    switch (column) {
    case ColTime:
        return timeText(f);
    case ColChannel: {
        const int c = m_store->channel(f);
        // A channel number beyond the names given is shown as the number itself.
        return c < m_channels.size() ? m_channels[c] : QString::number(c);
    }
    case ColId:
        return idText(f);
    case ColLength:
        return m_store->length(f);
    case ColData:
        return dataText(f);
    case ColFate:
        return fateText(f);
    default:
        return {};
    }
}

QVariant BusFrameModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    // The header texts are numbered in the order of the columns, so moving a column means moving
    // its text too.
    if (section >= 0 && section < ColumnCount)
        return S(333 + section);
    return {};
}

// Fills the glyph cache for one font and keeps it until another font comes. False means that the
// font has no usable raw form and the caller must paint the ordinary way.
bool BusFrameDelegate::prepare(const QFont &font) const
{
    // A failure is remembered as well, so an unusable font is not tried again for every cell.
    if (m_ready && font == m_font)
        return m_raw.isValid();
    m_font = font;
    m_ready = true;
    m_glyphs = {};
    m_raw = QRawFont::fromFont(font);
    if (!m_raw.isValid())
        return false;
    // The line's ascent and height as a text layout has them.
    QTextLayout probe(QStringLiteral("0"), font);
    probe.beginLayout();
    QTextLine line = probe.createLine();
    line.setLineWidth(1000);
    probe.endLayout();
    m_ascent = line.ascent();
    m_height = line.height();
    for (char16_t c = 32; c < 127; ++c) {
        const QList<quint32> idx = m_raw.glyphIndexesForString(QString(QChar(c)));
        // Index 0 is the font's missing glyph. Such a character stays unknown, and paint then
        // leaves its text to the standard delegate, which can use a fallback font.
        if (idx.size() == 1 && idx[0] != 0)
            m_glyphs[c] = {idx[0], true};
    }
    return true;
}

void BusFrameDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget *widget = opt.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    const QString text = opt.text;
    // The quick way covers only a single left-to-right line without focus, editor, check box or
    // icon. prepare comes last, so the cache is not touched for cells that are ruled out.
    const bool plain = !text.isEmpty() && !(opt.state & (QStyle::State_HasFocus | QStyle::State_Editing)) &&
                       !(opt.features & (QStyleOptionViewItem::WrapText | QStyleOptionViewItem::HasCheckIndicator |
                                         QStyleOptionViewItem::HasDecoration)) &&
                       opt.direction == Qt::LeftToRight && prepare(opt.font);
    QVarLengthArray<quint32, 64> glyphs;
    QVarLengthArray<QPointF, 64> positions;
    qreal width = 0;
    if (plain) {
        for (const QChar ch : text) {
            const char16_t c = ch.unicode();
            // One character outside the cache gives up the whole text; an empty glyph list is the
            // sign for the ordinary way from here on.
            if (c >= 128 || !m_glyphs[c].known) {
                glyphs.clear();
                break;
            }
            glyphs.append(m_glyphs[c].index);
        }
        // The advances with the font's kerning, as a layout spaces them.
        positions.resize(glyphs.size());
        if (!glyphs.isEmpty() &&
            !m_raw.advancesForGlyphIndexes(glyphs.data(), positions.data(), int(glyphs.size()), QRawFont::KernedAdvances))
            glyphs.clear();
        // Turns each advance into a start position in place. Advances of 7, 7 and 4 become 0, 7
        // and 14, with a width of 18.
        for (QPointF &p : positions) {
            const qreal advance = p.x();
            p = QPointF(width, 0);
            width += advance;
        }
    }
    QRect textRect;
    if (!glyphs.isEmpty()) {
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget).adjusted(margin, 0, -margin, 0);
        if (width > textRect.width()) // elided: the style's way
            glyphs.clear();
    }
    if (glyphs.isEmpty()) {
        // Gets the option as it came in, not the local copy.
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The cell without its text, then the text where the style puts it.
    opt.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    // Chooses the colour group from the cell's state, so that disabled cells and inactive windows
    // get their own text colour.
    QPalette::ColorGroup cg = opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    if (cg == QPalette::Normal && !(opt.state & QStyle::State_Active))
        cg = QPalette::Inactive;
    const QRect lineRect = QStyle::alignedRect(Qt::LayoutDirectionAuto, opt.displayAlignment,
                                               QSizeF(width, m_height).toSize(), textRect);
    // Resolved for the layout direction first, so that the tests below deal with plain left, right
    // or centre.
    const Qt::Alignment h = QStyle::visualAlignment(opt.direction, opt.displayAlignment) & Qt::AlignHorizontal_Mask;
    qreal x = textRect.x();
    if (h & Qt::AlignRight)
        x += textRect.width() - width;
    else if (h & Qt::AlignHCenter)
        x += (textRect.width() - width) / 2;
    QGlyphRun run;
    run.setRawFont(m_raw);
    run.setGlyphIndexes(QList<quint32>(glyphs.begin(), glyphs.end()));
    run.setPositions(QList<QPointF>(positions.begin(), positions.end()));
    painter->save();
    // Keeps glyphs that reach over the edge out of the neighbouring cells; save and restore give
    // the painter back unchanged.
    painter->setClipRect(opt.rect);
    painter->setPen(opt.palette.color(cg, opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    // A glyph run is placed by its baseline, hence the ascent added to the top of the line.
    painter->drawGlyphRun(QPointF(x, lineRect.top() + m_ascent), run);
    painter->restore();
}

} // namespace kt::bus
