#pragma once
// Every message box of the program goes through one replaceable service, so
// tests can record the texts and answer the questions.

#include <QString>
#include <QStringList>
#include <deque>

namespace kt
{

class MessageService
{
public:
    virtual ~MessageService() = default;
    virtual void error(const QString &text) = 0;
    virtual void warning(const QString &text) = 0;
    virtual void information(const QString &text) = 0;
    virtual bool askYesNo(const QString &text) = 0;
    // A question with Yes, No and Cancel; true only for Yes. The default asks
    // with Yes and No.
    virtual bool askYesNoCancel(const QString &text) { return askYesNo(text); }
};

// Installs a service (not owned); nullptr restores the default one. The
// default of the core library only records; the window layer installs one
// that shows real message boxes.
void setMessageService(MessageService *service);
MessageService &messageService();

// Records every text and answers questions from a queue (No when empty).
class RecordingMessages final : public MessageService
{
public:
    struct Entry {
        enum Kind { Error, Warning, Information, Question } kind;
        QString text;
        bool withCancel = false; // a question that offered Cancel too
    };
    std::vector<Entry> entries;
    std::deque<bool> answers;

    void error(const QString &text) override { entries.push_back({Entry::Error, text}); }
    void warning(const QString &text) override { entries.push_back({Entry::Warning, text}); }
    void information(const QString &text) override { entries.push_back({Entry::Information, text}); }
    bool askYesNo(const QString &text) override
    {
        entries.push_back({Entry::Question, text});
        if (answers.empty())
            return false;
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }
    bool askYesNoCancel(const QString &text) override
    {
        const bool a = askYesNo(text);
        entries.back().withCancel = true;
        return a;
    }
    QStringList texts() const
    {
        QStringList out;
        for (const auto &e : entries)
            out << e.text;
        return out;
    }
    QString last() const { return entries.empty() ? QString() : entries.back().text; }
    void clear()
    {
        entries.clear();
        answers.clear();
    }
};

} // namespace kt

void showError(const QString &text);
void showWarning(const QString &text);
void showInfo(const QString &text);
bool askYesNo(const QString &text);
// Yes, No and Cancel; true only for Yes.
bool askYesNoCancel(const QString &text);
