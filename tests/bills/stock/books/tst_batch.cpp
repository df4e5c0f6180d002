// Batch generation of bill books: the numbers of a batch, the checks of the
// form, and the screen driven as a user does over the demo data.

#include "ScreenTestCase.h"
#include "bills/stock/books/BatchGenerate.h"
#include "bills/stock/books/BatchGenerateScreen.h"
#include "bills/stock/books/BillBooks.h"
#include "platform/App.h"
#include "platform/Dialogs.h"
#include "shell/BookHandOffs.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

// The form inputs name only the fields a case sets.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

using namespace BillBooks;
using namespace TestSupport;

namespace {

// Lists each book of the batch as "number:first-last", asking batchBook for indexes 0 to books-1
// and joining them with ';', so a batch of zero books gives an empty string. With prefix A, serial
// 5, width 4, 50 per book from 00001 and the serial rule, the first entry is A0005:00001-00050.
QString describe(const Batch& batch)
{
    QStringList out;
    for (qint64 i = 0; i < batch.books; ++i) {
        const BatchBook b = batchBook(batch, i);
        out << b.number + ":" + b.firstBill + "-" + b.lastBill;
    }
    return out.join(';');
}

// The form filled as a user does: type and machine by their texts, a rule.
struct Input {
    // Matched by exact item text with findText; a text not in the list fails the check in fill.
    QString type;
    // A non-empty text that is not in the list gives index -1, which the check in fill rejects.
    QString machine; // empty: "[无]"
    QString prefix;
    int rule = 0; // 0 serial, 1 first bill, -1 none
    // The defaults give serial 1 and the eight-zero pattern that the screen itself starts with.
    QString serial = "1";
    QString format = "00000000";
    // perBook, firstBill and books start empty, so a case that leaves one out sends a blank box,
    // which the checks refuse.
    QString perBook;
    QString firstBill;
    QString books;
};

// Sets the type first, since choosing it makes the screen propose a count and a serial; every
// later box then overwrites those proposals with the case's values. Text3, the last bill, is never
// set here, because the screen proposes it from the count, the first bill and the books.
void fill(frm批量生成票据* s, const Input& in)
{
    const int type = s->Combo1->findText(in.type);
    // QVERIFY2 inside a helper returns from fill only, so the test is marked failed but the caller
    // carries on.
    QVERIFY2(type >= 0, qPrintable(in.type));
    s->Combo1->setCurrentIndex(type);
    // setCurrentIndex does not emit activated, which Qt raises only for a user's choice, so the
    // signal is emitted by hand to run the screen's reaction to a chosen type.
    emit s->Combo1->activated(type);
    // Index 0 is the "[无]" entry that heads the machine list.
    s->Combo2->setCurrentIndex(in.machine.isEmpty() ? 0 : s->Combo2->findText(in.machine));
    QVERIFY(s->Combo2->currentIndex() >= 0);
    s->Text6->setText(in.prefix);
    // Uses click() rather than setChecked so that the handlers a user's click triggers also run,
    // such as enabling or disabling the serial and pattern boxes.
    if (in.rule >= 0)
        s->Option1[in.rule]->click();
    s->Text1[0]->setText(in.serial);
    s->Text1[1]->setText(in.format);
    s->Text2->setText(in.perBook);
    s->Text4->setText(in.firstBill);
    // Books go in last; entryAids shows that the last bill is proposed once the count, the first
    // bill and the books are all present.
    s->Text5->setText(in.books);
}

} // namespace

class TestBatch : public ScreenTestCase {
    Q_OBJECT

public:
    TestBatch() : ScreenTestCase(BillBooks::registerCommands) {}

private:
    // The screen for the group, over the demo data without its books.
    frm批量生成票据* open(int group = 1)
    {
        // Only the bills and the two book tables are emptied. Types, machines and the rest of the
        // demo data stay, so a change made before open, such as the face value in
        // unreadableFaceValue, survives it.
        f->exec("DELETE FROM 票据; DELETE FROM 票据领用清单; DELETE FROM 票据入库单;");
        auto* s = Screens::load<frm批量生成票据>();
        s->Frame1Tag = group;
        // Modeless, so this call returns and the test drives the screen itself;
        // Shell::openBatchGeneration, by contrast, returns only once the screen is closed.
        Screens::showModeless(s);
        return s;
    }

    // Presses 确定 and returns the box it showed (text, buttons, title).
    Dialogs::Shown generate(frm批量生成票据* s)
    {
        // Without clearing, a box left from an earlier press could be taken for this press's box.
        Dialogs::clearShown();
        s->Command2->click();
        // When no box appears, an empty Shown is returned, and its empty prompt fails any
        // comparison with a message.
        if (Dialogs::shown().empty())
            return {};
        // When one press shows several boxes, the last one is taken.
        return Dialogs::shown().back();
    }

private slots:
    // ---- Numbers ----

