/*
 * Loads a reimbursement's detail lines and turns them into the detail panel's text rows, and loads
 * an allocation reimbursement's allocation lines and attachment list. loadDetailLines reads the
 * lines in one query and adds each stored amount and tax into the running sums as it goes.
 * detailRows passes each line through the cell functions of detailColumns, numbering from 1, and
 * then appends a total row built from those sums and figure(). loadAllocationView first reads the
 * allocation lines, taking the view's description and share heading from the first of them, and
 * then reads the attachment rows in a second query.
 */
#include "payments/ReimbursementDetail.h"

#include "platform/db/Columns.h"
#include "platform/db/MoneyRounding.h"

namespace Payments {

// Both the line's total and figure() add through Db::documentFigure, so a line and the whole
// reimbursement combine amount and tax by the same rule.
StoredMoney DetailLine::total() const
{
    // A Null amount or tax (shown empty) adds nothing.
    const StoredMoney none;
    return Db::documentFigure(amount ? *amount : none, tax ? *tax : none);
}

StoredMoney DetailLines::figure() const
{
    return Db::documentFigure(amounts, taxes);
}

// The column list is a function-local static, so it is built on the first call and reused after
// that. The LEFT JOIN keeps a line whose 科目代号 has no 财务科目 row, and ORDER BY m.ID gives the line
// order the grid numbers.
DetailLines loadDetailLines(qint64 reimbursementId)
{
    // An amount or tax not stored is none.
    static const Db::Columns<DetailLine> columns{
        Db::column("m.摘要", &DetailLine::summary),
        Db::column("m.金额", &DetailLine::amount),
        Db::column("m.税额", &DetailLine::tax),
        Db::column("m.ID", &DetailLine::id),
    };
    DetailLines out;
    Db::forEachRow(
        QStringLiteral("SELECT ") + columns.select() +
            QStringLiteral(" FROM 报销单明细 m"
                           " LEFT JOIN 财务科目 k ON m.科目代号 = k.科目代号 WHERE m.报销单ID = ? ORDER BY m.ID"),
        {reimbursementId}, [&](const Db::Query& q) {
            // Each row goes through the same column list whose select() built the query, so reads
            // line up with the selected columns.
            DetailLine l = columns.read(q);
            // Only present values join the sums. A Null amount or tax is skipped here, just as
            // total() treats it as none.
            if (l.amount)
                out.amounts += *l.amount;
            if (l.tax)
                out.taxes += *l.tax;
            // The line is moved only after its optional values have been added, since they are
            // read from it above.
            out.lines.push_back(std::move(l));
        });
    return out;
}

// The ten columns line up with DetailDateCol 3, DetailTotalCol 7, DetailIconCol 8 and DetailIdCol
// 9. Each cell function receives the line with its heading and the row number n, and only the
// first column uses n.
const Forms::ListColumns<DetailCells>& detailColumns()
{
    using C = const DetailCells&;
    // The col helper and figures are used only while the static is being initialised on the first
    // call.
    const auto col = [](const QString& caption, auto cell, Forms::WidthRule width = {}) {
        return Forms::captioned<DetailCells>(caption, cell, width);
    };
    const Forms::WidthRule figures = Forms::WidthRule::fitted();
    static const Forms::ListColumns<DetailCells> columns = {
        col(
            QStringLiteral("^序 "), [](C, int n) { return Forms::numberText(n); }, figures),
        col(QStringLiteral("<报销部门                   "), [](C c, int) { return c.heading.dept; }),
        col(QStringLiteral("<报销人或对方单位                "), [](C c, int) { return c.heading.person; }),
        col(
            QStringLiteral("<报销日期    "), [](C c, int) { return c.heading.date; }, figures),
        col(QStringLiteral("<摘要                                          "), [](C c, int) { return c.line.summary; }),
        col(
            QStringLiteral(">报销金额          "),
            [](C c, int) { return c.line.amount ? c.line.amount->shown(2) : QString(); }, figures),
        col(
            QStringLiteral(">税额            "), [](C c, int) { return c.line.tax ? c.line.tax->shown(2) : QString(); },
            figures),
        col(
            QStringLiteral(">合计金额          "), [](C c, int) { return c.line.total().shown(2); }, figures),
        col(QStringLiteral(">附件"), [](C, int) { return QString(); }),
        col(QString(), [](C c, int) { return QString::number(c.line.id); }),
    };
    return columns;
}

// Row n of the result is line n-1, because the number passed is the row count so far plus one.
// With two lines, they get 1 and 2, and the total row comes third.
std::vector<QStringList> detailRows(const DetailLines& d, const DetailHeading& heading)
{
    std::vector<QStringList> rows;
    // The extra slot is for the total row.
    rows.reserve(d.lines.size() + 1);
    for (const DetailLine& l : d.lines)
        rows.push_back(Forms::cellTexts(detailColumns(), DetailCells{heading, l}, int(rows.size()) + 1));
    // The total row has one cell per column, ten in all: 合计 under the department, the two sums
    // under amount and tax, and figure() under the total column. The amount and tax sums use
    // MoneyTotal::text, while the total uses shown(2).
    rows.push_back({QString(), QStringLiteral("合计"), QString(), QString(), QString(), d.amounts.text(),
                    d.taxes.text(), d.figure().shown(2), QString(), QString()});
    return rows;
}

bool isAllocation(const QString& type)
{
    return type == QStringLiteral("分摊");
}

// The INNER JOINs leave out any allocation line whose allocation or department row is missing, and
// lines come back in detail ID order.
Shell::AllocationAttachments loadAllocationView(qint64 reimbursementId)
{
    struct Line {
        QString deptCode;
        std::optional<QString> share;
        StoredMoney amount;
        QString mode, description, deptName;
    };
    static const Db::Columns<Line> lineColumns{
        Db::column("d.部门编号", &Line::deptCode),    Db::column("d.分摊比例", &Line::share),
        Db::column("d.分摊金额", &Line::amount),      Db::column("a.分摊方式", &Line::mode),
        Db::column("a.分摊说明", &Line::description), Db::column("p.职能部门名称", &Line::deptName),
    };
    using F = Shell::AllocationAttachments::File;
    static const Db::Columns<F> fileColumns{
        Db::column("id", &F::id),
        Db::column("附件类型", &F::type),
        Db::column("附件文件名", &F::fileName),
        Db::column<F>(QStringLiteral("上传日期"),
                      [](F& f, const Db::Query& q, int at) {
                          const QDate uploaded = q.dateAt(at);
                          if (uploaded.isValid())
                              f.uploaded = uploaded.toString(QStringLiteral("yyyy-MM-dd"));
                      }),
        Db::column("上传人", &F::uploader),
    };
    Shell::AllocationAttachments v;
    const QString byQuantity = QStringLiteral("按数量分摊");
    Db::forEachRow(QStringLiteral("SELECT ") + lineColumns.select() +
                       QStringLiteral(" FROM 分摊单明细表 d INNER JOIN 分摊单表 a ON d.分摊单编号 = a.分摊单编号"
                                      " INNER JOIN 职能部门new p ON d.部门编号 = p.职能部门编号"
                                      " WHERE a.报销单ID = ? ORDER BY d.ID"),
                   {reimbursementId}, [&](const Db::Query& q) {
                       // Only the first row sets the view's description and share heading. Rows
                       // after it still choose their own share format from their own mode.
                       const Line l = lineColumns.read(q);
                       if (!v.hasLines) {
                           v.hasLines = true;
                           v.description = l.description;
                           v.quantityHeading =
                               l.mode == byQuantity ? QStringLiteral("数量") : QStringLiteral("分摊比例");
                       }
                       QString share;
                       if (l.share)
                           share = l.mode == byQuantity ? *l.share : *l.share + QLatin1Char('%');
                       // The department cell is the code and the name joined by one space, and the
                       // amount is shown to two places.
                       v.lines.push_back({l.deptCode + QLatin1Char(' ') + l.deptName, share, l.amount.text(2)});
                   });
    // Attachments are read in their own query, so they are listed even when there are no
    // allocation lines. Their upload date is filled only when the stored date is valid.
    v.files = Db::readRows(QStringLiteral("SELECT ") + fileColumns.select() +
                               QStringLiteral(" FROM 分摊单表附件 WHERE 报销单ID = ? ORDER BY id"),
                           {reimbursementId}, fileColumns);
    return v;
}

} // namespace Payments
