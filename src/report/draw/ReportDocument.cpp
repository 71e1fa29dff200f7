/*
 * Builds the commissioning report as HTML text, topic by topic, and turns that text into a
 * standalone web page or a paged PDF. The section functions escape project text themselves,
 * because table(), section() and para() insert their arguments as they are. reportHtml() joins the
 * sections in a fixed order around map markup supplied by its caller, so both outputs share one
 * content and differ in how the picture is embedded. saveReport() picks the output by the file
 * name, builds the bytes in memory and writes the file last.
 */
#include "report/draw/ReportDocument.h"

#include "bus/Replay.h"
#include "dali/DaliAccessFile.h"
#include "lang/ULanguage.h"
#include "report/draw/MapPicture.h"
#include "xml/AtomicSave.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QUrl>

namespace kt
{

namespace
{

// Resolution of the PDF layout: one document pixel is one pixel at 96 dpi,
// the unit the HTML widths are given in.
constexpr int kPdfDpi = 96;
// Pixels taken from the foot of the printable area. The text is laid out in what remains, and the
// footer's line and text are drawn inside this strip.
constexpr qreal kFooterHeight = 26;
// Ties the image element in the HTML to the picture registered with addResource(); both uses must
// have the same name or the PDF has no map.
const QString kMapResource = QStringLiteral("kt-map.png");

// Apply exactly once to a text: escaping a second time would show the entities themselves, such as
// "&amp;" for a plain "&".
QString esc(const QString &text)
{
    return text.toHtmlEscaped();
}

// A UiStrings text as a heading or column title: the product's own blanks
// and punctuation around it say nothing here.
QString ui(TextSlot slot)
{
    // Plain slot numbers are accepted as well as named texts, which rulesSection() relies on for
    // its computed headings.
    return esc(S(slot.number).trimmed());
}

QString yesNo(bool on)
{
    return on ? QStringLiteral("yes") : QStringLiteral("no");
}

// A table with one header row; `cells` row by row, already escaped.
QString table(const QStringList &headers, const std::vector<QStringList> &rows)
{
    // The look is given by attributes because the PDF gets this markup without the style sheet
    // that reportHtmlBytes() adds. The number of cells in a row is not compared with the headers,
    // so callers must keep both in step.
    QString h = QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\">\n<thead><tr>");
    for (const QString &title : headers)
        h += QStringLiteral("<th bgcolor=\"#e4e4e4\" align=\"left\">%1</th>").arg(title);
    h += QStringLiteral("</tr></thead>\n<tbody>\n");
    for (const QStringList &row : rows) {
        h += QStringLiteral("<tr>");
        for (const QString &cell : row)
            h += QStringLiteral("<td>%1</td>").arg(cell);
        h += QStringLiteral("</tr>\n");
    }
    h += QStringLiteral("</tbody></table>\n");
    return h;
}

QString section(const QString &title)
{
    return QStringLiteral("<h2>%1</h2>\n").arg(title);
}

QString para(const QString &text)
{
    return QStringLiteral("<p>%1</p>\n").arg(text);
}

QString commSection(const ReportContent &c)
{
    const ReportCommParams &p = c.comm;
    // An unused gateway keeps its address, with "(not used)" after it, so the stored value stays
    // visible beside the yes/no row.
    std::vector<QStringList> rows = {
        {ui(Text::IpAddress), esc(p.address)},
        {ui(Text::SubnetMask), esc(p.mask)},
        {ui(Text::Gateway), esc(p.gatewayUsed ? p.gateway : QStringLiteral("%1 (not used)").arg(p.gateway))},
        {QStringLiteral("Gateway used"), yesNo(p.gatewayUsed)},
        {QStringLiteral("CAN bit rate"), esc(p.canBitRate)},
        {ui(Text::DaliConsolePort), QString::number(p.daliConsolePort)},
        {ui(Text::DisableDaliScan), yesNo(p.daliScanDisabled)},
        {ui(Text::EnableDali2), yesNo(p.dali2Enabled)},
    };
    QString h = section(QStringLiteral("Communication parameters"));
    // The table follows in both cases. The note stands before it, because without a saved file the
    // values come from defaults and not from a choice made in the project.
    if (!p.fileSaved)
        h += para(QStringLiteral("The communication parameters were never saved in this project: the device gets the "
                                 "values below, the defaults of the configuration image."));
    h += table({QStringLiteral("Parameter"), QStringLiteral("Value")}, rows);
    return h;
}

QString daliSection(const ReportContent &c)
{
    QString h = section(ui(Text::DaliAccess));
    h += para(QStringLiteral("DALI devices enabled: %1 of 64.").arg(c.dali.size()));
    // With no device enabled the count line is the whole section; a table with a header and no
    // rows is avoided.
    if (c.dali.empty())
        return h;
    std::vector<QStringList> rows;
    // The two branches differ in columns as well as text: with no options held there is nothing to
    // show per device but its number. A column added to one branch needs its heading in the same
    // branch.
    if (c.daliOptionsHeld) {
        for (const ReportDaliDevice &d : c.dali)
            rows.push_back({QString::number(d.device),
                            esc(QString::fromLatin1(d.startBreak ? kDaliDimStartBreak : kDaliDimNormal)),
                            yesNo(d.minMaxValue), esc(d.recall)});
        h += table({ui(Text::DaliIdDevice), ui(Text::DimmingMode), ui(Text::MinMaxValue), ui(Text::RecallLevel)}, rows);
    } else {
        for (const ReportDaliDevice &d : c.dali)
            rows.push_back({QString::number(d.device)});
        h += para(QStringLiteral("The project holds no dimming, min-max or recall value: every device dims normally "
                                 "and recalls no level."));
        h += table({ui(Text::DaliIdDevice)}, rows);
    }
    return h;
}

// Serves both frame tables. The disabled rules arrive as a mere count, so `rules` must hold the
// enabled ones alone for the first line to be right.
QString rulesSection(const QString &title, const std::vector<ReportRule> &rules, int disabled, bool transmit)
{
    QString h = section(title);
    h += para(QStringLiteral("Enabled rules: %1. Disabled rules (not listed): %2.").arg(rules.size()).arg(disabled));
    if (rules.empty())
        return h;
    std::vector<QStringList> rows;
    for (const ReportRule &r : rules)
        rows.push_back({QString::number(r.row), esc(r.idHex), esc(r.idDec), esc(r.type), esc(r.dim), esc(r.positions),
                        esc(r.timing), esc(r.mnemonic)});
    // The headings of both tables sit at the same offsets from their base: the row heading is text
    // 2008 for receive and 2108 for transmit, the identifier 2010 and 2110. The last column breaks
    // the pattern, 2022 against 2124, and is therefore chosen separately.
    const int base = transmit ? 2100 : 2000;
    h += table({ui(base + 8), ui(base + 10) + QStringLiteral(" (hex)"), ui(base + 10) + QStringLiteral(" (decimal)"),
                ui(base + 11), ui(base + 12), QStringLiteral("Positions"),
                transmit ? QStringLiteral("Events and period") : ui(Text::TimeOut), ui(transmit ? 2124 : 2022)},
               rows);
    return h;
}

QString mapSection(const ReportContent &c, const QString &mapMarkup)
{
    const DataMap &m = c.map;
    const MapCounts n = m.counts();
    QString h = section(QStringLiteral("Data-array map"));
    h += table({QStringLiteral("Count"), QStringLiteral("Value")},
               {
                   {esc(S(Text::PositionsStored).trimmed()), QString::number(n.stored)},
                   {esc(S(Text::Read).trimmed()), QString::number(n.read)},
                   {esc(S(Text::Both).trimmed()), QString::number(n.both)},
                   {esc(S(Text::Conflicts).trimmed()), QString::number(n.conflicts)},
                   {esc(S(Text::EnabledReceiveRules).trimmed()), QString::number(m.receiveRules)},
                   {esc(S(Text::EnabledTransmitRules).trimmed()), QString::number(m.transmitRules)},
                   {esc(S(Text::DaliDevicesEnabled).trimmed()), QString::number(m.daliDevices)},
               });
    // The markup goes in unescaped, since it is an element and not text. The class name is what
    // the style sheet of the HTML file uses to fit the inline SVG to the page width.
    h += QStringLiteral("<p class=\"map\">%1</p>\n").arg(mapMarkup);
    if (!m.outside.empty()) {
        QStringList items;
        for (const MapTouch &t : m.outside) {
            // `rule` is an index into the map's rules, counted from 0, while `byte` counts from 1.
            // A touch with byte 2 therefore reads positions[1] and gives, for example, "receive
            // row 3, byte 2: position 600".
            const MapRule &r = m.rules[size_t(t.rule)];
            items << QStringLiteral("%1 row %2, byte %3: position %4")
                         .arg(r.table == MapTable::Receive ? QStringLiteral("receive") : QStringLiteral("transmit"))
                         .arg(r.row)
                         .arg(t.byte)
                         .arg(r.positions[size_t(t.byte - 1)]);
        }
        h += para(QStringLiteral("Bytes naming a position beyond the data array (0 to 511): ") +
                  esc(items.join(QStringLiteral("; "))) + u'.');
    }
    return h;
}

QString compileSection(const ReportContent &c)
{
    const ReportCompile &k = c.compile;
    QString h = section(QStringLiteral("Compiled configuration"));
    // After a failed compile the error text replaces the table, so no sizes or checksums are shown
    // that belong to no result.
    if (!k.ok)
        return h + para(QStringLiteral("The project does not compile: ") + esc(k.error));
    // The checksum appears in decimal and as eight hexadecimal digits: 48879 becomes "48879
    // (0x0000BEEF)". Upper case is applied to the digits alone, because the "0x" is part of the
    // template.
    h += table({QStringLiteral("Item"), QStringLiteral("Value")},
               {
                   {QStringLiteral("bank1.bin size"), QStringLiteral("%1 bytes").arg(k.bank1Size)},
                   {QStringLiteral("bank2.bin size"), QStringLiteral("%1 bytes").arg(k.bank2Size)},
                   {QStringLiteral("Parameter block checksum"),
                    QStringLiteral("%1 (0x%2)")
                        .arg(k.checksum)
                        .arg(QString::number(k.checksum, 16).toUpper().rightJustified(8, u'0'))},
                   {QStringLiteral("CAN records"), QString::number(k.canRecords)},
                   {QStringLiteral("bank1.bin SHA-256"),
                    QStringLiteral("<tt>%1</tt>").arg(QString::fromLatin1(k.bank1Sha256))},
                   {QStringLiteral("bank2.bin SHA-256"),
                    QStringLiteral("<tt>%1</tt>").arg(QString::fromLatin1(k.bank2Sha256))},
               });
    h += para(QStringLiteral("The bank files are compiled from the project files as saved; the SHA-256 values let "
                             "anyone check that the files sent to the device are these."));
    return h;
}

QString updatesSection(const ReportContent &c)
{
    QString h = section(ui(Text::UpdateHistory));
    // An unreadable history and an empty one are told apart: the first shows its error, the second
    // says that nothing was written.
    if (!c.updatesError.isEmpty())
        return h + para(esc(c.updatesError));
    if (c.updates.empty())
        return h + para(ui(Text::NoUpdateWrittenFrom));
    // The order is the meaning of UpdateRecord::option: 0, 1 and 2 select these entries, so they
    // must not be rearranged.
    const QStringList options = {ui(Text::FirmwareConfiguration), ui(Text::Firmware), ui(Text::Configuration)};
    std::vector<QStringList> rows;
    // Times are converted to UTC and marked as such, so an entry reads the same in whatever time
    // zone the report is made. An option outside the list, such as 3 or -1, is printed as its
    // number; the range test must come before at(). The two hashes share one cell to save width.
    for (const UpdateRecord &u : c.updates)
        rows.push_back({esc(u.utc.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss 'UTC'"))), esc(u.ip),
                        u.option >= 0 && u.option < options.size() ? options.at(u.option) : QString::number(u.option),
                        yesNo(u.readBack),
                        QStringLiteral("<tt>%1</tt><br/><tt>%2</tt>").arg(esc(u.bank1Sha256), esc(u.bank2Sha256)),
                        esc(u.firmware), esc(u.version)});
    return h + table({QStringLiteral("Time"), QStringLiteral("Device"), QStringLiteral("Option"),
                      QStringLiteral("Read back"), QStringLiteral("bank1.bin / bank2.bin SHA-256"),
                      QStringLiteral("Firmware"), QStringLiteral("Program version")},
                     rows);
}

QString problemsSection(const ReportContent &c)
{
    QString h = section(QStringLiteral("Problems"));
    // The section stays in the report even when the list is empty, so a reader can tell "none
    // found" from "not examined".
    if (c.problems.isEmpty())
        return h + para(QStringLiteral("No problems"));
    h += QStringLiteral("<ul>\n");
    for (const QString &p : c.problems)
        h += QStringLiteral("<li>%1</li>\n").arg(esc(p));
    return h + QStringLiteral("</ul>\n");
}

// A heading whose following content starts on a later page moves to that
// page: no heading is left alone at the foot of a page. Works in document
// order, so each move is seen by the headings after it.
void keepHeadingsWithNext(QTextDocument &doc, qreal pageHeight)
{
    QAbstractTextDocumentLayout *layout = doc.documentLayout();
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        // Level 0 marks an ordinary paragraph.
        if (b.blockFormat().headingLevel() == 0)
            continue;
        QTextBlock next = b.next();
        // Empty paragraphs between a heading and its content do not count as content. An empty
        // block inside a table does, because it is a cell of the table that follows the heading.
        while (next.isValid() && next.text().trimmed().isEmpty() && !QTextCursor(next).currentTable())
            next = next.next();
        if (!next.isValid())
            continue;
        // Pages are stacked in one tall document, so the page is the vertical position divided by
        // the page height. With a height of 994, a heading at 970 is on page 0 and a first line at
        // 1000 on page 1, so that heading gets a page break.
        const int headingPage = int(layout->blockBoundingRect(b).top() / pageHeight);
        // The page of the next block's first line: a line that does not fit
        // the page is pushed to the next one while its block starts above.
        qreal firstLine = layout->blockBoundingRect(next).top();
        // Line positions are relative to their block. The extra pixel makes a line that lands a
        // fraction short of a page boundary count for the page it opens.
        if (next.layout() && next.layout()->lineCount() > 0)
            firstLine += next.layout()->lineAt(0).rect().top() + 1;
        const int nextPage = int(firstLine / pageHeight);
        if (nextPage <= headingPage)
            continue;
        QTextBlockFormat f = b.blockFormat();
        // The new flag is added to the existing policy, so a break already asked for after the
        // block is kept.
        f.setPageBreakPolicy(f.pageBreakPolicy() | QTextFormat::PageBreak_AlwaysBefore);
        QTextCursor(b).setBlockFormat(f);
    }
}

// Joins what was found for one rule, in a fixed order, as "a; b; c". Zero counts and unset flags
// add nothing. The parts are escaped here, so the result goes into a table cell as it is.
QString busFinding(const ReportBusRule &r)
{
    QStringList parts;
    if (r.never)
        parts << esc(S(Text::NeverMatched));
    // The number serves as flag and value at once: 0 means that no row shadows this one.
    if (r.shadowedByRow)
        parts << esc(S(Text::ShadowedByRow).arg(r.shadowedByRow));
    if (r.lengthMismatches)
        parts << esc(S(Text::LengthMismatches).arg(r.lengthMismatches));
    if (r.timeouts)
        parts << esc(S(Text::TimeOuts).arg(r.timeouts));
    if (r.beyondArray)
        parts << esc(S(Text::BytesBeyondArray).arg(r.beyondArray));
    if (r.silent)
        parts << esc(S(Text::SendsNothing));
    // The comparison is for transmit rules with something to compare. Predictions alone, with no
    // observed frame and no mismatch, do not bring up this line.
    if (r.transmit && (r.observed || r.mismatches))
        parts << esc(S(Text::PredictedObservedMismatches).arg(r.predicted).arg(r.observed).arg(r.mismatches));
    return parts.join(QStringLiteral("; "));
}

QString busSection(const ReportBus &b)
{
    // A report made without a log gets no section at all, not even its heading.
    if (!b.present)
        return {};
    QString h = section(ui(Text::BusVerification));
    const auto count = [](qint64 n) { return QString::number(n); };
    std::vector<QStringList> items{
        {ui(Text::Log),
         esc(b.logName) + (b.format.isEmpty() ? QString() : QStringLiteral(" (") + esc(b.format) + u')')}};
    items.push_back({ui(Text::FramesRead), count(b.frames)});
    // A log that was read but not replayed has no results, so the section ends with the reason
    // after the name and the number of frames.
    if (!b.notReplayed.isEmpty())
        return h + table({ui(Text::Item), ui(Text::Value)}, items) + para(esc(S(Text::NotReplayed).arg(b.notReplayed)));
    // The text takes three values in this order: the length of the log, its first time and its
    // last time.
    items.push_back({ui(Text::Span), esc(S(Text::SFromTo)
                                             .arg(bus::logTime(b.lastUs - b.firstUs), bus::logTime(b.firstUs),
                                                  bus::logTime(b.lastUs)))});
    items.push_back({ui(Text::Applied), count(b.applied)});
    items.push_back({ui(Text::ObservedOwnFrames), count(b.observed)});
    items.push_back({ui(Text::Unmatched), count(b.unmatched)});
    items.push_back({ui(Text::TimeOutsBusVerification), count(b.timeouts)});
    items.push_back({ui(Text::Mismatches), count(b.mismatches)});
    items.push_back({ui(Text::SentOnChange), count(b.sentOnChange)});
    items.push_back({ui(Text::SentOnTimer), count(b.sentOnTimer)});
    h += table({ui(Text::Item), ui(Text::Value)}, items);
    // The identifier table is left out when every frame found a rule, while the count of unmatched
    // frames above still shows 0.
    if (!b.unmatchedIds.empty()) {
        std::vector<QStringList> ids;
        for (const auto &[id, n] : b.unmatchedIds)
            ids.push_back({esc(id), count(n)});
        h += QStringLiteral("<h3>%1</h3>\n").arg(ui(Text::UnmatchedIdentifiersBusVerification)) +
             table({ui(Text::IdentifierBusVerification), ui(Text::FramesBusVerification)}, ids);
    }
    if (b.rules.empty())
        return h + para(ui(Text::NoFindings));
    std::vector<QStringList> rules;
    // The finding is already escaped by busFinding(); passing it through esc() again would spoil
    // it.
    for (const ReportBusRule &r : b.rules)
        rules.push_back(
            {r.transmit ? ui(Text::Transmit) : ui(Text::Receive), QString::number(r.row), esc(r.idHex), busFinding(r)});
    return h + table({ui(Text::TableBusVerification), ui(Text::RowBusVerification), ui(Text::IdentifierBusVerification),
                      ui(Text::Finding)},
                     rules);
}

// This is drawn by the painter as plain text and is not HTML, so nothing is escaped. `page` counts
// from 1.
QString footerText(const ReportContent &c, int page, int pages)
{
    return QStringLiteral("%1 - %2 - Page %3 of %4").arg(c.deviceCode, c.projectName).arg(page).arg(pages);
}

} // namespace

