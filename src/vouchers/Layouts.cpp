/*
 * Reads the stored voucher layout from the database. Each reader builds a SELECT from a static
 * column table, adds a filter on 格式ID only when a layout ID is given, and orders the rows by ID.
 * readFirstLayout takes the layout row with the lowest ID, throws when its page size is unset, and
 * then attaches child rows either of that layout or of every layout. tableGeometry turns the ruled
 * lines into the print table's sorted column edges, column widths and row edges.
 */
#include "vouchers/Layouts.h"

#include "platform/db/Columns.h"
#include "vouchers/VoucherError.h"

#include <algorithm>

namespace Vouchers {

namespace {

// " WHERE 格式ID = ?" with its value, or nothing for every row.
QString ownedBy(std::optional<qint64> layoutId, QVariantList& values)
{
    if (!layoutId)
        return QString();
    // The ID is appended to the caller's value list, so the placeholder and its value stay paired
    // for the query.
    values << *layoutId;
    return QStringLiteral(" WHERE 格式ID = ?");
}

const Db::Columns<LayoutLine>& lineRead()
{
    using L = LayoutLine;
    // Each column table is built once, on the first call, and is then reused by every later read.
    static const Db::Columns<L> columns{
        Db::column("ID", &L::id),   Db::column("格式ID", &L::layoutId), Db::column("X1", &L::x1),
        Db::column("Y1", &L::y1),   Db::column("X2", &L::x2),           Db::column("Y2", &L::y2),
        Db::column("W", &L::width),
    };
    return columns;
}

const Db::Columns<LayoutText>& textRead()
{
    using T = LayoutText;
    static const Db::Columns<T> columns{
        Db::column("ID", &T::id),         Db::column("格式ID", &T::layoutId), Db::column("内容", &T::text),
        Db::column("L", &T::left),        Db::column("T", &T::top),           Db::column("字体", &T::fontName),
        Db::column("字号", &T::fontSize), Db::column("粗体", &T::bold),
    };
    return columns;
}

const Db::Columns<LayoutField>& fieldRead()
{
    using F = LayoutField;
    static const Db::Columns<F> columns{
        Db::column("ID", &F::id),     Db::column("格式ID", &F::layoutId), Db::column("内容", &F::name),
        Db::column("L", &F::left),    Db::column("T", &F::top),           Db::column("W", &F::width),
        Db::column("行", &F::rows),   Db::column("字体", &F::fontName),   Db::column("字号", &F::fontSize),
        Db::column("粗体", &F::bold),
    };
    return columns;
}

const Db::Columns<Layout>& layoutRead()
{
    using L = Layout;
    static const Db::Columns<L> columns{
        Db::column("ID", &L::id),
        Db::column("格式代号", &L::code),
        Db::column("格式名称", &L::name),
        // The page's size: unset while either is Null (read as 0).
        {{QStringLiteral("高, 宽")},
         2,
         [](L& l, const Db::Query& q, int at) {
             // This entry reads two columns starting at `at`, so its width of 2 must match the two
             // names in its select text.
             l.pageSizeSet = !q.isNull(at) && !q.isNull(at + 1);
             l.height = Db::readAs<double>(q, at);
             l.width = Db::readAs<double>(q, at + 1);
         }},
    };
    return columns;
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
    QString sql = QStringLiteral("SELECT ") + lineRead().select() + QStringLiteral(" FROM 凭证自定义格式线") +
                  ownedBy(layoutId, values) + QStringLiteral(" ORDER BY ID");
    return Db::readVector(sql, values, lineRead());
}

std::vector<LayoutText> readTexts(std::optional<qint64> layoutId)
{
    QVariantList values;
    QString sql = QStringLiteral("SELECT ") + textRead().select() + QStringLiteral(" FROM 凭证自定义格式文字") +
                  ownedBy(layoutId, values) + QStringLiteral(" ORDER BY ID");
    return Db::readVector(sql, values, textRead());
}

std::vector<LayoutField> readFields(std::optional<qint64> layoutId)
{
    QVariantList values;
    QString sql = QStringLiteral("SELECT ") + fieldRead().select() + QStringLiteral(" FROM 凭证自定义格式内容") +
                  ownedBy(layoutId, values) + QStringLiteral(" ORDER BY ID");
    return Db::readVector(sql, values, fieldRead());
}

std::optional<Layout> readLayoutRow(LayoutRow row)
{
    // First reads in ascending ID order and Last reads in descending order. Only the single top
    // row is kept.
    const QString order = row == LayoutRow::First ? QString() : QStringLiteral(" DESC");
    // Both top(1) and limit(1) are spliced in: the first before the column list, the second after
    // the ORDER BY.
    return Db::readOneRow(QStringLiteral("SELECT %1%2 FROM 凭证自定义格式 ORDER BY ID%3%4")
                              .arg(Db::Sql::top(1), layoutRead().select(), order, Db::Sql::limit(1)),
                          {}, layoutRead());
}

Layout readChildren(std::optional<qint64> layoutId)
{
    // Only the three child vectors are filled. The id, code, name and size keep their defaults.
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
    // The check runs before any child query, so a layout without a page size costs no further
    // reads.
    if (!layout.pageSizeSet)
        throw VoucherError(QStringLiteral("凭证自定义格式（ID %1）没有设置页面的高或宽").arg(layout.id));
    std::optional<qint64> owner;
    // With Children::All the owner stays empty, so the children of every layout are read.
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
        // Lines are compared with exact equality. A zero-length line counts as both vertical and
        // horizontal, and a sloped line counts as neither.
        if (l.vertical())
            g.x.push_back(l.x1);
        if (l.horizontal())
            g.y.push_back(l.y1);
    }
    std::sort(g.x.begin(), g.x.end());
    std::sort(g.y.begin(), g.y.end());
    // For example, vertical lines at 10, 60 and 30 sort to x = {10, 30, 60}, which gives widths w
    // = {20, 30}.
    for (size_t c = 1; c < g.x.size(); ++c)
        g.w.push_back(g.x[c] - g.x[c - 1]);
    return g;
}

} // namespace Vouchers
