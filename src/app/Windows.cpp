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

TFMarquelineFirmWare *FMarquelineFirmWare = nullptr;
TFNew_Project *FNew_Project = nullptr;
TFOpenConf *FOpenConf = nullptr;
TFAbout *FAbout = nullptr;
TFSoftOptions *FSoftOptions = nullptr;
TFParGen *FParGen = nullptr;
TFDALI_Access *FDALI_Access = nullptr;
TFBoot *FBoot = nullptr;
TFProfinetFileName *FProfinetFileName = nullptr;
TFModbus_TCP_Master_Set_Access *FModbus_TCP_Master_Set_Access = nullptr;
TFDMXDefVal *FDMXDefVal = nullptr;
TFBACnetAccess *FBACnetAccess = nullptr;
TFImportEDEFile *FImportEDEFile = nullptr;
TFSetAccess *FSetAccess = nullptr;
TFSNMP_Trap_Access *FSNMP_Trap_Access = nullptr;
TFReceiveCAN *FReceiveCAN = nullptr;
TFTransmitCAN *FTransmitCAN = nullptr;

namespace kt
{

void createWindows(const QString &home)
{
    FMarquelineFirmWare = new TFMarquelineFirmWare(home);
    QWidget *main = FMarquelineFirmWare;
    FNew_Project = new TFNew_Project(main);
    FOpenConf = new TFOpenConf(main);
    FAbout = new TFAbout(main);
    FSoftOptions = new TFSoftOptions(main);
    FParGen = new TFParGen(main);
    FDALI_Access = new TFDALI_Access(main);
    FBoot = new TFBoot(main);
    FProfinetFileName = new TFProfinetFileName(main);
    FModbus_TCP_Master_Set_Access = new TFModbus_TCP_Master_Set_Access(main);
    FDMXDefVal = new TFDMXDefVal(main);
    FBACnetAccess = new TFBACnetAccess(main);
    FImportEDEFile = new TFImportEDEFile(main);
    // The BACnet editor runs the program's import dialog.
    FBACnetAccess->setImportDialog(FImportEDEFile);
    FSetAccess = new TFSetAccess(main);
    FSNMP_Trap_Access = new TFSNMP_Trap_Access(main);
    FReceiveCAN = new TFReceiveCAN(main);
    FTransmitCAN = new TFTransmitCAN(main);
    // Every rule editor gets its problems panel, undo keys and blocks; every
    // table editor offers CSV export and import (and the CAN editors the CAN
    // database import) in its tables' context menu.
    for (kt::TableEditorWindow *editor : main->findChildren<kt::TableEditorWindow *>(Qt::FindDirectChildrenOnly)) {
        kt::attachEditorAssist(editor);
        kt::addTableExchange(editor);
    }
    // The options dialog tells the main window what changed.
    QObject::connect(FSoftOptions, &TFSoftOptions::settingsStored, FMarquelineFirmWare,
                     &TFMarquelineFirmWare::setUpdateTimer);
    QObject::connect(FSoftOptions, &TFSoftOptions::languageChosen, FMarquelineFirmWare,
                     &TFMarquelineFirmWare::Change_Language);
    // After the main window, every window that follows the language takes
    // its texts again, in this order (the about box has fixed texts; the
    // BACnet editor and the EDE import keep those they were created with).
    auto *m = FMarquelineFirmWare;
    const auto changed = &TFMarquelineFirmWare::languageChanged;
    QObject::connect(m, changed, FNew_Project, &TFNew_Project::Set_Lang);
    QObject::connect(m, changed, FOpenConf, &TFOpenConf::Set_Lang);
    QObject::connect(m, changed, FSoftOptions, &TFSoftOptions::Set_Lang);
    QObject::connect(m, changed, FBoot, &TFBoot::Set_Lang);
    QObject::connect(m, changed, FParGen, &TFParGen::Set_Lang);
    QObject::connect(m, changed, FDALI_Access, &TFDALI_Access::Set_Lang);
    QObject::connect(m, changed, FProfinetFileName, &TFProfinetFileName::Set_Lang);
    QObject::connect(m, changed, FModbus_TCP_Master_Set_Access, &TFModbus_TCP_Master_Set_Access::Set_Lang);
    QObject::connect(m, changed, FDMXDefVal, &TFDMXDefVal::Set_Lang);
    QObject::connect(m, changed, FSNMP_Trap_Access, &TFSNMP_Trap_Access::Set_Lang);
    QObject::connect(m, changed, FSetAccess, &TFSetAccess::Set_Lang);
    QObject::connect(m, changed, FReceiveCAN, &TFReceiveCAN::Set_Lang);
    QObject::connect(m, changed, FTransmitCAN, &TFTransmitCAN::Set_Lang);
}

void destroyWindows()
{
    delete FMarquelineFirmWare;
    FMarquelineFirmWare = nullptr;
    FNew_Project = nullptr;
    FOpenConf = nullptr;
    FAbout = nullptr;
    FSoftOptions = nullptr;
    FParGen = nullptr;
    FDALI_Access = nullptr;
    FBoot = nullptr;
    FProfinetFileName = nullptr;
    FModbus_TCP_Master_Set_Access = nullptr;
    FDMXDefVal = nullptr;
    FBACnetAccess = nullptr;
    FImportEDEFile = nullptr;
    FSetAccess = nullptr;
    FSNMP_Trap_Access = nullptr;
    FReceiveCAN = nullptr;
    FTransmitCAN = nullptr;
}

} // namespace kt
