/*
 * Lets the user pick one of the existing project folders. Each showing reads the folder names into
 * SL, fills the list from it and preselects a row; from then on every selection change copies the
 * row's text into Name_Conf. OK therefore only has to accept, and the caller reads the name
 * through chosenName.
 */
#include "app/UOpenConf.h"

#include "core/gui/EditorChrome.h"
#include "core/ProjectStore.h"
#include "core/UComon.h"
#include "lang/ULanguage.h"

#include <QLabel>
#include <QListWidget>
#include <QShowEvent>
#include <QVBoxLayout>

TFOpenConf::TFOpenConf(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FOpenConf"));
    FormCreate();
}

void TFOpenConf::FormCreate()
{
    const kt::TitlePanel title = kt::beginDialog(this);
    L_SW_Code = title.L_SW_Code;
    L_SW_Desc = title.L_SW_Desc;

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(ListBox1, &QListWidget::itemSelectionChanged, this, &TFOpenConf::ListBox1Click);

    Btn_OK = kt::makeButton(this, QStringLiteral("Btn_OK"));
    Btn_Cancel = kt::makeButton(this, QStringLiteral("Btn_Cancel"));
    // Goes straight to accept: ListBox1Click has already kept Name_Conf in step with the
    // selection.
    connect(Btn_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(12, 8, 12, 4);
    body->setSpacing(4);
    body->addWidget(Label1);
    body->addWidget(ListBox1, 1);

    QVBoxLayout *lay = kt::dialogColumn(this, title.panel);
    lay->addLayout(body, 1);
    lay->addWidget(kt::makeButtonStrip(this, {Btn_OK, Btn_Cancel}));

    resize(377, 351);
    Set_Lang();
}

void TFOpenConf::Set_Lang()
{
    setWindowTitle(S(Text::OpenConfigurationDialog));
    L_SW_Desc->setText(S(Text::OpenExistingConfiguration));
    Label1->setText(S(Text::ListOfAvaliableConfigurations));
    Btn_OK->setText(S(Text::OkOpenConfiguration));
    Btn_Cancel->setText(S(Text::CancelOpenConfiguration));
    ListBox1->setToolTip(S(Text::SelectFromThisList));
    Btn_OK->setToolTip(S(Text::OpenSelectedConfiguration));
    Btn_Cancel->setToolTip(S(Text::CancelOpenOfConfiguration));
}

void TFOpenConf::Load_Existing_Configuration()
{
    SL = kt::existingConfigurations(Projects_Dir);
}

int TFOpenConf::Search_Open_Conf(const QString &name) const
{
    return kt::searchName(SL, name);
}

void TFOpenConf::FormShow()
{
    Load_Existing_Configuration();
    {
        // With the signals blocked, clearing and refilling the list cannot call ListBox1Click and
        // write Name_Conf halfway through.
        const QSignalBlocker block(ListBox1);
        ListBox1->clear();
        ListBox1->addItems(SL);
    }
    Name_Conf.clear();
    // Example: with "Line1" and "PLANT" listed and "Plant" active, the search ignores case and
    // gives row 1, and Name_Conf becomes "PLANT", spelled as in the list. With no project listed,
    // row stays -1 and Name_Conf stays empty.
    int row = Search_Open_Conf(kt::activeProjectFolderName());
    if (row < 0 && !SL.isEmpty())
        row = 0;
    if (row >= 0) {
        ListBox1->setCurrentRow(row);
        Name_Conf = SL.at(row);
    }
}

void TFOpenConf::ListBox1Click()
{
    // An empty selection leaves the last chosen name as it was.
    const QList<QListWidgetItem *> selected = ListBox1->selectedItems();
    if (!selected.isEmpty())
        Name_Conf = selected.first()->text();
}

void TFOpenConf::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    kt::centreOnScreen(this);
    FormShow();
}
