#pragma once
// Grid reports: a list screen hands the snapshot of its grid
// (Forms::snapshot) to PrintGrid, which prints it on the current printer as
// a ruled table centred on the page, page after page, each under the
// heading block (company line, title, optional subtitle, column headers)
// and above the footer (closing rule, print date, optional 审核/制单 line,
// "第N页 共M页"). The heading and footer routines are public because the
// measures are shared with the callers' layouts. The screens' form, which
// takes the grid itself, is in PrintGrid.h.
//
// Measures are in the printer's current scale units; the callers print in
// twips, the unit of the grid's widths and heights.

#include "platform/draw/GridSnapshot.h"

#include <QString>

namespace Reports {

// How far a grid report got: whether a page's heading was printed, and
// whether the document was ended. The grid's current cell follows the
// cells the report read as the current one (PrintGrid.h).
struct GridPrinted {
    bool headed = false;
    bool ended = false;
};

} // namespace Reports

namespace Module1 {

// Estimated height of the heading block: 宋体 16 bold and regular lines,
// plus two lines of the grid font when there is a subtitle. Leaves the
// printer's font at the last one set, bold off.
float TitleHeight(bool hasSubtitle, const QString& fontName, float fontSize);
// Estimated height of the footer: two lines of the grid font, three with
// the signature line. Leaves the printer's font at the grid font.
float FooterHeight(bool signatureLine, const QString& fontName, float fontSize);
// Draws one page's heading with the company name (Module1::CompanyName) as
// its first line and returns the y at which the table body starts.
double PrintTitle(const QString& title, const QString& subtitle, const QString& fontName, float fontSize,
                  const Draw::GridSnapshot& grid, int skipCols, float leftX);
// Draws one page's footer: the rule closing the table at tableBottomY, the
// print date at the table's right edge, the optional signature line and the
// page number at the bottom of the printable area.
void PrintFooter(float tableWidth, float leftX, bool signatureLine, int page, int pages, float tableBottomY);

// Prints the grid as a report: row 0 holds the column headers, rows 1 on
// the data; the last `skipCols` columns are left out. Shows its own
// messages (table too wide, nothing to print, page too short, a printer
// failure, which abandons the job) and returns when the document is ended.
Reports::GridPrinted PrintGrid(const Draw::GridSnapshot& grid, int scaleMode, const QString& title,
                               const QString& subtitle, bool signatureLine, int skipCols);

} // namespace Module1

namespace basDBUtility {

// The fixed firm name that heads the reports printed through this namespace.
inline const QString FirmName = QStringLiteral("Tessaly");

// As Module1::PrintTitle, with FirmName as the first line.
double PrintTitle(const QString& title, const QString& subtitle, const QString& fontName, float fontSize,
                  const Draw::GridSnapshot& grid, int skipCols, float leftX);
// As Module1::PrintGrid, each page headed by basDBUtility::PrintTitle.
Reports::GridPrinted PrintGrid(const Draw::GridSnapshot& grid, int scaleMode, const QString& title,
                               const QString& subtitle, bool signatureLine, int skipCols);

} // namespace basDBUtility
