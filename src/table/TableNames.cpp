/*
 * Describes the rule tables as one list, built on first use, and finds entries in it by table name
 * or by file and page. An entry holds the columns with their grid positions and the values for
 * missing attributes, so callers can treat the different files alike. openProjectTable() joins an
 * entry with a project folder: the path comes first, because the BACnet key and format both depend
 * on the type found beside it. The list does not change after it is built, so the pointers handed
 * out remain valid while the program runs.
 */
#include "table/TableNames.h"

#include "can/CanFrameFiles.h"
#include "dali/DaliAccessFile.h"
#include "sibling/BacnetAccessFile.h"
#include "sibling/DmxDefaultValues.h"
#include "sibling/ModbusTcpmAccessFile.h"
#include "sibling/ModbusmAccessFile.h"
#include "sibling/SnmpTrapFile.h"

#include <QDir>
#include <QFileInfo>

namespace kt
{

namespace
{

const QString kY = QStringLiteral("Y");
const QString kN = QStringLiteral("N");

// Columns named by `names`, column i in grid column i + 1, each missing
// attribute giving `missing(name)`.
template <typename Names, typename Missing>
std::vector<TableColumn> attributeColumns(const Names &names, Missing missing)
{
    // `missing` is called here, once per name, while the list is being built. Its answer is then
    // fixed for the whole run and cannot depend on a project or on the other cells of a rule.
    std::vector<TableColumn> cols;
    int c = 1;
    for (const char *n : names) {
        const QString name = QString::fromLatin1(n);
        cols.push_back({name, c++, missing(name)});
    }
    return cols;
}

// A null loadDefault becomes an empty string, so a column without a default loads as an empty
// cell. Order in the format's column list decides the grid column, the first one being 1.
std::vector<TableColumn> modbusColumns(const ModbusTableFormat &table)
{
    std::vector<TableColumn> cols;
    int c = 1;
    for (const ModbusColumn &m : table.columns)
        cols.push_back({QString::fromLatin1(m.attribute), c++,
                        m.loadDefault ? QString::fromLatin1(m.loadDefault) : QString(), m.savedAsN});
    return cols;
}

// Leaves the shape at Rows and both special flags off. A table that needs a flag gets it set on
// the returned value before it is moved into the list. An empty `key` means that no column ends
// the rules.
TableKind rowsKind(const char *name, const char *file, int page, std::vector<TableColumn> cols, const char *key)
{
    TableKind k;
    k.name = QString::fromLatin1(name);
    k.fileName = QString::fromLatin1(file);
    k.page = page;
    k.columns = std::move(cols);
    k.key = QString::fromLatin1(key);
    return k;
}

// The order of the push_back calls is the order of the help text and of every search. A pair of
// file name and page must stay unique, since tableKindOfFile() returns the first match.
std::vector<TableKind> makeKinds()
{
    std::vector<TableKind> kinds;

    TableKind dali;
    dali.name = QStringLiteral("dali");
    dali.fileName = QStringLiteral("DALI_Access.xml");
    dali.shape = TableShape::OneLine;
    // Every device column carries the same grid column, so only its place in the list tells the
    // devices apart. No key is set, which makes tableKeyColumn() answer -1.
    for (int n = 0; n < kDaliDevices; ++n)
        dali.columns.push_back({daliDeviceElement(n), DALI_ColEnable, QStringLiteral("0")});
    kinds.push_back(std::move(dali));

    // A receive rule loaded without an attribute: Enable "Y", TimeOut "0".
    kinds.push_back(
        rowsKind("receive", "CAN_Rec_Frames.xml", 0,
                 attributeColumns(kCanRecAttributes,
                                  [](const QString &a) {
                                      // Any other attribute, COBID included, comes up empty; a
                                      // rule without COBID therefore has an empty key cell.
                                      return a == u"Enable" ? kY : a == u"TimeOut" ? QStringLiteral("0") : QString();
                                  }),
                 "COBID"));

    // A transmit rule: the editor's defaults (type 11 bits, sent on change).
    const CanSendOptions send;
    TableKind transmit =
        rowsKind("transmit", "CAN_Send_Frames.xml", 0,
                 attributeColumns(kCanSendAttributes,
                                  [&send](const QString &a) {
                                      // Type and trigger are taken from a default CanSendOptions,
                                      // so a change there changes these values too. Send_Type 0
                                      // gives OnChange "Y" and OnTimer "N", 1 gives the reverse,
                                      // and any other number gives "N" for both. Capturing `send`
                                      // by reference works because attributeColumns() runs the
                                      // lambda before it returns.
                                      if (a == u"Enable")
                                          return kY;
                                      if (a == u"CAN_Type")
                                          return QString::fromLatin1(send.CAN_Type == 0 ? kCanType11 : kCanType29);
                                      if (a == u"OnChange")
                                          return send.Send_Type == 0 ? kY : kN;
                                      if (a == u"OnCMD")
                                          return kN;
                                      if (a == u"OnTimer")
                                          return send.Send_Type == 1 ? kY : kN;
                                      return QString();
                                  }),
                 "COBID");
    // Time stays empty in the column list because its value depends on another cell of the same
    // rule, which one fixed string per column cannot express.
    transmit.timerGetsDefaultTime = true;
    kinds.push_back(std::move(transmit));

    // Both tables live in one file and differ only in page and column list; the same holds for the
    // other read and write pairs below.
    kinds.push_back(rowsKind("modbus-tcp-read", "ModbusTCPM_SetAccess.xml", 0, modbusColumns(modbusTcpmFormat().read),
                             "IP_Address"));
    kinds.push_back(rowsKind("modbus-tcp-write", "ModbusTCPM_SetAccess.xml", 1, modbusColumns(modbusTcpmFormat().write),
                             "IP_Address"));
    kinds.push_back(
        rowsKind("modbus-read", "ModbusM_SetAccess.xml", 0, modbusColumns(modbusMFormat().read), "Slave_ID"));
    kinds.push_back(
        rowsKind("modbus-write", "ModbusM_SetAccess.xml", 1, modbusColumns(modbusMFormat().write), "Slave_ID"));

    // The QLatin1String only points into the temporary byte array, which lives until the end of
    // this expression. Stored in a variable of its own, it would be left dangling.
    const auto bacnetMissing = [](const QString &a) { return bacnetAttributeDefault(QLatin1String(a.toLatin1())); };
    // The key is left empty on purpose: the list is shared by all projects, while the BACnet key
    // differs between them, so tableKeyColumn() looks it up for a given path.
    const auto bacnetKind = [&](const char *name, int page, const auto &attrs) {
        TableKind k = rowsKind(name, "BACnet_Master_Access.xml", page, attributeColumns(attrs, bacnetMissing), "");
        k.keyByBacnetType = true;
        kinds.push_back(std::move(k));
    };
    bacnetKind("bacnet", 0, kBacnetReadAttrs);
    bacnetKind("bacnet-write", 1, kBacnetWriteAttrs);

    // Unlike a transmit rule, a rule without its trigger attributes gets "N" for all three of
    // them.
    const auto snmpMissing = [](const QString &a) {
        if (a == u"Enable")
            return kY;
        if (a == u"On_Change" || a == u"On_Command" || a == u"On_Timer")
            return kN;
        if (a == u"Conversion")
            return QStringLiteral("None");
        return QString();
    };
    kinds.push_back(
        rowsKind("snmp-read", "SNMP_Trap.xml", 0, attributeColumns(kSnmpReadAttrs, snmpMissing), "Community_Name"));
    kinds.push_back(
        rowsKind("snmp-write", "SNMP_Trap.xml", 1, attributeColumns(kSnmpWriteAttrs, snmpMissing), "Community_Name"));

    // A channel loaded without an attribute shows an empty cell.
    kinds.push_back(rowsKind("dmx", "DMX_Default_Values.xml", 0,
                             {{QStringLiteral("Default_Value"), kDmxValueCol, QString()},
                              {QStringLiteral("Mnemonic"), kDmxMnemonicCol, QString()}},
                             ""));
    return kinds;
}

} // namespace

QStringList TableKind::columnNames() const
{
    QStringList names;
    for (const TableColumn &c : columns)
        names << c.name;
    return names;
}

// The result is an index into `columns`, not a grid column: the first attribute of "receive" has
// index 0 but grid column 1. Names must match exactly, upper and lower case included.
int TableKind::columnIndex(const QString &name) const
{
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name == name)
            return int(i);
    return -1;
}

