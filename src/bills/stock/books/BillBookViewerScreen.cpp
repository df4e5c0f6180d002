#include "bills/stock/books/BillBookViewerScreen.h"

#include "bills/stock/StockCommon.h"

#include "platform/App.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/grid/FlexGrid.h"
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

const QString ExportName = QStringLiteral("票据开票明细");
// Item columns grow to their widest text plus this, as the other lists do.
const int CellPadding = 90;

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

// A grid's columns as designed, with `fixedCols` fixed columns and every
// header cell centred.
void setUpGrid(FlexGrid* grid, const std::vector<BillsStock::GridColumn>& columns, int fixedCols)
{
    BillsStock::setUpColumns(grid, columns, static_cast<int>(columns.size()));
    grid->setFixedCols(fixedCols);
}

// Errors of the detail list and the export: number, blank, description.
void trappedError(const QString& text)
{
    MsgBox(text, vbInformation, Platform::exeBaseName());
}

} // namespace

frm票据详细::frm票据详细()
{
    setObjectName(QStringLiteral("frm票据详细"));
    setWindowTitle(QStringLiteral("票据详细"));

    label(0, QStringLiteral("票据本编号"), this, 120, 150, 1080);
    Text1 = named(new QLineEdit(this), QStringLiteral("Text1"));
    place(Text1, 1200, 120, 2280, 330);
    Command1 = named(new QPushButton(QStringLiteral("退出"), this), QStringLiteral("Command1"));
    place(Command1, 10080, 90, 1035, 375);

    label(1, QStringLiteral("票据列表"), this, 120, 570, 1500);
    MSFlexGrid3 = named(new FlexGrid(this), QStringLiteral("MSFlexGrid3"));
    place(MSFlexGrid3, 120, 870, 3060, 5010);
    setUpGrid(MSFlexGrid3,
              {{QStringLiteral("序"), flexAlignLeftCenter, 3}, {QStringLiteral("票据编号"), flexAlignLeftCenter, 18}},
              1);
    MSFlexGrid3->setSelectionMode(flexSelectionByRow);
    buildLegend();
    buildPanels();
    buildFilters();
    buildDetailPanel();

    for (QPushButton* b : {Command1, Command2, Command3, Command4, Command6})
        b->setAutoDefault(false);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    MSFlexGrid3->onClick = [this] { MSFlexGrid3_Click(); };
}

QLabel* frm票据详细::label(int index, const QString& caption, QWidget* parent, int left, int top, int width)
{
    auto* l = named(new QLabel(caption, parent), QStringLiteral("Label1(%1)").arg(index));
    place(l, left, top, width, 300);
    Label1[index] = l;
    return l;
}

void frm票据详细::buildLegend()
{
    label(14, QStringLiteral("图例："), this, 120, 5970, 540);
    int left = 660;
    for (auto [index, caption, colour, width] :
         {std::tuple{15, QStringLiteral("已核销"), CellColour::WrittenOff, 690},
          std::tuple{16, QStringLiteral("凭证已获取"), CellColour::VoucherDone, 990},
          std::tuple{17, QStringLiteral("票据已作废"), CellColour::Voided, 990}}) {
        QLabel* l = label(index, caption, this, left, 5970, width);
        l->setAlignment(Qt::AlignCenter);
        l->setStyleSheet(QStringLiteral("background-color: %1;").arg(colourOf(colour).name()));
        left += width + 15;
    }
}

