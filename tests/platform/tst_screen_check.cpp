// The check the screen tests run over their screens: a number cut in a
// grid cell, a label or a box, a text that lost its start (a box's or an
// editable combo box's field showing its end), a label cut without a mark,
// a caption cut, and clean screens, the screen kit's own controls among
// them.

#include "ScreenCheck.h"
#include "platform/Fonts.h"
#include "platform/Forms.h"
#include "platform/grid/FlexGrid.h"
#include "platform/grid/GridKit.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>
#include <functional>

using namespace Forms;

namespace {

using Build = std::function<void(QWidget* screen)>;

// A grid of one header row and one row: its columns' headers, widths
// (twips), alignments and texts.
FlexGrid* grid(QWidget* screen, const QStringList& headers, const QList<int>& widths, const QList<int>& alignments,
               const QStringList& texts)
{
    // Every grid in these cases sits at this same place, 6000 twips wide and 1500 high, so only
    // the column widths passed in decide whether a cell's text fits.
    const QRect twips(120, 120, 6000, 1500);
    FlexGrid* g = flexGrid(screen, QStringLiteral("MSFlexGrid1"), twips, screen->font());
    // The column count comes from headers alone, so widths, alignments and texts must each hold at
    // least as many entries, because the loop below indexes all four by the same column.
    g->setCols(int(headers.size()));
    // With no fixed columns and two rows, row 0 holds the headers and row 1 the texts; the
    // expected faults name cells this way, such as "row 0, col 0" for a caption and "row 1, col 1"
    // for an amount.
    g->setFixedCols(0);
    g->setRows(2);
    for (int c = 0; c < g->Cols(); ++c) {
        g->setTextMatrix(0, c, headers[c]);
        g->setTextMatrix(1, c, texts[c]);
        g->setColWidth(c, widths[c]);
        g->setColAlignment(c, alignments[c]);
    }
    return g;
}

QLineEdit* readOnlyBox(QWidget* screen, const QString& text)
{
    // A plain box, not the kit's: it shows its end after setText.
    auto* box = new QLineEdit(screen);
    box->setObjectName(QStringLiteral("Text1"));
    place(box, 120, 120, 1500, 300);
    box->setReadOnly(true);
    box->setText(text);
    return box;
}

} // namespace

// Declaring the std::function type lets it serve as a QTest data column and be read back with
// QFETCH in faults().
Q_DECLARE_METATYPE(Build)

