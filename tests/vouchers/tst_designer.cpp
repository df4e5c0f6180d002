// The voucher layout designer over the demo database: opening, the tools,
// the cell editors and their Enter walk, dragging, saving (round trip,
// refusals, failures) and deleting. With KARSODEL_SCREENSHOTS naming a
// folder the designer is also saved there.

#include "GridRows.h"
#include "LayoutTables.h"
#include "ScreenActions.h"
#include "ScreenTestCase.h"
#include "platform/App.h"
#include "platform/Dialogs.h"
#include "platform/Fonts.h"
#include "platform/draw/Recorder.h"
#include "platform/grid/FlexGrid.h"
#include "shell/Commands.h"
#include "vouchers/LayoutDesignerScreen.h"
#include "vouchers/Sheet.h"
#include "vouchers/Vouchers.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTimer>
#include <QtTest>
#include <array>

using namespace TestSupport;
using namespace Vouchers;

namespace {

// A grid's rows below the header, cells joined by "|", the ID left out.
QStringList rowsOf(const FlexGrid* g)
{
    // Relies on the ID being each grid's last column, as LayoutTables' column constants place it.
    return gridRows(g, firstColumns(g->Cols() - 1));
}

// 96 pixels per inch over 25.4 mm per inch, about 3.78 px/mm. It turns pointer moves into
// millimetres, so 10 px is about 2.65 mm.
constexpr double PixelsPerMm = 96 / 25.4;

using namespace LayoutTables;

// Cells compared as numbers where both are numbers ("23.50" is "23.5").
bool sameRows(const QStringList& a, const QStringList& b)
{
    // Rows and cells must match in count. A cell pair is compared numerically only when both sides
    // pass isNumber, so "abc" still has to match exactly.
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        const QStringList x = a[i].split(QLatin1Char('|'));
        const QStringList y = b[i].split(QLatin1Char('|'));
        if (x.size() != y.size())
            return false;
        for (int c = 0; c < x.size(); ++c) {
            if (isNumber(x[c]) && isNumber(y[c])) {
                if (std::abs(x[c].toDouble() - y[c].toDouble()) > 1e-9)
                    return false;
            } else if (x[c] != y[c]) {
                return false;
            }
        }
    }
    return true;
}

void send(QWidget* w, QEvent::Type type, QPoint pos)
{
    // Press and move carry the left button as held, and release carries none, as a real drag
    // reports them. A move has no triggering button. sendEvent delivers synchronously, so the
    // screen's reaction can be checked on the next line.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Types any text, one key event per character (QTest's key clicks know
// ASCII only).
void typeText(QWidget* w, const QString& text)
{
    for (QChar ch : text) {
        // An ASCII character gets its upper-case key code, so 'a' sends Qt::Key_A. Any other
        // character sends key 0 and reaches the widget only through the event's text.
        const int key = ch.unicode() < 128 ? ch.toUpper().unicode() : 0;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &release);
    }
}

} // namespace

class TestDesigner : public ScreenTestCase {
    Q_OBJECT

public:
    // The voucher commands are registered so that Shell::runCommand can find 报销凭证格式设置.
    TestDesigner() : ScreenTestCase(Vouchers::registerCommands) {}

private:
    frm自定义凭证格式* open()
    {
        // Runs the command by name and takes the screen it left open; null means it did not open.
        // The fixed size gives the width and scroll checks a known room.
        Shell::runCommand(QStringLiteral("报销凭证格式设置"));
        auto* s = Screens::existing<frm自定义凭证格式>();
        if (s)
            s->resize(1280, 900);
        return s;
    }

    // Presses Command14. A later open() builds the screen again from the database, which roundTrip
    // and deletes rely on.
    void close(frm自定义凭证格式* s) { s->Command14->click(); }

    // The designer shown and active, so the keys reach it.
    static void showActive(frm自定义凭证格式* s)
    {
        s->show();
        s->activateWindow();
        // A failing QVERIFY returns only from this helper, so the calling test goes on.
        QVERIFY(QTest::qWaitForWindowActive(s));
    }

    // Clicks a cell of a grid as the user does, turning to its page first.
    static void clickCell(frm自定义凭证格式* s, ItemKind kind, int row, int col)
    {
        // The tab index is the ItemKind value, so Line, Text and Field are tabs 0, 1 and 2.
        s->TabStrip1->setCurrentIndex(static_cast<int>(kind));
        clickGridCell(s->model->grid(kind), row, col);
    }

    static QLineEdit* editorOf(frm自定义凭证格式* s, ItemKind kind)
    {
        // Each kind has its own cell editor: Text1 for lines, Text2 for texts and Text8 for
        // fields.
        return kind == ItemKind::Line ? s->Text1 : kind == ItemKind::Text ? s->Text2 : s->Text8;
    }

    // The tab's frame alone is shown: the controls of the frames behind it
    // take no focus.
    static void checkFrontPage(frm自定义凭证格式* s)
    {
        // Uses isHidden rather than isVisible, so the check also holds while the window itself is
        // not shown.
        const std::array<QWidget*, 5> frames = {s->Frame1, s->Frame2, s->Frame3, s->Frame4, s->Frame5};
        for (size_t i = 0; i < frames.size(); ++i)
            QCOMPARE(!frames[i]->isHidden(), int(i) == s->TabStrip1->currentIndex());
    }

    // Types a value into the cell's editor and presses Enter.
    static void enter(frm自定义凭证格式* s, ItemKind kind, int row, int col, const QString& value)
    {
        // The click opens the editor on that cell, and clear makes the typed value replace the
        // cell's text instead of being appended to it. Return enters the value and moves on, as
        // enterWalk checks.
        clickCell(s, kind, row, col);
        QLineEdit* e = editorOf(s, kind);
        e->clear();
        QTest::keyClicks(e, value);
        QTest::keyClick(e, Qt::Key_Return);
    }

    void emptyLayout()
    {
        // Tests that call this start from no layout at all; the others run on the demo layout.
        f->exec("DELETE FROM 凭证自定义格式; DELETE FROM 凭证自定义格式线;"
                " DELETE FROM 凭证自定义格式文字; DELETE FROM 凭证自定义格式内容;");
    }

private slots:
    void numbers()
    {
        struct Case {
            const char* text;
            double leading;
            double pageSize;
            bool number;
        };
        // leadingNumber reads the number at the start and ignores leading blanks and trailing text
        // ("  12.5mm" gives 12.5, "1.2.3" gives 1.2). pageSizeOf gives the same value but 0 for a
        // negative one ("-20"). isNumber needs the whole text to be a number.
        const Case cases[] = {
            {"290", 290, 290, true},
            {"297.5", 297.5, 297.5, true},
            {"  12.5mm", 12.5, 12.5, false},
            {"abc", 0, 0, false},
            {"", 0, 0, false},
            {"-", 0, 0, false},
            {".", 0, 0, false},
            {"-20", -20, 0, true},
            {".5", 0.5, 0.5, true},
            {"1.2.3", 1.2, 1.2, false},
        };
        for (const Case& c : cases) {
            const QString text = QString::fromUtf8(c.text);
            QCOMPARE(leadingNumber(text), c.leading);
            QCOMPARE(pageSizeOf(text), c.pageSize);
            QVERIFY2(isNumber(text) == c.number, c.text);
        }
        QVERIFY(isWholeNumber("-3") && !isWholeNumber("1.5") && !isWholeNumber(""));
        QCOMPARE(shortestNumber(10.58), QStringLiteral("10.58"));
        QCOMPARE(shortestNumber(297.5), QStringLiteral("297.5"));
        // A float's 10.58 widens to about 10.5799999, and shortestNumber still prints it as
        // "10.58".
        QCOMPARE(shortestNumber(double(10.58f)), QStringLiteral("10.58"));
        QCOMPARE(shortestNumber(290), QStringLiteral("290"));
        QCOMPARE(twoDecimals(9.259259), QStringLiteral("9.26"));
    }

