/*
 * Lists the objects of an EDE file with check boxes and returns the user's choice together with a
 * device address. run stores the source and executes the dialog; the show event then reads the
 * file into List_EDE_Var and builds a grid from it. Grid row r shows list entry r - 1. The list is
 * what the caller receives, so each accepted click has to be copied from the grid into it, and
 * each refused click has to be undone in the grid.
 */
#include "sibling/gui/UImportEDEFile.h"

#include "core/Messages.h"
#include "core/UComon.h"
#include "core/gui/EditorChrome.h"
#include "editor/gui/RuleTableView.h"
#include "lang/ULanguage.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

using kt::ColKind;
using kt::ColumnDesc;

namespace
{

// The check box cells hold these texts, and ACGCheckBoxClick compares with kY to learn the new
// state; anything else counts as off.
const QString kY = QStringLiteral("Y");
const QString kN = QStringLiteral("N");

QString yn(bool on)
{
    return on ? kY : kN;
}

std::vector<ColumnDesc> importColumns(const QStringList &titles)
{
    // The entries stand in the order of the Col constants, with the column at index 0 in front of
    // ColImport. Adding a column means changing this table, the loop limit, the constants and the
    // title slots together.
    const struct {
        ColKind kind;
        int width;
    } layout[] = {
        {ColKind::ReadOnly, 32}, {ColKind::Check, 50},     {ColKind::Check, 40},
        {ColKind::Check, 40},    {ColKind::ReadOnly, 150}, {ColKind::ReadOnly, 85},
        {ColKind::ReadOnly, 60}, {ColKind::ReadOnly, 150}, {ColKind::Check, 90},
    };
    std::vector<ColumnDesc> cols;
    for (int c = 0; c < 9; ++c) {
        ColumnDesc d;
        // value() gives an empty title when the list is too short, where an index would fail.
        d.title = titles.value(c);
        d.kind = layout[c].kind;
        d.width = layout[c].width;
        cols.push_back(d);
    }
    return cols;
}

} // namespace

