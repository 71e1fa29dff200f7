// The update record of a project (bin/updates.xml): read as the main window
// and the report read it, and appended to as after an update.
#include "fuzz/FuzzCommon.h"
#include "update/UpdateHistory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    (void)kt::fuzz::projectFile("bin/updates.xml", data, size);
    const QString bin = Project_Dir + QStringLiteral("/bin");
    const kt::UpdateHistory h = kt::readUpdateHistory(bin);
    (void)kt::lastConfigurationRecord(h);
    kt::UpdateRecord r;
    r.utc = QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
    r.option = 1; // no banks copied
    const kt::RecordOutcome out = kt::recordUpdate(bin, r);
    if (!out.keptAside.isEmpty())
        QFile::remove(out.keptAside);
    return 0;
}