const std::vector<TableKind> &tableKinds()
{
    // A local static is built once, at the first call, even when several threads arrive together.
    static const std::vector<TableKind> kinds = makeKinds();
    return kinds;
}

const TableKind *findTableKind(const QString &name)
{
    for (const TableKind &k : tableKinds())
        if (k.name == name)
            return &k;
    return nullptr;
}

// Both parts must match: "ModbusTCPM_SetAccess.xml" with page 1 gives "modbus-tcp-write", with
// page 2 nullptr.
const TableKind *tableKindOfFile(const QString &fileName, int page)
{
    for (const TableKind &k : tableKinds())
        if (k.fileName == fileName && k.page == page)
            return &k;
    return nullptr;
}

int tableKeyColumn(const TableKind &kind, const QString &path)
{
    // Has to come before the lookup by name, because the BACnet entries have an empty key and
    // would end up as -1. The type is asked for at each call, so the answer is tied to `path`, not
    // to the entry.
    if (kind.keyByBacnetType)
        return bacnetKeyColumn(bacnetTypeBeside(path));
    const int i = kind.columnIndex(kind.key);
    return i < 0 ? -1 : kind.columns[size_t(i)].gridColumn;
}

ProjectTable openProjectTable(const TableKind &kind, const QString &projectDir)
{
    ProjectTable t;
    // Only the address is kept, so `kind` must outlive the result. Entries of tableKinds() do; a
    // local copy would not.
    t.kind = &kind;
    t.path = QDir(projectDir).filePath(kind.fileName);
    t.keyColumn = tableKeyColumn(kind, t.path);
    const QString &f = kind.fileName;
    // The format depends on the file alone, so both pages of a file get the same kind of format. A
    // file name without a branch here leaves `format` null, which means that a table added to
    // makeKinds() needs a branch as well.
    if (f == u"DALI_Access.xml") {
        t.format = daliAccessFormat();
    } else if (f == u"CAN_Rec_Frames.xml") {
        t.format = canRecFormat();
    } else if (f == u"CAN_Send_Frames.xml") {
        t.format = canSendFormat();
    } else if (f == u"ModbusTCPM_SetAccess.xml") {
        t.format = modbusTcpmAccessFormat();
    } else if (f == u"ModbusM_SetAccess.xml") {
        t.format = modbusMAccessFormat();
    } else if (f == u"BACnet_Master_Access.xml") {
        t.format = bacnetAccessFormat(bacnetTypeBeside(t.path));
    } else if (f == u"SNMP_Trap.xml") {
        t.format = snmpTrapFormat();
    } else if (f == u"DMX_Default_Values.xml") {
        // The channel count comes from ParGen.xml, which must be readable.
        const int channels = DMX_Num_Channels(QDir(projectDir).filePath(QStringLiteral("ParGen.xml")), &t.error);
        // A format is created even when the count could not be read, so callers must look at
        // `error` before they use it.
        t.format = dmxFormat(channels);
    }
    return t;
}