    void opening_data()
    {
        QTest::addColumn<QString>("setUp");
        QTest::addColumn<bool>("stored");
        // A row whose code is empty or null is treated as no stored layout.
        QTest::newRow("empty table") << "" << false;
        QTest::newRow("empty code") << "INSERT INTO 凭证自定义格式 (ID, 格式代号, 高, 宽) VALUES (3, '', 100, 80);"
                                    << false;
        QTest::newRow("null code") << "INSERT INTO 凭证自定义格式 (ID, 高, 宽) VALUES (3, 100, 80);" << false;
        // With two rows the highest ID is the designer's.
        QTest::newRow("two rows")
            << "INSERT INTO 凭证自定义格式 (ID, 格式代号, 高, 宽) VALUES (3, 'CWPZ', 100, 80), (8, 'CWPZ', 297.5, 200);"
            << true;
    }
    void opening()
    {
        QFETCH(QString, setUp);
        QFETCH(bool, stored);
        emptyLayout();
        // The line belongs to layout ID 3 in every case. In "two rows" it is still shown under
        // layout 8, so lines are not chosen by 格式ID; without a stored layout no line is read.
        f->exec(setUp + "INSERT INTO 凭证自定义格式线 (格式ID, X1, Y1, X2, Y2, W) VALUES (3, 1, 2, 3, 2, 1);");
        auto* s = open();
        QVERIFY(s);
        QCOMPARE(s->windowTitle(), QStringLiteral("自定义凭证格式设置"));
        // Command10 and Command11 are enabled only when a layout is stored.
        QCOMPARE(s->Command10->isEnabled(), stored);
        QCOMPARE(s->Command11->isEnabled(), stored);
        // List1 offers 21 field names, and the last is 报销单号.
        QCOMPARE(s->List1->count(), 21);
        QCOMPARE(s->List1->item(20)->text(), QStringLiteral("报销单号"));
        if (stored) {
            QCOMPARE(s->TabStrip1->currentIndex(), 0);
            QCOMPARE(s->Text3->text(), QStringLiteral("297.5"));
            QCOMPARE(s->Text4->text(), QStringLiteral("200"));
            QCOMPARE(s->当前格式.id, qint64(8));
            QCOMPARE(rowsOf(s->MSFlexGrid1), QStringList({"1|1|2|3|2|1"}));
            QCOMPARE(s->model->count(ItemKind::Line), 1);
        } else {
            // With nothing stored, the designer opens on tab 4 with the default 290 × 210 page and
            // a header-only line grid. Label2 then holds just element 0; text labels are numbered
            // from 1.
            QCOMPARE(s->TabStrip1->currentIndex(), 4);
            QCOMPARE(s->Text3->text(), QStringLiteral("290"));
            QCOMPARE(s->Text4->text(), QStringLiteral("210"));
            QCOMPARE(s->MSFlexGrid1->Rows(), 1);
            QCOMPARE(s->model->count(ItemKind::Line), 0);
            QCOMPARE(s->Label2.size(), size_t(1));
        }
        checkFrontPage(s);
        QVERIFY(Dialogs::shown().empty());
    }

    void failedReadOpensWithDefaults()
    {
        // Dropping the table makes the read fail. One dialog names the table, and the screen still
        // opens on the defaults.
        f->exec("DROP TABLE 凭证自定义格式;");
        auto* s = open();
        QVERIFY(s);
        QCOMPARE(Dialogs::shown().size(), size_t(1));
        QVERIFY(Dialogs::shown().front().prompt.contains(QStringLiteral("凭证自定义格式")));
        QCOMPARE(s->Text3->text(), QStringLiteral("290"));
        QCOMPARE(s->Text4->text(), QStringLiteral("210"));
        QVERIFY(!s->Command10->isEnabled());
        QCOMPARE(s->MSFlexGrid2->Rows(), 1);
    }

    void demoLayoutShown()
    {
        auto* s = open();
        // 19 rows are the header and 18 demo lines.
        QCOMPARE(s->MSFlexGrid1->Rows(), 19);
        QCOMPARE(s->MSFlexGrid2->TextMatrix(1, TextContent), QStringLiteral("付款"));
        QCOMPARE(s->MSFlexGrid2->TextMatrix(1, TextSize), QStringLiteral("10.5"));
        QCOMPARE(s->MSFlexGrid2->TextMatrix(1, TextBold), QStringLiteral("是"));
        QCOMPARE(s->Label2.size(), size_t(6));
        QCOMPARE(s->Label4[1]->text(), QStringLiteral("凭证类型"));
        // The page: origin mark and the drawing grid every 5 and 10 mm.
        QCOMPARE(s->Picture4->texts(), QStringList({" 0,0"}));
        QCOMPARE(s->Picture4->ops().size(), size_t(1 + 30 + 20));
        // The millimetre columns show "100.00" whole.
        for (FlexGrid* g : {s->MSFlexGrid1, s->MSFlexGrid2, s->MSFlexGrid3, s->MSFlexGrid4}) {
            // Each millimetre column, found by its caption, must be wider in twips than "100.00"
            // in the grid's font.
            const int needed =
                Platform::toTwips(QFontMetrics(g->gridFont()).horizontalAdvance(QStringLiteral("100.00")));
            for (int c = 0; c < g->Cols(); ++c) {
                const QString caption = g->TextMatrix(0, c).trimmed();
                if (QStringList{"X1", "Y1", "X2", "Y2", "L", "T", "W", "H"}.contains(caption))
                    QVERIFY2(g->ColWidth(c) > needed, qPrintable(g->objectName() + caption));
            }
        }
        s->show();
        QApplication::processEvents();
        saveShot(s, QStringLiteral("layout_designer"));
        // Each text shows whole in its font on the page, the chosen one
        // inside its border too.
        clickCell(s, ItemKind::Text, 1, TextL);
        // Clicking a text's L cell selects that text, and its label gets a Box frame.
        QCOMPARE(s->Label2[1]->frameShape(), QFrame::Box);
        for (size_t i = 1; i < s->Label2.size(); ++i) {
            const QLabel* l = s->Label2[i];
            QVERIFY2(QFontMetrics(l->font()).horizontalAdvance(l->text()) <= l->contentsRect().width(),
                     qPrintable(l->text()));
        }
        s->TabStrip1->setCurrentIndex(1);
        checkFrontPage(s);
        QApplication::processEvents();
        saveShot(s, QStringLiteral("layout_designer_texts"));
        // Every grid's columns show whole beside the scroll bar, the field
        // names too.
        s->TabStrip1->setCurrentIndex(2);
        QApplication::processEvents();
        saveShot(s, QStringLiteral("layout_designer_fields"));
        for (FlexGrid* g : {s->MSFlexGrid1, s->MSFlexGrid2, s->MSFlexGrid3}) {
            int columns = 0;
            for (int c = 0; c < g->Cols(); ++c)
                columns += Platform::toPixels(g->ColWidth(c));
            // The room is the grid's width less a 2 px frame and the vertical scroll bar; the
            // column widths, summed in pixels, must fit inside it.
            const int room = g->width() - 2 - g->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
            QVERIFY2(columns <= room, qPrintable(g->objectName() + QString(" %1 > %2").arg(columns).arg(room)));
        }
        const QFontMetrics names(s->MSFlexGrid3->gridFont());
        // The 7 px added to each name's advance is the margin the content column must leave.
        for (const QString& name : fieldNames())
            QVERIFY2(names.horizontalAdvance(name) + 7 <= Platform::toPixels(s->MSFlexGrid3->ColWidth(FieldContent)),
                     qPrintable(name));
        // Check1 turns the drawing grid off, leaving only the origin mark's op, and turns it back
        // on.
        s->Check1->click();
        QCOMPARE(s->Picture4->texts(), QStringList({" 0,0"}));
        QCOMPARE(s->Picture4->ops().size(), size_t(1));
        s->Check1->click();
        QCOMPARE(s->Picture4->ops().size(), size_t(1 + 30 + 20));
    }

