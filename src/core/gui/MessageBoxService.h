#pragma once
// The message service of the running program: modal message boxes over the
// active window (error icon + OK, confirmation icon + Yes/No or Yes/No/Cancel,
// Save/Discard/Cancel with the texts of the text table).

#include "core/Messages.h"

namespace kt
{

class MessageBoxService final : public MessageService
{
public:
    void error(const QString &text) override;
    void warning(const QString &text) override;
    void information(const QString &text) override;
    bool askYesNo(const QString &text) override;
    bool askYesNoCancel(const QString &text) override;
    bool askYesNoDefaultNo(const QString &text) override;
    SaveChoice askSaveChanges(const QString &text) override;
    int askChoice(const QString &text, const QStringList &buttons) override;
    void errorList(const QString &text, const QStringList &lines) override;
};

} // namespace kt
