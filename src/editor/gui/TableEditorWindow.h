#pragma once
// The one window of every table editor: a title panel, one or two pages of
// rule tables (two pages sit on the tabs of "PageControl1"), the button
// strip, and the editor cycle over the editor's table format:
//
//   showing  : at the designed size; the editor prepares its fields (prepareShow), the copy flags
//              and the undo history are cleared, the file is loaded through
//              the format into the pages. An unreadable file is shown and
//              the window closes untouched; notes (rules that did not fit)
//              are shown as warnings and the window stays open.
//   OK       : after a showing that could not read the file, the error is
//              shown again and nothing is written. Otherwise a cell still
//              being edited is committed, the format's check
//              shows its first problem (Controllo_dati) or the file is saved;
//              a failed save is shown and the window stays open.
//   Cancel, Escape, the close box: with no change since the showing, close
//              and write nothing; with changes, ask "Save changes?": Save
//              runs OK (which stays open on a problem), Discard closes
//              writing nothing, Cancel keeps editing. A change undone back
//              to the shown cells is no change.
//   row buttons of the page shown: Delete Row (asks), Insert Row, Copy Row,
//              Paste Row (asks before overwriting a used row), Select All /
//              Deselect All (fill one check column), through RowCommands
//              with the program's row clipboard (RowClipboard) handed in.
//   undo     : every change of the cells (a cell edit or check box through
//              the tables, a row button, runEdit from outside) is one named
//              GridEdit of undoStack(); undoStep / redoStep move through it.
//
// An editor is a small subclass: its configuration (object names, sizes,
// text slots, buttons), its format (makeFormat) and only what is its own.
//
// Other parts of the program build on the members under "Extension": the
// pages and their views, the format of the showing, the undo history, extra
// entries of the tables' context menu, a panel under the window's controls,
// showCell, and the signals tableEdited and textsApplied. They are attached
// from outside (EditorAssist, the table exchange); the window knows none of
// them.
//
// Test interface: the controls are found by their object names; FormShow,
// Controllo_dati, Set_Lang, pages(), view(page), currentPage() and
// rowCopied(page) are public for the tests and for the windows that open an
// editor at a given cell (selectAtShow).

#include "core/gui/EditorChrome.h"
#include "editor/TableFormat.h"

#include <QDialog>
#include <QSize>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QFrame;
class QPushButton;
class QTabWidget;
class QUndoStack;
class QVBoxLayout;

