#pragma once
// The communication parameters dialog: CAN bit rate, DALI console port and
// switches, and the Ethernet settings, in three collapsible groups stacked
// from top to bottom. Loads ParGen.xml each time it is shown and writes it on
// a validated OK.

#include "params/ParGenFile.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class TFParGen final : public QDialog
{
    Q_OBJECT
public:
    explicit TFParGen(QWidget *parent = nullptr);
    void Set_Lang();

    // What each showing does (ParGen.xml read into the fields, the change
    // mark cleared) and what each activation does (the title bar kept on the
    // screen); tests call them to run these without a screen.
    void FormShow();
    void FormActivate();

    // The fields as a record.
    kt::ParGen_Record Fields() const;
    // A field was edited since the last showing.
    bool isChanged() const { return Is_Change; }
    // Whether the group of that object name (GB_CAN, GB_DALI,
    // GB_Modbus_TCP_Slave) is expanded; kept across showings.
    bool groupExpanded(const QString &groupName) const;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void Collapse_Expand_Creation();
    void On_Change();
    void setGroupCollapsed(QGroupBox *group, bool collapsed);
    void Btn_OKClick();
    void Btn_CancelClick();
    void Btn_GB_Collapse(QObject *sender);
    void Btn_GB_Expande(QObject *sender);
    // Layout of the three groups, the buttons and the client height.
    void Move_GroupBoxs();
    // Validation of OK: shows the first error and returns false, or true.
    bool Controllo_Dati();
    void setFields(const kt::ParGen_Record &rec);

    bool Is_Change = false;
    bool GB_CAN_Visible = true;
    bool GB_DALI_Visible = true;
    bool GB_Modbus_TCP_Slave_Visible = true;

    // Error of the last load (file not well-formed), empty after a good one.
    // While set, OK refuses to overwrite the file.
    QString m_Load_Error;

    QLabel *L_SW_Code = nullptr;
    QLabel *L_SW_Desc = nullptr;
    QPushButton *Btn_OK = nullptr;
    QPushButton *Btn_Cancel = nullptr;

    QGroupBox *GB_CAN = nullptr;
    QToolButton *Btn_CAN_Collapse = nullptr;
    QToolButton *Btn_CAN_Expande = nullptr;
    QLabel *L_CAN_Baud = nullptr;
    QComboBox *CAN_Baud = nullptr;

    QGroupBox *GB_DALI = nullptr;
    QToolButton *Btn_DALI_Collapse = nullptr;
    QToolButton *Btn_DALI_Expande = nullptr;
    QLabel *L_DALI_Console_Port = nullptr;
    QLineEdit *E_DALI_Console_Port = nullptr;
    QCheckBox *CB_DALI_Disable_Scan = nullptr;
    QCheckBox *CB_DALI_En_DALI2 = nullptr;

    QGroupBox *GB_Modbus_TCP_Slave = nullptr;
    QToolButton *Btn_Modbus_TCP_Slave_Collapse = nullptr;
    QToolButton *Btn_Modbus_TCP_Slave_Expande = nullptr;
    QLabel *L_ModTCPs_IP = nullptr;
    QLabel *L_ModTCPs_SM = nullptr;
    QCheckBox *CB_ModTCPs_EN_GAT = nullptr;
    QLineEdit *E_IP[4] = {};
    QLineEdit *E_SM[4] = {};
    QLineEdit *E_GAT[4] = {};
};
