#pragma once
// The live part of the Bus window: an interface as the source (plugin,
// interface, the project's CAN bit rate beside it and how to set it), the
// monitor and the emulator of the project's CAN rules with a banner while
// the computer transmits, the findings as they happen and the counters
// (refreshed at most every 50 ms, so a busy bus never floods the window; the
// summary, which names every rule, at most every second), and a sender of
// test frames.
//
// Controls by object name: Cmb_Live_Plugin, Cmb_Live_Interface,
// Btn_Live_Refresh, Lbl_Live_BitRate, Btn_Live_Monitor, Btn_Live_Emulate,
// Btn_Live_Stop, Btn_Live_Reconnect, Frm_Live_Banner, Btn_Live_BannerStop,
// Lbl_Live_Status, Lst_Live_Findings, Txt_Live_Summary; the sender:
// Edt_Send_Id, Chk_Send_Extended, Edt_Send_Data, Spn_Send_Every, Btn_Send,
// Btn_Send_Stop, Btn_Send_ForRule.

#include "bus/CanRecords.h"
#include "bus/DeviceTwin.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace kt::bus::live
{
class Connection;
class FindingLines;
class LiveTwin;
class Sender;
} // namespace kt::bus::live

namespace kt::bus
{

class LivePanel : public QWidget
{
    Q_OBJECT
public:
    explicit LivePanel(QWidget *parent = nullptr);
    ~LivePanel() override;

    // The open project's records and CAN bit rate (compiled in memory).
    // Returns "" or the compile's message (then monitor and emulate refuse).
    QString loadProject();
    // For tests: records given directly, and the bit rate shown.
    void setRecords(std::vector<TwinRecord> records, quint32 bitRate);

    bool isRunning() const;
    bool isEmulating() const;
    const live::Connection *connection() const { return m_connection.get(); }
    const live::LiveTwin *liveTwin() const { return m_live.get(); }
    // Findings shown so far (the list widget holds at most the last 1000).
    qint64 findingsShown() const { return m_findingsShown; }

    // The same as the buttons.
    void startMonitor();
    void startEmulate();
    void stop();
    void reconnect();
    void sendFrame();
    void stopSending();
    // Fills the sender with receive record `index` (identifier, format,
    // zero bytes of its length).
    void fillForRule(int index);

signals:
    void runningChanged(bool running);
    // Every twin event as it happens (for a frame table over the live source).
    void twinEvent(const kt::bus::TwinEvent &event);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void build();
    void retranslate();
    void refreshInterfaces();
    void updateBitRateText();
    bool openConnection();
    void start(bool emulate);
    void refresh();
    void setRunningUi();
    void chooseRuleFrame();

    bool m_listed = false; // the interfaces were listed (at the first showing)
    std::vector<TwinRecord> m_records;
    quint32 m_bitRate = 0;
    QString m_projectError;
    QElapsedTimer m_clock;
    std::unique_ptr<live::Connection> m_connection;
    std::unique_ptr<live::LiveTwin> m_live;
    std::unique_ptr<live::FindingLines> m_lines;
    std::unique_ptr<live::Sender> m_sender;
    QStringList m_pendingLines;
    qint64 m_findingsShown = 0;
    QTimer m_refresh; // at most every 50 ms
    QElapsedTimer m_summaryClock;

    QComboBox *Cmb_Live_Plugin = nullptr;
    QComboBox *Cmb_Live_Interface = nullptr;
    QPushButton *Btn_Live_Refresh = nullptr;
    QLabel *Lbl_Live_BitRate = nullptr;
    QPushButton *Btn_Live_Monitor = nullptr;
    QPushButton *Btn_Live_Emulate = nullptr;
    QPushButton *Btn_Live_Stop = nullptr;
    QPushButton *Btn_Live_Reconnect = nullptr;
    QFrame *Frm_Live_Banner = nullptr;
    QLabel *Lbl_Live_Banner = nullptr;
    QPushButton *Btn_Live_BannerStop = nullptr;
    QLabel *Lbl_Live_Status = nullptr;
    QListWidget *Lst_Live_Findings = nullptr;
    QPlainTextEdit *Txt_Live_Summary = nullptr;
    QLabel *Lbl_Send_Id = nullptr;
    QLineEdit *Edt_Send_Id = nullptr;
    QCheckBox *Chk_Send_Extended = nullptr;
    QLabel *Lbl_Send_Data = nullptr;
    QLineEdit *Edt_Send_Data = nullptr;
    QLabel *Lbl_Send_Every = nullptr;
    QSpinBox *Spn_Send_Every = nullptr;
    QPushButton *Btn_Send = nullptr;
    QPushButton *Btn_Send_Stop = nullptr;
    QPushButton *Btn_Send_ForRule = nullptr;
    QLabel *Lbl_Live_Plugin = nullptr;
    QLabel *Lbl_Live_Interface = nullptr;
    QLabel *Lbl_Live_Findings = nullptr;
    QFrame *Grp_Send = nullptr;
    QLabel *Lbl_Send_Title = nullptr;
};

} // namespace kt::bus
