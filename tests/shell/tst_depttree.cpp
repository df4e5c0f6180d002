// The department tree builder over the demo organisation: one table of
// cases for the options (which departments, which parent row, sibling
// order, keys and texts) and the faults of the parent history.

#include "TestSupport.h"
#include "shell/DeptTree.h"

#include <QTreeWidget>
#include <QtTest>

using DeptTree::Departments;
using DeptTree::Parents;
using DeptTree::SiblingOrder;

// Builds department trees from the demo organisation and checks their shape. Each row of
// options_data gives setup SQL to run on a fresh fixture and the options passed to
// DeptTree::build. options compares a dot-per-level outline of the returned nodes with the
// expected text, then fills a QTreeWidget with DeptTree::fill and compares the outline read back
// through the items' keys. keysTextsAndIcons checks the key prefix, a custom text function,
// hasChildren, findKey and the two icons fill takes for top-level and other items. The metatype
// declarations let the three option enums pass through QFETCH.
Q_DECLARE_METATYPE(DeptTree::Departments)
Q_DECLARE_METATYPE(DeptTree::Parents)
Q_DECLARE_METATYPE(DeptTree::SiblingOrder)

namespace {

// One line per node: a dot per level, then the code.
QString outline(const std::vector<DeptTree::Node>& nodes)
{
    // Depth 2 with code D010101 gives "..D010101". The lines keep the order build returned, so the
    // joined string also checks sibling order and that each child follows its parent.
    QStringList lines;
    for (const auto& n : nodes)
        lines << QString(n.depth, QLatin1Char('.')) + n.department.code;
    return lines.join(QLatin1Char(','));
}

// Rebuilds the same outline from the widget, depth first from each top-level item, so it equals
// the nodes' outline only when fill kept both order and nesting.
QString outline(QTreeWidget& tree)
{
    QStringList lines;
    // A std::function lets the lambda call itself; it captures lines and itself by reference.
    std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* item, int depth) {
        // mid(1) drops the key's first character, which leaves the code only while the key prefix
        // is one character long.
        lines << QString(depth, QLatin1Char('.')) + DeptTree::keyOf(item).mid(1);
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i), depth + 1);
    };
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        walk(tree.topLevelItem(i), 0);
    return lines.join(QLatin1Char(','));
}

// The demo tree under open departments, latest parents and code order: D03 sits under D01, and
// D05, which appears on earlier days, is absent.
const QString Today = "D01,.D0101,..D010101,..D010102,.D0102,.D02,..D0201,..D0202,.D03,..D0301,.D04";

} // namespace

class TestDeptTree : public QObject {
    Q_OBJECT

private slots:
    // setup is SQL run on the demo data before building; an empty string runs nothing.
    void options_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<Departments>("departments");
        QTest::addColumn<Parents>("parents");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<SiblingOrder>("order");
        QTest::addColumn<QString>("expected");

