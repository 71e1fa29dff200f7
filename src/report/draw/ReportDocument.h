#pragma once
// The commissioning report as a document: one HTML text laid out from the
// report content, written either as one self-contained HTML file (the map as
// inline SVG) or as an A4 PDF (QTextDocument through QPdfWriter, tables
// breaking across pages with their header row repeated, "Page n of N" in the
// footer). Headings of tables the product already names take their texts
// from UiStrings; the rest of the report is plain English.

#include "report/ReportContent.h"

#include <QByteArray>
#include <QString>

namespace kt
{

// The HTML of the report. `mapMarkup` is what stands for the map picture
// (an <img> element or inline SVG).
QString reportHtml(const ReportContent &content, const QString &mapMarkup);

// The whole self-contained HTML file; empty (with the reason in `error`)
// when its map picture cannot be drawn.
QByteArray reportHtmlBytes(const ReportContent &content, QString *error = nullptr);
// The whole PDF file.
QByteArray reportPdfBytes(const ReportContent &content);

// Writes the report to `path` atomically: PDF when the name ends with
// ".pdf", HTML when it ends with ".html" or ".htm" (any case). Returns "" or
// the error text.
QString saveReport(const QString &path, const ReportContent &content);

} // namespace kt
