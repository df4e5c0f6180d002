// The layout designer's model without its screen: the stored layout
// loaded as the designer edits it, numbers entered once and checked, the
// save and what it stores, and the refusals when another designer wrote
// meanwhile.

#include "LayoutTables.h"
#include "ScreenTestCase.h"
#include "vouchers/LayoutDesigner.h"
#include "vouchers/Layouts.h"
#include "vouchers/VoucherError.h"

#include <QtTest>

using namespace Vouchers;
using TestSupport::column;
using TestSupport::Fixture;

Q_DECLARE_METATYPE(Vouchers::NumberRule)
Q_DECLARE_METATYPE(Vouchers::ItemKind)
Q_DECLARE_METATYPE(Vouchers::CellEntry)
Q_DECLARE_METATYPE(Vouchers::ItemPart)

namespace {

using namespace LayoutTables;

// Calls `f` with item `index` of a kind.
template <class L, class F> decltype(auto) onItem(L& d, ItemKind kind, int index, F&& f)
{
    const auto i = size_t(index);
    return kind == ItemKind::Line ? f(d.lines[i]) : kind == ItemKind::Text ? f(d.texts[i]) : f(d.fields[i]);
}

// An item's cells as its grid row shows them, joined by "|".
QString rowOf(const DesignedLayout& d, ItemKind kind, int index)
{
    const int last = kind == ItemKind::Line ? LineId : kind == ItemKind::Text ? TextId : FieldId;
    QStringList cells;
    for (int c = 0; c <= last; ++c)
        cells << onItem(d, kind, index, [&](const auto& item) { return cellOf(item, c, index + 1); });
    return cells.join(QLatin1Char('|'));
}

void enter(DesignedLayout& d, ItemKind kind, int index, int column, const QString& text)
{
    onItem(d, kind, index, [&](auto& item) { enterInto(item, column, text); });
}

// Appends an item typed into its cells 1 to the ID.
void append(DesignedLayout& d, ItemKind kind, const QStringList& cells)
{
    auto typed = [&cells](auto& items) {
        items.emplace_back();
        for (int c = 0; c < cells.size(); ++c)
            enterInto(items.back(), c + 1, cells[c]);
    };
    kind == ItemKind::Line ? typed(d.lines) : kind == ItemKind::Text ? typed(d.texts) : typed(d.fields);
}

// A layout of one item of a kind, every cell savable.
DesignedLayout newLayoutOf(ItemKind kind)
{
    DesignedLayout d;
    if (kind == ItemKind::Line)
        append(d, kind, {"1", "2", "3", "4", "1", ""});
    else if (kind == ItemKind::Text)
        append(d, kind, {"付款", "3", "4", "宋体", "9", "否", ""});
    else
        append(d, kind, {"摘要", "1", "2", "30", "1", "宋体", "9", "否", ""});
    return d;
}

// A designed layout of `n` new lines.
DesignedLayout newLines(int n)
{
    DesignedLayout d;
    for (int i = 0; i < n; ++i)
        append(d, ItemKind::Line, {"1", "2", "3", "4", "1", ""});
    return d;
}

// Two layout rows (the designer's is ID 8) and an item of each kind, of
// three layout IDs; a single-precision X1, a bold of 2, a font size of 0.
const char* const TwoLayouts =
    "INSERT INTO 凭证自定义格式 (ID, 格式代号, 格式名称, 高, 宽) VALUES (3, 'CWPZ', '财务凭证', 100, 80),"
    " (8, 'CWPZ', '财务凭证', 297.5, 200);"
    "INSERT INTO 凭证自定义格式线 (ID, 格式ID, X1, Y1, X2, Y2, W) VALUES (40, 9, 10.579999923706055, 2, 3, 2, 1);"
    "INSERT INTO 凭证自定义格式文字 (ID, 格式ID, 内容, L, T, 字体, 字号, 粗体) VALUES"
    " (50, 3, 'O''Neil', 3, 4, '楷体_GB2312', 10.5, 2);"
    "INSERT INTO 凭证自定义格式内容 (ID, 格式ID, 内容, L, T, W, 行, 字体, 字号, 粗体) VALUES"
    " (60, 8, '摘要', 1.25, 2, 30, 1, '宋体', 0, 0);";

} // namespace

