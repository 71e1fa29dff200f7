#pragma once
// The update dialog: the device's address, what to update and whether the
// updater reads the written data back. The update button checks that the
// device answers echo requests, writes the updater job and runs the updater.

#include "update/EchoClient.h"
#include "update/SendPing.h"
#include "update/UpdaterLaunch.h"

#include <QDialog>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class TFBoot final : public QDialog
{
    Q_OBJECT
public:
    explicit TFBoot(QWidget *parent = nullptr);
    ~TFBoot() override;

    // Layout: 0 serial port, 1 network (the one this product uses), any
    // other value title texts only. Applied at the next showing.
    int formType() const { return Form_Type; }
    void setFormType(int type) { Form_Type = type; }

    void Set_Lang();
    // What each showing does (texts, layout, last address and options);
    // tests call it to run a showing without a screen.
    void FormShow();
    // The update button's action. Public so a test can press it again while
    // the reachability test runs (the button itself is disabled then).
    void Btn_UpdateClick();
    // Sends echo requests to the address typed until two replies came or the
    // time is up; true when the device answered.
    bool Send_Ping();
    // Result of the latest echo reply: 0 none yet, 1 with data, 2 without.
    int pingResult() const { return ping_res; }

    // The address as typed: the four fields joined by dots.
    QString IP_Text() const;
    // Outcome of the latest updater start.
    const kt::LaunchResult &lastLaunch() const { return Last_Launch; }

    // Replaceable services (tests use a scripted echo client on a fake clock
    // and a launcher with a short wait).
    using Launcher = std::function<kt::LaunchResult(const QString &program, const QString &parameter, bool hidden)>;
    void setEchoClient(std::unique_ptr<kt::EchoClient> client);
    void setPingClock(std::unique_ptr<kt::PingClock> clock);
    void setUpdaterLauncher(Launcher launcher);
    // Lists the serial ports for the serial layout.
    void setComPortLister(std::function<QStringList()> lister);

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLayout();
    void restoreOptions();
    // Writes the updater job from the dialog's fields; returns the error text
    // (empty on success).
    QString Compile_XML_Parameter_New_Boot();
    void update_ComPort();
    void Btn_COM_ListClick();
    // After an updater run that ended with success: the update record of the
    // project and the banks kept as written (messages when that fails).
    void recordUpdate();

    int Form_Type = 1;
    int ping_res = 0;
    kt::LaunchResult Last_Launch;

    std::unique_ptr<kt::EchoClient> m_echo;
    std::unique_ptr<kt::PingClock> m_clock;
    Launcher m_launcher;
    std::function<QStringList()> m_comPorts;
    bool m_testing = false;   // the reachability test is running
    bool m_cancelled = false; // Cancel pressed during the test

    QFrame *P_Title = nullptr;
    QLabel *L_SW_Code = nullptr;
    QLabel *L_SW_Desc = nullptr;
    QFrame *P_IP_Address = nullptr;
    QLabel *L_IP_Address = nullptr;
    QLineEdit *E_IP1 = nullptr;
    QLineEdit *E_IP2 = nullptr;
    QLineEdit *E_IP3 = nullptr;
    QLineEdit *E_IP4 = nullptr;
    QFrame *P_Serial = nullptr;
    QLabel *L_COM_Port = nullptr;
    QComboBox *CB_COM_Port = nullptr;
    QToolButton *Btn_COM_List = nullptr;
    QFrame *P_Options = nullptr;
    QLabel *L_Update_Option = nullptr;
    QComboBox *CB_Update_Options = nullptr;
    QCheckBox *CB_Update_Option_Read_Back = nullptr;
    QFrame *P_Button = nullptr;
    QPushButton *Btn_Cancel = nullptr;
    QPushButton *Btn_Update = nullptr;
};