class TestScreenCheck : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the first case, so the fonts are in place before any screen is built and
    // measured.
    void initTestCase() { Platform::installFonts(); }

    void faults_data()
    {
        // Each row gives a builder that fills a bare screen with controls; the check then runs
        // over whatever it built.
        QTest::addColumn<Build>("build");
        // Words of the one fault, empty for a clean screen.
        QTest::addColumn<QStringList>("fault");

        const QString amount = QStringLiteral("123456789012.34");
        const QString number = QStringLiteral("SR20261213-HUATING-000001");
        // Thirty-six copies of one character plus four more make a forty-character name, wider
        // than any box, label or column these cases give it.
        const QString name = QString(36, QChar(0x534E)) + QStringLiteral("物业公司");
        const int right = flexAlignRightCenter, left = flexAlignLeftCenter, centre = flexAlignCenterCenter;

        // A right-aligned amount of 15 characters in a column 1000 twips wide keeps its end and
        // drops its start, which is reported with the cell's place and the full amount.
        QTest::newRow("cut amount") << Build([=](QWidget* s) {
            grid(s, {QStringLiteral("序"), QStringLiteral("金额")}, {400, 1000}, {centre, right},
                 {QStringLiteral("1"), amount});
        }) << QStringList{QStringLiteral("MSFlexGrid1 row 1, col 1"), amount, QStringLiteral("loses its start")};
        // A number cut at its end is still a fault, worded "is not whole", even when left-aligned.
        QTest::newRow("cut number, left-aligned")
            << Build([=](QWidget* s) { grid(s, {QStringLiteral("凭证编号")}, {1500}, {left}, {number}); })
            << QStringList{QStringLiteral("row 1, col 0"), number, QStringLiteral("is not whole")};
        QTest::newRow("centred caption cut") << Build([=](QWidget* s) {
            grid(s, {QStringLiteral("03 收款收据（华庭）")}, {1200}, {centre}, {QStringLiteral("1")});
        }) << QStringList{QStringLiteral("row 0, col 0"), QStringLiteral("is not whole")};
        // Unlike the short caption above, this caption is too long to fit at all, and the case
        // counts it clean as long as its leading code "03" stays whole.
        QTest::newRow("centred caption too long at the readable size, its code whole: clean") << Build([=](QWidget* s) {
            grid(s, {QStringLiteral("03 ") + name}, {1200}, {centre}, {QStringLiteral("1")});
        }) << QStringList();
        // The next four cases are text cut only at its end, or a number that sits after other
        // words, and each is expected to be clean.
        QTest::newRow("centred name cut at its end: clean") << Build([=](QWidget* s) {
            grid(s, {QStringLiteral("状态")}, {700}, {centre}, {QStringLiteral("税务注销")});
        }) << QStringList();
        QTest::newRow("name cut at its end: clean") << Build([=](QWidget* s) {
            grid(s, {QStringLiteral("部门"), QStringLiteral("金额")}, {1500, 1500}, {left, right},
                 {name, QStringLiteral("1234.50")});
        }) << QStringList();
        QTest::newRow("code and name cut in the name: clean") << Build([=](QWidget* s) {
            grid(s, {QStringLiteral("部门")}, {1500}, {left}, {QStringLiteral("0101 ") + name});
        }) << QStringList();
        QTest::newRow("remark holding a number cut at its end: clean") << Build([=](QWidget* s) {
            grid(s, {QStringLiteral("说明")}, {1000}, {left}, {QStringLiteral("说明") + number});
        }) << QStringList();

        // A plain QLabel cut short is a fault, while the kit's label with the same text and size,
        // in the next case, is clean.
        QTest::newRow("cut number in a label") << Build([=](QWidget* s) {
            auto* l = new QLabel(number, s);
            l->setObjectName(QStringLiteral("Label5(0)"));
            place(l, 120, 120, 2100, 270);
        }) << QStringList{QStringLiteral("Label5(0)"), number, QStringLiteral("is not whole")};
        QTest::newRow("the kit's label: clean") << Build([=](QWidget* s) {
            label(s, QStringLiteral("Label5(0)"), number, {120, 120, 2100, 270});
            label(s, QStringLiteral("Label5(2)"), name, {120, 420, 2100, 270});
        }) << QStringList();
        // A plain label that loses the end of a long text gives "is cut without a mark"; the kit's
        // label built the same way is clean.
        QTest::newRow("label cut without a mark") << Build([=](QWidget* s) {
            auto* l = new QLabel(QStringLiteral("查询票据类型：03 ") + name, s);
            l->setObjectName(QStringLiteral("Label1(16)"));
            place(l, 120, 120, 2800, 270);
        }) << QStringList{QStringLiteral("Label1(16)"), QStringLiteral("is cut without a mark")};
        QTest::newRow("the kit's label cut with a mark: clean") << Build([=](QWidget* s) {
            label(s, QStringLiteral("Label1(16)"), QStringLiteral("查询票据类型：03 ") + name, {120, 120, 2800, 270});
        }) << QStringList();
        // This label has no object name, so the fault is expected to name it by its class.
        QTest::newRow("right-aligned label cut") << Build([=](QWidget* s) {
            auto* l = new QLabel(name, s);
            l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            place(l, 120, 120, 2100, 270);
        }) << QStringList{QStringLiteral("QLabel"), QStringLiteral("loses its start")};

        QTest::newRow("box showing the end") << Build([=](QWidget* s) { readOnlyBox(s, name); })
                                             << QStringList{QStringLiteral("Text1"), QStringLiteral("shows its end")};
        // Moving the cursor back to 0 shows the start again, so the fault changes from "shows its
        // end" to the number being not whole.
        QTest::newRow("cut number in a box")
            << Build([=](QWidget* s) { readOnlyBox(s, number)->setCursorPosition(0); })
            << QStringList{QStringLiteral("Text1"), number, QStringLiteral("is not whole")};
        // The kit's text boxes, given the same read-only setup and both texts, raise no fault.
        QTest::newRow("the kit's read-only boxes: clean") << Build([=](QWidget* s) {
            for (int i = 0; i < 2; ++i) {
                QLineEdit* box = textBox(s, QStringLiteral("Text%1").arg(i), {120, 120 + i * 400, 1500, 300});
                box->setReadOnly(true);
                box->setText(i ? name : number);
            }
        }) << QStringList();

        QTest::newRow("editable combo box showing the end") << Build([=](QWidget* s) {
            // A plain combo box, not the kit's: its field shows the end of
            // a text it is given.
            auto* combo = new QComboBox(s);
            combo->setObjectName(QStringLiteral("Combo1"));
            place(combo, 120, 120, 2880, 330);
            combo->setEditable(true);
            combo->addItem(name);
            combo->setCurrentIndex(0);
        }) << QStringList{QStringLiteral("Combo1"), QStringLiteral("shows its end")};
        // Both ways of filling an editable kit combo box, picking an added item or setting the
        // edit text directly, are expected to show the text's start.
        QTest::newRow("the kit's editable combo box: clean") << Build([=](QWidget* s) {
            QComboBox* combo = comboBox(s, QStringLiteral("Combo1"), {120, 120, 2880, 330});
            combo->setEditable(true);
            combo->addItem(name);
            combo->setCurrentIndex(0);
            QComboBox* renamed = comboBox(s, QStringLiteral("Combo2"), {120, 600, 2880, 330});
            renamed->setEditable(true);
            renamed->setEditText(name);
        }) << QStringList();

        // An option button 900 twips wide is too narrow for its caption, so the caption is
        // reported as cut.
        QTest::newRow("option caption cut") << Build([](QWidget* s) {
            optionButton(s, QStringLiteral("Option1(5)"), QStringLiteral("按开票日期"), {120, 120, 900, 300});
        }) << QStringList{QStringLiteral("Option1(5)"), QStringLiteral("按开票日期"), QStringLiteral("is cut")};

        // A label, an option button and a three-column grid, each wide enough, together give no
        // fault.
        QTest::newRow("clean screen") << Build([=](QWidget* s) {
            label(s, QStringLiteral("Label1"), QStringLiteral("凭证编号："), {120, 1800, 900, 270});
            optionButton(s, QStringLiteral("Option1(0)"), QStringLiteral("全部"), {120, 2200, 1170, 300});
            grid(s, {QStringLiteral("序"), QStringLiteral("部门"), QStringLiteral("金额")}, {400, 2000, 2000},
                 {centre, left, right}, {QStringLiteral("1"), QStringLiteral("华庭物业管理处"), amount});
        }) << QStringList();
    }
    void faults()
    {
        QFETCH(Build, build);
        QFETCH(QStringList, fault);
        QWidget screen;
        // Every fault is expected to begin with this object name and a space, as checked below.
        screen.setObjectName(QStringLiteral("frmCheck"));
        QFont font(QStringLiteral("宋体"));
        font.setPointSizeF(9);
        screen.setFont(font);
        screen.resize(500, 200);
        build(&screen);
        screen.show();
        // Waiting until the window is exposed makes sure the widgets have their final sizes before
        // the check measures them.
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        const QStringList faults = TestSupport::screenFaults(&screen);
        // An empty word list means the screen must be clean; any faults found are printed one per
        // line on failure.
        if (fault.isEmpty()) {
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
            return;
        }
        // Exactly one fault is allowed, and every expected word must appear in it, in any order.
        QCOMPARE(faults.size(), 1);
        QVERIFY(faults.first().startsWith(QStringLiteral("frmCheck ")));
        for (const QString& word : fault)
            QVERIFY2(faults.first().contains(word), qPrintable(faults.first()));
    }
};

QTEST_MAIN(TestScreenCheck)
#include "tst_screen_check.moc"
