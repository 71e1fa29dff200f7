/*
 * Builds the GSDML device description of a PROFINET gateway as indented XML text and saves it. Two
 * project files supply the input length and station name, the product profile supplies the vendor
 * and device numbers, and nearly everything else is fixed text. Reading comes first, and a failure
 * there ends the work before anything is written. The section writers share one line writer whose
 * stack of open tags decides indentation and closing tags, so each section must close what it
 * opens. Sections refer to each other and to the text list by identifier strings, which must match
 * exactly. Composing and checking a file name are separate steps that the writing does not
 * perform.
 */
#include "sibling/UProfinetXML.h"

#include "core/ProductProfile.h"
#include "dali/DaliAccessFile.h"
#include "xml/AtomicSave.h"
#include "xml/ProjectXml.h"

#include <QFileInfo>

#include <algorithm>
#include <initializer_list>
#include <utility>

// Each selected entry adds 8 to the length, so three selected entries give 24. A missing or
// unreadable file gives 0 without an error, so a caller who must tell these cases apart has to
// load the file itself, as Load_GSDML_Values does.
int DALI_Input_Length(const QString &daliFile)
{
    // Tested first so that a missing file gives 0 whatever loadDaliAccess would put into the
    // selection.
    if (!QFileInfo(daliFile).isFile())
        return 0;
    kt::DALI_Selection sel{};
    if (!kt::loadDaliAccess(daliFile, sel).isEmpty())
        return 0;
    return 8 * int(std::count(sel.begin(), sel.end(), true));
}

QString Load_GSDML_Values(const QString &parGenFile, const QString &daliFile, GsdmlValues &values)
{
    // Both error returns below happen before any value is set, so after a failure the caller holds
    // default values and nothing left from an earlier call.
    values = GsdmlValues();
    // A file that is there but cannot be read would give wrong values.
    kt::DALI_Selection sel{};
    if (const QString err = kt::loadDaliAccess(daliFile, sel); !err.isEmpty())
        return err;
    pugi::xml_document doc;
    const kt::xml::LoadResult par = kt::xml::load(doc, parGenFile);
    // Only a file that exists and cannot be parsed is an error; a missing one is handled further
    // down with fixed lengths.
    if (par.exists && !par.ok)
        return par.error;

    values.inputLength = DALI_Input_Length(daliFile);
    values.stationName.clear();
    if (par.exists) {
        const pugi::xml_node root = kt::xml::container(doc);
        values.stationName = kt::xml::text(kt::xml::child(root, "PROFINET_NAME_STA"));
        // The flag must be exactly "1"; other text, spaces included, counts as off. With three
        // selected entries the length goes from 24 to 32.
        if (kt::xml::text(kt::xml::child(root, "DALI_ENABLE_DALI_2")) == u"1")
            values.inputLength += 8;
    } else {
        // Without a parameter file the length counted from the selection is dropped, even if
        // entries are selected. The output length is set only here; in the other branch it keeps
        // the default of GsdmlValues.
        values.inputLength = 0;
        values.outputLength = 132;
    }
    // The name ends up as an attribute value in two places of the device access point, so a blank
    // one is replaced. A name with other characters is kept untrimmed.
    if (values.stationName.trimmed().isEmpty())
        values.stationName = QStringLiteral("SERIAL");
    return {};
}

namespace kt
{

QString gsdmlFixedPart1()
{
    return QStringLiteral("GSDML-V2.31-Zantor-KG40352");
}

QString gsdmlFixedPart2(const QDate &date)
{
    // Year, month and day are written as eight digits in that order, so names that differ only in
    // this part sort by day.
    return QStringLiteral("-") + date.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".xml");
}

// The user's part is joined with exactly one underscore when it brings none: "abc" and "_abc" give
// the same name. A part of spaces alone is left out, but spaces around other text stay. Forbidden
// characters are not looked for here; that is the work of checkGsdmlName.
QString composeGsdmlName(const QString &fix1, const QString &user, const QString &fix2)
{
    if (user.trimmed().isEmpty())
        return fix1 + fix2;
    if (user.startsWith(u'_'))
        return fix1 + user + fix2;
    return fix1 + u'_' + user + fix2;
}

