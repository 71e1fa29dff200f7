/*
 * Shows the data-array map in a modal dialog and writes the commissioning report. The canvas
 * paints with the shared drawing code and turns mouse points into array positions; the dialog
 * looks up the rules touching a position for the tooltip and the click, and opens a rule through a
 * callback. When the callback returns, the map is read again from the project files. The report
 * does not use the dialog: it reads the project files itself and adds the bus verification when a
 * log was chosen for the open project.
 */
#include "report/gui/UDataMap.h"

#include "can/CanFrameFiles.h"
#include "core/Messages.h"
#include "core/UComon.h"
#include "core/gui/FileDialogs.h"
#include "lang/ULanguage.h"
#include "report/ReportContent.h"
#include "report/draw/MapPicture.h"
#include "report/draw/ReportDocument.h"

#include <QDir>
#include <QFileInfo>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QVBoxLayout>

namespace kt
{

QString hintAsRichText(const QString &hint)
{
    // Mnemonics are free text: "<" or "&" in them must show as typed.
    return QStringLiteral("<qt>") + hint.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>")) +
           QStringLiteral("</qt>");
}

MapCanvas::MapCanvas(const DataMap &map, QWidget *parent) : QWidget(parent), m_map(map)
{
    // Painting and hit testing both use the drawing's fixed geometry without scaling, so the
    // widget must have exactly that size.
    setFixedSize(mapPictureSize());
    // Without tracking, move events arrive only while a button is held, and the outline would not
    // follow the mouse.
    setMouseTracking(true);
}

void MapCanvas::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintDataMap(p, m_map, MapTheme::fromPalette(palette()), MapTexts::fromUiStrings(), m_hover);
}

void MapCanvas::mouseMoveEvent(QMouseEvent *event)
{
    const int pos = mapPositionAt(event->position());
    // Repaints when the cell changes and not at every mouse move. Outside the grid the position is
    // -1, which removes the outline.
    if (pos != m_hover) {
        m_hover = pos;
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void MapCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    const int pos = mapPositionAt(event->position());
    // The screen point goes along so that a menu of several rules can open at the mouse.
    if (event->button() == Qt::LeftButton && pos >= 0)
        emit positionClicked(pos, event->globalPosition().toPoint());
    QWidget::mouseReleaseEvent(event);
}

void MapCanvas::leaveEvent(QEvent *event)
{
    // The mouse can leave straight from a cell without a move event outside the grid, which would
    // leave that cell outlined.
    m_hover = -1;
    update();
    QWidget::leaveEvent(event);
}

bool MapCanvas::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int pos = mapPositionAt(help->pos());
        auto *window = qobject_cast<TFDataMap *>(this->window());
        // The hint text comes from the dialog, so a canvas in any other window shows none. The
        // cell's rectangle makes the tip vanish when the mouse leaves the cell, so a neighbour
        // gets its own.
        if (pos < 0 || !window)
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), hintAsRichText(window->positionHint(pos)), this,
                               mapCellRect(pos).toAlignedRect());
        return true;
    }
    return QWidget::event(event);
}

} // namespace kt

TFDataMap::TFDataMap(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FDataMap"));
    kt::applyWindowLook(this);
    setModal(true);
    title = kt::makeTitlePanel(this, 69);
    title.L_SW_Code->setText(SW_Code);

    P_Map = new kt::MapCanvas(m_map, this);
    P_Map->setObjectName(QStringLiteral("P_Map"));
    PM_Rules = new QMenu(this);
    PM_Rules->setObjectName(QStringLiteral("PM_Rules"));
    connect(P_Map, &kt::MapCanvas::positionClicked, this, &TFDataMap::Cell_Click);

    QFrame *strip = kt::makeLeftButtonStrip(this, {{Btn_Close, "Btn_Close"}, {Btn_Save_Picture, "Btn_Save_Picture"}},
                                            QSize(110, 28));
    connect(Btn_Close, &QPushButton::clicked, this, &QDialog::reject);
    connect(Btn_Save_Picture, &QPushButton::clicked, this, &TFDataMap::Btn_Save_PictureClick);

    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(title.panel);
    lay->addWidget(P_Map, 0, Qt::AlignHCenter);
    lay->addWidget(strip);
    // The dialog takes its size from its contents and cannot be resized, in keeping with the fixed
    // canvas.
    lay->setSizeConstraint(QLayout::SetFixedSize);
    Set_Lang();
}

