#include "payments/ReimbursementDetail.h"

#include "platform/db/MoneyRounding.h"

namespace Payments {

namespace {

// An amount as stored; none when not stored.
std::optional<StoredMoney> storedOrNone(const Db::Query& q, int i)
{
    if (q.isNull(i))
        return std::nullopt;
    return q.money(i);
}

} // namespace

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

DetailLines loadDetailLines(qint64 reimbursementId)
{
    DetailLines out;
    Db::forEachRow(
        QStringLiteral("SELECT m.摘要, m.金额, m.税额, m.ID FROM 报销单明细 m"
                       " LEFT JOIN 财务科目 k ON m.科目代号 = k.科目代号 WHERE m.报销单ID = ? ORDER BY m.ID"),
        {reimbursementId}, [&](const Db::Query& q) {
            DetailLine l{q.value(3).toLongLong(), q.text(0), storedOrNone(q, 1), storedOrNone(q, 2)};
            if (l.amount)
                out.amounts += *l.amount;
            if (l.tax)
                out.taxes += *l.tax;
            out.lines.push_back(std::move(l));
        });
    return out;
}

const Forms::ListColumns<DetailCells>& detailColumns()
{
    using C = const DetailCells&;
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

std::vector<QStringList> detailRows(const DetailLines& d, const DetailHeading& heading)
{
    std::vector<QStringList> rows;
    rows.reserve(d.lines.size() + 1);
    for (const DetailLine& l : d.lines)
        rows.push_back(Forms::cellTexts(detailColumns(), DetailCells{heading, l}, int(rows.size()) + 1));
    rows.push_back({QString(), QStringLiteral("合计"), QString(), QString(), QString(), d.amounts.text(),
                    d.taxes.text(), d.figure().shown(2), QString(), QString()});
    return rows;
}

bool isAllocation(const QString& type)
{
    return type == QStringLiteral("分摊");
}

Shell::AllocationAttachments loadAllocationView(qint64 reimbursementId)
{
    Shell::AllocationAttachments v;
    const QString byQuantity = QStringLiteral("按数量分摊");
    Db::forEachRow(
        QStringLiteral("SELECT d.部门编号, d.分摊比例, d.分摊金额, a.分摊方式, a.分摊说明, p.职能部门名称"
                       " FROM 分摊单明细表 d INNER JOIN 分摊单表 a ON d.分摊单编号 = a.分摊单编号"
                       " INNER JOIN 职能部门new p ON d.部门编号 = p.职能部门编号"
                       " WHERE a.报销单ID = ? ORDER BY d.ID"),
        {reimbursementId}, [&](const Db::Query& lines) {
            if (!v.hasLines) {
                v.hasLines = true;
                v.description = lines.text(4);
                v.quantityHeading = lines.text(3) == byQuantity ? QStringLiteral("数量") : QStringLiteral("分摊比例");
            }
            QString share;
            if (!lines.isNull(1))
                share = lines.text(3) == byQuantity ? lines.text(1) : lines.text(1) + QLatin1Char('%');
            v.lines.push_back({lines.text(0) + QLatin1Char(' ') + lines.text(5), share, lines.money(2).text(2)});
        });
    v.files = Db::readRows(QStringLiteral("SELECT id, 附件类型, 附件文件名, 上传日期, 上传人 FROM 分摊单表附件"
                                          " WHERE 报销单ID = ? ORDER BY id"),
                           {reimbursementId}, [](const Db::Query& files) {
                               const QDate uploaded = files.dateAt(3);
                               return Shell::AllocationAttachments::File{
                                   files.value(0).toLongLong(), files.text(1), files.text(2),
                                   uploaded.isValid() ? uploaded.toString(QStringLiteral("yyyy-MM-dd")) : QString(),
                                   files.text(4)};
                           });
    return v;
}

} // namespace Payments
