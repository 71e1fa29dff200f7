/*
 * Shows each message in a modal box and waits for the answer. The box belongs to the active
 * window, or has no parent when there is none.
 */
#include "core/gui/MessageBoxService.h"

#include "core/UComon.h"

#include <QApplication>
#include <QMessageBox>

namespace kt {

namespace {
// Worked out anew for each box, so a change of SW_Code shows in the next one.
QString caption() { return SW_Code.isEmpty() ? QStringLiteral("KT40318") : SW_Code; }
}

void MessageBoxService::error(const QString &text)
{
    QMessageBox::critical(QApplication::activeWindow(), caption(), text, QMessageBox::Ok);
}

void MessageBoxService::warning(const QString &text)
{
    QMessageBox::warning(QApplication::activeWindow(), caption(), text, QMessageBox::Ok);
}

void MessageBoxService::information(const QString &text)
{
    QMessageBox::information(QApplication::activeWindow(), caption(), text, QMessageBox::Ok);
}

bool MessageBoxService::askYesNo(const QString &text)
{
    QMessageBox box(QMessageBox::Question, caption(), text, QMessageBox::Yes | QMessageBox::No,
                    QApplication::activeWindow());
    return box.exec() == QMessageBox::Yes;
}

bool MessageBoxService::askYesNoCancel(const QString &text)
{
    QMessageBox box(QMessageBox::Question, caption(), text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                    QApplication::activeWindow());
    // No, Cancel and closing the box all give false; the caller cannot tell them apart.
    return box.exec() == QMessageBox::Yes;
}

} // namespace kt
