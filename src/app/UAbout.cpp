/*
 * Builds the about dialog once, in the constructor, and fills in its values again at each showing.
 * FormCreate makes the controls and leaves the value labels empty; showEvent then centres the
 * dialog and calls FormShow, which reads the description and the version and sizes the labels to
 * them. The window title is the exception, as SW_Code is read for it only at construction. Clicks
 * on the logo or the web address arrive through the event filter and end in Label4Click.
 */
#include "app/UAbout.h"

#include "core/gui/EditorChrome.h"
#include "core/gui/WebLinks.h"
#include "core/ProductProfile.h"
#include "core/UComon.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QShowEvent>

namespace {

constexpr int kClientWidth = 425;
constexpr int kClientHeight = 148;
constexpr int kValueLeft = 230;

// The maker's logo, 81 x 81: a grey disc with a white "Z" stroke and an
// orange spark in the corner.
QPixmap makerLogo()
{
    QPixmap pix(81, 81);
    // A new QPixmap holds undefined pixels, so it is cleared before the disc is drawn; the corners
    // outside the disc stay transparent.
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(112, 112, 112));
    p.drawEllipse(QRectF(2.5, 2.5, 76, 76));
    QPainterPath z;
    z.moveTo(22, 24);
    z.lineTo(59, 24);
    z.lineTo(25, 57);
    z.lineTo(59, 57);
    // The stroke is 8 wide and centred on the path, so the upper bar at y = 24 covers y 20 to 28.
    QPen stroke(Qt::white, 8, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    p.setPen(stroke);
    p.setBrush(Qt::NoBrush);
    p.drawPath(z);
    // The pen is switched off again, or the spark would get the wide white outline of the letter.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 150, 30));
    p.drawEllipse(QRectF(58, 6, 16, 16));
    return pix;
}

// Sizes the label to its text and font as they are now. A caller that changes either one later has
// to call adjustSize again.
QLabel *makeLabel(QWidget *parent, const QString &name, const QString &text, int left, int top)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->move(left, top);
    l->adjustSize();
    return l;
}

} // namespace

TFAbout::TFAbout(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FAbout"));
    FormCreate();
}

void TFAbout::FormCreate()
{
    kt::applyWindowLook(this);
    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(12, 12, 81, 81);
    Image2->setPixmap(makerLogo());
    Image2->setCursor(Qt::PointingHandCursor);

    // Partner logo of other editions; never shown here.
    I_Quelix = new QLabel(this);
    I_Quelix->setObjectName(QStringLiteral("I_Quelix"));
    I_Quelix->setGeometry(12, 96, 81, 40);
    I_Quelix->hide();

    QFont bold = font();
    bold.setBold(true);
    Label1 = makeLabel(this, QStringLiteral("Label1"), QStringLiteral("Software Marqueline "), 108, 14);
    Label1->setFont(bold);
    Label1->adjustSize();
    // This position is provisional: FormShow moves the label to the right end of Label1, whose
    // width depends on the bold font.
    Label2 = makeLabel(this, QStringLiteral("Label2"), QString(), kValueLeft, 14);
    Label2->setFont(bold);
    Label3 = makeLabel(this, QStringLiteral("Label3"), QStringLiteral("Version :"), 108, 40);
    Label10 = makeLabel(this, QStringLiteral("Label10"), QString(), kValueLeft, 40);
    Label6 = makeLabel(this, QStringLiteral("Label6"), QStringLiteral("Software Code : "), 108, 58);
    Label9 = makeLabel(this, QStringLiteral("Label9"), QString(), kValueLeft, 58);
    Label8 = makeLabel(this, QStringLiteral("Label8"), QStringLiteral("Document Code :"), 108, 76);
    Label12 = makeLabel(this, QStringLiteral("Label12"), QString(), kValueLeft, 76);

    Label4 = makeLabel(this, QStringLiteral("Label4"), kt::profile().webAddressShown, 108, 112);
    QFont link = font();
    link.setUnderline(true);
    Label4->setFont(link);
    Label4->setStyleSheet(QStringLiteral("color: rgb(0,0,200);"));
    Label4->setCursor(Qt::PointingHandCursor);
    Label4->adjustSize();

    // A QLabel has no clicked signal, so the clicks are caught in eventFilter.
    for (QLabel *l : {Image2, Label4, I_Quelix})
        l->installEventFilter(this);

    LbButton1 = kt::makeButton(this, QStringLiteral("LbButton1"), 80, 28);
    LbButton1->setText(QStringLiteral("OK"));
    // Keeps 12 px free at the right and 10 px at the bottom: 425 - 80 - 12 = 333 and 148 - 28 - 10
    // = 110.
    LbButton1->move(kClientWidth - 80 - 12, kClientHeight - 28 - 10);
    connect(LbButton1, &QPushButton::clicked, this, &QDialog::accept);

    setWindowTitle(SW_Code);
    setFixedSize(kClientWidth, kClientHeight);
}

void TFAbout::Set_Lang() {}

void TFAbout::FormShow()
{
    Label2->setText(SW_Desc);
    Label9->setText(QStringLiteral("KT40318"));
    Label10->setText(kt::profile().swVersion);
    Label12->setText(QStringLiteral("KM40318"));
    // These labels were sized for an empty text when they were made and would cut off their values
    // without this.
    for (QLabel *l : {Label2, Label9, Label10, Label12})
        l->adjustSize();
    // The product description follows the title on the same line.
    Label2->move(Label1->x() + Label1->width(), Label1->y());
    setFixedSize(kClientWidth, kClientHeight);
}

void TFAbout::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, such as a restore after minimising; the
    // dialog then stays where the user has put it.
    if (event->spontaneous())
        return;
    kt::centreOnScreen(this);
    FormShow();
}

void TFAbout::Label4Click() { kt::openUrl(kt::homePageUrl()); }

bool TFAbout::eventFilter(QObject *watched, QEvent *event)
{
    // The event type is tested before the cast, which is valid only for a mouse event. Returning
    // true ends the handling of the click here.
    if ((watched == Image2 || watched == Label4 || watched == I_Quelix) && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        Label4Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
