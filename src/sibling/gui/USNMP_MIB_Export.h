#pragma once
// The MIB export of the main window: choose the file (through the program's
// save-file dialog), confirm replacing an existing one, collect the objects
// and write the text.

class QWidget;

// The whole export with its dialog and question. Returns true when a file
// was written.
bool Export_SNMP_MIB(QWidget *parent = nullptr);
