#pragma once
// A table file as every table editor and the command line see it: its pages
// (one or two rule grids), loading with notes or an error, every problem of
// the rows in visiting order, and saving. One result type serves load, check
// and save. No widgets here.

#include "editor/RuleGrid.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace kt
{

// One problem of a table. `row` is the grid row (1 = first rule) and 0 for a
// problem of the whole file (then `column` is 0 too); `column` is the grid
// column of the cell at fault; `message` is the text the editor shows.
struct TableProblem {
    int page = 0;
    int row = 0;
    int column = 0;
    QString message;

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

    bool failed() const { return !error.isEmpty(); }
    // The error, else the first problem's message, else "".
    QString firstMessage() const;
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
    // showing. A missing file gives the editor's fresh contents.
    virtual TableResult load(const QString &path, TablePages &pages) const = 0;
    // Every problem of the rows in visiting order: the rows visited and the
    // place where a table's visit stops are those of the editor's OK.
    virtual TableResult check(const TablePages &pages) const = 0;
    // Writes the file atomically.
    virtual TableResult save(const QString &path, const TablePages &pages) const = 0;
    // Whether the file check reports the load's notes, as problems of the
    // whole file ahead of the rows' problems.
    virtual bool checkReportsNotes() const { return true; }
};

// The file check: fresh pages loaded as the editor loads them, then checked.
// Gives the load error alone, or the notes (when the format reports them) as
// problems of the whole file followed by the rows' problems.
TableResult checkTableFile(const TableFormat &format, const QString &path);

// The shared pages of a single grid (for formats of one table).
TablePages singlePage(RuleGrid grid);

} // namespace kt
