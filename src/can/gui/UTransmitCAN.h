#pragma once
// The editor of the CAN transmit rules (CAN_Send_Frames.xml): 512 rules, one
// per grid row.

#include "can/gui/CanRulesDialog.h"

class TFTransmitCAN final : public kt::CanRulesDialog
{
    Q_OBJECT
public:
    explicit TFTransmitCAN(QWidget *parent = nullptr);

    kt::RuleTableView *ACG_CAN_Transmit = nullptr;
    // Header hints, entry c - 1 for column c.
    QStringList &Hint_TransmitCAN = Hints;

    // Not 0: each rule's Type column chooses its frame type; 1: the Time of
    // timer rules is validated. Set to 1 at every showing.
    int Hard_Type = 1;
    // Frame type of every rule when Hard_Type is 0, and of a loaded rule
    // without one (0: 11 bits). Sending events and period of a loaded rule
    // without them. This product never changes them.
    int CAN_Type = 0;
    int Send_Type = 0;
    int Send_Time = 0;

protected:
    void prepareShow() override;
    QString filePath() const override;
    std::unique_ptr<kt::TableFormat> format() const override;

private:
    kt::CanSendOptions options() const;
};
