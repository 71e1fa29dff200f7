/*
 * Adds the import and export actions to a table editor and carries them out. An import chooses a
 * file, reads it, works out the complete new rows away from the page and hands them to replaceRows
 * last, so a cancelled or refused import leaves the page untouched. An export takes the rows from
 * the live grid and writes the file through saveFileAtomic. The CSV actions and the DBC export
 * look up the current page when triggered, while the DBC import works on page 0.
 */
#include "table/gui/TableExchange.h"

#include "can/CanFrameFiles.h"
#include "core/Messages.h"
#include "core/gui/FileDialogs.h"
#include "editor/gui/TableEditorWindow.h"
#include "editor/gui/TableUndo.h"
#include "lang/ULanguage.h"
#include "table/DbcExport.h"
#include "table/DbcImport.h"
#include "table/TableCsv.h"
#include "table/gui/DbcMessageChooser.h"
#include "xml/AtomicSave.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>

#include <memory>

namespace kt
{

namespace
{

// Replaces the rows of `page` as one step of the editor's undo history.
void replaceRows(TableEditorWindow *w, const std::shared_ptr<RuleGrid> &page, std::vector<QStringList> rows,
                 const QString &name)
{
    // The edit names its page by number, so the number is found by comparing pointers; the page
    // passed in has to be one of w->pages(), since an unknown one would leave the index at 0.
    int index = 0;
    for (size_t p = 0; p < w->pages().size(); ++p) {
        if (w->pages()[p] == page)
            index = int(p);
    }
    w->runEdit(replaceRowsEdit(name, index, page, std::move(rows)));
}

// Gives nullptr for a page without a named table, and the callers then return silently. The
// actions are added on the strength of page 0 alone, so a later page still has to be checked.
const TableKind *kindOfPage(const TableEditorWindow *w, int page)
{
    return tableKindOfFile(w->format().fileName(), page);
}

// Qt separates file filters with ";;"; the entry for all files comes second, so the specific one
// is offered first.
QString filters(TextSlot slot)
{
    return S(slot.number) + QStringLiteral(";;") + S(Text::AllFilesImportExport);
}

void exportCsv(TableEditorWindow *w)
{
    const int p = w->currentPage();
    const TableKind *kind = kindOfPage(w, p);
    if (!kind)
        return;
    const QString path = chooseSaveFile(w, S(Text::ExportCsv), QFileInfo(w->projectFile()).absolutePath(),
                                        kind->name + QStringLiteral(".csv"), filters(Text::CsvFilesCsv));
    // A cancelled dialog gives an empty path, which is tested first so that the question about
    // replacing is only put for a real file.
    if (path.isEmpty() || !mayReplaceFile(path))
        return;
    const RuleGrid &page = *w->pages().at(size_t(p));
    const int key = tableKeyColumn(*kind, w->projectFile());
    if (const QString err = saveFileAtomic(path, exportTableCsv(*kind, page, key)); !err.isEmpty()) {
        showError(err);
        return;
    }
    // The rows are counted with the same page and key column as the export above, so the number
    // reported belongs to what was written.
    showInfo(S(Text::ExportWritten) + QDir::toNativeSeparators(path) + u'\n' +
             QStringLiteral("Table %1: %2 rows.").arg(kind->name).arg(tableLines(*kind, page, key).size()));
}

void importCsv(TableEditorWindow *w)
{
    const int p = w->currentPage();
    const TableKind *kind = kindOfPage(w, p);
    if (!kind)
        return;
    const QString path =
        chooseOpenFile(w, S(Text::ImportCsv), QFileInfo(w->projectFile()).absolutePath(), filters(Text::CsvFilesCsv));
    if (path.isEmpty())
        return;
    const QString shown = QDir::toNativeSeparators(path);
    QByteArray bytes;
    if (const QString err = readInputFile(path, kCsvMaxBytes, bytes); !err.isEmpty()) {
        showError(S(Text::ImportWasRefusedNothing) + u'\n' + shown + QStringLiteral(": ") + err);
        return;
    }
    const int key = tableKeyColumn(*kind, w->projectFile());
    // Replace stands without a question for a table with no key column, where no empty cell marks
    // the end of the rules, and for the table with a single line.
    CsvImportMode mode = CsvImportMode::Replace;
    if (key >= 0 && kind->shape != TableShape::OneLine) {
        // Replace the table's rules, or add the file's to its empty rows.
        const int answer = askChoice(S(Text::ImportCsvReplaceEvery), {S(Text::Replace), S(Text::Append)});
        // A negative answer means no choice was made and ends the import. Otherwise the answer is
        // the index of the button: 0 replaces, 1 appends.
        if (answer < 0)
            return;
        mode = answer == 1 ? CsvImportMode::Append : CsvImportMode::Replace;
    }
    const std::shared_ptr<RuleGrid> page = w->pages().at(size_t(p));
    // Makes a new set of pages only to pass the one at the same index to the reader beside the
    // current page; the window's own pages are not changed by this.
    const TablePages fresh = w->format().makePages();
    const TableImport import = readTableCsv(*kind, *page, *fresh.at(size_t(p)), key, bytes, mode);
    if (!import.ok()) {
        showErrorList(S(Text::ImportWasRefusedNothing) + u'\n' + shown + QStringLiteral(":"), import.refusals);
        return;
    }
    replaceRows(w, page, import.cells, S(Text::ImportCsvExportTable));
    showInfo(S(Text::ImportDoneOkSaves) + u'\n' + tableImportSummary(*kind, import));
}

void importDbc(TableEditorWindow *w, CanDirection direction)
{
    const QString path = chooseOpenFile(w, S(Text::ImportDbc), QFileInfo(w->projectFile()).absolutePath(),
                                        filters(Text::CanDatabasesDbc));
    if (path.isEmpty())
        return;
    const DbcRead read = readDbcFile(path);
    if (!read.ok()) {
        showError(S(Text::ImportWasRefusedNothing) + u'\n' + read.error);
        return;
    }
    const std::shared_ptr<RuleGrid> page = w->pages().at(0);
    // Planned with no messages, just to learn the first position to propose; the real plan follows
    // once the user has chosen.
    const DbcImport proposal = planDbcImport(*page, direction, {});
    const CanImportLimits limits = canImportLimits(*page, direction, proposal.start);

    DbcMessageChooser chooser(read.messages, limits, w);
    if (chooser.exec() != QDialog::Accepted)
        return;
    const std::vector<DbcMessage> chosen = chooser.chosen();
    // Planned again from the chosen messages and first position, because this result, not the
    // chooser's own plan, is what gets written.
    const DbcImport import = planDbcImport(*page, direction, chosen, chooser.start());
    if (!import.ok()) {
        showError(S(Text::ImportWasRefusedNothing) + u'\n' + import.plan.refusals.join(u'\n'));
        return;
    }
    RuleGrid imported = *page; // the page as the import leaves it, heard by no view
    // The copy also took over the callbacks of the live page. They must be cleared before writing,
    // or the views would be told of changes to a grid they do not show.
    imported.onRowsChanged = nullptr;
    imported.onLayoutChanged = nullptr;
    writeDbcImport(imported, import);
    std::vector<QStringList> rows;
    // Starts at row 1, so a grid with a RowCount of 33 hands over 32 rows.
    for (int r = 1; r < imported.RowCount(); ++r)
        rows.push_back(imported.rowData(r));
    replaceRows(w, page, std::move(rows), S(Text::ImportDbcExportTable));
    DbcSkipped skipped;
    // Counts every message of the file that was not taken, including those that could not be
    // ticked: 40 read and 12 chosen gives 28.
    skipped.notChosen = int(read.messages.size() - chosen.size());
    skipped.pseudoLines = read.skippedLines;
    showInfo(S(Text::ImportDoneOkSaves) + u'\n' + dbcImportSummary(import, skipped));
}

// The page's rules as they stand (saved or not) as a CAN database.
void exportDbcFile(TableEditorWindow *w, CanDirection direction)
{
    const int p = w->currentPage();
    const TableKind *kind = kindOfPage(w, p);
    if (!kind)
        return;
    const std::vector<QStringList> rows = canGridRows(*w->pages().at(size_t(p)));
    // exportDbc takes the receive rows first and the transmit rows second; the side this editor
    // does not hold is passed empty. The export is built before a file is asked for, so a refusal
    // comes without a save dialog.
    const bool receive = direction == CanDirection::Receive;
    const DbcExportResult result =
        exportDbc(receive ? rows : std::vector<QStringList>{}, receive ? std::vector<QStringList>{} : rows);
    if (!result.ok()) {
        showError(result.error);
        return;
    }
    const QString path = chooseSaveFile(w, S(Text::SaveCanDatabase), QFileInfo(w->projectFile()).absolutePath(),
                                        kind->name + QStringLiteral(".dbc"), filters(Text::CanDatabaseDbc));
    if (path.isEmpty() || !mayReplaceFile(path))
        return;
    if (const QString err = saveFileAtomic(path, result.text); !err.isEmpty()) {
        showError(err);
        return;
    }
    showInfo(S(Text::ExportWritten) + QDir::toNativeSeparators(path) + u'\n' + result.summary);
}

// The window owns the action. The slot number is captured rather than the text, so that each
// tableLoaded can fetch the text in the current language.
QAction *makeAction(TableEditorWindow *w, const char *name, int slot)
{
    auto *a = new QAction(S(slot), w);
    a->setObjectName(QString::fromLatin1(name));
    // Texts are read again at every showing (the language may have changed).
    QObject::connect(w, &TableEditorWindow::tableLoaded, a, [a, slot] { a->setText(S(slot)); });
    w->addGridAction(a);
    return a;
}

} // namespace

void addTableExchange(TableEditorWindow *window)
{
    if (!tableKindOfFile(window->format().fileName(), 0))
        return; // a table without a name
    QAction *exportAction = makeAction(window, "Act_ExportCsv", 2073);
    QObject::connect(exportAction, &QAction::triggered, window, [window] { exportCsv(window); });
    QAction *importAction = makeAction(window, "Act_ImportCsv", 2074);
    QObject::connect(importAction, &QAction::triggered, window, [window] { importCsv(window); });
    const QString file = window->format().fileName();
    // The two file names decide both whether the DBC actions appear and which direction they use;
    // the lambdas keep the direction by value, as the local variable is gone when they run.
    const bool receive = file == u"CAN_Rec_Frames.xml";
    if (receive || file == u"CAN_Send_Frames.xml") {
        const CanDirection d = receive ? CanDirection::Receive : CanDirection::Transmit;
        QAction *dbcOut = makeAction(window, "Act_ExportDbc", 1076);
        QObject::connect(dbcOut, &QAction::triggered, window, [window, d] { exportDbcFile(window, d); });
        QAction *dbc = makeAction(window, "Act_ImportDbc", 2075);
        QObject::connect(dbc, &QAction::triggered, window, [window, d] { importDbc(window, d); });
    }
}

} // namespace kt
