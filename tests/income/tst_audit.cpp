// The income voucher audit over the demo data: the two trees and their
// texts, the audit right, the department search, approval and rejection
// with their conflicts, the voucher sheets and paging, the button rule,
// and the hand-off to the receipt print. With KARSODEL_SCREENSHOTS naming
// a folder the screen is also saved there.

#include "LongValues.h"
#include "ScreenActions.h"
#include "ScreenCheck.h"
#include "ScreenTestCase.h"
#include "income/Income.h"
#include "income/IncomeAuditScreen.h"
#include "income/IncomeVouchers.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/grid/FlexGrid.h"
#include "shell/LoginRecord.h"
#include "shell/ReceiptPrint.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

using namespace TestSupport;
using namespace Income;

namespace {

const QString 华庭客服 = QStringLiteral("华庭客服中心");
const QString 翠湖收费 = QStringLiteral("翠湖收费中心");

TreeScope pendingScope()
{
    TreeScope s;
    s.deptCodes = auditDepartments(QStringLiteral("P001"));
    return s;
}

TreeScope queryScope(const QDate& from, const QDate& to)
{
    TreeScope s = pendingScope();
    s.query = true;
    s.from = from;
    s.to = to;
    return s;
}

QStringList texts(const std::vector<VoucherNode>& nodes)
{
    QStringList out;
    for (const VoucherNode& n : nodes)
        out << n.text;
    return out;
}

QStringList childTexts(QTreeWidgetItem* node)
{
    QStringList out;
    for (int i = 0; i < node->childCount(); ++i)
        out << node->child(i)->text(0);
    return out;
}

// `n` lines for a new pending voucher of 华庭客服中心; returns its ID.
qint64 voucherWithLines(Fixture& f, const QString& number, int n)
{
    f.exec(
        QStringLiteral(
            "INSERT INTO 收入凭证 (凭证编号, 金额, 收款部门编号, 凭证日期, 收款方式, 交审日期, 制单人, 转帐, 预算转账)"
            " VALUES ('%1', 10, 'D0201', '2024-05-02', '现金', '2024-05-03 10:00:00', '杨帆', 0, 0);")
            .arg(number));
    const qint64 id = Db::scalar(QStringLiteral("SELECT MAX(ID) FROM 收入凭证")).toLongLong();
    for (int i = 1; i <= n; ++i)
        f.exec(QStringLiteral("INSERT INTO 收入凭证明细 (凭证ID, 摘要, 科目代号, 科目名称, 借方金额, 贷方金额)"
                              " VALUES (%1, '第%2行', '6001', '主营业务收入', %3, %2);")
                   .arg(id)
                   .arg(i)
                   .arg(i == 1 ? QStringLiteral("NULL") : QStringLiteral("1")));
    return id;
}

// A second department named 翠湖收费中心 under the audit right, with the
// pending voucher SR-2024-0008.
void namesake(Fixture& f)
{
    f.exec(QStringLiteral(
        "INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 终止日期) VALUES ('D0302', '翠湖收费中心', "
        "'2019-12-31'); INSERT INTO 票据管理人管理部门 (管理人ID, 部门) VALUES (1, 'D0302');"
        " UPDATE 收入凭证 SET 收款部门编号 = 'D0302' WHERE ID = 8;"));
}

} // namespace

class TestAudit : public ScreenTestCase {
    Q_OBJECT

public:
    TestAudit() : ScreenTestCase(Income::registerCommands) {}

private:
    frm收入凭证审核* open()
    {
        Module1::LoginPostCode = QStringLiteral("P001");
        auto* s = Screens::show<frm收入凭证审核>();
        if (!s->已激活)
            s->Form_Activate();
        return s;
    }

    static QTreeWidgetItem* dept(frm收入凭证审核* s, const QString& name)
    {
        for (int i = 0; i < s->TreeView1->topLevelItemCount(); ++i)
            if (s->TreeView1->topLevelItem(i)->text(0) == name)
                return s->TreeView1->topLevelItem(i);
        return nullptr;
    }

