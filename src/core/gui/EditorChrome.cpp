/*
 * Builds the common look of dialogs and editors: window colours and font, title panel, flat
 * buttons and button strips. A dialog typically starts with beginDialog, passes the returned panel
 * to dialogColumn and adds its own content and a strip below it. Buttons from makeButton draw
 * themselves through paintFlatButton, which takes its colours and margins from a FlatButtonLook,
 * so other buttons can share the same drawing. Widgets are created under a parent, which owns and
 * deletes them.
 */
#include "core/gui/EditorChrome.h"

#include "core/UComon.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QTimer>
#include <QVBoxLayout>

namespace kt
{

namespace
{

const QColor kGreyText(128, 128, 128);
const QColor kButtonFace(240, 240, 232);
const QColor kButtonBorder(180, 180, 170);

// Flat button that paints its own face: a one-pixel border and a face colour
// for normal, hover and pressed. Drawing it directly keeps every editor free
// of per-widget style sheets, which cost a style object and a parse for each
// button every time an editor opens.
class ChromeButton final : public QPushButton
{
public:
    // WA_Hover makes Qt repaint the button when the mouse enters or leaves; paintEvent reads
    // underMouse and would otherwise show a stale face.
    explicit ChromeButton(QWidget *parent) : QPushButton(parent) { setAttribute(Qt::WA_Hover); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // Pressed is tested before hover, since a button held down normally has the mouse over it
        // as well.
        paintFlatButton(p, *this, {isDown() ? kPressedOrange : underMouse() ? kHoverBlue : kButtonFace, kButtonBorder});
    }
};

void setGreyText(QLabel *label)
{
    // Changes a copy of the label's palette, so its other colours stay as they are.
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, kGreyText);
    label->setPalette(pal);
}

} // namespace

