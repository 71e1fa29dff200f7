/*
 * Lets the user edit the contents of ParGen_File in widgets placed by hand, without a Qt layout.
 * The constructor builds them and FormCreate gives them their starting state; a show requested by
 * the program then runs FormShow, which loads the file through setFields. Edits raise Is_Change,
 * which decides whether Cancel, Escape and the close box ask before closing. OK validates with
 * Controllo_Dati and saves the record built by Fields. Collapsing or expanding a group sets its
 * visible flag and calls Move_GroupBoxs to restack the dialog. A load error stays in m_Load_Error
 * and blocks saving until a later load succeeds.
 */
#include "params/gui/UParGen.h"

#include "core/Messages.h"
#include "core/UComon.h"
#include "core/gui/EditorChrome.h"
#include "lang/ULanguage.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

namespace
{

constexpr int kClientWidth = 312;
constexpr int kGroupLeft = 8;
constexpr int kGroupWidth = 296;
constexpr int kCollapsedHeight = 26;
// Left edges of the 60-wide octet fields, 66 apart. Each dot sits in the 6-pixel gap: the first
// field ends at 16 + 60 = 76 and its dot label starts at 77.
constexpr int kOctetLefts[4] = {16, 82, 148, 214};
constexpr int kDotLefts[3] = {77, 143, 209};

// The small square images of the collapse (minus) and expand (plus) buttons.
QIcon boxIcon(bool plus)
{
    QPixmap pm(11, 11);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(96, 96, 96));
    // A one-pixel outline covers one pixel more than the width and height given, so 10 by 10 fills
    // the 11 by 11 pixmap exactly.
    p.drawRect(0, 0, 10, 10);
    p.drawLine(3, 5, 7, 5);
    if (plus)
        p.drawLine(5, 3, 5, 7);
    return QIcon(pm);
}

// The collapse and expand buttons of a group share one spot, so one of the pair has to be hidden
// whenever the other shows. The group is the Qt parent and deletes them.
QToolButton *boxButton(QWidget *group, const QString &name, bool plus)
{
    auto *b = new QToolButton(group);
    b->setObjectName(name);
    b->setGeometry(280, 10, 11, 11);
    b->setIcon(boxIcon(plus));
    b->setIconSize(QSize(11, 11));
    b->setAutoRaise(true);
    b->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0px; }"));
    // Tab reaches the button, but a mouse click does not give it the focus, so the field being
    // edited keeps it.
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

QLabel *label(QWidget *parent, const QString &name, int left, int top)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    l->move(left, top);
    return l;
}

QLineEdit *edit(QWidget *parent, const QString &name, int left, int top, int width, int height)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setGeometry(left, top, width, height);
    return e;
}

QCheckBox *checkBox(QWidget *parent, const QString &name, int left, int top, int width)
{
    auto *c = new QCheckBox(parent);
    c->setObjectName(name);
    c->setGeometry(left, top, width, 17);
    return c;
}

// No layout resizes the labels, so without adjustSize a longer text, for instance after a language
// change, would be cut off at the old width.
void setText(QLabel *l, const QString &text)
{
    l->setText(text);
    l->adjustSize();
}

} // namespace

