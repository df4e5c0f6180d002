/*
 * Shows one bill book on screen. Refreshing reads the layout of the book typed in Text1 and either
 * shows the fixed-value card or rebuilds the line-item grid from the type's item columns. It then
 * reads the chosen filter and lists the matching bills, colouring each bill-number cell by its
 * state. Choosing a bill puts its number on the card, or reads its invoicing header and line items
 * into the item grid. The detail list is built on first use, filled by readDetail and exported
 * through the export dialog. columns_, summaryCol_ and summaryMinWidth_ are set by the last
 * refresh, and a bill click relies on them.
 */
#include "bills/stock/books/BillBookViewerScreen.h"

#include "platform/App.h"
#include "platform/Dialogs.h"
#include "platform/FigureBox.h"
#include "platform/Forms.h"
#include "platform/grid/ColumnWidths.h"
#include "platform/grid/FlexGrid.h"
#include "platform/grid/GridKit.h"
#include "platform/grid/ListColumns.h"
#include "reports/ExportScreen.h"
#include "shell/Helpers.h"

#include <QFontMetricsF>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>

using namespace BillBooks;
using namespace Forms;

namespace {

// Used as both texts of the export dialog and as both names passed to its Config.
const QString ExportName = QStringLiteral("票据开票明细");
// Item columns grow to their widest text plus this, as the other lists do.
const int CellPadding = 90;

// Left, and any value the switch does not list, falls through to the left-centre default.
int gridAlignment(BillBooks::ItemAlign a)
{
    switch (a) {
    case BillBooks::ItemAlign::Center:
        return flexAlignCenterCenter;
    case BillBooks::ItemAlign::Right:
        return flexAlignRightCenter;
    case BillBooks::ItemAlign::Left:
        break;
    }
    return flexAlignLeftCenter;
}

// Plain yields an invalid QColor; fillBills skips Plain cells, so that colour is never painted.
QColor colourOf(CellColour c)
{
    switch (c) {
    case CellColour::WrittenOff:
        return QColor(255, 224, 192);
    case CellColour::VoucherDone:
        return QColor(192, 255, 192);
    case CellColour::Voided:
        return QColor(255, 255, 0);
    case CellColour::Plain:
        break;
    }
    return QColor();
}

// Every header centred, each column starting as wide as its header and
// blanks in the grid's font.
const HeaderSetUp MeasuredHeaders{.width = HeaderSetUp::Width::Measured, .padding = CellPadding};
// The bill list: 序 and the bill-number cell, both widened to their texts
// from the width their headers and blanks give.
const ListColumns<BillRow>& billColumns()
{
    // Built once on the first call; the last number of each column is its blanks.
    static const ListColumns<BillRow> columns = {
        {QStringLiteral("序"), flexAlignLeftCenter, WidthRule::fitted(),
         [](const BillRow&, int n) { return Forms::numberText(n); }, 3},
        {QStringLiteral("票据编号"), flexAlignLeftCenter, WidthRule::fitted(),
         [](const BillRow& b, int) { return billCell(b).text; }, 18},
    };
    return columns;
}

// The detail list: 序, the nine texts of the bill and its state, each
// widened to its texts from the width its header and blanks give.
const ListColumns<DetailRow>& detailColumns()
{
    // i indexes DetailRow::cells; QStringList::value gives an empty text when a row holds fewer
    // than i + 1 texts.
    auto text = [](const char* header, int blanks, int alignment, int i) {
        return ListColumn<DetailRow>{QString::fromUtf8(header), alignment, WidthRule::fitted(),
                                     [i](const DetailRow& r, int) { return r.cells.value(i); }, blanks};
    };
    // The text indices 0 … 8 follow the nine cells in the order readDetail documents them.
    static const ListColumns<DetailRow> columns = {
        {QStringLiteral("序"), flexAlignLeftCenter, WidthRule::fitted(),
         [](const DetailRow&, int n) { return Forms::numberText(n); }, 2},
        text("票据号码", 4, flexAlignLeftCenter, 0),
        text("付款人", 24, flexAlignLeftCenter, 1),
        text("付款金额", 2, flexAlignRightCenter, 2),
        text("开票日期", 8, flexAlignLeftCenter, 3),
        text("收款日期", 8, flexAlignLeftCenter, 4),
        text("收款部门", 6, flexAlignLeftCenter, 5),
        text("收款人", 2, flexAlignLeftCenter, 6),
        text("退票日期", 4, flexAlignLeftCenter, 7),
        text("作废日期", 4, flexAlignLeftCenter, 8),
        {QStringLiteral("票据状态"), flexAlignLeftCenter, WidthRule::fitted(),
         [](const DetailRow& r, int) { return r.state; }, 16},
    };
    return columns;
}

// Errors of the detail list and the export: number, blank, description.
void trappedError(const QString& text)
{
    // Shown with the executable's base name as its title.
    MsgBox(text, vbInformation, Platform::exeBaseName());
}

} // namespace

