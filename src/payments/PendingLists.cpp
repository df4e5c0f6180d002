/*
 * Builds the three payment modes' pending lists: each mode's grid columns, the query's read
 * columns, the per-mode settings table, the SQL condition with its bound values, and the row
 * loaders. pendingSql joins pendingRead's SELECT list with pendingCondition, and pendingValues
 * must supply the '?' values in the order the condition adds them. makeInfo takes its column count
 * and 查看 position from pendingColumns, so the settings follow the columns. The file also holds the
 * ticked-total arithmetic of the pay-tick box, the workbench tree options and the cashier's
 * return, which runs as one guarded update.
 */
#include "payments/PendingLists.h"

#include "platform/db/Columns.h"
#include "platform/db/MoneyRounding.h"
#include "shell/Formats.h"

#include <functional>

namespace Payments {

namespace {

// The reimbursement date of the cash and online lists: the short date,
// with the time of day when the value has one. Shown as stored, in no time
// zone.
CellText reimbursedText(const QVariant& v)
{
    // A null date gives an empty cell, so a missing reimbursement date shows blank rather than a
    // default day.
    if (v.isNull())
        return CellText();
    const Db::DayAndTime stored = Db::toDayAndTime(v);
    return Shell::shortDateTime(QDateTime(stored.day, stored.time, Qt::UTC));
}

// The day as "yyyy-MM-dd" with the given separator.
CellText dayText(const QVariant& v, char separator)
{
    if (v.isNull())
        return CellText();
    return CellText::day(Db::toDate(v), separator);
}

using Columns = Forms::ListColumns<PendingRow>;
using R = const PendingRow&;

// A shown column: its header, the blanks that give its starting width, its
// alignment and its cell; fitted to its texts.
Forms::ListColumn<PendingRow> shown(const char* header, int blanks, int alignment, std::function<CellText(R, int)> cell)
{
    // The blanks count goes last as the starting width, and the fitted rule lets the column widen
    // to its longest text.
    return {QString::fromUtf8(header), alignment, Forms::WidthRule::fitted(), std::move(cell), blanks};
}

// The columns every list starts with; the cheque list writes both days
// with dashes, the others the reimbursement's short date and the approval
// day with slashes.
Columns commonColumns(Mode m)
{
    constexpr int Left = flexAlignLeftCenter;
    constexpr int Right = flexAlignRightCenter;
    constexpr int Centre = flexAlignCenterCenter;
    const bool dashes = m == Mode::Cheque;
    // The two tick columns have empty text, since what they show is a cell state.
    const auto none = [](R, int) { return CellText(); };
    // The order here must match the Column enum, 序 at 0 through 报销部门 at 10; moving one column
    // breaks every ColXxx index that reads a row's texts.
    return {
        shown("序", 2, Centre, [](R, int n) { return Forms::numberText(n); }),
        shown("选择", 0, Centre, none),
        shown("打印", 0, Centre, none),
        shown("凭证编号", 5, Left, [](R r, int) { return r.voucher; }),
        shown("摘要", 20, Left, [](R r, int) { return r.summary; }),
        shown("报销日期", 5, Left,
              [dashes](R r, int) { return dashes ? dayText(r.reimbursedOn, '-') : reimbursedText(r.reimbursedOn); }),
        shown("批准日期", 5, Left, [dashes](R r, int) { return dayText(r.approvedOn, dashes ? '-' : '/'); }),
        shown("报销金额", 6, Right, [](R r, int) { return r.amount.cell(2); }),
        shown("税额", 10, Right, [](R r, int) { return r.tax.cell(2); }),
        shown("合计金额", 6, Right, [](R r, int) { return r.listedTotal().cell(2); }),
        shown("报销部门", 10, Left, [](R r, int) { return r.deptName; }),
    };
}

// The payee's columns of each list.
Columns payeeColumns(Mode m)
{
    constexpr int Left = flexAlignLeftCenter;
    // Online has no case block of its own: it leaves the switch and gets the three-column block
    // below. With 11 common and 4 closing columns, cash lists 19 columns, cheque 16 and online 18.
    switch (m) {
    case Mode::Cash:
        return {
            shown("报销人", 2, Left, [](R r, int) { return r.person; }),
            shown("开户银行", 2, Left, [](R r, int) { return r.cardBank; }),
            shown("银行卡类别", 0, Left, [](R r, int) { return r.cardKind; }),
            shown("银行卡帐号", 6, Left, [](R r, int) { return r.cardNo; }),
        };
    case Mode::Cheque:
        return {shown("对方单位", 25, Left, [](R r, int) { return r.payee; })};
    case Mode::Online:
        break;
    }
    return {
        shown("对方单位名称", 9, Left, [](R r, int) { return r.payee; }),
        shown("开户银行", 2, Left, [](R r, int) { return r.payeeBank; }),
        shown("银行帐号", 2, Left, [](R r, int) { return r.payeeAccount; }),
    };
}

// 查看, then the hidden keys the handlers and the export leave out.
Columns closingColumns()
{
    // Hidden key columns have no header and a fixed width of 0, and pass no blanks count.
    const auto hidden = [](std::function<CellText(R, int)> cell) {
        return Forms::ListColumn<PendingRow>{QString(), flexAlignLeftCenter, Forms::WidthRule::fixed(0),
                                             std::move(cell)};
    };
    // 查看 must be followed by exactly three hidden keys (报销单编号, 报销单类型, 报销单ID), because makeInfo
    // places 查看 at cols - 4.
    return {
        shown("查看", 1, flexAlignCenterCenter, [](R, int) { return CellText(QStringLiteral("…")); }),
        hidden([](R r, int) { return r.number; }),
        hidden([](R r, int) { return r.type; }),
        hidden([](R r, int) { return CellText::number(r.id); }),
    };
}

Columns modeColumns(Mode m)
{
    Columns columns = commonColumns(m);
    // Appends the payee block, then 查看 and the keys, after the common columns; each part is a copy
    // of the returned list.
    for (Columns part : {payeeColumns(m), closingColumns()})
        columns.insert(columns.end(), part.begin(), part.end());
    return columns;
}

// The list's query's columns. The line sums are asked for the listed rows
// only, each through the lines' index.
const Db::Columns<PendingRow>& pendingRead()
{
    using P = PendingRow;
    // The correlated body that both line sums share, tying each 报销单明细 line to the outer row b.
    const QString lines = QStringLiteral("FROM 报销单明细 s WHERE s.报销单ID = b.报销单ID");
    // Built once on first call. The order of the entries is the order of the SELECT list, and
    // read(q) maps the list back to the fields in that order.
    static const Db::Columns<P> columns{
        Db::column("b.报销单ID", &P::id),
        Db::column("b.报销单编号", &P::number),
        Db::column("b.报销单类型", &P::type),
        Db::column("b.凭证编号", &P::voucher),
        Db::column("b.报销日期", &P::reimbursedOn),
        Db::column("b.审批日期", &P::approvedOn),
        Db::column("d.职能部门名称", &P::deptName),
        Db::column("b.报销人", &P::person),
        Db::column("b.发卡银行", &P::cardBank),
        Db::column("b.银行卡种类", &P::cardKind),
        Db::column("b.银行卡号", &P::cardNo),
        Db::column("b.对方单位名称", &P::payee),
        Db::column("b.对方银行", &P::payeeBank),
        Db::column("b.对方帐号", &P::payeeAccount),
        Db::subquerySum(QStringLiteral("s.金额"), lines, &P::amount),
        Db::subquerySum(QStringLiteral("s.税额"), lines, &P::tax),
        // The summary of the first line.
        Db::column("(SELECT f.摘要 FROM 报销单明细 f WHERE f.ID ="
                   " (SELECT MIN(g.ID) FROM 报销单明细 g WHERE g.报销单ID = b.报销单ID))",
                   &P::summary),
    };
    return columns;
}

// The modes' table, in the order of Mode; the columns' places come from
// the columns.
ModeInfo makeInfo(Mode m)
{
    using P = PendingRow;
    using D = ConfirmDates;
    // Indexed by int(m), so the entries must stay in the order Cash, Cheque, Online. detailCol and
    // cols are 0 here and are set below from the columns.
    static const ModeInfo infos[] = {
        {.payMode = QStringLiteral("现金"),
         .tabCaption = QStringLiteral("现金支付"),
         .listError = QStringLiteral("现金支付报销单列表出错！"),
         .excelTitle = QStringLiteral("现金支付明细列表"),
         .detailCol = 0,
         .cols = 0,
         .linesRequired = false,
         .cutOff = true,
         .totalAlignment = Qt::AlignRight,
         .clearedTotal = QStringLiteral("0"),
         .noVoucher = QStringLiteral("凭证未打印，不能做支付处理！"),
         .word = QStringLiteral("现金"),
         .payee = &P::person,
         .bank = &P::cardBank,
         .account = &P::cardNo,
         .payeeIsPerson = true,
         .emptyPayeeNull = false,
         .picker = &D::cashPicker,
         .paidOnPicker = true,
         .numberYearOfPicker = false,
         .printMode = QStringLiteral("现金"),
         .fileKind = FileKind::Cash},
        {.payMode = QStringLiteral("支票"),
         .tabCaption = QStringLiteral("支票支付"),
         .listError = QStringLiteral("支票支付报销单列表出错！"),
         .excelTitle = QStringLiteral("支票支付明细列表"),
         .detailCol = 0,
         .cols = 0,
         .linesRequired = true,
         .cutOff = false,
         .totalAlignment = Qt::AlignLeft,
         .clearedTotal = QStringLiteral("0.00"),
         .noVoucher = QStringLiteral("凭证未打印，不能做支付处理！"),
         .word = QStringLiteral("支票"),
         .payee = &P::payee,
         .bank = nullptr,
         .account = nullptr,
         .payeeIsPerson = false,
         .emptyPayeeNull = true,
         .picker = &D::chequePicker,
         .paidOnPicker = false,
         .numberYearOfPicker = true,
         .printMode = QStringLiteral("支票支付"),
         .fileKind = FileKind::Cheque},
        {.payMode = QStringLiteral("银行-网上银行"),
         .tabCaption = QStringLiteral("网上银行"),
         .listError = QStringLiteral("网银支付报销单列表出错！"),
         .excelTitle = QStringLiteral("网上银行支付明细列表"),
         .detailCol = 0,
         .cols = 0,
         .linesRequired = true,
         .cutOff = true,
         .totalAlignment = Qt::AlignRight,
         .clearedTotal = QStringLiteral("0.00"),
         .noVoucher = QStringLiteral("凭证未打印，不能做支付处理"),
         .word = QStringLiteral("网上银行"),
         .payee = &P::payee,
         .bank = &P::payeeBank,
         .account = &P::payeeAccount,
         .payeeIsPerson = false,
         .emptyPayeeNull = false,
         .picker = &D::onlinePicker,
         .paidOnPicker = true,
         .numberYearOfPicker = false,
         .printMode = QStringLiteral("网上银行"),
         .fileKind = FileKind::Transfer},
    };
    ModeInfo info = infos[int(m)];
    // For cash: 19 columns, so 查看 is at 15, with the hidden keys at 16 to 18. Cheque gives 16 and
    // 12, online 18 and 14.
    info.cols = int(pendingColumns(m).size());
    // 查看 closes the shown columns, before the three hidden keys.
    info.detailCol = info.cols - 4;
    return info;
}

} // namespace

const Forms::ListColumns<PendingRow>& pendingColumns(Mode m)
{
    // Both tables are built on first use. modeInfo's first call reaches makeInfo, which calls this
    // function, so the columns always exist before the infos.
    static const Columns columns[] = {modeColumns(Mode::Cash), modeColumns(Mode::Cheque), modeColumns(Mode::Online)};
    return columns[int(m)];
}

const ModeInfo& modeInfo(Mode m)
{
    static const ModeInfo infos[] = {makeInfo(Mode::Cash), makeInfo(Mode::Cheque), makeInfo(Mode::Online)};
    return infos[int(m)];
}

QString pendingCondition(Mode m, const ListFilter& f)
{
    // The first two '?' take the payment mode and the excluded type. A pending row is approved,
    // has no payment confirmation date, and has not been returned by the cashier.
    QString c = QStringLiteral("b.付款方式 = ? AND b.财务支付确认日期 IS NULL AND b.审批日期 IS NOT NULL"
                               " AND b.审批通过 = 1 AND b.出纳退回 = 0 AND b.报销单类型 <> ?");
    // The cut-off clause is added under the same flag that adds its values in pendingValues, which
    // keeps placeholders and values aligned.
    if (modeInfo(m).cutOff)
        c += QStringLiteral(" AND ") + Db::startedBy(QStringLiteral("b.报销日期"));
    if (modeInfo(m).linesRequired)
        c += QStringLiteral(" AND EXISTS (SELECT 1 FROM 报销单明细 x WHERE x.报销单ID = b.报销单ID)");
    // The department placeholder comes last, matching the department code that pendingValues
    // appends last.
    if (!f.allDepartments)
        c += QStringLiteral(" AND b.部门代号 = ?");
    return c;
}

QVariantList pendingValues(Mode m, const ListFilter& f)
{
    // These two values bind the first two '?' of pendingCondition, in the same order.
    QVariantList v{modeInfo(m).payMode, QStringLiteral("分摊自动生成")};
    if (modeInfo(m).cutOff)
        v += Db::startedByValues(f.cutOff);
    if (!f.allDepartments)
        v << f.deptCode;
    return v;
}

QString pendingSql(Mode m, const ListFilter& f)
{
    // The order by key after 报销日期 keeps rows with the same date in a stable order between loads.
    return QStringLiteral("SELECT ") + pendingRead().select() +
           QStringLiteral(" FROM 报销单表 b INNER JOIN 职能部门new d ON b.部门代号 = d.职能部门编号 WHERE ") +
           pendingCondition(m, f) + QStringLiteral(" ORDER BY b.报销日期, b.报销单ID");
}

StoredMoney PendingRow::listedTotal() const
{
    return Db::documentFigure(amount, tax);
}

std::vector<PendingRow> loadPending(Mode m, const ListFilter& f)
{
    return Db::readVector(pendingSql(m, f), pendingValues(m, f), pendingRead());
}

void loadPending(Mode m, const ListFilter& f, std::vector<PendingRow>& rows)
{
    // Rows are appended to whatever `rows` already holds; the vector is not cleared first.
    Db::forEachRow(pendingSql(m, f), pendingValues(m, f),
                   [&](const Db::Query& q) { rows.push_back(pendingRead().read(q)); });
}

MoneyTotal unpaidTotal(const std::vector<PendingRow>& rows)
{
    // Adds each row's listedTotal; MoneyTotal tracks whether the sum stays readable and in range.
    return Db::shownSum(rows, [](const PendingRow& r) { return r.listedTotal(); });
}

QString unpaidLabel(const MoneyTotal& total)
{
    return QStringLiteral("合计未支付金额：") + total.text();
}

std::optional<QString> tickedTotal(const QString& box, const StoredMoney& rowTotal, bool add,
                                   const std::function<std::vector<StoredMoney>()>& tickedAfter)
{
    const std::optional<Money>& row = rowTotal.amount();
    // When the clicked row has no figure, or the box already shows the unreadable text, the box
    // cannot be adjusted step by step, so the whole ticked set is summed again.
    if (!row || box == unreadableTotalText()) {
        MoneyTotal sum;
        for (const StoredMoney& t : tickedAfter())
            sum += t;
        // An unreadable sum still returns its text; only a readable sum past the money range gives
        // nullopt.
        if (sum.readable() && !sum.inRange())
            return std::nullopt;
        return sum.text();
    }
    // Example: the box reads "100.00" and the row's total is 25.50; a tick gives 125.50 and an
    // untick gives 74.50.
    const std::optional<Money> typed = Money::typedValue(box);
    if (!typed)
        return std::nullopt;
    MoneyTotal sum;
    sum += *typed;
    if (add)
        sum += *row;
    else
        sum -= *row;
    // The range is checked after the row is added or taken away, so a box in range can still end
    // past the money range.
    if (!sum.inRange())
        return std::nullopt;
    return sum.text();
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
    // Commit happens only when a row was updated; returning Taken leaves the transaction
    // uncommitted.
    Db::Transaction t;
    // The WHERE repeats the pending state, so a row confirmed or returned meanwhile matches
    // nothing and n is 0.
    int n = Db::execute(QStringLiteral("UPDATE 报销单表 SET 出纳退回 = 1, 出纳退回原因 = ?, 出纳 = ?, 出纳退回日期 = ?"
                                       " WHERE 报销单ID = ? AND 财务支付确认日期 IS NULL AND 出纳退回 = 0"),
                        reason, cashier, today, id);
    if (n == 0)
        return ReturnResult::Taken;
    t.commit();
    return ReturnResult::Returned;
}

} // namespace Payments
