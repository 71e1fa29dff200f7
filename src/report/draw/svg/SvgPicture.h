#pragma once
// What the SVG module (libkt40318-svg, Qt Svg) offers the program: a picture
// painted by the caller, written as SVG. The program reaches it through
// kt::svgModule().

#include "core/Modules.h"

#include <QByteArray>
#include <QSize>
#include <QString>

#include <functional>

class QPainter;

namespace kt
{

struct SvgModule {
    // The SVG text of a picture of `size` (its view box the same), titled
    // `title`, painted by `paint`; empty when it could not be drawn.
    QByteArray (*draw)(const QSize &size, const QString &title, const std::function<void(QPainter &)> &paint);
};

inline constexpr char kSvgModuleName[] = "kt40318-svg";
#define KT_SVG_MODULE_ABI KT_MODULE_ABI("SVG picture 1")

// The SVG module, loaded on first use; null with `error` when it cannot be had.
const SvgModule *svgModule(QString &error);

} // namespace kt
