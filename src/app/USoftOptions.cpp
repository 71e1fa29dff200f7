/*
 * Shows and edits the program-wide settings: language, connection, update check and table editing.
 * FormShow copies the stored globals into the widgets at each showing, and Btn_OKClick copies them
 * back, so the check boxes change nothing until OK. A language works differently: once confirmed
 * in LangClick, its texts are loaded at once, while Language_Name keeps the stored choice until
 * OK. Language_In_Use holds the pending choice, and Show_Page with SL_Languages decides which file
 * each of the six slots stands for. The dialog reports outward through two signals, languageChosen
 * and settingsStored.
 */
#include "app/USoftOptions.h"

#include "core/gui/EditorChrome.h"
#include "core/gui/WebLinks.h"
#include "core/LanguageList.h"
#include "core/Messages.h"
#include "core/UComon.h"
#include "core/VersionCheck.h"
#include "lang/ULanguage.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

constexpr int kFlagSize = 48;

// The option pages have no layout, so each label is placed by hand at a fixed position in its
// page. The parent page owns the label.
QLabel *makeLabel(QWidget *parent, const QString &name, int left, int top)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    l->move(left, top);
    return l;
}

} // namespace

TFSoftOptions::TFSoftOptions(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FSoftOptions"));
    FormCreate();
}

