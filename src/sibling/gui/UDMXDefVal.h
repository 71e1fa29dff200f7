#pragma once
// DMX default values: one default value and one mnemonic per DMX channel,
// shown in the table "ACG_DMX_Def_Val" and written to DMX_Default_Values.xml.
// Its own part: the channel count, read from ParGen.xml at every showing,
// gives the number of rows (a ParGen.xml that cannot be read is reported as
// the file that cannot be loaded).

#include "editor/gui/TableEditorWindow.h"

class TFDMXDefVal final : public kt::TableEditorWindow
{
    Q_OBJECT
public:
    explicit TFDMXDefVal(QWidget *parent = nullptr);

protected:
    std::unique_ptr<kt::TableFormat> makeFormat() const override;
    void prepareShow() override;

private:
    int m_channels;
    QString m_parGenError; // ParGen.xml of this showing could not be read
};