void paintFlatButton(QPainter &p, const QAbstractButton &b, const FlatButtonLook &look)
{
    const QRect r = b.rect();
    p.fillRect(r, look.face);
    p.setPen(look.border);
    // A one-pixel pen draws the rectangle one pixel wider and higher than its size, so it is
    // reduced by one to keep the right and bottom edges inside the button.
    p.drawRect(r.adjusted(0, 0, -1, -1));
    QRect textRect = r.adjusted(0, 0, -look.textRightMargin, 0);
    if (!b.icon().isNull()) {
        const QSize is = b.iconSize();
        // An icon alone is centred: 16 pixels wide in a 32 pixel button, it starts at 8. With text
        // it starts at iconLeft, and the text begins 4 pixels after it.
        const int x = b.text().isEmpty() ? (r.width() - is.width()) / 2 : look.iconLeft;
        b.icon().paint(&p, QRect(QPoint(x, (r.height() - is.height()) / 2), is), Qt::AlignCenter,
                       b.isEnabled() ? QIcon::Normal : QIcon::Disabled);
        textRect.setLeft(x + is.width() + 4);
    }
    if (!b.text().isEmpty()) {
        p.setPen(b.palette().color(b.isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        // The same mnemonic flag is used for shortening and for drawing, so the "&" of a shortcut
        // is treated alike in both and a long text ends in an ellipsis.
        const QString shown = b.fontMetrics().elidedText(b.text(), Qt::ElideRight, textRect.width(), Qt::TextShowMnemonic);
        p.drawText(textRect, int(look.textAlign) | Qt::TextShowMnemonic, shown);
    }
    if (b.hasFocus()) {
        QStyleOptionFocusRect focus;
        // initFrom fills in the whole widget rectangle, so the smaller one has to be set after it.
        focus.initFrom(&b);
        focus.rect = r.adjusted(2, 2, -2, -2);
        b.style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, &b);
    }
}

void applyWindowLook(QWidget *window)
{
    QPalette pal = window->palette();
    pal.setColor(QPalette::Window, kBackground);
    pal.setColor(QPalette::WindowText, QColor(96, 96, 96));
    window->setPalette(pal);
    // Without this a widget that is not a top-level window would not paint the palette's
    // background.
    window->setAutoFillBackground(true);
    QFont f(QStringLiteral("Verdana"));
    f.setPointSize(8);
    window->setFont(f);
}

// The description label is left empty for the caller to fill. SW_Code is copied at this moment, so
// a later change of the global does not reach the label.
TitlePanel makeTitlePanel(QWidget *parent, int height)
{
    TitlePanel t;
    t.panel = new QFrame(parent);
    t.panel->setObjectName(QStringLiteral("P_Title"));
    t.panel->setFixedHeight(height);
    t.panel->setAutoFillBackground(true);
    QPalette pal = t.panel->palette();
    pal.setColor(QPalette::Window, QColor(255, 255, 255));
    t.panel->setPalette(pal);
    auto *lay = new QVBoxLayout(t.panel);
    lay->setContentsMargins(12, 4, 12, 4);
    lay->setSpacing(0);
    t.L_SW_Code = new QLabel(SW_Code, t.panel);
    t.L_SW_Code->setObjectName(QStringLiteral("L_SW_Code"));
    QFont big(QStringLiteral("Verdana"));
    big.setPixelSize(24);
    t.L_SW_Code->setFont(big);
    setGreyText(t.L_SW_Code);
    t.L_SW_Desc = new QLabel(t.panel);
    t.L_SW_Desc->setObjectName(QStringLiteral("L_SW_Desc"));
    QFont bold(QStringLiteral("Verdana"));
    bold.setPointSize(8);
    bold.setBold(true);
    t.L_SW_Desc->setFont(bold);
    setGreyText(t.L_SW_Desc);
    lay->addWidget(t.L_SW_Code);
    lay->addWidget(t.L_SW_Desc);
    return t;
}

QPushButton *makeButton(QWidget *parent, const QString &objectName, int width, int height)
{
    auto *b = new ChromeButton(parent);
    b->setObjectName(objectName);
    b->setFixedSize(width, height);
    b->setFlat(true);
    return b;
}

TitlePanel beginDialog(QDialog *dialog)
{
    applyWindowLook(dialog);
    const TitlePanel title = makeTitlePanel(dialog);
    title.L_SW_Code->setText(SW_Code);
    return title;
}

// Installs the dialog's layout, so it is called once per dialog. The zero margins let the title
// panel reach the edges, and a negative spacing keeps the style's own value.
QVBoxLayout *dialogColumn(QDialog *dialog, QWidget *titlePanel, int spacing)
{
    auto *lay = new QVBoxLayout(dialog);
    lay->setContentsMargins(0, 0, 0, 0);
    if (spacing >= 0)
        lay->setSpacing(spacing);
    lay->addWidget(titlePanel);
    return lay;
}

void centreOnScreen(QWidget *window)
{
    // Uses the window's current size, so call it after sizing. An 800 x 600 window in a free area
    // of 1920 x 1040 at the origin moves to (560, 220). Without a screen it stays put.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - window->rect().center());
}

QFrame *makeButtonStrip(QWidget *parent, const QList<QPushButton *> &buttons, int height)
{
    auto *strip = new QFrame(parent);
    strip->setObjectName(QStringLiteral("P_Buttons"));
    strip->setFixedHeight(height);
    auto *lay = new QHBoxLayout(strip);
    lay->setContentsMargins(8, 6, 8, 6);
    // The stretch before the buttons pushes them to the right; makeLeftButtonStrip puts it after
    // them.
    lay->addStretch(1);
    for (QPushButton *b : buttons) {
        // The strip becomes the parent and so the owner of buttons created elsewhere.
        b->setParent(strip);
        lay->addWidget(b);
    }
    return strip;
}

QFrame *makeLeftButtonStrip(QWidget *parent, std::initializer_list<StripButton> buttons, QSize buttonSize, int height,
                            int spacing)
{
    auto *strip = new QFrame(parent);
    strip->setObjectName(QStringLiteral("P_Buttons"));
    strip->setFixedHeight(height);
    auto *lay = new QHBoxLayout(strip);
    lay->setContentsMargins(8, 6, 8, 6);
    lay->setSpacing(spacing);
    for (const StripButton &b : buttons) {
        // The new button is handed back through the entry's own `button` member, which is how the
        // caller gets hold of it.
        b.button = makeButton(strip, QString::fromLatin1(b.name), buttonSize.width(), buttonSize.height());
        // Push buttons in a dialog are auto-default, so Enter could otherwise press one of these
        // while the user is typing in a field.
        b.button->setAutoDefault(false);
        b.button->setDefault(false);
        lay->addWidget(b.button);
    }
    lay->addStretch(1);
    return strip;
}

// Meant to be called before the dialog is run: the zero timer fires once the event loop turns,
// when the dialog is showing and can be ended. With the dialog as context, destroying it first
// cancels the call, and a dialog that is not visible is left alone.
void rejectWhenShown(QDialog *dialog)
{
    QTimer::singleShot(0, dialog, [dialog] {
        if (dialog->isVisible())
            dialog->done(QDialog::Rejected);
    });
}

} // namespace kt