class TestLayoutRules : public QObject {
    Q_OBJECT

private slots:
    // The designer takes the last layout row and every item; the prints the
    // first row, the receipt only its items.
    void loaded()
    {
        Fixture f;
        f.exec(TwoLayouts);
        const CurrentLayout current = readCurrentLayout();
        QCOMPARE(current.id, qint64(8));
        QCOMPARE(current.code, QStringLiteral("CWPZ"));
        QCOMPARE(current.height, 297.5);
        QCOMPARE(current.width, 200.0);
        const DesignedLayout d = designedLayout(readChildren(std::nullopt));
        QCOMPARE(rowOf(d, ItemKind::Line, 0), QStringLiteral("1|10.58|2|3|2|1|40"));
        QCOMPARE(rowOf(d, ItemKind::Text, 0), QStringLiteral("1|O'Neil|3|4|楷体_GB2312|10.5|是|50"));
        QCOMPARE(rowOf(d, ItemKind::Field, 0), QStringLiteral("1|摘要|1.25|2|30|1|宋体|0|否|60"));
        // A stored font size of 0 loads and keeps a save from writing it.
        QVERIFY(firstBadCell(d) == (BadCell{ItemKind::Field, 1, FieldSize}));

        const std::optional<Layout> all = readFirstLayout(Children::All);
        QVERIFY(all);
        QCOMPARE(all->id, qint64(3));
        QCOMPARE(all->lines.size() + all->texts.size() + all->fields.size(), size_t(3));
        const std::optional<Layout> own = readFirstLayout(Children::OfLayout);
        QCOMPARE(own->lines.size() + own->texts.size() + own->fields.size(), size_t(1));
        QCOMPARE(own->texts.front().text, QStringLiteral("O'Neil"));
        QVERIFY(own->texts.front().bold);

        f.exec("DELETE FROM 凭证自定义格式;");
        QCOMPARE(readCurrentLayout().id, qint64(0));
        QVERIFY(!readFirstLayout(Children::All));
        f.exec("INSERT INTO 凭证自定义格式 (ID, 格式代号, 高) VALUES (4, 'CWPZ', 100);");
        QVERIFY_THROWS_EXCEPTION(VoucherError, readFirstLayout(Children::All));
        QCOMPARE(readCurrentLayout().width, 0.0);
    }

