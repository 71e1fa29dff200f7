#pragma once
// Reaching a window's controls from a test the way a user names them: by
// object name. The search covers the window's own widgets, timers and menus
// at any depth but does not look inside other windows (a dialog or a popup
// menu parented to the window is found itself, its controls are its own), so a name shared by two windows is never
// confused. A missing control or one whose name is not unique in its window
// ends the test run with the name in the message.

#include <QList>
#include <QObject>
#include <QString>
#include <QWidget>
#include <QtGlobal>

namespace kt::test
{

namespace detail
{
inline void collectControls(const QObject *parent, const QString &name, const QMetaObject &type, QList<QObject *> &out)
{
    for (QObject *c : parent->children()) {
        if (c->objectName() == name && type.cast(c))
            out << c;
        auto *w = qobject_cast<QWidget *>(c);
        if (!w || !w->isWindow())
            collectControls(c, name, type, out);
    }
}
} // namespace detail

template <class T> T *ctl(const QObject *window, const QString &name)
{
    QList<QObject *> found;
    detail::collectControls(window, name, T::staticMetaObject, found);
    if (found.size() != 1)
        qFatal("%s: %lld controls of type %s named \"%s\" (one expected)", qPrintable(window->objectName()),
               static_cast<long long>(found.size()), T::staticMetaObject.className(), qPrintable(name));
    return static_cast<T *>(found.front());
}

template <class T> T *ctl(const QObject *window, const char *name)
{
    return ctl<T>(window, QString::fromLatin1(name));
}

} // namespace kt::test
