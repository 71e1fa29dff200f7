#pragma once
// The job file of the external updater, Ethernet_Update.xml beside the
// executable: the device's address, the ports of its boot loader and the list
// of memory writes (firmware image and/or the two configuration banks).

#include <QString>
#include <QStringList>
#include <pugixml.hpp>

namespace kt
{

// Positions of the update options in the dialog's list.
enum UpdateOptionIndex : int {
    kOptionFirmwareAndConfiguration = 0,
    kOptionFirmware = 1,
    kOptionConfiguration = 2,
};

// What the dialog holds when the job is written.
struct UpdateJob {
    QStringList ipParts; // the four address fields, texts as typed
    int option = kOptionFirmwareAndConfiguration;
    bool readBack = true;
};

// Exe_Dir + Ethernet_Update.xml.
QString updateJobFile();

// The files the job names, with the platform's separators.
QString firmwareImageFile(); // Master_Dir + Sim40318.sim
QString bank1JobFile();      // Project_Dir + bin/bank1.bin
QString bank2JobFile();      // Project_Dir + bin/bank2.bin

// Empties `doc` and fills it with the job.
void buildUpdateJob(pugi::xml_document &doc, const UpdateJob &job);

// Writes the job file (atomically, replacing any earlier job). Returns an
// empty string on success or the error text to show.
QString Compile_XML_Parameter_New_Boot(const UpdateJob &job);

} // namespace kt
