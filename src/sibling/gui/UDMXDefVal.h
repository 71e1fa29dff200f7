#pragma once
// DMX default values: one default value and one mnemonic per DMX channel,
// shown in a table and written to DMX_Default_Values.xml.

#include "editor/RuleGrid.h"
#include "sibling/DmxDefaultValues.h"

#include <QDialog>

#include <memory>

class QLabel;
class QPushButton;
namespace kt
{
class RuleTableView;
}

class TFDMXDefVal final : public QDialog
{
    Q_OBJECT
public:
    explicit TFDMXDefVal(QWidget *parent = nullptr);
    void Set_Lang();
    void FormShow();
    bool Controllo_dati();
    void Btn_OKClick();

    // The rows currently shown (column 1 value, column 2 mnemonic).
    std::vector<kt::DMX_Row> rows() const;
    kt::RuleGrid &grid() { return *m_grid; }

    QLabel *L_SW_Code = nullptr;
    QLabel *L_SW_Desc = nullptr;
    kt::RuleTableView *ACG_DMX_Def_Val = nullptr;
    QPushButton *Btn_OK = nullptr;
    QPushButton *Btn_Cancel = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildGrid(int channels);
    // The file's format for the channels shown.
    std::unique_ptr<kt::TableFormat> format() const;

    std::shared_ptr<kt::RuleGrid> m_grid; // shared with the view
    QString m_loadError; // the files of the last showing could not be loaded
};