void frm票据详细::buildPanels()
{
    // The line-item panel and the fixed-value card share one place.
    const QRect panel(3360, 870, 7755, 4500);
    Picture1 = named(new QWidget(this), QStringLiteral("Picture1"));
    place(Picture1, panel);
    const QString headerCaptions[] = {QStringLiteral("付款人（单位）"), QStringLiteral("开票日期"),
                                      QStringLiteral("合计金额"), QStringLiteral("开票部门"), QStringLiteral("开票人")};
    const QRect headerPlaces[] = {
        {0, 0, 7755, 330}, {0, 420, 3600, 330}, {3720, 420, 4035, 330}, {0, 840, 5100, 330}, {5220, 840, 2535, 330}};
    for (int i = 0; i < 5; ++i) {
        const QRect& r = headerPlaces[i];
        const int captionWidth = i == 0 ? 1500 : 900;
        auto* l = new QLabel(headerCaptions[i], Picture1);
        place(l, r.x(), r.y() + 15, captionWidth, 300);
        Text3[i] = named(new QLineEdit(Picture1), QStringLiteral("Text3(%1)").arg(i));
        Text3[i]->setReadOnly(true);
        place(Text3[i], r.x() + captionWidth, r.y(), r.width() - captionWidth, r.height());
    }
    MSFlexGrid1 = named(new FlexGrid(Picture1), QStringLiteral("MSFlexGrid1"));
    place(MSFlexGrid1, 0, 1290, 7755, 3210);
    // A long "摘要" breaks into lines in its taller row.
    MSFlexGrid1->setWordWrap(true);
    setUpGrid(MSFlexGrid1, {{QString(), flexAlignLeftCenter, 0}}, 0);

    Picture2 = named(new QFrame(this), QStringLiteral("Picture2"));
    static_cast<QFrame*>(Picture2)->setFrameShape(QFrame::Box);
    Picture2->setAutoFillBackground(true);
    place(Picture2, panel);
    label(10, QString(), Picture2, 240, 180, 3000);
    QLabel* value = label(12, QString(), Picture2, 240, 1500, 7275);
    place(value, 240, 1500, 7275, 900);
    value->setAlignment(Qt::AlignCenter);
    QFont big = value->font();
    big.setPointSize(26);
    big.setBold(true);
    value->setFont(big);
    QLabel* number = label(13, QString(), Picture2, 240, 2700, 7275);
    number->setAlignment(Qt::AlignCenter);
    label(11, QString(), Picture2, 240, 3300, 7275);
    Picture2->hide();
}

void frm票据详细::buildFilters()
{
    Frame1 = named(new QFrame(this), QStringLiteral("Frame1"));
    static_cast<QFrame*>(Frame1)->setFrameShape(QFrame::Box);
    place(Frame1, 3360, 5460, 7755, 1080);
    auto* frameCaption = new QLabel(QStringLiteral("查询范围设置"), Frame1);
    place(frameCaption, 120, 0, 1500, 270);
    const QString options[] = {QStringLiteral("全部"),     QStringLiteral("全部已开"), QStringLiteral("全部未开"),
                               QStringLiteral("全部作废"), QStringLiteral("全部预开"), QStringLiteral("按开票日期")};
    for (int i = 0; i < 6; ++i) {
        Option1[i] = named(new QRadioButton(options[i], Frame1), QStringLiteral("Option1(%1)").arg(i));
        place(Option1[i], 120 + i * 1170, 300, 1170, 300);
    }
    Option1[0]->setChecked(true);
    auto* fromLabel = new QLabel(QStringLiteral("从"), Frame1);
    place(fromLabel, 120, 690, 300, 300);
    Text2[0] = named(new QLineEdit(Frame1), QStringLiteral("Text2(0)"));
    place(Text2[0], 420, 675, 1500, 300);
    auto* toLabel = new QLabel(QStringLiteral("至"), Frame1);
    place(toLabel, 2040, 690, 300, 300);
    Text2[1] = named(new QLineEdit(Frame1), QStringLiteral("Text2(1)"));
    place(Text2[1], 2340, 675, 1500, 300);
    Command2 = named(new QPushButton(QStringLiteral("刷新"), Frame1), QStringLiteral("Command2"));
    place(Command2, 4200, 645, 1035, 360);
    Command3 = named(new QPushButton(QStringLiteral("显示票据明细"), Frame1), QStringLiteral("Command3"));
    place(Command3, 5400, 645, 1500, 360);
}

