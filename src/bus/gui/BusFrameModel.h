#pragma once
// The Bus window's frame table: a read-only model straight over the frame
// store, one row per frame that passes the filter. Cells are formatted when
// the view asks for them; nothing is kept per row but the frame's index, so
// a million filtered frames cost 4 bytes each here, and with no filter (row
// = frame) nothing at all.

#include "bus/FrameStore.h"

#include <QAbstractTableModel>
#include <QFont>
#include <QRawFont>
#include <QStringList>
#include <QStyledItemDelegate>

#include <array>

namespace kt::bus
{

// Which frames the table shows. An empty filter shows every frame.
struct FrameFilter {
    bool byId = false;
    quint32 id = 0;    // both formats: 0x123 shows 11-bit 123 and 29-bit 00000123
    int ruleTable = 0; // 0: any; 1: taken by receive rule `ruleRow`; 2: transmit rule `ruleRow`
    int ruleRow = 0;
    bool problemsOnly = false;

    bool accepts(const FrameStore &store, int i) const;
};

// Reads an identifier typed in the filter ("18FEF100", "0x123", "$7FF"):
// hexadecimal, at most 29 bits. False for anything else; "" is no filter.
bool parseIdFilter(const QString &text, quint32 &id);

class BusFrameModel final : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { ColTime, ColChannel, ColId, ColLength, ColData, ColFate, ColumnCount };
    // The frame's index in the store, for any cell.
    static constexpr int FrameIndexRole = Qt::UserRole + 1;

    explicit BusFrameModel(QObject *parent = nullptr);

    // The store is not owned; call reset() after it changed.
    void setStore(const FrameStore *store, const QStringList &channels);
    void reset();
    // The store grew: rows for its new frames that pass the filter, inserted
    // at once (one insertion for the whole batch). Returns the rows added.
    int appendRows();
    void setFilter(const FrameFilter &filter);
    const FrameFilter &filter() const { return m_filter; }

    // The store index of a row, and the row of a store index (-1 when it is
    // filtered out). `nearestRow` gives the row of the last shown frame at
    // or before the index (0 when none).
    int frameAt(int row) const { return m_all ? row : m_rows[size_t(row)]; }
    int rowOf(int frame) const;
    int nearestRow(int frame) const;

    // The cell texts, also used by tests and copies.
    QString timeText(int frame) const;
    QString idText(int frame) const;
    QString dataText(int frame) const;
    QString fateText(int frame) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    void multiData(const QModelIndex &index, QModelRoleDataSpan roleDataSpan) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void rebuildRows();
    QVariant cell(int frame, int column, int role) const;
    const FrameStore *m_store = nullptr;
    QStringList m_channels;
    FrameFilter m_filter;
    std::vector<int> m_rows; // the shown frames, when a filter is set
    bool m_all = false;      // no filter: every frame shows, row = frame
    int m_allCount = 0;
    int m_scanned = 0; // store frames the rows have been chosen from
    // The texts of the "what happened" column (slots kFirstText ..).
    static constexpr int kFirstText = 339;
    std::array<QString, 397 - kFirstText + 1> m_texts;
    QString m_sentText;
};

// Paints the frame table's cells as the style does, with the glyphs of its
// short one-line texts placed from a per-font table of glyphs and advances
// instead of laying each text out anew: what a page of a million-frame table
// costs is mostly that layout. A text with a character the table has not,
// one that would be elided, and the cell with the focus go the style's way.
class BusFrameDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    struct Glyph {
        quint32 index = 0;
        bool known = false;
    };
    bool prepare(const QFont &font) const;
    mutable QFont m_font;
    mutable bool m_ready = false;
    mutable QRawFont m_raw;
    mutable qreal m_ascent = 0, m_height = 0;
    mutable std::array<Glyph, 128> m_glyphs{};
};

} // namespace kt::bus
