#include "bills/stock/books/BillBookViewer.h"

#include "bills/stock/BillNumbers.h"

#include "shell/Formats.h"

#include <QRegularExpression>
#include <cmath>

namespace BillBooks {

namespace {

QString dateText(const QVariant& v)
{
    return v.isNull() ? QString() : Shell::shortDateTime(Db::toDateTime(v));
}

// The bill's columns and its two vouchers' (collecting, then exchange),
// read by billAt from the given first column on.
const QString VoucherColumns =
    QStringLiteral("b.票据编号, b.开票日期, b.收款日期, b.作废日期, b.核销日期, b.ID, b.内换日期,"
                   " v.凭证编号, v.交审日期, v.审批日期, v.审批同意, h.凭证编号 AS H凭证编号, h.交审日期 AS H交审日期,"
                   " h.审批日期 AS H审批日期, h.审批同意 AS H审批同意");
const QString VoucherJoins = QStringLiteral(" LEFT JOIN 收入凭证 v ON b.收款凭证编号 = v.凭证编号"
                                            " LEFT JOIN 收入凭证 h ON b.内换凭证编号 = h.凭证编号");

Voucher voucherAt(const Db::Query& q, int first)
{
    Voucher v;
    v.found = !q.isNull(first);
    v.submitted = !q.isNull(first + 1);
    v.decided = !q.isNull(first + 2);
    v.approved = Db::toBool(q.value(first + 3));
    return v;
}

BillRow billAt(const Db::Query& q, int first)
{
    BillRow b;
    b.number = q.text(first);
    const bool invoiced = !q.isNull(first + 1);
    const bool paid = !q.isNull(first + 2);
    const bool voided = !q.isNull(first + 3);
    const bool writtenOff = !q.isNull(first + 4);
    b.state = BillsStock::billState(writtenOff, voided, invoiced, paid);
    b.id = q.value(first + 5).toLongLong();
    b.exchanged = !q.isNull(first + 6);
    b.collecting = voucherAt(q, first + 7);
    b.exchange = voucherAt(q, first + 11);
    return b;
}

// The filter's condition on the bills (alias b) and its values.
QString filterSql(const FilterChoice& f, QVariantList& values)
{
    switch (f.filter) {
    case BillFilter::All:
        return QString();
    case BillFilter::Written:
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
    return QString();
}

// The voucher's word in the detail list.
QString decision(const Voucher& v)
{
    if (!v.submitted)
        return QStringLiteral("收款凭证未提交");
    if (!v.decided)
        return QStringLiteral("审批中");
    return v.approved ? QStringLiteral("审批通过") : QStringLiteral("审批未通过");
}

} // namespace

const std::array<ItemColumn, 8>& itemColumns()
{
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
    // Receipt formats count as types with the five receipt columns.
    const QString sql = QStringLiteral(
        "SELECT t.定额, t.面值, t.类别, t.品名, t.规格, t.项目, t.摘要, t.单位, t.数量, t.单价, t.金额"
        " FROM 票据入库单 k INNER JOIN ("
        "SELECT 票据类型代号, 定额, 面值, 类别, 品名, 规格, 项目, 摘要, 单位, 数量, 单价, 金额 FROM 票据类型"
        " UNION ALL SELECT 编号字, 0, 0, ?, 0, 0, 1, 1, 0, 1, 1, 1 FROM 票据自定义格式 WHERE 票据管理 = 1"
        ") t ON k.票据类型编号 = t.票据类型代号 WHERE k.入库单编号 = ?");
    Db::Query q(sql);
    q.binds(QStringLiteral("收据"), bookNumber).exec();
    if (!q.next())
        return std::nullopt;
    BookLayout l;
    l.fixedValue = Db::toBool(q.value(0));
    l.faceValue = q.money(1);
    l.category = q.text(2);
    for (int i = 0; i < 8; ++i)
        if (Db::toBool(q.value(3 + i)))
            l.columns.push_back(itemColumns()[static_cast<size_t>(i)]);
    return l;
}

std::optional<QDate> parseFilterDate(const QString& text)
{
    const QString t = text.trimmed();
    static const QRegularExpression dashed(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    static const QRegularExpression slashed(QStringLiteral("^(\\d{4})/(\\d{1,2})/(\\d{1,2})$"));
    static const QRegularExpression compact(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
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
    QVariantList values{bookNumber};
    const QString sql = QStringLiteral("SELECT ") + VoucherColumns + QStringLiteral(" FROM 票据 b") + VoucherJoins +
                        QStringLiteral(" WHERE b.入库单编号 = ?") + filterSql(filter, values) +
                        QStringLiteral(" ORDER BY b.票据编号");
    return Db::readVector(sql, values, [](const Db::Query& q) { return billAt(q, 0); });
}

QString detailStateText(const BillRow& bill)
{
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
    QVariantList values{bookNumber};
    const QString sql = QStringLiteral("SELECT b.付款人, b.金额, d.职能部门名称, b.收款人, b.退票日期, ") +
                        VoucherColumns +
                        QStringLiteral(" FROM 票据 b LEFT JOIN 职能部门new d"
                                       " ON b.开票部门编号 = d.职能部门编号") +
                        VoucherJoins + QStringLiteral(" WHERE b.入库单编号 = ?") + filterSql(filter, values) +
                        QStringLiteral(" ORDER BY b.票据编号");
    return Db::readVector(sql, values, [](const Db::Query& q) {
        const BillRow bill = billAt(q, 5);
        DetailRow r;
        r.cells = QStringList{bill.number,          q.text(0), q.text(1), dateText(q.value(6)),
                              dateText(q.value(7)), q.text(2), q.text(3), dateText(q.value(4)),
                              dateText(q.value(8))};
        r.state = detailStateText(bill);
        return r;
    });
}

BillItems readBillItems(qint64 billId, const std::vector<ItemColumn>& columns)
{
    QString list;
    for (const ItemColumn& c : columns)
        list += QStringLiteral(", i.") + c.name;
    const QString sql = QStringLiteral("SELECT a.付款人, a.开票日期, d.职能部门名称, a.开票人, a.金额") + list +
                        QStringLiteral(" FROM 票据 a INNER JOIN 票据开票数据 i"
                                       " ON a.票据编号 = i.票据编号 AND a.入库单编号 = i.入库单编号"
                                       " INNER JOIN 职能部门new d ON a.开票部门编号 = d.职能部门编号"
                                       " WHERE a.ID = ? ORDER BY i.ID");
    BillItems items;
    Db::forEachRow(sql, {billId}, [&](const Db::Query& q) {
        if (!items.found) {
            items.found = true;
            items.payer = q.text(0);
            items.invoiceDate = dateText(q.value(1));
            items.department = q.text(2);
            items.clerk = q.text(3);
            items.total = q.text(4);
        }
        QStringList row;
        for (int c = 0; c < static_cast<int>(columns.size()); ++c)
            row << q.text(5 + c);
        items.rows.push_back(row);
    });
    return items;
}

int wrappedRowHeight(int textWidth, int columnWidth, int lineHeight)
{
    if (columnWidth <= 0)
        return 0;
    const int lines = (textWidth + columnWidth - 1) / columnWidth;
    if (lines <= 1)
        return 0;
    return static_cast<int>(std::lround(lineHeight * lines + lineHeight * 0.5));
}

} // namespace BillBooks
