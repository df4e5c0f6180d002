/*
 * Builds the SQL and the row readers for the two paid-reimbursement pages, then turns the rows
 * into grid texts and a total row. Both pages share one WHERE condition and its bound values from
 * paidFormsCondition and paidFormsValues. The cash query adds the payee after them; the bank page
 * runs a second query with the same values to collect contract numbers, which bankRows joins onto
 * its rows by form ID. cashListing and bankListing make each row's texts through the page's
 * ListColumns and add its amount member into a MoneyTotal for the 总计 row.
 */
#include "attachments/PaidLists.h"

#include "platform/db/Columns.h"
#include "platform/db/MoneyRounding.h"
#include "shell/Formats.h"

#include <QHash>

namespace PaidLists {

namespace {

// The forms of either page: paid, approved, not voided, of the department
// and payment mode, dated within the range. Binds: department, mode, the
// two day bounds.
QString paidFormsCondition()
{
    // The placeholders come in the order department, mode, then those of Db::daysWithin, which is
    // exactly the order paidFormsValues builds; any new condition with a ? must keep both in step.
    return QStringLiteral("f.部门代号 = ? AND f.付款方式 = ? AND ") + Db::daysWithin(QStringLiteral("f.报销日期")) +
           QStringLiteral(" AND f.作废日期 IS NULL AND f.审批日期 IS NOT NULL AND f.审批通过 = 1"
                          " AND f.财务支付确认日期 IS NOT NULL");
}

QVariantList paidFormsValues(const QString& deptCode, const QString& mode, const QDate& from, const QDate& to)
{
    QVariantList v{deptCode, mode};
    // The day bounds follow department and mode, as the condition's placeholders require.
    v += Db::daysWithinValues(from, to);
    return v;
}

// Sum of the form's line amounts (Null when it has no line), and its
// unreadable amount, read with it (Db::moneySum).
QString lineSum()
{
    // COALESCE makes a Null line amount count as 0. A form with no lines still gives Null here,
    // because the aggregate runs over no rows, and lineSumColumn reads that Null as hasLines
    // false.
    return QStringLiteral("(SELECT %1 FROM 报销单明细 d WHERE d.报销单ID = f.报销单ID)")
        .arg(Db::exactSum(QStringLiteral("COALESCE(d.金额, 0)")));
}
QString lineUnreadable()
{
    // Selected right after lineSum, so the pair occupies two adjacent positions that lineSumColumn
    // reads together.
    return QStringLiteral("(SELECT %1 FROM 报销单明细 d WHERE d.报销单ID = f.报销单ID)")
        .arg(Db::unreadableAmount(QStringLiteral("d.金额")));
}

// The form's line sum with its unreadable amount: whether it has lines, and
// their sum.
template <typename Row> typename Db::Columns<Row>::Column lineSumColumn(StoredMoney Row::*sum)
{
    // This one column takes 2 select positions: position at holds the sum and at + 1 the
    // unreadable amount, and q.moneySum combines the two into the row's money member.
    return {{lineSum() + QStringLiteral(", ") + lineUnreadable()}, 2, [sum](Row& r, const Db::Query& q, int at) {
                r.hasLines = !q.isNull(at);
                r.*sum = q.moneySum(at, at + 1);
            }};
}

// A day shown "yyyy-MM-dd".
template <typename Row> typename Db::Columns<Row>::Column dayColumn(const char* sql, QString Row::*member)
{
    // Only the date part is kept, so a time stored with the day is not shown.
    return Db::column<Row>(QString::fromUtf8(sql),
                           [member](Row& r, const Db::Query& q, int at) { r.*member = Shell::isoDay(q.dateAt(at)); });
}

const Db::Columns<CashRow>& cashRead()
{
    using C = CashRow;
    // Function-local static, so it is built once. The entry order is both the select order and the
    // read order. The summary is the 摘要 of the form's line with the smallest ID, and it is Null
    // when the form has no line.
    static const Db::Columns<C> columns{
        Db::column("f.报销单ID", &C::id),
        Db::column("f.凭证编号", &C::voucherNo),
        lineSumColumn(&C::lineSum),
        Db::column("f.制单人", &C::preparer),
        dayColumn("f.报销日期", &C::date),
        Db::column("(SELECT d.摘要 FROM 报销单明细 d WHERE d.ID ="
                   " (SELECT MIN(d2.ID) FROM 报销单明细 d2 WHERE d2.报销单ID = f.报销单ID))",
                   &C::summary),
        dayColumn("f.财务支付确认日期", &C::paidDate),
        Db::column("f.报销人", &C::payee),
        Db::column("f.银行卡号", &C::card),
    };
    return columns;
}

const Db::Columns<BankRow>& bankRead()
{
    using B = BankRow;
    // Same shape as the cash reader, but the line sum goes into amount, and there is no summary,
    // payee or card.
    static const Db::Columns<B> columns{
        Db::column("f.报销单ID", &B::id),
        Db::column("f.凭证编号", &B::voucherNo),
        Db::column("f.对方单位名称", &B::counterparty),
        lineSumColumn(&B::amount),
        Db::column("f.制单人", &B::preparer),
        dayColumn("f.财务支付确认日期", &B::paidDate),
    };
    return columns;
}

// A form's contract number.
struct FormContract {
    // Matches BankRow::id, the key bankRows joins on.
    qint64 form = 0;
    QString contract;
};

const Db::Columns<FormContract>& contractRead()
{
    static const Db::Columns<FormContract> columns{
        Db::column("d.报销单ID", &FormContract::form),
        Db::column("a.合同编号", &FormContract::contract),
    };
    return columns;
}

} // namespace

std::vector<DeptTree::Node> departmentNodes()
{
    // Open departments, each under its latest parent, siblings by display position; the
    // departmentNodes declaration states the same.
    DeptTree::Options o;
    o.departments = DeptTree::Departments::Open;
    o.parents = DeptTree::Parents::Latest;
    o.order = DeptTree::SiblingOrder::DisplayPosition;
    return DeptTree::build(o);
}

QStringList personItems(const QString& deptCode)
{
    struct Person {
        QString code, name;
    };
    static const Db::Columns<Person> columns{
        Db::column("e.工号", &Person::code),
        Db::column("e.姓名", &Person::name),
    };
    // One item per post row, ordered by post code, so an employee holding two posts in the
    // department appears twice.
    return Db::readRows(QStringLiteral("SELECT ") + columns.select() +
                            QStringLiteral(" FROM 岗位信息new p INNER JOIN 员工档案 e ON e.工号 = p.工号"
                                           " WHERE p.职能部门代号 = ? ORDER BY p.岗位代号"),
                        {deptCode}, [](const Db::Query& q) {
                            const Person p = columns.read(q);
                            // The "code name" form that nameOfPersonItem splits again at the first
                            // blank.
                            return p.code + QLatin1Char(' ') + p.name;
                        });
}

QString codeOfNodeText(const QString& text)
{
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    // For example, "0101 财务部" gives "0101"; a text without a blank is taken whole as the code.
    return blank < 0 ? text : text.left(blank);
}

QString nameOfPersonItem(const QString& text)
{
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    // For example, "1001 张三" gives "张三"; a text without a blank gives an empty name.
    return blank < 0 ? QString() : text.mid(blank + 1);
}

QString cashSql()
{
    // The person is the last placeholder, after the shared condition's, which is why cashRows
    // appends it last.
    return QStringLiteral("SELECT ") + cashRead().select() + QStringLiteral(" FROM 报销单表 f WHERE ") +
           paidFormsCondition() + QStringLiteral(" AND f.报销人 = ? ORDER BY f.报销日期, f.报销单ID");
}

QString bankFormsSql()
{
    return QStringLiteral("SELECT ") + bankRead().select() + QStringLiteral(" FROM 报销单表 f WHERE ") +
           paidFormsCondition() + QStringLiteral(" ORDER BY f.报销日期, f.报销单ID");
}

QString bankContractsSql()
{
    // Forms appear only if one of their lines has an attachment with a non-empty contract number.
    // The GROUP BY drops a number repeated within a form, and the ordering by form and then number
    // lets bankRows join each form's numbers in order.
    return QStringLiteral("SELECT ") + contractRead().select() +
           QStringLiteral(" FROM 报销单表 f INNER JOIN 报销单明细 d ON d.报销单ID = f.报销单ID"
                          " INNER JOIN 报销附件 a ON a.报销单明细ID = d.ID WHERE ") +
           paidFormsCondition() +
           QStringLiteral(" AND a.合同编号 IS NOT NULL AND a.合同编号 <> ''"
                          " GROUP BY d.报销单ID, a.合同编号 ORDER BY d.报销单ID, a.合同编号");
}

QList<CashRow> cashRows(const QString& deptCode, const QString& person, const QDate& from, const QDate& to)
{
    QVariantList values = paidFormsValues(deptCode, CashMode, from, to);
    values << person;
    // The rows keep the query's order, by 报销日期 and then ID.
    return Db::readRows(cashSql(), values, cashRead());
}

QList<BankRow> bankRows(const QString& deptCode, const QDate& from, const QDate& to)
{
    const QVariantList values = paidFormsValues(deptCode, BankMode, from, to);
    QList<BankRow> rows = Db::readRows(bankFormsSql(), values, bankRead());
    // With no forms there is nothing to attach numbers to, so the second query is skipped.
    if (rows.isEmpty())
        return rows;
    // The contract numbers of every listed form by the same conditions, not
    // by a list of their IDs (the server takes only so many bound values).
    // They come by form and number, so each form's text is built in place.
    QHash<qint64, QString> byForm;
    byForm.reserve(rows.size());
    Db::forEachRow(bankContractsSql(), values, [&byForm](const Db::Query& q) {
        const FormContract c = contractRead().read(q);
        // The first number of a form inserts an empty string, so no comma is put before it. For
        // example, numbers A and B of form 7 give "A,B".
        QString& joined = byForm[c.form];
        if (!joined.isEmpty())
            joined += QLatin1Char(',');
        joined += c.contract;
    });
    for (BankRow& r : rows)
        r.contracts = byForm.value(r.id);
    return rows;
}

const Forms::ListColumns<CashRow>& cashColumns()
{
    using R = const CashRow&;
    const auto col = [](const QString& caption, auto cell) { return Forms::captioned<CashRow>(caption, cell); };
    // Column order is the grid's column order. The trailing entry has no cell, so textsOf never
    // gives it a text; it is the cash grid's hidden column (CashHiddenCol).
    static const Forms::ListColumns<CashRow> columns = {
        col(QStringLiteral("序  "), [](R, int n) { return Forms::numberText(n); }),
        col(QStringLiteral("<凭证编号"), [](R r, int) { return r.voucherNo; }),
        col(QStringLiteral(">金额       "), [](R r, int) { return r.hasLines ? r.lineSum.text(2) : QString(); }),
        col(QStringLiteral("<制单人   "), [](R r, int) { return r.preparer; }),
        col(QStringLiteral("<报销日期     "), [](R r, int) { return r.date; }),
        col(QStringLiteral("<摘要             "), [](R r, int) { return r.summary; }),
        col(QStringLiteral("<财务支付日期"), [](R r, int) { return r.paidDate; }),
        col(QStringLiteral("<受款人     "), [](R r, int) { return r.payee; }),
        col(QStringLiteral("<卡号                    "), [](R r, int) { return r.card; }),
        Forms::captioned<CashRow>(QString(), nullptr),
    };
    return columns;
}

const Forms::ListColumns<BankRow>& bankColumns()
{
    using R = const BankRow&;
    const auto col = [](const QString& caption, auto cell) { return Forms::captioned<BankRow>(caption, cell); };
    static const Forms::ListColumns<BankRow> columns = {
        col(QStringLiteral("序  "), [](R, int n) { return Forms::numberText(n); }),
        col(QStringLiteral("<凭证编号     "), [](R r, int) { return r.voucherNo; }),
        col(QStringLiteral("<对方单位名称          "), [](R r, int) { return r.counterparty; }),
        col(QStringLiteral(">金额         "), [](R r, int) { return r.hasLines ? r.amount.text(2) : QString(); }),
        col(QStringLiteral("<制单人   "), [](R r, int) { return r.preparer; }),
        col(QStringLiteral("<合同编号   "), [](R r, int) { return r.contracts; }),
        col(QStringLiteral("<财务支付日期"), [](R r, int) { return r.paidDate; }),
    };
    return columns;
}

namespace {

// The texts of the columns with a cell.
template <class Row> QStringList textsOf(const Forms::ListColumns<Row>& columns, int number, const Row& r)
{
    QStringList texts;
    for (const Forms::ListColumn<Row>& c : columns)
        if (c.cell)
            texts << c.cell(r, number);
    return texts;
}

} // namespace

QStringList cashTexts(int number, const CashRow& r)
{
    return textsOf(cashColumns(), number, r);
}

QStringList bankTexts(int number, const BankRow& r)
{
    return textsOf(bankColumns(), number, r);
}

namespace {

// The listing of either page: `amount` is the member its total adds, shown
// in column `totalCol` of the 总计 row.
template <class Row>
Listing listingOf(const QList<Row>& rows, const Forms::ListColumns<Row>& columns, StoredMoney Row::*amount,
                  int totalCol)
{
    Listing l;
    l.rows.reserve(size_t(rows.size()));
    MoneyTotal total;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // Row numbers start at 1, and they are what the 序 column shows.
        l.rows.push_back(textsOf(columns, int(i + 1), rows[i]));
        // addShown adds the amount as the row shows it, so the total matches the visible cells.
        Db::addShown(total, rows[i].*amount);
    }
    // Kept so that the screen can refuse to print a list whose total left the money range.
    l.totalInRange = total.inRange();
    // Holds totalCol + 1 empty texts. For cash (totalCol 2) it is "", "总计", total; for bank
    // (totalCol 3) it is "", "总计", "", total.
    l.totalRow = QStringList(totalCol + 1);
    l.totalRow[1] = QStringLiteral("总计");
    l.totalRow[totalCol] = total.text();
    return l;
}

} // namespace

Listing cashListing(const QList<CashRow>& rows)
{
    // Column 2 is cash's 金额 column.
    return listingOf(rows, cashColumns(), &CashRow::lineSum, 2);
}

Listing bankListing(const QList<BankRow>& rows)
{
    // Column 3 is bank's 金额 column.
    return listingOf(rows, bankColumns(), &BankRow::amount, 3);
}

} // namespace PaidLists