TFImportEDEFile::TFImportEDEFile(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FImportEDEFile"));
    const kt::TitlePanel title = kt::beginDialog(this);
    setModal(true);
    L_SW_Code = title.L_SW_Code;
    L_SW_Desc = title.L_SW_Desc;

    auto *addressPanel = new QFrame(this);
    addressPanel->setObjectName(QStringLiteral("P_ID_IP"));
    auto *addressLay = new QHBoxLayout(addressPanel);
    addressLay->setContentsMargins(12, 6, 12, 6);
    LID_IP = new QLabel(addressPanel);
    LID_IP->setObjectName(QStringLiteral("LID_IP"));
    E_ID_IP = new QLineEdit(addressPanel);
    E_ID_IP->setObjectName(QStringLiteral("E_ID_IP"));
    E_ID_IP->setFixedWidth(160);
    addressLay->addWidget(LID_IP);
    addressLay->addWidget(E_ID_IP);
    addressLay->addStretch(1);

    ACG = new kt::RuleTableView(this);
    ACG->setObjectName(QStringLiteral("ACG"));
    // Only the check boxes react; the texts cannot be edited.
    ACG->setEditTriggers(QAbstractItemView::NoEditTriggers);

    Btn_Select_All = kt::makeButton(this, QStringLiteral("Btn_Select_All"), 100);
    Btn_Unselect_All = kt::makeButton(this, QStringLiteral("Btn_Unselect_All"), 100);
    Btn_OK = kt::makeButton(this, QStringLiteral("Btn_OK"));
    Btn_Cancel = kt::makeButton(this, QStringLiteral("Btn_Cancel"));
    // Push buttons in a QDialog are auto-default. Without this, Enter in the address field would
    // press one of them.
    for (QPushButton *b : {Btn_Select_All, Btn_Unselect_All, Btn_OK, Btn_Cancel}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    auto *strip = new QFrame(this);
    strip->setObjectName(QStringLiteral("P_Buttons"));
    strip->setFixedHeight(44);
    auto *stripLay = new QHBoxLayout(strip);
    stripLay->setContentsMargins(8, 6, 8, 6);
    for (QPushButton *b : {Btn_Select_All, Btn_Unselect_All}) {
        b->setParent(strip);
        stripLay->addWidget(b);
    }
    stripLay->addStretch(1);
    for (QPushButton *b : {Btn_OK, Btn_Cancel}) {
        b->setParent(strip);
        stripLay->addWidget(b);
    }

    QVBoxLayout *lay = kt::dialogColumn(this, title.panel);
    lay->addWidget(addressPanel);
    lay->addWidget(ACG, 1);
    lay->addWidget(strip);

    connect(Btn_Select_All, &QPushButton::clicked, this, &TFImportEDEFile::Btn_Select_AllClick);
    connect(Btn_Unselect_All, &QPushButton::clicked, this, &TFImportEDEFile::Btn_Unselect_AllClick);
    connect(Btn_OK, &QPushButton::clicked, this, &TFImportEDEFile::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &TFImportEDEFile::Btn_CancelClick);

    resize(863, 337);
    // The titles must be read before setRows, which builds the columns from them. The two rows are
    // the title row and one empty row.
    Set_Lang();
    setRows(2);
}

void TFImportEDEFile::Set_Lang()
{
    setWindowTitle(S(Text::ImportBACnetEdeFile));
    L_SW_Desc->setText(S(Text::ImportEdeFileOf));
    Btn_OK->setText(S(Text::OkBACnetEde));
    Btn_Cancel->setText(S(Text::CancelBACnetEde));
    LID_IP->setText(S(Text::IdOrIpAddress));
    Btn_Select_All->setText(QStringLiteral("Select All"));
    Btn_Unselect_All->setText(QStringLiteral("Unselect All"));
    m_titles.clear();
    // Nine slots for nine columns: 1604 is the title of column 0 and 1612 that of column 8.
    for (int slot = 1604; slot <= 1612; ++slot)
        m_titles << S(slot);
    // During the constructor's call there is no grid yet. On a later call the titles go straight
    // into the grid on display.
    if (m_grid) {
        for (int c = 0; c < m_grid->FullColCount(); ++c)
            m_grid->column(c).title = m_titles.value(c);
        m_grid->numberRows();
    }
}

void TFImportEDEFile::setRows(int rowCount)
{
    m_grid = std::make_shared<kt::RuleGrid>(rowCount, importColumns(m_titles));
    ACG->setGrid(m_grid);
    // Connected after setGrid, so that the handler hangs on the model the view uses for the new
    // grid.
    connect(ACG->ruleModel(), &kt::RuleTableModel::cellEdited, this,
            [this](int col, int row) { ACGCheckBoxClick(col, row); });
}

void TFImportEDEFile::setSource(const QString &edeFile, int bacnetType)
{
    EDE_File = edeFile;
    App_BACnet_Type = bacnetType;
}

std::optional<kt::EDE_Import_Choice> TFImportEDEFile::run(const QString &edeFile, int bacnetType)
{
    // The source must be set before exec, because showing the dialog is what reads the file.
    setSource(edeFile, bacnetType);
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return chosen();
}

kt::EDE_Import_Choice TFImportEDEFile::chosen() const
{
    // The whole list is handed over, objects without a tick included; the import flag tells them
    // apart.
    return {List_EDE_Var, E_ID_IP->text()};
}

void TFImportEDEFile::FormShow()
{
    // The old cells and the old list go before the file is read, so a failed read cannot leave
    // objects of the previous file. The address field is not cleared: what was typed last is
    // offered again.
    m_grid->clearData();
    E_ID_IP->setFocus();
    List_EDE_Var.clear();
    Load_EDE_File();
    Show_Data_in_Grid();
}

void TFImportEDEFile::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Loading again then would throw away the ticks made so far.
    if (!event->spontaneous())
        FormShow();
}

void TFImportEDEFile::Load_EDE_File()
{
    kt::EDE_Load_Result r = kt::Load_EDE_File(EDE_File);
    Load_Status = r.status;
    List_EDE_Var = std::move(r.vars);
    // A file without the header line simply lists nothing; a file that could
    // not be read at all is said so, so the empty list is not mistaken for a
    // device without objects.
    const QString name = QDir::toNativeSeparators(EDE_File);
    // Ok and NoHeader pass without a message. In the other cases the dialog also stays open with
    // whatever list was returned.
    switch (r.status) {
    case kt::EDE_Status::Missing:
        showWarning(QStringLiteral("The file %1 cannot be read.").arg(name));
        break;
    case kt::EDE_Status::TooLarge:
        showWarning(QStringLiteral("The file %1 is larger than %2 MB and was not read.")
                        .arg(name)
                        .arg(kt::kEdeMaxFileBytes / (1024 * 1024)));
        break;
    case kt::EDE_Status::NotText:
        showWarning(QStringLiteral("The file %1 is not a text file and was not read.").arg(name));
        break;
    case kt::EDE_Status::Ok:
    case kt::EDE_Status::NoHeader:
        break;
    }
}