TFParGen::TFParGen(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FParGen"));
    kt::applyWindowLook(this);
    // With CustomizeWindowHint the title bar gets just the parts listed here: the title and the
    // close box, without minimise or maximise buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    L_SW_Code = label(this, QStringLiteral("L_SW_Code"), 16, 8);
    QFont big(QStringLiteral("Verdana"));
    big.setPixelSize(32);
    L_SW_Code->setFont(big);
    L_SW_Code->setStyleSheet(QStringLiteral("color: rgb(128,128,128);"));
    L_SW_Desc = label(this, QStringLiteral("L_SW_Desc"), 16, 42);
    QFont bold = font();
    bold.setBold(true);
    L_SW_Desc->setFont(bold);
    L_SW_Desc->setStyleSheet(QStringLiteral("color: rgb(128,128,128);"));

    Btn_OK = kt::makeButton(this, QStringLiteral("Btn_OK"), 112, 28);
    Btn_Cancel = kt::makeButton(this, QStringLiteral("Btn_Cancel"), 112, 28);
    for (QPushButton *b : {Btn_OK, Btn_Cancel}) {
        // Enter in a field must not confirm the dialog.
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    // CAN group.
    GB_CAN = new QGroupBox(this);
    GB_CAN->setObjectName(QStringLiteral("GB_CAN"));
    Btn_CAN_Collapse = boxButton(GB_CAN, QStringLiteral("Btn_CAN_Collapse"), false);
    Btn_CAN_Expande = boxButton(GB_CAN, QStringLiteral("Btn_CAN_Expande"), true);
    L_CAN_Baud = label(GB_CAN, QStringLiteral("L_CAN_Baud"), 16, 24);
    CAN_Baud = new QComboBox(GB_CAN);
    CAN_Baud->setObjectName(QStringLiteral("CAN_Baud"));
    CAN_Baud->setGeometry(82, 21, 192, 22);
    // The list position is itself the stored value: Fields takes it from currentIndex and
    // setFields selects by it, so the entries must stay in the order of canBaudLabel.
    for (int i = 0; i < kt::kCanBaudCount; ++i)
        CAN_Baud->addItem(kt::canBaudLabel(i));

    // DALI group.
    GB_DALI = new QGroupBox(this);
    GB_DALI->setObjectName(QStringLiteral("GB_DALI"));
    Btn_DALI_Collapse = boxButton(GB_DALI, QStringLiteral("Btn_DALI_Collapse"), false);
    Btn_DALI_Expande = boxButton(GB_DALI, QStringLiteral("Btn_DALI_Expande"), true);
    L_DALI_Console_Port = label(GB_DALI, QStringLiteral("L_DALI_Console_Port"), 16, 24);
    E_DALI_Console_Port = edit(GB_DALI, QStringLiteral("E_DALI_Console_Port"), 148, 21, 126, 21);
    CB_DALI_Disable_Scan = checkBox(GB_DALI, QStringLiteral("CB_DALI_Disable_Scan"), 16, 58, 257);
    CB_DALI_En_DALI2 = checkBox(GB_DALI, QStringLiteral("CB_DALI_En_DALI2"), 16, 92, 257);

    // Ethernet group.
    GB_Modbus_TCP_Slave = new QGroupBox(this);
    GB_Modbus_TCP_Slave->setObjectName(QStringLiteral("GB_Modbus_TCP_Slave"));
    QWidget *eth = GB_Modbus_TCP_Slave;
    Btn_Modbus_TCP_Slave_Collapse = boxButton(eth, QStringLiteral("Btn_Modbus_TCP_Slave_Collapse"), false);
    Btn_Modbus_TCP_Slave_Expande = boxButton(eth, QStringLiteral("Btn_Modbus_TCP_Slave_Expande"), true);
    L_ModTCPs_IP = label(eth, QStringLiteral("L_ModTCPs_IP"), 16, 24);
    L_ModTCPs_SM = label(eth, QStringLiteral("L_ModTCPs_SM"), 16, 79);
    CB_ModTCPs_EN_GAT = checkBox(eth, QStringLiteral("CB_ModTCPs_EN_GAT"), 16, 134, 256);
    const int rowTops[3] = {43, 98, 154};
    const int dotTops[3] = {46, 101, 157};
    // These pointers lead to the member arrays, so storing through rows[r][i] fills E_IP, E_SM and
    // E_GAT. Object names count from 1: r = 1, i = 2 makes E_SM3 at left 148, top 98.
    QLineEdit **rows[3] = {E_IP, E_SM, E_GAT};
    const char *prefixes[3] = {"E_IP", "E_SM", "E_GAT"};
    for (int r = 0; r < 3; ++r) {
        for (int i = 0; i < 4; ++i) {
            QLineEdit *e = edit(eth, QString::fromLatin1(prefixes[r]) + QString::number(i + 1), kOctetLefts[i],
                                rowTops[r], 60, 21);
            e->installEventFilter(this);
            rows[r][i] = e;
        }
        for (int d = 0; d < 3; ++d) {
            QLabel *dot = label(eth, QStringLiteral("L_Dot_%1_%2").arg(r + 1).arg(d + 1), kDotLefts[d], dotTops[r]);
            dot->setText(QStringLiteral("."));
            dot->adjustSize();
        }
    }

    // Every user change of a field marks the dialog as changed.
    for (QLineEdit *e : findChildren<QLineEdit *>())
        connect(e, &QLineEdit::textChanged, this, &TFParGen::On_Change);
    // The change signals connected here also fire when code alters a value, so loading a record
    // raises Is_Change too; FormShow clears it after setFields for that reason.
    connect(CAN_Baud, &QComboBox::currentIndexChanged, this, &TFParGen::On_Change);
    for (QCheckBox *c : {CB_DALI_Disable_Scan, CB_DALI_En_DALI2, CB_ModTCPs_EN_GAT})
        connect(c, &QCheckBox::toggled, this, &TFParGen::On_Change);

    // The clicked signal does not tell which button sent it, so the lambda passes the button on.
    for (QToolButton *b : {Btn_CAN_Collapse, Btn_DALI_Collapse, Btn_Modbus_TCP_Slave_Collapse})
        connect(b, &QToolButton::clicked, this, [this, b] { Btn_GB_Collapse(b); });
    for (QToolButton *b : {Btn_CAN_Expande, Btn_DALI_Expande, Btn_Modbus_TCP_Slave_Expande})
        connect(b, &QToolButton::clicked, this, [this, b] { Btn_GB_Expande(b); });
    connect(Btn_OK, &QPushButton::clicked, this, &TFParGen::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &TFParGen::Btn_CancelClick);

    // Focus order: buttons, then Ethernet, DALI and CAN.
    QList<QWidget *> order{Btn_OK, Btn_Cancel};
    for (QLineEdit **row : rows)
        for (int i = 0; i < 4; ++i)
            order << row[i];
    order << CB_ModTCPs_EN_GAT << Btn_Modbus_TCP_Slave_Collapse << Btn_Modbus_TCP_Slave_Expande << E_DALI_Console_Port
          << Btn_DALI_Collapse << Btn_DALI_Expande << CB_DALI_Disable_Scan << CB_DALI_En_DALI2 << CAN_Baud
          << Btn_CAN_Collapse << Btn_CAN_Expande;
    // setTabOrder links one pair at a time, so the chain is built from front to back. Both buttons
    // of a collapse pair are in it; Tab passes over the one that is hidden.
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    FormCreate();
}

// Runs once, at the end of the constructor, when all widgets exist. Collapse_Expand_Creation must
// come before Move_GroupBoxs, which reads the visible flags to choose the group heights.
void TFParGen::FormCreate()
{
    L_SW_Code->setText(SW_Code);
    L_SW_Code->adjustSize();
    Collapse_Expand_Creation();
    Move_GroupBoxs();
    Set_Lang();
    Is_Change = false;
}

// Starts with the three groups expanded. Flags and buttons must agree: a true flag goes with a
// visible collapse button and a hidden expand button, the same pairing setGroupCollapsed keeps
// later.
void TFParGen::Collapse_Expand_Creation()
{
    GB_CAN_Visible = true;
    GB_DALI_Visible = true;
    GB_Modbus_TCP_Slave_Visible = true;
    for (QToolButton *b : {Btn_CAN_Collapse, Btn_DALI_Collapse, Btn_Modbus_TCP_Slave_Collapse}) {
        b->move(280, 10);
        b->setVisible(true);
    }
    for (QToolButton *b : {Btn_CAN_Expande, Btn_DALI_Expande, Btn_Modbus_TCP_Slave_Expande}) {
        b->move(280, 10);
        b->setVisible(false);
    }
}

// Sets texts and tool tips but touches no field value, so it can be called again on a filled
// dialog without raising Is_Change.
void TFParGen::Set_Lang()
{
    setWindowTitle(S(Text::SetCommunicationParametersDialog));
    setText(L_SW_Desc, S(Text::SetCommunicationSetting));
    Btn_OK->setText(S(Text::OkCommunicationParameters));
    Btn_OK->setToolTip(S(Text::ConfirmAndSaveCurrent));
    Btn_Cancel->setText(S(Text::CancelCommunicationParameters));
    Btn_Cancel->setToolTip(S(Text::ExitAndDiscardCurrent));
    for (QToolButton *b : {Btn_CAN_Collapse, Btn_DALI_Collapse, Btn_Modbus_TCP_Slave_Collapse})
        b->setToolTip(S(Text::Collapse));
    for (QToolButton *b : {Btn_CAN_Expande, Btn_DALI_Expande, Btn_Modbus_TCP_Slave_Expande})
        b->setToolTip(S(Text::Expand));

    GB_CAN->setTitle(S(Text::Can));
    setText(L_CAN_Baud, S(Text::Baudrate));

    GB_DALI->setTitle(S(Text::Dali));
    setText(L_DALI_Console_Port, S(Text::DaliConsolePort));
    E_DALI_Console_Port->setToolTip(S(Text::InsertPortToUse));
    CB_DALI_Disable_Scan->setText(S(Text::DisableDaliScan));
    CB_DALI_Disable_Scan->setToolTip(S(Text::DisableDaliScanCommunicationParameters));
    CB_DALI_En_DALI2->setText(S(Text::EnableDali2));
    CB_DALI_En_DALI2->setToolTip(S(Text::EnableDali2Protocol));

    GB_Modbus_TCP_Slave->setTitle(S(Text::Ethernet));
    setText(L_ModTCPs_IP, S(Text::IpAddress));
    setText(L_ModTCPs_SM, S(Text::SubnetMask));
    CB_ModTCPs_EN_GAT->setText(S(Text::Gateway));
    CB_ModTCPs_EN_GAT->setToolTip(S(Text::EnableDisableDefaultGateway));
    // The octet tips use consecutive text numbers: 427 to 430 for the address, 431 to 434 for the
    // mask and 436 to 439 for the gateway. The last run starts at 436, so 435 is not used here.
    for (int i = 0; i < 4; ++i) {
        E_IP[i]->setToolTip(S(427 + i));
        E_SM[i]->setToolTip(S(431 + i));
        E_GAT[i]->setToolTip(S(436 + i));
    }
}

// Copies the texts as typed, with no trimming or conversion; Controllo_Dati judges the result.
// CAN_BAUDRATE is -1 when no list entry is selected.
kt::ParGen_Record TFParGen::Fields() const
{
    kt::ParGen_Record r;
    for (int i = 0; i < 4; ++i) {
        r.MTCPs_IP[size_t(i)] = E_IP[i]->text();
        r.MTCPs_SUB[size_t(i)] = E_SM[i]->text();
        r.MTCPs_GAT[size_t(i)] = E_GAT[i]->text();
    }
    r.MTCPs_EN_GAT = CB_ModTCPs_EN_GAT->isChecked();
    r.CAN_BAUDRATE = CAN_Baud->currentIndex();
    r.DALI_CONSOLE_PORT = E_DALI_Console_Port->text();
    r.DALI_DISABLE_SCAN = CB_DALI_Disable_Scan->isChecked();
    r.DALI_ENABLE_DALI_2 = CB_DALI_En_DALI2->isChecked();
    return r;
}

void TFParGen::setFields(const kt::ParGen_Record &r)
{
    for (int i = 0; i < 4; ++i) {
        E_IP[i]->setText(r.MTCPs_IP[size_t(i)]);
        E_SM[i]->setText(r.MTCPs_SUB[size_t(i)]);
        E_GAT[i]->setText(r.MTCPs_GAT[size_t(i)]);
    }
    CB_ModTCPs_EN_GAT->setChecked(r.MTCPs_EN_GAT);
    // A stored position outside the list shows no bit rate.
    const bool inList = r.CAN_BAUDRATE >= 0 && r.CAN_BAUDRATE < kt::kCanBaudCount;
    // Index -1 clears the selection, and Fields then reports -1 until the user picks an entry.
    CAN_Baud->setCurrentIndex(inList ? r.CAN_BAUDRATE : -1);
    E_DALI_Console_Port->setText(r.DALI_CONSOLE_PORT);
    CB_DALI_Disable_Scan->setChecked(r.DALI_DISABLE_SCAN);
    CB_DALI_En_DALI2->setChecked(r.DALI_ENABLE_DALI_2);
}

void TFParGen::FormShow()
{
    kt::ParGen_Record rec;
    // The result is kept in the member because showEvent and Btn_OKClick test it later; a good
    // load empties it again.
    m_Load_Error = kt::loadParGen(ParGen_File, rec);
    if (!m_Load_Error.isEmpty()) {
        // Not well-formed: report it and leave every field as it is.
        showError(m_Load_Error);
    } else {
        setFields(rec);
        // Must follow setFields, whose setText and setChecked calls raise the mark through
        // On_Change. Otherwise a freshly loaded dialog would ask about saving.
        Is_Change = false;
    }
    Move_GroupBoxs();
}

void TFParGen::FormActivate()
{
    if (y() < 0)
        move(x(), 0);
}

// Stacks the groups from y = 70 with gaps of 6, each placed from the bottom of the one above. With
// all three expanded, CAN is 21 + 22 + 15 = 58 high and ends at 128, DALI is 92 + 17 + 15 = 124
// high from 134 to 258, and Ethernet is 154 + 21 + 15 = 190 high from 264 to 454. The buttons then
// go to y = 467 and the client height is 508.
void TFParGen::Move_GroupBoxs()
{
    // CAN.
    int h = GB_CAN->height();
    // An expanded group gets its height from its lowest field plus 15. A collapsed one keeps its
    // present height, so setGroupCollapsed has to shrink it before calling here.
    if (GB_CAN_Visible)
        h = CAN_Baud->y() + CAN_Baud->height() + 15;
    GB_CAN->setGeometry(kGroupLeft, 70, kGroupWidth, h);

    // DALI.
    CB_DALI_Disable_Scan->move(16, 58);
    CB_DALI_En_DALI2->move(16, 92);
    h = GB_DALI->height();
    if (GB_DALI_Visible)
        h = CB_DALI_En_DALI2->y() + CB_DALI_En_DALI2->height() + 15;
    GB_DALI->setGeometry(kGroupLeft, GB_CAN->y() + GB_CAN->height() + 6, kGroupWidth, h);

    // Ethernet.
    h = GB_Modbus_TCP_Slave->height();
    if (GB_Modbus_TCP_Slave_Visible)
        h = E_GAT[3]->y() + E_GAT[3]->height() + 15;
    GB_Modbus_TCP_Slave->setGeometry(kGroupLeft, GB_DALI->y() + GB_DALI->height() + 6, kGroupWidth, h);

    const int bottom = GB_Modbus_TCP_Slave->y() + GB_Modbus_TCP_Slave->height();
    Btn_OK->move(71, bottom + 13);
    Btn_Cancel->move(192, bottom + 13);
    // The fixed size follows the stack, so the window itself shrinks and grows with the groups.
    // The user cannot resize it.
    setFixedSize(kClientWidth, bottom + 54);
}

// Picks the widgets and the flag of the group, then applies the new state to them. Any group other
// than GB_CAN and GB_DALI is taken as the Ethernet one.
void TFParGen::setGroupCollapsed(QGroupBox *group, bool collapsed)
{
    QList<QWidget *> firstRow;
    QToolButton *collapse = nullptr;
    QToolButton *expand = nullptr;
    bool *expanded = nullptr;
    if (group == GB_CAN) {
        firstRow = {L_CAN_Baud, CAN_Baud};
        collapse = Btn_CAN_Collapse;
        expand = Btn_CAN_Expande;
        expanded = &GB_CAN_Visible;
    } else if (group == GB_DALI) {
        firstRow = {L_DALI_Console_Port, E_DALI_Console_Port};
        collapse = Btn_DALI_Collapse;
        expand = Btn_DALI_Expande;
        expanded = &GB_DALI_Visible;
    } else {
        firstRow = {L_ModTCPs_IP};
        collapse = Btn_Modbus_TCP_Slave_Collapse;
        expand = Btn_Modbus_TCP_Slave_Expande;
        expanded = &GB_Modbus_TCP_Slave_Visible;
    }
    // Collapsed, only the title strip shows; the frame cuts off the rest,
    // which takes no focus and no keys meanwhile (a field typed into unseen
    // would change the settings without a sign). The focus, if it was
    // there, goes to the expand button.
    const bool focusInside = group->isAncestorOf(QApplication::focusWidget());
    if (collapsed)
        group->resize(group->width(), kCollapsedHeight);
    // The frame alone would not hide the first row: it starts 21 to 24 pixels down, inside the
    // 26-pixel strip. Lower rows, such as the octets at 43, are cut off by the frame.
    for (QWidget *w : firstRow)
        w->setVisible(!collapsed);
    collapse->setVisible(!collapsed);
    expand->setVisible(collapsed);
    // Direct children are enough, because Qt disables whatever lies inside a disabled widget. The
    // two box buttons are left out so that the group can be opened again.
    for (QWidget *w : group->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (w != collapse && w != expand)
            w->setEnabled(!collapsed);
    }
    // Comes after the expand button was made visible, as a hidden widget cannot take the focus at
    // once.
    if (collapsed && focusInside)
        expand->setFocus(Qt::OtherFocusReason);
    *expanded = !collapsed;
    // Runs after the flag is updated, because the flag tells the layout whether to compute the
    // height or keep it.
    Move_GroupBoxs();
}

void TFParGen::Btn_GB_Collapse(QObject *sender)
{
    if (sender == Btn_CAN_Collapse)
        setGroupCollapsed(GB_CAN, true);
    else if (sender == Btn_DALI_Collapse)
        setGroupCollapsed(GB_DALI, true);
    else if (sender == Btn_Modbus_TCP_Slave_Collapse)
        setGroupCollapsed(GB_Modbus_TCP_Slave, true);
}

void TFParGen::Btn_GB_Expande(QObject *sender)
{
    if (sender == Btn_CAN_Expande)
        setGroupCollapsed(GB_CAN, false);
    else if (sender == Btn_DALI_Expande)
        setGroupCollapsed(GB_DALI, false);
    else if (sender == Btn_Modbus_TCP_Slave_Expande)
        setGroupCollapsed(GB_Modbus_TCP_Slave, false);
}

// A name that matches none of the three groups gives false, the same answer as for a collapsed
// group.
bool TFParGen::groupExpanded(const QString &groupName) const
{
    if (groupName == GB_CAN->objectName())
        return GB_CAN_Visible;
    if (groupName == GB_DALI->objectName())
        return GB_DALI_Visible;
    return groupName == GB_Modbus_TCP_Slave->objectName() && GB_Modbus_TCP_Slave_Visible;
}

void TFParGen::On_Change()
{
    Is_Change = true;
}

bool TFParGen::Controllo_Dati()
{
    const QString err = kt::parGenFirstError(Fields());
    if (err.isEmpty())
        return true;
    showError(err);
    return false;
}

void TFParGen::Btn_OKClick()
{
    if (!m_Load_Error.isEmpty()) {
        // The file on disk could not be read; never overwrite it from fields
        // that do not come from it.
        showError(m_Load_Error);
        return;
    }
    if (!Controllo_Dati())
        return;
    // Both a refused check and a failed save return before accept, so the dialog stays open with
    // the typed values and Is_Change still set.
    const QString err = kt::saveParGen(ParGen_File, Fields());
    if (!err.isEmpty()) {
        showError(err);
        return;
    }
    accept();
}

void TFParGen::Btn_CancelClick()
{
    // Unsaved changes are asked about: Save runs OK (which stays open on an
    // error), Discard closes writing nothing, Cancel keeps editing.
    if (!Is_Change) {
        reject();
        return;
    }
    switch (askSaveChanges(S(Text::SaveChanges))) {
    case kt::SaveChoice::Save:
        Btn_OKClick();
        break;
    case kt::SaveChoice::Discard:
        reject();
        break;
    case kt::SaveChoice::Cancel:
        break;
    }
}

void TFParGen::showEvent(QShowEvent *event)
{
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. Loading on those would throw away the edits in progress.
    if (!event->spontaneous()) {
        FormShow();
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            const QRect avail = screen->availableGeometry();
            // Taken after FormShow, which may have changed the dialog size, so the centre is
            // computed from the final height.
            QRect frame = frameGeometry();
            frame.moveCenter(avail.center());
            move(frame.topLeft());
        }
        if (!m_Load_Error.isEmpty()) {
            // Nothing to edit from an unreadable file: close without writing.
            kt::rejectWhenShown(this);
        }
    }
    QDialog::showEvent(event);
}

