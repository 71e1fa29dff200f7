#pragma once
// Every rule table by the name the command line and the windows know it:
// its file, its page in the editor, its columns as the file names them, its
// key column and the values a loaded file gives for a missing attribute.
//
// The columns of a table are exactly the project file's attribute names of
// one rule, in file order; column i of the list is a grid column of the
// page. The DALI table is the one exception to the row-per-rule shape: its
// file holds one element per device (DALI_ID_DEVICE_0 .. _63, "1" or "0"),
// so its text has one line with a column per element.

#include "editor/TableFormat.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace kt
{

struct TableColumn {
    QString name;   // attribute (or element) name
    int gridColumn; // column of the page (for the DALI table: the Enable column of the device's row)
    // What a loaded file gives the cell when the attribute is missing.
    QString missing;
    // The file holds "N" whatever the cell holds (hidden columns of a
    // sibling editor).
    bool savedAsN = false;
};

enum class TableShape {
    Rows,    // one line per rule, one column per attribute
    OneLine, // one line, one column per element (DALI devices)
};

struct TableKind {
    QString name;     // "receive"
    QString fileName; // "CAN_Rec_Frames.xml"
    int page = 0;     // page of the file's editor
    TableShape shape = TableShape::Rows;
    std::vector<TableColumn> columns;
    // The column whose empty cell (blanks trimmed) ends the rules the file
    // holds; "" when every row of the table is saved.
    QString key;
    // The key of the BACnet tables follows the BACnet type of the project.
    bool keyByBacnetType = false;
    // A transmit rule loaded without Time gets the default period when it
    // is a timer rule.
    bool timerGetsDefaultTime = false;

    QStringList columnNames() const;
    int columnIndex(const QString &name) const; // -1 when not a column
};

// Every table, in the order `csv --help` lists them.
const std::vector<TableKind> &tableKinds();
// The table of a name, or nullptr.
const TableKind *findTableKind(const QString &name);
// The table a page of an editor's file shows, or nullptr.
const TableKind *tableKindOfFile(const QString &fileName, int page);

// A table of one project folder, ready to load, check and save.
struct ProjectTable {
    const TableKind *kind = nullptr;
    std::unique_ptr<TableFormat> format;
    QString path;       // the project file
    int keyColumn = -1; // grid column of the key, -1 when none
    QString error;      // the table cannot be opened (a file it depends on is unreadable)
};
ProjectTable openProjectTable(const TableKind &kind, const QString &projectDir);
// The key's grid column of a table whose file is `path` (its ParGen.xml
// beside it chooses the BACnet key), -1 when none.
int tableKeyColumn(const TableKind &kind, const QString &path);

// The list `csv --help` prints: every table with its file and columns.
QString tableKindsHelp();

} // namespace kt