// Expects a bare file name, since the separators of a full path would be refused. Returns the
// error text, or an empty string when no forbidden character is found; an empty name passes as
// well.
QString checkGsdmlName(const QString &name)
{
    // Folder separators, and what Windows refuses in a file name: the other
    // reserved characters, line breaks, tabs and other control characters.
    const bool bad = std::any_of(name.begin(), name.end(), [](QChar c) {
        return c.unicode() < 0x20 || c.unicode() == 0x7F || QStringView(u"<>:\"/\\|?*").contains(c);
    });
    if (bad)
        return QStringLiteral("The file name \"%1\" must not contain \"/\", \"\\\" or \":\".").arg(name);
    return {};
}

namespace
{

// Writes one tag per line, indented by nesting depth, lines ended by CR LF.
class LineWriter
{
public:
    using Attrs = std::initializer_list<std::pair<const char *, QString>>;

    void open(const char *tag, Attrs attrs = {})
    {
        // Written before the tag is pushed, so the start tag stands at the depth of its parent and
        // only the contents move in.
        line(QStringLiteral("<") + QLatin1String(tag) + attributes(attrs) + QStringLiteral(">"));
        // Only the pointer is kept, so the tag must live until its close; string literals do.
        m_stack.push_back(tag);
    }
    void close()
    {
        const char *tag = m_stack.back();
        // Popped before the line is written, which puts the end tag at the same depth as its start
        // tag. The stack must not be empty here, as back() on an empty vector is undefined.
        m_stack.pop_back();
        line(QStringLiteral("</") + QLatin1String(tag) + QStringLiteral(">"));
    }
    // Does not touch the stack, so a leaf must not be followed by a close of its own.
    void leaf(const char *tag, Attrs attrs = {})
    {
        line(QStringLiteral("<") + QLatin1String(tag) + attributes(attrs) + QStringLiteral("/>"));
    }
    void textLeaf(const char *tag, const QString &text)
    {
        // Both values are filled in by one call, so a percent sign with a digit inside the text is
        // not taken for a placeholder.
        line(QStringLiteral("<%1>%2</%1>").arg(QLatin1String(tag), escape(text)));
    }
    // The text goes out unescaped, so it must not contain two hyphens in a row, which XML forbids
    // inside a comment.
    void comment(const QString &text) { line(QStringLiteral("<!-- ") + text + QStringLiteral(" -->")); }
    // Neither escapes nor checks the text. It is indented like other lines, so the XML declaration
    // has to be written while no element is open.
    void raw(const QString &text) { line(text); }
    QByteArray bytes() const { return QByteArray("\xEF\xBB\xBF") + m_out.toUtf8(); }

    // Works in a single pass over the input, so the ampersands it adds are not escaped again.
    // Characters outside the basic plane pass through as their two halves.
    static QString escape(const QString &s)
    {
        QString out;
        out.reserve(s.size());
        for (const QChar c : s) {
            switch (c.unicode()) {
            case u'&':
                out += QStringLiteral("&amp;");
                break;
            case u'<':
                out += QStringLiteral("&lt;");
                break;
            case u'>':
                out += QStringLiteral("&gt;");
                break;
            case u'"':
                out += QStringLiteral("&quot;");
                break;
            case u'\'':
                out += QStringLiteral("&apos;");
                break;
            // Line breaks and tabs become character references because an XML parser turns the raw
            // characters into spaces when it reads an attribute value.
            case u'\r':
                out += QStringLiteral("&#13;");
                break;
            case u'\n':
                out += QStringLiteral("&#10;");
                break;
            case u'\t':
                out += QStringLiteral("&#9;");
                break;
            // Control characters other than the three above are dropped without notice, so the
            // text can come out shorter than it went in.
            default:
                // Control characters cannot stand in an XML 1.0 document.
                if (c.unicode() >= 0x20)
                    out += c;
            }
        }
        return out;
    }

private:
    // Each attribute brings its own leading space, so the result can follow the tag name directly
    // and an empty list adds nothing. The order of the list is the order in the file. Values are
    // escaped here, so callers pass plain text.
    static QString attributes(Attrs attrs)
    {
        QString s;
        for (const auto &[name, value] : attrs)
            s += QStringLiteral(" %1=\"%2\"").arg(QLatin1String(name), escape(value));
        return s;
    }
    // Two spaces for each element open at this moment, which is why open and close change the
    // stack at different points.
    void line(const QString &text) { m_out += QString(int(m_stack.size()) * 2, u' ') + text + QStringLiteral("\r\n"); }