// buildFilters must run before Picture3.declare, because it creates the Command3 that declare
// receives; bills_ is attached before trackChosen uses it.
frm票据详细::frm票据详细()
{
    setObjectName(QStringLiteral("frm票据详细"));
    setWindowTitle(QStringLiteral("票据详细"));

    Label1[0] = label(this, "Label1(0)", "票据本编号", {120, 150, 1080, 300});
    Text1 = textBox(this, "Text1", {1200, 120, 2700, 330});
    Command1 = button(this, "Command1", "退出", {10080, 90, 1035, 375});
    Label1[1] = label(this, "Label1(1)", "票据列表", {120, 570, 1500, 300});
    MSFlexGrid3 = flexGrid(this, "MSFlexGrid3", {120, 870, 3060, 5010});
    bills_.attach(MSFlexGrid3);
    buildLegend();
    buildPanels();
    buildFilters();
    Picture3.declare(this, QStringLiteral("Picture3"), Command3, [this] { return buildDetailPanel(); });

    setHeaders(*MSFlexGrid3, billColumns(), MeasuredHeaders);
    headerRowOnly(*MSFlexGrid3, 1);
    MSFlexGrid3->setSelectionMode(flexSelectionByRow);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    // The bill chosen by a click or the keys shows its detail.
    bills_.trackChosen([](const BillRow& b) { return QVariant(b.id); }, [this](int row) { MSFlexGrid3_Click(row); });
}

// The legend takes its colours from colourOf, so the swatches always match the painted bill cells.
void frm票据详细::buildLegend()
{
    Label1[14] = label(this, "Label1(14)", "图例：", {120, 5970, 540, 300});
    Label1[15] = label(this, "Label1(15)", "已核销", {660, 5970, 690, 300}, Qt::AlignCenter);
    Label1[16] = label(this, "Label1(16)", "凭证已获取", {1365, 5970, 990, 300}, Qt::AlignCenter);
    Label1[17] = label(this, "Label1(17)", "票据已作废", {2370, 5970, 990, 300}, Qt::AlignCenter);
    for (auto [index, colour] : {std::pair{15, CellColour::WrittenOff}, std::pair{16, CellColour::VoucherDone},
                                 std::pair{17, CellColour::Voided}})
        Label1[index]->setStyleSheet(QStringLiteral("background-color: %1;").arg(colourOf(colour).name()));
}