void TFDataMap::Set_Lang()
{
    setWindowTitle(S(Text::DataArrayMap));
    title.L_SW_Desc->setText(S(Text::PositionsOfDataArray));
    Btn_Close->setText(S(Text::Close));
    Btn_Close->setToolTip(S(Text::CloseMap));
    Btn_Save_Picture->setText(S(Text::SavePicture));
    Btn_Save_Picture->setToolTip(S(Text::SaveMapAsPng));
    // The counts and the legend are painted, not widgets; paintEvent() fetches their texts anew,
    // so a repaint is enough to change their language.
    P_Map->update();
}

bool TFDataMap::Load()
{
    // The files are read into a separate map, so after a failure the window keeps showing the
    // previous one.
    kt::DataMap fresh;
    const QString err = kt::readDataMap(CAN_Rec_Frames_File, CAN_Send_Frames_File, DALI_Access_File, fresh);
    if (!err.isEmpty()) {
        showError(err);
        return false;
    }
    m_map = std::move(fresh);
    P_Map->update();
    return true;
}

// Gives plain text for both the tooltip and the menu. Each caller escapes it for its own use:
// markup for the one, "&" for the other.
QString TFDataMap::touchLine(const kt::MapTouch &t) const
{
    const kt::MapRule &r = m_map.rules[size_t(t.rule)];
    QString line = S(r.table == kt::MapTable::Receive ? 61 : 62) + S(Text::Row) + QString::number(r.row) +
                   QStringLiteral(": ") + kt::cobIdHex(r.cobId, r.extended);
    if (!r.mnemonic.trimmed().isEmpty())
        line += QStringLiteral(" ") + r.mnemonic.trimmed();
    return line + QStringLiteral(", ") + S(Text::Byte) + QString::number(t.byte);
}

QString TFDataMap::positionHint(int position) const
{
    QStringList lines;
    lines << S(Text::Position) + QString::number(position);
    const std::vector<kt::MapTouch> touches = m_map.touches(position);
    if (touches.empty())
        lines << S(Text::NoRuleStoresOr);
    for (const kt::MapTouch &t : touches)
        lines << touchLine(t);
    return lines.join(u'\n');
}

void TFDataMap::Cell_Click(int position, const QPoint &globalPos)
{
    const std::vector<kt::MapTouch> touches = m_map.touches(position);
    if (touches.empty())
        return;
    // A single rule opens at once; the menu appears only when there is a choice to make.
    if (touches.size() == 1) {
        openRule(position, 0);
        return;
    }
    PM_Rules->clear();
    for (size_t i = 0; i < touches.size(); ++i) {
        // An "&" of a mnemonic is text, not a shortcut mark.
        QAction *a = PM_Rules->addAction(touchLine(touches[i]).replace(u'&', QStringLiteral("&&")));
        // popup() returns at once, so this runs after `touches` is gone. It therefore keeps the
        // index, and openRule() looks the touch up again.
        connect(a, &QAction::triggered, this, [this, position, i] { openRule(position, int(i)); });
    }
    PM_Rules->popup(globalPos);
}

