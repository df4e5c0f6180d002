#pragma once
// The write-off sheet: the ticked books of the write-off screen under the
// title "票据核销清单", with department, date and number above them and the
// totals and a signature line below, on landscape pages.

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace Draw {
class Printer;
}

namespace WriteOff {

// What the sheet prints, read from the screen when the button is pressed.
struct SheetData {
    QString department; // code, a blank and name
    QDate date;         // the write-off date
    QString number;     // the proposed record number
    // The captions of the twelve printed columns and the left edges of
    // their grid columns in twips (the widths of the columns left of them).
    std::array<QString, 12> captions;
    std::array<double, 12> columnLefts{};
    // The ticked rows, twelve texts each, in grid order.
    std::vector<QStringList> rows;
    // The totals under the columns 6 to 11 (empty prints nothing).
    std::array<QString, 6> totals;
    QDate printed; // the footer's date
};

// Draws the sheet on the printer and ends the document. The landscape
// orientation stays set on the printer. A body longer than a page goes on
// with the caption line on the next page; the closing rules, the totals
// and the footer each move to a new page when they would pass its bottom.
void printSheet(Draw::Printer& p, const SheetData& d);

} // namespace WriteOff