    void batchNumbers_data()
    {
        // Rule 0 is the serial rule and 1 the first-bill rule; width is the number of zeros in the
        // serial pattern.
        QTest::addColumn<int>("rule");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<qint64>("serial");
        QTest::addColumn<int>("width");
        QTest::addColumn<qint64>("perBook");
        QTest::addColumn<QString>("firstBill");
        QTest::addColumn<qint64>("books");
        QTest::addColumn<QString>("expected");
        // Serial rule: the book number is the prefix plus the serial padded to the width, so 5
        // becomes A0005. Each book takes the next 50 bills, so book three ends at 00101+49 =
        // 00150.
        QTest::newRow("serial rule") << 0 << "A" << qint64(5) << 4 << qint64(50) << "00001" << qint64(3)
                                     << "A0005:00001-00050;A0006:00051-00100;A0007:00101-00150";
        // First-bill rule: the book number is the prefix plus the book's own first bill, so serial
        // and width play no part.
        QTest::newRow("first-bill rule") << 1 << "A" << qint64(5) << 4 << qint64(50) << "00001" << qint64(3)
                                         << "A00001:00001-00050;A00051:00051-00100;A00101:00101-00150";
        // 0099 plus ten bills ends at 0108, still four digits, so the padding of the first bill is
        // kept as the number grows.
        QTest::newRow("zero fill kept past 99")
            << 1 << "" << qint64(0) << 8 << qint64(10) << "0099" << qint64(2) << "0099:0099-0108;0109:0109-0118";
        // 998 plus four is 1002, which needs a fourth digit and keeps it.
        QTest::newRow("longer numbers keep their digits")
            << 1 << "" << qint64(0) << 8 << qint64(5) << "998" << qint64(1) << "998:998-1002";
        // Serial 1 in eight zeros gives 00000001, while the one-digit bills 7 and 8 are not
        // padded.
        QTest::newRow("empty prefix, default pattern")
            << 0 << "" << qint64(1) << 8 << qint64(1) << "7" << qint64(2) << "00000001:7-7;00000002:8-8";
        // Serial 100 does not fit a width of 2 and is written in full rather than cut.
        QTest::newRow("serial wider than its pattern")
            << 0 << "B-" << qint64(99) << 2 << qint64(1) << "1" << qint64(2) << "B-99:1-1;B-100:2-2";
        // Thirty digits is past what qint64 can hold, so this row checks the bill arithmetic
        // beyond that range, including the carry to thirty-one digits.
        QTest::newRow("30-digit bill numbers")
            << 1 << "" << qint64(0) << 8 << qint64(2) << "999999999999999999999999999998" << qint64(2)
            << "999999999999999999999999999998:999999999999999999999999999998-999999999999999999999999999999;"
               "1000000000000000000000000000000:1000000000000000000000000000000-1000000000000000000000000000001";
    }
    // Builds a Batch straight from the row, without checkForm, so only the numbering is tested
    // here. It then expands the bills of the last book with billsOf, which must give perBook
    // numbers running from that book's first bill to its last.
    void batchNumbers()
    {
        QFETCH(int, rule);
        Batch b;
        // Any rule other than 0 maps to FirstBill; the rows use only 0 and 1.
        b.rule = rule == 0 ? BookRule::Serial : BookRule::FirstBill;
        QFETCH(QString, prefix);
        b.prefix = prefix;
        QFETCH(qint64, serial);
        b.firstSerial = serial;
        QFETCH(int, width);
        b.serialWidth = width;
        QFETCH(qint64, perBook);
        b.perBook = perBook;
        QFETCH(QString, firstBill);
        b.firstBill = firstBill;
        QFETCH(qint64, books);
        b.books = books;
        QFETCH(QString, expected);
        QCOMPARE(describe(b), expected);
        // The bills of each book run from its first to its last without gap.
        const BatchBook last = batchBook(b, books - 1);
        const QStringList bills = billsOf(last, b);
        QCOMPARE(bills.size(), perBook);
        QCOMPARE(bills.front(), last.firstBill);
        QCOMPARE(bills.back(), last.lastBill);
    }

    void proposals()
    {
        // proposedLastBill gives first + count × books - 1 at the first bill's width: 1 + 50 × 3 -
        // 1 = 150, written 00150; 998 + 5 - 1 = 1002, with its extra digit; a count of 0 gives 10
        // - 1 = 9, written 0009; a blank first bill gives an empty string.
        QCOMPARE(proposedLastBill("00001", "50", "3"), QStringLiteral("00150"));
        QCOMPARE(proposedLastBill("998", "5", "1"), QStringLiteral("1002"));
        QCOMPARE(proposedLastBill("0010", "0", "3"), QStringLiteral("0009"));
        QCOMPARE(proposedLastBill("  ", "5", "1"), QString());
        // serialAfter adds one to the leading digits of a stored number, so 2023 becomes 2024. It
        // drops leading zeros, so 00099 becomes 100, and it gives 1 when the number is empty or
        // does not start with a digit.
        QCOMPARE(serialAfter("2023-00000012"), QStringLiteral("2024"));
        QCOMPARE(serialAfter("A0007"), QStringLiteral("1"));
        QCOMPARE(serialAfter(""), QStringLiteral("1"));
        QCOMPARE(serialAfter("00099"), QStringLiteral("100"));
    }