void TFSoftOptions::FormCreate()
{
    const kt::TitlePanel title = kt::beginDialog(this);
    L_SW_Code = title.L_SW_Code;
    L_SW_Desc = title.L_SW_Desc;

    PC_Options = new QTabWidget(this);
    PC_Options->setObjectName(QStringLiteral("PC_Options"));

    // Language page: the selected language, six slots in two columns of
    // three (slots 1-3 left, 4-6 right), the page buttons and the page label.
    TS_Language = new QWidget;
    TS_Language->setObjectName(QStringLiteral("TS_Language"));
    L_Sel_Lang = makeLabel(TS_Language, QStringLiteral("L_Sel_Lang"), 16, 8);
    L_Sel_Lang->setFixedWidth(440);
    for (int k = 0; k < 6; ++k) {
        // Slot index k fills the left column first. For k = 4 the flag goes to left 248 and top 32
        // + 1 * 52 = 84, and its name to 304, 100. The object names count from 1, so these two are
        // I_L5 and L_L5.
        const int left = k < 3 ? 16 : 248;
        const int top = 32 + (k % 3) * 52;
        I_L[k] = makeLabel(TS_Language, QStringLiteral("I_L%1").arg(k + 1), left, top);
        I_L[k]->setFixedSize(kFlagSize, kFlagSize);
        I_L[k]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        L_L[k] = makeLabel(TS_Language, QStringLiteral("L_L%1").arg(k + 1), left + 56, top + 16);
        L_L[k]->setFixedWidth(160);
        // A QLabel has no clicked signal, so the dialog watches the mouse events of both labels in
        // eventFilter.
        for (QLabel *l : {I_L[k], L_L[k]}) {
            l->setCursor(Qt::PointingHandCursor);
            l->installEventFilter(this);
        }
    }
    Btn_Prev = kt::makeButton(TS_Language, QStringLiteral("Btn_Prev"));
    Btn_Prev->move(16, 194);
    Btn_Next = kt::makeButton(TS_Language, QStringLiteral("Btn_Next"));
    Btn_Next->move(380, 194);
    L_Page_Lang = makeLabel(TS_Language, QStringLiteral("L_Page_Lang"), 116, 200);
    L_Page_Lang->setFixedWidth(254);
    L_Page_Lang->setAlignment(Qt::AlignCenter);
    for (QPushButton *b : {Btn_Prev, Btn_Next}) {
        b->setAutoDefault(false);
        // One handler serves both buttons; the lambda passes on which one was clicked.
        connect(b, &QPushButton::clicked, this, [this, b] { Btn_NextClick(b); });
    }

    // Connection page: the update check sits indented under the connection.
    TS_Con_Options = new QWidget;
    TS_Con_Options->setObjectName(QStringLiteral("TS_Con_Options"));
    CB_En_Con = new QCheckBox(TS_Con_Options);
    CB_En_Con->setObjectName(QStringLiteral("CB_En_Con"));
    CB_En_Con->move(16, 16);
    CB_Update = new QCheckBox(TS_Con_Options);
    CB_Update->setObjectName(QStringLiteral("CB_Update"));
    CB_Update->move(40, 44);
    Btn_Check_Update = kt::makeButton(TS_Con_Options, QStringLiteral("Btn_Check_Update"), 220, 28);
    Btn_Check_Update->move(40, 80);
    Btn_Check_Update->setAutoDefault(false);
    connect(Btn_Check_Update, &QPushButton::clicked, this, &TFSoftOptions::Btn_Check_UpdateClick);
    LL_Check_Update = makeLabel(TS_Con_Options, QStringLiteral("LL_Check_Update"), 40, 124);
    LL_Check_Update->setFixedWidth(420);
    // linkActivated is emitted only while the label does not open links itself, so this must stay
    // false for LL_Check_UpdateLinkClick to be called.
    LL_Check_Update->setOpenExternalLinks(false);
    connect(LL_Check_Update, &QLabel::linkActivated, this, &TFSoftOptions::LL_Check_UpdateLinkClick);

    // Table-editing settings.
    TS_Soft_Settings = new QWidget;
    TS_Soft_Settings->setObjectName(QStringLiteral("TS_Soft_Settings"));
    CB_Soft_Set_Jump_Table = new QCheckBox(TS_Soft_Settings);
    CB_Soft_Set_Jump_Table->setObjectName(QStringLiteral("CB_Soft_Set_Jump_Table"));
    CB_Soft_Set_Jump_Table->move(16, 16);
    CB_DoubleClick_Auto_Size = new QCheckBox(TS_Soft_Settings);
    CB_DoubleClick_Auto_Size->setObjectName(QStringLiteral("CB_DoubleClick_Auto_Size"));
    CB_DoubleClick_Auto_Size->move(16, 44);
    // Where the projects are kept (beside the program, or in the user's own
    // data folder when the program is installed).
    L_Projects_Dir = makeLabel(TS_Soft_Settings, QStringLiteral("L_Projects_Dir"), 16, 84);
    L_Projects_Dir->setFixedWidth(450);
    L_Projects_Dir->setWordWrap(true);
    // Plain text keeps characters in a folder name from being read as markup.
    L_Projects_Dir->setTextFormat(Qt::PlainText);
    L_Projects_Dir->setTextInteractionFlags(Qt::TextSelectableByMouse);

    for (QCheckBox *cb : {CB_En_Con, CB_Update, CB_Soft_Set_Jump_Table, CB_DoubleClick_Auto_Size}) {
        cb->setFixedWidth(450);
        // clicked is emitted for user clicks but not for setChecked, which is why FormShow calls
        // Update_CheckBox itself after loading the boxes.
        connect(cb, &QCheckBox::clicked, this, &TFSoftOptions::Update_CheckBox);
    }

    // The pages were made without a parent; addTab hands them to the tab widget, which then owns
    // them. The titles stay empty until Set_Lang finds each tab by its page.
    PC_Options->addTab(TS_Language, QString());
    PC_Options->addTab(TS_Con_Options, QString());
    PC_Options->addTab(TS_Soft_Settings, QString());
    // The connection page is part of this product's options.
    PC_Options->setTabVisible(PC_Options->indexOf(TS_Con_Options), true);

    Btn_OK = kt::makeButton(this, QStringLiteral("Btn_OK"));
    Btn_Cancel = kt::makeButton(this, QStringLiteral("Btn_Cancel"));
    connect(Btn_OK, &QPushButton::clicked, this, &TFSoftOptions::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(8, 8, 8, 0);
    body->addWidget(PC_Options);
    QVBoxLayout *lay = kt::dialogColumn(this, title.panel);
    lay->addLayout(body, 1);
    lay->addWidget(kt::makeButtonStrip(this, {Btn_OK, Btn_Cancel}));

    setFixedSize(509, 373);
    Set_Lang();
}

// Runs at the end of FormCreate and again whenever the language changes, so it can be called while
// the dialog is open.
void TFSoftOptions::Set_Lang()
{
    setWindowTitle(S(Text::SoftwareOptions));
    L_SW_Desc->setText(S(Text::SoftwareOptionsDialog));
    PC_Options->setTabText(PC_Options->indexOf(TS_Language), S(Text::Language));
    PC_Options->setTabText(PC_Options->indexOf(TS_Con_Options), S(Text::ConnectionOptions));
    PC_Options->setTabText(PC_Options->indexOf(TS_Soft_Settings), S(Text::SoftwareSettings));
    // This label and the page label get only their bare form here, without the language name and
    // with page 1 of 1. showLanguageLabels puts in the real values and has to run after this
    // method.
    L_Sel_Lang->setText(S(Text::SelectedLanguage));
    L_Page_Lang->setText(S(Text::Page) + u'1' + S(Text::Slash) + u'1');
    Btn_Prev->setText(S(Text::Previous));
    Btn_Next->setText(S(Text::Next));
    CB_En_Con->setText(S(Text::EnableInternetConnection));
    CB_Update->setText(S(Text::CheckSoftwareUpdateAt));
    Btn_Check_Update->setText(S(Text::CheckAvailableUpdate));
    Btn_OK->setText(S(Text::OkSoftwareOptions));
    Btn_Cancel->setText(S(Text::CancelSoftwareOptions));
    CB_Soft_Set_Jump_Table->setText(S(Text::JumpIntoNextField));
    CB_DoubleClick_Auto_Size->setText(S(Text::EnableAutoSizeOf));
    showProjectsDir();
}

void TFSoftOptions::showProjectsDir()
{
    L_Projects_Dir->setText(S(Text::ProjectsAreKeptIn) + u'\n' + QDir::toNativeSeparators(Projects_Dir));
    // No layout manages this label, so its height must be fitted again to the wrapped text
    // whenever the folder text changes.
    L_Projects_Dir->adjustSize();
}

void TFSoftOptions::FormShow()
{
    // Set before Create_Lang_List, which displays it. This also drops a language picked in an
    // earlier showing that was not stored with OK.
    Language_In_Use = Language_Name;
    Create_Lang_List();
    CB_En_Con->setChecked(Enable_Internet);
    CB_Update->setChecked(Enable_Update);
    CB_Soft_Set_Jump_Table->setChecked(Enable_Jump_Field_Tables);
    CB_DoubleClick_Auto_Size->setChecked(Enable_Double_Click_Auto_Size);
    Update_CheckBox();
    showProjectsDir();
    // Hides the result of a version check made in an earlier showing.
    LL_Check_Update->hide();
    PC_Options->setCurrentWidget(TS_Language);
}

void TFSoftOptions::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    kt::centreOnScreen(this);
    FormShow();
}