    // What a cell takes: its text as shown, the value the page draws, and
    // whether a save can write it.
    void entered_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<NumberRule>("rule");
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("savable");
        QTest::newRow("decimal") << "10.50" << NumberRule::Decimal << 10.5 << true;
        QTest::newRow("negative") << "-3" << NumberRule::Decimal << -3.0 << true;
        QTest::newRow("leading half") << ".5" << NumberRule::Decimal << 0.5 << true;
        QTest::newRow("unit after") << " 12.5mm" << NumberRule::Decimal << 12.5 << false;
        QTest::newRow("letters") << "abc" << NumberRule::Decimal << 0.0 << false;
        QTest::newRow("empty") << "" << NumberRule::Decimal << 0.0 << false;
        QTest::newRow("whole") << "3" << NumberRule::Whole << 3.0 << true;
        QTest::newRow("whole as decimal") << "3.0" << NumberRule::Whole << 3.0 << false;
        QTest::newRow("fraction") << "1.5" << NumberRule::Whole << 1.5 << false;
        QTest::newRow("beyond a whole column") << "99999999999" << NumberRule::Whole << 99999999999.0 << false;
        QTest::newRow("font size") << "10.5" << NumberRule::Positive << 10.5 << true;
        QTest::newRow("font size 0") << "0" << NumberRule::Positive << 0.0 << false;
        QTest::newRow("negative font size") << "-2" << NumberRule::Positive << -2.0 << false;
    }
    void entered()
    {
        QFETCH(QString, text);
        QFETCH(NumberRule, rule);
        QFETCH(double, value);
        QFETCH(bool, savable);
        const EnteredNumber n = EnteredNumber::parse(text, rule);
        QCOMPARE(n.text, text);
        QCOMPARE(n.value, value);
        QCOMPARE(n.savable, savable);
    }

    // The grids' columns in their places: each header, what it holds, how
    // its cell is entered, and the rule its number keeps.
    void columnPlaces_data()
    {
        QTest::addColumn<ItemKind>("kind");
        QTest::addColumn<int>("column");
        QTest::addColumn<ItemPart>("part");
        QTest::addColumn<QString>("header");
        QTest::addColumn<CellEntry>("entry");
        QTest::addColumn<QString>("refused"); // a text the column's rule cannot save, if any
        QTest::newRow("line X1") << ItemKind::Line << LineX1 << ItemPart::X1 << "X1" << CellEntry::TypedNumber << "x";
        QTest::newRow("line width") << ItemKind::Line << LineWidth << ItemPart::LineWidth << "线宽"
                                    << CellEntry::TypedNumber << "1.5";
        QTest::newRow("line ID") << ItemKind::Line << LineId << ItemPart::Id << "" << CellEntry::None << "";
        QTest::newRow("text content") << ItemKind::Text << TextContent << ItemPart::Content << "内容"
                                      << CellEntry::TypedText << "";
        QTest::newRow("text T") << ItemKind::Text << TextT << ItemPart::Top << "T" << CellEntry::TypedNumber << "-";
        QTest::newRow("text size") << ItemKind::Text << TextSize << ItemPart::FontSize << "字号" << CellEntry::Chosen
                                   << "0";
        QTest::newRow("text bold") << ItemKind::Text << TextBold << ItemPart::Bold << "粗体" << CellEntry::Chosen << "";
        QTest::newRow("field content") << ItemKind::Field << FieldContent << ItemPart::Content << "内容"
                                       << CellEntry::Chosen << "";
        QTest::newRow("field W") << ItemKind::Field << FieldW << ItemPart::Width << "W" << CellEntry::TypedNumber
                                 << "1,5";
        QTest::newRow("field rows") << ItemKind::Field << FieldRows << ItemPart::Rows << "行" << CellEntry::TypedNumber
                                    << "2.5";
        QTest::newRow("field font") << ItemKind::Field << FieldFont << ItemPart::FontName << "字体" << CellEntry::Chosen
                                    << "";
        QTest::newRow("field size") << ItemKind::Field << FieldSize << ItemPart::FontSize << "字号" << CellEntry::Chosen
                                    << "-1";
    }
    void columnPlaces()
    {
        QFETCH(ItemKind, kind);
        QFETCH(int, column);
        QFETCH(ItemPart, part);
        QFETCH(QString, header);
        QFETCH(CellEntry, entry);
        QFETCH(QString, refused);
        QCOMPARE(columnOf(kind, part), column);
        QCOMPARE(designColumn(kind, column).part, part);
        QCOMPARE(designColumn(kind, column).header(), header);
        QCOMPARE(designColumn(kind, column).entry, entry);
        QCOMPARE(column == columnCount(kind) - 1, kind == ItemKind::Line   ? column == LineId
                                                  : kind == ItemKind::Text ? column == TextId
                                                                           : column == FieldId);
        if (refused.isEmpty())
            return;
        DesignedLayout d = newLayoutOf(kind);
        enter(d, kind, 0, column, refused);
        QVERIFY(firstBadCell(d) == (BadCell{kind, 1, column}));
        QCOMPARE(onItem(d, kind, 0, [column](const auto& item) { return cellOf(item, column, 1); }), refused);
    }

    // The check walks lines, texts and fields in turn, item by item, left
    // to right; a removed item takes its cells with it.
    void checked()
    {
        DesignedLayout d;
        append(d, ItemKind::Field, {"摘要", "1", "2", "30", "", "宋体", "9", "否", ""});
        append(d, ItemKind::Text, {"付款", "3", "4", "宋体", "0", "否", ""});
        append(d, ItemKind::Line, {"1", "2", "3", "4", "1", ""});
        append(d, ItemKind::Line, {"1", "y", "3", "x", "1", ""});
        QVERIFY(firstBadCell(d) == (BadCell{ItemKind::Line, 2, LineY1}));
        enter(d, ItemKind::Line, 1, LineY1, "2");
        QVERIFY(firstBadCell(d) == (BadCell{ItemKind::Line, 2, LineY2}));
        d.lines.erase(d.lines.begin() + 1);
        QVERIFY(firstBadCell(d) == (BadCell{ItemKind::Text, 1, TextSize}));
        enter(d, ItemKind::Text, 0, TextSize, "10.5");
        QVERIFY(firstBadCell(d) == (BadCell{ItemKind::Field, 1, FieldRows}));
        enter(d, ItemKind::Field, 0, FieldRows, "2");
        QVERIFY(!firstBadCell(d));
        QCOMPARE(rowOf(d, ItemKind::Field, 0), QStringLiteral("1|摘要|1|2|30|2|宋体|9|否|"));
    }

    // Stored rows are updated by their ID and keep their layout ID, new ones
    // go under the stored layout; each column stores the value its cell
    // shows. A second save changes nothing; a bad number writes nothing.
    void savedAndReadBack()
    {
        Fixture f;
        f.exec(TwoLayouts);
        CurrentLayout opened = readCurrentLayout();
        DesignedLayout d = designedLayout(readChildren(std::nullopt));
        enter(d, ItemKind::Field, 0, FieldSize, "9");
        append(d, ItemKind::Line, {"20.5", "30", "120.25", "30", "2", ""});
        append(d, ItemKind::Text, {"O'Neil's 付款", "12.30", "40", "Noto Sans CJK SC", "10.5", "是", ""});
        append(d, ItemKind::Field, {fieldPlaceholder(), "5.82", "4.23", "10.05", "1", "宋体", "9", "否", ""});
        const SavedLayout saved = saveLayout(opened, 297.5, 210, d);
        QVERIFY(!saved.badCell && !saved.changedMeanwhile && !saved.insertedLayout);
        QCOMPARE(saved.layoutId, qint64(8));
        QCOMPARE(saved.lineIds.size(), size_t(2));
        QCOMPARE(saved.lineIds.front(), qint64(40));
        QCOMPARE(column("SELECT ID, 高, 宽 FROM 凭证自定义格式 ORDER BY ID"),
                 QStringList({"3|297.5|210", "8|297.5|210"}));
        QCOMPARE(column(LinesDump),
                 QStringList({"40|9|10.58|2|3|2|1", QString::number(saved.lineIds[1]) + "|8|20.5|30|120.25|30|2"}));
        QCOMPARE(column(TextsDump),
                 QStringList({"50|3|O'Neil|3|4|楷体_GB2312|10.5|1",
                              QString::number(saved.textIds[1]) + "|8|O'Neil's 付款|12.3|40|Noto Sans CJK SC|10.5|1"}));
        QCOMPARE(column(FieldsDump), QStringList({"60|8|摘要|1.25|2|30|1|宋体|9|0",
                                                  QString::number(saved.fieldIds[1]) + "|8|" + fieldPlaceholder() +
                                                      "|5.82|4.23|10.05|1|宋体|9|0"}));

        opened.stored = saved.stored;
        d = designedLayout(readChildren(std::nullopt));
        const QStringList stored = allTables();
        const SavedLayout again = saveLayout(opened, 297.5, 210, d);
        QVERIFY(!again.badCell && !again.changedMeanwhile);
        QCOMPARE(allTables(), stored);

        opened.stored = again.stored;
        enter(d, ItemKind::Text, 1, TextL, "abc");
        const SavedLayout refused = saveLayout(opened, 100, 100, d);
        QVERIFY(refused.badCell == (BadCell{ItemKind::Text, 2, TextL}));
        QCOMPARE(allTables(), stored);
    }

    // Of two designers that read an empty layout, the first stores it and
    // the second is refused; one that reads again stores its new items
    // under the stored layout's ID, never 0. Another's page size, delete or
    // save meanwhile refuses 确定, a delete and a save.
    void twoDesignersOnAnEmptyLayout()
    {
        Fixture f;
        const CurrentLayout a = readCurrentLayout();
        const CurrentLayout b = readCurrentLayout();
        const SavedLayout first = saveLayout(a, 100, 100, newLines(1));
        QVERIFY(!first.changedMeanwhile);
        QVERIFY(first.insertedLayout);
        const QStringList stored = allTables();
        const SavedLayout second = saveLayout(b, 200, 200, newLines(2));
        QVERIFY(second.changedMeanwhile);
        QCOMPARE(allTables(), stored);
        CurrentLayout again = readCurrentLayout();
        again.id = 0; // what a designer opened on the empty table held
        const SavedLayout third = saveLayout(again, 200, 200, newLines(1));
        QVERIFY(!third.changedMeanwhile);
        QCOMPARE(column("SELECT 格式ID FROM 凭证自定义格式线"), QStringList(2, QString::number(first.layoutId)));
        // Its own deletes and page size keep a designer's save possible.
        again.stored = third.stored;
        QCOMPARE(deleteItem(ItemKind::Line, third.lineIds[0], again.stored), ImmediateWrite::Written);
        QCOMPARE(writePageSize(300, 300, again.stored), ImmediateWrite::Written);
        QVERIFY(!saveLayout(again, 300, 300, DesignedLayout{}).changedMeanwhile);
        // Another's page size meanwhile: neither write is made, and the
        // save still sees the change.
        CurrentLayout other = readCurrentLayout();
        QCOMPARE(writePageSize(400, 400, other.stored), ImmediateWrite::Written);
        const QStringList afterOther = allTables();
        QCOMPARE(writePageSize(500, 500, again.stored), ImmediateWrite::ChangedMeanwhile);
        QCOMPARE(deleteItem(ItemKind::Line, first.lineIds[0], again.stored), ImmediateWrite::ChangedMeanwhile);
        QCOMPARE(allTables(), afterOther);
        QVERIFY(saveLayout(again, 500, 500, DesignedLayout{}).changedMeanwhile);
    }
};

QTEST_MAIN(TestLayoutRules)
#include "tst_layout_rules.moc"
