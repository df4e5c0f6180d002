#include "VolumeData.h"

#include "platform/db/Db.h"
#include "shell/LoginRecord.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <memory>

namespace VolumeData {

namespace {

// Every generated row comes from a counter: n(i) runs 0 .. count - 1.
QString counter(qint64 count)
{
    return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ") +
           QString::number(count - 1) + QStringLiteral(") ");
}

// The text with each {name} replaced by its value (printf's own % marks
// stay as they are).
QString fill(QString text, std::initializer_list<std::pair<const char*, QVariant>> values)
{
    for (const auto& [name, value] : values)
        text.replace(QLatin1Char('{') + QLatin1String(name) + QLatin1Char('}'), value.toString());
    return text;
}

QString schemaText(const QString& sourceDir)
{
    QFile schema(QDir(sourceDir).filePath(QStringLiteral("db/schema.sql")));
    if (!schema.open(QIODevice::ReadOnly))
        throw Db::DbError(QStringLiteral("cannot read db/schema.sql"));
    return QString::fromUtf8(schema.readAll());
}

// The rows every list stands on: departments in a tree, their staff and
// posts, bill types, tax machines and the bill-manager groups.
void organisation(Db::DbConnection& c)
{
    Db::executeScript(
        c,
        counter(300) +
            QStringLiteral(
                "INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 职能部门类别代号, 序号, 显示协调位置, 发票领用,"
                " 起始日期) SELECT printf('D%03d', i + 1),"
                " CASE WHEN i = 0 THEN '财务部' WHEN i <= 10 THEN '第' || i || '区域公司'"
                " ELSE substr('华庭翠湖东城西苑南山北岸金桂银杏丽景锦绣', (i % 10) * 2 + 1, 2) || i || '号物业管理处'"
                " END, CASE WHEN i <= 10 THEN 'C2' ELSE 'C1' END, i + 1, i + 1, CASE WHEN i = 0 THEN 0 ELSE 1 END,"
                " '2010-01-01' FROM n;"
                "INSERT INTO 职能部门类别 VALUES ('C1', '管理处'), ('C2', '职能部门');"
                "INSERT INTO 上级部门new (职能部门编号, 上级部门编号, 起始日期)"
                " SELECT 职能部门编号, CASE WHEN 序号 <= 11 THEN 'D001' ELSE printf('D%03d', 2 + (序号 - 12) % 10)"
                " END, '2010-01-01' FROM 职能部门new WHERE 序号 > 1;") +
            counter(3000) +
            QStringLiteral(
                "INSERT INTO 员工档案 (工号, 姓名, 帐号密码, 员工类别, 身份证号码)"
                " SELECT printf('E%05d', i + 1), substr('王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗', i % 20 + 1, 1)"
                " || substr('伟芳娜敏静丽强磊军洋勇艳杰娟涛明超秀霞平', (i / 20) % 20 + 1, 1)"
                " || substr('一二三四五六七八', i / 400 + 1, 1), '1234', '正式', printf('3101011980%08d', i) FROM n;"
                "INSERT INTO 岗位类别 VALUES ('K1', '财务'), ('K2', '管理');") +
            counter(600) +
            QStringLiteral("INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 岗位类别代号, 工号)"
                           " SELECT printf('P%03d', i + 1), CASE WHEN i = 0 THEN '财务主管' WHEN i < 300 THEN '主任'"
                           " ELSE '会计' END, printf('D%03d', i % 300 + 1), CASE WHEN i < 300 THEN 'K2' ELSE 'K1' END,"
                           " printf('E%05d', i + 1) FROM n;") +
            counter(3000) +
            QStringLiteral(
                "INSERT INTO 岗位员工new (员工代号, 岗位代号, 主要岗位, 入岗日期)"
                " SELECT printf('E%05d', i + 1), printf('P%03d', i % 600 + 1), 1, '2015-01-01' FROM n;"
                "INSERT INTO 银行卡设置 (员工编号, 银行, 卡号) SELECT 工号, '中国工商银行',"
                " '62220210' || substr(工号, 2) FROM 员工档案;"
                "INSERT INTO 票据类型 (票据类型代号, 票据类型, 类别, 税控, 定额, 面值, 份数, 品名, 规格, 项目, 摘要,"
                " 单位, 数量, 单价, 金额) VALUES"
                " ('01', '增值税专用发票', '发票', 1, 0, NULL, 500, 1, 1, 0, 0, 1, 1, 1, 1),"
                " ('02', '增值税普通发票', '发票', 1, 0, NULL, 500, 1, 1, 0, 0, 1, 1, 1, 1),"
                " ('03', '收款收据', '收据', 0, 0, NULL, 500, 0, 0, 1, 1, 0, 1, 1, 1),"
                " ('04', '定额发票', '发票', 0, 1, 10, 500, 0, 0, 0, 0, 0, 0, 0, 1),"
                " ('05', '代收水电费收据', '收据', 0, 0, NULL, 500, 0, 0, 1, 1, 0, 1, 1, 1),"
                " ('06', '停车费定额发票', '发票', 0, 1, 5, 500, 0, 0, 0, 0, 0, 0, 0, 1),"
                " ('07', '押金收据', '收据', 0, 0, NULL, 500, 0, 0, 1, 1, 0, 0, 0, 1),"
                " ('08', '维修费收据', '收据', 0, 0, NULL, 500, 0, 0, 1, 1, 0, 1, 1, 1);"
                "INSERT INTO 财务科目 VALUES ('1001', '库存现金'), ('5101', '物业管理收入'), ('6602', '管理费用');") +
            counter(30) +
            QStringLiteral(
                "INSERT INTO 票据税控机 (税控机编号, 使用单位, 对应票据类型, 税控码, 税务登记号, 开户银行, 银行帐号,"
                " 启用日期) SELECT printf('SK%03d', i + 1), printf('D%03d', 12 + i * 9), printf('%02d', i % 2 + 1),"
                " printf('TC%06d', i), '310101000000000', '中国工商银行', printf('1001%08d', i), '2015-01-01'"
                " FROM n;") +
            counter(10) +
            QStringLiteral(
                "INSERT INTO 票据管理人组 (管理人ID, 名称) SELECT i + 1, '票据组' || (i + 1) FROM n;"
                "INSERT INTO 票据管理人员 (部门, 岗位, 姓名, 开始日期, 管理人ID, 入库, 领用, 核销, 凭证审核)"
                " SELECT 'D001', 'P001', '王伟', '2015-01-01', 管理人ID, 1, 1, 1, 1 FROM 票据管理人组"
                " UNION ALL SELECT printf('D%03d', 管理人ID + 1), printf('P%03d', 管理人ID + 1), '经办', '2015-01-01',"
                " 管理人ID, 0, 1, 1, 0 FROM 票据管理人组;"
                "INSERT INTO 票据管理人管理部门 (管理人ID, 部门) SELECT CASE WHEN (序号 - 12) % 10 < 8 THEN 1"
                " ELSE (序号 - 12) % 10 - 6 END, 职能部门编号 FROM 职能部门new WHERE 序号 >= 12 ORDER BY 序号;"
                "INSERT INTO 票据管理人票据类型 (管理人ID, 票据类型代号) SELECT g.管理人ID, t.票据类型代号"
                " FROM 票据管理人组 g CROSS JOIN 票据类型 t ORDER BY g.管理人ID, t.票据类型代号;"
                "INSERT INTO 专项审核权限表 (类型, 部门代号, 岗位代号) VALUES ('工资支付', 'D001', 'P001');"
                "INSERT INTO 工资单类型 VALUES ('01', '月度工资'), ('02', '补发工资');"
                "INSERT INTO 工资项目 VALUES ('J01', '季度奖'), ('J02', '年终奖');"));
}

// Lines grouped into records: `source`'s lines, ordered by `order` (whose
// last column numbers the lines of one `key` from 0), become the temporary
// table `target` with each line's record number `rec` from 1. A line
// shares the record of the line before it in its key (the same group,
// department and day) for as many lines as the records are fewer than the
// lines at the firm's shape (`records` of `lines`); which lines do is
// dithered.
QString grouped(const char* target, const char* source, const char* key, const char* order, int records, int lines)
{
    return fill(
        QStringLiteral("CREATE TEMP TABLE {target} AS SELECT y.*, SUM(CASE WHEN merged THEN 0 ELSE 1 END) OVER"
                       " (ORDER BY {order} ROWS UNBOUNDED PRECEDING) AS rec FROM (SELECT x.*, j > 0 AND"
                       " ROW_NUMBER() OVER (PARTITION BY j > 0 ORDER BY (i * 7919 + k * 104729) % 1000003, i, k) <="
                       " (SELECT COUNT(*) - COUNT(*) * {records} / {lines} FROM {source}) AS merged"
                       " FROM (SELECT {source}.*, ROW_NUMBER() OVER (PARTITION BY {key} ORDER BY i, k) - 1 AS j"
                       " FROM {source}) x) y;"),
        {{"target", QLatin1String(target)},
         {"source", QLatin1String(source)},
         {"key", QLatin1String(key)},
         {"order", QLatin1String(order)},
         {"records", records},
         {"lines", lines}});
}

// The books' cycles from the temporary table bk: each cycle an issue line,
// the closed ones (all but the last of a book still issued) a write-off
// line that returns the book, some books still issued a write-off that
// keeps them out. Books one department was issued, or wrote off, on one
// day share records, about as many as the firm's file has (16,099 issue
// records of 17,976 lines, 10,653 write-off records of 17,710 lines).
// With `turns` 2 a book goes round twice a month (issued on the 1st to
// 5th and written off on the 13th, issued again on the 16th to 20th and
// written off on the 25th), twice as many cycles over the same months.
void cycles(Db::DbConnection& c, int p, int year, const QDate& lastDay, int turns)
{
    Db::executeScript(
        c,
        fill(
            QStringLiteral(
                // Each cycle: the bills held as it began and used in it;
                // b counts the cycles back from the last issue.
                "CREATE TEMP TABLE cy AS WITH RECURSIVE kk(k) AS (SELECT 0 UNION ALL SELECT k + 1 FROM kk"
                " WHERE k < {kmax}), bt AS (SELECT bk.*, bk.cycles * {f} AS turns FROM bk),"
                " x0 AS (SELECT bt.*, kk.k, bt.turns - 1 - kk.k AS b FROM bt INNER JOIN kk ON kk.k < bt.turns),"
                " x AS (SELECT i, k, g, t, dept, person, {p} / turns AS q, {p} - k * ({p} / turns) AS held,"
                " b = 0 AS ending,"
                " CASE WHEN b = 0 THEN issued ELSE date(issued, 'start of month', '-' || ((b + {f} - 1) / {f}) ||"
                " ' months', '+' || (i % 5 + CASE WHEN b % {f} = 1 THEN 15 ELSE 0 END) || ' days') END AS day,"
                " CASE WHEN b > 0 THEN date(issued, 'start of month', '-' || ((b + {f} - 1) / {f}) || ' months',"
                " '+' || CASE WHEN {f} = 2 AND b % 2 = 0 THEN 12 ELSE 24 END || ' days')"
                " WHEN st IN ('X', 'W') THEN closed END AS closed FROM x0)"
                " SELECT x.*, CASE WHEN ending THEN held ELSE q END AS used FROM x;"
                // The write-offs: a closed cycle's, and one in three of the
                // books still issued written off a month after their issue
                // (k 100).
                "CREATE TEMP TABLE wl AS SELECT i, k, g, dept, person, closed AS day, used, held - used AS unused,"
                " CASE t WHEN '04' THEN 10 * (used - used / 40) WHEN '06' THEN 5 * (used - used / 40)"
                " ELSE (used - used / 40) * 500 + i % 97 END AS amount FROM cy WHERE closed IS NOT NULL"
                " UNION ALL SELECT i, 100, g, dept, person, date(day, 'start of month', '+1 month', '+24 days'),"
                " held / 8, 0, CASE t WHEN '04' THEN 10 * (held / 8) WHEN '06' THEN 5 * (held / 8)"
                " ELSE held / 8 * 500 + i % 97 END FROM cy WHERE closed IS NULL AND i % 7 < 3"
                " AND date(day, 'start of month', '+1 month', '+24 days') < '{last}';") +
                grouped("il", "cy", "g, dept, day", "day, g, dept, j", 16099, 17976) +
                grouped("wg", "wl", "g, dept, day", "day, g, dept, j", 10653, 17710) +
                QStringLiteral(
                    "INSERT INTO 票据领用记录 (票据领用记录编号, 管理人ID, 领用日期, 领用部门代号, 领用人代号,"
                    " 领用数量, 领用票面金额合计, 领用时核销, 流水号) SELECT printf('LY%08d', rec), MIN(g),"
                    " MIN(day) || ' 10:30:00', MIN(dept), MIN(person), COUNT(*), SUM(CASE WHEN t = '04' THEN 10 * held"
                    " WHEN t = '06' THEN 5 * held END), 0, rec FROM il GROUP BY rec ORDER BY rec;"
                    "INSERT INTO 票据领用清单 (领用记录编号, 入库单编号, 领用份数, 起始编号, 金额, 核销日期, 归还日期,"
                    " 开票份数, 作废份数, 未用份数) SELECT printf('LY%08d', rec), printf('{year}-%08d', i + 1), held,"
                    " printf('%08d', i * {p} + 1 + k * q), NULL, closed, closed,"
                    " CASE WHEN closed IS NOT NULL THEN used - used / 40 END,"
                    " CASE WHEN closed IS NOT NULL THEN used / 40 END,"
                    " CASE WHEN closed IS NOT NULL THEN held - used END FROM il ORDER BY rec, i;"
                    "INSERT INTO 票据核销记录 (管理人ID, 核销记录编号, 核销部门代号, 核销日期, 核销数量, 已开数量,"
                    " 作废数量, 未用数, 预开数量, 开票金额, 预开金额, 空白作废, 预开作废, 核销人, 流水号, 字,"
                    " 核销说明) SELECT MIN(g), printf('核%05d', rec), MIN(dept), MIN(day), COUNT(*),"
                    " SUM(used - used / 40), SUM(used / 40), SUM(unused), 0, SUM(amount), 0, 0, 0, MIN(person), rec,"
                    " '核', '按期核销' FROM wg GROUP BY rec ORDER BY rec;"
                    "INSERT INTO 票据核销 (核销记录编号, 入库单编号, 核销份数, 开票份数, 作废份数, 未用份数,"
                    " 开票金额合计, 预开份数, 预开金额合计) SELECT printf('核%05d', rec), printf('{year}-%08d', i + 1),"
                    " used, used - used / 40, used / 40, unused, amount, 0, 0 FROM wg ORDER BY rec, i;"
                    "DROP TABLE il; DROP TABLE wg; DROP TABLE wl; DROP TABLE cy;"),
            {{"p", p}, {"year", year}, {"last", lastDay.toString(Qt::ISODate)}, {"f", turns}, {"kmax", 30 * turns}}));
}

// Bill books: the oldest nine in twenty written off (of which five in nine
// cancelled with the tax office), the next three in twenty issued and
// partly used, the newest two in five in stock but one in four of them
// issued. Every bill of every book is written as stock-in writes it, blank
// with its face value, and then as its book went on. Eight in ten books
// (and departments) belong to the first group, the central office; the
// rest to groups 2 and 3. A book goes round in monthly cycles before its
// last issue: issued early in a month, written off and returned on the
// 25th, issued again the next month (cycles()).
void bills(Db::DbConnection& c, const Sizes& s, const QDate& first)
{
    const int b = s.books;
    const int p = s.billsPerBook;
    const int days = int(first.daysTo(first.addYears(6)));
    // The book's group, type, state, cycles and days; an issued book went
    // to one of three departments of its group (so that they hold many),
    // the others to any of its 28. A book still issued was last issued
    // within the last fourteen months, after up to twelve monthly cycles
    // since it came in; a written-off one went round twelve to twenty
    // times from twenty days after it came in, its last issue five months
    // long.
    const QString book =
        fill(QStringLiteral(
                 ", b AS (SELECT i, CASE WHEN i % 10 < 8 THEN 1 ELSE i % 10 - 6 END AS g,"
                 " CASE WHEN (i / 10 * 7) % 20 < 8 THEN '03' WHEN (i / 10 * 7) % 20 < 12 THEN '05'"
                 " WHEN (i / 10 * 7) % 20 < 14 THEN '04' WHEN (i / 10 * 7) % 20 < 16 THEN '01'"
                 " WHEN (i / 10 * 7) % 20 < 18 THEN '02' WHEN (i / 10 * 7) % 20 = 18 THEN '06' ELSE '08' END AS t,"
                 " CASE WHEN i < {books} / 4 THEN 'X' WHEN i < {books} * 9 / 20 THEN 'W' WHEN i < {books} * 3 / 5"
                 " OR i % 4 = 0 THEN 'I' ELSE 'S' END AS st,"
                 " date('{first}', '+' || (i * {span} / {books}) || ' days') AS stocked FROM n),"
                 " d AS (SELECT b.*, 12 + i % 10 + 10 * ((i / 10) % CASE st WHEN 'I' THEN 3 ELSE 28 END) AS k,"
                 " CASE st WHEN 'I' THEN max(date(stocked, '+20 days'), date('{last}', '-' || ((i * 13) % 300 + 130)"
                 " || ' days')) END AS lastIssue FROM b),"
                 " e AS (SELECT d.*, CASE WHEN st = 'I' THEN 1 + min(5 + i % 8, max(0,"
                 " CAST(strftime('%Y', lastIssue) AS INTEGER) * 12 + CAST(strftime('%m', lastIssue) AS INTEGER)"
                 " - CAST(strftime('%Y', stocked, '+20 days') AS INTEGER) * 12"
                 " - CAST(strftime('%m', stocked, '+20 days') AS INTEGER) - 1))"
                 " WHEN st IN ('X', 'W') THEN 12 + i % 8 + CASE WHEN i % 4 = 1 THEN 1 ELSE 0 END ELSE 0 END AS cycles"
                 " FROM d),"
                 " f AS (SELECT e.*, CASE st WHEN 'I' THEN lastIssue WHEN 'S' THEN date(stocked, '+20 days')"
                 " ELSE date(stocked, '+20 days', 'start of month', '+' || cycles || ' months', '+' || (i % 5) ||"
                 " ' days') END AS issued FROM e)"
                 " SELECT i, g, t, st, stocked, cycles, issued, printf('D%03d', k) AS dept,"
                 " printf('E%05d', k + 300 * ((i / 7) % 10)) AS person,"
                 " date(issued, 'start of month', '+5 months', '+24 days') AS closed,"
                 " date(issued, '+210 days') AS cancelled FROM f"),
             {{"books", b},
              {"span", days - 60},
              {"first", first.toString(Qt::ISODate)},
              {"last", first.addYears(6).toString(Qt::ISODate)}});
    Db::executeScript(
        c, QStringLiteral("CREATE TEMP TABLE bk AS ") + counter(b) + book +
               fill(QStringLiteral(
                        ";"
                        "INSERT INTO 票据入库单 (ID, 管理人ID, 入库单编号, 票据类型编号, 份数, 起始编号, 终止编号,"
                        " 入库时间, 税控机编号, 税控, 状态, 流水号, 备注, 使用, 税务注销日期)"
                        " SELECT i + 1, g, printf('{a}-%08d', i + 1), t, {b}, printf('%08d', i * {b} + 1),"
                        " printf('%08d', i * {b} + {b}), stocked || ' 09:00:00',"
                        " CASE WHEN t IN ('01', '02') THEN printf('SK%03d', i % 30 + 1) END,"
                        " CASE WHEN t IN ('01', '02') THEN 1 ELSE 0 END,"
                        " CASE st WHEN 'S' THEN '在库' WHEN 'I' THEN '领用' ELSE '核销' END, i + 1,"
                        " CASE WHEN i % 7 = 0 THEN '批量入库' END, CASE WHEN st = 'S' THEN 0 ELSE 1 END,"
                        " CASE WHEN st = 'X' THEN cancelled END FROM bk;"),
                    {{"a", first.year()}, {"b", p}}));
    // The bills: every one of a written-off book written, of an issued book
    // every one or its first ones; one in forty voided, one in twenty-five written ahead of
    // its payment; every written bill collected by an income voucher.
    Db::executeScript(
        c,
        fill(QStringLiteral(
                 "WITH RECURSIVE j(j) AS (SELECT 0 UNION ALL SELECT j + 1 FROM j WHERE j < {a} - 1),"
                 " w AS (SELECT bk.*, j, i * {a} + j AS k, CASE WHEN st IN ('X', 'W') OR (st = 'I' AND ((i / 30) % 2 = "
                 "0 OR j < (i * 37) % {a}))"
                 " THEN 1 ELSE 0 END AS written FROM bk CROSS JOIN j)"
                 " INSERT INTO 票据 (ID, 入库单编号, 票据编号, 金额, 开票日期, 收款日期, 开票部门编号, 预开, 付款人, "
                 "开票人,"
                 " 收款人, 收款凭证编号, 作废日期, 作废原因, 核销日期, 核销人)"
                 " SELECT k + 1, printf('{b}-%08d', i + 1), printf('%08d', k + 1),"
                 " CASE WHEN t = '04' THEN 10 WHEN t = '06' THEN 5 WHEN written = 1 THEN (k * 7919 % 100000) / 100.0 + "
                 "10"
                 " END,"
                 " CASE WHEN written = 1 THEN date(issued, '+' || (j / 4) || ' days') END,"
                 " CASE WHEN written = 1 AND NOT (st = 'I' AND j % 25 = 3) THEN date(issued, '+' || (j / 4) || ' days')"
                 " END,"
                 " CASE WHEN written = 1 THEN dept END, CASE WHEN written = 1 THEN CASE WHEN j % 25 = 3 THEN 1 ELSE 0 "
                 "END"
                 " END,"
                 " CASE WHEN written = 1 THEN '住户' || (k % 997) || '室' END, CASE WHEN written = 1 THEN '收费员' END,"
                 " CASE WHEN written = 1 THEN '收费员' END,"
                 " CASE WHEN written = 1 AND j % 40 <> 13 THEN printf('SR%08d', k / 10 % {c} + 1) END,"
                 " CASE WHEN written = 1 AND j % 40 = 13 THEN date(issued, '+' || (j / 4) || ' days') END,"
                 " CASE WHEN written = 1 AND j % 40 = 13 THEN '填写错误' END,"
                 " CASE WHEN st IN ('X', 'W') THEN closed END, CASE WHEN st IN ('X', 'W') THEN person END FROM w;"),
             {{"a", p}, {"b", first.year()}, {"c", s.incomeVouchers}}));
    cycles(c, p, first.year(), first.addYears(6), s.turns);
    Db::executeScript(
        c,
        fill(QStringLiteral(
                 "INSERT INTO 票据税务注销记录 (注销记录编号, 注销日期, 注销数量, 注销人, 流水号, 注销说明, 字)"
                 " SELECT printf('注%05d', i / 5 + 1), MAX(cancelled), COUNT(*), 'E00001', i / 5 + 1, '按月注销', '注'"
                 " FROM bk WHERE st = 'X' GROUP BY i / 5 ORDER BY i / 5;"
                 "INSERT INTO 票据税务注销清单 (注销记录编号, 入库单编号, 注销份数) SELECT printf('注%05d', i / 5 + 1),"
                 " printf('{b}-%08d', i + 1), {a} FROM bk WHERE st = 'X';"
                 // The line items of the written bills of one book in ten.
                 "INSERT INTO 票据开票数据 (入库单编号, 票据编号, 品名, 项目, 摘要, 单位, 数量, 单价, 金额, 科目代号)"
                 " SELECT b.入库单编号, b.票据编号, '物业服务', '物业管理费', '物业费', '月', 1, b.金额, b.金额, '5101'"
                 " FROM 票据 b INNER JOIN bk ON b.入库单编号 = printf('{b}-%08d', bk.i + 1)"
                 " WHERE bk.i % 10 = 0 AND b.开票日期 IS NOT NULL ORDER BY b.ID;"
                 "DROP TABLE bk;"),
             {{"a", p}, {"b", first.year()}}));
}

// Reimbursements: the newest six in a hundred are not paid (nine in ten of
// them approved with their vouchers printed and waiting for payment, the
// rest returned by the cashier or waiting for approval); the others are
// paid in runs of a day and mode, one confirmation record per run with one
// line per reimbursement. Two lines each, an attachment record for one line
// in four.
void reimbursements(Db::DbConnection& c, const Sizes& s, const QDate& first)
{
    const int r = s.reimbursements;
    const int days = int(first.daysTo(first.addYears(6)));
    Db::executeScript(
        c,
        counter(r) +
            fill(QStringLiteral(
                     "INSERT INTO 报销单表 (报销单ID, 报销单编号, 报销单类型, 部门类别编号, 部门代号, 流水号, "
                     "报销费用类别,"
                     " 报销类型, 付款方式, 报销日期, 报批日期, 审批日期, 审批通过, 金额, 报销人, 制单人, 发卡银行,"
                     " 银行卡种类, 银行卡号, 对方单位名称, 对方银行, 对方帐号, 出纳退回, 财务支付确认日期, 凭证编号,"
                     " 凭证流水号) SELECT i + 1, printf('BX%08d', i + 1), '日常报销', 'C1', printf('D%03d', 12 + i % "
                     "289),"
                     " i + 1, '管理费用', '费用', CASE i % 3 WHEN 0 THEN '现金' WHEN 1 THEN '支票' ELSE '银行-网上银行'"
                     " END, datetime('{a}', '+' || (i * {b} / {c}) || ' days', '+' || (i % 480) || ' minutes'),"
                     " date('{a}', '+' || (i * {b} / {c}) || ' days'),"
                     " CASE WHEN i < {c} * 94 / 100 OR i % 20 <> 0 THEN date('{a}', '+' || (i * {b} / {c} + 2) || "
                     "' days') END,"
                     " CASE WHEN i < {c} * 94 / 100 OR i % 20 <> 0 THEN 1 ELSE 0 END, (i * 7919 % 500000) / 100.0 "
                     "+ 20,"
                     " e.姓名, '出纳', '中国工商银行', '借记卡', '62220210' || substr(e.工号, 2),"
                     " '上海恒信建材有限公司' || (i % 50), '招商银行', printf('3100%010d', i % 5000), CASE WHEN i >= "
                     "{c} * 94 / 100 AND i % 20 = 1 THEN 1 ELSE 0 END,"
                     " CASE WHEN i < {c} * 94 / 100 THEN date('{a}', '+' || (i * {b} / {c} + 5) || ' days') END,"
                     " CASE WHEN i < {c} * 94 / 100 OR i % 20 <> 0 THEN printf('o%011d', i + 1) END,"
                     " CASE WHEN i < {c} * 94 / 100 OR i % 20 <> 0 THEN i + 1 END"
                     " FROM n INNER JOIN 员工档案 e ON e.工号 = printf('E%05d', 12 + i % 289 + 300 * (i % 10));"),
                 {{"a", first.toString(Qt::ISODate)}, {"b", days - 10}, {"c", r}}) +
            QStringLiteral(
                "INSERT INTO 报销单明细 (ID, 报销单ID, 摘要, 金额, 税额, 科目代号)"
                " SELECT 2 * 报销单ID - 1, 报销单ID, '办公用品采购', 金额 * 0.6, 0, '6602' FROM 报销单表"
                " UNION ALL SELECT 2 * 报销单ID, 报销单ID, '差旅费', 金额 * 0.4, 金额 * 0.02, '6602' FROM 报销单表"
                " ORDER BY 1;"
                "INSERT INTO 报销附件 (报销单明细ID, 附件类型, 金额, 附件数量, 票据编号, 合同编号, 备注, CzyDH,"
                " updatedate) SELECT ID, '发票', 金额, 1, printf('FP%08d', ID), CASE WHEN ID % 20 = 0 THEN"
                " printf('HT%05d', ID / 20 % 3000) END, NULL, 'E00001', '2020-01-01' FROM 报销单明细"
                " WHERE ID % 4 = 0;"
                // One record per payment run: a day's payments of one mode
                // go out in runs of about nine, as the cashier confirms them,
                // its lines times 21,771 / 188,000 runs (dithered by the day
                // and mode, so that the whole keeps that ratio).
                "CREATE TEMP TABLE paid AS SELECT id, v, d, m, a, who, card, payee, (j * k) / n AS run FROM"
                " (SELECT *, max(1, (n * 21771 + (CAST(julianday(d) AS INTEGER) * 7919 + unicode(m) * 1237) % 188000)"
                " / 188000) AS k FROM (SELECT *, ROW_NUMBER() OVER (PARTITION BY m, d ORDER BY id) - 1 AS j,"
                " COUNT(*) OVER (PARTITION BY m, d) AS n FROM (SELECT 报销单ID AS id, 凭证编号 AS v,"
                " 财务支付确认日期 AS d, CASE 付款方式 WHEN '现金' THEN '现金' WHEN '支票' THEN '支票'"
                " ELSE '网上银行' END AS m, 金额 AS a, 报销人 AS who, 银行卡号 AS card, 对方单位名称 AS payee"
                " FROM 报销单表 WHERE 财务支付确认日期 IS NOT NULL)));"
                "INSERT INTO 报销支付确认单 (报销支付单编号, 流水号, 支付日期, 确认人, 支付方式, 金额)"
                " SELECT m || '-' || substr(d, 1, 4) || '-' || printf('%05d', ROW_NUMBER() OVER"
                " (PARTITION BY m, substr(d, 1, 4) ORDER BY d, run)), ROW_NUMBER() OVER (PARTITION BY m,"
                " substr(d, 1, 4) ORDER BY d, run), datetime(d, '+9 hours', '+' || (run * 47) || ' minutes'),"
                " '李娜', m, SUM(a) FROM paid GROUP BY m, d, run ORDER BY d, run, m;"
                "INSERT INTO 报销支付确认清单 (报销支付单编号, 凭证编号, 银行, 卡号, 姓名, 单位, 金额, 支票号码, 用途)"
                " SELECT h.报销支付单编号, p.v, '中国工商银行', p.card, p.who, p.payee, p.a,"
                " CASE WHEN p.m = '支票' THEN printf('ZP%08d', p.id) END, '报销' FROM paid p"
                " INNER JOIN 报销支付确认单 h ON h.支付方式 = p.m"
                " AND h.支付日期 = datetime(p.d, '+9 hours', '+' || (p.run * 47) || ' minutes') ORDER BY p.id;"
                "UPDATE 报销单表 SET 报销支付单编号 = (SELECT l.报销支付单编号 FROM 报销支付确认清单 l"
                " WHERE l.凭证编号 = 报销单表.凭证编号) WHERE 财务支付确认日期 IS NOT NULL;"
                "DROP TABLE paid;"));
}

// Salary: one sheet per department and month, ten lines each; all paid in
// one batch a month but 241 of the last month's.
void salaries(Db::DbConnection& c, const Sizes& s, const QDate& lastDay)
{
    const QString end = lastDay.toString(Qt::ISODate);
    Db::executeScript(
        c, counter(qint64(s.salaryMonths) * 300) +
               fill(QStringLiteral(
                        ", m AS (SELECT i, i / 300 AS month, i % 300 AS d,"
                        " date('{a}', 'start of month', '-' || ({b} - i / 300) || ' months') AS day FROM n)"
                        " INSERT INTO 工资单 (工资单编号, 工资单类别编号, 年月, 金额, 实发金额, 发放日期, 已报税, "
                        "代缴所得税,"
                        " 审批通过, 审批日期, 提交财务日期, 财务处理, 财务处理日期, 支付表编号)"
                        " SELECT 'GZ' || strftime('%Y%m', day) || printf('%03d', d + 1), CASE WHEN d % 50 = 7 THEN '02'"
                        " ELSE '01' END, strftime('%Y-%m', day), 52000 + d * 10, 48000 + d * 10, 15, 1, 4000, 1,"
                        " date(day, '+20 days'), date(day, '+21 days'),"
                        " CASE WHEN month = {b} - 1 AND d < {c} THEN 0 ELSE 1 END,"
                        " CASE WHEN month = {b} - 1 AND d < {c} THEN NULL ELSE date(day, '+25 days') END,"
                        " CASE WHEN month = {b} - 1 AND d < {c} THEN NULL ELSE 'GZZF-' || strftime('%Y%m', day) END"
                        " FROM m ORDER BY i;"),
                    {{"a", end}, {"b", s.salaryMonths}, {"c", s.pendingSheets}}) +
               QStringLiteral(
                   "WITH RECURSIVE k(k) AS (SELECT 0 UNION ALL SELECT k + 1 FROM k WHERE k < 9)"
                   " INSERT INTO 工资单明细 (工资单编号, 员工编号, 应发金额, 实发金额, 入卡金额, 卡号, 全部入卡)"
                   " SELECT s.工资单编号, printf('E%05d', CAST(substr(s.工资单编号, 9) AS INTEGER) + 300 * k),"
                   " 5200 + k, 4800 + k, CASE WHEN k < 9 THEN 4800 + k ELSE 0 END,"
                   " '62220210' || printf('%05d', CAST(substr(s.工资单编号, 9) AS INTEGER) + 300 * k),"
                   " CASE WHEN k < 9 THEN 1 ELSE 0 END FROM 工资单 s CROSS JOIN k ORDER BY s.工资单编号, k;"
                   "INSERT INTO 工资支付表 (编号, 生成日期, 支付日期, 总金额, 支付人, 流水号)"
                   " SELECT 支付表编号, MIN(财务处理日期), MIN(财务处理日期), SUM(实发金额), '李娜',"
                   " ROW_NUMBER() OVER (ORDER BY 支付表编号) FROM 工资单 WHERE 支付表编号 IS NOT NULL"
                   " GROUP BY 支付表编号 ORDER BY 支付表编号;"
                   "INSERT INTO 工资支付入卡表 (支付表编号, 员工编号, 姓名, 入卡金额, 卡号)"
                   " SELECT s.支付表编号, d.员工编号, e.姓名, d.入卡金额, d.卡号 FROM 工资单明细 d"
                   " INNER JOIN 工资单 s ON s.工资单编号 = d.工资单编号 INNER JOIN 员工档案 e ON e.工号 = d.员工编号"
                   " WHERE s.支付表编号 IS NOT NULL AND d.全部入卡 = 1 ORDER BY d.ID;"
                   "INSERT INTO 工资支付现金表 (支付表编号, 员工编号, 姓名, 金额)"
                   " SELECT s.支付表编号, d.员工编号, e.姓名, d.实发金额 FROM 工资单明细 d"
                   " INNER JOIN 工资单 s ON s.工资单编号 = d.工资单编号 INNER JOIN 员工档案 e ON e.工号 = d.员工编号"
                   " WHERE s.支付表编号 IS NOT NULL AND d.全部入卡 = 0 ORDER BY d.ID;"));
}

// Bonus slips of twenty lines, the newest sixty unpaid; the paid ones in
// batches of ten slips.
void bonuses(Db::DbConnection& c, const Sizes& s, const QDate& first)
{
    const int n = s.bonusSlips;
    const int days = int(first.daysTo(first.addYears(6)));
    Db::executeScript(
        c,
        counter(n) +
            fill(
                QStringLiteral(
                    "INSERT INTO 奖金单 (编号, 标题, 制单部门, 日期, 总金额, 总人数, 奖金项目, 计税方式, 所在部门预算,"
                    " 预算部门, 预算, 预算科目, 退回, 同意, 审批日期, 财务发放日期)"
                    " SELECT printf('JJ%06d', i + 1), '第' || (i % 4 + 1) || '季度奖金', printf('D%03d', 12 + i % 289),"
                    " date('{a}', '+' || (i * {b} / {c}) || ' days'), 20 * 800, 20, 'J01', '合并计税', 1,"
                    " printf('D%03d', 12 + i % 289), 1, '6602', 0, 1, date('{a}', '+' || (i * {b} / {c} + 3) || ' "
                    "days'),"
                    " CASE WHEN i < {c} - 60 THEN date('{a}', '+' || (i * {b} / {c} + 6) || ' days') END FROM n;"),
                {{"a", first.toString(Qt::ISODate)}, {"b", days - 10}, {"c", n}}) +
            QStringLiteral(
                "WITH RECURSIVE k(k) AS (SELECT 0 UNION ALL SELECT k + 1 FROM k WHERE k < 19)"
                " INSERT INTO 奖金单详细 (奖金单编号, 员工编号, 姓名, 岗位编号, 岗位名称, 部门编号, 部门名称, 金额)"
                " SELECT s.编号, e.工号, e.姓名, p.岗位代号, p.岗位名称, s.制单部门, d.职能部门名称, 800"
                " FROM 奖金单 s CROSS JOIN k INNER JOIN 职能部门new d ON d.职能部门编号 = s.制单部门"
                " INNER JOIN 员工档案 e ON e.工号 = printf('E%05d', d.序号 + 300 * (k % 10))"
                " INNER JOIN 岗位员工new pe ON pe.员工代号 = e.工号 INNER JOIN 岗位信息new p ON p.岗位代号 = "
                "pe.岗位代号"
                " ORDER BY s.编号, k;"
                "CREATE TEMP TABLE batch AS SELECT 编号 AS slip, (CAST(substr(编号, 3) AS INTEGER) - 1) / 10 AS b,"
                " 财务发放日期 AS d FROM 奖金单 WHERE 财务发放日期 IS NOT NULL;"
                "INSERT INTO 奖金出纳记录 (发放编号, 发放日期, 经办人, 支付方式, 流水号)"
                " SELECT printf('JF-%s-%08d', substr(MAX(d), 1, 4), b + 1), MAX(d), '李娜', '银行转帐', b + 1"
                " FROM batch GROUP BY b ORDER BY b;"
                "INSERT INTO 奖金出纳记录详细 (发放编号, 奖金单编号) SELECT r.发放编号, batch.slip FROM batch"
                " INNER JOIN 奖金出纳记录 r ON r.流水号 = batch.b + 1 ORDER BY batch.slip;"
                "INSERT INTO 奖金出纳记录清单 (发放编号, 员工编号, 姓名, 金额, 银行, 卡号)"
                " SELECT r.发放编号, d.员工编号, d.姓名, SUM(d.金额), '中国工商银行', '62220210' || substr(d.员工编号, "
                "2)"
                " FROM 奖金出纳记录详细 r INNER JOIN 奖金单详细 d ON d.奖金单编号 = r.奖金单编号"
                " GROUP BY r.发放编号, d.员工编号, d.姓名 ORDER BY r.发放编号, d.员工编号;"
                "DROP TABLE batch;"));
}

// Income vouchers with three lines and two attached bills each, the newest
// 1,500 waiting for their audit; the closed periods of every department.
void income(Db::DbConnection& c, const Sizes& s, const QDate& first, const QDate& lastDay)
{
    const int v = s.incomeVouchers;
    const int days = int(first.daysTo(first.addYears(6)));
    Db::executeScript(
        c,
        counter(v) +
            fill(QStringLiteral(
                     "INSERT INTO 收入凭证 (ID, 凭证编号, 金额, 收款部门编号, 凭证日期, 收款方式, 交审日期, 审批日期,"
                     " 审批同意, 制单人, 转帐, 预算转账) SELECT i + 1, printf('SR%08d', i + 1), (i * 7919 % 900000) / "
                     "100.0"
                     " + 100, printf('D%03d', 12 + i % 289), date('{a}', '+' || (i * {b} / {c}) || ' days'),"
                     " CASE WHEN i % 4 = 0 THEN '转帐' ELSE '现金' END,"
                     " datetime('{a}', '+' || (i * {b} / {c} + 1) || ' days', '+' || (i % 600) || ' minutes'),"
                     " CASE WHEN i < {c} - {d} THEN date('{a}', '+' || (i * {b} / {c} + 3) || ' days') END,"
                     " CASE WHEN i < {c} - {d} THEN CASE WHEN i % 50 = 7 THEN 0 ELSE 1 END END,"
                     " printf('E%05d', 12 + i % 289), CASE WHEN i % 4 = 0 THEN 1 ELSE 0 END, 0 FROM n;"),
                 {{"a", first.toString(Qt::ISODate)}, {"b", days - 10}, {"c", v}, {"d", std::max(50, v / 40)}}) +
            QStringLiteral(
                "INSERT INTO 收入凭证明细 (凭证ID, 摘要, 科目代号, 科目名称, 借方金额, 贷方金额)"
                " SELECT ID, '收物业费', '1001', '库存现金', 金额, NULL FROM 收入凭证"
                " UNION ALL SELECT ID, '物业费收入', '5101', '物业管理收入', NULL, 金额 * 0.9 FROM 收入凭证"
                " UNION ALL SELECT ID, '代收款', '5101', '物业管理收入', NULL, 金额 * 0.1 FROM 收入凭证 ORDER BY 1;"
                "INSERT INTO 收入凭证附件清单 (凭证ID, 票据本编号, 票据编号, 付款人, 开票日期, 开票人, 收款人, "
                "收款日期,"
                " 金额, 税额) SELECT v.ID, b.入库单编号, b.票据编号, b.付款人, b.开票日期, b.开票人, b.收款人,"
                " b.收款日期, b.金额, 0 FROM 收入凭证 v INNER JOIN 票据 b ON b.ID IN (v.ID * 10 - 9, v.ID * 10 - 8)"
                " WHERE b.开票日期 IS NOT NULL ORDER BY v.ID, b.ID;") +
            counter(72) +
            fill(QStringLiteral(
                     "INSERT INTO 封帐 (职能部门代号, 封帐年月, 封帐日期, 封帐人)"
                     " SELECT d.职能部门编号, strftime('%Y-%m', date('{a}', 'start of month', '-' || (72 - i) ||"
                     " ' months')), date('{a}', 'start of month', '-' || (71 - i) || ' months', '-1 day'),"
                     " 'E00001' FROM n CROSS JOIN 职能部门new d WHERE d.序号 >= 12 ORDER BY i, d.序号;"),
                 {{"a", lastDay.toString(Qt::ISODate)}}));
}

} // namespace

Sizes sizesFor(int divisor, int turns)
{
    const int d = std::max(1, divisor);
    Sizes s;
    s.turns = std::clamp(turns, 1, 2);
    s.books = std::max(20, s.books / d);
    s.reimbursements = std::max(300, s.reimbursements / d);
    s.salaryMonths = std::max(2, s.salaryMonths / d);
    s.bonusSlips = std::max(100, s.bonusSlips / d);
    s.incomeVouchers = std::max(300, s.incomeVouchers / d);
    return s;
}

QDate lastDayFor(const QDate& today)
{
    return QDate(today.year(), today.month(), 1);
}

void create(const QString& path, const QString& sourceDir, int divisor, const QDate& lastDay, int turns)
{
    QFile::remove(path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Db::DbError(QStringLiteral("cannot create ") + path);
    file.close();
    const Sizes s = sizesFor(divisor, turns);
    const QDate first = lastDay.addYears(-6);
    {
        Db::DbConnection c;
        c.target.kind = Db::Target::SqliteFile;
        c.target.sqlitePath = path;
        c.Open();
        Db::executeScript(c, QStringLiteral("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;"
                                            " PRAGMA cache_size = -262144; PRAGMA temp_store = MEMORY;"));
        Db::executeScript(c, schemaText(sourceDir));
        Db::executeScript(c, QStringLiteral("BEGIN"));
        organisation(c);
        bills(c, s, first);
        reimbursements(c, s, first);
        salaries(c, s, lastDay);
        bonuses(c, s, first);
        income(c, s, first, lastDay);
        Db::executeScript(c, QStringLiteral("COMMIT"));
        Db::executeScript(c, QStringLiteral("PRAGMA journal_mode = DELETE; VACUUM;"));
        c.Close();
    }
}

QString cached(const QString& folder, const QString& sourceDir, int divisor, const QDate& today, int turns)
{
    const QDate lastDay = lastDayFor(today);
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(schemaText(sourceDir).toUtf8());
    QFile self(QDir(sourceDir).filePath(QStringLiteral("tests/support/VolumeData.cpp")));
    if (self.open(QIODevice::ReadOnly))
        hash.addData(self.readAll());
    const QString kind = turns > 1 ? QStringLiteral("%1x%2").arg(divisor).arg(turns) : QString::number(divisor);
    const QString name = QStringLiteral("volume-%1-%2-%3.db")
                             .arg(kind, lastDay.toString(QStringLiteral("yyyyMMdd")),
                                  QString::fromLatin1(hash.result().toHex().left(12)));
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(name);
    if (QFileInfo(path).isFile())
        return path;
    // Older files of the same divisor and cycles are of no more use.
    for (const QString& old : QDir(folder).entryList({QStringLiteral("volume-%1-*.db").arg(kind)}))
        QFile::remove(QDir(folder).filePath(old));
    const QString part = path + QStringLiteral(".part");
    create(part, sourceDir, divisor, lastDay, turns);
    QFile::rename(part, path);
    return path;
}

QStringList bigTables()
{
    return {QStringLiteral("票据"),
            QStringLiteral("票据开票数据"),
            QStringLiteral("报销单表"),
            QStringLiteral("报销单明细"),
            QStringLiteral("报销附件"),
            QStringLiteral("报销支付确认单"),
            QStringLiteral("报销支付确认清单"),
            QStringLiteral("工资单"),
            QStringLiteral("工资单明细"),
            QStringLiteral("工资支付入卡表"),
            QStringLiteral("工资支付现金表"),
            QStringLiteral("票据领用记录"),
            QStringLiteral("票据领用清单"),
            QStringLiteral("票据核销记录"),
            QStringLiteral("票据核销"),
            QStringLiteral("奖金单"),
            QStringLiteral("奖金单详细"),
            QStringLiteral("奖金出纳记录详细"),
            QStringLiteral("奖金出纳记录清单"),
            QStringLiteral("收入凭证"),
            QStringLiteral("收入凭证明细"),
            QStringLiteral("收入凭证附件清单"),
            QStringLiteral("封帐")};
}

void signIn()
{
    Module1::LoginUserCode = QStringLiteral("E00001");
    Module1::LoginUserName = QStringLiteral("王伟");
    Module1::LoginDeptCode = QStringLiteral("D001");
    Module1::LoginDeptName = QStringLiteral("财务部");
    Module1::LoginPostCode = QStringLiteral("P001");
    Module1::LoginPostName = QStringLiteral("财务主管");
    Module1::LoginDeptTypeCode = QStringLiteral("C2");
    Module1::LoginDeptTypeName = QStringLiteral("职能部门");
    Module1::LoginPostTypeCode = QStringLiteral("K2");
    Module1::LoginPostTypeName = QStringLiteral("管理");
}

} // namespace VolumeData
