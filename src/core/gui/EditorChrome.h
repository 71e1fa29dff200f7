#pragma once
// The look every window shares: background colour and font, the title panel
// with the software code and the window's description, and the button strip.

#include <QAbstractButton>
#include <QColor>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <initializer_list>

namespace kt
{

inline const QColor kBackground(248, 247, 237);
inline const QColor kHoverBlue(204, 232, 255);
inline const QColor kPressedOrange(255, 200, 120);

// Background colour RGB (248, 247, 237), Verdana 8 pt, grey labels.
void applyWindowLook(QWidget *window);

// The face of the program's flat buttons, painted without the style: `face`
// filled, a one-pixel `border`, the icon `iconLeft` pixels from the left
// (centred when there is no text), the text after it aligned by `textAlign`
// up to `textRightMargin` from the right (elided when it does not fit), greyed when disabled, and a focus frame
// while the button has the keyboard.
struct FlatButtonLook {
    QColor face;
    QColor border;
    Qt::Alignment textAlign = Qt::AlignCenter;
    int iconLeft = 6;
    int textRightMargin = 0;
};
void paintFlatButton(QPainter &painter, const QAbstractButton &button, const FlatButtonLook &look);

// Title panel at the top of a dialog: `L_SW_Code` (large grey, shows SW_Code)
// and `L_SW_Desc` (bold grey). The caller places the returned panel.
struct TitlePanel {
    QFrame *panel = nullptr;
    QLabel *L_SW_Code = nullptr;
    QLabel *L_SW_Desc = nullptr;
};
TitlePanel makeTitlePanel(QWidget *parent, int height = 60);

// Flat button with hover and pressed colours, named after its control.
QPushButton *makeButton(QWidget *parent, const QString &objectName, int width = 90, int height = 28);

// Bottom strip holding buttons right-aligned in the given order.
QFrame *makeButtonStrip(QWidget *parent, const QList<QPushButton *> &buttons, int height = 44);

// One button of a left-aligned strip: where to keep it and its control name.
struct StripButton {
    QPushButton *&button;
    const char *name;
};

// Bottom strip of the table editors: buttons of `buttonSize` from the left in
// the given order, none of them a default button (Enter belongs to the
// grid). Each button is created with makeButton and stored in its place.
QFrame *makeLeftButtonStrip(QWidget *parent, std::initializer_list<StripButton> buttons, QSize buttonSize,
                            int height = 40, int spacing = 8);

// The start of a small dialog (new and open project, options, GSDML file
// name, EDE import): the window look and its title panel, the code label
// showing SW_Code. The caller places the panel, usually with dialogColumn.
TitlePanel beginDialog(QDialog *dialog);

// The dialog's column: no margins, `spacing` between parts (-1: the style's),
// the title panel on top. The caller adds the body and the button strip.
QVBoxLayout *dialogColumn(QDialog *dialog, QWidget *titlePanel, int spacing = 0);

// Moves a window to the middle of the primary screen's free area.
void centreOnScreen(QWidget *window);

// Closes an editor whose file could not be loaded, once its showing has
// finished: there is nothing to edit, and no OK may write over the file.
void rejectWhenShown(QDialog *dialog);

} // namespace kt
