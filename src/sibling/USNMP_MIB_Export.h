#pragma once
// The MIB export of the main window: choose the file, confirm replacing an
// existing one, collect the objects and write the text.

#include <QString>

#include <functional>

class QWidget;

namespace kt {
// Asks for the file to write; returns its name or "" when cancelled. The
// default shows a save-file dialog; tests install one that answers at once.
using MibFileChooser = std::function<QString(QWidget *parent, const QString &folder, const QString &filter)>;
// nullptr restores the dialog.
void setMibFileChooser(MibFileChooser chooser);
} // namespace kt

// The whole export with its dialog and question. Returns true when a file
// was written.
bool Export_SNMP_MIB(QWidget *parent = nullptr);
