#include "compare/gui/CompareWindow.h"

#include "compare/ConfigCompare.h"
#include "core/Messages.h"
#include "core/UComon.h"
#include "core/gui/FileDialogs.h"
#include "lang/ULanguage.h"
#include "update/UpdateHistory.h"

#include <QDialog>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kt
{

namespace
{

QString countsText(const CompareResult &r)
{
    QStringList parts;
    const auto add = [&parts](int n, int one, int many) {
        if (n > 0)
            parts << QString::number(n) + S(n == 1 ? one : many);
    };
    add(r.rules, 1065, 1066);
    add(r.parameters, 1067, 1068);
    add(r.devices, 1069, 1070);
    return parts.join(QStringLiteral(", "));
}

} // namespace

QDialog *showComparison(QWidget *parent)
{
    const QString folder = chooseFolder(parent, S(Text::ChooseProjectOrBank), Projects_Dir);
    if (folder.isEmpty())
        return nullptr;
    // From the folder to the project: what the project has that the other
    // has not is "added".
    const CompareResult r = compareConfigurations(folder, Project_Dir);
    if (!r.ok()) {
        showError(r.error);
        return nullptr;
    }
    auto *w = new QDialog(parent);
    w->setObjectName(QStringLiteral("FCompare"));
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setWindowTitle(S(Text::Comparison));
    w->resize(720, 420);
    auto *layout = new QVBoxLayout(w);
    auto *heading = new QLabel(
        QDir::toNativeSeparators(folder) + QStringLiteral("  \u2192  ") + QDir::toNativeSeparators(Project_Dir), w);
    heading->setObjectName(QStringLiteral("L_Compared"));
    heading->setWordWrap(true);
    layout->addWidget(heading);
    auto *list = new QPlainTextEdit(w);
    list->setObjectName(QStringLiteral("M_Differences"));
    list->setReadOnly(true);
    list->setLineWrapMode(QPlainTextEdit::NoWrap);
    list->setPlainText(r.same() ? S(Text::NoDifferenceBothConfigure)
                                : r.lines.join(u'\n') + QStringLiteral("\n\n") + countsText(r));
    layout->addWidget(list);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *close = new QPushButton(S(Text::CloseCanDatabase), w);
    close->setObjectName(QStringLiteral("Btn_Close"));
    QObject::connect(close, &QPushButton::clicked, w, &QDialog::accept);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    w->open();
    return w;
}

QString updateStateText(const QString &projectDir)
{
    if (projectDir.isEmpty())
        return {};
    const QString bin = projectDir + QStringLiteral("/bin");
    const UpdateHistory history = readUpdateHistory(bin);
    const UpdateRecord *last = lastConfigurationRecord(history);
    if (!last)
        return {};
    QString text = S(Text::WrittenTo) + last->ip + S(Text::On) + last->utc.toUTC().date().toString(Qt::ISODate);
    const CompareResult r = compareConfigurations(lastWrittenDir(bin), projectDir);
    if (!r.ok())
        return text;
    return text + (r.same() ? S(Text::UnchangedSince) : S(Text::ChangedSince) + countsText(r) + u')');
}

} // namespace kt