namespace kt
{

class GridEdit;
class RuleTableView;

// What a button of the strip does.
enum class EditorButtonRole {
    Ok,
    Cancel,
    DeleteRow,
    InsertRow,
    CopyRow,
    PasteRow,
    SelectAll,   // every cell of the page's check column to "Y"
    DeselectAll, // every cell of the page's check column to "N"
    Own,         // the editor connects it itself (button(name))
};

struct EditorButton {
    EditorButtonRole role;
    const char *name;                // object name
    int textSlot = 0;                // caption; 0: `fixedText`
    int hintSlot = 0;                // tool tip; 0: none
    const char *fixedText = nullptr; // caption when textSlot is 0
};

// The button strip: from the left with buttons of `buttonSize` (the rule
// editors), or right-aligned buttons of their default size.
struct EditorStrip {
    bool fromLeft = true;
    QSize buttonSize{110, 28};
    int height = 40; // right-aligned strips: 44
    int spacing = 8; // buttons from the left only
};

struct EditorPage {
    const char *gridName;          // object name of the page's table
    const char *tabName = nullptr; // two pages: object name of the tab page
    int tabSlot = 0;               // two pages: tab caption
    // Titles of grid columns 0 .. N - 1; empty: the titles stay as the
    // pages were made.
    std::vector<int> headerSlots{};
    // Not 0: column 0 is a fixed header, row r shows S(rowHeaderSlot + r - 1)
    // instead of its number.
    int rowHeaderSlot = 0;
    // Header hints of grid columns 1 .. N - 1.
    std::vector<int> hintSlots{};
    // The check column Select All / Deselect All fill.
    int checkColumn = 1;
};

struct TableEditorConfig {
    const char *objectName = "";
    QSize size{};         // client size
    int titleHeight = 69; // title panel
    int captionSlot = 0;  // window caption
    int descSlot = 0;     // L_SW_Desc
    std::vector<EditorPage> pages{};
    std::vector<EditorButton> buttons{};
    EditorStrip strip{};
    int deleteQuestionSlot = 0; // Delete Row: S(slot) + row number
    bool insertEnables = true;  // Insert Row: the new row's column 1 is "Y"
    // The global holding the file's full path, read at every load and save.
    const QString *file = nullptr;
    // A rule editor: the problems panel under the tables, the undo keys and
    // menu entries, spreadsheet blocks (EditorAssist, attached from outside
    // to the windows that ask for it).
    bool ruleTools = true;
    // Two pages: a showing keeps the page shown last (unless selectAtShow
    // asks for one); otherwise every showing starts on the first page.
    bool keepPage = false;
};

class TableEditorWindow : public QDialog
{
    Q_OBJECT
public:
    // ---- The cycle ---------------------------------------------------------
    // Runs at every showing (see above). Returns false when the file cannot
    // be read: the error was shown, the pages are as they were, and a shown
    // window closes.
    bool FormShow();
    // The format's check of the pages: shows the first problem and returns
    // false, or returns true.
    bool Controllo_dati();
    // Every text of the window from the text table.
    void Set_Lang();
    // The cell made current at the next showing instead of the first cell of
    // row 1 (another window opens the editor at a given rule). Used once;
    // out-of-range values are brought into the table.
    void selectAtShow(int row, int col = 1, int page = 0);
    // The cells differ from those the showing loaded (a cell still being
    // edited is not looked at).
    bool hasChanges() const;
    // Cancel, Escape and the close box (see above).
    void reject() override;

    // ---- Extension ---------------------------------------------------------
    int pageCount() const { return int(m_pages.size()); }
    // The pages' grids, shared with their views.
    const TablePages &pages() const { return m_pages; }
    // The table of `page` (0 .. pageCount() - 1).
    RuleTableView *view(int page) const;
    // The page shown (the tab chosen; 0 with one page).
    int currentPage() const;
    // The format of the current showing (before the first showing: made with
    // the editor's current fields).
    const TableFormat &format() const;
    // The undo history of the cells, owned by the window, cleared at every
    // showing.
    QUndoStack *undoStack() const { return m_undo; }
    // An entry of every table's context menu (the window takes no ownership
    // of an action with a parent). Its shortcut works while a table has the
    // focus.
    void addGridAction(QAction *action);
    // A panel under everything the editor places (the button strip
    // included); the window grows by the panel's height, so no control moves.
    void addBelowTable(QWidget *panel);
    // A small widget in the free end of the button strip (no button moves).
    void addToButtonStrip(QWidget *widget);
    // Full path of the table file.
    QString projectFile() const;
    // After the cells of the pages were replaced directly: every view shows
    // the cells again and tableEdited is sent.
    void refreshAfterImport();
    // Makes `edit` the next step of the undo history (its first redo() makes
    // the change), then sends tableEdited.
    void runEdit(std::unique_ptr<GridEdit> edit);
    // Undoes / redoes one step of the history (a cell still being edited is
    // committed first), shows the first cell it changed and sends
    // tableEdited. Nothing to undo / redo: nothing happens.
    void undoStep();
    void redoStep();
    // Shows cell (col, row) of `page`: its tab, the current cell, the focus.
    void showCell(int page, int col, int row);

