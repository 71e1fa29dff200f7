#pragma once
// The import and export entries of the table editors' context menu:
// "Export CSV…" and "Import CSV…" in every editor whose table has a name
// (TableNames.h), "Export DBC…" and "Import DBC…" in the CAN receive and
// transmit editors (the export: the page's rules as they stand, unsaved
// edits included, as a CAN database).
// They act on the page shown. An import replaces the page's cells as one
// step of the editor's undo history and is saved by OK like any edit; its
// summary is shown as information, a refusal as an error (nothing changed).
//
// Object names of the actions: Act_ExportCsv, Act_ImportCsv, Act_ExportDbc,
// Act_ImportDbc.

namespace kt
{

class TableEditorWindow;

void addTableExchange(TableEditorWindow *window);

} // namespace kt
