#include "payments/PendingLists.h"

#include "platform/db/MoneyRounding.h"
#include "shell/Formats.h"

#include <iterator>

namespace Payments {

namespace {

// What differs between the lists apart from their columns.
struct ModeTexts {
    QString payMode, tabCaption, listError, excelTitle;
    bool linesRequired, cutOff;
};
const ModeTexts modeTexts[] = {
    {QStringLiteral("现金"), QStringLiteral("现金支付"), QStringLiteral("现金支付报销单列表出错！"),
     QStringLiteral("现金支付明细列表"), false, true},
    {QStringLiteral("支票"), QStringLiteral("支票支付"), QStringLiteral("支票支付报销单列表出错！"),
     QStringLiteral("支票支付明细列表"), true, false},
    {QStringLiteral("银行-网上银行"), QStringLiteral("网上银行"), QStringLiteral("网银支付报销单列表出错！"),
     QStringLiteral("网上银行支付明细列表"), true, true},
};

// The number written by `count` digits of s from `from`; -1 when one of
// them is no digit. Read by hand: a list reads thousands of dates.
int digitsAt(const QString& s, int from, int count)
{
    int n = 0;
    for (int i = from; i < from + count; ++i) {
        const char16_t c = s[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        n = n * 10 + (c - u'0');
    }
    return n;
}

// The year, month, day, hour, minute and second of a value stored as
// "YYYY-MM-DD" or "YYYY-MM-DD HH:MM:SS" text of a valid moment, read by
// hand (long lists); false for any other value.
bool storedParts(const QVariant& v, int (&n)[6])
{
    if (v.typeId() != QMetaType::QString)
        return false;
    const QString s = v.toString();
    if ((s.size() != 10 && s.size() != 19) || s[4] != QLatin1Char('-') || s[7] != QLatin1Char('-'))
        return false;
    n[0] = digitsAt(s, 0, 4);
    n[1] = digitsAt(s, 5, 2);
    n[2] = digitsAt(s, 8, 2);
    const bool time = s.size() == 19;
    n[3] = time ? digitsAt(s, 11, 2) : 0;
    n[4] = time ? digitsAt(s, 14, 2) : 0;
    n[5] = time ? digitsAt(s, 17, 2) : 0;
    return QDate::isValid(n[0], n[1], n[2]) && QTime::isValid(n[3], n[4], n[5]);
}

// Stored dates are read without the general parser (long lists); anything
// else goes through the data layer. The value is only shown, as stored:
// kept free of any time zone, so no row asks the system for its local time
// offset.
QDateTime storedDateTime(const QVariant& v)
{
    int n[6];
    if (storedParts(v, n))
        return QDateTime(QDate(n[0], n[1], n[2]), QTime(n[3], n[4], n[5]), Qt::UTC);
    return Db::toDateTime(v);
}

// The reimbursement date of the cash and online lists: the short date,
// with the time of day when the value has one.
QString reimbursedText(const QVariant& v)
{
    if (v.isNull())
        return QString();
    return Shell::shortDateTime(storedDateTime(v));
}

// Adds the day as "yyyy-MM-dd" with the given separator, written from its
// numbers (a list shows thousands; formatting through the calendar costs
// more).
void addDate(TextRow& out, const QVariant& v, char separator)
{
    if (v.isNull()) {
        out.add(QStringView());
        return;
    }
    int n[6];
    if (!storedParts(v, n) || n[0] < 1000) {
        const QDate d = Db::toDate(v);
        out.add(d.toString(QStringLiteral("yyyy-MM-dd")).replace(QLatin1Char('-'), QLatin1Char(separator)));
        return;
    }
    const int y = n[0], m = n[1], d = n[2];
    const char16_t sep = char16_t(separator);
    const char16_t text[] = {char16_t(u'0' + y / 1000),
                             char16_t(u'0' + y / 100 % 10),
                             char16_t(u'0' + y / 10 % 10),
                             char16_t(u'0' + y % 10),
                             sep,
                             char16_t(u'0' + m / 10),
                             char16_t(u'0' + m % 10),
                             sep,
                             char16_t(u'0' + d / 10),
                             char16_t(u'0' + d % 10)};
    out.add(QStringView(text, std::size(text)));
}

// Adds a whole number in decimal digits.
void addNumber(TextRow& out, qint64 n)
{
    char16_t text[24];
    char16_t* end = text + std::size(text);
    char16_t* p = end;
    const bool negative = n < 0;
    quint64 u = negative ? 0 - quint64(n) : quint64(n);
    do {
        *--p = char16_t(u'0' + u % 10);
        u /= 10;
    } while (u != 0);
    if (negative)
        *--p = u'-';
    out.add(QStringView(p, end));
}

// How each cell of a row is written; the tick cells stay empty (their
// pictures are cell states).
namespace cells {
void number(TextRow& o, const PendingRow&, int n)
{
    addNumber(o, n);
}
void empty(TextRow& o, const PendingRow&, int)
{
    o.add(QStringView());
}
void voucher(TextRow& o, const PendingRow& r, int)
{
    o.add(r.voucher);
}
void summary(TextRow& o, const PendingRow& r, int)
{
    o.add(r.summary);
}
// The cash and online lists: the short date, with the time of day when the
// value has one; the approval day with slashes.
void reimbursedShown(TextRow& o, const PendingRow& r, int)
{
    o.add(reimbursedText(r.reimbursedOn));
}
void approvedSlashes(TextRow& o, const PendingRow& r, int)
{
    addDate(o, r.approvedOn, '/');
}
// The cheque list: both days with dashes.
void reimbursedDashes(TextRow& o, const PendingRow& r, int)
{
    addDate(o, r.reimbursedOn, '-');
}
void approvedDashes(TextRow& o, const PendingRow& r, int)
{
    addDate(o, r.approvedOn, '-');
}
void amount(TextRow& o, const PendingRow& r, int)
{
    o.add(r.amount.text(2));
}
void tax(TextRow& o, const PendingRow& r, int)
{
    o.add(r.tax.text(2));
}
void total(TextRow& o, const PendingRow& r, int)
{
    o.add(r.total().text(2));
}
void dept(TextRow& o, const PendingRow& r, int)
{
    o.add(r.deptName);
}
void person(TextRow& o, const PendingRow& r, int)
{
    o.add(r.person);
}
void cardBank(TextRow& o, const PendingRow& r, int)
{
    o.add(r.cardBank);
}
void cardKind(TextRow& o, const PendingRow& r, int)
{
    o.add(r.cardKind);
}
void cardNo(TextRow& o, const PendingRow& r, int)
{
    o.add(r.cardNo);
}
void payee(TextRow& o, const PendingRow& r, int)
{
    o.add(r.payee);
}
void payeeBank(TextRow& o, const PendingRow& r, int)
{
    o.add(r.payeeBank);
}
void payeeAccount(TextRow& o, const PendingRow& r, int)
{
    o.add(r.payeeAccount);
}
void detail(TextRow& o, const PendingRow&, int)
{
    o.add(u"…");
}
void bookNumber(TextRow& o, const PendingRow& r, int)
{
    o.add(r.number);
}
void type(TextRow& o, const PendingRow& r, int)
{
    o.add(r.type);
}
void id(TextRow& o, const PendingRow& r, int)
{
    addNumber(o, r.id);
}
} // namespace cells

ModeInfo makeInfo(Mode m)
{
    const ModeTexts& t = modeTexts[int(m)];
    const std::vector<PendingColumn>& columns = pendingColumns(m);
    QStringList captions;
    int detailCol = -1;
    for (const PendingColumn& c : columns) {
        if (c.cell == cells::detail)
            detailCol = int(captions.size());
        captions << c.caption;
    }
    return {t.payMode, t.tabCaption,        t.listError,     t.excelTitle, captions.join(QLatin1Char('|')),
            detailCol, int(columns.size()), t.linesRequired, t.cutOff};
}

} // namespace

// The three lists' columns, in the grid's order.
const std::vector<PendingColumn>& pendingColumns(Mode m)
{
    static const std::vector<PendingColumn> cashColumns = {
        {QStringLiteral("序  "), cells::number},
        {QStringLiteral("选择"), cells::empty},
        {QStringLiteral("打印"), cells::empty},
        {QStringLiteral("<凭证编号     "), cells::voucher},
        {QStringLiteral("<摘要                    "), cells::summary},
        {QStringLiteral("<报销日期    "), cells::reimbursedShown},
        {QStringLiteral("<批准日期    "), cells::approvedSlashes},
        {QStringLiteral(">报销金额    "), cells::amount},
        {QStringLiteral(">税额          "), cells::tax},
        {QStringLiteral(">合计金额    "), cells::total},
        {QStringLiteral("<报销部门          "), cells::dept},
        {QStringLiteral("<报销人  "), cells::person},
        {QStringLiteral("<开户银行  "), cells::cardBank},
        {QStringLiteral("<银行卡类别"), cells::cardKind},
        {QStringLiteral("<银行卡帐号      "), cells::cardNo},
        {QStringLiteral("^查看 "), cells::detail},
        {QString(), cells::bookNumber},
        {QString(), cells::type},
        {QString(), cells::id},
    };
    static const std::vector<PendingColumn> chequeColumns = {
        {QStringLiteral("序  "), cells::number},
        {QStringLiteral("选择"), cells::empty},
        {QStringLiteral("<打印"), cells::empty},
        {QStringLiteral("<凭证编号     "), cells::voucher},
        {QStringLiteral("<摘要                    "), cells::summary},
        {QStringLiteral("<报销日期    "), cells::reimbursedDashes},
        {QStringLiteral("<批准日期    "), cells::approvedDashes},
        {QStringLiteral(">报销金额     "), cells::amount},
        {QStringLiteral(">税额        "), cells::tax},
        {QStringLiteral(">合计金额    "), cells::total},
        {QStringLiteral("<报销部门          "), cells::dept},
        {QStringLiteral("<对方单位                         "), cells::payee},
        {QStringLiteral("^查看 "), cells::detail},
        {QString(), cells::bookNumber},
        {QString(), cells::type},
        {QString(), cells::id},
    };
    static const std::vector<PendingColumn> onlineColumns = {
        {QStringLiteral("序  "), cells::number},
        {QStringLiteral("选择"), cells::empty},
        {QStringLiteral("打印"), cells::empty},
        {QStringLiteral("<凭证编号     "), cells::voucher},
        {QStringLiteral("<摘要                    "), cells::summary},
        {QStringLiteral("<报销日期     "), cells::reimbursedShown},
        {QStringLiteral("<批准日期     "), cells::approvedSlashes},
        {QStringLiteral(">报销金额      "), cells::amount},
        {QStringLiteral(">税额        "), cells::tax},
        {QStringLiteral(">合计金额      "), cells::total},
        {QStringLiteral("<报销部门          "), cells::dept},
        {QStringLiteral("<对方单位名称         "), cells::payee},
        {QStringLiteral("<开户银行  "), cells::payeeBank},
        {QStringLiteral("<银行帐号  "), cells::payeeAccount},
        {QStringLiteral("^查看 "), cells::detail},
        {QString(), cells::bookNumber},
        {QString(), cells::type},
        {QString(), cells::id},
    };
    switch (m) {
    case Mode::Cash:
        return cashColumns;
    case Mode::Cheque:
        return chequeColumns;
    case Mode::Online:
        break;
    }
    return onlineColumns;
}

const ModeInfo& modeInfo(Mode m)
{
    static const ModeInfo infos[] = {makeInfo(Mode::Cash), makeInfo(Mode::Cheque), makeInfo(Mode::Online)};
    return infos[int(m)];
}

QString pendingCondition(Mode m, const ListFilter& f)
{
    QString c = QStringLiteral("b.付款方式 = ? AND b.财务支付确认日期 IS NULL AND b.审批日期 IS NOT NULL"
                               " AND b.审批通过 = 1 AND b.出纳退回 = 0 AND b.报销单类型 <> ?");
    if (modeInfo(m).cutOff)
        c += QStringLiteral(" AND ") + Db::startedBy(QStringLiteral("b.报销日期"));
    if (modeInfo(m).linesRequired)
        c += QStringLiteral(" AND EXISTS (SELECT 1 FROM 报销单明细 x WHERE x.报销单ID = b.报销单ID)");
    if (!f.allDepartments)
        c += QStringLiteral(" AND b.部门代号 = ?");
    return c;
}

QVariantList pendingValues(Mode m, const ListFilter& f)
{
    QVariantList v{modeInfo(m).payMode, QStringLiteral("分摊自动生成")};
    if (modeInfo(m).cutOff)
        v += Db::startedByValues(f.cutOff);
    if (!f.allDepartments)
        v << f.deptCode;
    return v;
}

QString pendingSql(Mode m, const ListFilter& f)
{
    // Line sums for the listed rows only, each through the lines' index.
    return QStringLiteral(
               "SELECT b.报销单ID, b.报销单编号, b.报销单类型, b.凭证编号, b.报销日期, b.审批日期, d.职能部门名称,"
               " b.报销人, b.发卡银行, b.银行卡种类, b.银行卡号, b.对方单位名称, b.对方银行, b.对方帐号,"
               " (SELECT SUM(s.金额) FROM 报销单明细 s WHERE s.报销单ID = b.报销单ID),"
               " (SELECT SUM(s.税额) FROM 报销单明细 s WHERE s.报销单ID = b.报销单ID),"
               " (SELECT f.摘要 FROM 报销单明细 f WHERE f.ID ="
               " (SELECT MIN(g.ID) FROM 报销单明细 g WHERE g.报销单ID = b.报销单ID)),"
               " (SELECT %1 FROM 报销单明细 s WHERE s.报销单ID = b.报销单ID),"
               " (SELECT %2 FROM 报销单明细 s WHERE s.报销单ID = b.报销单ID)"
               " FROM 报销单表 b INNER JOIN 职能部门new d ON b.部门代号 = d.职能部门编号 WHERE ")
               .arg(Db::unreadableAmount(QStringLiteral("s.金额")), Db::unreadableAmount(QStringLiteral("s.税额"))) +
           pendingCondition(m, f) + QStringLiteral(" ORDER BY b.报销日期, b.报销单ID");
}

StoredMoney PendingRow::listedTotal() const
{
    return Db::roundedToCents(total());
}

PendingRow pendingAt(const Db::Query& q)
{
    PendingRow r;
    r.id = q.value(0).toLongLong();
    r.number = q.text(1);
    r.type = q.text(2);
    r.voucher = q.text(3);
    r.reimbursedOn = q.value(4);
    r.approvedOn = q.value(5);
    r.deptName = q.text(6);
    r.person = q.text(7);
    r.cardBank = q.text(8);
    r.cardKind = q.text(9);
    r.cardNo = q.text(10);
    r.payee = q.text(11);
    r.payeeBank = q.text(12);
    r.payeeAccount = q.text(13);
    r.amount = q.moneySum(14, 17);
    r.tax = q.moneySum(15, 18);
    r.summary = q.text(16);
    return r;
}

std::vector<PendingRow> loadPending(Mode m, const ListFilter& f)
{
    return Db::readVector(pendingSql(m, f), pendingValues(m, f), pendingAt);
}

QStringList rowCells(Mode m, const PendingRow& r, int rowNumber)
{
    QStringList c;
    c.reserve(modeInfo(m).cols);
    TextListRow row(c);
    addRowCells(row, m, r, rowNumber);
    return c;
}

void addRowCells(TextRow& c, Mode m, const PendingRow& r, int rowNumber)
{
    for (const PendingColumn& col : pendingColumns(m))
        col.cell(c, r, rowNumber);
}

std::optional<StoredMoney> unpaidTotal(const std::vector<PendingRow>& rows)
{
    MoneyTotal total;
    for (const PendingRow& r : rows)
        total += r.total();
    return total.stored();
}

QString unpaidLabel(const std::optional<StoredMoney>& total)
{
    return QStringLiteral("合计未支付金额：") + storedTotalText(total);
}

std::optional<QString> tickedTotal(const QString& box, const StoredMoney& total, bool add,
                                   const std::function<std::vector<StoredMoney>()>& tickedAfter)
{
    if (!total.readable() || box == unreadableTotalText()) {
        MoneyTotal sum;
        for (const StoredMoney& t : tickedAfter())
            sum += t;
        if (!sum.readable())
            return unreadableTotalText();
        if (!sum.value())
            return std::nullopt;
        return sum.value()->toString(2);
    }
    const Money rowTotal = *total.amount();
    const std::optional<Money> current = Money::parseLeading(box);
    if (!current)
        return std::nullopt;
    const std::optional<Money> sum = add ? current->checkedAdd(rowTotal) : current->checkedSub(rowTotal);
    if (!sum)
        return std::nullopt;
    return sum->toString(2);
}

DeptTree::Options workbenchTreeOptions()
{
    DeptTree::Options o;
    o.departments = DeptTree::Departments::Open;
    o.parents = DeptTree::Parents::Latest;
    o.order = DeptTree::SiblingOrder::DisplayPosition;
    return o;
}

ReturnResult returnReimbursement(qint64 id, const QString& reason, const QString& cashier, const QDate& today)
{
    Db::Transaction t;
    int n = Db::execute(QStringLiteral("UPDATE 报销单表 SET 出纳退回 = 1, 出纳退回原因 = ?, 出纳 = ?, 出纳退回日期 = ?"
                                       " WHERE 报销单ID = ? AND 财务支付确认日期 IS NULL AND 出纳退回 = 0"),
                        reason, cashier, today, id);
    if (n == 0)
        return ReturnResult::Taken;
    t.commit();
    return ReturnResult::Returned;
}

} // namespace Payments