    // A row was copied on `page` since the window was shown (the last copy
    // belongs to one page).
    bool rowCopied(int page = 0) const;
    // The editor asks for the problems panel, undo keys and blocks of a rule
    // editor (TableEditorConfig::ruleTools).
    bool wantsRuleTools() const { return m_config.ruleTools; }

signals:
    // The file was loaded into the pages at a showing.
    void tableLoaded();
    // Cells changed: an edit, a check toggled, a row operation, Select All /
    // Deselect All, an undo or redo step, runEdit, refreshAfterImport.
    void tableEdited();
    // Set_Lang took the window's texts again.
    void textsApplied();

protected:
    TableEditorWindow(TableEditorConfig config, TablePages pages, QWidget *parent);

    // The editor's format with the fields of this showing.
    virtual std::unique_ptr<TableFormat> makeFormat() const = 0;
    // The editor's part of a showing, before the file is read.
    virtual void prepareShow() {}
    // The editor's own texts (called by Set_Lang, after the window's).
    virtual void applyOwnTexts() {}
    // After Delete / Insert / Paste Row changed the rows of `page` (e.g. to
    // renumber them).
    virtual void afterRowOperation(int page) { Q_UNUSED(page); }

    // Replaces the pages (e.g. a table with another number of rows); the
    // views show the new grids, titles and hints are applied again.
    void setPages(TablePages pages);
    // Puts `area` where the tables are; the editor has placed the views in
    // it (e.g. beside other panels of its own).
    void replaceTableArea(QWidget *area);
    const TitlePanel &titlePanel() const { return m_title; }
    // A button of the strip by object name; nullptr when there is none.
    QPushButton *button(const char *name) const;
    // The page widget of the tabs (two pages), else nullptr.
    QTabWidget *tabs() const { return m_tabs; }
    // The editor closes at the showing that found the file unreadable.
    void showEvent(QShowEvent *event) override;

public:
    // Every showing opens at the designed size (the size before the first
    // showing, grown by the panels under the table that are open now), not
    // maximised: the window can be enlarged and keeps nothing of it.
    void setVisible(bool visible) override;

protected:
private:
    // Makes the change of `edit` and pushes it as the next step; a change
    // that changed nothing is dropped (false).
    bool pushEdit(std::unique_ptr<GridEdit> edit);
    void connectButton(QPushButton *button, EditorButtonRole role);
    void Btn_OKClick();
    void Btn_DelRowClick();
    void Btn_InsRowClick();
    void Btn_CopyRowClick();
    void Btn_PasteRowClick();
    void fillCheckColumn(const QString &value);
    // The table of the page shown takes the focus (after a row button).
    void focusTable();
    void applyPageTexts(int page);
    void watchView(int page);
    RuleGrid &currentGrid() const;
    int currentRow() const;
    // Runs a change of rows first .. last of the page shown as a step named
    // by text slot `slot`.
    void runRowsEdit(int slot, int first, int last, std::function<void()> change);
    void stepHistory(bool undo);

    TableEditorConfig m_config;
    TablePages m_pages;
    QByteArray m_loadedDigest; // the file's bytes at the showing (fileDigest)
    std::vector<RuleTableView *> m_views;
    std::vector<bool> m_copied;
    std::vector<QAction *> m_gridActions;
    mutable std::unique_ptr<TableFormat> m_format;
    TitlePanel m_title;
    QTabWidget *m_tabs = nullptr;
    QWidget *m_tableArea = nullptr;
    QVBoxLayout *m_layout = nullptr;
    std::vector<QPushButton *> m_buttons;
    QUndoStack *m_undo = nullptr;
    QFrame *m_strip = nullptr;
    QString m_loadError;                 // the last showing could not read the file
    std::vector<QWidget *> m_below;      // panels under the table (addBelowTable)
    QSize m_designed;                    // at the first showing, panels under the table closed
    bool m_startAsked = false;           // selectAtShow named the page
    std::vector<QList<QString>> m_shown; // every page's cells as the showing loaded them
    int m_startPage = 0;
    int m_startRow = 1;
    int m_startCol = 1;
};

} // namespace kt
