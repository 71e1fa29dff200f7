/*
 * Owns the main window and makes the other windows on first request, keeping one of each kind. The
 * accessors go through once, which creates the window, adds the editor extras and links it to the
 * main window's languageChanged signal. Windows can also be reached by object name through editor,
 * or through the opener that ruleOpener returns. One WindowSet is held for the whole program:
 * createWindows must run before windows is used, and destroyWindows ends it.
 */
#include "app/Windows.h"

#include "app/UAbout.h"
#include "app/UMarquelineFirmWare.h"
#include "app/UNew_Project.h"
#include "app/UOpenConf.h"
#include "app/USoftOptions.h"
#include "can/gui/UReceiveCAN.h"
#include "can/gui/UTransmitCAN.h"
#include "dali/gui/UDALI_Access.h"
#include "editor/gui/EditorAssist.h"
#include "editor/gui/TableEditorWindow.h"
#include "params/gui/UParGen.h"
#include "sibling/gui/UBACnetAccess.h"
#include "sibling/gui/UDMXDefVal.h"
#include "sibling/gui/UImportEDEFile.h"
#include "sibling/gui/UModbus_TCP_Master_Set_Access.h"
#include "sibling/gui/UProfinetFileName.h"
#include "sibling/gui/USNMP_Trap_Access.h"
#include "sibling/gui/USetAccess.h"
#include "table/gui/TableExchange.h"
#include "update/gui/UBoot.h"

#include <memory>
#include <type_traits>