    QString m_out;
    // Open tags with the innermost last; the size is the current depth.
    std::vector<const char *> m_stack;
};

using Str = QString;

// Pairs of identifier and displayed text, written in this order. A section that uses a new
// identifier needs an entry here, or its reference has no text to point to.
const std::pair<const char *, const char *> kTexts[] = {
    {"IDT_INFO_Device", "Zantor Gateways"},
    {"IDT_NAME_DAP1", "DALISlave"},
    {"IDT_INFO_DAP1", "DALI Adapter"},
    {"IDT_SUBSLOT_1", "Subslot 1"},
    {"IDT_SUBSLOT_Interface", "Interface"},
    {"IDT_SUBSLOT_Port1", "Port 1"},
    {"IDT_SUBSLOT_Port2", "Port 2"},
    {"IDT_RECORD_NAME_Head", "Parameters of head module"},
    {"IDT_REF_Power", "Percent power"},
    {"IDT_NAME_VS1", "Submodule V1"},
    {"IDT_INFO_VS1", "Description of submodule V1"},
    {"IDT_NAME_IS", "I"},
    {"IDT_NAME_PS1", "P1"},
    {"IDT_NAME_PS2", "P2"},
    {"IDT_NAME_M1", "Module"},
    {"IDT_INFO_M1", "device DALISlave"},
    {"IDT_NAME_FAP", "FAP for DALISlave"},
    {"IDT_INFO_FAP", "Description of FAP for DALISlave"},
    {"IDT_RECORD_NAME_SlotCluster", "Parameters of the FAP"},
    {"IDT_REF_SlotClusterBegin", "Beginning of slot cluster"},
    {"IDT_NAME_M_PB1", "DALISlave "},
    {"IDT_INFO_M_PB1", "Description of DALISlave"},
    {"IDT_NAME_S_PB1", "Module of a DALISlave"},
    {"IDT_INFO_S_PB1", "Description of module of a DALISlave"},
    {"IDT_PB_Input", "Digital input DALISlave"},
    {"IDT_PB_InputBit0", "Digital input bit DALISlave"},
    {"IDT_NAME_S1", "Submodule 1"},
    {"IDT_INFO_S1", "Description of submodule 1"},
    {"IDT_Input_1", "Input byte"},
    {"IDT_Output_1", "Output word"},
    {"IDT_CATEGORY_DI", "Digital Input"},
    {"IDT_INFO_DI", "Description of digital input"},
    {"IDT_CATEGORY_DO", "Digital output"},
    {"IDT_INFO_DO", "Description of digital output"},
    {"IDT_NAME_M1_IDT_REF_channel", "Canale x"},
    {"IDT_REF_reaction_to_cpu_stop", "Reaction to CPU STOP"},
    {"IDT_NAME_M1_Base_Parameters", "Base Parameters"},
    {"IDT_ASSIGN_do_set_substitude_values", "Output substitute value"},
    {"IDT_ASSIGN_do_values_will_hold", "Keep last value"},
    {"IDT_ASSIGN_do_continue_counting", "Continue operation"},
};
// The last three texts carry their value before their identifier.
constexpr int kValueFirstFrom = int(std::size(kTexts)) - 3;

// The header naming the profile the file follows.
void writeProfileHeader(LineWriter &w)
{
    w.open("ProfileHeader");
    w.textLeaf("ProfileIdentification", Str("PROFINET Device Profile"));
    w.textLeaf("ProfileRevision", Str("1.00"));
    w.textLeaf("ProfileName", Str("Device Profile for PROFINET Devices"));
    w.textLeaf("ProfileSource", Str("PROFIBUS Nutzerorganisation e. V. (PNO)"));
    w.textLeaf("ProfileClassID", Str("Device"));
    // Nested inside the profile header, so two closes follow at the end.
    w.open("ISO15745Reference");
    w.textLeaf("ISO15745Part", Str("4"));
    w.textLeaf("ISO15745Edition", Str("1"));
    w.textLeaf("ProfileTechnology", Str("GSDML"));
    w.close();
    w.close(); // ProfileHeader
}

// Who makes the device and what family it is.
void writeDeviceIdentity(LineWriter &w, const ProductProfile &p)
{
    // An engineering tool matches a PROFINET device to its description by these two numbers, so
    // they have to agree with what the device reports. They come from the product profile, while
    // the names below are fixed.
    w.open("DeviceIdentity", {{"VendorID", p.profinetVendorId}, {"DeviceID", p.profinetDeviceId}});
    w.leaf("InfoText", {{"TextId", Str("IDT_INFO_Device")}});
    w.leaf("VendorName", {{"Value", Str("ZantorTec")}});
    w.close();
    w.open("DeviceFunction");
    w.leaf("Family", {{"MainFamily", Str("Gateway")}, {"ProductFamily", Str("KG40352")}});
    w.close();
}

// The device access point: its module, subslots, interface and ports, with
// the station name as its implementation type and DNS name.
void writeDeviceAccessPoint(LineWriter &w, const QString &station)
{
    w.open("DeviceAccessPointList");
    // The device has slots 0 to 4. The access point is fixed in slot 0, and the one usable module
    // goes into slot 1 through the reference further down.
    w.open("DeviceAccessPointItem", {{"PNIO_Version", Str("V2.3")},
                                     {"RequiredSchemaVersion", Str("V2.25")},
                                     {"ID", Str("IDD_1")},
                                     {"PhysicalSlots", Str("0..4")},
                                     {"ModuleIdentNumber", Str("0x00000001")},
                                     {"MinDeviceInterval", Str("64")},
                                     {"ImplementationType", station},
                                     {"DNS_CompatibleName", station},
                                     {"FixedInSlots", Str("0")},
                                     {"ObjectUUID_LocalIndex", Str("1")},
                                     {"MultipleWriteSupported", Str("true")},
                                     {"MaxSupportedRecordSize", Str("8192")},
                                     {"ParameterizationSpeedupSupported", Str("true")},
                                     {"PowerOnToCommReady", Str("350")},
                                     {"DeviceAccessSupported", Str("true")},
                                     {"SharedDeviceSupported", Str("true")},
                                     {"CheckDeviceID_Allowed", Str("false")},
                                     {"NameOfStationNotTransferable", Str("true")}});
    w.open("ModuleInfo");
    w.leaf("Name", {{"TextId", Str("IDT_NAME_DAP1")}});
    w.leaf("InfoText", {{"TextId", Str("IDT_INFO_DAP1")}});
    w.leaf("VendorName", {{"Value", Str("ZantorTec")}});
    w.leaf("OrderNumber", {{"Value", Str("KG40352-A1")}});
    w.close();
    w.open("SubslotList");
    // The numbers 32768 to 32770 are hexadecimal 8000 to 8002, which PROFINET sets aside for the
    // interface and its ports. The interface and port items below repeat them and must be changed
    // together with these.
    w.leaf("SubslotItem", {{"SubslotNumber", Str("0")}, {"TextId", Str("IDT_SUBSLOT_1")}});
    w.leaf("SubslotItem", {{"SubslotNumber", Str("32768")}, {"TextId", Str("IDT_SUBSLOT_Interface")}});
    w.leaf("SubslotItem", {{"SubslotNumber", Str("32769")}, {"TextId", Str("IDT_SUBSLOT_Port1")}});
    w.leaf("SubslotItem", {{"SubslotNumber", Str("32770")}, {"TextId", Str("IDT_SUBSLOT_Port2")}});
    w.close();
    // The total is the sum of the two directions: 1440 + 1440 = 2880.
    w.leaf("IOConfigData",
           {{"MaxInputLength", Str("1440")}, {"MaxOutputLength", Str("1440")}, {"MaxDataLength", Str("2880")}});
    w.open("UseableModules");
    // The target is the ID that writeModuleList gives its module item; renaming one without the
    // other breaks the reference.
    w.leaf("ModuleItemRef", {{"ModuleItemTarget", Str("IDM_1")}, {"FixedInSlots", Str("1")}});
    w.close();
    w.open("VirtualSubmoduleList");
    // This submodule has its two status lengths but no input or output items, so it carries no
    // process data.
    w.open("VirtualSubmoduleItem", {{"ID", Str("IDS_V1")}, {"SubmoduleIdentNumber", Str("0x00000000")}});
    w.leaf("IOData", {{"IOPS_Length", Str("1")}, {"IOCS_Length", Str("1")}});
    w.open("ModuleInfo");
    w.leaf("Name", {{"TextId", Str("IDT_NAME_VS1")}});
    w.leaf("InfoText", {{"TextId", Str("IDT_INFO_VS1")}});
    w.close();
    w.close();
    w.close(); // VirtualSubmoduleList
    w.open("SystemDefinedSubmoduleList");
    w.open("InterfaceSubmoduleItem", {{"ID", Str("IDS_I")},
                                      {"SubmoduleIdentNumber", Str("0x00000001")},
                                      {"SubslotNumber", Str("32768")},
                                      {"TextId", Str("IDT_NAME_IS")},
                                      {"SupportedRT_Classes", Str("RT_CLASS_1")},
                                      {"SupportedProtocols", Str("SNMP;LLDP")},
                                      {"SupportedMibs", Str("MIB2")}});
    w.open("ApplicationRelations");
    // The send clock counts in units of 31.25 microseconds, so 32 is one millisecond. A ratio
    // multiplies it: 8 gives an 8 ms cycle and 512 gives 512 ms.
    w.leaf("TimingProperties", {{"SendClock", Str("32")}, {"ReductionRatio", Str("1 2 4 8 16 32 64 128 256 512")}});
    w.close();
    w.close();
    // Both ports share one submodule number because they are of the same kind; the ID, subslot and
    // text tell them apart.
    w.leaf("PortSubmoduleItem", {{"ID", Str("IDS_P1")},
                                 {"SubmoduleIdentNumber", Str("0x00000002")},
                                 {"SubslotNumber", Str("32769")},
                                 {"TextId", Str("IDT_NAME_PS1")},
                                 {"MaxPortRxDelay", Str("350")},
                                 {"MaxPortTxDelay", Str("160")}});
    w.leaf("PortSubmoduleItem", {{"ID", Str("IDS_P2")},
                                 {"SubmoduleIdentNumber", Str("0x00000002")},
                                 {"SubslotNumber", Str("32770")},
                                 {"TextId", Str("IDT_NAME_PS2")},
                                 {"MaxPortRxDelay", Str("350")},
                                 {"MaxPortTxDelay", Str("160")}});
    w.close(); // SystemDefinedSubmoduleList
    w.comment(Str("This element tells the engineering tool that the DAP supports fieldbus integration (slot clusters)."));
    // The element is kept as comment text only, so a tool reading the file does not see it as a
    // setting. Its brackets and quotes survive because comments are not escaped.
    w.comment(Str("<FieldbusIntegrationSlots MaxSupported=\"127\" Range=\"100..9999\"/>"));
    w.close(); // DeviceAccessPointItem
    w.close(); // DeviceAccessPointList
}

// The module carrying the data: its input and output lengths and its one
// parameter record.
void writeModuleList(LineWriter &w, const GsdmlValues &values)
{
    // Only the two data lengths vary between files. The element nesting is deep, so the comments
    // on the closes below name the element each of them ends.
    w.open("ModuleList");
    w.comment(Str("The \"normal\" module carrying the FAP."));
    w.open("ModuleItem", {{"ID", Str("IDM_1")}, {"ModuleIdentNumber", Str("0x00000001")}});
    w.open("ModuleInfo");
    w.leaf("Name", {{"TextId", Str("IDT_NAME_M1")}});
    w.leaf("InfoText", {{"TextId", Str("IDT_INFO_M1")}});
    w.leaf("OrderNumber", {{"Value", Str("12345-0040-M")}});
    w.close();
    w.open("VirtualSubmoduleList");
    w.open("VirtualSubmoduleItem", {{"ID", Str("IDM_1")}, {"SubmoduleIdentNumber", Str("0x00000001")}});
    w.open("IOData", {{"IOPS_Length", Str("1")}, {"IOCS_Length", Str("1")}});
    w.open("Input");
    // An OctetString length counts bytes, so each selected entry from the DALI file takes 8 bytes
    // of input data.
    w.leaf("DataItem", {{"DataType", Str("OctetString")},
                        {"Length", QString::number(values.inputLength)},
                        {"TextId", Str("IDT_Input_1")}});
    w.close();
    w.open("Output");
    w.leaf("DataItem", {{"DataType", Str("OctetString")},
                        {"Length", QString::number(values.outputLength)},
                        {"TextId", Str("IDT_Output_1")}});
    w.close();
    w.close(); // IOData
    w.open("RecordDataList");
    w.open("ParameterRecordDataItem", {{"Index", Str("128")}, {"Length", Str("2")}});
    w.leaf("Name", {{"TextId", Str("IDT_NAME_M1_IDT_REF_channel")}});
    // The constant fills both bytes of the record with zero; the reference below then places its
    // value over the lowest two bits.
    w.leaf("Const", {{"ByteOffset", Str("0")}, {"Data", Str("0x00,0x00")}});
    // Two bits can hold 0 to 3, but 3 is excluded because the value list has no text for it. The
    // default 2 is "Continue operation". The value target must be the ID used in writeValueList.
    w.leaf("Ref", {{"TextId", Str("IDT_REF_reaction_to_cpu_stop")},
                   {"ID", Str("IDT_REF_reaction_to_cpu_stop")},
                   {"Visible", Str("true")},
                   {"DataType", Str("BitArea")},
                   {"ByteOffset", Str("0")},
                   {"BitOffset", Str("0")},
                   {"BitLength", Str("2")},
                   {"DefaultValue", Str("2")},
                   {"AllowedValues", Str("0..2")},
                   {"ValueItemTarget", Str("IDV_reaction_to_cpu_stop")}});
    w.open("MenuList");
    // The menus are linked by ID: the first one points to the second, and the second points to the
    // parameter by the ID of the reference above.
    w.open("MenuItem", {{"ID", Str("IDT_NAME_M1_IDT_REF_channel")}});
    w.leaf("Name", {{"TextId", Str("IDT_NAME_M1_IDT_REF_channel")}});
    w.leaf("MenuRef", {{"MenuTarget", Str("IDT_NAME_M1_Base_Parameters")}});
    w.close();
    w.open("MenuItem", {{"ID", Str("IDT_NAME_M1_Base_Parameters")}});
    w.leaf("Name", {{"TextId", Str("IDT_NAME_M1_Base_Parameters")}});
    w.leaf("ParameterRef", {{"ParameterTarget", Str("IDT_REF_reaction_to_cpu_stop")}});
    w.close();
    w.close(); // MenuList
    w.close(); // ParameterRecordDataItem
    w.close(); // RecordDataList
    w.open("ModuleInfo");
    w.leaf("Name", {{"TextId", Str("IDT_NAME_M1")}});
    w.leaf("InfoText", {{"TextId", Str("IDT_INFO_M1")}});
    w.close();
    w.close(); // VirtualSubmoduleItem
    w.close(); // VirtualSubmoduleList
    w.close(); // ModuleItem
    w.close(); // ModuleList
}

// Gives each allowed value of the CPU stop parameter its text: 0 puts out the substitute value, 1
// keeps the last value and 2 continues. These contents must cover the range 0..2 stated in
// writeModuleList.
void writeValueList(LineWriter &w)
{
    w.open("ValueList");
    w.open("ValueItem", {{"ID", Str("IDV_reaction_to_cpu_stop")}});
    w.open("Assignments");
    w.leaf("Assign", {{"TextId", Str("IDT_ASSIGN_do_set_substitude_values")}, {"Content", Str("0")}});
    w.leaf("Assign", {{"TextId", Str("IDT_ASSIGN_do_values_will_hold")}, {"Content", Str("1")}});
    w.leaf("Assign", {{"TextId", Str("IDT_ASSIGN_do_continue_counting")}, {"Content", Str("2")}});
    w.close();
    w.close();
    w.close(); // ValueList
}

// Each category takes its name and its longer description from the text list, so both identifiers
// need their entries in kTexts.
void writeCategoryList(LineWriter &w)
{
    w.open("CategoryList");
    w.open("CategoryItem", {{"ID", Str("IDC_DI")}, {"TextId", Str("IDT_CATEGORY_DI")}});
    w.leaf("InfoText", {{"TextId", Str("IDT_INFO_DI")}});
    w.close();
    w.open("CategoryItem", {{"ID", Str("IDC_DO")}, {"TextId", Str("IDT_CATEGORY_DO")}});
    w.leaf("InfoText", {{"TextId", Str("IDT_INFO_DO")}});
    w.close();
    w.close(); // CategoryList
}

// Every text the identifiers above name.
void writeTextList(LineWriter &w)
{
    w.open("ExternalTextList");
    w.open("PrimaryLanguage");
    for (int i = 0; i < int(std::size(kTexts)); ++i) {
        const QString id = QString::fromLatin1(kTexts[i].first);
        const QString value = QString::fromUtf8(kTexts[i].second);
        // With 40 entries the attribute order changes at index 37. The limit is counted from the
        // end of the table, so an entry appended there would move the switch; new texts belong
        // before the last three.
        if (i >= kValueFirstFrom)
            w.leaf("Text", {{"Value", value}, {"TextId", id}});
        else
            w.leaf("Text", {{"TextId", id}, {"Value", value}});
    }
    w.close();
    w.close(); // ExternalTextList
}

} // namespace

