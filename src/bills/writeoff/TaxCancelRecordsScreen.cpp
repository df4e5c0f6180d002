/*
 * Lists the tax-cancellation records of a typed date range in the left grid, and the chosen
 * record's books in the right grid. Form_Load sets both boxes to the current year and both grids
 * to a header row only. Form_Activate then refreshes, so each activation rereads the records.
 * records_ keeps the listed records beside the grid rows and passes the chosen row to
 * MSFlexGrid1_Click, which reads that record's books.
 */
#include "bills/writeoff/TaxCancelRecordsScreen.h"

#include "bills/writeoff/RecordBookColumns.h"
#include "bills/writeoff/Records.h"
#include "platform/App.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/grid/ColumnWidths.h"
#include "platform/grid/FlexGrid.h"
#include "platform/grid/GridKit.h"
#include "platform/grid/ListColumns.h"
#include "shell/Helpers.h"
#include "shell/LoginStatusBar.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

using namespace Forms;
using namespace WriteOff;

namespace {

// The book list's count column.
constexpr int ColBookCount = 5;

// Widths: the format string's, then widened to the fill's texts; every
// record cell centred (the columns' alignment, set as the list is made).
const Forms::ListColumns<CancellationRecord>& recordColumns()
{
    using R = const CancellationRecord&;
    const auto fitted = Forms::WidthRule::fitted();
    // Built once on first use; every column takes the fitted width rule.
    static const Forms::ListColumns<CancellationRecord> columns = {
        {QStringLiteral("序"), flexAlignCenterCenter, fitted, [](R, int n) { return Forms::numberText(n); }},
        {QStringLiteral("编号"), flexAlignLeftCenter, fitted, [](R r, int) { return r.number; }},
        {QStringLiteral("注销日期"), flexAlignLeftCenter, fitted,
         [](R r, int) { return r.date.toString(QStringLiteral("yyyy/MM/dd")); }},
        {QStringLiteral("注销人"), flexAlignLeftCenter, fitted, [](R r, int) { return r.userName; }},
        {QStringLiteral("注销数量"), flexAlignRightCenter, fitted, [](R r, int) { return r.books.text(); }},
    };
    return columns;
}

// The cells centred but for the count.
const Forms::ListColumns<CancelledBook>& bookColumns()
{
    // Runs once: it copies the shared record-book columns and extends the copy.
    static const Forms::ListColumns<CancelledBook> columns = [] {
        Forms::ListColumns<CancelledBook> c = recordBookColumns<CancelledBook>();
        // Appended after the five shared columns (indexes 0 to 4), so this column is index 5,
        // ColBookCount, the only book cell not centred.
        c.push_back({QStringLiteral("注销份数  "), flexAlignRightCenter, Forms::WidthRule::kept(),
                     [](const CancelledBook& b, int) { return b.count.text(); }});
        return c;
    }();
    return columns;
}

} // namespace

frm票据税务注销记录::frm票据税务注销记录()
{
    setObjectName(QStringLiteral("frm票据税务注销记录"));
    setWindowTitle(QStringLiteral("票据注销记录"));
    QFont screenFont(QStringLiteral("宋体"));
    screenFont.setPointSizeF(9);
    setFont(screenFont);
    fixDialogFrame(this, 13200, 8400);

    Label1[0] = label(this, QStringLiteral("Label1(0)"), QStringLiteral("注销记录"), {120, 60, 2000, 300});
    Label1[3] = label(this, QStringLiteral("Label1(3)"), QStringLiteral("注销记录明细"), {5640, 60, 2000, 300});
    MSFlexGrid1 = flexGrid(this, QStringLiteral("MSFlexGrid1"), {120, 360, 5400, 6900}, screenFont);
    // Attached before any rows are set, so records_ tracks this grid's rows.
    records_.attach(MSFlexGrid1);
    MSFlexGrid2 = flexGrid(this, QStringLiteral("MSFlexGrid2"), {5640, 360, 7440, 6900}, screenFont);
    Label1[1] = label(this, QStringLiteral("Label1(1)"), QStringLiteral("日期范围 从"), {120, 7440, 2000, 300});
    Label1[2] = label(this, QStringLiteral("Label1(2)"), QStringLiteral("到"), {2700, 7440, 2000, 300});
    Text1[0] = textBox(this, QStringLiteral("Text1(0)"), {1260, 7410, 1300, 300});
    Text1[1] = textBox(this, QStringLiteral("Text1(1)"), {3000, 7410, 1300, 300});
    Command1 = button(this, QStringLiteral("Command1"), QStringLiteral("刷新列表"), {4500, 7380, 1200, 375});
    Command3 = button(this, QStringLiteral("Command3"), QStringLiteral("退出"), {5820, 7380, 1200, 375});
    StatusBar2 = new Shell::LoginStatusBar(this, QStringLiteral("StatusBar2"), Shell::ClockStatusBar);
    place(StatusBar2, 0, 8070, 13200, 330);

    for (QLabel* l : {Label1[0], Label1[3]})
        l->setStyleSheet(QStringLiteral("color: #800000;"));
    Label1[2]->setFixedWidth(Platform::toPixels(300));
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    // Records are told apart by number; the second callback receives the chosen grid row.
    records_.trackChosen([](const CancellationRecord& r) { return QVariant(r.number); },
                         [this](int row) { MSFlexGrid1_Click(row); });
}