QString tableKindsHelp()
{
    QString out = QStringLiteral("tables (name: file, columns in file order, key column marked *):\n");
    for (const TableKind &k : tableKinds()) {
        QStringList cols;
        if (k.shape == TableShape::OneLine) {
            // The DALI columns are shortened to the first and last name; front() and back() need
            // at least one column.
            cols << k.columns.front().name + QStringLiteral(" .. ") + k.columns.back().name +
                        QStringLiteral(" (one line: \"1\" device present, \"0\" absent)");
        } else {
            for (const TableColumn &c : k.columns)
                cols << (c.name == k.key ? c.name + u'*' : c.name);
        }
        QString line = QStringLiteral("  %1: %2").arg(k.name, k.fileName);
        // BACnet is tested first because its key is empty as well, and it would otherwise be
        // listed as a table without a key. The shape test keeps the same note away from the DALI
        // table.
        if (k.keyByBacnetType)
            line += QStringLiteral(" (key: IP_Address_Slave_ID, or Object_Type when the project's BACnet type is "
                                   "neither 0 nor 1)");
        else if (k.key.isEmpty() && k.shape == TableShape::Rows)
            line += QStringLiteral(" (one line per channel, no key)");
        out += line + QStringLiteral("\n    ") + cols.join(QStringLiteral(", ")) + u'\n';
    }
    return out;
}

} // namespace kt