    // The font dialog itself (not scripted) opens on the stored face name,
    // size and bold: 确定 without a change keeps them, a change is taken.
    void fontDialogOpensOnTheStoredFont()
    {
        emptyLayout();
        f->exec("INSERT INTO 凭证自定义格式 (ID, 格式代号, 格式名称, 高, 宽) VALUES (7, 'CWPZ', '财务凭证', 297, 210);"
                "INSERT INTO 凭证自定义格式文字 (ID, 格式ID, 内容, L, T, 字体, 字号, 粗体) VALUES"
                " (50, 7, '文字', 3, 4, '宋体', 10.5, 1), (51, 7, '旧', 3, 9, '华文行楷', 9, 0);");
        auto* s = open();
        // The real font dialog is shown here; scripting is turned on again only after the last
        // answer.
        Dialogs::setScripted(false);
        QStringList seen;
        // Answers the dialog: the boxes it opened on, then the changes (a
        // list's row chosen, or a box's text typed) and the button.
        auto answer = [&seen](QList<std::pair<QString, QString>> changes, const QString& button) {
            QTimer::singleShot(0, [=, &seen] {
                QWidget* d = QApplication::activeModalWidget();
                QVERIFY(d && d->objectName() == QStringLiteral("FontDialog"));
                QStringList boxes;
                for (const char* box : {"nameBox", "styleBox", "sizeBox"})
                    boxes << d->findChild<QLineEdit*>(box)->text();
                seen << boxes.join('|');
                saveShot(d, QStringLiteral("font_dialog_%1").arg(seen.size()));
                for (const auto& [list, text] : changes) {
                    if (auto* box = d->findChild<QLineEdit*>(list)) {
                        box->clear();
                        QTest::keyClicks(box, text);
                        continue;
                    }
                    auto* l = d->findChild<QListWidget*>(list);
                    const auto found = l->findItems(text, Qt::MatchExactly);
                    QVERIFY2(!found.isEmpty(), qPrintable(text));
                    l->setCurrentItem(found.front());
                }
                QTest::mouseClick(d->findChild<QPushButton*>(button), Qt::LeftButton);
            });
        };
        answer({}, "ok");
        clickCell(s, ItemKind::Text, 1, TextFont);
        s->Command15->click();
        QCOMPARE(rowsOf(s->MSFlexGrid2).first(), QStringLiteral("1|文字|3|4|宋体|10.5|是"));
        // The stored bold of 1 reaches the drawn label's font.
        QCOMPARE(s->model->drawnLabel(ItemKind::Text, 1).font.bold, true);
        answer({{"sizes", "12"}, {"styles", "常规"}}, "ok");
        s->Command15->click();
        QCOMPARE(rowsOf(s->MSFlexGrid2).first(), QStringLiteral("1|文字|3|4|宋体|12|否"));
        answer({{"names", "黑体"}}, "cancel");
        s->Command15->click();
        QCOMPARE(rowsOf(s->MSFlexGrid2).first(), QStringLiteral("1|文字|3|4|宋体|12|否"));
        // A size typed; a name the dialog does not list stays offered and
        // kept.
        answer({{"sizeBox", "13.5"}, {"styles", "粗体"}}, "ok");
        clickCell(s, ItemKind::Text, 2, TextFont);
        s->Command15->click();
        QCOMPARE(rowsOf(s->MSFlexGrid2).last(), QStringLiteral("2|旧|3|9|华文行楷|13.5|是"));
        Dialogs::setScripted(true);
        // The dialog opened twice on the stored 宋体 bold 10.5, since 确定 without changes kept it;
        // the cancelled third opening showed the 12 regular taken before; the fourth opened on
        // 华文行楷 9.
        QCOMPARE(seen, QStringList({"宋体|粗体|10.5", "宋体|粗体|10.5", "宋体|常规|12", "华文行楷|常规|9"}));
    }

