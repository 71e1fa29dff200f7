/*
 * Builds the updater's job as an XML document in memory and then saves it. The paths are made from
 * the globals Exe_Dir, Master_Dir and Project_Dir at each call, so these must be set before a job
 * is built. buildUpdateJob writes the values for the whole job, then adds one Operation element
 * per memory write according to the update option. Only the save reports an error, as text.
 */
#include "update/UpdateJob.h"

#include "core/ProductProfile.h"
#include "core/UComon.h"
#include "xml/ProjectXml.h"

#include <QDir>

namespace kt
{

namespace
{

// Fixed values of the device's boot loader.
const char *const kBootPort = "2008";
const char *const kBootPortSec = "2007";

// One memory write of the job.
struct Operation {
    QString fileName;
    // These pointers are not copies; the callers pass string literals, which live as long as the
    // program.
    const char *startAddress;
    const char *bankType;
    const char *writeCss;
    // True for the last write of a job only, since a device back in its application would miss the
    // writes that follow.
    bool goToAppAfter;
};

void addOperation(pugi::xml_node operations, const Operation &op, bool readBack)
{
    using xml::addTextChild;
    const QString zero = QStringLiteral("0");
    pugi::xml_node o = operations.append_child("Operation");
    addTextChild(o, "Ope_Protection_Enabled", {});
    addTextChild(o, "Ope_GoToBoot_Before", zero);
    addTextChild(o, "Ope_GoToApp_Before", zero);
    // Left empty; the address is given once for the whole job, in IP_Address_Dev.
    addTextChild(o, "Ope_IP_Address", {});
    addTextChild(o, "Ope_Port", QString::fromLatin1(kBootPort));
    addTextChild(o, "Ope_Port_Sec", QString::fromLatin1(kBootPortSec));
    addTextChild(o, "Ope_Erase_Memory", zero);
    addTextChild(o, "Ope_FileName", op.fileName);
    addTextChild(o, "Ope_Start_Address", QString::fromLatin1(op.startAddress));
    addTextChild(o, "Ope_Memory_Type", zero);
    addTextChild(o, "Ope_Bank_Type", QString::fromLatin1(op.bankType));
    addTextChild(o, "Ope_Read_Back", readBack ? QStringLiteral("1") : zero);
    addTextChild(o, "Ope_Write_CSS", QString::fromLatin1(op.writeCss));
    addTextChild(o, "Ope_Address_CSS", QStringLiteral("0x07A00"));
    addTextChild(o, "Ope_Command_CSS", QStringLiteral("0x02"));
    addTextChild(o, "Ope_Write_Internal_Data", zero);
    addTextChild(o, "Ope_WID_Address", QStringLiteral("0x07810"));
    addTextChild(o, "Ope_WID_Command", QStringLiteral("0x02"));
    addTextChild(o, "Ope_WID_Data", QStringLiteral("0x00, 0x00, 0x00, 0x01"));
    addTextChild(o, "Ope_GoToApp_After", op.goToAppAfter ? QStringLiteral("1") : zero);
}

} // namespace

QString updateJobFile()
{
    return Exe_Dir + QStringLiteral("/Ethernet_Update.xml");
}

QString firmwareImageFile()
{
    // This path is written into the job for another program to open, so it gets the platform's
    // separators. updateJobFile keeps "/" because its path is used by this program's own save.
    return QDir::toNativeSeparators(Master_Dir + QStringLiteral("/Sim40318.sim"));
}

QString bank1JobFile()
{
    return QDir::toNativeSeparators(Project_Dir + QStringLiteral("/bin/bank1.bin"));
}

QString bank2JobFile()
{
    return QDir::toNativeSeparators(Project_Dir + QStringLiteral("/bin/bank2.bin"));
}

void buildUpdateJob(pugi::xml_document &doc, const UpdateJob &job)
{
    using xml::addTextChild;
    // Drops earlier content, so a document used twice does not end up with two root elements.
    doc.reset();
    pugi::xml_node root = doc.append_child("Ethernet_Update");
    addTextChild(root, "Version", QStringLiteral("1000"));
    addTextChild(root, "Title", QStringLiteral("ZantorTec - KT40318 Ethernet Update"));
    // The parts are joined as they stand: 192, 168, 0 and 1 become 192.168.0.1.
    addTextChild(root, "IP_Address_Dev", job.ipParts.join(u'.'));
    addTextChild(root, "Application_Port", QStringLiteral("10000"));
    addTextChild(root, "Boot_Port", QString::fromLatin1(kBootPort));
    addTextChild(root, "Boot_Port_Sec", QString::fromLatin1(kBootPortSec));
    addTextChild(root, "Address_Protection", QStringLiteral("0x07800"));
    pugi::xml_node protections = root.append_child("Protections");
    addTextChild(protections, "Protection", profile().protectionCode);
    pugi::xml_node operations = root.append_child("Operations");

    const int option = job.option;
    // Firmware alone is a job of one write, so that write also carries the return to the
    // application. With the configuration included, the bank 2 write carries it instead. An option
    // outside the three leaves Operations empty.
    if (option == kOptionFirmwareAndConfiguration || option == kOptionFirmware)
        addOperation(operations, {firmwareImageFile(), "0x8000", "1", "1", option == kOptionFirmware}, job.readBack);
    if (option == kOptionFirmwareAndConfiguration || option == kOptionConfiguration) {
        addOperation(operations, {bank1JobFile(), "0x07000", "2", "0", false}, job.readBack);
        // The last write tells the device to return to its application.
        addOperation(operations, {bank2JobFile(), "0x80000", "2", "0", true}, job.readBack);
    }
}

QString Compile_XML_Parameter_New_Boot(const UpdateJob &job)
{
    pugi::xml_document doc;
    buildUpdateJob(doc, job);
    return xml::save(doc, updateJobFile());
}

} // namespace kt