        // A null date for rows whose options are Open and Latest.
        const QDate none;
        // D03 moved from D02 to D01 in 2016: the latest row counts.
        QTest::newRow("open, latest parent, by code")
            << "" << Departments::Open << Parents::Latest << none << SiblingOrder::Code << Today;
        // 序号 0 brings D04 first among D01's children, and 99 sends D010101 after D010102, against
        // their code order.
        QTest::newRow("by 序号: siblings follow it, not the code")
            << "UPDATE 职能部门new SET 序号 = 0 WHERE 职能部门编号 = 'D04';"
               "UPDATE 职能部门new SET 序号 = 99 WHERE 职能部门编号 = 'D010101';"
            << Departments::Open << Parents::Latest << none << SiblingOrder::Seq
            << "D01,.D04,.D0101,..D010102,..D010101,.D0102,.D02,..D0201,..D0202,.D03,..D0301";
        // Setting 显示协调位置 to 100 minus 序号 reverses every sibling list compared with Today.
        QTest::newRow("by 显示协调位置")
            << "UPDATE 职能部门new SET 显示协调位置 = 100 - 序号;" << Departments::Open << Parents::Latest << none
            << SiblingOrder::DisplayPosition
            << "D01,.D04,.D03,..D0301,.D02,..D0202,..D0201,.D0102,.D0101,..D010102,..D010101";
        // On 2015-06-01 D03 still hangs under D02, so D0301 has three dots, and D05 is still in
        // service.
        QTest::newRow("valid on a day: the parent of that day, ended departments of that day")
            << "" << Departments::ValidOnDay << Parents::ValidOnDay << QDate(2015, 6, 1) << SiblingOrder::Code
            << "D01,.D0101,..D010101,..D010102,.D0102,.D02,..D0201,..D0202,..D03,...D0301,.D04,.D05";
        // The ending day itself already leaves D05 out, so the outline equals Today.
        QTest::newRow("valid on a day: a department ending that day no longer counts")
            << "" << Departments::ValidOnDay << Parents::ValidOnDay << QDate(2020, 12, 31) << SiblingOrder::Code
            << Today;
        QTest::newRow("valid on a day: the new parent from its first day")
            << "" << Departments::ValidOnDay << Parents::ValidOnDay << QDate(2016, 1, 1) << SiblingOrder::Code
            << "D01,.D0101,..D010101,..D010102,.D0102,.D02,..D0201,..D0202,.D03,..D0301,.D04,.D05";
        // On 2015-12-31 D03 has no parent row, so D03 and D0301 come at top level after D01's
        // subtree, in code order.
        QTest::newRow("valid on a day: no parent row that day makes a top-level department")
            << "" << Departments::ValidOnDay << Parents::ValidOnDay << QDate(2015, 12, 31) << SiblingOrder::Code
            << "D01,.D0101,..D010101,..D010102,.D0102,.D02,..D0201,..D0202,.D04,.D05,D03,.D0301";
        // On 2012-02-01 D010101, D010102, D03, D0301 and D04 have not started and are all missing.
        QTest::newRow("valid on a day: not yet started departments are left out")
            << "" << Departments::ValidOnDay << Parents::ValidOnDay << QDate(2012, 2, 1) << SiblingOrder::Code
            << "D01,.D0101,.D0102,.D02,..D0201,..D0202,.D05";
        // A start with a time on the same day counts as a bare date does, so D04 is kept.
        QTest::newRow("valid on a day: started at 09:30 that day counts, as a bare date does")
            << "UPDATE 职能部门new SET 起始日期 = '2012-02-01 09:30:00' WHERE 职能部门编号 = 'D04';"
               "UPDATE 上级部门new SET 起始日期 = '2012-02-01 09:30:00' WHERE 职能部门编号 = 'D04';"
            << Departments::ValidOnDay << Parents::ValidOnDay << QDate(2012, 2, 1) << SiblingOrder::Code
            << "D01,.D0101,.D0102,.D02,..D0201,..D0202,.D04,.D05";
        // Open departments leave D05 out, while the 2015-06-01 parents put D03 under D02.
        QTest::newRow("open departments under the parent valid on a day")
            << "" << Departments::Open << Parents::ValidOnDay << QDate(2015, 6, 1) << SiblingOrder::Code
            << "D01,.D0101,..D010101,..D010102,.D0102,.D02,..D0201,..D0202,..D03,...D0301,.D04";
        // D0301 gets a second parent row, D01, and still appears once, directly under D01.
        QTest::newRow("two parent rows on the latest day give one node")
            << "INSERT INTO 上级部门new (职能部门编号, 上级部门编号, 起始日期) VALUES ('D0301', 'D01', '2013-09-01');"
            << Departments::Open << Parents::Latest << none << SiblingOrder::Code
            << "D01,.D0101,..D010101,..D010102,.D0102,.D02,..D0201,..D0202,.D03,.D0301,.D04";
        QTest::newRow("two parent rows valid on the day give one node")
            << "INSERT INTO 上级部门new (职能部门编号, 上级部门编号, 起始日期) VALUES ('D0202', 'D01', '2011-06-01');"
            << Departments::ValidOnDay << Parents::ValidOnDay << QDate(2024, 1, 1) << SiblingOrder::Code
            << "D01,.D0101,..D010101,..D010102,.D0102,.D02,..D0201,.D0202,.D03,..D0301,.D04";
        // D020201 hangs under D0202, and D0202 moves under D05, which is not open; both drop out,
        // leaving D02 with D0201 only.
        QTest::newRow("a parent that ended leaves the department out with its subtree")
            << "INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 序号, 起始日期) VALUES ('D020201', '维修班', 13, "
               "'2022-01-01');"
               "INSERT INTO 上级部门new (职能部门编号, 上级部门编号, 起始日期) VALUES ('D020201', 'D0202', "
               "'2022-01-01');"
               "INSERT INTO 上级部门new (职能部门编号, 上级部门编号, 起始日期) VALUES ('D0202', 'D05', '2022-01-01');"
            << Departments::Open << Parents::Latest << none << SiblingOrder::Code
            << "D01,.D0101,..D010101,..D010102,.D0102,.D02,..D0201,.D03,..D0301,.D04";
        // An empty parent code for D04 from 2020 puts D04 at top level after D03's subtree.
        QTest::newRow("an empty parent code makes a top-level department")
            << "INSERT INTO 上级部门new (职能部门编号, 上级部门编号, 起始日期) VALUES ('D04', '', '2020-01-01');"
            << Departments::Open << Parents::Latest << none << SiblingOrder::Code
            << "D01,.D0101,..D010101,..D010102,.D0102,.D02,..D0201,..D0202,.D03,..D0301,D04";
        // A parent code Null or empty is no parent beside another row's code.
        for (const char* missing : {"NULL", "''"})
            QTest::newRow(qPrintable(QStringLiteral("a code beside a parent row of %1").arg(missing)))
                << QStringLiteral("INSERT INTO 上级部门new (职能部门编号, 上级部门编号, 起始日期) VALUES"
                                  " ('D04', %1, '2020-01-01'), ('D04', 'D02', '2020-01-01');")
                       .arg(missing)
                << Departments::Open << Parents::Latest << none << SiblingOrder::Code
                << "D01,.D0101,..D010101,..D010102,.D0102,.D02,..D0201,..D0202,..D04,.D03,..D0301";
        // D02's newest parent is its own child D0201; the builder leaves out D02 with its whole
        // subtree instead of looping.
        QTest::newRow("a parent circle never reaches the tree")
            << "INSERT INTO 上级部门new (职能部门编号, 上级部门编号, 起始日期) VALUES ('D02', 'D0201', '2022-01-01');"
            << Departments::Open << Parents::Latest << none << SiblingOrder::Code
            << "D01,.D0101,..D010101,..D010102,.D0102,.D03,..D0301,.D04";
        // Ending every department gives an empty outline, and fill then makes no items.
        QTest::newRow("no department in service gives an empty tree")
            << "UPDATE 职能部门new SET 终止日期 = '2020-01-01';" << Departments::Open << Parents::Latest << none
            << SiblingOrder::Code << "";
    }

    void options()
    {
        QFETCH(QString, setup);
        QFETCH(Departments, departments);
        QFETCH(Parents, parents);
        QFETCH(QDate, day);
        QFETCH(SiblingOrder, order);
        QFETCH(QString, expected);

        // A fresh demo fixture per row keeps one row's setup SQL from reaching the next.
        TestSupport::Fixture f(TestSupport::Fixture::Demo);
        if (!setup.isEmpty())
            f.exec(setup);
        DeptTree::Options o;
        o.departments = departments;
        o.parents = parents;
        o.day = day;
        o.order = order;
        auto nodes = DeptTree::build(o);
        QCOMPARE(outline(nodes), expected);

        // The widget holds the same tree.
        QTreeWidget tree;
        // fill returns one item per node; the size check catches nodes it dropped or doubled.
        auto items = DeptTree::fill(&tree, nodes);
        QCOMPARE(items.size(), nodes.size());
        QCOMPARE(outline(tree), expected);
    }

    void keysTextsAndIcons()
    {
        TestSupport::Fixture f(TestSupport::Fixture::Demo);
        DeptTree::Options o;
        // The key prefix goes before the code: "B" and D01 give "BD01", while the default text is
        // the code, a space and the name.
        o.keyPrefix = QStringLiteral("B");
        auto nodes = DeptTree::build(o);
        QCOMPARE(nodes.front().key, QStringLiteral("BD01"));
        QCOMPARE(nodes.front().text, QStringLiteral("D01 公司总部"));
        QVERIFY(nodes.front().hasChildren);

        o.keyPrefix = QStringLiteral("$");
        // The text function replaces the default text, here giving the name alone.
        o.text = [](const DeptTree::Department& d) { return d.name; };
        nodes = DeptTree::build(o);
        // nodes[1] is D0101, the first child of D01 in code order, and nodes[2] is its leaf child
        // D010101.
        QCOMPARE(nodes[1].key, QStringLiteral("$D0101"));
        QCOMPARE(nodes[1].text, QStringLiteral("财务部"));
        QCOMPARE(nodes[1].department.parentCode, QStringLiteral("D01"));
        QVERIFY(!nodes[2].hasChildren);

        QTreeWidget tree;
        // Solid single-colour pixmaps let the colour read back from an item's icon tell which of
        // the two icons it got.
        QPixmap red(8, 8), blue(8, 8);
        red.fill(Qt::red);
        blue.fill(Qt::blue);
        DeptTree::fill(&tree, nodes, QIcon(red), QIcon(blue));
        QTreeWidgetItem* item = DeptTree::findKey(&tree, QStringLiteral("$D0301"));
        QVERIFY(item);
        QCOMPARE(item->text(0), QStringLiteral("翠湖收费中心"));
        QCOMPARE(DeptTree::keyOf(item->parent()), QStringLiteral("$D03"));
        // D05 is not built under the default options, so findKey returns null.
        QVERIFY(!DeptTree::findKey(&tree, QStringLiteral("$D05")));
        // Top-level nodes and the others carry their own pictures.
        QImage top = tree.topLevelItem(0)->icon(0).pixmap(8, 8).toImage();
        QImage child = item->icon(0).pixmap(8, 8).toImage();
        QCOMPARE(QColor(top.pixel(2, 2)), QColor(Qt::red));
        QCOMPARE(QColor(child.pixel(2, 2)), QColor(Qt::blue));
        // Filling again replaces the nodes.
        DeptTree::fill(&tree, {});
        QCOMPARE(tree.topLevelItemCount(), 0);
    }
};

QTEST_MAIN(TestDeptTree)
#include "tst_depttree.moc"