void frm票据详细::buildDetailPanel()
{
    // The detail panel covers the line-item panel and the filters.
    Picture3 = named(new QFrame(this), QStringLiteral("Picture3"));
    static_cast<QFrame*>(Picture3)->setFrameShape(QFrame::Box);
    Picture3->setAutoFillBackground(true);
    place(Picture3, 3360, 870, 7755, 5670);
    MSFlexGrid2 = named(new FlexGrid(Picture3), QStringLiteral("MSFlexGrid2"));
    place(MSFlexGrid2, 60, 60, 7635, 5040);
    setUpGrid(MSFlexGrid2,
              {{QStringLiteral("序"), flexAlignLeftCenter, 2},
               {QStringLiteral("票据号码"), flexAlignLeftCenter, 4},
               {QStringLiteral("付款人"), flexAlignLeftCenter, 24},
               {QStringLiteral("付款金额"), flexAlignRightCenter, 2},
               {QStringLiteral("开票日期"), flexAlignLeftCenter, 8},
               {QStringLiteral("收款日期"), flexAlignLeftCenter, 8},
               {QStringLiteral("收款部门"), flexAlignLeftCenter, 6},
               {QStringLiteral("收款人"), flexAlignLeftCenter, 2},
               {QStringLiteral("退票日期"), flexAlignLeftCenter, 4},
               {QStringLiteral("作废日期"), flexAlignLeftCenter, 4},
               {QStringLiteral("票据状态"), flexAlignLeftCenter, 16}},
              2);
    Command6 = named(new QPushButton(QStringLiteral("输出EXCEL"), Picture3), QStringLiteral("Command6"));
    place(Command6, 5340, 5190, 1155, 375);
    Command4 = named(new QPushButton(QStringLiteral("关闭"), Picture3), QStringLiteral("Command4"));
    place(Command4, 6540, 5190, 1155, 375);
    Picture3->hide();
}

void frm票据详细::Form_Load()
{
    fixDialogFrame(this, 11340, 6900);
    Connection::CenterForm(this);
}

void frm票据详细::Form_Activate()
{
    Command2_Click();
    if (MSFlexGrid1->Cols() > 0)
        MSFlexGrid1->setColWidth(MSFlexGrid1->Cols() - 1, 0);
}

int frm票据详细::textWidth(const QString& text) const
{
    return static_cast<int>(
        std::lround(QFontMetricsF(MSFlexGrid1->gridFont()).horizontalAdvance(text) * Platform::TwipsPerPixel));
}

int frm票据详细::lineHeight() const
{
    return static_cast<int>(std::lround(
        QFontMetricsF(MSFlexGrid1->gridFont()).boundingRect(QStringLiteral("涛")).height() * Platform::TwipsPerPixel));
}

void frm票据详细::applyLayout(const BookLayout& layout)
{
    if (layout.fixedValue) {
        Label1[10]->setText(QStringLiteral("定额") + layout.category);
        Label1[12]->setText(layout.faceValue.toPlainString() + QStringLiteral("元"));
        Picture1->hide();
        Picture2->show();
        Picture2->raise();
        return;
    }
    columns_ = layout.columns;
    summaryCol_ = -1;
    MSFlexGrid1->setCols(1);
    MSFlexGrid1->setRows(1);
    MSFlexGrid1->setFixedCols(0);
    std::vector<BillsStock::GridColumn> design;
    for (const ItemColumn& c : columns_)
        design.push_back({c.name, c.alignment, c.blanks});
    // One more column without header closes the row.
    design.push_back({QString(), flexAlignLeftCenter, 0});
    setUpGrid(MSFlexGrid1, design, 0);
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
    if (!Picture3->isHidden())
        Picture3->raise();
}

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