void TFSoftOptions::Create_Lang_List()
{
    // The folders are read again at each showing, so language files added meanwhile appear. The
    // page goes back to 1 because the new list may be shorter than the old one.
    SL_Languages = kt::languageFiles(kt::languageDirs());
    Show_Page = 1;
    Update_Lang_Page(Show_Page);
}

// Writes the two texts that depend on the current state: the pending language and "page / page
// count". Kept apart from Update_Lang_Page so that LangClick can restore them without loading the
// flags again.
void TFSoftOptions::showLanguageLabels()
{
    const kt::LanguagePage page = kt::languagePage(int(SL_Languages.size()), Show_Page);
    L_Sel_Lang->setText(S(Text::SelectedLanguage) + Language_In_Use);
    L_Page_Lang->setText(S(Text::Page) + QString::number(Show_Page) + S(Text::Slash) + QString::number(page.pageCount));
}

void TFSoftOptions::Update_Lang_Page(int Num_Page)
{
    Show_Page = Num_Page;
    const kt::LanguagePage page = kt::languagePage(int(SL_Languages.size()), Num_Page);
    showLanguageLabels();
    Btn_Prev->setVisible(page.prevVisible);
    Btn_Next->setVisible(page.nextVisible);
    for (int k = 0; k < 6; ++k) {
        // A page that is not full hides its unused slots; hidden labels receive no clicks.
        if (k >= page.shown) {
            I_L[k]->hide();
            L_L[k]->hide();
            continue;
        }
        // page.first is the index in SL_Languages of the page's first file, and k counts on from
        // there.
        const QString name = kt::languageOfFile(SL_Languages.at(page.first + k));
        L_L[k]->setText(name);
        L_L[k]->show();
        // The language's own flag, else the default one; a bitmap that does
        // not load counts as missing. With neither, the flag stays hidden.
        QPixmap flag;
        for (const QString &path : kt::flagFiles(kt::languageDirs(), name)) {
            if (flag.load(path))
                break;
        }
        // Set even when no bitmap loaded, so that the flag of the page shown before does not
        // remain in the label.
        I_L[k]->setPixmap(flag);
        I_L[k]->setVisible(!flag.isNull());
    }
}

