#pragma once
// What the CAN receive and transmit editors have in common: the title panel,
// one rule grid, the six buttons and the row buttons; the show / OK / Cancel
// cycle runs over the editor's table format (can/TableEditorCycle.h). Each
// editor supplies its layout (columns, texts), its file and its format.

#include "core/gui/EditorChrome.h"
#include "can/CanFrameFiles.h"
#include "editor/RuleGrid.h"
#include "editor/gui/RuleTableView.h"

#include <QDialog>
#include <QPushButton>

#include <memory>
#include <vector>

namespace kt
{

struct CanDialogLayout {
    const char *gridName; // object name of the grid control
    int clientWidth;
    int clientHeight;
    int captionSlot;    // window caption
    int descSlot;       // L_SW_Desc
    int buttonSlots[6]; // OK, Cancel, Delete, Insert, Copy, Paste
    int buttonHintSlots[6];
    std::vector<int> headerSlots; // header of grid columns 0 .. N - 1
    std::vector<int> hintSlots;   // hint of grid columns 1 .. N - 1
    int deleteQuestionSlot;
    std::vector<ColumnDesc> columns; // full layout, titles filled by Set_Lang
    int firstByteColumn;             // Byte1 .. Byte8 list columns
};

class CanRulesDialog : public QDialog
{
    Q_OBJECT
public:
    // Rebuilds the grid from the editor's file. Returns false when the file
    // exists but cannot be read; the error was shown and the grid is as it was.
    bool FormShow();
    // Validates the table; shows the first error and returns false.
    bool Controllo_dati();
    void Btn_OKClick();
    void Btn_CancelClick();
    void Btn_DelRowClick();
    void Btn_InsRowClick();
    void Btn_CopyRowClick();
    void Btn_PasteRowClick();
    void Set_Lang();
    // The cell made current at the next showing, instead of the first cell
    // of row 1: another window opens the editor at a given rule this way.
    // Used once; out-of-range values are brought into the table.
    void selectAtShow(int row, int col = 1);

    RuleGrid &grid() { return *m_grid; }
    RuleTableView *gridView() const { return m_view; }

    // The copied flag: a row was copied in this window since it was shown.
    bool Do_Copy = false;
    // Positions a byte column may name; set at every showing.
    int MAX_Byte = 0;

    TitlePanel title;
    QPushButton *Btn_OK = nullptr;
    QPushButton *Btn_Cancel = nullptr;
    QPushButton *Btn_DelRow = nullptr;
    QPushButton *Btn_InsRow = nullptr;
    QPushButton *Btn_CopyRow = nullptr;
    QPushButton *Btn_PasteRow = nullptr;

protected:
    CanRulesDialog(CanDialogLayout layout, QWidget *parent);

    // The editor's part of a showing, before the file is read (fields such
    // as MAX_Byte).
    virtual void prepareShow() = 0;
    virtual QString filePath() const = 0;
    // The editor's table format with the fields of this showing.
    virtual std::unique_ptr<TableFormat> format() const = 0;

    void showEvent(QShowEvent *event) override;

    // The header hint texts, entry c - 1 for grid column c.
    QStringList Hints;

private:
    void setByteLists(int maxByte);

    CanDialogLayout m_layout;
    TablePages pages() const { return {m_grid}; }
    std::shared_ptr<RuleGrid> m_grid; // shared with the view
    RuleTableView *m_view = nullptr;
    int m_byteListsFor = -1;
    int m_startRow = 1;
    int m_startCol = 1;
};

} // namespace kt