void frm票据详细::Command2_Click()
{
    try {
        const auto layout = readBookLayout(Text1->text());
        if (!layout) {
            MSFlexGrid3->setRows(1);
            billIds_.clear();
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

void frm票据详细::fillBills(const std::vector<BillRow>& bills)
{
    MSFlexGrid3->setRedraw(false);
    MSFlexGrid3->setRows(1);
    billIds_.clear();
    std::vector<QStringList> texts;
    std::vector<BillCell> cells;
    texts.reserve(bills.size());
    BillsStock::ColumnWidener widen(MSFlexGrid3, MSFlexGrid3->gridFont(), 2);
    for (size_t i = 0; i < bills.size(); ++i) {
        cells.push_back(billCell(bills[i]));
        texts.push_back({QString::number(i + 1), cells.back().text});
        billIds_.push_back(bills[i].id);
        widen.fit(0, texts.back().at(0));
        widen.fit(1, texts.back().at(1));
    }
    MSFlexGrid3->setRowTexts(1, texts);
    widen.apply();
    for (size_t i = 0; i < cells.size(); ++i)
        if (cells[i].colour != CellColour::Plain)
            MSFlexGrid3->setCellBackColor(static_cast<int>(i) + 1, 1, colourOf(cells[i].colour));
    MSFlexGrid3->setRedraw(true);
}

void frm票据详细::MSFlexGrid3_Click()
{
    const int row = MSFlexGrid3->Row();
    if (MSFlexGrid3->Rows() <= 1 || row < 1 || row > static_cast<int>(billIds_.size()))
        return;
    const QString number = MSFlexGrid3->TextMatrix(row, 1).section(QLatin1Char(' '), 0, 0);
    if (!Picture2->isHidden()) {
        Label1[13]->setText(number);
        return;
    }
    for (QLineEdit* box : Text3)
        box->clear();
    MSFlexGrid1->setRows(1);
    try {
        showItems(readBillItems(billIds_[static_cast<size_t>(row - 1)], columns_));
    } catch (const Db::DbError& e) {
        if (MSFlexGrid1->Rows() == 1)
            MSFlexGrid1->setRows(2);
        showDbError(e);
    }
}

void frm票据详细::showItems(const BillItems& items)
{
    MSFlexGrid1->setRedraw(false);
    if (items.found) {
        Text3[0]->setText(items.payer);
        Text3[1]->setText(items.invoiceDate);
        Text3[2]->setText(items.total);
        Text3[3]->setText(items.department);
        Text3[4]->setText(items.clerk);
    }
    const int cols = static_cast<int>(columns_.size());
    for (const QStringList& values : items.rows) {
        const int r = MSFlexGrid1->Rows();
        MSFlexGrid1->setRows(r + 1);
        for (int c = 0; c < cols; ++c) {
            MSFlexGrid1->setTextMatrix(r, c, values.value(c));
            // Columns grow to their texts; "摘要" wraps instead.
            const int w = textWidth(values.value(c));
            if (c != summaryCol_ && w > MSFlexGrid1->ColWidth(c) - CellPadding)
                MSFlexGrid1->setColWidth(c, w + CellPadding);
        }
    }
    fitSummaryColumn();
    if (summaryCol_ >= 0) {
        const int width = MSFlexGrid1->ColWidth(summaryCol_);
        const int line = lineHeight();
        for (int r = 1; r < MSFlexGrid1->Rows(); ++r) {
            QString text = MSFlexGrid1->TextMatrix(r, summaryCol_);
            if (textWidth(text) <= width - 90)
                continue;
            text.replace(QLatin1Char(','), QStringLiteral("，"));
            MSFlexGrid1->setTextMatrix(r, summaryCol_, text);
            if (const int h = wrappedRowHeight(textWidth(text), width, line); h > 0)
                MSFlexGrid1->setRowHeight(r, h);
        }
    }
    if (items.rows.empty())
        MSFlexGrid1->setRows(2);
    MSFlexGrid1->setRedraw(true);
}

void frm票据详细::Command3_Click()
{
    try {
        FilterChoice filter;
        if (!readFilter(filter))
            return;
        const std::vector<DetailRow> rows = readDetail(Text1->text(), filter);
        std::vector<QStringList> texts;
        texts.reserve(rows.size());
        BillsStock::ColumnWidener widen(MSFlexGrid2, MSFlexGrid2->gridFont(), MSFlexGrid2->Cols());
        for (size_t i = 0; i < rows.size(); ++i) {
            texts.push_back(QStringList{QString::number(i + 1)} + rows[i].cells + QStringList{rows[i].state});
            for (int c = 0; c < texts.back().size(); ++c)
                widen.fit(c, texts.back().at(c));
        }
        MSFlexGrid2->setRows(1);
        MSFlexGrid2->setRowTexts(1, texts);
        widen.apply();
        Picture3->move(Picture1->pos());
        Picture3->show();
        Picture3->raise();
    } catch (const Db::DbError& e) {
        trappedError(errorNumberAndText(e, QStringLiteral(" ")));
    }
}

void frm票据详细::Command4_Click()
{
    Picture3->hide();
}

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

void frm票据详细::Command1_Click()
{
    Screens::unload(this);
}
