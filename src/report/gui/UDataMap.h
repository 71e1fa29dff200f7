#pragma once
// The data-array map window, opened from the main window for the open
// project: the picture of which rules store and read each position, a hint
// naming every rule of the position under the mouse, and a click that opens
// the rule's editor at its row (a menu chooses when several rules touch the
// position). Also: writing the commissioning report of the open project.

#include "can/gui/RuleOpener.h"
#include "core/gui/EditorChrome.h"
#include "report/DataArrayMap.h"

#include <QDialog>
#include <QMenu>
#include <QPushButton>
#include <QWidget>

namespace kt
{

// A position's hint as the tooltip shows it: the text as it is, line by line.
QString hintAsRichText(const QString &hint);

// The drawing of the map, at the screen's device-pixel ratio and in the
// window's palette.
class MapCanvas final : public QWidget
{
    Q_OBJECT
public:
    explicit MapCanvas(const DataMap &map, QWidget *parent = nullptr);
    int hovered() const { return m_hover; }

signals:
    void positionClicked(int position, const QPoint &globalPos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    const DataMap &m_map;
    int m_hover = -1;
};

} // namespace kt

class TFDataMap final : public QDialog
{
    Q_OBJECT
public:
    explicit TFDataMap(QWidget *parent = nullptr);

    // Reads the open project's files into the map. Shows the error and
    // returns false when one cannot be read.
    bool Load();
    void Set_Lang();
    // The hint of a position: its number and every rule touching it.
    QString positionHint(int position) const;
    const kt::DataMap &map() const { return m_map; }
    // How a click opens a rule in its editor (none: a click opens nothing).
    void setRuleOpener(kt::CanRuleOpener open) { m_openRule = std::move(open); }

private:
    // A click on a position: the only rule's editor opens; with several
    // rules the menu PM_Rules offers them.
    void Cell_Click(int position, const QPoint &globalPos);
    // Opens the editor of the rule touching the position (touch index into
    // DataMap::touches), at the rule's row and byte; the map is read again
    // afterwards.
    void openRule(int position, int touch);
    void Btn_Save_PictureClick();
    QString touchLine(const kt::MapTouch &t) const;

    kt::TitlePanel title;
    kt::MapCanvas *P_Map = nullptr;
    QMenu *PM_Rules = nullptr;
    QPushButton *Btn_Close = nullptr;
    QPushButton *Btn_Save_Picture = nullptr;
    kt::DataMap m_map;
    kt::CanRuleOpener m_openRule;
};

namespace kt
{
// The main window's map step: the map window for the open project; a rule
// it shows opens through `openRule`.
void showDataMap(QWidget *parent, CanRuleOpener openRule);
// The main window's report step: asks for a file (.pdf or .html) and writes
// the commissioning report of the open project there, with the bus
// verification of the report log when one is set.
void writeCommissioningReport(QWidget *parent);
// The recorded CAN log the report verifies the project against ("" = none),
// chosen in the Bus window for the open project; kept for the run while
// that project stays open.
void setReportLog(const QString &path);
QString reportLog();
} // namespace kt