void frm票据税务注销记录::Form_Load()
{
    // Centres the window on the primary screen; without one, the window stays where it is.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
    // The default range is the whole current year, yyyy/01/01 to yyyy/12/31, in the yyyy/MM/dd
    // form parseDateBox accepts.
    const QString year = QString::number(QDate::currentDate().year());
    Text1[0]->setText(year + QStringLiteral("/01/01"));
    Text1[1]->setText(year + QStringLiteral("/12/31"));
    Forms::setHeaders(*MSFlexGrid1, recordColumns(), {.centred = false});
    MSFlexGrid1->setFixedCols(1);
    MSFlexGrid1->setRows(1);
    // Overrides each column's own alignment so every record cell is centred.
    for (int c = 0; c < MSFlexGrid1->Cols(); ++c)
        MSFlexGrid1->setColAlignment(c, flexAlignCenterCenter);
    Forms::setHeaders(*MSFlexGrid2, bookColumns(), {.centred = false});
    MSFlexGrid2->setFixedCols(1);
    // Header row only, until a record is chosen.
    MSFlexGrid2->setRows(1);
}

void frm票据税务注销记录::Form_Activate()
{
    // Each activation rereads the list with the dates in the boxes.
    Command1_Click();
}

void frm票据税务注销记录::Command1_Click()
{
    // Both boxes are checked before any query; a bad one stops the refresh with both grids
    // untouched.
    const std::optional<QDate> from = parseDateBox(Text1[0]->text());
    const std::optional<QDate> to = parseDateBox(Text1[1]->text());
    if (!from || !to) {
        MsgBox(QStringLiteral("日期格式不正确，请重新输入"));
        return;
    }
    std::vector<CancellationRecord> records;
    try {
        records = cancellationRecords(*from, *to);
    } catch (const Db::DbError& e) {
        MsgBox(errorNumberAndText(e, QStringLiteral(" ")));
        return;
    }
    // The guard lasts to the end of the method, covering the row replacement below.
    FlexGrid::RedrawOff off(MSFlexGrid1);
    records_.setRows(std::move(records), [this](FlexGrid& g, const std::vector<CancellationRecord>& listed) {
        // Each text straight into the grid; each shape of text measured once.
        Forms::appendListRows(g, recordColumns(), listed, font(), 1, 150);
    });
    // The books shown belong to the chosen record only while it is listed.
    if (records_.chosenRow() == 0)
        MSFlexGrid2->setRows(1);
}

void frm票据税务注销记录::MSFlexGrid1_Click(int row)
{
    // A row without a record, such as the header, gives null and changes nothing.
    const CancellationRecord* record = records_.find(row);
    if (!record)
        return;
    FlexGrid* b = MSFlexGrid2;
    std::vector<CancelledBook> books;
    try {
        books = cancelledBooks(record->number);
    } catch (const Db::DbError& e) {
        // Never another record's books beside this one.
        b->setRows(1);
        MsgBox(errorNumberAndText(e, QStringLiteral(" ")));
        return;
    }
    FlexGrid::RedrawOff off(b);
    // Shrinking to the header first drops the previous record's rows before the new count is set.
    b->setRows(1);
    b->setRows(static_cast<int>(books.size()) + 1);
    for (size_t i = 0; i < books.size(); ++i) {
        // Numbering starts at 1 for the first book, in the 序 column.
        const QStringList cells = Forms::cellTexts(bookColumns(), books[i], int(i) + 1);
        const int r = static_cast<int>(i) + 1;
        for (int c = 0; c < cells.size(); ++c) {
            b->setTextMatrix(r, c, cells[c]);
            // Column widths follow each cell's text as it goes in.
            GridWidths::widenTo(*b, c, cells[c], font(), 120);
            // The count keeps the right alignment its column was given.
            if (c != ColBookCount)
                b->setCellAlignment(r, c, flexAlignCenterCenter);
        }
    }
}

void frm票据税务注销记录::Command3_Click()
{
    Screens::unload(this);
}
