/*
 * Reads a stored bill book for display: its layout (which item columns its type shows), its bills,
 * a detailed list with payer and department, and the item lines of one bill. Every query selects
 * through a Db::Columns list that pairs each SQL expression with the member it fills. The plain
 * bill list and the detailed list share one StoredBill column list, which the detailed read
 * extends. Each bill's voucher columns come from two LEFT JOINs on the voucher table and are
 * reduced to found, submitted, decided and approved flags, which billCell, voucherMark and
 * detailStateText turn into the colours and texts shown.
 */
#include "bills/stock/books/BillBookViewer.h"

#include "bills/stock/BillNumbers.h"
#include "platform/db/Columns.h"

#include "shell/Formats.h"

#include <QRegularExpression>
#include <cmath>

namespace BillBooks {

namespace {

QString dateText(const QVariant& v)
{
    // A NULL date shows as an empty cell.
    return v.isNull() ? QString() : Shell::shortDateTime(Db::toDateTime(v));
}

// A bill as stored: its number, ID and dates, its two vouchers' (collecting,
// then exchange), and the detail's own columns.
struct StoredBill {
    QString number;
    // QVariant keeps NULL apart from a value; only each date's presence decides the bill's state
    // and voucher flags.
    QVariant invoiced, paid, voided, writtenOff, exchanged;
    qint64 id = 0;
    QVariant collecting, collectingSubmitted, collectingDecided;
    bool collectingApproved = false;
    QVariant exchange, exchangeSubmitted, exchangeDecided;
    bool exchangeApproved = false;
    QString payer, amount, department, payee;
    QVariant returned;
};

std::vector<Db::Columns<StoredBill>::Column> billColumnList()
{
    using B = StoredBill;
    // The h.* columns are aliased so that their result names differ from the v.* columns read from
    // the same voucher table.
    return {
        Db::column("b.票据编号", &B::number),
        Db::column("b.开票日期", &B::invoiced),
        Db::column("b.收款日期", &B::paid),
        Db::column("b.作废日期", &B::voided),
        Db::column("b.核销日期", &B::writtenOff),
        Db::column("b.ID", &B::id),
        Db::column("b.内换日期", &B::exchanged),
        Db::column("v.凭证编号", &B::collecting),
        Db::column("v.交审日期", &B::collectingSubmitted),
        Db::column("v.审批日期", &B::collectingDecided),
        Db::column("v.审批同意", &B::collectingApproved),
        Db::column("h.凭证编号 AS H凭证编号", &B::exchange),
        Db::column("h.交审日期 AS H交审日期", &B::exchangeSubmitted),
        Db::column("h.审批日期 AS H审批日期", &B::exchangeDecided),
        Db::column("h.审批同意 AS H审批同意", &B::exchangeApproved),
    };
}

const Db::Columns<StoredBill>& billColumns()
{
    // Built once on first use and shared by every readBills call.
    static const Db::Columns<StoredBill> columns(billColumnList());
    return columns;
}

// The LEFT JOINs keep bills that have no voucher. Their voucher columns come back NULL, and
// voucherOf turns that into found = false.
const QString VoucherJoins = QStringLiteral(" LEFT JOIN 收入凭证 v ON b.收款凭证编号 = v.凭证编号"
                                            " LEFT JOIN 收入凭证 h ON b.内换凭证编号 = h.凭证编号");

Voucher voucherOf(const QVariant& number, const QVariant& submitted, const QVariant& decided, bool approved)
{
    return Voucher{!number.isNull(), !submitted.isNull(), !decided.isNull(), approved};
}

BillRow billOf(const StoredBill& s)
{
    BillRow b;
    b.number = s.number;
    // Only the presence of each date is passed on.
    b.state = BillsStock::billState(!s.writtenOff.isNull(), !s.voided.isNull(), !s.invoiced.isNull(), !s.paid.isNull());
    b.id = s.id;
    b.exchanged = !s.exchanged.isNull();
    b.collecting = voucherOf(s.collecting, s.collectingSubmitted, s.collectingDecided, s.collectingApproved);
    b.exchange = voucherOf(s.exchange, s.exchangeSubmitted, s.exchangeDecided, s.exchangeApproved);
    return b;
}

// The filter's condition on the bills (alias b) and its values.
QString filterSql(const FilterChoice& f, QVariantList& values)
{
    // The condition is appended after "b.入库单编号 = ?", so any values it adds must follow the book
    // number in `values`, as the invoice-date values do.
    switch (f.filter) {
    case BillFilter::All:
        return QString();
    case BillFilter::Written:
        // Written needs both an invoice and a payment date, and PreWritten is invoiced but unpaid.
        // Unwritten and the invoice-date filter also leave voided bills out.
        return QStringLiteral(" AND b.开票日期 IS NOT NULL AND b.作废日期 IS NULL AND b.收款日期 IS NOT NULL");
    case BillFilter::Unwritten:
        return QStringLiteral(" AND b.开票日期 IS NULL AND b.作废日期 IS NULL");
    case BillFilter::Voided:
        return QStringLiteral(" AND b.作废日期 IS NOT NULL");
    case BillFilter::PreWritten:
        return QStringLiteral(" AND b.开票日期 IS NOT NULL AND b.作废日期 IS NULL AND b.收款日期 IS NULL");
    case BillFilter::ByInvoiceDate:
        values += Db::daysWithinValues(f.from, f.to);
        return QStringLiteral(" AND ") + Db::daysWithin(QStringLiteral("b.开票日期")) +
               QStringLiteral(" AND b.作废日期 IS NULL");
    }
    // Reached only for a value outside the listed filters, which then filters nothing.
    return QString();
}

// The voucher's word in the detail list.
QString decision(const Voucher& v)
{
    // Unlike voucherMark, a decided voucher gets its own word, approved or not. The callers handle
    // a missing voucher.
    if (!v.submitted)
        return QStringLiteral("收款凭证未提交");
    if (!v.decided)
        return QStringLiteral("审批中");
    return v.approved ? QStringLiteral("审批通过") : QStringLiteral("审批未通过");
}

} // namespace

const std::array<ItemColumn, 8>& itemColumns()
{
    // The names are also column names in the type and item tables: readBookLayout reads each one
    // as a flag and readBillItems reads it as a value.
    static const std::array<ItemColumn, 8> columns{{
        {QStringLiteral("品名"), ItemAlign::Center, 23},
        {QStringLiteral("规格"), ItemAlign::Left, 5},
        {QStringLiteral("项目"), ItemAlign::Left, 5},
        {QStringLiteral("摘要"), ItemAlign::Left, 5},
        {QStringLiteral("单位"), ItemAlign::Center, 0},
        {QStringLiteral("数量"), ItemAlign::Right, 2},
        {QStringLiteral("单价"), ItemAlign::Right, 2},
        {QStringLiteral("金额"), ItemAlign::Right, 6},
    }};
    return columns;
}

std::optional<BookLayout> readBookLayout(const QString& bookNumber)
{
    using L = BookLayout;
    // Each item column's flag, in the order of itemColumns.
    const auto flag = [](size_t i) {
        return Db::column<L>(QStringLiteral("t.") + itemColumns()[i].name, [i](L& l, const Db::Query& q, int at) {
            if (Db::toBool(q.value(at)))
                l.columns.push_back(itemColumns()[i]);
        });
    };
    static const Db::Columns<L> columns{
        Db::column("t.定额", &L::fixedValue),
        Db::column("t.面值", &L::faceValue),
        Db::column("t.类别", &L::category),
        flag(0),
        flag(1),
        flag(2),
        flag(3),
        flag(4),
        flag(5),
        flag(6),
        flag(7),
    };
    // Receipt formats count as types with the five receipt columns.
    const QString sql =
        QStringLiteral("SELECT ") + columns.select() +
        QStringLiteral(
            " FROM 票据入库单 k INNER JOIN ("
            "SELECT 票据类型代号, 定额, 面值, 类别, 品名, 规格, 项目, 摘要, 单位, 数量, 单价, 金额 FROM 票据类型"
            " UNION ALL SELECT 编号字, 0, 0, ?, 0, 0, 1, 1, 0, 1, 1, 1 FROM 票据自定义格式 WHERE 票据管理 = 1"
            ") t ON k.票据类型编号 = t.票据类型代号 WHERE k.入库单编号 = ?");
    // Values bind in placeholder order: first the category given to custom formats inside the
    // UNION, then the book number. The flags of custom formats select 项目, 摘要, 数量, 单价 and 金额.
    return Db::readOneRow(sql, {QStringLiteral("收据"), bookNumber}, columns);
}

std::optional<QDate> parseFilterDate(const QString& text)
{
    const QString t = text.trimmed();
    static const QRegularExpression dashed(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    static const QRegularExpression slashed(QStringLiteral("^(\\d{4})/(\\d{1,2})/(\\d{1,2})$"));
    static const QRegularExpression compact(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    // The first pattern that matches decides. A matching text that is no real date, such as month
    // 13, gives nullopt without trying the next pattern.
    for (const QRegularExpression* re : {&dashed, &slashed, &compact}) {
        const auto m = re->match(t);
        if (m.hasMatch()) {
            const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
            if (d.isValid())
                return d;
            return std::nullopt;
        }
    }
    return std::nullopt;
}

QString voucherMark(const Voucher& v)
{
    // A decided voucher gives an empty mark, whether it was approved or not.
    if (!v.found)
        return QStringLiteral("未获取凭证");
    if (!v.submitted)
        return QStringLiteral("收款凭证未提交");
    if (!v.decided)
        return QStringLiteral("审批中");
    return QString();
}

BillCell billCell(const BillRow& bill)
{
    BillCell c{bill.number, CellColour::Plain};
    if (bill.state == BillsStock::BillState::Voided) {
        c.colour = CellColour::Voided;
    } else if (bill.state == BillsStock::BillState::WrittenOff) {
        c.colour = CellColour::WrittenOff;
    } else if (bill.state == BillsStock::BillState::Used) {
        const QString mark = voucherMark(bill.collecting);
        if (mark.isEmpty())
            c.colour = CellColour::VoucherDone;
        else
            c.text = bill.number + QStringLiteral("  ") + BillsStock::BillState::Used + mark;
    }
    return c;
}

std::vector<BillRow> readBills(const QString& bookNumber, const FilterChoice& filter)
{
    // The book number binds first, and the filter's values after it.
    QVariantList values{bookNumber};
    const QString sql = QStringLiteral("SELECT ") + billColumns().select() + QStringLiteral(" FROM 票据 b") +
                        VoucherJoins + QStringLiteral(" WHERE b.入库单编号 = ?") + filterSql(filter, values) +
                        QStringLiteral(" ORDER BY b.票据编号");
    return Db::readVector(sql, values, [](const Db::Query& q) { return billOf(billColumns().read(q)); });
}

QString detailStateText(const BillRow& bill)
{
    // A missing collecting voucher is noted in the state part. For an exchanged bill the exchange
    // voucher's word replaces the collecting one, so a bill missing both shows 未获取凭证 twice.
    QString state = bill.state;
    QString voucher;
    if (!bill.collecting.found)
        state += QStringLiteral("未获取凭证");
    else
        voucher = decision(bill.collecting);
    if (bill.exchanged)
        voucher = bill.exchange.found ? decision(bill.exchange) : QStringLiteral("未获取凭证");
    return QStringLiteral(" (") + state + voucher + QStringLiteral(")");
}

std::vector<DetailRow> readDetail(const QString& bookNumber, const FilterChoice& filter)
{
    using B = StoredBill;
    // Built once as the shared bill columns plus the detail-only ones, so billOf reads the same
    // members here as in readBills.
    static const Db::Columns<B> columns = [] {
        std::vector<Db::Columns<B>::Column> list = billColumnList();
        list.insert(list.end(), {
                                    Db::column("b.付款人", &B::payer),
                                    Db::column("b.金额", &B::amount),
                                    Db::column("d.职能部门名称", &B::department),
                                    Db::column("b.收款人", &B::payee),
                                    Db::column("b.退票日期", &B::returned),
                                });
        return Db::Columns<B>(std::move(list));
    }();
    QVariantList values{bookNumber};
    // The department join is a LEFT JOIN, so a bill with no matching department is still listed,
    // with an empty department.
    const QString sql = QStringLiteral("SELECT ") + columns.select() +
                        QStringLiteral(" FROM 票据 b LEFT JOIN 职能部门new d"
                                       " ON b.开票部门编号 = d.职能部门编号") +
                        VoucherJoins + QStringLiteral(" WHERE b.入库单编号 = ?") + filterSql(filter, values) +
                        QStringLiteral(" ORDER BY b.票据编号");
    return Db::readVector(sql, values, [](const Db::Query& q) {
        const StoredBill s = columns.read(q);
        const BillRow bill = billOf(s);
        DetailRow r;
        // Nine cells in the list's column order; NULL dates become empty strings.
        r.cells = QStringList{bill.number,       s.payer,      s.amount, dateText(s.invoiced),
                              dateText(s.paid),  s.department, s.payee,  dateText(s.returned),
                              dateText(s.voided)};
        r.state = detailStateText(bill);
        return r;
    });
}

BillItems readBillItems(qint64 billId, const std::vector<ItemColumn>& columns)
{
    struct Line {
        QString payer;
        QVariant invoiced;
        QString department, clerk, total;
        QStringList cells;
    };
    // Built on every call because the item columns depend on the book's layout.
    std::vector<Db::Columns<Line>::Column> list{
        Db::column("a.付款人", &Line::payer),
        Db::column("a.开票日期", &Line::invoiced),
        Db::column("d.职能部门名称", &Line::department),
        Db::column("a.开票人", &Line::clerk),
        Db::column("a.金额", &Line::total),
    };
    // Each chosen item column appends its text to cells, so a row's cells follow the order of
    // `columns`.
    for (const ItemColumn& c : columns)
        list.push_back(Db::column<Line>(QStringLiteral("i.") + c.name,
                                        [](Line& l, const Db::Query& q, int at) { l.cells << q.text(at); }));
    const Db::Columns<Line> line(std::move(list));
    // Both joins are INNER: a bill with no item lines or no matching department yields no rows, so
    // found is never set.
    const QString sql = QStringLiteral("SELECT ") + line.select() +
                        QStringLiteral(" FROM 票据 a INNER JOIN 票据开票数据 i"
                                       " ON a.票据编号 = i.票据编号 AND a.入库单编号 = i.入库单编号"
                                       " INNER JOIN 职能部门new d ON a.开票部门编号 = d.职能部门编号"
                                       " WHERE a.ID = ? ORDER BY i.ID");
    BillItems items;
    Db::forEachRow(sql, {billId}, [&](const Db::Query& q) {
        Line l = line.read(q);
        // The header fields come from the first row; later rows add only their cells.
        if (!items.found) {
            items.found = true;
            items.payer = l.payer;
            items.invoiceDate = dateText(l.invoiced);
            items.department = l.department;
            items.clerk = l.clerk;
            items.total = l.total;
        }
        items.rows.push_back(std::move(l.cells));
    });
    return items;
}

int wrappedRowHeight(int textWidth, int columnWidth, int lineHeight)
{
    // A width of zero or less would divide by zero, so it gives no extra height instead.
    if (columnWidth <= 0)
        return 0;
    // Ceiling division: a text 250 wide in a column 100 wide needs 3 lines.
    const int lines = (textWidth + columnWidth - 1) / columnWidth;
    if (lines <= 1)
        return 0;
    // With a line height of 20 and 3 lines: 60 + 10 = 70. A text that fits on one line returned 0
    // above.
    return static_cast<int>(std::lround(lineHeight * lines + lineHeight * 0.5));
}

} // namespace BillBooks