void TFParGen::changeEvent(QEvent *event)
{
    // ActivationChange arrives both on gaining and on losing activation; isActiveWindow keeps just
    // the first case.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
    QDialog::changeEvent(event);
}

void TFParGen::closeEvent(QCloseEvent *event)
{
    // The close box asks as Cancel does; the dialog stays open when the
    // answer keeps editing or OK refused the fields.
    if (Is_Change && isVisible()) {
        // OK and Discard end in accept or reject, which hide the dialog, so its visibility
        // afterwards tells whether the user went on editing. Ignoring the event then keeps the
        // window open.
        Btn_CancelClick();
        if (isVisible())
            event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TFParGen::keyPressEvent(QKeyEvent *event)
{
    // QDialog itself would reject on Escape without asking; going through Btn_CancelClick keeps
    // the question about unsaved changes.
    if (event->key() == Qt::Key_Escape) {
        Btn_CancelClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TFParGen::eventFilter(QObject *watched, QEvent *event)
{
    // The octet fields never take a dot (the address is split in four).
    if (event->type() == QEvent::KeyPress && qobject_cast<QLineEdit *>(watched)) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Comparing the text instead of the key code catches the dot whichever key produced it.
        // Returning true swallows the key press before the field sees it.
        if (key->text() == QLatin1String("."))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}