void TFDataMap::openRule(int position, int touch)
{
    const std::vector<kt::MapTouch> touches = m_map.touches(position);
    // The list is fetched afresh here, so the index is checked against its present length.
    if (touch < 0 || size_t(touch) >= touches.size())
        return;
    const kt::MapTouch t = touches[size_t(touch)];
    // This refers into m_map, which Load() replaces at the end; it must not be used after that
    // call.
    const kt::MapRule &r = m_map.rules[size_t(t.rule)];
    const bool receive = r.table == kt::MapTable::Receive;
    if (!m_openRule)
        return;
    // Bytes count from 1 and their columns lie side by side: byte 3 opens the column of the first
    // byte plus 2.
    m_openRule(receive ? kt::CanRuleTable::Receive : kt::CanRuleTable::Transmit, r.row,
               (receive ? int(kt::Rec_Byte1) : int(kt::Send_Byte1)) + t.byte - 1);
    // The editor may have changed the rules.
    Load();
}

void TFDataMap::Btn_Save_PictureClick()
{
    QString path = kt::chooseSaveFile(
        this, S(Text::SavePicture), Project_Dir, Project_Name + QStringLiteral("_map.png"),
        S(Text::PngPicture) + QStringLiteral(" (*.png);;") + S(Text::SvgPicture) + QStringLiteral(" (*.svg)"));
    if (path.isEmpty())
        return;
    // A name without a known suffix gets one: "plan.bak" becomes "plan.bak.png". This comes before
    // the question about replacing, so that it concerns the file really written.
    if (kt::mapPictureKind(path).isEmpty())
        path += QStringLiteral(".png");
    if (!kt::mayReplaceFile(path))
        return;
    if (const QString err = kt::saveMapPicture(path, m_map, kt::MapTexts::fromUiStrings()); !err.isEmpty())
        showError(err);
}

namespace kt
{

void showDataMap(QWidget *parent, CanRuleOpener openRule)
{
    TFDataMap window(parent);
    window.setRuleOpener(std::move(openRule));
    // Load() has already shown its error, so after a failure no empty window opens.
    if (window.Load())
        window.exec();
}

void writeCommissioningReport(QWidget *parent)
{
    QString path = chooseSaveFile(parent, S(Text::Report), Project_Dir, Project_Name + QStringLiteral("_report.pdf"),
                                  S(Text::PdfDocument) + QStringLiteral(" (*.pdf);;") + S(Text::HtmlPage) +
                                      QStringLiteral(" (*.html)"));
    if (path.isEmpty())
        return;
    // These are the suffixes saveReport() accepts; any other name is extended, so "site.v2"
    // becomes "site.v2.pdf".
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix != QLatin1String("pdf") && suffix != QLatin1String("html") && suffix != QLatin1String("htm"))
        path += QStringLiteral(".pdf");
    if (!mayReplaceFile(path))
        return;
    ReportContent content;
    const Compile_Files files = readCompileFiles(Project_Dir); // read once for every section
    QString err = buildReportContent(files, Project_Name, content);
    // Kept in a variable so that the closing message matches what went into the report.
    const QString log = reportLog();
    // From here each step runs only if `err` is still empty, so the first failure is the one shown
    // and no report is written after it.
    if (err.isEmpty() && !log.isEmpty())
        err = addBusVerification(files, log, content);
    if (err.isEmpty())
        err = saveReport(path, content);
    if (!err.isEmpty()) {
        showError(err);
        return;
    }
    showInfo((log.isEmpty() ? S(Text::ReportHasBeenWritten) : S(Text::ReportWithBusVerification)) +
             QDir::toNativeSeparators(path));
}

namespace
{
// The log and the project it was chosen for.
std::pair<QString, QString> &reportLogChoice()
{
    // Created on first use and kept until the program ends, so the choice lasts between reports.
    static std::pair<QString, QString> choice;
    return choice;
}
} // namespace

void setReportLog(const QString &path)
{
    // The project directory is stored with the path, because reportLog() compares it with the one
    // open at that time.
    reportLogChoice() = {Project_Dir, path};
}

QString reportLog()
{
    // A log chosen for another project is not this project's verification.
    const auto &[project, path] = reportLogChoice();
    // The choice is hidden and not erased: on returning to its project, the log counts again
    // unless another was set meanwhile.
    return project == Project_Dir ? path : QString();
}

} // namespace kt
