#pragma once
// The program's modules: the parts that bring a large library with them
// (the CAN interfaces through Qt SerialBus, the update check through Qt
// Network, the SVG pictures through Qt Svg) are shared objects loaded the
// first time they are needed, so that a start of the program loads none of
// those libraries.
//
// A module is lib<name>.so in the module folder: <program folder>/
// KT_MODULES_FROM_PROGRAM (lib/kt40318 beside bin/, installed and in the
// build tree alike), else the program's own folder. It exports one C
// function, `kt40318_module`, which is handed the interface text the
// program was built with and returns its table of functions when the text
// is its own, or null. A module, once loaded, stays loaded.
//
// Errors: null, with `error` naming the file and the reason.

#include "KtBuildInfo.h"
#include "KtModuleAbi.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace kt
{

// The folders looked in, first to last.
QStringList moduleFolders();

// The table of module `name` for interface `abi`, loaded from the first of
// `folders` that holds it. Loads once per name and returns the same table
// afterwards.
const void *loadModule(const QString &name, const char *abi, const QStringList &folders, QString &error);
inline const void *loadModule(const QString &name, const char *abi, QString &error)
{
    return loadModule(name, abi, moduleFolders(), error);
}

// The text a module and the program must share: the interface's own name and
// revision, the product version, the Qt version built against and a digest of
// the headers that declare the interfaces.
#define KT_MODULE_ABI(iface) iface " / " KT_VERSION " / Qt " QT_VERSION_STR " / " KT_MODULE_INTERFACES

// The entry every module defines.
#define KT_MODULE_ENTRY(abi, table)                                                                        \
    extern "C" Q_DECL_EXPORT const void *kt40318_module(const char *asked)        \
    {                                                                                                      \
        return qstrcmp(asked, abi) == 0 ? static_cast<const void *>(&(table)) : nullptr;                  \
    }

} // namespace kt
