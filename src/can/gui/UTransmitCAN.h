#pragma once
// The editor of the CAN transmit rules (CAN_Send_Frames.xml): 512 rules, one
// per row of the table "ACG_CAN_Transmit". Its own part: the byte positions
// a rule may name (the Byte1 .. Byte8 lists) and the sending options of its
// format, set at every showing.

#include "can/CanFrameFiles.h"
#include "editor/gui/TableEditorWindow.h"

class TFTransmitCAN final : public kt::TableEditorWindow
{
    Q_OBJECT
public:
    explicit TFTransmitCAN(QWidget *parent = nullptr);

    // Positions a byte column may name, as set by the last showing.
    int maxByte() const { return m_options.MAX_Byte; }

protected:
    void prepareShow() override;
    std::unique_ptr<kt::TableFormat> makeFormat() const override;

private:
    // Hard_Type 1 (each rule's Type column chooses its frame type, the Time
    // of timer rules is validated) at every showing; the defaults of a
    // loaded rule without type or events are never changed by this product.
    kt::CanSendOptions m_options;
    int m_byteListsFor = -1;
};