// Picture1 and Picture2 share one rectangle; applyLayout shows one and hides the other, and
// Picture2 starts hidden.
void frm票据详细::buildPanels()
{
    // The line-item panel and the fixed-value card share one place.
    Picture1 = panel(this, "Picture1", {3360, 870, 7755, 4500});
    label(Picture1, "", "付款人（单位）", {0, 15, 1500, 300});
    Text3[0] = textBox(Picture1, "Text3(0)", {1500, 0, 6255, 330});
    label(Picture1, "", "开票日期", {0, 435, 900, 300});
    Text3[1] = textBox(Picture1, "Text3(1)", {900, 420, 2700, 330});
    label(Picture1, "", "合计金额", {3720, 435, 900, 300});
    Text3[2] = textBox(Picture1, "Text3(2)", {4620, 420, 3135, 330});
    label(Picture1, "", "开票部门", {0, 855, 900, 300});
    Text3[3] = textBox(Picture1, "Text3(3)", {900, 840, 4200, 330});
    label(Picture1, "", "开票人", {5220, 855, 900, 300});
    Text3[4] = textBox(Picture1, "Text3(4)", {6120, 840, 1635, 330});
    MSFlexGrid1 = flexGrid(Picture1, "MSFlexGrid1", {0, 1290, 7755, 3210});
    // A screen reader reads the list by this name: no caption stands beside it.
    MSFlexGrid1->setAccessibleName(QStringLiteral("票据明细"));
    Picture2 = panel(this, "Picture2", {3360, 870, 7755, 4500}, PanelLook::Box, true);
    Label1[10] = label(Picture2, "Label1(10)", "", {240, 180, 3000, 300});
    Label1[12] = label(Picture2, "Label1(12)", "", {240, 1500, 7275, 900}, Qt::AlignCenter);
    Label1[13] = label(Picture2, "Label1(13)", "", {240, 2700, 7275, 300}, Qt::AlignCenter);
    Label1[11] = label(Picture2, "Label1(11)", "", {240, 3300, 7275, 300});

    for (QLineEdit* box : Text3)
        box->setReadOnly(true);
    showWholeFigures(Text3[2]);
    // A long "摘要" breaks into lines in its taller row.
    MSFlexGrid1->setWordWrap(true);
    // No item columns until a book's layout gives them.
    setHeaders(*MSFlexGrid1, HeaderColumns{{QString(), flexAlignLeftCenter, WidthRule::fixed(0), {}}}, MeasuredHeaders);
    headerRowOnly(*MSFlexGrid1, 0);
    // Only the face-value label of the card gets the large bold font.
    QFont big = Label1[12]->font();
    big.setPointSize(26);
    big.setBold(true);
    Label1[12]->setFont(big);
    Picture2->hide();
}

// Option1(0) starts checked; the six options are in the same order as the filters array in
// readFilter.
void frm票据详细::buildFilters()
{
    Frame1 = panel(this, "Frame1", {3360, 5460, 7755, 1080}, PanelLook::Box);
    label(Frame1, "", "查询范围设置", {120, 0, 1500, 270});
    Option1[0] = optionButton(Frame1, "Option1(0)", "全部", {120, 300, 1170, 300}, true);
    Option1[1] = optionButton(Frame1, "Option1(1)", "全部已开", {1290, 300, 1170, 300});
    Option1[2] = optionButton(Frame1, "Option1(2)", "全部未开", {2460, 300, 1170, 300});
    Option1[3] = optionButton(Frame1, "Option1(3)", "全部作废", {3630, 300, 1170, 300});
    Option1[4] = optionButton(Frame1, "Option1(4)", "全部预开", {4800, 300, 1170, 300});
    Option1[5] = optionButton(Frame1, "Option1(5)", "按开票日期", {5970, 300, 1500, 300});
    label(Frame1, "", "从", {120, 690, 300, 300});
    Text2[0] = textBox(Frame1, "Text2(0)", {420, 675, 1500, 300});
    label(Frame1, "", "至", {2040, 690, 300, 300});
    Text2[1] = textBox(Frame1, "Text2(1)", {2340, 675, 1500, 300});
    Command2 = button(Frame1, "Command2", "刷新", {4200, 645, 1035, 360});
    Command3 = button(Frame1, "Command3", "显示票据明细", {5400, 645, 1500, 360});
}