namespace kt
{

namespace
{
// The holder is built at the first call and stays null until createWindows fills it.
std::unique_ptr<WindowSet> &theSet()
{
    static std::unique_ptr<WindowSet> set;
    return set;
}
} // namespace

WindowSet::WindowSet(const QString &home)
{
    // Made in the body, once every other slot is empty: the main window may
    // ask for a window while it is being made.
    m_main = new TFMarquelineFirmWare(home, *this);
}

WindowSet::~WindowSet()
{
    // The other windows were given m_main as parent, so Qt deletes them together with it; deleting
    // them here as well would free them twice.
    delete m_main;
}

// Returns the window in slot, making it on the first call. The slot is passed by reference, so the
// new pointer is stored in the member and later calls return the same window with its state.
template <class T> T *WindowSet::once(T *&slot, bool followsLanguage)
{
    if (slot)
        return slot;
    slot = new T(m_main);
    // Every rule editor gets its problems panel, undo keys and blocks; every
    // table editor offers CSV export and import (and the CAN editors the CAN
    // database import) in its tables' context menu.
    if constexpr (std::is_base_of_v<TableEditorWindow, T>) {
        // The slot is already filled here, so these helpers receive a fully constructed editor,
        // and they run just once per window.
        attachEditorAssist(slot);
        addTableExchange(slot);
    }
    // This is an ordinary if, so the connect line is compiled for every T: even a window with
    // fixed texts needs an accessible Set_Lang. Using slot as the receiver ends the connection
    // when the window is destroyed.
    if (followsLanguage)
        QObject::connect(m_main, &TFMarquelineFirmWare::languageChanged, slot, &T::Set_Lang);
    return slot;
}

TFNew_Project *WindowSet::newProject()
{
    return once(m_newProject, true);
}

TFOpenConf *WindowSet::openConf()
{
    return once(m_openConf, true);
}

TFAbout *WindowSet::about()
{
    // The about box has fixed texts.
    return once(m_about, false);
}

TFSoftOptions *WindowSet::softOptions()
{
    // Tested here as well as in once, so that the two connections below are made a single time. A
    // second connection would run the main window's slots twice for each signal.
    if (!m_softOptions) {
        once(m_softOptions, true);
        // The options dialog tells the main window what changed.
        QObject::connect(m_softOptions, &TFSoftOptions::settingsStored, m_main, &TFMarquelineFirmWare::setUpdateTimer);
        QObject::connect(m_softOptions, &TFSoftOptions::languageChosen, m_main,
                         &TFMarquelineFirmWare::Change_Language);
    }
    return m_softOptions;
}

TFParGen *WindowSet::parGen()
{
    return once(m_parGen, true);
}

TFDALI_Access *WindowSet::daliAccess()
{
    return once(m_daliAccess, true);
}

TFBoot *WindowSet::boot()
{
    return once(m_boot, true);
}

TFProfinetFileName *WindowSet::profinetFileName()
{
    return once(m_profinetFileName, true);
}

TFModbus_TCP_Master_Set_Access *WindowSet::modbusTcpAccess()
{
    return once(m_modbusTcpAccess, true);
}

TFDMXDefVal *WindowSet::dmxDefVal()
{
    return once(m_dmxDefVal, true);
}

TFBACnetAccess *WindowSet::bacnetAccess()
{
    if (!m_bacnetAccess) {
        // The BACnet editor and its import dialog keep the texts they were
        // made with; the editor runs the program's import dialog.
        once(m_bacnetAccess, false);
        // Asking for the editor therefore also makes the import dialog, if it does not exist yet.
        m_bacnetAccess->setImportDialog(importEdeFile());
    }
    return m_bacnetAccess;
}

TFImportEDEFile *WindowSet::importEdeFile()
{
    return once(m_importEdeFile, false);
}

TFSetAccess *WindowSet::setAccess()
{
    return once(m_setAccess, true);
}

TFSNMP_Trap_Access *WindowSet::snmpTrapAccess()
{
    return once(m_snmpTrapAccess, true);
}

TFReceiveCAN *WindowSet::receiveCan()
{
    return once(m_receiveCan, true);
}

TFTransmitCAN *WindowSet::transmitCan()
{
    return once(m_transmitCan, true);
}

// Finds an editor by its Qt object name, compared with case, and makes it if needed. Gives null
// for a name that is not in the table, so the caller must check.
TableEditorWindow *WindowSet::editor(const QString &objectName)
{
    using Maker = TableEditorWindow *(*)(WindowSet &);
    // The table stores functions instead of windows, so a lookup creates only the editor that
    // matches. The lambdas capture nothing, which lets them convert to plain function pointers.
    static const std::pair<const char *, Maker> editors[] = {
        {"FDALI_Access", [](WindowSet &s) -> TableEditorWindow * { return s.daliAccess(); }},
        {"FModbus_TCP_Master_Set_Access", [](WindowSet &s) -> TableEditorWindow * { return s.modbusTcpAccess(); }},
        {"FDMXDefVal", [](WindowSet &s) -> TableEditorWindow * { return s.dmxDefVal(); }},
        {"FBACnetAccess", [](WindowSet &s) -> TableEditorWindow * { return s.bacnetAccess(); }},
        {"FSetAccess", [](WindowSet &s) -> TableEditorWindow * { return s.setAccess(); }},
        {"FSNMP_Trap_Access", [](WindowSet &s) -> TableEditorWindow * { return s.snmpTrapAccess(); }},
        {"FReceiveCAN", [](WindowSet &s) -> TableEditorWindow * { return s.receiveCan(); }},
        {"FTransmitCAN", [](WindowSet &s) -> TableEditorWindow * { return s.transmitCan(); }},
    };
    for (const auto &[name, make] : editors)
        if (objectName == QLatin1String(name))
            return make(*this);
    return nullptr;
}

CanRuleOpener WindowSet::ruleOpener()
{
    // The opener captures this set and must not be called after the set is destroyed. The casts
    // give both branches one common pointer type.
    return [this](CanRuleTable table, int row, int column) {
        TableEditorWindow *editor = table == CanRuleTable::Receive ? static_cast<TableEditorWindow *>(receiveCan())
                                                                   : static_cast<TableEditorWindow *>(transmitCan());
        // The cell has to be given before exec, which returns only when the editor is closed; its
        // result is passed on to the caller.
        editor->selectAtShow(row, column);
        return editor->exec();
    };
}

WindowSet &windows()
{
    // Q_ASSERT checks this in debug builds only. The set is also still null while createWindows
    // constructs it, so code running then must use the reference passed to the main window.
    Q_ASSERT(theSet());
    return *theSet();
}

void createWindows(const QString &home)
{
    // An existing set is destroyed first, so the old windows are gone before the new main window
    // is made.
    theSet().reset();
    theSet() = std::make_unique<WindowSet>(home);
}

void destroyWindows()
{
    // Deletes the main window and its child windows; calling it with no set does nothing.
    // References obtained from windows are invalid afterwards.
    theSet().reset();
}

} // namespace kt
