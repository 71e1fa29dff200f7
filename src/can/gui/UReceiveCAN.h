#pragma once
// The editor of the CAN receive rules (CAN_Rec_Frames.xml): 512 rules, one
// per grid row.

#include "can/gui/CanRulesDialog.h"

class TFReceiveCAN final : public kt::CanRulesDialog
{
    Q_OBJECT
public:
    explicit TFReceiveCAN(QWidget *parent = nullptr);

    kt::RuleTableView *ACG_CAN_Receive = nullptr;
    // Header hints, entry c - 1 for column c.
    QStringList &Hint_ReceiveCAN = Hints;

protected:
    void prepareShow() override;
    QString filePath() const override;
    std::unique_ptr<kt::TableFormat> format() const override;
};
