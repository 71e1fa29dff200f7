#pragma once
// A step button of the main window: a flat white button with a thin border,
// its picture at the left and its caption left-aligned beside it, light blue
// under the mouse and orange while pressed. It paints itself: a style sheet
// for it made every button and every paint go through the style-sheet
// machinery, a good part of the main window's start.

#include <QToolButton>

class StepButton final : public QToolButton
{
public:
    explicit StepButton(QWidget *parent = nullptr);

    // The background of a state (tests and the paint share it).
    static QColor background(bool down, bool hovered);

protected:
    void paintEvent(QPaintEvent *event) override;
};