// Called by Picture3 the first time it is fetched; 870 + 5670 = 6540, which is exactly Frame1's
// bottom (5460 + 1080).
QFrame* frm票据详细::buildDetailPanel()
{
    // The detail panel covers the line-item panel and the filters.
    QFrame* detail = panel(this, "Picture3", {3360, 870, 7755, 5670}, PanelLook::Box, true);
    MSFlexGrid2 = flexGrid(detail, "MSFlexGrid2", {60, 60, 7635, 5040});
    // The panel holds no caption: the list is read by what it shows.
    MSFlexGrid2->setAccessibleName(QStringLiteral("票据明细"));
    Command6 = button(detail, "Command6", "输出EXCEL", {5340, 5190, 1155, 375});
    Command4 = button(detail, "Command4", "关闭", {6540, 5190, 1155, 375});
    setCloseButton(detail, Command4);
    setHeaders(*MSFlexGrid2, detailColumns(), MeasuredHeaders);
    headerRowOnly(*MSFlexGrid2, 2);
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    return detail;
}

// The dialog is fixed at 11340 × 6900 twips and centred.
void frm票据详细::Form_Load()
{
    fixDialogFrame(this, 11340, 6900);
    Connection::CenterForm(this);
}

// Each activation refreshes the book, then hides the header-less column that closes the item grid
// by giving it zero width.
void frm票据详细::Form_Activate()
{
    Command2_Click();
    if (MSFlexGrid1->Cols() > 0)
        MSFlexGrid1->setColWidth(MSFlexGrid1->Cols() - 1, 0);
}

int frm票据详细::textWidth(const QString& text) const
{
    return GridWidths::textTwips(MSFlexGrid1->gridFont(), text);
}

// The height in pixels of one CJK glyph's bounding box is converted to twips and rounded to a
// whole twip.
int frm票据详细::lineHeight() const
{
    return static_cast<int>(std::lround(
        QFontMetricsF(MSFlexGrid1->gridFont()).boundingRect(QStringLiteral("涛")).height() * Platform::TwipsPerPixel));
}

// On the card path, columns_ and summaryCol_ keep the previous book's values; a bill click with
// the card showing only writes the bill number, so they go unused.
void frm票据详细::applyLayout(const BookLayout& layout)
{
    if (layout.fixedValue) {
        Label1[10]->setText(QStringLiteral("定额") + layout.category);
        Label1[12]->setText(layout.faceValue.plainText() + QStringLiteral("元"));
        Picture1->hide();
        Picture2->show();
        Picture2->raise();
        return;
    }
    // The grid is cut back to one row and one column before setHeaders lays out the new columns.
    columns_ = layout.columns;
    summaryCol_ = -1;
    MSFlexGrid1->setCols(1);
    MSFlexGrid1->setRows(1);
    MSFlexGrid1->setFixedCols(0);
    HeaderColumns design;
    for (const ItemColumn& c : columns_)
        design.push_back({c.name, gridAlignment(c.alignment), WidthRule::kept(), {}, c.blanks});
    // One more column without header closes the row.
    design.push_back({QString(), flexAlignLeftCenter, WidthRule::fixed(0), {}});
    setHeaders(*MSFlexGrid1, design, MeasuredHeaders);
    headerRowOnly(*MSFlexGrid1, 0);
    // If several columns are named "摘要", the last one wins; its header-measured width becomes the
    // floor fitSummaryColumn keeps.
    for (int c = 0; c < static_cast<int>(columns_.size()); ++c)
        if (columns_[static_cast<size_t>(c)].name == QStringLiteral("摘要")) {
            summaryCol_ = c;
            summaryMinWidth_ = MSFlexGrid1->ColWidth(c);
        }
    fitSummaryColumn();
    // A type without item columns still shows one empty line.
    if (columns_.empty())
        MSFlexGrid1->setRows(2);
    Picture2->hide();
    Picture1->show();
    Picture1->raise();
    // The detail panel sits in the same place as Picture1, so it is raised again to stay on top
    // when it is open.
    if (QFrame* detail = Picture3.built(); detail && !detail->isHidden())
        detail->raise();
}

