#include "app/Windows.h"

#include "app/UAbout.h"
#include "app/UMarquelineFirmWare.h"
#include "app/UNew_Project.h"
#include "app/UOpenConf.h"
#include "app/USoftOptions.h"
#include "can/gui/UReceiveCAN.h"
#include "can/gui/UTransmitCAN.h"
#include "dali/gui/UDALI_Access.h"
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
std::unique_ptr<WindowSet> &theSet()
{
    static std::unique_ptr<WindowSet> set;
    return set;
}
} // namespace

WindowSet::WindowSet(const QString &home) : m_main(new TFMarquelineFirmWare(home, *this)) {}

WindowSet::~WindowSet()
{
    delete m_main;
}

template <class T> T *WindowSet::made(T *window, bool followsLanguage)
{
    // Every table editor offers CSV export and import (and the CAN editors
    // the CAN database import) in its tables' context menu.
    if constexpr (std::is_base_of_v<TableEditorWindow, T>)
        addTableExchange(window);
    if (followsLanguage)
        QObject::connect(m_main, &TFMarquelineFirmWare::languageChanged, window, &T::Set_Lang);
    return window;
}

TFNew_Project *WindowSet::newProject()
{
    return m_newProject ? m_newProject : m_newProject = made(new TFNew_Project(m_main), true);
}

TFOpenConf *WindowSet::openConf()
{
    return m_openConf ? m_openConf : m_openConf = made(new TFOpenConf(m_main), true);
}

TFAbout *WindowSet::about()
{
    // The about box has fixed texts.
    return m_about ? m_about : m_about = made(new TFAbout(m_main), false);
}

TFSoftOptions *WindowSet::softOptions()
{
    if (!m_softOptions) {
        m_softOptions = made(new TFSoftOptions(m_main), true);
        // The options dialog tells the main window what changed.
        QObject::connect(m_softOptions, &TFSoftOptions::settingsStored, m_main, &TFMarquelineFirmWare::setUpdateTimer);
        QObject::connect(m_softOptions, &TFSoftOptions::languageChosen, m_main,
                         &TFMarquelineFirmWare::Change_Language);
    }
    return m_softOptions;
}

TFParGen *WindowSet::parGen()
{
    return m_parGen ? m_parGen : m_parGen = made(new TFParGen(m_main), true);
}

TFDALI_Access *WindowSet::daliAccess()
{
    return m_daliAccess ? m_daliAccess : m_daliAccess = made(new TFDALI_Access(m_main), true);
}

TFBoot *WindowSet::boot()
{
    return m_boot ? m_boot : m_boot = made(new TFBoot(m_main), true);
}

TFProfinetFileName *WindowSet::profinetFileName()
{
    return m_profinetFileName ? m_profinetFileName : m_profinetFileName = made(new TFProfinetFileName(m_main), true);
}

TFModbus_TCP_Master_Set_Access *WindowSet::modbusTcpAccess()
{
    return m_modbusTcpAccess ? m_modbusTcpAccess
                             : m_modbusTcpAccess = made(new TFModbus_TCP_Master_Set_Access(m_main), true);
}

TFDMXDefVal *WindowSet::dmxDefVal()
{
    return m_dmxDefVal ? m_dmxDefVal : m_dmxDefVal = made(new TFDMXDefVal(m_main), true);
}

TFBACnetAccess *WindowSet::bacnetAccess()
{
    if (!m_bacnetAccess) {
        // The BACnet editor and its import dialog keep the texts they were
        // made with; the editor runs the program's import dialog.
        m_bacnetAccess = made(new TFBACnetAccess(m_main), false);
        m_bacnetAccess->setImportDialog(importEdeFile());
    }
    return m_bacnetAccess;
}

TFImportEDEFile *WindowSet::importEdeFile()
{
    return m_importEdeFile ? m_importEdeFile : m_importEdeFile = made(new TFImportEDEFile(m_main), false);
}

TFSetAccess *WindowSet::setAccess()
{
    return m_setAccess ? m_setAccess : m_setAccess = made(new TFSetAccess(m_main), true);
}

TFSNMP_Trap_Access *WindowSet::snmpTrapAccess()
{
    return m_snmpTrapAccess ? m_snmpTrapAccess : m_snmpTrapAccess = made(new TFSNMP_Trap_Access(m_main), true);
}

TFReceiveCAN *WindowSet::receiveCan()
{
    return m_receiveCan ? m_receiveCan : m_receiveCan = made(new TFReceiveCAN(m_main), true);
}

TFTransmitCAN *WindowSet::transmitCan()
{
    return m_transmitCan ? m_transmitCan : m_transmitCan = made(new TFTransmitCAN(m_main), true);
}

TableEditorWindow *WindowSet::editor(const QString &objectName)
{
    using Maker = TableEditorWindow *(*)(WindowSet &);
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
    return [this](CanRuleTable table, int row, int column) {
        TableEditorWindow *editor = table == CanRuleTable::Receive ? static_cast<TableEditorWindow *>(receiveCan())
                                                                   : static_cast<TableEditorWindow *>(transmitCan());
        editor->selectAtShow(row, column);
        return editor->exec();
    };
}

WindowSet &windows()
{
    Q_ASSERT(theSet());
    return *theSet();
}

void createWindows(const QString &home)
{
    theSet().reset();
    theSet() = std::make_unique<WindowSet>(home);
}

void destroyWindows()
{
    theSet().reset();
}

} // namespace kt
