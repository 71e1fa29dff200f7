#pragma once
// Every message box of the program goes through one replaceable service, so
// tests can record the texts and answer the questions.

#include <QString>
#include <QStringList>
#include <deque>

namespace kt
{

// The answers of the question about unsaved changes.
enum class SaveChoice { Save, Discard, Cancel };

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
    // A Yes/No question whose default button (Enter) is No: for questions
    // whose Yes loses data.
    virtual bool askYesNoDefaultNo(const QString &text) { return askYesNo(text); }
    // Save, Discard and Cancel (the question before a window with unsaved
    // changes closes). Save is the default button, Escape answers Cancel.
    virtual SaveChoice askSaveChanges(const QString &text)
    {
        Q_UNUSED(text);
        return SaveChoice::Cancel;
    }
    // A question whose answers are `buttons` (the first is the default) and
    // Cancel (also Escape): the index of the button chosen, -1 for Cancel.
    virtual int askChoice(const QString &text, const QStringList &buttons)
    {
        Q_UNUSED(text);
        Q_UNUSED(buttons);
        return -1;
    }
    // An error with a list of any length (every refused line of a file),
    // shown in one message whose list scrolls.
    virtual void errorList(const QString &text, const QStringList &lines) { error(text + u'\n' + lines.join(u'\n')); }
};

// Installs a service (not owned); nullptr restores the default one. The
// default of the core library only records; the window layer installs one
// that shows real message boxes.
void setMessageService(MessageService *service);
MessageService &messageService();

// Records every text and answers questions from a queue (No when empty; the
// unsaved-changes question from its own queue, Cancel when empty).
class RecordingMessages final : public MessageService
{
public:
    struct Entry {
        enum Kind { Error, Warning, Information, Question, SaveQuestion, Choice } kind;
        QString text;
        bool withCancel = false; // a question that offered Cancel too
        bool defaultNo = false;  // a Yes/No question whose default button is No
        QStringList buttons{};   // a choice's buttons (besides Cancel)
    };
    std::vector<Entry> entries;
    std::deque<bool> answers;
    std::deque<SaveChoice> saveAnswers;
    std::deque<int> choiceAnswers; // askChoice; -1 (Cancel) when empty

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
    bool askYesNoDefaultNo(const QString &text) override
    {
        const bool a = askYesNo(text);
        entries.back().defaultNo = true;
        return a;
    }
    SaveChoice askSaveChanges(const QString &text) override
    {
        entries.push_back({Entry::SaveQuestion, text, true});
        if (saveAnswers.empty())
            return SaveChoice::Cancel;
        const SaveChoice a = saveAnswers.front();
        saveAnswers.pop_front();
        return a;
    }
    int askChoice(const QString &text, const QStringList &buttons) override
    {
        entries.push_back({Entry::Choice, text, true, false, buttons});
        if (choiceAnswers.empty())
            return -1;
        const int a = choiceAnswers.front();
        choiceAnswers.pop_front();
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
        saveAnswers.clear();
        choiceAnswers.clear();
    }
};

} // namespace kt

void showError(const QString &text);
void showWarning(const QString &text);
void showInfo(const QString &text);
bool askYesNo(const QString &text);
// Yes, No and Cancel; true only for Yes.
bool askYesNoCancel(const QString &text);
// Yes and No with No as the default button.
bool askYesNoDefaultNo(const QString &text);
// Save, Discard, Cancel (see MessageService::askSaveChanges).
kt::SaveChoice askSaveChanges(const QString &text);
// `buttons` and Cancel: the index chosen, -1 for Cancel.
int askChoice(const QString &text, const QStringList &buttons);
// An error followed by a scrolling list.
void showErrorList(const QString &text, const QStringList &lines);