    // Lines, a text with an apostrophe, fields with every name and the
    // placeholder, fractional sizes, bold and an unmapped font name, rows of
    // a second layout ID and a stored bold of 2: saved, closed, reopened.
    void roundTrip()
    {
        emptyLayout();
        f->exec(
            "INSERT INTO 凭证自定义格式 (ID, 格式代号, 格式名称, 高, 宽) VALUES (7, 'CWPZ', '财务凭证', 297.5, 210);"
            "INSERT INTO 凭证自定义格式线 (ID, 格式ID, X1, Y1, X2, Y2, W) VALUES (40, 9, 1, 2, 3, 2, 1);"
            "INSERT INTO 凭证自定义格式文字 (ID, 格式ID, 内容, L, T, 字体, 字号, 粗体) VALUES"
            " (50, 7, '旧文字', 3, 4, '楷体_GB2312', 10.5, 2);");
        auto* s = open();
        // A line through the editors.
        s->Command1->click();
        QCOMPARE(s->MSFlexGrid1->Row(), 2);
        enter(s, ItemKind::Line, 2, LineX1, "20.5");
        // After X1, each Return moves the editor one column on, so these four values fill Y1, X2,
        // Y2 and the width.
        for (const char* v : {"30", "120.25", "30", "2"}) {
            s->Text1->clear();
            QTest::keyClicks(s->Text1, v);
            QTest::keyClick(s->Text1, Qt::Key_Return);
        }
        QCOMPARE(rowsOf(s->MSFlexGrid1).last(), QStringLiteral("2|20.5|30|120.25|30|2"));
        // A text edited in place, placed and given a font.
        s->Command3->click();
        // Press, release and double click on the new text's label open the in-place editor Text7.
        send(s->Label2[2], QEvent::MouseButtonPress, QPoint(1, 1));
        send(s->Label2[2], QEvent::MouseButtonRelease, QPoint(1, 1));
        send(s->Label2[2], QEvent::MouseButtonDblClick, QPoint(1, 1));
        QVERIFY(s->Text7->isVisible());
        s->Text7->clear();
        typeText(s->Text7, QStringLiteral("O'Neil's 付款"));
        // The grid's content cell follows every typed character, before Return is pressed.
        QCOMPARE(s->MSFlexGrid2->TextMatrix(2, TextContent), QStringLiteral("O'Neil's 付款"));
        QTest::keyClick(s->Text7, Qt::Key_Return);
        QVERIFY(!s->Text7->isVisible());
        enter(s, ItemKind::Text, 2, TextL, "12.3");
        s->Text2->clear();
        QTest::keyClicks(s->Text2, "40");
        QTest::keyClick(s->Text2, Qt::Key_Return);
        // Return on T goes to the font column, where Command15 is offered instead of an editor.
        QCOMPARE(s->MSFlexGrid2->Col(), int(TextFont));
        QVERIFY(s->Command15->isVisible());
        QFont chosen(QStringLiteral("Noto Sans CJK SC"));
        chosen.setPointSizeF(10.5);
        chosen.setBold(true);
        // In scripted mode the queued font is the answer to the next font dialog.
        Dialogs::queueFont(chosen);
        s->Command15->click();
        QCOMPARE(rowsOf(s->MSFlexGrid2).last(), QStringLiteral("2|O'Neil's 付款|12.3|40|Noto Sans CJK SC|10.5|是"));
        // The stored text keeps its name through the font dialog when the
        // face stays.
        QFont same(QStringLiteral("楷体_GB2312"));
        same.setPointSizeF(12.5);
        same.setBold(true);
        Dialogs::queueFont(same);
        clickCell(s, ItemKind::Text, 1, TextFont);
        s->Command15->click();
        QCOMPARE(rowsOf(s->MSFlexGrid2).first(), QStringLiteral("1|旧文字|3|4|楷体_GB2312|12.5|是"));
        // Every field name, then one left on the placeholder.
        s->TabStrip1->setCurrentIndex(int(ItemKind::Field));
        // Each round adds a field, opens List1 with Command16, chooses name i and takes it with
        // List1_Click, after which the list is hidden.
        for (int i = 0; i < 21; ++i) {
            s->Command5->click();
            QVERIFY(s->Command16->isVisible());
            s->Command16->click();
            QVERIFY(s->List1->isVisible());
            s->List1->setCurrentRow(i);
            s->List1_Click();
            QVERIFY(!s->List1->isVisible());
        }
        // The 22nd field keeps the placeholder text.
        s->Command5->click();
        enter(s, ItemKind::Field, 22, FieldL, "100.75");
        QFont big(QStringLiteral("宋体"));
        big.setPointSizeF(14.5);
        big.setBold(true);
        Dialogs::queueFont(big);
        clickCell(s, ItemKind::Field, 22, FieldFont);
        // On a field's font cell, Command16 opens the font dialog instead of the name list.
        s->Command16->click();
        QCOMPARE(s->MSFlexGrid3->TextMatrix(22, FieldFont), QStringLiteral("宋体"));
        QCOMPARE(s->MSFlexGrid3->TextMatrix(22, FieldSize), QStringLiteral("14.5"));

        const QStringList lines = rowsOf(s->MSFlexGrid1);
        const QStringList texts = rowsOf(s->MSFlexGrid2);
        const QStringList fields = rowsOf(s->MSFlexGrid3);
        // Cleared so that the check after the save sees only the dialogs the save itself raised.
        Dialogs::clearShown();
        s->Command13->click();
        QVERIFY2(Dialogs::shown().empty(), qPrintable(Dialogs::shownPrompts().join(';')));
        close(s);
        s = open();
        // Compared with sameRows, because stored numbers may come back formatted differently.
        QVERIFY(sameRows(rowsOf(s->MSFlexGrid1), lines));
        QVERIFY(sameRows(rowsOf(s->MSFlexGrid2), texts));
        QVERIFY(sameRows(rowsOf(s->MSFlexGrid3), fields));
        QCOMPARE(s->model->count(ItemKind::Field), 22);
        QCOMPARE(s->Label4[22]->text(), fieldPlaceholder());
        QCOMPARE(s->model->drawnLabel(ItemKind::Text, 2).font,
                 (Draw::Font{QStringLiteral("Noto Sans CJK SC"), 10.5, true}));
        const QStringList stored = column(TextsDump);
        // The stored bold of 2 is written back as 1, and the unmapped font name is kept. The new
        // text's ID is assigned by the database, so section drops it before comparing.
        QCOMPARE(stored.first(), QStringLiteral("50|7|旧文字|3|4|楷体_GB2312|12.5|1"));
        QCOMPARE(stored.last().section('|', 1), QStringLiteral("7|O'Neil's 付款|12.3|40|Noto Sans CJK SC|10.5|1"));
        // The line stored under 格式ID 9 is written back with its values unchanged.
        QCOMPARE(column(LinesDump).first(), QStringLiteral("40|9|1|2|3|2|1"));
        QCOMPARE(column("SELECT COUNT(*) FROM 凭证自定义格式内容 WHERE 格式ID = 7"), QStringList({"22"}));

        // A second save inserts nothing and changes no value.
        const QStringList before = allTables();
        s->Command13->click();
        QCOMPARE(allTables(), before);

        // The prints draw exactly these elements.
        VoucherSheet sheet(Variant::Reimbursement);
        // The stored layout is loaded with all its children into a reimbursement sheet, and what
        // it renders is recorded.
        sheet.load(*readFirstLayout(Children::All));
        Draw::Recorder& rec = Draw::useRecorder();
        // The new fields lie where the designer puts them, over each other.
        rec.drawFaultyOnPurpose();
        sheet.render(rec);
        rec.EndDoc();
        const Draw::Recorder::Sheet& page = rec.documents().back().pages.front();
        QStringList expected = {QStringLiteral("旧文字"), QStringLiteral("O'Neil's 付款")};
        for (const QString& n : fieldNames())
            expected << n;
        expected << fieldPlaceholder();
        QStringList printed = Draw::Recorder::texts(page);
        printed.sort();
        expected.sort();
        QCOMPARE(printed, expected);
        QCOMPARE(Draw::Recorder::lineOps(page).size(), size_t(2));
    }

    void deletes()
    {
        emptyLayout();
        f->exec("INSERT INTO 凭证自定义格式 (ID, 格式代号, 高, 宽) VALUES (1, 'CWPZ', 100, 100);"
                "INSERT INTO 凭证自定义格式线 (ID, 格式ID, X1, Y1, X2, Y2, W) VALUES"
                " (11, 1, 1, 10, 90, 10, 1), (12, 1, 1, 20, 90, 20, 2), (13, 1, 5, 30, 80, 30, 3);"
                "INSERT INTO 凭证自定义格式文字 (ID, 格式ID, 内容, L, T, 字体, 字号, 粗体) VALUES"
                " (21, 1, '唯一', 3, 4, '宋体', 9, 0);");
        auto* s = open();
        // The middle of three lines: the third moves up with its ID.
        clickCell(s, ItemKind::Line, 2, LineX1);
        QVERIFY(s->Command2->isEnabled());
        Dialogs::queueAnswer(vbYes);
        s->Command2->click();
        QCOMPARE(Dialogs::shown().back().prompt, QStringLiteral("确认要删除第【2】条线段？"));
        QCOMPARE(column("SELECT ID FROM 凭证自定义格式线 ORDER BY ID"), QStringList({"11", "13"}));
        QCOMPARE(rowsOf(s->MSFlexGrid1), QStringList({"1|1|10|90|10|1", "2|5|30|80|30|3"}));
        QCOMPARE(s->MSFlexGrid1->TextMatrix(2, LineId), QStringLiteral("13"));
        QCOMPARE(s->model->count(ItemKind::Line), 2);
        QCOMPARE(s->model->drawnLine(2).width, 3);
        QVERIFY(!s->Command2->isEnabled());
        // An unsaved line: no statement.
        s->Command1->click();
        const QStringList before = allTables();
        Dialogs::queueAnswer(vbYes);
        s->Command2->click();
        QCOMPARE(allTables(), before);
        QCOMPARE(s->MSFlexGrid1->Rows(), 3);
        // No keeps everything.
        clickCell(s, ItemKind::Line, 1, LineX1);
        Dialogs::queueAnswer(vbNo);
        s->Command2->click();
        QCOMPARE(s->MSFlexGrid1->Rows(), 3);
        // A later save updates the moved row by its own ID.
        enter(s, ItemKind::Line, 2, LineX1, "6");
        s->Command13->click();
        QCOMPARE(column(LinesDump), QStringList({"11|1|1|10|90|10|1", "13|1|6|30|80|30|3"}));
        // The only text.
        clickCell(s, ItemKind::Text, 1, TextL);
        Dialogs::queueAnswer(vbYes);
        s->Command4->click();
        QCOMPARE(Dialogs::shown().back().prompt, QStringLiteral("确认要删除【唯一】这段文字吗？"));
        QCOMPARE(s->MSFlexGrid2->Rows(), 1);
        QCOMPARE(s->Label2.size(), size_t(1));
        QVERIFY(!s->Command4->isEnabled());
        // Leaving without saving: it stays deleted.
        close(s);
        s = open();
        QCOMPARE(s->MSFlexGrid2->Rows(), 1);
        QCOMPARE(column("SELECT COUNT(*) FROM 凭证自定义格式文字"), QStringList({"0"}));
    }

