#include "app/Windows.h"

#include "app/UAbout.h"
#include "app/UMarquelineFirmWare.h"
#include "app/UNew_Project.h"
#include "app/UOpenConf.h"
#include "app/USoftOptions.h"
#include "can/UReceiveCAN.h"
#include "can/UTransmitCAN.h"
#include "dali/UDALI_Access.h"
#include "params/UParGen.h"
#include "sibling/UBACnetAccess.h"
#include "sibling/UDMXDefVal.h"
#include "sibling/UImportEDEFile.h"
#include "sibling/UModbus_TCP_Master_Set_Access.h"
#include "sibling/UProfinetFileName.h"
#include "sibling/USNMP_Trap_Access.h"
#include "sibling/USetAccess.h"
#include "update/UBoot.h"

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

namespace kt {

void Create_Windows(const QString &home)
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
    FSetAccess = new TFSetAccess(main);
    FSNMP_Trap_Access = new TFSNMP_Trap_Access(main);
    FReceiveCAN = new TFReceiveCAN(main);
    FTransmitCAN = new TFTransmitCAN(main);
    // The options dialog tells the main window what changed.
    QObject::connect(FSoftOptions, &TFSoftOptions::Settings_Stored, FMarquelineFirmWare,
                     &TFMarquelineFirmWare::Set_Update_Timer);
    QObject::connect(FSoftOptions, &TFSoftOptions::Language_Chosen, FMarquelineFirmWare,
                     &TFMarquelineFirmWare::Change_Language);
}

void Destroy_Windows()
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
