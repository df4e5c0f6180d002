#include "payments/ReimbursementDetail.h"

namespace Payments {

namespace {

QString amountOrEmpty(const QVariant& v)
{
    return v.isNull() ? QString() : Money::fromVariant(v).toString(2);
}

Money leading(const QString& text)
{
    return Money::parseLeading(text).value_or(Money());
}

} // namespace

QString detailFormatString()
{
    return QStringLiteral("^序 |<报销部门                   |<报销人或对方单位                |<报销日期    "
                          "|<摘要                                          |>报销金额          |>税额            "
                          "|>合计金额          |>附件|");
}

DetailLines loadDetailLines(qint64 reimbursementId, const DetailHeading& h)
{
    DetailLines out;
    std::optional<Money> amounts = Money(), taxes = Money(), totals = Money();
    auto add = [](std::optional<Money>& sum, const std::optional<Money>& m) {
        sum = sum && m ? sum->checkedAdd(*m) : std::nullopt;
    };
    Db::forEachRow(
        QStringLiteral("SELECT m.摘要, m.金额, m.税额, m.ID FROM 报销单明细 m"
                       " LEFT JOIN 财务科目 k ON m.科目代号 = k.科目代号 WHERE m.报销单ID = ? ORDER BY m.ID"),
        {reimbursementId}, [&](const Db::Query& q) {
            const QString amount = amountOrEmpty(q.value(1));
            const QString tax = amountOrEmpty(q.value(2));
            const std::optional<Money> total = leading(amount).checkedAdd(leading(tax));
            add(amounts, leading(amount));
            add(taxes, leading(tax));
            add(totals, total);
            out.rows.push_back({QString::number(out.rows.size() + 1), h.dept, h.person, h.date, q.text(0), amount, tax,
                                shownTotal(total), QString(), q.text(3)});
            out.lineIds.push_back(q.value(3).toLongLong());
        });
    out.rows.push_back({QString(), QStringLiteral("合计"), QString(), QString(), QString(), shownTotal(amounts),
                        shownTotal(taxes), shownTotal(totals), QString(), QString()});
    return out;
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
            v.lines.push_back({lines.text(0) + QLatin1Char(' ') + lines.text(5), share, lines.money(2).toString(2)});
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
