#pragma once
// Finds a window's controls by their object names, as the tests of the
// sibling editors reach them, and moves a grid's current cell through its
// view.

#include "editor/gui/RuleTableView.h"

#include <QLabel>
#include <QObject>
#include <QPushButton>
#include <QTabWidget>

#include <cstdio>
#include <cstdlib>

namespace kt::test
{

// The child of `window` of type T named `name`; a missing control ends the
// test program with its name (a test cannot go on without it).
template <class T> T *named(const QObject *window, const char *name)
{
    T *found = window->findChild<T *>(QLatin1String(name));
    if (!found) {
        std::fprintf(stderr, "no control %s in %s\n", name, qPrintable(window->objectName()));
        std::abort();
    }
    return found;
}

inline QPushButton *button(const QObject *window, const char *name)
{
    return named<QPushButton>(window, name);
}

inline QLabel *label(const QObject *window, const char *name)
{
    return named<QLabel>(window, name);
}

inline RuleTableView *gridView(const QObject *window, const char *name)
{
    return named<RuleTableView>(window, name);
}

// The cells shown by a grid control.
inline RuleGrid &cellsOf(const RuleTableView *view)
{
    return view->ruleModel()->grid();
}

// Makes cell (col, row) of the grid the current one, as a click would.
inline void setCurrentCell(RuleTableView *view, int col, int row)
{
    view->setCurrentIndex(view->ruleModel()->indexOf(col, row));
}

// The grid row (1-based) of the current cell.
inline int currentRow(const RuleTableView *view)
{
    return view->currentIndex().row() + 1;
}

} // namespace kt::test
