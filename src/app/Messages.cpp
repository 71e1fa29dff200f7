/*
 * Passes each message call to the service set last or, while none is set, to a RecordingMessages
 * object made on first use. The service is not owned and must outlive its use here; setting null
 * brings the fallback back.
 */
#include "app/Messages.h"

namespace kt {

namespace {
RecordingMessages &fallbackService()
{
    static RecordingMessages s;
    return s;
}
MessageService *g_service = nullptr;
} // namespace

void setMessageService(MessageService *service) { g_service = service; }

MessageService &messageService() { return g_service ? *g_service : fallbackService(); }

} // namespace kt

void Show_Error(const QString &text) { kt::messageService().error(text); }
void Show_Warning(const QString &text) { kt::messageService().warning(text); }
void Show_Info(const QString &text) { kt::messageService().information(text); }
bool Ask_Yes_No(const QString &text) { return kt::messageService().askYesNo(text); }
bool Ask_Yes_No_Cancel(const QString &text) { return kt::messageService().askYesNoCancel(text); }