// Example: a grid 7755 twips wide with the other columns taking 4000 leaves 7755 − 4000 − 300 =
// 3455 for "摘要"; with the others at 7000 the result is 455, so the floor summaryMinWidth_ is used
// instead.
void frm票据详细::fitSummaryColumn()
{
    if (summaryCol_ < 0)
        return;
    int others = 0;
    for (int c = 0; c < MSFlexGrid1->Cols(); ++c)
        if (c != summaryCol_)
            others += MSFlexGrid1->ColWidth(c);
    const int rest = Platform::toTwips(MSFlexGrid1->width()) - others - 300;
    MSFlexGrid1->setColWidth(summaryCol_, std::max(rest, summaryMinWidth_));
}

// With option buttons in one frame only one is checked, and the loop keeps the last checked one.
// Dates are parsed only for ByInvoiceDate, and both must parse; otherwise from and to stay at
// their defaults.
bool frm票据详细::readFilter(FilterChoice& filter)
{
    const BillFilter filters[] = {BillFilter::All,    BillFilter::Written,    BillFilter::Unwritten,
                                  BillFilter::Voided, BillFilter::PreWritten, BillFilter::ByInvoiceDate};
    for (int i = 0; i < 6; ++i)
        if (Option1[i]->isChecked())
            filter.filter = filters[i];
    if (filter.filter != BillFilter::ByInvoiceDate)
        return true;
    const auto from = parseFilterDate(Text2[0]->text());
    const auto to = parseFilterDate(Text2[1]->text());
    if (!from || !to) {
        MsgBox(QStringLiteral("你输入了非法日期"));
        return false;
    }
    filter.from = *from;
    filter.to = *to;
    return true;
}

// The layout is applied before the filter is read, so a bad date still updates the panels but
// leaves the previous bill list in place. An unknown book clears the list and leaves the panels as
// they were.
void frm票据详细::Command2_Click()
{
    try {
        const auto layout = readBookLayout(Text1->text());
        if (!layout) {
            bills_.clear();
            MsgBox(QStringLiteral("未找到对应票据入库单"));
            return;
        }
        applyLayout(*layout);
        FilterChoice filter;
        if (!readFilter(filter))
            return;
        fillBills(readBills(Text1->text(), filter));
    } catch (const Db::DbError& e) {
        showDbError(e);
    }
}

// Texts start at row 1 under the header, and only 序 and the bill column are widened. Grid row r
// then maps to bills_.at(r) for colouring.
void frm票据详细::fillBills(std::vector<BillRow> bills)
{
    FlexGrid::RedrawOff off(MSFlexGrid3);
    bills_.setRows(std::move(bills), [](FlexGrid& g, const std::vector<BillRow>& listed) {
        const std::vector<QStringList> texts = rowTexts(billColumns(), listed);
        g.setRowTexts(1, texts);
        GridWidths::ColumnFitter widen(&g, g.gridFont());
        widen.fitRows(texts, ColNumber, ColBill);
        widen.widen();
    });
    for (int r = 1; r < MSFlexGrid3->Rows(); ++r)
        if (const CellColour colour = billCell(bills_.at(r)).colour; colour != CellColour::Plain)
            MSFlexGrid3->setCellBackColor(r, ColBill, colourOf(colour));
}

// find returns null for a row that holds no bill, such as the header.
void frm票据详细::MSFlexGrid3_Click(int row)
{
    const BillRow* listed = bills_.find(row);
    if (!listed)
        return;
    const BillRow& bill = *listed;
    const QString& number = bill.number;
    if (!Picture2->isHidden()) {
        Label1[13]->setText(number);
        return;
    }
    // The header boxes and the items are cleared first, so a failed read never leaves the previous
    // bill's data showing.
    for (QLineEdit* box : Text3)
        box->clear();
    MSFlexGrid1->setRows(1);
    try {
        showItems(readBillItems(bill.id, columns_));
    } catch (const Db::DbError& e) {
        // Still one row means the read threw before any item was added, so one empty line is
        // shown.
        if (MSFlexGrid1->Rows() == 1)
            MSFlexGrid1->setRows(2);
        showDbError(e);
    }
}