    // Clicks the department, then its voucher of that number.
    static QTreeWidgetItem* clickVoucher(frm收入凭证审核* s, const QString& deptName, const QString& number)
    {
        QTreeWidgetItem* d = dept(s, deptName);
        if (!d)
            return nullptr;
        s->TreeView1_NodeClick(d);
        for (int i = 0; i < d->childCount(); ++i)
            if (numberOfNodeText(d->child(i)->text(0)) == number) {
                s->TreeView1_NodeClick(d->child(i));
                return d->child(i);
            }
        return nullptr;
    }

private slots:
    // One node per department name in name order; a name's vouchers come
    // grouped by code, newest first; a Null amount gives empty brackets.
    void pendingTree()
    {
        namesake(*f);
        f->exec(QStringLiteral(
            "INSERT INTO 收入凭证 (凭证编号, 金额, 收款部门编号, 交审日期, 预算转账) VALUES"
            " ('SR-OLD', 1, 'D0301', '2020-01-01 08:00:00', 0), ('SR-NEW', 2.5, 'D0301', '2030-01-01', 0);"));
        QStringList names = departmentNames(pendingScope());
        QStringList sorted = names;
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(names, sorted);
        QCOMPARE(names.count(翠湖收费), 1);
        // Budget transfers are listed while pending.
        QVERIFY(names.contains(QStringLiteral("翠湖物业管理处")));
        QCOMPARE(texts(departmentVouchers(pendingScope(), 翠湖收费)),
                 (QStringList{QStringLiteral("SR-NEW 【2.50】"), QStringLiteral("SR-2024-0007 【120.00】"),
                              QStringLiteral("SR-OLD 【1.00】"), QStringLiteral("SR-2024-0008 【980.00】")}));
        QCOMPARE(texts(departmentVouchers(pendingScope(), QStringLiteral("东城物业管理处"))),
                 QStringList{QStringLiteral("SR-2024-0010 【】")});
    }

    // More departments than one IN list takes (the server refuses more
    // than 2,100 values): read 500 at a time, the tree is the same.
    void manyDepartments()
    {
        namesake(*f);
        const TreeScope few = pendingScope();
        QVERIFY(few.deptCodes.size() > 2);
        TreeScope many = few;
        many.deptCodes = few.deptCodes.mid(0, 1);
        for (int i = 0; i < 600; ++i)
            many.deptCodes << QStringLiteral("Z%1").arg(i);
        many.deptCodes += few.deptCodes.mid(1);
        Db::ValueRecorder recorded;
        QCOMPARE(departmentNames(many), departmentNames(few));
        for (const QString& name : departmentNames(few))
            QCOMPARE(texts(departmentVouchers(many, name)), texts(departmentVouchers(few, name)));
        QCOMPARE(TestSupport::largestInList(recorded), 500);
    }

    // Query mode: the last day counts whole, budget transfers never show,
    // and each voucher carries its state.
    void queryTree()
    {
        const QDate today = QDate::currentDate();
        f->exec(QStringLiteral("UPDATE 收入凭证 SET 审批日期 = '%1 09:00:00', 审批同意 = NULL WHERE ID = 6;")
                    .arg(today.toString(Qt::ISODate)));
        const TreeScope s = queryScope(today.addDays(-30), today);
        const QStringList names = departmentNames(s);
        QVERIFY(!names.contains(QStringLiteral("翠湖物业管理处")));
        // Submitted today at 08:45.
        QCOMPARE(texts(departmentVouchers(s, QStringLiteral("东城物业管理处"))),
                 QStringList{QStringLiteral("SR-2024-0010 【已交审未审批】")});
        QCOMPARE(
            texts(departmentVouchers(s, 华庭客服)),
            (QStringList{QStringLiteral("SR-2024-0006 【审批日期：%1 审批未通过】").arg(today.toString(Qt::ISODate)),
                         QStringLiteral("SR-2024-0005 【已交审未审批】")}));
        const QStringList hua = texts(departmentVouchers(s, QStringLiteral("华庭物业管理处")));
        QCOMPARE(hua.size(), 2);
        QVERIFY(hua[0].startsWith(QStringLiteral("SR-2024-0012 【审批日期：")));
        QVERIFY(hua[0].endsWith(QStringLiteral(" 审批未通过】")));
        QVERIFY(hua[1].endsWith(QStringLiteral(" 审批通过】")));
        // A range ending yesterday leaves today's submission out.
        QVERIFY(departmentVouchers(queryScope(today.addDays(-30), today.addDays(-1)), QStringLiteral("东城物业管理处"))
                    .empty());
    }

    // Only the departments of the post's audit right appear.
    void auditRight()
    {
        QVERIFY(auditDepartments(QStringLiteral("P002")).isEmpty());
        Module1::LoginPostCode = QStringLiteral("P002");
        auto* s = Screens::show<frm收入凭证审核>();
        s->Form_Activate();
        QCOMPARE(s->TreeView1->topLevelItemCount(), 0);
        // 刘洋's group serves 华庭 only.
        TreeScope p;
        p.deptCodes = auditDepartments(QStringLiteral("P005"));
        const QStringList names = departmentNames(p);
        QVERIFY(names.contains(华庭客服));
        QVERIFY(!names.contains(翠湖收费));
    }

