#pragma once
// The program's own icons, drawn as shapes at whatever size and pixel ratio
// they are asked for: nothing is read from disk or from the desktop's icon
// theme, so showing them costs no file access at start. A disabled icon is
// drawn in the palette's disabled text colour.

#include <QIcon>

namespace kt
{
enum class DrawnIcon {
    Info,     // an "i" in a round badge
    Options,  // three sliders
    Close,    // a cross in a round badge
    StepArrow // an arrow pointing right
};

QIcon drawnIcon(DrawnIcon which);
} // namespace kt
