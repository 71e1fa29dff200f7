/*
 * Asks for the name of a new configuration and hands it to kt::createProject. The constructor
 * builds the widgets once, and each showing then starts with an empty, focused name field. The OK
 * button and Enter in the field lead to the same Btn_OKClick, which closes the dialog only when
 * the project was created.
 */
#include "app/UNew_Project.h"

#include "core/gui/EditorChrome.h"
#include "core/Messages.h"
#include "core/ProjectStore.h"
#include "core/UComon.h"
#include "lang/ULanguage.h"

#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QVBoxLayout>

TFNew_Project::TFNew_Project(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FNew_Project"));
    FormCreate();
}

void TFNew_Project::FormCreate()
{
    const kt::TitlePanel title = kt::beginDialog(this);
    L_SW_Code = title.L_SW_Code;
    L_SW_Desc = title.L_SW_Desc;

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    E_New_Proj = new QLineEdit(this);
    E_New_Proj->setObjectName(QStringLiteral("E_New_Proj"));

    Btn_OK = kt::makeButton(this, QStringLiteral("Btn_OK"));
    Btn_Cancel = kt::makeButton(this, QStringLiteral("Btn_Cancel"));
    // Enter in the name field is handled by the field itself; no button may
    // take it as a default button as well.
    Btn_OK->setAutoDefault(false);
    Btn_Cancel->setAutoDefault(false);
    connect(Btn_OK, &QPushButton::clicked, this, &TFNew_Project::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(E_New_Proj, &QLineEdit::returnPressed, this, &TFNew_Project::Btn_OKClick);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(16, 8, 16, 4);
    body->setSpacing(4);
    body->addWidget(Label1);
    body->addWidget(E_New_Proj);
    body->addStretch(1);

    QVBoxLayout *lay = kt::dialogColumn(this, title.panel);
    lay->addLayout(body, 1);
    lay->addWidget(kt::makeButtonStrip(this, {Btn_OK, Btn_Cancel}));

    setFixedSize(331, 162);
    // Comes last because Set_Lang writes to every label and button made above; it runs again on a
    // language change.
    Set_Lang();
}

void TFNew_Project::Set_Lang()
{
    setWindowTitle(S(Text::CreateNewConfiguration));
    L_SW_Desc->setText(S(Text::CreateNewConfigurationDialog));
    Label1->setText(S(Text::NameOfNewConfiguration));
    Btn_OK->setText(S(Text::Ok));
    Btn_Cancel->setText(S(Text::Cancel));
    E_New_Proj->setToolTip(S(Text::InsertHereNameOf));
    Btn_OK->setToolTip(S(Text::ConfirmNameOfNew));
    Btn_Cancel->setToolTip(S(Text::CancelNewConfiguration));
}

void TFNew_Project::FormShow()
{
    E_New_Proj->clear();
    E_New_Proj->setFocus();
}

void TFNew_Project::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show event comes from the window system, for instance when the window is
    // restored after being minimised; emptying the field then would lose a half-typed name.
    if (event->spontaneous())
        return;
    kt::centreOnScreen(this);
    FormShow();
}

void TFNew_Project::Btn_OKClick()
{
    // createProject returns 0 on success, otherwise the number of the text that explains the
    // refusal. After a refusal the dialog stays open with the typed name, so it can be corrected.
    const int refusal = kt::createProject(E_New_Proj->text());
    if (refusal != 0) {
        showError(S(refusal));
        return;
    }
    accept();
}
