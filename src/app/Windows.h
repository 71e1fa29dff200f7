#pragma once
// The windows of the program: each created once at start, in a fixed order,
// and held in one global instance until the end.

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

extern TFMarquelineFirmWare *FMarquelineFirmWare;
extern TFNew_Project *FNew_Project;
extern TFOpenConf *FOpenConf;
extern TFAbout *FAbout;
extern TFSoftOptions *FSoftOptions;
extern TFParGen *FParGen;
extern TFDALI_Access *FDALI_Access;
extern TFBoot *FBoot;
extern TFProfinetFileName *FProfinetFileName;
extern TFModbus_TCP_Master_Set_Access *FModbus_TCP_Master_Set_Access;
extern TFDMXDefVal *FDMXDefVal;
extern TFBACnetAccess *FBACnetAccess;
extern TFImportEDEFile *FImportEDEFile;
extern TFSetAccess *FSetAccess;
extern TFSNMP_Trap_Access *FSNMP_Trap_Access;
extern TFReceiveCAN *FReceiveCAN;
extern TFTransmitCAN *FTransmitCAN;

class QString;

namespace kt {
// Creates every window in the start order; the main window's creation runs
// first with `home` as the folder playing the program's own folder (--home;
// empty: the program's own choice, setProgramFolders). The dialogs are
// children of the main window and die with it.
void createWindows(const QString &home);
// Destroys the main window (and with it every dialog) and clears the globals.
void destroyWindows();
} // namespace kt