void TFSoftOptions::Btn_NextClick(QObject *sender)
{
    const int pageCount = kt::languagePage(int(SL_Languages.size()), Show_Page).pageCount;
    // The page moves only within 1 to pageCount. With 3 pages, Next on page 3 and Previous on page
    // 1 change nothing, and the same page is drawn again.
    if (sender == Btn_Next && pageCount >= Show_Page + 1)
        ++Show_Page;
    else if (sender == Btn_Prev && Show_Page >= 2)
        --Show_Page;
    Update_Lang_Page(Show_Page);
}

bool TFSoftOptions::eventFilter(QObject *watched, QEvent *event)
{
    // Reacts to the release of the left button and consumes that event. Everything else goes on to
    // QDialog.
    if (event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        for (int k = 0; k < 6; ++k) {
            if (watched == I_L[k] || watched == L_L[k]) {
                LangClick(k + 1);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFSoftOptions::LangClick(int k)
{
    // Turns the page and slot, both counted from 1, into an index from 0. With six languages per
    // page, slot 3 of page 2 gives (2 - 1) * 6 + 3 - 1 = 8, the ninth file. The check below
    // ignores slots out of range and empty slots on the last page.
    const int index = (Show_Page - 1) * kt::kLanguagesPerPage + k - 1;
    if (k < 1 || k > kt::kLanguagesPerPage || index < 0 || index >= SL_Languages.size())
        return;
    const QString name = kt::languageOfFile(SL_Languages.at(index));
    // Answering no leaves both the texts and the pending choice as they were.
    if (!askYesNo(S(Text::DoYouWantTo) + Language_In_Use + S(Text::To) + name + S(Text::QuestionMark)))
        return;
    Language_In_Use = name;
    // The table follows the new language at once; the stored choice changes
    // only with OK.
    const QString stored = Language_Name;
    // Select_Language takes no argument, so the new name is put into the global just for this call
    // and the stored one is put back right after.
    Language_Name = name;
    Select_Language();
    Language_Name = stored;
    // When connected, the main window's Change_Language refreshes the windows, this dialog among
    // them. A dialog used on its own has no listener and must take the new texts itself.
    if (isSignalConnected(QMetaMethod::fromSignal(&TFSoftOptions::languageChosen)))
        emit languageChosen();
    else
        Set_Lang();
    // Set_Lang has just reset the language and page labels to their bare form, so they are filled
    // in again.
    showLanguageLabels();
}

void TFSoftOptions::Update_CheckBox()
{
    // The order matters, since the next line reads the enabled state set here. With the connection
    // off and the update box ticked, the box turns grey but keeps its tick, and the check button
    // is disabled.
    CB_Update->setEnabled(CB_En_Con->isChecked());
    Btn_Check_Update->setEnabled(CB_Update->isEnabled() && CB_Update->isChecked());
}

void TFSoftOptions::Btn_Check_UpdateClick()
{
    // The check runs in this thread, so the dialog does not respond until it returns. Override
    // cursors are stacked, so each one set needs exactly one restore.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool newer = kt::Check_Version();
    QApplication::restoreOverrideCursor();
    if (newer) {
        // The format is set before each text because the label is reused: the update link needs
        // rich text to be clickable, the other message is shown literally.
        LL_Check_Update->setTextFormat(Qt::RichText);
        LL_Check_Update->setText(kt::updateLink(S(Text::NewVersionAvailableClickSoftwareOptions)));
    } else {
        LL_Check_Update->setTextFormat(Qt::PlainText);
        LL_Check_Update->setText(S(Text::NoUpdateAvailable));
    }
    LL_Check_Update->show();
}

void TFSoftOptions::LL_Check_UpdateLinkClick(const QString &link) { kt::openUrl(link); }

void TFSoftOptions::Btn_OKClick()
{
    // All globals are written before settingsStored is emitted, because the connected
    // setUpdateTimer works from the stored values. Cancel skips this method.
    Language_Name = Language_In_Use;
    Enable_Internet = CB_En_Con->isChecked();
    Enable_Update = CB_Update->isChecked();
    Enable_Jump_Field_Tables = CB_Soft_Set_Jump_Table->isChecked();
    Enable_Double_Click_Auto_Size = CB_DoubleClick_Auto_Size->isChecked();
    // The main window's update timer follows (a running timer keeps its
    // countdown).
    emit settingsStored();
    accept();
}