// Works from its argument and the product profile alone and touches no file, so the content can be
// produced without saving it.
QByteArray gsdmlBytes(const GsdmlValues &values)
{
    LineWriter w;
    w.raw(QStringLiteral("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>"));
    w.comment(QStringLiteral("A fieldbus integration example."));
    // Needed twice: as the default namespace and as the first half of the schema location, which
    // pairs a namespace with a schema path, separated by a space.
    const QString ns = QStringLiteral("http://www.profibus.com/GSDML/2003/11/DeviceProfile");
    w.open("ISO15745Profile", {{"xmlns", ns},
                               {"xmlns:xsi", Str("http://www.w3.org/2001/XMLSchema-instance")},
                               {"xsi:schemaLocation", ns + Str(" ..\\xsd\\GSDML-DeviceProfile-v2.31.xsd")}});
    writeProfileHeader(w);
    w.open("ProfileBody");
    writeDeviceIdentity(w, profile());
    w.open("ApplicationProcess");
    // The calls fix the order of the sections in the document. The station name has to be filled
    // before this point, because no fallback is applied here.
    writeDeviceAccessPoint(w, values.stationName);
    writeModuleList(w, values);
    writeValueList(w);
    writeCategoryList(w);
    writeTextList(w);
    w.close(); // ApplicationProcess
    w.close(); // ProfileBody
    w.close(); // ISO15745Profile
    // All elements are closed by now; bytes() itself does not close any that are left open.
    return w.bytes();
}

} // namespace kt

// Returns the error text, or an empty string on success. If one of the inputs cannot be read, the
// function returns before saving, so an existing file at the path stays as it was. The path is
// used as given, without a call to checkGsdmlName.
QString Write_GSDML_File(const QString &path, const QString &parGenFile, const QString &daliFile)
{
    GsdmlValues values;
    if (const QString err = Load_GSDML_Values(parGenFile, daliFile, values); !err.isEmpty())
        return err;
    return kt::saveFileAtomic(path, kt::gsdmlBytes(values));
}
