#pragma once
// The editor of the CAN receive rules (CAN_Rec_Frames.xml): 512 rules, one
// per row of the table "ACG_CAN_Receive". Its own part: the byte positions a
// rule may name (the Byte1 .. Byte8 lists), set at every showing.

#include "editor/gui/TableEditorWindow.h"

class TFReceiveCAN final : public kt::TableEditorWindow
{
    Q_OBJECT
public:
    explicit TFReceiveCAN(QWidget *parent = nullptr);

    // Positions a byte column may name, as set by the last showing.
    int maxByte() const { return m_maxByte; }

protected:
    void prepareShow() override;
    std::unique_ptr<kt::TableFormat> makeFormat() const override;

private:
    int m_maxByte;
    int m_byteListsFor = -1;
};
