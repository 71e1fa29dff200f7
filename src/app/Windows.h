#pragma once
// The owner of the program's windows. The main window is made with the set;
// every other window is made the first time it is needed, once, as a child of
// the main window, and dies with it. A window made after a language change
// takes the texts in use when it is made, and the ones that follow the
// language take every later change as well.

#include "can/gui/RuleOpener.h"

class QString;
class TFMarquelineFirmWare;
class TFNew_Project;
class TFOpenConf;
class TFAbout;
class TFSoftOptions;
class TFParGen;
class TFDALI_Access;
class TFBoot;
class TFProfinetFileName;
class TFModbus_TCP_Master_Set_Access;
class TFDMXDefVal;
class TFBACnetAccess;
class TFImportEDEFile;
class TFSetAccess;
class TFSNMP_Trap_Access;
class TFReceiveCAN;
class TFTransmitCAN;

namespace kt
{
class TableEditorWindow;

class WindowSet
{
public:
    // Makes the main window with `home` as the folder playing the program's
    // own folder (--home; empty: the program's own choice, setProgramFolders).
    explicit WindowSet(const QString &home);
    // Destroys the main window and with it every window made so far.
    ~WindowSet();
    WindowSet(const WindowSet &) = delete;
    WindowSet &operator=(const WindowSet &) = delete;

    TFMarquelineFirmWare *main() const { return m_main; }
    TFNew_Project *newProject();
    TFOpenConf *openConf();
    TFAbout *about();
    TFSoftOptions *softOptions();
    TFParGen *parGen();
    TFDALI_Access *daliAccess();
    TFBoot *boot();
    TFProfinetFileName *profinetFileName();
    TFModbus_TCP_Master_Set_Access *modbusTcpAccess();
    TFDMXDefVal *dmxDefVal();
    TFBACnetAccess *bacnetAccess();
    TFImportEDEFile *importEdeFile();
    TFSetAccess *setAccess();
    TFSNMP_Trap_Access *snmpTrapAccess();
    TFReceiveCAN *receiveCan();
    TFTransmitCAN *transmitCan();
    // The table editor with this object name ("FReceiveCAN", ...), made if
    // needed; nullptr when no table editor has that name.
    TableEditorWindow *editor(const QString &objectName);
    // Opens the CAN rule editors for the windows that show rules.
    CanRuleOpener ruleOpener();

private:
    // The window in `slot`, made first if there is none yet: a child of the
    // main window, with its table editor extras, following the language
    // changes when `followsLanguage`.
    template <class T> T *once(T *&slot, bool followsLanguage);

    TFMarquelineFirmWare *m_main = nullptr;
    TFNew_Project *m_newProject = nullptr;
    TFOpenConf *m_openConf = nullptr;
    TFAbout *m_about = nullptr;
    TFSoftOptions *m_softOptions = nullptr;
    TFParGen *m_parGen = nullptr;
    TFDALI_Access *m_daliAccess = nullptr;
    TFBoot *m_boot = nullptr;
    TFProfinetFileName *m_profinetFileName = nullptr;
    TFModbus_TCP_Master_Set_Access *m_modbusTcpAccess = nullptr;
    TFDMXDefVal *m_dmxDefVal = nullptr;
    TFBACnetAccess *m_bacnetAccess = nullptr;
    TFImportEDEFile *m_importEdeFile = nullptr;
    TFSetAccess *m_setAccess = nullptr;
    TFSNMP_Trap_Access *m_snmpTrapAccess = nullptr;
    TFReceiveCAN *m_receiveCan = nullptr;
    TFTransmitCAN *m_transmitCan = nullptr;
};

// The program's window set: made by createWindows, destroyed by
// destroyWindows (valid only in between).
WindowSet &windows();
void createWindows(const QString &home);
void destroyWindows();
} // namespace kt
