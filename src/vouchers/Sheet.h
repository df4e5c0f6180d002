#pragma once
// One voucher sheet on the stored layout: the page's lines, fixed texts and
// data fields, the cells of the line table, the totals and the further
// labels a binding places, all in millimetres. Both voucher prints fill it;
// one render routine draws it on the preview, the printer and the test
// recorder, so the preview shows what prints.

#include "platform/db/Money.h"
#include "platform/draw/Surface.h"
#include "vouchers/Layouts.h"

#include <QString>
#include <QStringList>
#include <array>
#include <map>
#include <vector>

namespace Vouchers {

// The two prints differ in a few rules of the engine.
enum class Variant {
    Reimbursement, // 付款凭证: amount columns 4, 6, 7; approvals
    Receipt,       // 收款凭证: amount columns 4, 5, 7; own layout's children only
};

// A one-line label without border that grows with its text.
struct PageLabel {
    QString tag;
    QString text;
    double left = 0, top = 0;
    double width = 0; // a data field's box until it is first bound
    Draw::Font font;
    bool visible = false;
};

// A cell of the line table (text or amount).
struct TableCell {
    QString text;
    double left = 0, top = 0, width = 0, height = 0;
    double fontSize = 9;
    bool twoLine = false;
    bool visible = false;
};

// Line-table columns: 1 摘要, 2 科目代码, 3 科目名称, 4 借方金额, 5 贷方金额,
// 6 税额, 7 合计.
enum Column { SummaryCol = 1, AccountCodeCol, AccountNameCol, DebitCol, CreditCol, TaxCol, TotalCol };

class VoucherSheet {
public:
    explicit VoucherSheet(Variant variant) : variant_(variant) {}
    Variant variant() const { return variant_; }

    // The page's own font (宋体 9 through the font map): texts and the
    // height h are measured in it, and labels without a font of their own
    // use it.
    static Draw::Font pageFont();
    // Width and height of a text in the page's font, mm.
    static double pageTextWidth(const QString& text);
    // h: the height of "高" in the page's font, mm.
    static double pageTextHeight();

    // Builds the page elements from a layout (every label shown with its
    // stored text; fixed texts keep their text as tag only on the
    // reimbursement print).
    void load(const Layout& layout);
    bool loaded() const { return loaded_; }

    double pageWidth = 0;
    double pageHeight = 0;
    std::vector<LayoutLine> lines;
    std::vector<PageLabel> fixedTexts; // Label2(1..)
    std::vector<PageLabel> fields;     // Label4(1..)
    TableGeometry geometry;

    // Further labels a binding places; hidden until then.
    std::array<PageLabel, 3> totals;      // columns 4, 5|6, 7 in that order
    std::array<PageLabel, 3> approval;    // Label3(0..2)
    PageLabel payeeCash1, payeeCash2;     // lblSKR1, lblSKR2
    std::array<PageLabel, 3> payeeUnit;   // lblDFDW1..3
    std::array<PageLabel, 2> wholeTotals; // Label6(0), Label6(1) (receipt)
    // The attachment icon beside the 附件张数 field (preview only).
    struct Icon {
        double left = 0, top = 0;
        bool visible = false;
    } icon;
    // A total or a line's sum of the bound voucher has no figure (it left
    // the money range, or an amount is unreadable): the sheet says so
    // there and is not printed.
    bool amountOutOfRange = false;
    // Rows printed below the page (the approvals pane's grid rows).
    std::vector<QStringList> rowsBelow;
    Draw::Font rowsBelowFont = pageFont();

    // The amount columns of this variant: 4, then 6 (reimbursement) or 5
    // (receipt), then 7.
    std::array<int, 3> amountColumns() const;

    // Cell rules. Each places cell (row, column) of table row `row` (from
    // 1); false, and nothing placed, when the layout has no edge for it or
    // its row's lower rule lies below the top of the 合计(大写) field.
    // A text cell becomes two lines in size 9 when "宽" and the text are
    // wider than the column in the page's font; it is hidden when its
    // trimmed text is empty. An amount cell is always shown.
    bool placeTextCell(int column, int row, const QString& text, double fieldSize);
    bool placeAmountCell(int column, int row, const QString& text, double fieldSize);
    // Column total `index` (0..2, amountColumns()) at the given top.
    bool placeTotal(int index, const QString& text, double top, double fieldSize);
    // The cell as placed; null before it was first needed.
    const TableCell* cell(int column, int row) const;
    int cellRows(int column) const;
    // Empties the text of every cell created so far (paging).
    void clearCells();

    // The print walk: fixed texts, data fields, approval labels, text
    // cells (split on paper when too wide), amount cells, lines, payee
    // lines, totals, whole-voucher totals, rows below the page. Draws in
    // millimetres; only shown elements print. Throws Draw::DrawError.
    void render(Draw::Surface& surface) const;

private:
    TableCell& cellAt(int column, int row);
    // How far a label may run on its line: to the next label that starts
    // right of it, a vertical rule across its line, or the page's edge.
    double labelRoom(const PageLabel& l) const;
    // The amount in capitals ends before the field's right end and before
    // the left rule of the first total's column.
    double capitalsRoom(const PageLabel& l) const;
    // A label in its own font: as drawn (the layout's fixed texts), or
    // fitted into its room, a number shrinking, a name cut when too wide at
    // two-thirds of its size. The font is set whether it shows or not.
    enum class LabelFit { AsDrawn, Name, Number };
    void printLabel(Draw::Surface& s, const PageLabel& l, LabelFit fit) const;
    void renderTextCells(Draw::Surface& s) const;
    bool hasEdges(int column, int row) const;

    Variant variant_;
    bool loaded_ = false;
    std::map<int, std::vector<TableCell>> cells_; // column -> rows from 1
};

// Amount texts: "Standard" (1,234.50) and "#0.00" (1234.50).
QString standardAmount(const Money& m);
// A checked figure: its standard text, or "金额超出范围".
QString standardAmount(const std::optional<Money>& m);
// A checked total in Chinese capitals, or "金额超出范围".
QString capitalsOf(const std::optional<Money>& total);

} // namespace Vouchers