    // ---- Checks ----

    void refusals_data()
    {
        // field names the one value a row spoils, and focus is the object name of the control that
        // gets the focus, empty when none does. information tells whether the refusal comes in an
        // information box rather than a plain one.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<bool>("information");
        // Each row spoils one value of a form that passes.
        QTest::newRow("no type") << "type"
                                 << ""
                                 << "请选择票据类型！"
                                 << "Combo1" << true;
        QTest::newRow("count blank") << "perBook"
                                     << "  "
                                     << "请输入每本份数！"
                                     << "Text2" << true;
        QTest::newRow("count not numeric") << "perBook"
                                           << "abc"
                                           << "请输入整数！"
                                           << "Text2" << true;
        QTest::newRow("count with a point") << "perBook"
                                            << "2.5"
                                            << "请输入整数！"
                                            << "Text2" << true;
        // 1e3 would read as a floating-point number, yet only whole-number digits count as an
        // integer.
        QTest::newRow("count with exponent") << "perBook"
                                             << "1e3"
                                             << "请输入整数！"
                                             << "Text2" << true;
        QTest::newRow("count zero") << "perBook"
                                    << "0"
                                    << "请输入大于0的整数！"
                                    << "Text2" << true;
        QTest::newRow("count negative") << "perBook"
                                        << "-5"
                                        << "请输入大于0的整数！"
                                        << "Text2" << true;
        QTest::newRow("first bill blank") << "firstBill"
                                          << " "
                                          << "请输入起始编号！"
                                          << "Text4" << true;
        QTest::newRow("first bill not digits") << "firstBill"
                                               << "12a"
                                               << "只能输入数字"
                                               << "Text4" << true;
        QTest::newRow("last bill empty") << "lastBill"
                                         << ""
                                         << "请输入终止编号！"
                                         << "Text3" << true;
        QTest::newRow("books blank") << "books"
                                     << ""
                                     << "请输入本数！"
                                     << "Text5" << true;
        QTest::newRow("books not numeric") << "books"
                                           << "x"
                                           << "请输入整数！"
                                           << "Text5" << true;
        QTest::newRow("books with a point") << "books"
                                            << "3."
                                            << "请输入整数！"
                                            << "Text5" << true;
        // A sign is accepted, so +0 gets past the integer check and is refused as zero.
        QTest::newRow("books zero") << "books"
                                    << "+0"
                                    << "请输入大于0的整数！"
                                    << "Text5" << true;
        QTest::newRow("bills per book over 10000") << "perBook"
                                                   << "10001"
                                                   << "每本份数不能超过10000张！"
                                                   << "Text2" << true;
        QTest::newRow("books over 100000") << "books"
                                           << "100001"
                                           << "本数不能超过100000本！"
                                           << "Text5" << true;
        // This count is too large for an int, yet it draws the limit message, not the integer one.
        QTest::newRow("books far over the limit") << "books"
                                                  << "99999999999"
                                                  << "本数不能超过100000本！"
                                                  << "Text5" << true;
        // 20001 books are within the book limit, but 20001 × 50 = 1,000,050 bills exceed the batch
        // limit.
        QTest::newRow("batch over 1000000 bills") << "books"
                                                  << "20001"
                                                  << "本批票据总数不能超过1000000张！"
                                                  << "Text5" << true;
        // The base form in refusals is tax-controlled, so leaving out the machine is refused.
        QTest::newRow("tax type without machine") << "machine"
                                                  << ""
                                                  << "请选择对应的税控机"
                                                  << "Combo2" << false;
        // When no rule is chosen, the focus goes nowhere, shown as an empty focus.
        QTest::newRow("no rule") << "rule"
                                 << ""
                                 << "请选择票据本编号规则"
                                 << "" << false;
        QTest::newRow("serial not whole") << "serial"
                                          << "1.5"
                                          << "请输入票据本起始编号"
                                          << "Text1(0)" << false;
        QTest::newRow("format not zeros") << "format"
                                          << "00#0"
                                          << "编号格式只能由0组成！"
                                          << "Text1(1)" << false;
        // An empty pattern is refused with the same message as one holding other characters.
        QTest::newRow("format empty") << "format"
                                      << ""
                                      << "编号格式只能由0组成！"
                                      << "Text1(1)" << false;
    }
    // Starts from a form that passes: 50 per book from 00001 to 00150 in 3 books, serial 5 and
    // pattern 0000. Only the field the row names is spoiled, so the row's message is the first and
    // only refusal.
    void refusals()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        BatchForm f;
        f.typeChosen = field != "type";
        f.taxControlled = true;
        f.machineChosen = field != "machine";
        f.perBook = field == "perBook" ? value : "50";
        f.firstBill = field == "firstBill" ? value : "00001";
        f.lastBill = field == "lastBill" ? value : "00150";
        f.books = field == "books" ? value : "3";
        // For the rule row, f.rule keeps its BatchForm default, which the checks read as no rule.
        if (field != "rule")
            f.rule = BookRule::Serial;
        f.firstSerial = field == "serial" ? value : "5";
        f.format = field == "format" ? value : "0000";
        const auto r = checkForm(f);
        QVERIFY(std::holds_alternative<Refusal>(r));
        const Refusal& refusal = std::get<Refusal>(r);
        // QTEST compares each value with the row's column of the same name.
        QTEST(refusal.message, "message");
        QTEST(refusal.focus, "focus");
        QTEST(refusal.information, "information");
    }

    // The checks run in a fixed order, and each is reached only once every earlier one passes.
    void refusalOrder()
    {
        // From an empty form, each value put right in turn shows the next check.
        BatchForm f;
        f.taxControlled = true;
        // The pattern is emptied so that the last check, on the pattern, also refuses.
        f.format = "";
        const std::vector<std::function<void()>> fixes = {
            [&] { f.typeChosen = true; },       [&] { f.perBook = "50"; },    [&] { f.firstBill = "001"; },
            [&] { f.lastBill = "150"; },        [&] { f.books = "3"; },       [&] { f.machineChosen = true; },
            [&] { f.rule = BookRule::Serial; }, [&] { f.firstSerial = "7"; }, [&] { f.format = "000"; }};
        QStringList messages;
        // Each pass checks before it fixes, so the first message comes from the empty form and the
        // ninth fix is judged by the check after the loop.
        for (const auto& fix : fixes) {
            const auto r = checkForm(f);
            QVERIFY(std::holds_alternative<Refusal>(r));
            messages << std::get<Refusal>(r).message;
            fix();
        }
        QCOMPARE(messages, QStringList({"请选择票据类型！", "请输入每本份数！", "请输入起始编号！", "请输入终止编号！",
                                        "请输入本数！", "请选择对应的税控机", "请选择票据本编号规则",
                                        "请输入票据本起始编号", "编号格式只能由0组成！"}));
        // With first bill 001, 50 per book and 3 books, the bills run from 001 to 150, and serial
        // 7 in the pattern 000 gives books 007 to 009. The last bill 150 is checked only for
        // presence, since limitsLetTheLargestBatchPass passes with "x".
        const auto passed = checkForm(f);
        QVERIFY(std::holds_alternative<Batch>(passed));
        QCOMPARE(describe(std::get<Batch>(passed)), QStringLiteral("007:001-050;008:051-100;009:101-150"));
    }

    void refusalShownWithItsFormAndFocus()
    {
        auto* s = open();
        s->activateWindow();
        // The window must be active for hasFocus to be true, hence the wait.
        QVERIFY(QTest::qWaitForWindowActive(s));
        // 收款收据 with 0 books is refused in an information box titled with the executable's base
        // name, and the focus moves to the books box.
        fill(s, {.type = "收款收据", .rule = 0, .perBook = "50", .firstBill = "00001", .books = "0"});
        const auto shown = generate(s);
        QCOMPARE(shown.prompt, QStringLiteral("请输入大于0的整数！"));
        QCOMPARE(shown.buttons, vbInformation);
        QCOMPARE(shown.title, Platform::exeBaseName());
        QVERIFY(s->Text5->hasFocus());
        // 增值税普通发票 needs a machine and fill leaves "[无]", so a plain OK box titled with the
        // application title asks for one.
        fill(s, {.type = "增值税普通发票", .rule = 0, .perBook = "50", .firstBill = "00001", .books = "3"});
        const auto plain = generate(s);
        QCOMPARE(plain.prompt, QStringLiteral("请选择对应的税控机"));
        QCOMPARE(plain.buttons, vbOKOnly);
        QCOMPARE(plain.title, Platform::appTitle());
        QVERIFY(s->Combo2->hasFocus());
        // Neither refusal writes any book.
        QCOMPARE(column("SELECT COUNT(*) FROM 票据入库单"), QStringList({"0"}));
    }

    // Enter in a box presses no button; on the button with the focus it
    // presses that one: 确定 checks the form, 取消 closes the dialog.
    void enterPressesTheFocusedButtonOnly()
    {
        auto* s = open();
        s->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(s));
        fill(s, {.type = "收款收据", .rule = 0, .perBook = "50", .firstBill = "00001", .books = "0"});
        Dialogs::clearShown();
        s->Text5->setFocus();
        QTest::keyClick(s->Text5, Qt::Key_Return);
        // Keypad Enter is a different key from Return, so both are tried.
        QTest::keyClick(s->Text5, Qt::Key_Enter, Qt::KeypadModifier);
        QVERIFY(Dialogs::shown().empty());
        QVERIFY(Screens::existing<frm批量生成票据>());

        s->Command2->setFocus();
        // With the focus on 确定, Return runs the checks and shows the same refusal a click does.
        QTest::keyClick(s->Command2, Qt::Key_Return);
        QCOMPARE(Dialogs::shownPrompts(), QStringList{QStringLiteral("请输入大于0的整数！")});
        s->Command4->setFocus();
        QTest::keyClick(s->Command4, Qt::Key_Return);
        QVERIFY(!Screens::existing<frm批量生成票据>());
        QCOMPARE(column("SELECT COUNT(*) FROM 票据入库单"), QStringList({"0"}));
    }

    void limitsLetTheLargestBatchPass()
    {
        // Both forms land exactly on the limits, 10000 × 100 and 10 × 100000 bills, each
        // 1,000,000, so each limit includes its bound. The last bill "x" passes, so its content is
        // not checked.
        BatchForm f{.typeChosen = true,
                    .perBook = "10000",
                    .firstBill = "1",
                    .lastBill = "x",
                    .books = "100",
                    .rule = BookRule::FirstBill};
        QVERIFY(std::holds_alternative<Batch>(checkForm(f)));
        f.perBook = "10";
        f.books = "100000";
        QVERIFY(std::holds_alternative<Batch>(checkForm(f)));
    }

    // A huge count is answered with its message; the client stays up and
    // keeps the form.
    void hugeBatchRefusedBeforeAnythingIsComputed()
    {
        auto* s = open();
        s->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(s));
        // Eleven digits exceed an int, yet the books box is answered with its limit message, the
        // form stays visible with its text, and nothing is written.
        fill(s, {.type = "收款收据", .rule = 1, .perBook = "50", .firstBill = "00001", .books = "99999999999"});
        const auto shown = generate(s);
        QCOMPARE(shown.prompt, QStringLiteral("本数不能超过100000本！"));
        QCOMPARE(shown.buttons, vbInformation);
        QVERIFY(s->Text5->hasFocus());
        QVERIFY(s->isVisible());
        QCOMPARE(s->Text5->text(), QStringLiteral("99999999999"));
        QCOMPARE(column("SELECT COUNT(*) FROM 票据入库单"), QStringList({"0"}));
        // The same huge value in the count draws the per-book limit, with the focus on the count
        // box.
        fill(s, {.type = "收款收据", .rule = 1, .perBook = "99999999999", .firstBill = "00001", .books = "1"});
        QCOMPARE(generate(s).prompt, QStringLiteral("每本份数不能超过10000张！"));
        QVERIFY(s->Text2->hasFocus());
        QCOMPARE(column("SELECT COUNT(*) FROM 票据"), QStringList({"0"}));
    }

    // ---- Screen ----

    void opensForTheGroupFromTheHandOff()
    {
        QStringList types, machines;
        // openBatchGeneration returns only once the screen is closed, so the inspection runs from
        // a zero-delay timer that fires while the screen is up, and it ends by clicking 取消 so that
        // the call can return.
        QTimer::singleShot(0, [&] {
            auto* s = Screens::existing<frm批量生成票据>();
            QVERIFY(s);
            for (int i = 0; i < s->Combo1->count(); ++i)
                types << s->Combo1->itemText(i) + "/" + s->Combo1->itemData(i).toString();
            for (int i = 0; i < s->Combo2->count(); ++i)
                machines << s->Combo2->itemText(i);
            // No type is chosen at first, dtDate starts at today, and the pattern starts as eight
            // zeros.
            QCOMPARE(s->Combo1->currentIndex(), -1);
            QCOMPARE(s->dtDate->date(), QDate::currentDate());
            QCOMPARE(s->Text1[1]->text(), QStringLiteral("00000000"));
            // Activated again: the lists are not loaded twice.
            s->Form_Activate();
            QCOMPARE(s->Combo1->count(), types.size());
            s->Command4->click();
        });
        Shell::openBatchGeneration(1);
        QVERIFY(!Screens::existing<frm批量生成票据>());
        // Each entry is the item text followed by its item data.
        QCOMPARE(types,
                 QStringList({"增值税普通发票/1", "增值税专用发票/1", "收款收据/0", "停车费定额发票/0", "押金收据/0"}));
        // Group 1 serves D02, D0201, D03, D0301 and D04: the machines in
        // service now among them.
        QCOMPARE(machines, QStringList({"[无]", "499000101", "499000102"}));
    }

    void entryAids()
    {
        auto* s = open();
        // Two stored numbers: the proposed serial 2024 follows from 2023-00000012, whereas 0999
        // would give 1000 under serialAfter.
        f->exec("INSERT INTO 票据入库单 (入库单编号, 状态) VALUES ('2023-00000012', '在库'), ('0999', '在库');");
        const int type = s->Combo1->findText("停车费定额发票");
        s->Combo1->setCurrentIndex(type);
        emit s->Combo1->activated(type);
        // Choosing 停车费定额发票 proposes 100 per book along with the next serial.
        QCOMPARE(s->Text2->text(), QStringLiteral("100"));
        QCOMPARE(s->Text1[0]->text(), QStringLiteral("2024"));
        s->Option1[1]->click();
        // The first-bill rule disables the serial and pattern boxes, which it does not use; the
        // serial rule enables them again.
        QVERIFY(!s->Text1[0]->isEnabled() && !s->Text1[1]->isEnabled());
        s->Option1[0]->click();
        QVERIFY(s->Text1[0]->isEnabled() && s->Text1[1]->isEnabled());
        s->Text2->setText("50");
        s->Text4->setText("00001");
        s->Text5->setText("3");
        // From 00001, 50 × 3 bills end at 00150, proposed once the three boxes are filled.
        QCOMPARE(s->Text3->text(), QStringLiteral("00150"));
        // Changes of the count or the first number do not recompute it.
        s->Text2->setText("10");
        QCOMPARE(s->Text3->text(), QStringLiteral("00150"));
    }

    void rowsWritten_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("machine");
        QTest::addColumn<QString>("books");
        QTest::addColumn<QString>("amounts");
        // The columns of each book are: manager ID, book number, type code, count, first bill,
        // last bill, state, machine, tax flag and serial number, with NULL shown as the text NULL.
        // The fixed-value type writes amount 5 into its bills, and the others write 0.
        QTest::newRow("fixed value, no machine") << "停车费定额发票"
                                                 << ""
                                                 << "1|A0005|04|50|00001|00050|在库|NULL|0|NULL;"
                                                    "1|A0006|04|50|00051|00100|在库|NULL|0|NULL;"
                                                    "1|A0007|04|50|00101|00150|在库|NULL|0|NULL"
                                                 << "5";
        // 收款收据 does not need a machine, yet choosing one stores it and sets the tax flag to 1.
        QTest::newRow("ordinary type with a machine: tax-controlled")
            << "收款收据"
            << "499000102"
            << "1|A0005|03|50|00001|00050|在库|499000102|1|NULL;"
               "1|A0006|03|50|00051|00100|在库|499000102|1|NULL;"
               "1|A0007|03|50|00101|00150|在库|499000102|1|NULL"
            << "0";
        // 押金收据 carries the type code ZS01.
        QTest::newRow("receipt format") << "押金收据"
                                        << ""
                                        << "1|A0005|ZS01|50|00001|00050|在库|NULL|0|NULL;"
                                           "1|A0006|ZS01|50|00051|00100|在库|NULL|0|NULL;"
                                           "1|A0007|ZS01|50|00101|00150|在库|NULL|0|NULL"
                                        << "0";
    }
    void rowsWritten()
    {
        QFETCH(QString, type);
        QFETCH(QString, machine);
        auto* s = open();
        fill(s, {.type = type,
                 .machine = machine,
                 .prefix = "A",
                 .rule = 0,
                 .serial = "5",
                 .format = "0000",
                 .perBook = "50",
                 .firstBill = "00001",
                 .books = "3"});
        // A fixed date makes the stored date checkable as 2024-03-05.
        s->dtDate->setDate(QDate(2024, 3, 5));
        const auto shown = generate(s);
        QCOMPARE(shown.prompt, QStringLiteral("票据生成完毕！"));
        QCOMPARE(shown.title, QStringLiteral("提示"));
        QCOMPARE(s->Label2->text(), QStringLiteral("票据已生成！"));
        // The bar ends at the number of books.
        QCOMPARE(s->ProgressBar1->value(), 3);
        QTEST(
            column("SELECT 管理人ID, 入库单编号, 票据类型编号, 份数, 起始编号, 终止编号, 状态, 税控机编号, 税控, 流水号"
                   " FROM 票据入库单 ORDER BY 入库单编号")
                .join(';'),
            "books");
        QCOMPARE(column("SELECT DISTINCT 入库时间 FROM 票据入库单"), QStringList({"2024-03-05"}));
        // Each book holds 50 bills running from its first number to its last.
        QCOMPARE(column("SELECT 入库单编号, COUNT(*), MIN(票据编号), MAX(票据编号) FROM 票据 GROUP BY 入库单编号"
                        " ORDER BY 1"),
                 QStringList({"A0005|50|00001|00050", "A0006|50|00051|00100", "A0007|50|00101|00150"}));
        QTEST(column("SELECT DISTINCT 金额 FROM 票据").join(';'), "amounts");
        // The screen keeps its input for the next batch.
        QCOMPARE(s->Text4->text(), QStringLiteral("00001"));
        QVERIFY(s->isVisible());
    }

    void progressPerBook()
    {
        auto* s = open();
        // Books given as " 3 ", with spaces around the number, are accepted.
        fill(s, {.type = "收款收据", .rule = 1, .perBook = "2", .firstBill = "01", .books = " 3 "});
        QStringList seen;
        // Recording the label's text on valueChanged shows that the label is updated before the
        // bar: first 0 with the starting text, then one step per book.
        QObject::connect(s->ProgressBar1, &QProgressBar::valueChanged, s,
                         [&](int v) { seen << s->Label2->text() + "|" + QString::number(v); });
        QCOMPARE(generate(s).prompt, QStringLiteral("票据生成完毕！"));
        QCOMPARE(seen, QStringList({"进度：|0", "共3本票据：正在生成第1本票据...|1",
                                    "共3本票据：正在生成第2本票据...|2", "共3本票据：正在生成第3本票据...|3"}));
        QCOMPARE(s->ProgressBar1->maximum(), 3);
    }

    void storedNumberRefused()
    {
        auto* s = open();
        // The stored book A0006 clashes with the second of A0005 to A0007.
        f->exec("INSERT INTO 票据入库单 (入库单编号, 状态) VALUES ('A0006', '在库');");
        fill(s, {.type = "收款收据",
                 .prefix = "A",
                 .rule = 0,
                 .serial = "5",
                 .format = "0000",
                 .perBook = "50",
                 .firstBill = "00001",
                 .books = "3"});
        const auto shown = generate(s);
        // The clashing numbers follow the message, one per line after \r\n; nothing is written,
        // and only the inserted row remains.
        QCOMPARE(shown.prompt, QStringLiteral("下列编号已经存在，请核对！\r\nA0006"));
        QCOMPARE(shown.buttons, vbOKOnly);
        QCOMPARE(column("SELECT COUNT(*) FROM 票据入库单"), QStringList({"1"}));
        QCOMPARE(column("SELECT COUNT(*) FROM 票据"), QStringList({"0"}));
    }

    void duplicateTestInChunks()
    {
        auto* s = open();
        // 1,200 numbers: three IN lists of at most 500 values.
        QStringList numbers;
        for (int i = 1; i <= 1200; ++i)
            numbers << QString::number(i);
        // 1201 is stored but is not among the numbers asked for, so it is not reported.
        f->exec("INSERT INTO 票据入库单 (入库单编号, 状态) VALUES ('3', '在库'), ('777', '在库'), ('1200', '在库'),"
                " ('1201', '在库');");
        Db::ValueRecorder recorded;
        QCOMPARE(storedBookNumbers(numbers), QStringList({"3", "777", "1200"}));
        // The recorder notes the values bound in each IN list, and 1200 numbers give lists of 500,
        // 500 and 200.
        QCOMPARE(largestInList(recorded), 500);

        // With one bill per book and the first-bill rule, the book numbers are the bills 1 to
        // 1200, so 3, 777 and 1200 clash.
        fill(s, {.type = "收款收据", .rule = 1, .perBook = "1", .firstBill = "1", .books = "1200"});
        QCOMPARE(generate(s).prompt, QStringLiteral("下列编号已经存在，请核对！\r\n3\r\n777\r\n1200"));
        // Once the stored rows are gone, the same form passes on the next press, since the screen
        // kept it.
        f->exec("DELETE FROM 票据入库单;");
        QCOMPARE(generate(s).prompt, QStringLiteral("票据生成完毕！"));
        QCOMPARE(column("SELECT COUNT(*), MIN(份数), MAX(份数) FROM 票据入库单"), QStringList({"1200|1|1"}));
        QCOMPARE(column("SELECT COUNT(*) FROM 票据"), QStringList({"1200"}));
    }

    // ---- All or nothing ----

    void failureLeavesNoBook()
    {
        auto* s = open();
        fill(s, {.type = "收款收据", .prefix = "A", .rule = 0, .perBook = "5", .firstBill = "1", .books = "4"});
        // The hook throws before a later book, after earlier ones have been written; the empty
        // tables afterwards show that those earlier books were rolled back with it.
        s->beforeBookHook = [](int book) {
            if (book == 3)
                throw Db::DbError(QStringLiteral("磁盘已满"));
        };
        const auto shown = generate(s);
        // The error's own text follows the fixed failure line after \r\n.
        QCOMPARE(shown.prompt, QStringLiteral("票据生成失败，未生成任何票据本！\r\n磁盘已满"));
        QCOMPARE(shown.buttons, vbInformation);
        QCOMPARE(shown.title, Platform::exeBaseName());
        QCOMPARE(column("SELECT COUNT(*) FROM 票据入库单"), QStringList({"0"}));
        QCOMPARE(column("SELECT COUNT(*) FROM 票据"), QStringList({"0"}));
    }

    // A type whose stored face value is no amount (only another program
    // writes one into the embedded file) generates no book: its bills would
    // take a wrong amount.
    void unreadableFaceValue()
    {
        // Type code 03 is 收款收据, as rowsWritten shows; open does not empty the types, so the change
        // holds.
        f->exec("UPDATE 票据类型 SET 面值 = 'abc' WHERE 票据类型代号 = '03'");
        auto* s = open();
        fill(s, {.type = "收款收据", .prefix = "A", .rule = 0, .perBook = "5", .firstBill = "1", .books = "2"});
        // The unreadable value is quoted in the message, and no book is written.
        QCOMPARE(generate(s).prompt, QStringLiteral("金额“abc”无法识别，未生成任何票据本！"));
        QCOMPARE(column("SELECT COUNT(*) FROM 票据入库单"), QStringList({"0"}));
        QCOMPARE(column("SELECT COUNT(*) FROM 票据"), QStringList({"0"}));
    }

    void lockedDatabaseSaysSoInTheSystemsWords()
    {
        auto* s = open();
        fill(s, {.type = "收款收据", .prefix = "A", .rule = 0, .perBook = "5", .firstBill = "1", .books = "2"});
        // A DbError of the LockTimeout kind gets an extra line ahead of the system's own text.
        // That line is joined to the system's text by \n, while the fixed failure line is joined
        // by \r\n.
        s->beforeBookHook = [](int book) {
            if (book == 2)
                throw Db::DbError(QStringLiteral("database is locked"), 5, Db::DbError::LockTimeout);
        };
        QCOMPARE(generate(s).prompt,
                 QStringLiteral(
                     "票据生成失败，未生成任何票据本！\r\n数据库正被其他用户使用，请稍后再试\ndatabase is locked"));
        QCOMPARE(column("SELECT COUNT(*) FROM 票据入库单"), QStringList({"0"}));
    }

    void numberStoredMeanwhileRollsBack()
    {
        auto* s = open();
        fill(s, {.type = "收款收据",
                 .prefix = "A",
                 .rule = 0,
                 .serial = "5",
                 .format = "0000",
                 .perBook = "5",
                 .firstBill = "1",
                 .books = "3"});
        // Another workstation's book with the third number, after the check.
        s->beforeBookHook = [](int book) {
            // A0007 is the third book number; the hook stores it during generation, after the
            // up-front check has passed.
            if (book == 2)
                Db::execute(QStringLiteral("INSERT INTO 票据入库单 (入库单编号, 状态) VALUES ('A0007', '在库')"));
        };
        const auto shown = generate(s);
        // A clash found while writing is reported the same way as one found up front. All books
        // roll back, and the label returns to its starting text.
        QCOMPARE(shown.prompt, QStringLiteral("下列编号已经存在，请核对！\r\nA0007"));
        QCOMPARE(column("SELECT COUNT(*) FROM 票据入库单"), QStringList({"0"}));
        QCOMPARE(column("SELECT COUNT(*) FROM 票据"), QStringList({"0"}));
        QCOMPARE(s->Label2->text(), QStringLiteral("进度："));
    }

    void demoScreenshot()
    {
        auto* s = open();
        // 增值税普通发票 with machine 499000101: every book stores that machine and tax flag 1, and each
        // is numbered FP with a six-digit serial.
        fill(s, {.type = "增值税普通发票",
                 .machine = "499000101",
                 .prefix = "FP",
                 .rule = 0,
                 .serial = "1",
                 .format = "000000",
                 .perBook = "25",
                 .firstBill = "30000001",
                 .books = "4"});
        QCOMPARE(generate(s).prompt, QStringLiteral("票据生成完毕！"));
        QCOMPARE(column("SELECT 入库单编号, 税控机编号, 税控 FROM 票据入库单 ORDER BY 1"),
                 QStringList(
                     {"FP000001|499000101|1", "FP000002|499000101|1", "FP000003|499000101|1", "FP000004|499000101|1"}));
        // The filled screen is saved as an image under its screen name.
        saveShot(s, "frm批量生成票据");
    }
};

// QTEST_MAIN creates the application object and runs each private slot as a test, with each _data
// slot feeding its rows to the slot of the same name.
QTEST_MAIN(TestBatch)
#include "tst_batch.moc"