    // The search text is a bound value whose "%", "_" and "[" match
    // themselves, as the server reads them alike.
    void departmentSearch()
    {
        namesake(*f);
        QCOMPARE(searchDepartments(QStringLiteral("翠湖收费")), (QStringList{翠湖收费, 翠湖收费}));
        QVERIFY(searchDepartments(QStringLiteral("华庭' OR '1'='1")).isEmpty());
        f->exec(QStringLiteral("INSERT INTO 职能部门new (职能部门编号, 职能部门名称) VALUES ('T1', '收费[一]组'),"
                               " ('T2', '五成%部'), ('T3', '甲_乙'), ('T4', '甲!乙');"));
        for (const auto& [text, found] : std::initializer_list<std::pair<const char*, QStringList>>{
                 {"%", {"五成%部"}},
                 {"_", {"甲_乙"}},
                 {"[一]", {"收费[一]组"}},
                 {"[", {"收费[一]组"}},
                 {"!", {"甲!乙"}},
                 {"翠湖_费", {}},
             })
            QCOMPARE(searchDepartments(QString::fromUtf8(text)), found);

        auto* s = open();
        s->Text6->setText(QStringLiteral("客服"));
        QVERIFY(s->List1->isVisible());
        QCOMPARE(listTexts(s->List1.get()), QStringList{华庭客服});
        s->List1->setCurrentRow(0);
        s->List1_DblClick();
        QVERIFY(!s->List1->isVisible());
        QTreeWidgetItem* d = dept(s, 华庭客服);
        QCOMPARE(s->TreeView1->currentItem(), d);
        QVERIFY(d->isExpanded());
        // Selecting by the search reads no vouchers.
        QCOMPARE(d->childCount(), 0);
        s->Text6->setText(QStringLiteral("无此部门"));
        QCOMPARE(s->List1->count(), 0);
        s->Text6->clear();
        QVERIFY(!s->List1->isVisible());
    }

