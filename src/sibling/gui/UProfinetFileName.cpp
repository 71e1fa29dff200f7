/*
 * Asks for the user part of a GSDML file name and writes the file under the composed name. The
 * dialog joins the fixed first part, the typed part and the fixed last part into Name_File_XML
 * when OK is pressed. Save_GSDML is a separate step that takes a finished name: it checks the
 * name, asks for a folder, confirms replacing a file and writes. It reports its own errors, so a
 * caller needs only the result.
 */
#include "sibling/gui/UProfinetFileName.h"

#include "core/Messages.h"
#include "core/UComon.h"
#include "core/gui/EditorChrome.h"
#include "core/gui/FileDialogs.h"
#include "lang/ULanguage.h"
#include "sibling/UProfinetXML.h"

#include <QDate>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TFProfinetFileName::TFProfinetFileName(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FProfinetFileName"));
    const kt::TitlePanel title = kt::beginDialog(this);
    L_SW_Code = title.L_SW_Code;
    L_SW_Desc = title.L_SW_Desc;
    QVBoxLayout *lay = kt::dialogColumn(this, title.panel, -1); // the style's spacing

    auto named = [this](QLabel *l, const char *name) {
        l->setObjectName(QLatin1String(name));
        return l;
    };
    Label1 = named(new QLabel(this), "Label1");
    Label2 = named(new QLabel(this), "Label2");
    Label4 = named(new QLabel(this), "Label4");
    Label5 = named(new QLabel(this), "Label5");
    L_XML_Fix1 = named(new QLabel(this), "L_XML_Fix1");
    L_XML_Fix2 = named(new QLabel(this), "L_XML_Fix2");
    E_XML_User = new QLineEdit(this);
    E_XML_User->setObjectName(QStringLiteral("E_XML_User"));
    auto *body = new QGridLayout;
    body->setContentsMargins(12, 8, 12, 8);
    // The prompt spans all three columns; below it, each caption of row 1 stands over its part of
    // the name in row 2.
    body->addWidget(Label1, 0, 0, 1, 3);
    body->addWidget(Label2, 1, 0);
    body->addWidget(Label4, 1, 1);
    body->addWidget(Label5, 1, 2);
    body->addWidget(L_XML_Fix1, 2, 0);
    body->addWidget(E_XML_User, 2, 1);
    body->addWidget(L_XML_Fix2, 2, 2);
    lay->addLayout(body, 1);

    Btn_OK = kt::makeButton(this, QStringLiteral("Btn_OK"));
    Btn_Cancel = kt::makeButton(this, QStringLiteral("Btn_Cancel"));
    lay->addWidget(kt::makeButtonStrip(this, {Btn_OK, Btn_Cancel}));
    connect(Btn_OK, &QPushButton::clicked, this, &TFProfinetFileName::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The fixed parts carry the date of the program's start.
    L_XML_Fix1->setText(kt::gsdmlFixedPart1());
    // The date is taken once, when the dialog is constructed. A dialog kept past midnight still
    // offers the earlier day.
    L_XML_Fix2->setText(kt::gsdmlFixedPart2(QDate::currentDate()));
    setFixedSize(540, 205);
    kt::centreOnScreen(this);
    Set_Lang();
}

void TFProfinetFileName::Set_Lang()
{
    // The two fixed name parts are not translated, so a change of language leaves them alone.
    setWindowTitle(S(Text::ProfinetXmlFileName));
    L_SW_Desc->setText(S(Text::CreateProfinetXmlGsd));
    Btn_OK->setText(S(Text::OkProfinetFile));
    Btn_Cancel->setText(S(Text::CancelProfinetFile));
    Label1->setText(S(Text::SelectProfinetXmlFile));
    Label2->setText(S(Text::FixedPart));
    Label4->setText(S(Text::UserPart));
    Label5->setText(S(Text::FixedPartProfinetFile));
    E_XML_User->setToolTip(S(Text::InsertHereUserPart));
    Btn_OK->setToolTip(S(Text::ConfirmAndSaveGsdml));
    Btn_Cancel->setToolTip(S(Text::ExitWithoutSaveGsdml));
}

void TFProfinetFileName::Btn_OKClick()
{
    // Composed before accept, so the name is ready when exec returns. Cancel goes straight to
    // reject and leaves the member as it was. The typed part is not checked here; checkGsdmlName
    // sees the full name in Save_GSDML.
    Name_File_XML = kt::composeGsdmlName(L_XML_Fix1->text(), E_XML_User->text(), L_XML_Fix2->text());
    accept();
}

// False covers a bad name, a cancelled dialog, a declined replacement and a failed write alike.
bool Save_GSDML(const QString &name, QWidget *parent)
{
    if (const QString bad = kt::checkGsdmlName(name); !bad.isEmpty()) {
        showError(bad);
        return false;
    }
    // The filter is the exact file name and not a pattern such as *.xml, so it matches only files
    // called that.
    const QString chosen = kt::chooseSaveFile(parent, S(Text::CreateProfinetXmlGsd), Project_Dir, name,
                                              QStringLiteral("PROFINET XML (%1)").arg(name));
    if (chosen.isEmpty())
        return false;
    // Only the folder of the choice counts; the name is always the composed one.
    const QString target = QFileInfo(chosen).absolutePath() + u'/' + name;
    // The question is asked for the target, which can differ from the file picked in the dialog:
    // picking /out/a.xml with the name b.xml writes /out/b.xml.
    if (QFileInfo::exists(target) && !askYesNo(S(Text::FileAlreadyExistsDoYouWantToOverwriteFile)))
        return false;
    // An empty text means the file was written; otherwise it is the message to show.
    const QString err = Write_GSDML_File(target, ParGen_File, DALI_Access_File);
    if (!err.isEmpty()) {
        showError(err);
        return false;
    }
    return true;
}