    void refusedSave_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("line Y1") << int(ItemKind::Line) << 3 << int(LineY1) << "abc"
                                 << "【画线】第3行【Y1】不是有效的数字，格式没有保存！";
        QTest::newRow("line width") << int(ItemKind::Line) << 1 << int(LineWidth) << "1.5"
                                    << "【画线】第1行【线宽】不是有效的数字，格式没有保存！";
        QTest::newRow("text size 0") << int(ItemKind::Text) << 2 << int(TextSize) << "0"
                                     << "【文字】第2行【字号】不是有效的数字，格式没有保存！";
        QTest::newRow("field rows") << int(ItemKind::Field) << 4 << int(FieldRows) << ""
                                    << "【凭证内容】第4行【行】不是有效的数字，格式没有保存！";
    }
    void refusedSave()
    {
        QFETCH(int, kind);
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(QString, value);
        QFETCH(QString, message);
        auto* s = open();
        s->Command1->click();
        // Pasted text reaches a cell only as it is entered.
        s->model->enter(ItemKind(kind), row, col, value);
        const QStringList before = allTables();
        s->Command13->click();
        QCOMPARE(Dialogs::shownPrompts(), QStringList({message}));
        QCOMPARE(allTables(), before);
        FlexGrid* g = s->model->grid(ItemKind(kind));
        // After a refusal the tab, row and column point at the offending cell, and the line added
        // by Command1 still has no ID, so nothing was inserted.
        QCOMPARE(s->TabStrip1->currentIndex(), kind);
        QCOMPARE(g->Row(), row);
        QCOMPARE(g->Col(), col);
        QVERIFY(s->MSFlexGrid1->TextMatrix(s->MSFlexGrid1->Rows() - 1, LineId).isEmpty());
    }

    void failedSaveChangesNothing()
    {
        // The trigger makes any insert into the fields table fail. The tables staying as they were
        // shows the save is applied as a whole or not at all.
        f->exec("CREATE TRIGGER no_fields BEFORE INSERT ON 凭证自定义格式内容"
                " BEGIN SELECT RAISE(ABORT, 'disk full'); END;");
        auto* s = open();
        s->Command1->click();
        enter(s, ItemKind::Line, 1, LineX1, "7");
        s->Command5->click();
        const QStringList before = allTables();
        const QStringList grid = rowsOf(s->MSFlexGrid1);
        s->Command13->click();
        QCOMPARE(Dialogs::shown().size(), size_t(1));
        QVERIFY(Dialogs::shown().front().prompt.startsWith(QStringLiteral("格式保存失败，格式没有保存！\r\n")));
        QVERIFY(Dialogs::shown().front().prompt.contains(QStringLiteral("disk full")));
        QCOMPARE(allTables(), before);
        QCOMPARE(rowsOf(s->MSFlexGrid1), grid);
        // Row 19 is the line added above; after the failed save it still has no ID, and the added
        // field is still in the model.
        QVERIFY(s->MSFlexGrid1->TextMatrix(19, LineId).isEmpty());
        QCOMPARE(s->model->count(ItemKind::Field), 22);
    }

    void newLayoutSaved()
    {
        emptyLayout();
        auto* s = open();
        // A save with no stored layout inserts one with the defaults CWPZ, 财务凭证, 290 and 210,
        // enables Command10 and goes to tab 0.
        s->Command13->click();
        QCOMPARE(column("SELECT 格式代号, 格式名称, 高, 宽 FROM 凭证自定义格式"),
                 QStringList({"CWPZ|财务凭证|290|210"}));
        QVERIFY(s->Command10->isEnabled());
        QCOMPARE(s->TabStrip1->currentIndex(), 0);
        s->Command1->click();
        s->Command13->click();
        QCOMPARE(column("SELECT 格式ID FROM 凭证自定义格式线"), QStringList({QString::number(s->当前格式.id)}));
        // A new line starts at 10.58,5.82 and runs to 65.09,5.82 with width 1, and it is saved
        // under the new layout's ID.
        QCOMPARE(column(LinesDump).first().section('|', 2), QStringLiteral("10.58|5.82|65.09|5.82|1"));
    }

    // Two designers on one layout: what the later one writes, opened before
    // the earlier one wrote, is refused (确定, 删除, the save), writes
    // nothing and keeps its edits; a refused write takes nothing of the
    // other's into what the save compares with.
    void anotherDesignerSavedMeanwhile_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::newRow("a line moved") << "UPDATE 凭证自定义格式线 SET X1 = 2 WHERE ID = 11";
        QTest::newRow("a text added") << "INSERT INTO 凭证自定义格式文字 (格式ID, 内容, L, T, 字体, 字号, 粗体) VALUES "
                                         "(1, '新', 1, 1, '宋体', 9, 0)";
        QTest::newRow("a field deleted") << "DELETE FROM 凭证自定义格式内容 WHERE ID = 31";
        QTest::newRow("the page resized") << "UPDATE 凭证自定义格式 SET 高 = 150";
    }
    void anotherDesignerSavedMeanwhile()
    {
        QFETCH(QString, meanwhile);
        emptyLayout();
        f->exec("INSERT INTO 凭证自定义格式 (ID, 格式代号, 高, 宽) VALUES (1, 'CWPZ', 100, 100);"
                "INSERT INTO 凭证自定义格式线 (ID, 格式ID, X1, Y1, X2, Y2, W) VALUES (11, 1, 1, 10, 90, 10, 1);"
                "INSERT INTO 凭证自定义格式内容 (ID, 格式ID, 内容, L, T, W, 行, 字体, 字号, 粗体) VALUES"
                " (31, 1, '部门', 1, 1, 10, 1, '宋体', 9, 0);");
        auto* s = open();
        // The edit and the new line are made before the other writer's change, so every later
        // write in this test starts from a stale reading.
        enter(s, ItemKind::Line, 1, LineX1, "5");
        s->Command1->click();
        f->exec(meanwhile);
        const QStringList before = allTables();
        const QStringList grid = rowsOf(s->MSFlexGrid1);
        Dialogs::clearShown();
        s->Text3->setText("120");
        s->Command10->click();
        // The refused 确定 leaves the height at the stored 100, not the typed 120.
        QCOMPARE(s->当前格式.height, 100.0);
        clickCell(s, ItemKind::Line, 1, LineX1);
        Dialogs::queueAnswer(vbYes);
        s->Command2->click();
        // The refused delete keeps both lines in the model.
        QCOMPARE(s->model->count(ItemKind::Line), 2);
        s->Command13->click();
        QCOMPARE(Dialogs::shownPrompts(),
                 QStringList({"格式已被其他用户修改，页面大小没有保存！", "确认要删除第【1】条线段？",
                              "格式已被其他用户修改，没有删除！", "格式已被其他用户修改，格式没有保存！"}));
        QCOMPARE(allTables(), before);
        QCOMPARE(rowsOf(s->MSFlexGrid1), grid);
        // The added line still has no ID after the refused save.
        QVERIFY(s->MSFlexGrid1->TextMatrix(2, LineId).isEmpty());
        // Opened again, it saves, new items under the stored layout.
        close(s);
        // Reopening reads the other writer's state, so this save passes, and the new line is
        // stored under layout 1.
        s = open();
        s->Command1->click();
        Dialogs::clearShown();
        s->Command13->click();
        QVERIFY(Dialogs::shown().empty());
        QCOMPARE(column("SELECT DISTINCT 格式ID FROM 凭证自定义格式线"), QStringList{"1"});
    }

    // 确定 writes the number a box starts with; a negative height or width
    // is refused, by 确定 and by the save, and nothing is written.
    void pageSize_data()
    {
        QTest::addColumn<QString>("height");
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("written"); // 高|宽, empty: refused
        QTest::newRow("number") << "297.5"
                                << "1"
                                << "297.5|1";
        QTest::newRow("number and letters") << "150abc"
                                            << "1"
                                            << "150|1";
        QTest::newRow("letters") << "abc"
                                 << "1"
                                 << "0|1";
        QTest::newRow("zero") << "0"
                              << "1"
                              << "0|1";
        QTest::newRow("negative height") << "-50"
                                         << "1"
                                         << "";
        QTest::newRow("negative width") << "150"
                                        << " -0.5"
                                        << "";
    }
    void pageSize()
    {
        QFETCH(QString, height);
        QFETCH(QString, width);
        QFETCH(QString, written);
        // With the demo's layout, two rows exist; the expectation below has both carry the written
        // size.
        f->exec("INSERT INTO 凭证自定义格式 (ID, 格式代号, 高, 宽) VALUES (2, 'CWPZ', 7, 7);");
        auto* s = open();
        Dialogs::clearShown();
        const QStringList before = allTables();
        s->Text3->setText(height);
        s->Text4->setText(width);
        s->Command10->click();
        if (written.isEmpty()) {
            // A negative size is refused by 确定 and again by the save. The designer's height stays
            // at the stored 7, and no table changes.
            QCOMPARE(Dialogs::shownPrompts(), QStringList{"页面大小不能为负数，页面大小没有保存！"});
            QCOMPARE(allTables(), before);
            QCOMPARE(s->当前格式.height, 7.0);
            s->Command13->click();
            QCOMPARE(Dialogs::shownPrompts(),
                     QStringList({"页面大小不能为负数，页面大小没有保存！", "页面大小不能为负数，格式没有保存！"}));
            QCOMPARE(allTables(), before);
            return;
        }
        QVERIFY(Dialogs::shown().empty());
        QCOMPARE(column("SELECT 高, 宽, 格式代号 FROM 凭证自定义格式 ORDER BY ID"),
                 QStringList({written + "|CWPZ", written + "|CWPZ"}));
        // The designer's current height follows what 确定 wrote; for example, "150abc" gives 150.
        QCOMPARE(s->当前格式.height, written.section('|', 0, 0).toDouble());
    }

    void scrollRule()
    {
        auto* s = open();
        s->show();
        QApplication::processEvents();
        // A page one unit taller than the inner height and 50 wide needs only vertical scrolling.
        // The maximum is 1 + the horizontal bar's height in millimetres + 45, rounded half to
        // even. The narrow page is centred, so its left is (innerWidth − 50) / 2.
        s->Text3->setText(QString::number(s->innerHeight() + 1, 'f', 6));
        s->Text4->setText(QStringLiteral("50"));
        s->纸张尺寸调整();
        QVERIFY(s->VScroll1->isEnabled());
        QVERIFY(!s->HScroll1->isEnabled());
        QCOMPARE(s->VScroll1->maximum(), int(Draw::roundHalfEven(1 + s->HScroll1->height() / PixelsPerMm + 45)));
        QCOMPARE(s->pageTop(), 0.0);
        QVERIFY(std::abs(s->pageLeft() - (s->innerWidth() - 50) / 2) < 1e-9);
        // Scrolling by 20 moves the page's top to −20.
        s->VScroll1->setValue(20);
        QCOMPARE(s->pageTop(), -20.0);
    }

    void enterWalk_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("startCol");
        QTest::addColumn<int>("endCol");
        QTest::addColumn<bool>("editorShown");
        // Return moves one column on with the editor shown, except on a line's width, where it
        // stays, and from a text's T or a field's 行, where the font column offers its button
        // instead.
        QTest::newRow("line X1") << int(ItemKind::Line) << int(LineX1) << int(LineY1) << true;
        QTest::newRow("line width stays") << int(ItemKind::Line) << int(LineWidth) << int(LineWidth) << true;
        QTest::newRow("text T to font button") << int(ItemKind::Text) << int(TextT) << int(TextFont) << false;
        QTest::newRow("field L") << int(ItemKind::Field) << int(FieldL) << int(FieldT) << true;
        QTest::newRow("field rows to font button") << int(ItemKind::Field) << int(FieldRows) << int(FieldFont) << false;
    }
    void enterWalk()
    {
        QFETCH(int, kind);
        QFETCH(int, startCol);
        QFETCH(int, endCol);
        QFETCH(bool, editorShown);
        auto* s = open();
        s->show();
        const ItemKind k = ItemKind(kind);
        const int row = 1;
        const DesignLabel before = k == ItemKind::Line ? DesignLabel{} : s->model->drawnLabel(k, row);
        enter(s, k, row, startCol, "4");
        FlexGrid* g = s->model->grid(k);
        QCOMPARE(g->TextMatrix(row, startCol), QStringLiteral("4"));
        QCOMPARE(g->Col(), endCol);
        QCOMPARE(editorOf(s, k)->isVisible(), editorShown);
        if (k == ItemKind::Line) {
            const DesignLine l = s->model->drawnLine(1);
            // The drawn line takes the entered value at once; the width is compared as a double.
            QCOMPARE(startCol == LineX1 ? l.x1 : double(l.width), 4.0);
        } else if (k == ItemKind::Text) {
            QCOMPARE(s->model->drawnLabel(k, 1).top, 4.0);
            QVERIFY(s->Command15->isVisible());
        } else if (startCol == FieldRows) {
            // 行 is kept in the grid only.
            QCOMPARE(s->model->drawnLabel(k, 1).left, before.left);
            QVERIFY(s->Command16->isVisible());
        } else {
            QCOMPARE(s->model->drawnLabel(k, 1).left, 4.0);
        }
    }

    void keyFilter()
    {
        auto* s = open();
        s->show();
        clickCell(s, ItemKind::Line, 1, LineX1);
        s->Text1->clear();
        // "1." is accepted. The second period is refused with 小数点已经存在 and the letter with
        // 只能输入数字和小数点, and the text stays "1.".
        QTest::keyClicks(s->Text1, "1.");
        QTest::keyClick(s->Text1, Qt::Key_Period);
        QTest::keyClick(s->Text1, Qt::Key_A);
        QCOMPARE(Dialogs::shownPrompts(), QStringList({"小数点已经存在", "只能输入数字和小数点"}));
        QCOMPARE(s->Text1->text(), QStringLiteral("1."));
        Dialogs::clearShown();
        // Pasting passes unfiltered; Enter refuses what is not a number.
        QApplication::clipboard()->setText(QStringLiteral("x"));
        s->Text1->clear();
        QTest::keyClick(s->Text1, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(s->Text1->text(), QStringLiteral("x"));
        // Each of these is refused on Return, the editor stays open, and the cell keeps the demo's
        // 5.
        for (const char* bad : {"x", "", "-", "."}) {
            s->Text1->setText(QString::fromLatin1(bad));
            QTest::keyClick(s->Text1, Qt::Key_Return);
        }
        QCOMPARE(Dialogs::shownPrompts(), QStringList(4, QStringLiteral("只能输入数字和小数点")));
        QVERIFY(s->Text1->isVisible());
        QCOMPARE(s->MSFlexGrid1->TextMatrix(1, LineX1), QStringLiteral("5"));
        // Any key in the text's content cell.
        clickCell(s, ItemKind::Text, 1, TextContent);
        s->Text2->clear();
        typeText(s->Text2, QStringLiteral("收款a"));
        QCOMPARE(s->Text2->text(), QStringLiteral("收款a"));
    }

    void dragsOnTheModel()
    {
        // The model works on three bare grids, without the screen.
        FlexGrid lines, texts, fields;
        DesignerModel m(&lines, &texts, &fields);
        m.setUpGrids();
        m.add(ItemKind::Text);
        m.startLabelDrag(ItemKind::Text, 1, 0, 0);
        // A drag of 486 moves the new text's left to 16.09 and leaves T at 4.23; after endDrag,
        // further drags return false.
        QVERIFY(m.dragLabel(486, 0));
        QVERIFY(std::abs(m.drawnLabel(ItemKind::Text, 1).left - 16.09) < 1e-9);
        QCOMPARE(texts.TextMatrix(1, TextL), QStringLiteral("16.09"));
        QCOMPARE(texts.TextMatrix(1, TextT), QStringLiteral("4.23"));
        m.endDrag();
        QVERIFY(!m.dragLabel(100, 100));
    }

    void dragsThroughTheScreen()
    {
        auto* s = open();
        s->show();
        s->Command3->click();
        const int row = s->MSFlexGrid2->Rows() - 1;
        QLabel* label = s->Label2[static_cast<size_t>(row)];
        s->MSFlexGrid2->setRow(1);
        // Pressing a label selects its row in the grid. A move after the release changes nothing.
        send(label, QEvent::MouseButtonPress, QPoint(0, 0));
        QCOMPARE(s->MSFlexGrid2->Row(), row);
        send(label, QEvent::MouseMove, QPoint(30, 0));
        send(label, QEvent::MouseButtonRelease, QPoint(30, 0));
        QCOMPARE(s->MSFlexGrid2->TextMatrix(row, TextL), QStringLiteral("15.35"));
        QCOMPARE(s->MSFlexGrid2->TextMatrix(row, TextT), QStringLiteral("4.23"));
        send(label, QEvent::MouseMove, QPoint(60, 0));
        QCOMPARE(s->MSFlexGrid2->TextMatrix(row, TextL), QStringLiteral("15.35"));

        // A handle follows the pointer one to one; the width stays.
        s->Command1->click();
        const int line = s->MSFlexGrid1->Rows() - 1;
        QVERIFY(s->Picture5[0]->isVisible());
        // Dragging the start handle 10 px right and 5 px down gives X1 = 10.58 + 10/3.78 ≈ 13.23
        // and Y1 = 5.82 + 5/3.78 ≈ 7.14, while the line's end and width stay as they were.
        send(s->Picture5[0], QEvent::MouseButtonPress, QPoint(0, 0));
        send(s->Picture5[0], QEvent::MouseMove, QPoint(10, 5));
        send(s->Picture5[0], QEvent::MouseButtonRelease, QPoint(10, 5));
        QCOMPARE(rowsOf(s->MSFlexGrid1).last(),
                 QStringLiteral("%1|%2|%3|65.09|5.82|1")
                     .arg(line)
                     .arg(twoDecimals(10.58 + 10 / PixelsPerMm), twoDecimals(5.82 + 5 / PixelsPerMm)));
    }

    void fieldListAndFont()
    {
        auto* s = open();
        s->show();
        s->TabStrip1->setCurrentIndex(2);
        s->Command5->click();
        const int row = s->MSFlexGrid3->Rows() - 1;
        // Under the cell of a first row, above the cell near the frame's
        // bottom.
        clickCell(s, ItemKind::Field, 1, FieldContent);
        s->Command16->click();
        QVERIFY(s->List1->isVisible());
        // For the first row the list opens just below the cell. For the new row near the frame's
        // bottom it opens so that its bottom meets the cell's top. Both are compared in twips.
        QCOMPARE(Platform::toTwips(s->List1->y()),
                 Platform::toTwips(s->MSFlexGrid3->y()) + s->MSFlexGrid3->CellTop() + s->MSFlexGrid3->CellHeight());
        s->Command16->click();
        QVERIFY(!s->List1->isVisible());
        clickCell(s, ItemKind::Field, row, FieldContent);
        s->Command16->click();
        QVERIFY(s->List1->isVisible());
        QCOMPARE(Platform::toTwips(s->List1->y() + s->List1->height()),
                 Platform::toTwips(s->MSFlexGrid3->y()) + s->MSFlexGrid3->CellTop());
        saveShot(s, QStringLiteral("layout_designer_field_list"));
        s->List1->setCurrentRow(1);
        s->List1_Click();
        QCOMPARE(s->Label4[static_cast<size_t>(row)]->text(), QStringLiteral("凭证日期"));
        // Choosing 凭证日期 names the label and sets W to that caption's width, 10.05.
        QCOMPARE(s->MSFlexGrid3->TextMatrix(row, FieldW), QStringLiteral("10.05"));
        // Pressing the button twice closes the list again.
        s->Command16->click();
        s->Command16->click();
        QVERIFY(!s->List1->isVisible());

        QFont big(QStringLiteral("宋体"));
        big.setPointSizeF(20);
        Dialogs::queueFont(big);
        clickCell(s, ItemKind::Field, row, FieldSize);
        s->Command16->click();
        const QString w = s->MSFlexGrid3->TextMatrix(row, FieldW);
        // A new font recomputes W from the caption's width in that font, so 宋体 20 widens the
        // field.
        QCOMPARE(w,
                 twoDecimals(captionWidth(Draw::Font{QStringLiteral("宋体"), 20, false}, QStringLiteral("凭证日期"))));
        QVERIFY(w.toDouble() > 10.05);
    }

    void pageClickClearsSelection()
    {
        auto* s = open();
        s->show();
        clickCell(s, ItemKind::Text, 1, TextFont);
        clickCell(s, ItemKind::Text, 2, TextL);
        QCOMPARE(s->Label2[1]->frameShape(), QFrame::Box);
        QCOMPARE(s->Label2[2]->frameShape(), QFrame::Box);
        clickCell(s, ItemKind::Text, 3, TextFont);
        QVERIFY(s->Command15->isVisible());
        clickCell(s, ItemKind::Line, 1, LineX1);
        QVERIFY(s->Picture5[1]->isVisible());
        // A click on the page clears every selection: frames, handles, buttons, editors and the
        // list go, and the delete buttons are disabled.
        send(s->Picture4, QEvent::MouseButtonPress, QPoint(2, 2));
        send(s->Picture4, QEvent::MouseButtonRelease, QPoint(2, 2));
        QCOMPARE(s->Label2[1]->frameShape(), QFrame::NoFrame);
        QCOMPARE(s->Label2[2]->frameShape(), QFrame::NoFrame);
        for (QWidget* w : std::initializer_list<QWidget*>{s->Picture5[0], s->Picture5[1], s->Command15, s->Text1,
                                                          s->Text2, s->List1})
            QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
        QVERIFY(!s->Command2->isEnabled() && !s->Command4->isEnabled() && !s->Command6->isEnabled());
        // A tab change hides the handles only.
        clickCell(s, ItemKind::Line, 1, LineX1);
        // A tab change hides the handles but keeps the selection, so Command2 stays enabled.
        s->TabStrip1->setCurrentIndex(2);
        QVERIFY(!s->Picture5[0]->isVisible());
        QVERIFY(s->Command2->isEnabled());
    }

    // The grids by the keys: Enter or F2 opens the editor on the current
    // cell as a click does, Enter enters it and goes on, Escape leaves it
    // with the cell as it was, and a key that moves to another row takes
    // it away as a click does, choosing that row.
    void gridsByKeys()
    {
        auto* s = open();
        showActive(s);
        FlexGrid* g = s->MSFlexGrid1;
        const QString x1 = g->TextMatrix(1, LineX1);
        clickCell(s, ItemKind::Line, 1, LineX1);
        QTest::keyClicks(s->Text1, "99");
        // Escape hides the editor, returns focus to the grid, and leaves both the cell and the
        // model unchanged.
        QTest::keyClick(s->Text1, Qt::Key_Escape);
        QVERIFY(!s->Text1->isVisible());
        QVERIFY(g->hasFocus());
        QCOMPARE(g->TextMatrix(1, LineX1), x1);
        QCOMPARE(s->model->cell(ItemKind::Line, 1, LineX1), x1);

        gridKey(g, Qt::Key_Down);
        QCOMPARE(g->Row(), 2);
        QVERIFY(!s->Text1->isVisible());
        // The handle is centred on the chosen line's start, HandleMm/2 to its left, and follows
        // the row the arrow keys choose.
        QCOMPARE(s->model->handleLeft[0], s->model->drawnLine(2).x1 - HandleMm / 2);
        gridKey(g, Qt::Key_F2);
        QVERIFY(s->Text1->isVisible());
        QCOMPARE(s->Text1->text(), g->TextMatrix(2, LineX1));
        gridKey(g, Qt::Key_Up);
        QVERIFY(!s->Text1->isVisible());
        QCOMPARE(s->model->handleLeft[0], s->model->drawnLine(1).x1 - HandleMm / 2);

        gridKey(g, Qt::Key_Return);
        QVERIFY(s->Text1->isVisible());
        QTest::keyClicks(s->Text1, "7");
        QTest::keyClick(s->Text1, Qt::Key_Return);
        QCOMPARE(g->TextMatrix(1, LineX1), QStringLiteral("7"));
        QCOMPARE(s->model->drawnLine(1).x1, 7.0);
        QCOMPARE(g->Col(), int(LineY1));
        QCOMPARE(s->Text1->text(), g->TextMatrix(1, LineY1));

        // The "…" button of a text's font cell: Escape takes it away; Space
        // presses it.
        s->TabStrip1->setCurrentIndex(1);
        FlexGrid* texts = s->MSFlexGrid2;
        clickCell(s, ItemKind::Text, 1, TextBold);
        // From the bold column, Left goes to the font column, where Return shows Command15 instead
        // of an editor.
        gridKey(texts, Qt::Key_Left);
        gridKey(texts, Qt::Key_Return);
        QVERIFY(s->Command15->isVisible());
        QVERIFY(!s->Text2->isVisible());
        QTest::keyClick(s->Command15, Qt::Key_Escape);
        QVERIFY(!s->Command15->isVisible());
        gridKey(texts, Qt::Key_F2);
        QVERIFY(s->Command15->hasFocus());
        QFont chosen(QStringLiteral("宋体"));
        chosen.setPointSizeF(12);
        Dialogs::queueFont(chosen);
        QTest::keyClick(s->Command15, Qt::Key_Space);
        QCOMPARE(texts->TextMatrix(1, TextSize), QStringLiteral("12"));
        saveShot(s, QStringLiteral("layout_designer_by_keys"));

        // A field's name from the list: it opens on the field's name, the
        // arrows move, Enter takes.
        s->TabStrip1->setCurrentIndex(2);
        FlexGrid* fields = s->MSFlexGrid3;
        clickCell(s, ItemKind::Field, 1, FieldL);
        QTest::keyClick(s->Text8, Qt::Key_Escape);
        gridKey(fields, Qt::Key_Left);
        gridKey(fields, Qt::Key_Return);
        // Space on Command16 opens the list with focus, on the current field's name. Each arrow
        // updates the cell as it moves, Return takes the choice, and focus goes back to Command16.
        QTest::keyClick(s->Command16, Qt::Key_Space);
        QVERIFY(s->List1->hasFocus());
        QCOMPARE(s->List1->currentItem()->text(), fields->TextMatrix(1, FieldContent));
        QTest::keyClick(s->List1, Qt::Key_Down);
        QTest::keyClick(s->List1, Qt::Key_Down);
        QCOMPARE(fields->TextMatrix(1, FieldContent), QStringLiteral("凭证类型"));
        QTest::keyClick(s->List1, Qt::Key_Return);
        QVERIFY(!s->List1->isVisible());
        QCOMPARE(fields->TextMatrix(1, FieldContent), QStringLiteral("凭证编号"));
        QCOMPARE(s->Label4[1]->text(), QStringLiteral("凭证编号"));
        QVERIFY(s->Command16->hasFocus());
    }

    // An editor writes only the row it stands over: pressing another
    // row's label takes it away; the field names go into the cell the list
    // was opened from, wherever the current cell has gone meanwhile.
    void editorsStayOverTheirRow()
    {
        auto* s = open();
        showActive(s);
        s->TabStrip1->setCurrentIndex(1);
        const QString left = s->MSFlexGrid2->TextMatrix(1, TextL);
        clickCell(s, ItemKind::Text, 1, TextL);
        QVERIFY(s->Text2->isVisible());
        send(s->Label2[2], QEvent::MouseButtonPress, QPoint(0, 0));
        QVERIFY(!s->Text2->isVisible());
        send(s->Label2[2], QEvent::MouseMove, QPoint(30, 0));
        send(s->Label2[2], QEvent::MouseButtonRelease, QPoint(30, 0));
        QCOMPARE(s->MSFlexGrid2->TextMatrix(1, TextL), left);

        s->TabStrip1->setCurrentIndex(2);
        FlexGrid* fields = s->MSFlexGrid3;
        const QString fieldLeft = fields->TextMatrix(1, FieldL);
        clickCell(s, ItemKind::Field, 1, FieldContent);
        s->Command16->click();
        QVERIFY(s->List1->isVisible());
        // Moving the current cell while the list is open does not redirect it: the name still goes
        // to row 1's content, and L is untouched.
        gridKey(fields, Qt::Key_Right);
        QCOMPARE(fields->Col(), int(FieldL));
        s->List1->setCurrentRow(7);
        s->List1_Click();
        QCOMPARE(fields->TextMatrix(1, FieldContent), QStringLiteral("摘要"));
        QCOMPARE(fields->TextMatrix(1, FieldL), fieldLeft);
        // Leaving the row takes the list with its button.
        s->Command16->click();
        QVERIFY(s->List1->isVisible());
        // Down to another row hides the button together with its list.
        gridKey(fields, Qt::Key_Down);
        QVERIFY(!s->Command16->isVisible());
        QVERIFY(!s->List1->isVisible());
    }
};

QTEST_MAIN(TestDesigner)
#include "tst_designer.moc"
