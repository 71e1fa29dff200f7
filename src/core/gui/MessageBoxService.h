#pragma once
// The message service of the running program: modal message boxes over the
// active window (error icon + OK, confirmation icon + Yes/No or Yes/No/Cancel).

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
};

} // namespace kt
