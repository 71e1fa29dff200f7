#pragma once
// The main window's "Compare with…": the open project against a folder the
// user chooses (another project, a bank folder, bin/last-written), the
// differences listed in a window of their own.

#include <QString>

class QDialog;
class QWidget;

namespace kt
{

// Asks for the folder, compares and opens the listing (window-modal, not
// waiting). Returns the listing window, or null after Cancel or an error
// (which is shown).
QDialog *showComparison(QWidget *parent);

// The status of the project against what was last written to the device:
// "Written to 10.1.2.50 on 2026-12-10 — unchanged since" or "— changed since
// (3 rules, 1 parameter)"; empty when nothing was written from it.
QString updateStateText(const QString &projectDir);

} // namespace kt