// Returns body elements without a surrounding page: reportHtmlBytes() adds the head and the style
// sheet, while reportPdfBytes() hands the result straight to the text document.
QString reportHtml(const ReportContent &c, const QString &mapMarkup)
{
    QString h;
    h += QStringLiteral("<h1>Commissioning report</h1>\n");
    h += table({QStringLiteral("Item"), QStringLiteral("Value")},
               {
                   {QStringLiteral("Product"), esc(c.product) + QStringLiteral(" (device ") + esc(c.deviceCode) + u')'},
                   {QStringLiteral("Project"), esc(c.projectName)},
                   {QStringLiteral("Date and time"), esc(c.generated.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))},
                   {QStringLiteral("Program version"), esc(c.programVersion)},
               });
    h += commSection(c);
    h += daliSection(c);
    h += rulesSection(ui(Text::ReceiveFrames), c.receive, c.disabledReceive, false);
    h += rulesSection(ui(Text::SendFrames), c.transmit, c.disabledTransmit, true);
    h += mapSection(c, mapMarkup);
    h += compileSection(c);
    h += updatesSection(c);
    h += problemsSection(c);
    h += busSection(c.bus);
    return h;
}

QByteArray reportHtmlBytes(const ReportContent &c, QString *error)
{
    const QByteArray picture = mapSvgBytes(c.map, MapTheme::light(), MapTexts::fromUiStrings(), error);
    if (picture.isEmpty())
        return {}; // a report without its map would pass for a whole one
    // The search that follows gives -1 when there is no svg element and 0 when the text already
    // starts with it; in both cases nothing is cut off.
    QString svg = QString::fromUtf8(picture);
    // Inline SVG goes without its XML declaration.
    if (const qsizetype start = svg.indexOf(QLatin1String("<svg")); start > 0)
        svg.remove(0, start);
    // arg() leaves the "100%;" of the style sheet alone, because a placeholder needs a digit after
    // the percent sign. The body is appended after arg() has run, so a "%1" in project text is not
    // taken for a placeholder either.
    QString page = QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                                  "<title>Commissioning report - %1</title>\n<style>\n"
                                  "body { font-family: sans-serif; font-size: 10pt; margin: 2em; }\n"
                                  "table { border-collapse: collapse; margin-bottom: 1em; }\n"
                                  "th, td { border: 1px solid #999; padding: 3px 6px; text-align: left; }\n"
                                  "th { background: #e4e4e4; }\n"
                                  "tt { font-size: 9pt; }\n"
                                  ".map svg { width: 100%; max-width: 764px; height: auto; }\n"
                                  "</style>\n</head>\n<body>\n")
                       .arg(esc(c.projectName));
    page += reportHtml(c, svg);
    page += QStringLiteral("<p><small>%1</small></p>\n</body>\n</html>\n")
                .arg(esc(c.product + QStringLiteral(" ") + c.programVersion));
    return page.toUtf8();
}

