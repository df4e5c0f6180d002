#pragma once
// The printed issue list: one issue's department, person, date and record
// number, one row per book, the total, the print date and a place to sign.
// One layout routine draws it for the issue screen's print, the record
// browser's print and its preview; they differ in the title's top, the
// heading line with the texts that place the columns, and page breaks.

#include "platform/db/Money.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace Draw {
class Surface;
class Printer;
} // namespace Draw

namespace BillsIssue {

struct SlipHeader {
    QString department; // printed after "领用部门："; empty prints nothing
    QString person;
    QString date;
    QString number;
};

// The caller's layout: the title's top, the heading line, the measuring
// texts M1 to M7 (columns 1 to 4 and 6 start at theirs, 份数 and 金额 end at
// M5 and M7) and the one the totals line ends at.
struct SlipLayout {
    QString print; // the print it is (Draw::PrintKind)
    double titleTop = 0;
    QString heading;
    QStringList measures; // M1 .. M7
    QString totalMeasure;
    // The measures are leading parts of the heading line (the prints): on
    // paper wider than the heading, the columns can move with its words.
    bool headingMeasures = false;
};

SlipLayout issueScreenSlip();
SlipLayout browserPrintSlip();
SlipLayout browserPreviewSlip();

// A row: its first seven cells as the grid holds them (序, 票据类型, 票据本编号,
// 入库时间, 票据号码范围, 份数, 领用票据起始号码) and its amount to the cent,
// as the grid shows it (none when not stored: printed empty, adding
// nothing), so that the total agrees with the amounts printed.
struct SlipRow {
    QStringList cells;
    std::optional<StoredMoney> amount;
    // The text of column `c` as printed: an amount with two decimals, empty
    // without a figure.
    QString cell(int c) const;
};

// The total of the rows' amounts: "金额无法识别" over an unreadable one, and
// the print refuses then (as past the money range).
MoneyTotal printedTotal(const std::vector<SlipRow>& rows);

// Draws the slip on the surface. With a printer, in whatever orientation
// it was left: a row that would pass the page's bottom starts the next page
// H/4 below its top, and a page holds at most 50 rows (nothing is repeated
// on the next page); the closing rule, the totals and the footer each move
// to a new page when they would pass the bottom; on a page wider than the
// heading line the numbers that would print smaller take the spare width,
// and on one narrower than the slip (B5 left in portrait) its lines print
// smaller to fit it.
// Sets no scale, paper or orientation.
void drawIssueSlip(Draw::Surface& surface, const SlipLayout& layout, const SlipHeader& header,
                   const std::vector<SlipRow>& rows, Draw::Printer* pages = nullptr,
                   const QDate& today = QDate::currentDate());

} // namespace BillsIssue
