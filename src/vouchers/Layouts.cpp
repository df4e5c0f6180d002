#include "vouchers/Layouts.h"

#include "platform/db/Db.h"
#include "vouchers/VoucherError.h"

#include <algorithm>

namespace Vouchers {

namespace {

// " WHERE 格式ID = ?" with its value, or nothing for every row.
QString ownedBy(std::optional<qint64> layoutId, QVariantList& values)
{
    if (!layoutId)
        return QString();
    values << *layoutId;
    return QStringLiteral(" WHERE 格式ID = ?");
}

double real(const Db::Query& q, int i)
{
    return q.value(i).toDouble();
}

} // namespace

const std::vector<QString>& fieldNames()
{
    static const std::vector<QString> names = {
        QStringLiteral("凭证类型"),   QStringLiteral("凭证日期"), QStringLiteral("凭证编号"),
        QStringLiteral("附件张数"),   QStringLiteral("核算单位"), QStringLiteral("收/付款方式"),
        QStringLiteral("单位(个人)"), QStringLiteral("摘要"),     QStringLiteral("科目代码"),
        QStringLiteral("科目名称"),   QStringLiteral("借方金额"), QStringLiteral("贷方金额"),
        QStringLiteral("税额"),       QStringLiteral("合计"),     QStringLiteral("合计(大写)"),
        QStringLiteral("审批"),       QStringLiteral("制单人"),   QStringLiteral("报销人"),
        QStringLiteral("打印人"),     QStringLiteral("打印日期"), QStringLiteral("报销单号"),
    };
    return names;
}

bool layoutTableExists()
{
    return Db::Sql::tableExists(QStringLiteral("凭证自定义格式"));
}

std::vector<LayoutLine> readLines(std::optional<qint64> layoutId)
{
    QVariantList values;
    QString sql = QStringLiteral("SELECT ID, 格式ID, X1, Y1, X2, Y2, W FROM 凭证自定义格式线") +
                  ownedBy(layoutId, values) + QStringLiteral(" ORDER BY ID");
    return Db::readVector(sql, values, [](const Db::Query& q) {
        LayoutLine l;
        l.id = q.value(0).toLongLong();
        l.layoutId = q.value(1).toLongLong();
        l.x1 = real(q, 2);
        l.y1 = real(q, 3);
        l.x2 = real(q, 4);
        l.y2 = real(q, 5);
        l.width = q.value(6).toInt();
        return l;
    });
}

std::vector<LayoutText> readTexts(std::optional<qint64> layoutId)
{
    QVariantList values;
    QString sql = QStringLiteral("SELECT ID, 格式ID, 内容, L, T, 字体, 字号, 粗体 FROM 凭证自定义格式文字") +
                  ownedBy(layoutId, values) + QStringLiteral(" ORDER BY ID");
    return Db::readVector(sql, values, [](const Db::Query& q) {
        LayoutText t;
        t.id = q.value(0).toLongLong();
        t.layoutId = q.value(1).toLongLong();
        t.text = q.text(2);
        t.left = real(q, 3);
        t.top = real(q, 4);
        t.fontName = q.text(5);
        t.fontSize = real(q, 6);
        t.bold = q.value(7).toInt() != 0;
        return t;
    });
}

std::vector<LayoutField> readFields(std::optional<qint64> layoutId)
{
    QVariantList values;
    QString sql = QStringLiteral("SELECT ID, 格式ID, 内容, L, T, W, 行, 字体, 字号, 粗体 FROM 凭证自定义格式内容") +
                  ownedBy(layoutId, values) + QStringLiteral(" ORDER BY ID");
    return Db::readVector(sql, values, [](const Db::Query& q) {
        LayoutField f;
        f.id = q.value(0).toLongLong();
        f.layoutId = q.value(1).toLongLong();
        f.name = q.text(2);
        f.left = real(q, 3);
        f.top = real(q, 4);
        f.width = real(q, 5);
        f.rows = q.value(6).toInt();
        f.fontName = q.text(7);
        f.fontSize = real(q, 8);
        f.bold = q.value(9).toInt() != 0;
        return f;
    });
}

std::optional<Layout> readLayoutRow(LayoutRow row)
{
    const QString order = row == LayoutRow::First ? QString() : QStringLiteral(" DESC");
    return Db::readOneRow(QStringLiteral("SELECT %1ID, 格式代号, 格式名称, 高, 宽 FROM 凭证自定义格式 ORDER BY ID%2%3")
                              .arg(Db::Sql::top(1), order, Db::Sql::limit(1)),
                          {}, [](const Db::Query& q) {
                              Layout l;
                              l.id = q.value(0).toLongLong();
                              l.code = q.text(1);
                              l.name = q.text(2);
                              l.pageSizeSet = !q.isNull(3) && !q.isNull(4);
                              l.height = q.value(3).toDouble();
                              l.width = q.value(4).toDouble();
                              return l;
                          });
}

Layout readChildren(std::optional<qint64> layoutId)
{
    Layout children;
    children.lines = readLines(layoutId);
    children.texts = readTexts(layoutId);
    children.fields = readFields(layoutId);
    return children;
}

std::optional<Layout> readFirstLayout(Children children)
{
    std::optional<Layout> first = readLayoutRow(LayoutRow::First);
    if (!first)
        return std::nullopt;
    Layout& layout = *first;
    if (!layout.pageSizeSet)
        throw VoucherError(QStringLiteral("凭证自定义格式（ID %1）没有设置页面的高或宽").arg(layout.id));
    std::optional<qint64> owner;
    if (children == Children::OfLayout)
        owner = layout.id;
    Layout read = readChildren(owner);
    layout.lines = std::move(read.lines);
    layout.texts = std::move(read.texts);
    layout.fields = std::move(read.fields);
    return first;
}

TableGeometry tableGeometry(const std::vector<LayoutLine>& lines)
{
    TableGeometry g;
    for (const LayoutLine& l : lines) {
        if (l.vertical())
            g.x.push_back(l.x1);
        if (l.horizontal())
            g.y.push_back(l.y1);
    }
    std::sort(g.x.begin(), g.x.end());
    std::sort(g.y.begin(), g.y.end());
    for (size_t c = 1; c < g.x.size(); ++c)
        g.w.push_back(g.x[c] - g.x[c - 1]);
    return g;
}

} // namespace Vouchers
