#pragma once
// The Bus window: a recorded CAN log replayed through the open project's
// compiled rules. At the top the source (the log, its channel, the reading's
// progress); below, the frames with what happened to each, the data array at
// the selected frame and the findings. Opened from the main window.

#include "bus/gui/BusFrameModel.h"
#include "bus/gui/LivePanel.h"
#include "bus/gui/ReplayLoader.h"
#include "can/gui/RuleOpener.h"
#include "core/gui/EditorChrome.h"
#include "report/draw/MapPicture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSplitter>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>

#include <memory>

namespace kt::bus
{

// The data array at one frame, drawn with the map's painting, scaled to the
// widget. The hint names the position and its value.
class ArrayCanvas final : public QWidget
{
    Q_OBJECT
public:
    explicit ArrayCanvas(QWidget *parent = nullptr);
    void setPicture(const ArrayValuesPicture &picture);
    const ArrayValuesPicture &picture() const { return m_picture; }
    // The position under a point of the widget, or -1.
    int positionAt(const QPointF &point) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    qreal scale() const;
    ArrayValuesPicture m_picture;
};

} // namespace kt::bus

class TFBus final : public QDialog
{
    Q_OBJECT
public:
    // Roles of a finding in TW_Findings: the rule it names (1 receive, 2
    // transmit; 0 none), its row and the editor column to show.
    static constexpr int RuleTableRole = Qt::UserRole + 1;
    static constexpr int RuleRowRole = Qt::UserRole + 2;
    static constexpr int RuleColumnRole = Qt::UserRole + 3;
    // An unmatched identifier's finding: the identifier to filter by.
    static constexpr int FilterIdRole = Qt::UserRole + 4;

    explicit TFBus(QWidget *parent = nullptr);
    ~TFBus() override;
    void Set_Lang();

    // Starts reading `path` for the open project (channel "" = all).
    // Returns false and shows why when the project or the log is refused.
    bool startLoad(const QString &path, const QString &channel = {});
    bool isLoading() const { return m_timer.isActive(); }
    const kt::bus::ReplayLoader *loader() const { return m_loader.get(); }
    kt::bus::BusFrameModel *frameModel() const { return m_model; }
    // The store index of the frame shown in the array (-1: none).
    int shownFrame() const { return m_shown; }
    // The live source (interface, monitor, emulator, sender), shown when the
    // source chooser says "Interface".
    kt::bus::LivePanel *livePanel() const { return P_Live; }
    // How a rule's finding opens the rule in its editor (none: it opens
    // nothing).
    void setRuleOpener(kt::CanRuleOpener open) { m_openRule = std::move(open); }
    // Live: the frames seen (and sent) in the table, and whether the table
    // follows the newest. The table keeps at most `liveLimit` frames, then
    // starts over with the array it has reached.
    const kt::bus::FrameStore &liveStore() const { return m_liveStore; }
    bool isFollowing() const;
    void setLiveLimit(int frames) { m_liveLimit = frames; }
    // Frames that left the table since the session started.
    qint64 liveDropped() const { return m_liveDropped; }

private:
    void Btn_Open_LogClick();
    void Btn_Cancel_LoadClick();
    void Btn_Save_PredictedClick();
    void Btn_Add_ReportClick();
    void Btn_HelpClick();
    void CB_ChannelChange(int index);
    void applyFilter();
    void loadSlice();
    void loadFinished();
    void showFrame(int frame);
    void fillFindings();
    void fillRuleFilter();
    void findingActivated(QTreeWidgetItem *item);
    void sourceText();
    void sourceChanged();
    QString frameHeading(int frame) const;
    bool isLive() const;
    const kt::bus::FrameStore *shownStore() const;
    const kt::bus::DeviceTwin *shownTwin() const;
    void liveEvent(const kt::bus::TwinEvent &event);
    void liveBegin(const kt::bus::live::LiveTwin *live);
    void liveRunning(bool running);
    void liveFlush();
    void liveTable();
    void liveArray();
    void liveStartOver();
    void liveNote();
    void setFollowing(bool follow);
    void followNewest();

    kt::TitlePanel title;
    QFrame *P_Source = nullptr;
    QRadioButton *RB_Source_Log = nullptr;
    QRadioButton *RB_Source_Interface = nullptr;
    QPushButton *Btn_Open_Log = nullptr;
    QLabel *L_Log = nullptr;
    QLabel *L_Channel = nullptr;
    QComboBox *CB_Channel = nullptr;
    QProgressBar *PB_Load = nullptr;
    QPushButton *Btn_Cancel_Load = nullptr;
    QLabel *L_Filter_Id = nullptr;
    QLineEdit *E_Filter_Id = nullptr;
    QComboBox *CB_Filter_Rule = nullptr;
    QCheckBox *CB_Problems_Only = nullptr;
    QCheckBox *CB_Live_Follow = nullptr;
    QLabel *L_Live_Note = nullptr;
    QTableView *TV_Frames = nullptr;
    kt::bus::ArrayCanvas *P_Array = nullptr;
    QSlider *SL_Time = nullptr;
    QPushButton *Btn_Prev = nullptr;
    QPushButton *Btn_Next = nullptr;
    QLabel *L_Frame = nullptr;
    QLabel *L_Findings = nullptr;
    QTreeWidget *TW_Findings = nullptr;
    QSplitter *SP_Bus = nullptr;
    kt::bus::LivePanel *P_Live = nullptr;
    QPushButton *Btn_Close = nullptr;
    QPushButton *Btn_Save_Predicted = nullptr;
    QPushButton *Btn_Add_Report = nullptr;
    QPushButton *Btn_Help = nullptr;

    kt::bus::BusFrameModel *m_model = nullptr;
    std::unique_ptr<kt::bus::ReplayLoader> m_loader;
    // The log whose reading finished last: what the table shows.
    std::unique_ptr<kt::bus::ReplayLoader> m_shownLoader;
    QTimer m_timer;
    int m_shown = -1;
    kt::CanRuleOpener m_openRule;
    // Live: the frames of the running (or last) session, put into the table
    // in batches at most every 50 ms; the findings less often.
    kt::bus::FrameStore m_liveStore;
    QTimer m_liveTimer;
    QElapsedTimer m_liveFindingsClock;
    QStringList m_liveChannels;
    int m_liveLimit = 1000000;
    qint64 m_liveDropped = 0;
    bool m_liveDirty = false;      // frames the table has not taken yet
    bool m_liveArrayDirty = false; // the table moved on, the array not yet
    bool m_liveTableTurn = false;
    bool m_updating = false; // the window itself moves the table
    QString m_filterIdText;  // the identifier filter in force, as typed
    bool m_userScroll = false;
    const kt::bus::live::LiveTwin *m_liveOf = nullptr; // the session the live store holds
};

namespace kt
{
// The main window's bus step: the Bus window for the open project; a rule
// its findings name opens through `openRule`.
void showBusWindow(QWidget *parent, CanRuleOpener openRule);
} // namespace kt