// The header boxes are filled only when found; otherwise they stay as the click cleared them. Item
// rows are appended after the existing rows, starting from first. A value missing from a row is
// written as an empty text.
void frm票据详细::showItems(const BillItems& items)
{
    FlexGrid::RedrawOff off(MSFlexGrid1);
    if (items.found) {
        Text3[0]->setText(items.payer);
        Text3[1]->setText(items.invoiceDate);
        Text3[2]->setText(items.total);
        Text3[3]->setText(items.department);
        Text3[4]->setText(items.clerk);
    }
    const int cols = static_cast<int>(columns_.size());
    const int first = MSFlexGrid1->Rows();
    for (const QStringList& values : items.rows) {
        const int r = MSFlexGrid1->Rows();
        MSFlexGrid1->setRows(r + 1);
        for (int c = 0; c < cols; ++c) {
            MSFlexGrid1->setTextMatrix(r, c, values.value(c));
            // Columns grow to their texts; "摘要" wraps instead.
            if (c != summaryCol_)
                GridWidths::widenTo(*MSFlexGrid1, c, values.value(c), MSFlexGrid1->gridFont(), CellPadding);
        }
    }
    // The summary column is fitted only after every other column has widened to its texts, because
    // fitSummaryColumn sizes it from what the others leave.
    fitSummaryColumn();
    if (summaryCol_ >= 0) {
        const int width = MSFlexGrid1->ColWidth(summaryCol_);
        const int line = lineHeight();
        for (size_t i = 0; i < items.rows.size(); ++i) {
            const int r = first + static_cast<int>(i);
            QString text = items.rows[i].value(summaryCol_);
            if (textWidth(text) <= width - 90)
                continue;
            text.replace(QLatin1Char(','), QStringLiteral("，"));
            MSFlexGrid1->setTextMatrix(r, summaryCol_, text);
            if (const int h = wrappedRowHeight(textWidth(text), width, line); h > 0)
                MSFlexGrid1->setRowHeight(r, h);
        }
    }
    // A bill without items still shows one empty line.
    if (items.rows.empty())
        MSFlexGrid1->setRows(2);
}

// Picture3.get builds the panel, and with it MSFlexGrid2, on first use, so it must come before any
// use of the grid. Rows are reset to the header, and every column is widened to its texts.
// Database errors are shown as the error number and its text joined by a blank.
void frm票据详细::Command3_Click()
{
    try {
        FilterChoice filter;
        if (!readFilter(filter))
            return;
        const std::vector<QStringList> texts = rowTexts(detailColumns(), readDetail(Text1->text(), filter));
        QFrame* detail = Picture3.get();
        MSFlexGrid2->setRows(1);
        MSFlexGrid2->setRowTexts(1, texts);
        GridWidths::ColumnFitter widen(MSFlexGrid2, MSFlexGrid2->gridFont());
        widen.fitRows(texts, 0, MSFlexGrid2->Cols() - 1);
        widen.widen();
        detail->move(Picture1->pos());
        detail->show();
        detail->raise();
    } catch (const Db::DbError& e) {
        trappedError(errorNumberAndText(e, QStringLiteral(" ")));
    }
}

// Nothing happens when the panel was never built.
void frm票据详细::Command4_Click()
{
    if (QFrame* detail = Picture3.built())
        detail->hide();
}

// The export works from MSFlexGrid2 as it currently stands, and its Tag carries the book number.
void frm票据详细::Command6_Click()
{
    try {
        auto* x = Screens::load<frmToExcel>();
        x->Text1[1]->setText(ExportName);
        x->Text1[2]->setText(ExportName);
        x->Config(MSFlexGrid2, ExportName, ExportName);
        x->Tag = QStringLiteral("票据本编号") + Text1->text();
        QString refused;
        if (!frmToExcel::ShowModal(&refused))
            trappedError(refused);
    } catch (const Db::DbError& e) {
        trappedError(errorNumberAndText(e, QStringLiteral(" ")));
    }
    // Back from the export dialog: the viewer is active again.
    Form_Activate();
}

// Unloads this screen through Screens.
void frm票据详细::Command1_Click()
{
    Screens::unload(this);
}
