#pragma once
// A table file as every table editor and the command line see it: its pages
// (one or two rule grids), loading with notes or an error, every problem of
// the rows in visiting order, and saving. One result type serves load, check
// and save. No widgets here.

#include "editor/RuleGrid.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace kt
{

// An error stops OK; a warning points at something the user probably did
// not mean (a rule that is never used, one that OK would drop) and never
// changes what OK does or writes.
enum class Severity { Error, Warning };

// One problem of a table. `row` is the grid row (1 = first rule) and 0 for a
// problem of the whole file (then `column` is 0 too); `column` is the grid
// column of the cell at fault; `message` is the text the editor shows.
struct TableProblem {
    int page = 0;
    int row = 0;
    int column = 0;
    QString message;
    Severity severity = Severity::Error;

    bool operator==(const TableProblem &) const = default;
};

// What a load, a check or a save gives back.
struct TableResult {
    // The file could not be read or written: the text to show (naming the
    // file and the reason). Nothing was loaded, the old file is intact.
    QString error;
    // Load: what the user is told while the editor stays open (rules that
    // did not fit the table).
    QStringList notes;
    // Check: every problem of the rows, in visiting order. The first one is
    // the message the editor shows on OK.
    std::vector<TableProblem> problems;
    // Check: the warnings (Severity::Warning), rows in order. They never
    // block OK.
    std::vector<TableProblem> warnings;

    bool failed() const { return !error.isEmpty(); }
    // The error, else the first problem's message, else "".
    QString firstMessage() const;
    // Problems and warnings together in the order OK meets their rows:
    // problems of the whole file first, then page by page and row by row, a
    // row's errors ahead of its warnings.
    std::vector<TableProblem> everyProblem() const;
};

// Rules OK would leave out: a table is written only down to the row before
// the first one whose key cell is empty, so rules below that row are lost.
struct DroppedRules {
    int page = 0;
    int emptyRow = 0;        // the first row whose key cell is empty
    int column = 0;          // the key column
    int count = 0;           // rows below it that hold a rule (a key cell not empty)
    std::vector<int> rows{}; // those rows, ascending
};

// The pages of a table file. The grids are shared: the model side makes
// them and views hold them too, so no view outlives the cells it shows.
using TablePages = std::vector<std::shared_ptr<RuleGrid>>;

class TableFormat
{
public:
    virtual ~TableFormat() = default;

    // The file's name inside a project folder.
    virtual QString fileName() const = 0;
    // Fresh pages with the format's columns, titles from the current text
    // table: as many pages as the editor shows tables.
    virtual TablePages makePages() const = 0;
    // Loads the file into the pages the way the editor does at every
    // showing. A missing file gives the editor's fresh contents. `digest`,
    // when given, receives the digest (fileDigest) of the bytes the load
    // read, "" when it read none: the file is read once for both.
    TableResult load(const QString &path, TablePages &pages, QByteArray *digest = nullptr) const
    {
        if (digest)
            digest->clear();
        return loadFile(path, pages, digest);
    }
    // Every problem of the rows in visiting order: the rows visited and the
    // place where a table's visit stops are those of the editor's OK.
    virtual TableResult check(const TablePages &pages) const = 0;
    // Writes the file atomically.
    virtual TableResult save(const QString &path, const TablePages &pages) const = 0;
    // Whether the file check reports the load's notes, as problems of the
    // whole file ahead of the rows' problems.
    virtual bool checkReportsNotes() const { return true; }
    // For each page, the key column whose first empty cell (blanks trimmed)
    // ends the rules OK writes; 0 (or no entry) for a page whose every row is
    // written.
    virtual std::vector<int> stopColumns() const { return {}; }

protected:
    // load(): `digest` is null or empty.
    virtual TableResult loadFile(const QString &path, TablePages &pages, QByteArray *digest) const = 0;
};

// The pages where OK would drop rules below an empty key cell (count > 0).
std::vector<DroppedRules> droppedRules(const TableFormat &format, const TablePages &pages);
// Ascending numbers as runs: "6", "6 .. 8", "6, 9 .. 10".
QString numberRuns(const std::vector<int> &values);
// "3 rules below the empty row 2 will not be saved".
QString droppedRulesText(const DroppedRules &dropped);
// The question OK asks before it drops them: the text above, the rows that
// would be lost ("(rows 4 .. 6, 9)") and ". Save anyway?".
QString droppedRulesQuestion(const DroppedRules &dropped);
// Adds a warning for each page of droppedRules(), placed on the empty key
// cell. Formats call this from their check().
void addDroppedRuleWarnings(const TableFormat &format, const TablePages &pages, TableResult &out);

// The file check: fresh pages loaded as the editor loads them, then checked.
// Gives the load error alone, or the notes (when the format reports them) as
// problems of the whole file followed by the rows' problems.
TableResult checkTableFile(const TableFormat &format, const QString &path);
// The same check of pages already loaded, `loaded` being their load's result.
TableResult checkLoadedTable(const TableFormat &format, const TableResult &loaded, const TablePages &pages);

// The shared pages of a single grid (for formats of one table).
TablePages singlePage(RuleGrid grid);

} // namespace kt