QByteArray reportPdfBytes(const ReportContent &c)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block exists so that the painter and the writer are destroyed, and the PDF
        // completed, before `bytes` is returned. The painter is declared last and so ends first,
        // while the writer it paints on still exists.
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(15, 15, 15, 12), QPageLayout::Millimeter);
        writer.setResolution(kPdfDpi);
        writer.setTitle(QStringLiteral("Commissioning report - %1").arg(c.projectName));
        writer.setCreator(c.product + u' ' + c.programVersion);

        QTextDocument doc;
        // Text is measured for the PDF device and not for the screen; otherwise line widths and
        // page breaks could differ from what is printed.
        doc.documentLayout()->setPaintDevice(&writer);
        QFont font = doc.defaultFont();
        font.setPointSizeF(9);
        doc.setDefaultFont(font);
        QImage picture;
        picture.loadFromData(mapPngBytes(c.map, MapTheme::light(), MapTexts::fromUiStrings()), "PNG");
        // The image element names this resource, so no file is needed. The picture has two pixels
        // per logical pixel, the default of mapPngBytes(), and is shown 660 wide: A4 less two
        // margins of 15 mm leaves 180 mm, about 680 pixels at 96 dpi.
        doc.addResource(QTextDocument::ImageResource, QUrl(kMapResource), picture);
        doc.setHtml(reportHtml(c, QStringLiteral("<img src=\"%1\" width=\"660\">").arg(kMapResource)));

        // Every table repeats its header row on each page it runs onto.
        QSet<QTextTable *> tables;
        // Each cell has at least one block, so the same table turns up many times; the set keeps
        // it once.
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
            if (QTextTable *t = QTextCursor(b).currentTable())
                tables.insert(t);
        for (QTextTable *t : std::as_const(tables)) {
            QTextTableFormat f = t->format();
            f.setHeaderRowCount(1);
            t->setFormat(f);
        }

        // Only the size of this rectangle is used. The painter's origin is already the corner
        // inside the margins, so drawing starts at (0, 0).
        const QRectF body = writer.pageLayout().paintRectPixels(kPdfDpi);
        const qreal pageHeight = body.height() - kFooterHeight;
        // The page size must be set before the headings are checked, because their positions
        // depend on where the pages break.
        doc.setPageSize(QSizeF(body.width(), pageHeight));
        keepHeadingsWithNext(doc, pageHeight);
        // The moved headings change the pages: the whole text is laid out
        // again (a new page size does that) before the pages are counted, so
        // nothing beyond the old last page is left unprinted.
        doc.setPageSize(QSizeF(body.width(), pageHeight + 1));
        // This also restores the height by which the loop below steps. Were the taller page kept,
        // the text would drift one pixel further from its clip on each page.
        doc.setPageSize(QSizeF(body.width(), pageHeight));
        const int pages = doc.pageCount();

        QPainter p(&writer);
        QFont footerFont = font;
        footerFont.setPointSizeF(8);
        for (int i = 0; i < pages; ++i) {
            // The writer starts with its first page open; a call before page 0 would put a blank
            // page in front.
            if (i > 0)
                writer.newPage();
            // Saving and restoring keeps the shift and the clip away from the footer and from the
            // next page, where they would add up.
            p.save();
            // Cuts one page out of the tall document. With a page height of 994, the third page (i
            // = 2) covers 1988 to 2982, and the shift by -1988 brings it to the top. The clip is
            // set after the shift because it is in document coordinates.
            const QRectF clip(0, i * pageHeight, body.width(), pageHeight);
            p.translate(0, -clip.top());
            p.setClipRect(clip);
            QAbstractTextDocumentLayout::PaintContext ctx;
            // Lets the layout leave out blocks that lie outside this page.
            ctx.clip = clip;
            doc.documentLayout()->draw(&p, ctx);
            p.restore();
            p.setFont(footerFont);
            p.setPen(Qt::darkGray);
            p.drawLine(QPointF(0, pageHeight + 6), QPointF(body.width(), pageHeight + 6));
            // The box starts 8 pixels below the text area and is 18 high, so it ends exactly at
            // the foot of the 26 pixel strip, just under the line drawn at 6.
            p.drawText(QRectF(0, pageHeight + 8, body.width(), kFooterHeight - 8), Qt::AlignRight | Qt::AlignVCenter,
                       footerText(c, i + 1, pages));
        }
    }
    return bytes;
}

QString saveReport(const QString &path, const ReportContent &content)
{
    // The lower-case copy serves the suffix tests alone; the file is written under the name as
    // given.
    const QString lower = path.toLower();
    QByteArray bytes;
    QString why;
    if (lower.endsWith(QLatin1String(".pdf")))
        bytes = reportPdfBytes(content);
    else if (lower.endsWith(QLatin1String(".html")) || lower.endsWith(QLatin1String(".htm")))
        bytes = reportHtmlBytes(content, &why);
    else
        return QStringLiteral("The report must be named .pdf or .html: %1").arg(path);
    // Returning here leaves a file already at `path` as it was. A reason is available for HTML
    // only, because reportPdfBytes() has no error argument.
    if (bytes.isEmpty())
        return why.isEmpty() ? QStringLiteral("The report could not be laid out: %1").arg(path)
                             : QStringLiteral("The report could not be laid out: %1: %2").arg(path, why);
    return saveFileAtomic(path, bytes);
}

} // namespace kt
