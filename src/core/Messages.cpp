#include "core/Messages.h"

namespace kt
{

namespace
{
RecordingMessages &fallbackService()
{
    static RecordingMessages s;
    return s;
}
// Not owned: whoever installs a service must replace or reset it here before destroying it.
MessageService *g_service = nullptr;
} // namespace

void setMessageService(MessageService *service)
{
    g_service = service;
}

MessageService &messageService()
{
    return g_service ? *g_service : fallbackService();
}

} // namespace kt

void showError(const QString &text)
{
    kt::messageService().error(text);
}
void showWarning(const QString &text)
{
    kt::messageService().warning(text);
}
void showInfo(const QString &text)
{
    kt::messageService().information(text);
}
bool askYesNo(const QString &text)
{
    return kt::messageService().askYesNo(text);
}
bool askYesNoCancel(const QString &text)
{
    return kt::messageService().askYesNoCancel(text);
}
bool askYesNoDefaultNo(const QString &text)
{
    return kt::messageService().askYesNoDefaultNo(text);
}
kt::SaveChoice askSaveChanges(const QString &text)
{
    return kt::messageService().askSaveChanges(text);
}
int askChoice(const QString &text, const QStringList &buttons)
{
    return kt::messageService().askChoice(text, buttons);
}
void showErrorList(const QString &text, const QStringList &lines)
{
    kt::messageService().errorList(text, lines);
}