void TFImportEDEFile::Show_Data_in_Grid()
{
    const int n = int(List_EDE_Var.size());
    // Row 0 is the title row, and at least one data row is kept: 0 or 1 objects give 2 rows, 5
    // objects give 6.
    setRows(std::max(2, n + 1));
    kt::RuleGrid &g = *m_grid;
    for (int i = 0; i < n; ++i) {
        const kt::TBACnet_Var &v = List_EDE_Var[size_t(i)];
        const int r = i + 1;
        g.setCell(ColImport, r, yn(v.import));
        g.setCell(ColRead, r, yn(v.read));
        g.setCell(ColWrite, r, yn(v.write));
        g.setCell(ColName, r, v.object_name);
        g.setCell(ColType, r, QString::number(v.object_type));
        g.setCell(ColInstance, r, QString::number(v.object_instance));
        g.setCell(ColDescription, r, v.description);
        g.setCell(ColCommandable, r, yn(v.commandable));
    }
    // The cells were written directly into the grid, so the view is told about all data rows in
    // one go.
    g.notifyRows(1, g.RowCount() - 1);
    ACG->setCurrentCell(ColImport, 1);
}

// Runs after the cell has already changed, so the grid holds the new state and the list still the
// old one.
void TFImportEDEFile::ACGCheckBoxClick(int aCol, int aRow)
{
    kt::RuleGrid &g = *m_grid;
    const int i = aRow - 1;
    auto restore = [&](const QString &text) {
        g.setCell(aCol, aRow, text);
        g.notifyRows(aRow, aRow);
    };
    // With an empty list a click on row 1 gives i = 0, which is not below the size 0, so the cell
    // is blanked again.
    if (i < 0 || i >= int(List_EDE_Var.size())) {
        // The empty row of an empty list holds no object.
        restore(QString());
        return;
    }
    kt::TBACnet_Var &v = List_EDE_Var[size_t(i)];
    const bool on = g.cell(aCol, aRow) == kY;
    switch (aCol) {
    case ColImport:
        v.import = on;
        break;
    case ColRead:
        v.read = on;
        break;
    case ColWrite:
        // Only a commandable object may be ticked for writing. The early return leaves v.write as
        // it was, in step with the restored cell; removing a tick is accepted for any object.
        if (on && !v.commandable) {
            showError(S(Text::ErrorLine) + QString::number(aRow) + S(Text::VariableIsOnlyIn));
            restore(kN);
            return;
        }
        v.write = on;
        break;
    case ColCommandable:
        // Shown from the file, never changed here.
        restore(yn(v.commandable));
        break;
    default:
        break;
    }
}

void TFImportEDEFile::setImportAll(bool on)
{
    kt::RuleGrid &g = *m_grid;
    for (size_t i = 0; i < List_EDE_Var.size(); ++i) {
        // List and cell are changed together, since chosen() reads the list alone. The read and
        // write ticks stay as they are.
        List_EDE_Var[i].import = on;
        g.setCell(ColImport, int(i) + 1, yn(on));
    }
    g.notifyRows(1, g.RowCount() - 1);
}

void TFImportEDEFile::Btn_Select_AllClick()
{
    setImportAll(true);
}

void TFImportEDEFile::Btn_Unselect_AllClick()
{
    setImportAll(false);
}

void TFImportEDEFile::Btn_OKClick()
{
    // Slot 0 means the address is accepted. Any other value is the number of the error text, and
    // the dialog stays open so that the address can be corrected.
    if (const int slot = kt::edeAddressErrorSlot(App_BACnet_Type, E_ID_IP->text())) {
        showError(S(slot));
        return;
    }
    accept();
}

void TFImportEDEFile::Btn_CancelClick()
{
    reject();
}