    void sheetsOfSeven_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<QList<int>>("sizes");
        QTest::newRow("none") << 0 << QList<int>{};
        QTest::newRow("seven") << 7 << QList<int>{7};
        QTest::newRow("eight") << 8 << QList<int>{7, 1};
        QTest::newRow("fourteen") << 14 << QList<int>{7, 7};
        QTest::newRow("fifteen") << 15 << QList<int>{7, 7, 1};
    }
    void sheetsOfSeven()
    {
        QFETCH(int, lines);
        QFETCH(QList<int>, sizes);
        std::vector<Shell::IncomeVoucherLine> ls;
        for (int i = 1; i <= lines; ++i)
            ls.push_back({QString::number(i), {}, {}, Money::fromInt(i), {}});
        QList<int> got;
        int expected = 1;
        for (const auto& sheet : Shell::sheetsOfSeven(ls)) {
            got << static_cast<int>(sheet.size());
            for (const auto& l : sheet)
                QCOMPARE(l.summary, QString::number(expected++));
        }
        QCOMPARE(got, sizes);
        QCOMPARE(Shell::sheetTitle(QStringLiteral("SR-1"), 3), QStringLiteral("SR-1-03"));
        QCOMPARE(Shell::sheetTitle(QStringLiteral("SR"), 100), QStringLiteral("SR-100"));
    }

    // Approval stores the moment and 1; a voucher audited or deleted
    // meanwhile is refused and nothing is written.
    void approve()
    {
        const QDateTime now(QDate(2024, 6, 1), QTime(14, 5, 9));
        QCOMPARE(Income::approve(5, true, now), AuditResult::Saved);
        QCOMPARE(column(QStringLiteral("SELECT 审批日期, 审批同意 FROM 收入凭证 WHERE ID = 5")),
                 QStringList{QStringLiteral("2024-06-01 14:05:09|1")});
        QCOMPARE(Income::approve(5, true, now.addDays(1)), AuditResult::Changed);
        QCOMPARE(column(QStringLiteral("SELECT 审批日期 FROM 收入凭证 WHERE ID = 5")),
                 QStringList{QStringLiteral("2024-06-01 14:05:09")});
        // Query mode may audit again, but not a deleted voucher.
        QCOMPARE(Income::approve(12, false, now), AuditResult::Saved);
        QCOMPARE(Income::approve(999, false, now), AuditResult::Changed);
    }

    // Rejection clears exactly the matching voucher-number columns and
    // stores the day alone; all or nothing.
    void reject()
    {
        f->exec(QStringLiteral("UPDATE 票据 SET 退票凭证编号 = 'SR-2024-0005', 税额凭证编号 = 'SR-2024-0006'"
                               " WHERE 入库单编号 = '2024-00000002' AND 票据编号 = '00000052';"));
        const QString others = QStringLiteral(
            "SELECT 票据编号, 收款凭证编号, 退票凭证编号, 内换凭证编号, 税额凭证编号 FROM 票据"
            " WHERE COALESCE(收款凭证编号, 退票凭证编号, 内换凭证编号, 税额凭证编号) IS NOT NULL ORDER BY ID");
        const QStringList before = column(others);

        // A failure at the fourth statement keeps everything.
        f->exec(QStringLiteral("CREATE TRIGGER fail4 BEFORE UPDATE OF 税额凭证编号 ON 票据"
                               " BEGIN SELECT RAISE(ABORT, 'injected'); END;"));
        QVERIFY_THROWS_EXCEPTION(Db::DbError,
                                 Income::reject(6, QStringLiteral("SR-2024-0006"), true, QDate(2024, 6, 2)));
        QCOMPARE(column(others), before);
        QCOMPARE(column(QStringLiteral("SELECT 审批日期 FROM 收入凭证 WHERE ID = 6")),
                 QStringList{QStringLiteral("NULL")});
        f->exec(QStringLiteral("DROP TRIGGER fail4;"));

        QCOMPARE(Income::reject(5, QStringLiteral("SR-2024-0005"), true, QDate(2024, 6, 2)), AuditResult::Saved);
        QCOMPARE(column(QStringLiteral("SELECT 审批日期, 审批同意 FROM 收入凭证 WHERE ID = 5")),
                 QStringList{QStringLiteral("2024-06-02|0")});
        QStringList expected = before;
        expected.replaceInStrings(QStringLiteral("SR-2024-0005"), QStringLiteral("NULL"));
        // A bill left without any voucher number drops out of the list.
        QCOMPARE(column(others), expected.filter(QStringLiteral("SR-")));
        QVERIFY(column(QStringLiteral("SELECT 票据编号 FROM 票据 WHERE 退票凭证编号 = 'SR-2024-0005'")).isEmpty());
        QCOMPARE(column(QStringLiteral(
                     "SELECT 税额凭证编号 FROM 票据 WHERE 入库单编号 = '2024-00000002' AND 票据编号 = '00000052'")),
                 QStringList{QStringLiteral("SR-2024-0006")});

        // Already audited in normal mode: nothing written.
        const QStringList now = column(others);
        QCOMPARE(Income::reject(12, QStringLiteral("SR-2024-0003"), true, QDate(2024, 6, 3)), AuditResult::Changed);
        QCOMPARE(column(others), now);
    }

    // The voucher as sheets: header, lines, totals, paging and the counter.
    void voucherSheets()
    {
        const qint64 id = voucherWithLines(*f, QStringLiteral("SR-A-9"), 15);
        auto* s = open();
        QTreeWidgetItem* node = clickVoucher(s, 华庭客服, QStringLiteral("SR-A-9"));
        QVERIFY(node);
        QCOMPARE(s->Label5[0]->text(), QStringLiteral("SR-A-9-01"));
        QCOMPARE(s->Label5[1]->text(), QStringLiteral("2024/5/2"));
        QCOMPARE(s->Label5[2]->text(), 华庭客服);
        QCOMPARE(s->Label5[3]->text(), QStringLiteral("现金"));
        QCOMPARE(s->Label5[4]->text(), QStringLiteral("2024/5/3 10:00:00"));
        QCOMPARE(s->Label4->text(), QStringLiteral("制单人：杨帆"));
        QCOMPARE(s->Label10->text(), QStringLiteral("该凭证为：收入凭证"));
        QCOMPARE(s->Label3->text(), QStringLiteral("第 1 张 共 3 张"));
        QCOMPARE(s->Text1[0]->text(), QStringLiteral("第1行"));
        // A Null debit shows 0.00 and counts 0.
        QCOMPARE(s->Text4[0]->text(), QStringLiteral("0.00"));
        QCOMPARE(s->Text5[6]->text(), QStringLiteral("7.00"));
        QCOMPARE(s->Text5[7]->text(), QStringLiteral("28.00"));
        QCOMPARE(s->Text4[7]->text(), QStringLiteral("6.00"));
        QCOMPARE(s->Text1[7]->text(), QStringLiteral("合计：贰拾捌圆整"));
        QCOMPARE(s->Label6[0]->text(), QStringLiteral("贷方总计：120.00元"));
        QCOMPARE(s->Label6[1]->text(), QStringLiteral("借方总计：14.00元"));
        QCOMPARE(node->background(0).color(), QColor(0, 192, 192));

        s->resize(1280, 860);
        s->Command1_Click(1); // "<" on sheet 1
        QCOMPARE(s->Label3->text(), QStringLiteral("第 1 张 共 3 张"));
        s->Command1_Click(3);
        QCOMPARE(s->Label3->text(), QStringLiteral("第 3 张 共 3 张"));
        QCOMPARE(s->Label5[0]->text(), QStringLiteral("SR-A-9-03"));
        QCOMPARE(s->Text1[0]->text(), QStringLiteral("第15行"));
        QCOMPARE(s->Text1[1]->text(), QString());
        QCOMPARE(s->Text5[1]->text(), QString());
        QCOMPARE(s->Text5[7]->text(), QStringLiteral("15.00"));
        s->Command1_Click(2); // ">" on the last
        QCOMPARE(s->Label3->text(), QStringLiteral("第 3 张 共 3 张"));
        s->Command1_Click(0);
        QCOMPARE(s->Label3->text(), QStringLiteral("第 1 张 共 3 张"));
        QCOMPARE(s->Label5[0]->text(), QStringLiteral("SR-A-9-01"));
        // The whole-voucher totals stay while paging.
        QCOMPARE(s->Label6[0]->text(), QStringLiteral("贷方总计：120.00元"));
        Q_UNUSED(id);
        saveShot(s, QStringLiteral("frm收入凭证审核"));

        // A voucher without lines: the cleared form, paging off.
        QVERIFY(clickVoucher(s, QStringLiteral("东城物业管理处"), QStringLiteral("SR-2024-0010")));
        QCOMPARE(s->Label3->text(), QStringLiteral("第 0 张 共 0 张"));
        QCOMPARE(s->Label5[0]->text(), QString());
        QCOMPARE(s->Text5[0]->text(), QStringLiteral("0.00"));
        for (QPushButton* b : s->Command1)
            QVERIFY(!b->isEnabled());
        QVERIFY(!s->Label9->isVisibleTo(s));
    }

    // The voucher sheet's cells only show: Tab goes from the tree past
    // them, straight to the buttons.
    void sheetCellsAreNoTabStops()
    {
        auto* s = open();
        QVERIFY(clickVoucher(s, 华庭客服, QStringLiteral("SR-2024-0006")));
        s->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(s));
        for (const auto* column : {&s->Text1, &s->Text2, &s->Text3, &s->Text4, &s->Text5})
            for (QLineEdit* cell : *column)
                QVERIFY2(!(cell->focusPolicy() & Qt::TabFocus), qPrintable(cell->objectName()));
        s->TreeView1->setFocus();
        QStringList stops;
        for (int i = 0; i < 40 && QApplication::focusWidget() != s->Command5; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            stops << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(QApplication::focusWidget(), s->Command5);
        QVERIFY2(stops.size() < 10, qPrintable(stops.join(' ')));
    }

    // Totals past the money range show so, in words too; the figures of
    // the lines stay.
    void totalsPastTheRange()
    {
        voucherWithLines(*f, QStringLiteral("SR-A-8"), 9);
        f->exec("UPDATE 收入凭证明细 SET 贷方金额 = 900000000000000 WHERE 摘要 IN ('第2行', '第3行', '第9行')");
        auto* s = open();
        QVERIFY(clickVoucher(s, 华庭客服, QStringLiteral("SR-A-8")));
        QCOMPARE(s->Text5[1]->text(), QStringLiteral("900000000000000.00"));
        QVERIFY(showsWholeText(s->Text5[1]));
        QCOMPARE(s->Text5[7]->text(), QStringLiteral("金额超出范围"));
        QCOMPARE(s->Text4[7]->text(), QStringLiteral("6.00"));
        QCOMPARE(s->Text1[7]->text(), QStringLiteral("合计：金额超出范围"));
        QCOMPARE(s->Label6[0]->text(), QStringLiteral("贷方总计：金额超出范围"));
        QCOMPARE(s->Label6[1]->text(), QStringLiteral("借方总计：8.00元"));
        saveShot(s, QStringLiteral("frm收入凭证审核-金额超出范围"));
        // The second sheet alone stays inside the range.
        s->Command1_Click(2);
        QCOMPARE(s->Text5[7]->text(), QStringLiteral("900000000000008.00"));
        QVERIFY(showsWholeText(s->Text5[7]));
        QCOMPARE(s->Label6[0]->text(), QStringLiteral("贷方总计：金额超出范围"));
    }

    // A clerk's long values: two 25-character voucher numbers that differ
    // in their last digit, a 40-character department, 13-character 摘要s,
    // 12-digit amounts, attached bills of 25-character books, 20-digit
    // numbers and 39-character payers. Each voucher number shows whole,
    // the 摘要s from their start, every figure whole.
    void longValues()
    {
        namespace Long = TestSupport::LongValues;
        f->exec(QStringLiteral("UPDATE 职能部门new SET 职能部门名称 = '%1' WHERE 职能部门编号 = 'D0201';")
                    .arg(Long::department()));
        const QString second = Long::VoucherNumber.left(24) + QLatin1Char('2');
        for (const QString& number : {Long::VoucherNumber, second}) {
            const QString bills = Long::BillNumber.left(18) + number.right(1);
            const qint64 id = voucherWithLines(*f, number, 0);
            QString sql = QStringLiteral("UPDATE 收入凭证 SET 金额 = %1 WHERE ID = %2;").arg(Long::Amount).arg(id);
            for (int i = 0; i < 7; ++i)
                sql += QStringLiteral("INSERT INTO 收入凭证明细 (凭证ID, 摘要, 科目代号, 科目名称, 借方金额, 贷方金额)"
                                      " VALUES (%1, '%2', '6001', '主营业务收入', %3, %3);")
                           .arg(id)
                           .arg(Long::Summary, Long::VoucherLineAmounts[i]);
            for (int i = 0; i < 3; ++i)
                sql +=
                    QStringLiteral("INSERT INTO 收入凭证附件清单 (凭证ID, 票据本编号, 票据编号, 付款人, 开票日期,"
                                   " 开票人, 收款人, 收款日期, 金额, 税额) VALUES (%1, '%2', '%3', '%4',"
                                   " '2026-12-13', '欧阳某某', '欧阳某某', '2026-12-13', %5, %5);"
                                   "INSERT INTO 票据开票数据 (入库单编号, 票据编号, 项目, 摘要, 单位, 数量, 单价, 金额,"
                                   " 税额, 科目代号) VALUES ('%2', '%3', '物业服务费', '%6', '月', 1, %5, %5, %5,"
                                   " '6001');")
                        .arg(id)
                        .arg(Long::BookNumber, bills + QString::number(i), Long::payee(), Long::Amount, Long::Summary);
            f->exec(sql);
        }
        auto* s = open();
        s->resize(1280, 860);
        for (const QString& number : {Long::VoucherNumber, second}) {
            QVERIFY(clickVoucher(s, Long::department(), number));
            QCOMPARE(s->Label5[0]->text().left(25), number);
            QCOMPARE(s->Text1[0]->text(), Long::Summary);
            QCOMPARE(s->MSFlexGrid1->Rows(), 5);
            s->MSFlexGrid1->setRow(1);
            s->MSFlexGrid1_Click();
            QCOMPARE(s->Label8[5]->text(), Long::BillNumber.left(18) + number.right(1) + "0");
            const QStringList faults = screenFaults(s);
            QVERIFY2(faults.isEmpty(), qPrintable(number + '\n' + faults.join('\n')));
        }
        saveShot(s, QStringLiteral("frm收入凭证审核-长值"));
    }

    // The approval mark and the 同意 / 不同意 rule over the audit states.
    void buttonRule_data()
    {
        QTest::addColumn<QString>("update");
        QTest::addColumn<QString>("mark");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("kind");
        QTest::newRow("pending") << QString() << QString() << true << QStringLiteral("该凭证为：收入凭证");
        QTest::newRow("approved") << QStringLiteral("审批日期 = '2024-06-01', 审批同意 = 1")
                                  << QStringLiteral("通过审核") << true << QStringLiteral("该凭证为：收入凭证");
        QTest::newRow("rejected") << QStringLiteral("审批日期 = '2024-06-01', 审批同意 = 0")
                                  << QStringLiteral("未通过审核") << false << QStringLiteral("该凭证为：收入凭证");
        QTest::newRow("empty flag") << QStringLiteral("审批日期 = '2024-06-01', 审批同意 = NULL")
                                    << QStringLiteral("通过审核") << true << QStringLiteral("该凭证为：收入凭证");
        QTest::newRow("void") << QStringLiteral("作废日期 = '2024-06-01'") << QString() << false
                              << QStringLiteral("该凭证为：收入凭证");
        QTest::newRow("transfer") << QStringLiteral("转帐 = 1") << QString() << true
                                  << QStringLiteral("该凭证为：转帐凭证");
        QTest::newRow("transfer empty") << QStringLiteral("转帐 = NULL") << QString() << true
                                        << QStringLiteral("该凭证为：收入凭证");
    }
    void buttonRule()
    {
        QFETCH(QString, update);
        QFETCH(QString, mark);
        QFETCH(bool, enabled);
        QFETCH(QString, kind);
        auto* s = open();
        // Read the tree first: an audited voucher stays as listed.
        s->TreeView1_NodeClick(dept(s, 华庭客服));
        if (!update.isEmpty())
            f->exec(QStringLiteral("UPDATE 收入凭证 SET %1 WHERE ID = 6;").arg(update));
        QVERIFY(clickVoucher(s, 华庭客服, QStringLiteral("SR-2024-0006")));
        QCOMPARE(s->Label9->isVisibleTo(s), !mark.isEmpty());
        if (!mark.isEmpty())
            QCOMPARE(s->Label9->text(), mark);
        QCOMPARE(s->Command2->isEnabled(), enabled);
        QCOMPARE(s->Command3->isEnabled(), enabled);
        QCOMPARE(s->Label10->text(), kind);
        // The receiving mode shows only for a voucher known not to be a transfer.
        QCOMPARE(s->Label5[3]->text(),
                 update.startsWith(QStringLiteral("转帐")) ? QString() : QStringLiteral("银行转帐"));
        QVERIFY(s->Command5->isEnabled());
        QVERIFY(s->Command7->isEnabled());
    }

    // A voucher without lines, clicked right after an approvable one, can
    // be neither approved nor rejected.
    void voucherWithoutLines()
    {
        const qint64 id = voucherWithLines(*f, QStringLiteral("SR-2024-0099"), 0);
        f->exec(QStringLiteral("UPDATE 收入凭证 SET 作废日期 = '2024-06-01' WHERE ID = %1;").arg(id));
        auto* s = open();
        QVERIFY(clickVoucher(s, 华庭客服, QStringLiteral("SR-2024-0006")));
        QVERIFY(s->Command2->isEnabled() && s->Command3->isEnabled());
        QTreeWidgetItem* d = dept(s, 华庭客服);
        QTreeWidgetItem* empty = nullptr;
        for (int i = 0; i < d->childCount(); ++i)
            if (numberOfNodeText(d->child(i)->text(0)) == QStringLiteral("SR-2024-0099"))
                empty = d->child(i);
        QVERIFY(empty);
        s->TreeView1_NodeClick(empty);
        QVERIFY(!s->Command2->isEnabled());
        QVERIFY(!s->Command3->isEnabled());
        QCOMPARE(s->MSFlexGrid2->Rows(), 1);
    }

    // 同意 on the screen: the question, the write, the node gone and no
    // node selected; a department node asks nothing.
    void approveOnScreen()
    {
        auto* s = open();
        s->TreeView1_NodeClick(dept(s, 华庭客服));
        s->Command2_Click();
        QVERIFY(Dialogs::shown().empty());
        QVERIFY(clickVoucher(s, 华庭客服, QStringLiteral("SR-2024-0006")));
        Dialogs::queueAnswer(vbNo);
        s->Command2_Click();
        QCOMPARE(column(QStringLiteral("SELECT 审批日期 FROM 收入凭证 WHERE ID = 6")),
                 QStringList{QStringLiteral("NULL")});
        Dialogs::queueAnswer(vbYes);
        s->Command2_Click();
        QCOMPARE(Dialogs::shownPrompts(),
                 (QStringList{QStringLiteral("是否确认同意？"), QStringLiteral("是否确认同意？")}));
        QCOMPARE(Dialogs::shown().back().buttons, vbYesNo + vbInformation);
        QCOMPARE(column(QStringLiteral("SELECT 审批同意 FROM 收入凭证 WHERE ID = 6")),
                 QStringList{QStringLiteral("1")});
        QVERIFY(column(QStringLiteral("SELECT 审批日期 FROM 收入凭证 WHERE ID = 6")).front().size() == 19);
        QCOMPARE(childTexts(dept(s, 华庭客服)), QStringList{QStringLiteral("SR-2024-0005 【6845.00】")});
        QCOMPARE(s->Label3->text(), QStringLiteral("第 0 张 共 0 张"));
        // Nothing selected: a further 同意 or 打印凭证 does nothing.
        Dialogs::clearShown();
        s->Command2_Click();
        s->Command3_Click();
        QVERIFY(Dialogs::shown().empty());
    }

    // 不同意 of a voucher another user audited meanwhile: the message,
    // nothing written, the department read again.
    void conflictOnScreen()
    {
        auto* s = open();
        QVERIFY(clickVoucher(s, 华庭客服, QStringLiteral("SR-2024-0005")));
        f->exec(QStringLiteral("UPDATE 收入凭证 SET 审批日期 = '2024-06-01', 审批同意 = 1 WHERE ID = 5;"));
        const QStringList bills =
            column(QStringLiteral("SELECT 收款凭证编号 FROM 票据 WHERE 收款凭证编号 IS NOT NULL ORDER BY ID"));
        Dialogs::queueAnswer(vbYes);
        s->Command3_Click();
        QCOMPARE(Dialogs::shownPrompts().last(),
                 QStringLiteral("收入凭证【SR-2024-0005】已被其他用户审核或删除，本次操作未保存！"));
        QCOMPARE(column(QStringLiteral("SELECT 收款凭证编号 FROM 票据 WHERE 收款凭证编号 IS NOT NULL ORDER BY ID")),
                 bills);
        QCOMPARE(column(QStringLiteral("SELECT 审批同意 FROM 收入凭证 WHERE ID = 5")),
                 QStringList{QStringLiteral("1")});
        QCOMPARE(childTexts(dept(s, 华庭客服)), QStringList{QStringLiteral("SR-2024-0006 【450.00】")});

        // Rejecting the other one detaches its bills.
        QVERIFY(clickVoucher(s, 华庭客服, QStringLiteral("SR-2024-0006")));
        Dialogs::queueAnswer(vbYes);
        s->Command3_Click();
        QCOMPARE(column(QStringLiteral("SELECT 审批同意 FROM 收入凭证 WHERE ID = 6")),
                 QStringList{QStringLiteral("0")});
        QVERIFY(column(QStringLiteral("SELECT ID FROM 票据 WHERE 税额凭证编号 = 'SR-2024-0006'"
                                      " OR 收款凭证编号 = 'SR-2024-0006'"))
                    .isEmpty());
    }

    // Query mode on and off, with the state texts in the tree.
    void queryMode()
    {
        auto* s = open();
        s->Check1->setChecked(true);
        s->Check1_Click();
        QCOMPARE(s->TreeView1->topLevelItemCount(), 0);
        QVERIFY(s->Command6->isEnabled());
        QVERIFY(!s->Command2->isEnabled());
        s->DTPicker1[0]->setDate(QDate::currentDate().addDays(-30));
        s->Command6_Click();
        QVERIFY(dept(s, QStringLiteral("华庭物业管理处")));
        QVERIFY(!dept(s, QStringLiteral("翠湖物业管理处")));
        QVERIFY(clickVoucher(s, QStringLiteral("华庭物业管理处"), QStringLiteral("SR-2024-0011")));
        QCOMPARE(s->Label9->text(), QStringLiteral("通过审核"));
        QCOMPARE(s->Label10->text(), QStringLiteral("该凭证为：转帐凭证"));
        QVERIFY(s->Command2->isEnabled());
        s->Check1->setChecked(false);
        s->Check1_Click();
        QVERIFY(!s->Command6->isEnabled());
        QVERIFY(s->Command2->isEnabled());
        QVERIFY(dept(s, QStringLiteral("翠湖物业管理处")));
        // The panel keeps what it showed.
        QCOMPARE(s->Label9->text(), QStringLiteral("通过审核"));
    }

    // 打印凭证 hands the voucher and its panel texts over; a department
    // node hands nothing.
    void receiptHandOff()
    {
        QList<Shell::ReceiptPrintRequest> got;
        Shell::setReceiptPrintHandler([&](const Shell::ReceiptPrintRequest& r) { got << r; });
        auto* s = open();
        QVERIFY(clickVoucher(s, 华庭客服, QStringLiteral("SR-2024-0005")));
        s->Command1_Click(3);
        s->Command5_Click();
        QCOMPARE(got.size(), 1);
        const Shell::ReceiptPrintRequest& r = got.front();
        QCOMPARE(r.voucherId, 5);
        QCOMPARE(r.voucherNumber, QStringLiteral("SR-2024-0005"));
        QCOMPARE(r.voucherDate, QDate::currentDate().addDays(-3));
        QCOMPARE(r.department, 华庭客服);
        QCOMPARE(r.receivingMode, QStringLiteral("现金"));
        QCOMPARE(r.maker, QStringLiteral("制单人：杨帆"));
        QCOMPARE(r.approval, QString());
        QCOMPARE(r.creditTotalLine, QStringLiteral("贷方总计：6845.00元"));
        QCOMPARE(r.debitTotalLine, QStringLiteral("借方总计：6845.00元"));
        s->TreeView1_NodeClick(dept(s, 华庭客服));
        s->Command5_Click();
        QCOMPARE(got.size(), 1);
        Shell::setReceiptPrintHandler({});
    }

    // 打印附件 with only the header row prints nothing; 退出 and a new
    // opening load the tree again.
    void exitAndReopen()
    {
        auto* s = open();
        s->Command7_Click();
        QVERIFY(Dialogs::shown().empty());
        s->Command4_Click();
        QVERIFY(!Screens::existing<frm收入凭证审核>());
        f->exec(
            QStringLiteral("UPDATE 收入凭证 SET 审批日期 = '2024-06-01', 审批同意 = 1 WHERE 收款部门编号 = 'D04';"));
        s = open();
        QVERIFY(!dept(s, QStringLiteral("东城物业管理处")));
    }

    // The menu command that opens the screen shows the hourglass while it
    // loads; the screen's own loading of the tree shows none of its own.
    void loadingSetsNoHourglass()
    {
        Module1::LoginPostCode = QStringLiteral("P001");
        auto* s = Screens::load<frm收入凭证审核>();
        QList<bool> busy;
        connect(s->TreeView1->model(), &QAbstractItemModel::rowsInserted, s,
                [&busy] { busy << (QApplication::overrideCursor() != nullptr); });
        Screens::show<frm收入凭证审核>();
        if (!s->已激活)
            s->Form_Activate();
        QVERIFY(!busy.isEmpty());
        QVERIFY(!busy.contains(true));
    }

    // The splitter keeps its limits; a double-click restores the layout.
    void splitter()
    {
        auto* s = open();
        s->resize(1200, 900);
        s->Form_Resize();
        const int listWidth = s->清单宽度;
        s->Picture5_MouseDown(0);
        s->Picture5_MouseMove(-100000);
        QCOMPARE(Forms::twipsRect(s->Picture5).x(), 495); // 500 twips at 15 per pixel
        s->Picture5_MouseMove(100000);
        QVERIFY(Forms::twipsRect(s->Picture5).x() <= Platform::toTwips(s->Frame1->width()) - 1000);
        s->Picture5_MouseUp();
        s->Picture5_DblClick();
        QVERIFY(std::abs(Forms::twipsRect(s->MSFlexGrid1).width() - listWidth) <= 15);
    }
};

QTEST_MAIN(TestAudit)
#include "tst_audit.moc"
