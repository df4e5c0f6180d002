/*
 * Reads stored confirmation records for the browser through bound SQL. recordListSql and
 * recordListValues build the filtered, newest-first list, listRecords reads it into entries whose
 * text the list shows, and entryNumber takes the number back out of that text. readHeader and
 * readRecordLines fetch one record. gridOfMode picks the grid for its mode, and lineColumns with
 * recordLineCells turn each line into that grid's cells. departmentEntries and departmentCode work
 * as a pair for the drop-down, and reimbursementOfVoucher maps a line's voucher back to its
 * reimbursement.
 */
#include "payments/ConfirmationRecords.h"

#include "payments/PendingLists.h"
#include "platform/db/Columns.h"

#include <algorithm>

namespace Payments {

namespace {

// The browser's mode choices are the modes, in their order, then all.
QString modeWord(RecordQuery::ModeChoice m)
{
    // All has no word and recordListValues never binds it; every other choice is cast straight to
    // Mode, so a ModeChoice value must equal the Mode value of the same mode.
    return m == RecordQuery::All ? QString() : modeInfo(Mode(int(m))).word;
}

// Stored dates are "YYYY-MM-DD..." text on SQLite, read here without the
// general parser (long lists); anything else goes through the data layer.
QString listDay(const QVariant& v)
{
    // Example: text shaped "YYYY-MM-DD hh:mm:ss" is cut to its first ten characters and both
    // dashes become slashes, giving "YYYY/MM/DD"; shorter text, or dashes elsewhere, falls
    // through.
    if (v.typeId() == QMetaType::QString) {
        QString s = v.toString();
        if (s.size() >= 10 && s[4] == QLatin1Char('-') && s[7] == QLatin1Char('-')) {
            s.truncate(10);
            s[4] = s[7] = QLatin1Char('/');
            return s;
        }
    }
    // Non-text values and text of another shape are parsed by the data layer; a null or a value
    // that is not a date lists as an empty date.
    const QDate d = Db::toDate(v);
    return d.isValid() ? d.toString(QStringLiteral("yyyy/MM/dd")) : QString();
}

const Db::Columns<RecordEntry>& entryRead()
{
    // Built once on first call; the date column reads through a lambda so listDay gets the raw
    // value at that column's index.
    static const Db::Columns<RecordEntry> columns{
        Db::column("h.ID", &RecordEntry::id),
        Db::column("h.报销支付单编号", &RecordEntry::number),
        Db::column<RecordEntry>(QStringLiteral("h.支付日期"),
                                [](RecordEntry& e, const Db::Query& q, int at) { e.paidOn = listDay(q.value(at)); }),
    };
    return columns;
}

} // namespace

QString recordListSql(const RecordQuery& q)
{
    // A record is listed once when one of its lines pays a reimbursement
    // (of the department): the search for such a line stops at the first,
    // where joining every line and folding the duplicates read them all.
    QString sql = QStringLiteral("SELECT ") + entryRead().select() +
                  QStringLiteral(" FROM 报销支付确认单 h WHERE EXISTS"
                                 " (SELECT 1 FROM 报销支付确认清单 l INNER JOIN 报销单表 b ON l.凭证编号 = b.凭证编号"
                                 " WHERE l.报销支付单编号 = h.报销支付单编号");
    // The department test sits inside EXISTS, so its placeholder comes first; recordListValues
    // must append values in this same order (department, mode, dates, number) and under the same
    // conditions, or they bind to the wrong placeholders.
    if (q.byDept && !q.deptCode.isEmpty())
        sql += QStringLiteral(" AND b.部门代号 = ?");
    sql += QLatin1Char(')');
    if (q.mode != RecordQuery::All)
        sql += QStringLiteral(" AND h.支付方式 = ?");
    if (q.byDate)
        sql += QStringLiteral(" AND ") + Db::daysWithin(QStringLiteral("h.支付日期"));
    if (q.byNumber)
        sql += QStringLiteral(" AND h.报销支付单编号 = ?");
    // ID DESC orders records paid on the same date, so every refresh lists them in the same order.
    return sql + QStringLiteral(" ORDER BY h.支付日期 DESC, h.ID DESC");
}

QVariantList recordListValues(const RecordQuery& q)
{
    QVariantList v;
    // byDept with an empty code binds nothing, matching the condition recordListSql leaves out.
    if (q.byDept && !q.deptCode.isEmpty())
        v << q.deptCode;
    if (q.mode != RecordQuery::All)
        v << modeWord(q.mode);
    if (q.byDate)
        v << Db::daysWithinValues(q.from, q.to);
    if (q.byNumber)
        v << q.number.trimmed();
    return v;
}

QString RecordEntry::text() const
{
    // Made in one piece: a list shows tens of thousands of them.
    QString t(number.size() + paidOn.size() + 3, Qt::Uninitialized);
    // The three extra characters are the blank and the two brackets; a 10-character number with a
    // 10-character date gives 23 characters, and the copies below write every one, so none stays
    // uninitialized.
    QChar* at = t.data();
    at = std::copy(number.cbegin(), number.cend(), at);
    *at++ = QLatin1Char(' ');
    *at++ = QLatin1Char('[');
    at = std::copy(paidOn.cbegin(), paidOn.cend(), at);
    *at = QLatin1Char(']');
    return t;
}

std::vector<RecordEntry> listRecords(const RecordQuery& q)
{
    return Db::readVector(recordListSql(q), recordListValues(q), entryRead());
}

QString entryNumber(const QString& entryText)
{
    return entryText.section(QLatin1Char(' '), 0, 0).trimmed();
}

QStringList departmentEntries()
{
    struct Department {
        QString code, name;
    };
    static const Db::Columns<Department> columns{
        Db::column("职能部门编号", &Department::code),
        Db::column("职能部门名称", &Department::name),
    };
    return Db::readRows(QStringLiteral("SELECT ") + columns.select() +
                            QStringLiteral(" FROM 职能部门new ORDER BY 职能部门编号"),
                        {}, [](const Db::Query& q) {
                            // Code and name are joined by one blank; departmentCode cuts at the
                            // first blank, so a code can be read back only when it holds no blank.
                            const Department d = columns.read(q);
                            return d.code + QLatin1Char(' ') + d.name;
                        });
}

QString departmentCode(const QString& entry)
{
    return entry.section(QLatin1Char(' '), 0, 0);
}

std::optional<RecordHeader> readHeader(qint64 id)
{
    using H = RecordHeader;
    static const Db::Columns<H> columns{
        Db::column("报销支付单编号", &H::number), Db::column("支付日期", &H::paidOn), Db::column("支付方式", &H::mode),
        Db::column("确认人", &H::user),           Db::column("金额", &H::amount),
    };
    return Db::readOneRow(QStringLiteral("SELECT ") + columns.select() +
                              QStringLiteral(" FROM 报销支付确认单 WHERE ID = ?"),
                          {id}, columns);
}

std::vector<RecordLine> readRecordLines(const QString& number)
{
    using L = RecordLine;
    // The inner joins drop a line whose voucher matches no reimbursement, or whose reimbursement's
    // department is not in 职能部门new. When several reimbursements share a voucher, DISTINCT folds
    // their copies only where the department names match too.
    static const Db::Columns<L> columns{
        Db::column("d.职能部门名称", &L::deptName),
        // Selected so that a line sharing its voucher number stays a line
        // of its own, and for the order.
        Db::sortKey<L>({QStringLiteral("l.ID")}),
        Db::column("l.凭证编号", &L::voucher),
        Db::column("l.银行", &L::bank),
        Db::column("l.卡号", &L::card),
        Db::column("l.姓名", &L::name),
        Db::column("l.单位", &L::unit),
        Db::column("l.用途", &L::purpose),
        Db::column("l.金额", &L::amount),
    };
    // A line is shown once even when its voucher number is shared.
    return Db::readVector(QStringLiteral("SELECT DISTINCT ") + columns.select() +
                              QStringLiteral(" FROM 报销支付确认清单 l INNER JOIN 报销单表 b ON l.凭证编号 = b.凭证编号"
                                             " INNER JOIN 职能部门new d ON b.部门代号 = d.职能部门编号"
                                             " WHERE l.报销支付单编号 = ? ORDER BY l.ID"),
                          {number}, columns);
}

int gridOfMode(const QString& mode)
{
    if (mode == QStringLiteral("现金"))
        return 0;
    if (mode == QStringLiteral("网上银行"))
        return 1;
    return 2;
}

std::optional<FileKind> fileKindOfMode(const QString& mode)
{
    // Compares the stored text with each mode's word exactly; this is the same word modeWord binds
    // for the list.
    for (Mode m : AllModes)
        if (modeInfo(m).word == mode)
            return modeInfo(m).fileKind;
    return std::nullopt;
}

const Forms::ListColumns<RecordLine>& lineColumns(int grid)
{
    using L = const RecordLine&;
    // The cell lambdas and the three column lists are built once on first call and then shared;
    // col is remade on each call but only used while the statics are first built.
    static const auto number = [](L, int n) { return Forms::numberText(n); };
    static const auto voucher = [](L l, int) { return l.voucher; };
    static const auto amount = [](L l, int) { return l.amount ? l.amount->cell(2) : CellText(); };
    static const auto dept = [](L l, int) { return l.deptName; };
    const auto col = [](const QString& caption, auto cell) { return Forms::captioned<RecordLine>(caption, cell); };
    static const Forms::ListColumns<RecordLine> cash = {
        col(QStringLiteral("序 "), number),
        col(QStringLiteral("凭证编号"), voucher),
        col(QStringLiteral("银行              "), [](L l, int) { return l.bank; }),
        col(QStringLiteral("卡号                  "), [](L l, int) { return l.card; }),
        col(QStringLiteral("姓名          "), [](L l, int) { return l.name; }),
        col(QStringLiteral("金额          "), amount),
        col(QStringLiteral("支付部门"), dept),
    };
    static const Forms::ListColumns<RecordLine> online = {
        col(QStringLiteral("序 "), number),
        col(QStringLiteral("凭证编号"), voucher),
        col(QStringLiteral("对方单位            "), [](L l, int) { return l.unit; }),
        col(QStringLiteral("账号            "), [](L l, int) { return l.card; }),
        col(QStringLiteral("银行       "), [](L l, int) { return l.bank; }),
        col(QStringLiteral("金额        "), amount),
        col(QStringLiteral("支付部门"), dept),
    };
    static const Forms::ListColumns<RecordLine> cheque = {
        col(QStringLiteral("序 "), number),
        col(QStringLiteral("<凭证编号    "), voucher),
        col(QStringLiteral("<单位              "), [](L l, int) { return l.unit; }),
        col(QStringLiteral("<用途                  "), [](L l, int) { return l.purpose; }),
        col(QStringLiteral(">金额          "), amount),
        col(QStringLiteral("<支付部门"), dept),
    };
    // Any index other than 0 or 1 gets the cheque columns, matching gridOfMode's fallback.
    return grid == 0 ? cash : grid == 1 ? online : cheque;
}

QStringList recordLineCells(int grid, const RecordLine& l, int rowNumber)
{
    return Forms::cellTexts(lineColumns(grid), l, rowNumber);
}

std::optional<qint64> reimbursementOfVoucher(const QString& voucher)
{
    // MIN picks the lowest ID when several reimbursements share the voucher number; with none, MIN
    // gives NULL and the function returns nothing.
    const QVariant v = Db::scalar(QStringLiteral("SELECT MIN(报销单ID) FROM 报销单表 WHERE 凭证编号 = ?"), voucher);
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toLongLong();
}

} // namespace Payments
