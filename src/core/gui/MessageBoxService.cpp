#include "core/gui/MessageBoxService.h"

#include "core/UComon.h"
#include "lang/ULanguage.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <QApplication>
#include <QMessageBox>

namespace kt
{

namespace
{
QString caption()
{
    return SW_Code.isEmpty() ? QStringLiteral("KT40318") : SW_Code;
}
} // namespace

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

bool MessageBoxService::askYesNoDefaultNo(const QString &text)
{
    QMessageBox box(QMessageBox::Question, caption(), text, QMessageBox::Yes | QMessageBox::No,
                    QApplication::activeWindow());
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

SaveChoice MessageBoxService::askSaveChanges(const QString &text)
{
    QMessageBox box(QMessageBox::Question, caption(), text,
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QApplication::activeWindow());
    box.button(QMessageBox::Save)->setText(S(Text::Save));
    box.button(QMessageBox::Discard)->setText(S(Text::Discard));
    box.button(QMessageBox::Cancel)->setText(S(Text::CancelUnsavedChanges));
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Save:
        return SaveChoice::Save;
    case QMessageBox::Discard:
        return SaveChoice::Discard;
    default:
        return SaveChoice::Cancel;
    }
}

int MessageBoxService::askChoice(const QString &text, const QStringList &buttons)
{
    QMessageBox box(QMessageBox::Question, caption(), text, QMessageBox::NoButton, QApplication::activeWindow());
    std::vector<QPushButton *> chosen;
    for (const QString &b : buttons)
        chosen.push_back(box.addButton(b, QMessageBox::AcceptRole));
    QPushButton *cancel = box.addButton(S(Text::CancelUnsavedChanges), QMessageBox::RejectRole);
    if (!chosen.empty())
        box.setDefaultButton(chosen.front());
    box.setEscapeButton(cancel);
    box.exec();
    for (size_t i = 0; i < chosen.size(); ++i)
        if (box.clickedButton() == chosen[i])
            return int(i);
    return -1;
}

void MessageBoxService::errorList(const QString &text, const QStringList &lines)
{
    QDialog box(QApplication::activeWindow());
    box.setObjectName(QStringLiteral("ErrorListBox"));
    box.setWindowTitle(caption());
    auto *lay = new QVBoxLayout(&box);
    auto *label = new QLabel(text, &box);
    label->setWordWrap(true);
    lay->addWidget(label);
    auto *list = new QPlainTextEdit(lines.join(u'\n'), &box);
    list->setObjectName(QStringLiteral("ErrorList"));
    list->setReadOnly(true);
    list->setLineWrapMode(QPlainTextEdit::NoWrap);
    lay->addWidget(list, 1);
    auto *ok = new QDialogButtonBox(QDialogButtonBox::Ok, &box);
    QObject::connect(ok, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    lay->addWidget(ok);
    box.resize(560, 320);
    box.exec();
}

} // namespace kt
