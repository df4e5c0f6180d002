#pragma once
// The write-off list of one stored record: its department, operator, date
// and number, its books and the record's amount, with a signature line.
// One layout on two surfaces: the preview page and the printer.

#include <QString>
#include <QStringList>
#include <vector>

namespace Draw {
class Printer;
class Surface;
} // namespace Draw

namespace WriteOff {

struct ListData {
    QString dept, person, date, number;
    QString total; // the record's stored amount, two decimals
    // Per book: 序, 票据类型, 票据本编号, 入库时间, 票据号码范围, 核销份数,
    // 开票份数 and 开票金额合计 (two decimals) as the books grid shows them.
    std::vector<QStringList> books;
    // Not empty when an amount of the list has no figure: what the print's
    // refusal names ("金额“…”无法识别" or "金额超出范围").
    QString refusal;
};

// The list on the preview page under "票据核销记录", in the page's own
// scale, on one page.
void drawListPreview(Draw::Surface& page, const ListData& d);

// The list on the printer under "票据核销清单", in twips, in the printer's
// current orientation; a new page after every 50 book lines, or earlier
// when the next line would pass the bottom; the closing rule, the total
// line and the footer each move to a new page when they would pass it.
// Ends the document.
void printList(Draw::Printer& p, const ListData& d);

} // namespace WriteOff
