#pragma once
// Main window: product identity, the active configuration, one row per step,
// the start-up sequence, the step dispatch and the save of the settings at
// the end.

#include "core/gui/DrawnIcons.h"

#include <QIcon>
#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

class QFrame;

namespace kt
{
class WindowSet;
}

class TFMarquelineFirmWare final : public QWidget
{
    Q_OBJECT
public:
    // `windows` gives the dialogs the steps open, made when first needed.
    TFMarquelineFirmWare(const QString &home, kt::WindowSet &windows, QWidget *parent = nullptr);

    // The texts of the interface were replaced (a language chosen): the main
    // window takes its own again, then tells every other window.
    void Change_Language();
    // The update timer follows the stored connection settings (a running
    // timer keeps its countdown).
    void setUpdateTimer();
    // The periodic version check, as the timer runs it; public so a test can
    // run it without waiting for the first minute.
    void Timer_UpdateTimer();

signals:
    // Emitted by Change_Language after the main window took its texts.
    void languageChanged();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate(const QString &home);
    void layoutProfile();
    void setConfLabels();
    void setUpdateState();
    void Set_Lang();
    void Set_Files();
    // Writes Marqueline.xml; shows the error and returns false when it fails.
    bool Save_Setting();
    void Btn_Click(QObject *button);
    void Create_New_Project();
    void Open_Project();
    void Update_Device();
    void PROFINET_XML();
    void LL_UpdateLinkClick(const QString &link);
    void L_ZantorClick();
    QToolButton *makeStepButton(const QString &name, int top, int left);
    QToolButton *makeIconButton(const QString &name, int top, int left, kt::DrawnIcon icon);

    kt::WindowSet &m_windows;
    // The arrow of every step button, made once and shared.
    QIcon m_stepIcon;

    QLabel *L_SW_Code = nullptr;
    QLabel *L_SW_Desc = nullptr;
    QLabel *LL_Update = nullptr;
    QToolButton *Btn_Info = nullptr;
    QToolButton *Btn_Opz = nullptr;
    QToolButton *Btn_Close = nullptr;
    QFrame *Shape2 = nullptr;
    QLabel *L_Name_Conf = nullptr;
    QLabel *L_Name_Conf_L2 = nullptr;
    // What was last written to the device from the project, beside its name.
    QLabel *L_Update_State = nullptr;
    QLabel *L_Begin = nullptr;
    QLabel *L_Step[8] = {};
    QToolButton *Btn_New = nullptr;
    QToolButton *Btn_Open = nullptr;
    QToolButton *Btn_Prm_Gen = nullptr;
    QToolButton *Btn_DALI_Access = nullptr;
    QToolButton *Btn_J1939_Rec_Frame = nullptr;
    QToolButton *Btn_J1939_Send_Frame = nullptr;
    QToolButton *Btn_CreateBin = nullptr;
    // Below the steps: the data-array map, the commissioning report and the
    // replay of a recorded CAN log.
    QToolButton *Btn_Data_Map = nullptr;
    QToolButton *Btn_Report = nullptr;
    QToolButton *Btn_Bus = nullptr;
    QToolButton *Btn_Compare = nullptr; // "Compare with…", under the map
    QToolButton *Btn_PROFINET_XML = nullptr;
    QToolButton *Btn_ModM_SetAccess = nullptr;
    QToolButton *Btn_DMX_Default = nullptr;
    QToolButton *Btn_Set_BACnet_Access = nullptr;
    QToolButton *Btn_SNMP_Trap = nullptr;
    QToolButton *Btn_SNMP_MIB = nullptr;
    QLabel *L_Zantor = nullptr;
    QFrame *Shape1 = nullptr;
    QLabel *I_Quelix = nullptr;
    QTimer *Timer_Update = nullptr;
};
