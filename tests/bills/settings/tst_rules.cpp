// The bill settings' rules and storage, and the readers the bill screens
// call, over the demo data.

#include "ScreenTestCase.h"
#include "bills/settings/BillsSettings.h"
#include "bills/settings/BookSharing.h"
#include "bills/settings/ManagerGroups.h"
#include "bills/settings/Readers.h"
#include "bills/settings/TaxMachines.h"
#include "platform/db/Db.h"

#include <QtTest>

using namespace BillsSettings;
using TestSupport::Fixture;

// Qt Test cases for the bill settings functions, each run against the demo database that
// `Fixture::Demo` sets up. They cover the readers that map a post and a right to manager groups,
// bill types, departments and tax machines, the text-form helpers, and the writes for groups,
// members, managed rows, machines and sharing. A typical case builds its own fixture, adds rows or
// SQLite triggers through `exec`, calls one function and compares the result, or rows read back
// through `rows`, with fixed expectations. Triggers that raise ABORT make a write fail partway, so
// a case can show that the failed write left its tables exactly as they were.
Q_DECLARE_METATYPE(BillsSettings::Right)
Q_DECLARE_METATYPE(BillsSettings::MemberResult)

namespace {

// Turns groups into id strings in their given order, keeping duplicates, so a whole result
// compares as one joined string such as "2,2,3".
QStringList groupIds(const std::vector<ManagerGroup>& groups)
{
    QStringList ids;
    for (const auto& g : groups)
        ids << QString::number(g.id);
    return ids;
}

// Every row of a table as "col|col|..." lines, sorted by its first column.
QStringList rows(const QString& table, const QString& columns, const QString& where = QString())
{
    // Builds e.g. `SELECT 管理人ID FROM 票据管理人组 WHERE 管理人ID <= 3 ORDER BY 1`; an empty `where` adds no
    // WHERE clause at all. `where` is pasted into the SQL as written, so callers double any quote
    // inside it.
    return TestSupport::column(QStringLiteral("SELECT %1 FROM %2%3 ORDER BY 1")
                                   .arg(columns, table, where.isEmpty() ? QString() : " WHERE " + where));
}

// Codes only, in result order, so a list compares without the names and flags.
QStringList billTypeCodes(const std::vector<BillType>& types)
{
    QStringList codes;
    for (const auto& t : types)
        codes << t.code;
    return codes;
}

// Machine numbers in result order; several cases join them with commas before comparing.
QStringList machineNumbersOf(const std::vector<TaxMachine>& list)
{
    QStringList n;
    for (const auto& m : list)
        n << m.number;
    return n;
}

} // namespace

// Each private slot is one case that QTest runs. A slot ending in `_data` fills the table that its
// same-named case reads with QFETCH, one run per `newRow`.
class TestRules : public QObject {
    Q_OBJECT

private slots:
    // ---- Readers ----

    void groupsOfPost_data()
    {
        // An expected `groups` of "" means the post gets no group for that right; otherwise it is
        // the group ids joined by commas.
        QTest::addColumn<QString>("post");
        QTest::addColumn<Right>("right");
        QTest::addColumn<QString>("groups");
        QTest::newRow("bill desk: stock-in") << "P004" << Right::StockIn << "1";
        QTest::newRow("bill desk: audit") << "P004" << Right::Audit << "1";
        QTest::newRow("manager without stock-in") << "P005" << Right::StockIn << "";
        QTest::newRow("manager: issue") << "P005" << Right::Issue << "2";
        QTest::newRow("cashier: issue only") << "P002" << Right::Issue << "1";
        QTest::newRow("cashier: no write-off") << "P002" << Right::WriteOff << "";
        QTest::newRow("fees clerk: write-off") << "P007" << Right::WriteOff << "2";
        QTest::newRow("fees clerk: no issue") << "P007" << Right::Issue << "";
        // P003 is the member who has left: the rows below expect stock-in and issue refused but
        // write-off still granted.
        QTest::newRow("left member: no stock-in") << "P003" << Right::StockIn << "";
        QTest::newRow("left member: no issue") << "P003" << Right::Issue << "";
        QTest::newRow("left member still writes off") << "P003" << Right::WriteOff << "1";
        QTest::newRow("finance manager: audit") << "P001" << Right::Audit << "1";
        // The 翠湖 post P008 resolves to group 3, the only case here that reaches that group.
        QTest::newRow("翠湖: stock-in") << "P008" << Right::StockIn << "3";
        // An empty post yields no group at all.
        QTest::newRow("super user (no post)") << "" << Right::Issue << "";
        // Lower case and a trailing blank still match P005 and give the same group as "P005".
        QTest::newRow("post code compares as the server does") << "p005 " << Right::Issue << "2";
    }

    void groupsOfPost()
    {
        QFETCH(QString, post);
        QFETCH(Right, right);
        QFETCH(QString, groups);
        Fixture f(Fixture::Demo);
        // `groupIds` keeps order and duplicates, so this comparison also checks that each group
        // appears only once here.
        QCOMPARE(groupIds(BillsSettings::groupsOfPost(post, right)).join(','), groups);
    }

    void groupsOfPostOncePerMemberRow()
    {
        Fixture f(Fixture::Demo);
        // P005 already sits in group 2, so after these inserts it has rows in groups 2, 2 and 3.
        f.exec("INSERT INTO 票据管理人员 (部门, 岗位, 管理人ID, 领用) VALUES ('D02 华庭物业管理处', 'P005', 2, 1);"
               "INSERT INTO 票据管理人员 (部门, 岗位, 管理人ID, 领用) VALUES ('D03 翠湖物业管理处', 'P005', 3, 1);");
        auto g = BillsSettings::groupsOfPost("P005", Right::Issue);
        // One result per member row, not per distinct group: group 2 appears twice.
        QCOMPARE(groupIds(g).join(','), QStringLiteral("2,2,3"));
        // Each entry carries its group's own name; the third entry is group 3.
        QCOMPARE(g[2].name, QStringLiteral("翠湖管理处票据组"));
    }

    void groupTypesAndDepartments()
    {
        Fixture f(Fixture::Demo);
        // Codes come back in code order, and a group id with no rows, such as 99, gives an empty
        // list.
        QCOMPARE(groupBillTypeCodes(1), QStringList({"01", "02", "03", "04", "ZS01"}));
        QCOMPARE(groupBillTypeCodes(2), QStringList({"03", "04", "05"}));
        QCOMPARE(groupBillTypeCodes(99), QStringList());
        auto d = groupDepartments(2);
        QCOMPARE(d.size(), size_t(3));
        // A department entry holds its code and name apart; joined with a blank they give the
        // listed text.
        QCOMPARE(d[0].code + ' ' + d[0].name, QStringLiteral("D02 华庭物业管理处"));
        QCOMPARE(d[2].code, QStringLiteral("D0202"));
        // A code the department table does not know is not listed.
        f.exec("INSERT INTO 票据管理人管理部门 (管理人ID, 部门) VALUES (2, 'X99');");
        // Still three, because `groupDepartments` skips X99. `departmentCodesOfPost` below does
        // list it, as it returns the stored codes without checking them against the department
        // table.
        QCOMPARE(groupDepartments(2).size(), size_t(3));

        // Across the groups of a post: audit departments in stored order.
        QCOMPARE(departmentCodesOfPost("P005", Right::Audit), QStringList({"D02", "D0201", "D0202", "X99"}));
        // P007 holds no audit right in any group, so no departments are listed.
        QCOMPARE(departmentCodesOfPost("P007", Right::Audit), QStringList());
    }

    void groupBillTypesFromTheSource()
    {
        Fixture f(Fixture::Demo);
        // A code the source does not know.
        f.exec("INSERT INTO 票据管理人票据类型 (管理人ID, 票据类型代号) VALUES (1, 'X9');");
        auto types = groupBillTypes(1);
        // 'X9' is left out even though it is stored for group 1, so the list matches the group's
        // known types.
        QCOMPARE(billTypeCodes(types), QStringList({"01", "02", "03", "04", "ZS01"}));
        const BillType& vat = types[0];
        QCOMPARE(vat.name, QStringLiteral("增值税普通发票"));
        QCOMPARE(vat.category, QStringLiteral("发票"));
        QVERIFY(vat.taxControlled && !vat.fixedValue);
        QCOMPARE(vat.faceValue, Money()); // Null as 0
        // Count comes from the bill type source and is expected to be 50 here, the same as for the
        // deposit type below.
        QCOMPARE(vat.count, 50);
        const BillType& parking = types[3];
        QVERIFY(parking.fixedValue && !parking.taxControlled);
        QCOMPARE(parking.faceValue, Money::fromInt(5));
        const BillType& deposit = types[4];
        QCOMPARE(deposit.name, QStringLiteral("押金收据"));
        QCOMPARE(deposit.category, QStringLiteral("Z收据"));
        QVERIFY(!deposit.taxControlled && !deposit.fixedValue);
        QCOMPARE(deposit.faceValue, Money());
        QCOMPARE(deposit.count, 50);
        // An unknown group yields no types, not an error.
        QVERIFY(groupBillTypes(99).empty());
    }

    void billTypesOfPostForWriteOff()
    {
        Fixture f(Fixture::Demo);
        // One per group row, shortest code first; codes the source does not
        // know are left out.
        f.exec("INSERT INTO 票据管理人票据类型 (管理人ID, 票据类型代号) VALUES (2, '1'), (2, 'ZS01');"
               "INSERT INTO 票据管理人员 (部门, 岗位, 管理人ID, 核销) VALUES ('D03 翠湖物业管理处', 'P005', 3, 1);");
        // Group 2 contributes 03, 04, 05 and ZS01, and group 3 contributes 03 and ZS02, so 03 is
        // listed twice. Group 2's stored '1' is not a known type and is dropped.
        QCOMPARE(billTypeCodes(billTypesOfPost("P005", Right::WriteOff)),
                 QStringList({"03", "03", "04", "05", "ZS01", "ZS02"}));
        auto left = billTypesOfPost("P003", Right::WriteOff); // a member who left still counts
        QCOMPARE(billTypeCodes(left), QStringList({"01", "02", "03", "04", "ZS01"}));
        // Index 3 is the parking type: its name comes from the source, with face value 5.
        QCOMPARE(left[3].name, QStringLiteral("停车费定额发票"));
        QCOMPARE(left[3].faceValue, Money::fromInt(5));
        // P007 has no issue right, so no types.
        QVERIFY(billTypesOfPost("P007", Right::Issue).empty());
    }

    void machinesValidOnDay_data()
    {
        QTest::addColumn<QDate>("day");
        // A group of 0 selects the overload without a group.
        QTest::addColumn<int>("group"); // 0: all
        QTest::addColumn<QString>("machines");
        // 101 from 2022-01-01; 102 from 2023-07-01; 103 2020-03-01 to
        // 2023-06-30; 104 never started.
        QTest::newRow("today") << QDate(2024, 5, 1) << 0 << "499000101,499000102";
        // The stop day already excludes a machine, so 103, which stops on 2023-06-30, is valid
        // only up to 06-29.
        QTest::newRow("stop day: no longer valid") << QDate(2023, 6, 30) << 0 << "499000101";
        QTest::newRow("day before the stop") << QDate(2023, 6, 29) << 0 << "499000101,499000103";
        // The start day includes a machine: 102 is valid from 2023-07-01 itself.
        QTest::newRow("start day: valid") << QDate(2023, 7, 1) << 0 << "499000101,499000102";
        QTest::newRow("day before the start") << QDate(2021, 12, 31) << 0 << "499000103";
        QTest::newRow("a group's departments") << QDate(2024, 5, 1) << 2 << "499000101,499000102";
        // Group 3's only machine, 103, stopped in 2023, so in 2024 the list is empty, while the
        // next row finds it on 2023-01-01.
        QTest::newRow("a group without machines in service") << QDate(2024, 5, 1) << 3 << "";
        QTest::newRow("a group's machine in its time") << QDate(2023, 1, 1) << 3 << "499000103";
    }

    void machinesValidOnDay()
    {
        QFETCH(QDate, day);
        QFETCH(int, group);
        QFETCH(QString, machines);
        Fixture f(Fixture::Demo);
        // Calls the one-argument overload when no group is asked for, which lists machines of
        // every department.
        auto list = group ? machinesValidOn(day, group) : machinesValidOn(day);
        QCOMPARE(machineNumbersOf(list).join(','), machines);
    }

    void machineStartedDuringTheDay()
    {
        // A start or stop stored with a time of day counts for the whole day.
        Fixture f(Fixture::Demo);
        // T1 starts at 09:30 and T2 stops at 18:00, both on 2024-05-01.
        f.exec("INSERT INTO 票据税控机 (税控机编号, 使用单位, 启用日期, 终止日期) VALUES"
               " ('T1', 'D02', '2024-05-01 09:30:00', NULL), ('T2', 'D02', '2024-01-01', '2024-05-01 18:00:00');");
        // Builds fixed "T1,T2" slots with a blank for a missing machine, so ",T2" means only T2 is
        // valid and the demo machines are ignored.
        auto numbers = [](const QDate& d) {
            QStringList n = machineNumbersOf(machinesValidOn(d));
            return QStringList({n.contains("T1") ? "T1" : "", n.contains("T2") ? "T2" : ""}).join(',');
        };
        // On 04-30 T1 has not started and T2 has not stopped.
        QCOMPARE(numbers(QDate(2024, 4, 30)), QStringLiteral(",T2"));
        // On 05-01 the start time is ignored, so T1 counts, and the stop time is ignored too, so
        // T2 is already gone for the whole day.
        QCOMPARE(numbers(QDate(2024, 5, 1)), QStringLiteral("T1,"));
    }

    void machinesValidAtMoment()
    {
        // At a moment: started at or before it, not stopped at or before it;
        // a start stored as a bare day counts from that day's midnight.
        Fixture f(Fixture::Demo);
        f.exec("INSERT INTO 票据税控机 (税控机编号, 使用单位, 启用日期, 终止日期) VALUES"
               " ('T1', 'D02', '2024-05-01 09:30:00', NULL), ('T2', 'D02', '2024-01-01', '2024-05-01 18:00:00'),"
               " ('T3', 'D02', '2024-05-01', NULL);");
        auto numbers = [](const QDateTime& at, std::optional<int> group = std::nullopt) {
            QStringList n = machineNumbersOf(machinesValidAt(at, group));
            // Drops the demo machines, whose numbers do not start with 'T'.
            n.removeIf([](const QString& s) { return !s.startsWith('T'); });
            return n.join(',');
        };
        const QDate day(2024, 5, 1);
        // At 09:29:59 T1 has not started, but T3, stored as a bare day, has been running since
        // midnight.
        QCOMPARE(numbers(QDateTime(day, QTime(9, 29, 59))), QStringLiteral("T2,T3"));
        QCOMPARE(numbers(QDateTime(day, QTime(9, 30, 0))), QStringLiteral("T1,T2,T3"));
        // Half a second before T2's stop it is still valid.
        QCOMPARE(numbers(QDateTime(day, QTime(17, 59, 59, 500))), QStringLiteral("T1,T2,T3"));
        // At exactly 18:00 T2 counts as stopped.
        QCOMPARE(numbers(QDateTime(day, QTime(18, 0, 0))), QStringLiteral("T1,T3"));
        QCOMPARE(numbers(QDateTime(day, QTime(12, 0)), 3), QString()); // D02 is not group 3's
        // D02 is among group 2's departments, so all three T machines are offered.
        QCOMPARE(numbers(QDateTime(day, QTime(12, 0)), 2), QStringLiteral("T1,T2,T3"));
    }

    void machineReaderColumns()
    {
        Fixture f(Fixture::Demo);
        f.exec("INSERT INTO 票据税控机 (税控机编号, 使用单位, 启用日期) VALUES ('X1', NULL, '2024-01-01');");
        auto list = machinesValidOn(QDate(2024, 5, 1));
        // X1 has no department and still comes back, listed first, so `list[0]` is X1.
        QCOMPARE(machineNumbersOf(list).join(','), QStringLiteral("X1,499000101,499000102"));
        // A machine without department is listed, without a name.
        QCOMPARE(list[0].deptName, QString());
        // A group offers only machines of its departments that the
        // department table knows.
        f.exec("INSERT INTO 票据管理人管理部门 (管理人ID, 部门) VALUES (3, 'X99');"
               "INSERT INTO 票据税控机 (税控机编号, 使用单位, 启用日期) VALUES ('X2', 'X99', '2024-01-01'),"
               " ('X3', 'D0301', '2024-01-01');");
        // X2 is dropped because X99 is not in the department table; X3 in D0301, one of group 3's
        // departments, is kept.
        QCOMPARE(machineNumbersOf(machinesValidOn(QDate(2024, 5, 1), 3)).join(','), QStringLiteral("X3"));
        // `list[1]` is 499000101. Its department name, bill type, start date and bank are all
        // read, and its missing stop date comes back as an invalid QDate.
        const TaxMachine& m = list[1];
        QCOMPARE(m.deptCode, QStringLiteral("D02"));
        QCOMPARE(m.deptName, QStringLiteral("华庭物业管理处"));
        QCOMPARE(m.billType, QStringLiteral("01"));
        QCOMPARE(m.start, QDate(2022, 1, 1));
        QVERIFY(!m.end.isValid());
        QCOMPARE(m.bank, QStringLiteral("工商银行华庭支行"));
    }

    void validityRule()
    {
        const QDate d(2024, 5, 1);
        // Arguments are start, stop and day. A day equal to the start with no stop is valid.
        QVERIFY(machineValidOn(d, QDate(), d));
        QVERIFY(machineValidOn(d.addDays(-1), d.addDays(1), d));
        // A start after the day is not yet valid.
        QVERIFY(!machineValidOn(d.addDays(1), QDate(), d));
        // A stop equal to the day makes it invalid, matching the stop-day rows above.
        QVERIFY(!machineValidOn(d.addDays(-9), d, d));
        // Without a start a machine is never valid, whether or not it has a stop.
        QVERIFY(!machineValidOn(QDate(), QDate(), d));
        QVERIFY(!machineValidOn(QDate(), d.addDays(5), d));
    }

    // ---- Text forms ----

    void textForms()
    {
        // The form is "code name[holder]"; an empty holder still keeps the brackets.
        QCOMPARE(postText("P011", "收费员", ""), QStringLiteral("P011 收费员[]"));
        auto p = parsePostText("P004 票据管理员[郑凯]");
        QVERIFY(p);
        QCOMPARE(p->code, QStringLiteral("P004"));
        QCOMPARE(p->holder, QStringLiteral("郑凯"));
        p = parsePostText("P011 收费员[]");
        QVERIFY(p && p->holder.isEmpty());
        // Text without brackets, or without a name before them, does not parse and gives an empty
        // optional.
        QVERIFY(!parsePostText("P004 票据管理员"));
        QVERIFY(!parsePostText("P004[郑凯]"));
        // The member text drops the department code and keeps only the department name.
        QCOMPARE(memberEntryText("D0101 财务部", "票据管理员", "郑凯"), QStringLiteral("财务部 票据管理员[郑凯]"));
        QCOMPARE(memberEntryText("D0301 翠湖收费中心", "收费员", ""), QStringLiteral("翠湖收费中心 收费员[]"));
        // `codeOfText` takes the text up to the first blank, or the whole text when there is none.
        QCOMPARE(codeOfText("04 停车费定额发票[定额]"), QStringLiteral("04"));
        QCOMPARE(codeOfText("D02"), QStringLiteral("D02"));
        // The third field marks a fixed-value type, which adds the "[定额]" suffix to the text.
        QCOMPARE((BillTypeItem{"04", "停车费定额发票", true}.text()), QStringLiteral("04 停车费定额发票[定额]"));
    }

    // ---- Groups and members ----

    void groupLifecycle()
    {
        Fixture f(Fixture::Demo);
        // Snapshots of the other groups' rows, taken first so it can be shown that deleting group
        // 1 leaves them untouched.
        QStringList before2 = rows("票据管理人员", "ID, 岗位", "管理人ID <> 1");
        QStringList deptsBefore = rows("票据管理人管理部门", "ID, 部门", "管理人ID <> 1");
        QStringList typesBefore = rows("票据管理人票据类型", "ID, 票据类型代号", "管理人ID <> 1");

        // A name with a quote is stored trimmed; the key comes from the
        // insert.
        std::optional<int> a = addGroup(" O'Neil's 组 ");
        // The demo has groups 1 to 3, so new keys come after 3, and the second insert gets the
        // next key.
        std::optional<int> b = addGroup("Abc");
        QVERIFY(a && *a > 3 && b && *b == *a + 1);
        // A rename trims blanks too and stores quotes unchanged.
        QVERIFY(renameGroup(*b, "新 '组'  "));
        QCOMPARE(rows("票据管理人组", "管理人ID, 名称", "管理人ID > 3"),
                 QStringList({QString("%1|O'Neil's 组").arg(*a), QString("%1|新 '组'").arg(*b)}));

        // Deleting a group also removes its member, department and bill type rows, as the
        // following checks show.
        deleteGroup(1);
        QCOMPARE(rows("票据管理人组", "管理人ID", "管理人ID <= 3"), QStringList({"2", "3"}));
        QCOMPARE(rows("票据管理人员", "ID", "管理人ID = 1"), QStringList());
        QCOMPARE(rows("票据管理人管理部门", "ID", "管理人ID = 1"), QStringList());
        QCOMPARE(rows("票据管理人票据类型", "ID", "管理人ID = 1"), QStringList());
        QCOMPARE(rows("票据管理人员", "ID, 岗位", "管理人ID <> 1"), before2);
        QCOMPARE(rows("票据管理人管理部门", "ID, 部门", "管理人ID <> 1"), deptsBefore);
        QCOMPARE(rows("票据管理人票据类型", "ID, 票据类型代号", "管理人ID <> 1"), typesBefore);
    }

    void groupDeleteIsAllOrNothing()
    {
        Fixture f(Fixture::Demo);
        f.exec(
            "CREATE TRIGGER no_delete BEFORE DELETE ON 票据管理人票据类型 BEGIN SELECT RAISE(ABORT, 'locked'); END;");
        // The trigger blocks removing the bill type rows, so `deleteGroup` throws `Db::DbError`.
        QVERIFY_THROWS_EXCEPTION(Db::DbError, deleteGroup(1));
        // The group row, its 4 members and its 5 departments all remain, so none of the delete's
        // earlier steps was kept.
        QCOMPARE(rows("票据管理人组", "管理人ID"), QStringList({"1", "2", "3"}));
        QCOMPARE(rows("票据管理人员", "COUNT(*)", "管理人ID = 1"), QStringList({"4"}));
        QCOMPARE(rows("票据管理人管理部门", "COUNT(*)", "管理人ID = 1"), QStringList({"5"}));
    }

    void groupNamesAreUnique_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("same") << "华庭管理处票据组";
        // Leading and trailing blanks are trimmed before the name is compared.
        QTest::newRow("blanks around") << "  华庭管理处票据组 ";
        // Compared without letter case, "o'NEIL" clashes with the stored "O'Neil".
        QTest::newRow("letter case") << "o'NEIL";
    }
    void groupNamesAreUnique()
    {
        QFETCH(QString, name);
        Fixture f(Fixture::Demo);
        f.exec("INSERT INTO 票据管理人组 (名称) VALUES ('O''Neil');");
        QStringList before = rows("票据管理人组", "管理人ID, 名称");
        // Checked against the database, not a list the screen holds.
        QVERIFY(!addGroup(name));
        QVERIFY(!renameGroup(1, name));
        QCOMPARE(rows("票据管理人组", "管理人ID, 名称"), before);
        // Keeping its own name is no clash.
        QVERIFY(renameGroup(2, "华庭管理处票据组"));
    }

    void memberLifecycle()
    {
        Fixture f(Fixture::Demo);
        QStringList others = rows("票据管理人员", "ID, 部门, 岗位, 姓名, 入库, 领用, 核销, 凭证审核");

        // Rights are given in the order of the stored columns 入库, 领用, 核销 and 凭证审核, so this stores
        // 0|1|0|1. The empty name is stored as NULL.
        MemberSave saved = addMember(2, "D0202 华庭工程部", "P009", "", {false, true, false, true});
        QCOMPARE(saved.result, MemberResult::Saved);
        qint64 id = saved.id;
        QCOMPARE(rows("票据管理人员", "管理人ID, 部门, 岗位, 姓名, 入库, 领用, 核销, 凭证审核, 结束日期",
                      QString("ID = %1").arg(id)),
                 QStringList({"2|D0202 华庭工程部|P009|NULL|0|1|0|1|NULL"}));
        auto m = readMember(id);
        QVERIFY(m);
        // The post name is looked up, so P009 reads back with its name.
        QCOMPARE(m->postName, QStringLiteral("工程主管"));
        QCOMPARE(m->rights, (Rights{false, true, false, true}));

        // An update changes the post, name and rights but keeps the stored department.
        QCOMPARE(updateMember(id, "P009", "O'Hara", {true, false, true, false}), MemberResult::Saved);
        QCOMPARE(rows("票据管理人员", "部门, 姓名, 入库, 领用, 核销, 凭证审核", QString("ID = %1").arg(id)),
                 QStringList({"D0202 华庭工程部|O'Hara|1|0|1|0"}));

        // The new member is the last entry of group 2's list, shown with its name.
        QCOMPARE(groupMemberEntries(2).back().text, QStringLiteral("华庭工程部 工程主管[O'Hara]"));
        QVERIFY(deleteMember(id));
        // A second delete finds no row and returns false.
        QVERIFY(!deleteMember(id));
        // After the delete the table matches the snapshot again.
        QCOMPARE(rows("票据管理人员", "ID, 部门, 岗位, 姓名, 入库, 领用, 核销, 凭证审核"), others);
    }

    void memberChecks_data()
    {
        QTest::addColumn<QString>("dept");
        QTest::addColumn<QString>("post");
        QTest::addColumn<MemberResult>("result");
        QTest::newRow("unknown department") << "D9999 不存在"
                                            << "P009" << MemberResult::UnknownDepartment;
        // P001 is a post of D0101, so pairing it with D0202 counts as an unknown post.
        QTest::newRow("post of another department") << "D0202 华庭工程部"
                                                    << "P001" << MemberResult::UnknownPost;
        QTest::newRow("unknown post") << "D0202 华庭工程部"
                                      << "P999" << MemberResult::UnknownPost;
        // P004 already holds a membership in group 1.
        QTest::newRow("post already a member") << "D0101 财务部"
                                               << "P004" << MemberResult::AlreadyMember;
    }
    void memberChecks()
    {
        QFETCH(QString, dept);
        QFETCH(QString, post);
        QFETCH(MemberResult, result);
        Fixture f(Fixture::Demo);
        QStringList before = rows("票据管理人员", "ID, 管理人ID, 部门, 岗位, 姓名, 入库");
        QCOMPARE(addMember(1, dept, post, "", {true, false, false, false}).result, result);
        // Whatever the refusal, no row is written.
        QCOMPARE(rows("票据管理人员", "ID, 管理人ID, 部门, 岗位, 姓名, 入库"), before);
    }

    void memberUpdateChecks()
    {
        Fixture f(Fixture::Demo);
        qint64 id = addMember(2, "D0202 华庭工程部", "P009", "", {false, true, false, false}).id;
        QVERIFY(id > 0);
        QStringList before = rows("票据管理人员", "ID, 岗位, 姓名, 领用");
        // The stored department holds: a post of another one is refused.
        QCOMPARE(updateMember(id, "P001", "X", {true, true, true, true}), MemberResult::UnknownPost);
        // A key with no row gives NotFound even with valid fields.
        QCOMPARE(updateMember(id + 1000, "P009", "X", {}), MemberResult::NotFound);
        QCOMPARE(rows("票据管理人员", "ID, 岗位, 姓名, 领用"), before);
        // A member who left does not hold the post any more.
        f.exec(QString("UPDATE 票据管理人员 SET 结束日期 = '2024-01-01' WHERE ID = %1;").arg(id));
        // Once that member has left, the same post can be added again.
        QCOMPARE(addMember(2, "D0202 华庭工程部", "P009", "", {}).result, MemberResult::Saved);
    }

    void memberList()
    {
        Fixture f(Fixture::Demo);
        // The member who left and a member whose post is gone are not listed.
        f.exec("INSERT INTO 票据管理人员 (部门, 岗位, 管理人ID) VALUES ('D0101 财务部', 'P999', 1);");
        QStringList texts;
        for (const auto& m : groupMemberEntries(1))
            texts << m.text;
        // Only current members with a known post appear: the member who left and the P999 row are
        // gone.
        QCOMPARE(texts, QStringList({"财务部 票据管理员[郑凯]", "财务部 财务经理[张伟]", "出纳组 出纳[李娜]"}));
        QCOMPARE(groupMemberEntries(3).back().text, QStringLiteral("翠湖收费中心 收费员[]"));
        // Lists the department's posts by code, each with its holder in brackets.
        QCOMPARE(departmentPostTexts("D0101"), QStringList({"P001 财务经理[张伟]", "P004 票据管理员[郑凯]"}));
        QCOMPARE(departmentPostTexts("D0301"), QStringList({"P011 收费员[]"}));
    }

    // ---- Managed departments and bill types ----

    void managedRowsSave()
    {
        Fixture f(Fixture::Demo);
        QStringList otherGroups = rows("票据管理人管理部门", "ID, 管理人ID, 部门", "管理人ID <> 3");
        // Group 3 has two stored department rows.
        auto stored = loadManagedRows(Side::Departments, 3);
        QCOMPARE(stored.size(), size_t(2));
        QCOMPARE(stored[0].text(), QStringLiteral("D03 翠湖物业管理处"));

        // The first stored row repicked, a new row, an empty trailing row;
        // and a stored row of another group smuggled in with this group's
        // save is not touched.
        std::vector<GridRow> grid{{stored[0].id, "D04 东城物业管理处"},
                                  {stored[1].id, "D0301 翠湖收费中心"},
                                  {0, "D0202 华庭工程部"},
                                  {1, "D0102 综合办公室"},
                                  {0, ""}};
        // Four of the five grid rows are non-blank and four statements are counted. The blank row
        // adds none, and the row keyed 1 belongs to group 1, so the check below shows it
        // unchanged.
        QCOMPARE(saveManagedRows(Side::Departments, 3, grid).statements, 4);
        QCOMPARE(rows("票据管理人管理部门", "部门", "管理人ID = 3"), QStringList({"D0202", "D0301", "D04"}));
        QCOMPARE(rows("票据管理人管理部门", "ID, 管理人ID, 部门", "管理人ID <> 3"), otherGroups);
        // A grid holding only a blank row issues no statement.
        QCOMPARE(saveManagedRows(Side::Departments, 3, {{0, ""}}).statements, 0);

        // Delete by key within the group only.
        QVERIFY(!deleteManagedRow(Side::Departments, 3, 1));
        QVERIFY(deleteManagedRow(Side::Departments, 3, stored[1].id));
        QCOMPARE(rows("票据管理人管理部门", "部门", "管理人ID = 3"), QStringList({"D0202", "D04"}));
    }

    void managedCodesListedOnce_data()
    {
        QTest::addColumn<int>("side");
        QTest::addColumn<QString>("second");
        QTest::newRow("department twice") << int(Side::Departments) << "D04 东城物业管理处";
        QTest::newRow("department, other case") << int(Side::Departments) << "d04 东城物业管理处";
        QTest::newRow("bill type twice") << int(Side::BillTypes) << "01 增值税普通发票";
    }
    void managedCodesListedOnce()
    {
        QFETCH(int, side);
        QFETCH(QString, second);
        Fixture f(Fixture::Demo);
        const Side s = Side(side);
        const QString first = s == Side::Departments ? "D04 东城物业管理处" : "01 增值税普通发票";
        const QString table = s == Side::Departments ? "票据管理人管理部门" : "票据管理人票据类型";
        QStringList before = rows(table, "*");
        ManagedSave saved = saveManagedRows(s, 3, {{0, first}, {0, "X1"}, {0, second}});
        // Saving stops at the first repeat and reports the second text as given, including the
        // "d04" spelling, so codes are compared without letter case.
        QCOMPARE(saved.duplicate, second);
        // No statement runs, so the table is unchanged.
        QCOMPARE(saved.statements, 0);
        QCOMPARE(rows(table, "*"), before);
        // The database keeps the rule too.
        QVERIFY(saveManagedRows(s, 3, {{0, first}}).duplicate.isEmpty());
        // Saving the clashing code on its own, past the check above, makes the database refuse it
        // with `Db::DbError`.
        QVERIFY_THROWS_EXCEPTION(Db::DbError, saveManagedRows(s, 3, {{0, second}}));
    }

    void managedSaveIsAllOrNothing()
    {
        Fixture f(Fixture::Demo);
        f.exec("CREATE TRIGGER no_x BEFORE INSERT ON 票据管理人票据类型 WHEN NEW.票据类型代号 = 'XX'"
               " BEGIN SELECT RAISE(ABORT, 'refused'); END;");
        QStringList before = rows("票据管理人票据类型", "ID, 管理人ID, 票据类型代号");
        auto stored = loadManagedRows(Side::BillTypes, 2);
        std::vector<GridRow> grid{{stored[0].id, "05 代收水电费收据"}, {0, "01 增值税普通发票"}, {0, "XX 坏"}};
        // The update of the stored row and the insert of 01 come before the refused XX insert, yet
        // the table is unchanged afterwards, so the whole save is undone.
        QVERIFY_THROWS_EXCEPTION(Db::DbError, saveManagedRows(Side::BillTypes, 2, grid));
        QCOMPARE(rows("票据管理人票据类型", "ID, 管理人ID, 票据类型代号"), before);
    }

    void billTypeSource()
    {
        Fixture f(Fixture::Demo);
        QStringList texts;
        for (const auto& t : loadBillTypeItems())
            texts << t.text();
        // Listed by code, and only the fixed-value type has the "[定额]" suffix.
        QCOMPARE(texts, QStringList({"01 增值税普通发票", "02 增值税专用发票", "03 收款收据", "04 停车费定额发票[定额]",
                                     "05 代收水电费收据", "ZS01 押金收据", "ZS02 装修保证金收据"}));
        // The bill-type grid shows the source's names; a format code joins.
        auto t = loadManagedRows(Side::BillTypes, 3);
        QCOMPARE(t.size(), size_t(2));
        // The grid row shows the source's name for ZS02.
        QCOMPARE(t[1].text(), QStringLiteral("ZS02 装修保证金收据"));
    }

    // ---- Machines ----

    void machineOrderAndList()
    {
        Fixture f(Fixture::Demo);
        f.exec(
            "INSERT INTO 票据税控机 (税控机编号, 使用单位, 终止日期) VALUES ('100', 'D04', NULL), ('9', 'D04', NULL),"
            " ('10', 'D04', NULL), ('11', 'D04', '2024-01-01'), ('8', 'X99', NULL);");
        // Numbers sort by value, so 9, 10 and 100 come before the demo numbers. Without the flag,
        // 11 and 103, which have a stop date, are left out; 104 is never started but still listed.
        QCOMPARE(machineNumbers(false), QStringList({"9", "10", "100", "499000101", "499000102", "499000104"}));
        // With the flag, stopped machines are listed as well. '8' is missing from both lists, as
        // its department X99 is unknown.
        QCOMPARE(machineNumbers(true),
                 QStringList({"9", "10", "11", "100", "499000101", "499000102", "499000103", "499000104"}));
        QVERIFY(!readMachine("8")); // its department is unknown
        auto m = readMachine("499000103");
        QVERIFY(m);
        // A machine read by number comes with its department name and stop date.
        QCOMPARE(m->deptName, QStringLiteral("翠湖物业管理处"));
        QCOMPARE(m->end, QDate(2023, 6, 30));
    }

    void machineStates()
    {
        const QDate d(2024, 1, 1);
        // No start and no stop gives NotStarted.
        QCOMPARE(machineState(QDate(), QDate()), MachineState::NotStarted);
        QCOMPARE(machineState(d, QDate()), MachineState::InService);
        QCOMPARE(machineState(d.addYears(5), QDate()), MachineState::InService); // not compared with today
        QCOMPARE(machineState(d, d.addDays(1)), MachineState::Stopped);
        // Any stop date gives Stopped, even without a start.
        QCOMPARE(machineState(QDate(), d), MachineState::Stopped);
    }

    void machineWrites()
    {
        Fixture f(Fixture::Demo);
        // Empty strings stay empty when stored, and the start date is stored as NULL.
        MachineFields m{"Q'1", "D04", "02", "", "", "", ""};
        QVERIFY(!machineExists("Q'1"));
        QVERIFY(addMachine(m));
        QVERIFY(machineExists("q'1")); // numbers compare as the server does
        QCOMPARE(
            rows("票据税控机", "税控机编号, 使用单位, 对应票据类型, 税控码, 银行帐号, 启用日期", "税控机编号 = 'Q''1'"),
            QStringList({"Q'1|D04|02|||NULL"}));
        QStringList stored = rows("票据税控机", "*");
        m.number = "q'1"; // numbers compare as the server does
        // "q'1" clashes with the stored "Q'1", so the add is refused and the table is unchanged.
        QVERIFY(!addMachine(m));
        QCOMPARE(rows("票据税控机", "*"), stored);
        m.number = "Q'1";

        m.deptCode = "D03";
        m.bank = "农业银行";
        QVERIFY(updateMachine(m));
        // An unknown number updates nothing and returns false.
        QVERIFY(!updateMachine(MachineFields{"nope", "D03", "01", "", "", "", ""}));

        // Start and stop: only with the stored department.
        QCOMPARE(setMachineDate("Q'1", "D04", MachineDate::Start, QDate(2024, 2, 1)), DateResult::NotFound);
        // The call must name the department stored for the machine: D04 gave NotFound after the
        // update moved it to D03.
        QCOMPARE(setMachineDate("Q'1", "D03", MachineDate::Start, QDate(2024, 2, 1)), DateResult::Written);
        auto r = readMachine("Q'1");
        QCOMPARE(machineState(r->start, r->end), MachineState::InService);
        // A stop before the start is refused; on the start day it is taken.
        QCOMPARE(setMachineDate("Q'1", "D03", MachineDate::Stop, QDate(2024, 1, 31)), DateResult::StopBeforeStart);
        // The refused stop leaves the end date empty.
        QCOMPARE(readMachine("Q'1")->end, QDate());
        // A stop on the start day itself is accepted.
        QCOMPARE(setMachineDate("Q'1", "D03", MachineDate::Stop, QDate(2024, 2, 1)), DateResult::Written);
        r = readMachine("Q'1");
        QCOMPARE(r->end, QDate(2024, 2, 1)); // stored as picked
        QCOMPARE(machineState(r->start, r->end), MachineState::Stopped);
        // The bank set by `updateMachine` is still there after the date writes.
        QCOMPARE(r->bank, QStringLiteral("农业银行"));
    }

    void machineDelete()
    {
        Fixture f(Fixture::Demo);
        // A machine in service cannot be deleted.
        QCOMPARE(deleteMachine("499000101"), DeleteResult::InService);
        QCOMPARE(deleteMachine("nope"), DeleteResult::NotFound);
        QCOMPARE(deleteMachine("499000104"), DeleteResult::Deleted); // never started
        QVERIFY(!machineExists("499000104"));

        // Once the bill books exist, a book that carries the number keeps
        // the machine.
        f.exec(
            "CREATE TABLE IF NOT EXISTS 票据入库单 (ID INTEGER PRIMARY KEY AUTOINCREMENT, 管理人ID INTEGER,"
            " 入库单编号 TEXT, 票据类型编号 TEXT, 份数 INTEGER, 起始编号 TEXT, 终止编号 TEXT, 入库时间 TEXT,"
            " 税控机编号 TEXT COLLATE NOCASE, 税控 INTEGER, 状态 TEXT);"
            "INSERT INTO 票据入库单 (管理人ID, 入库单编号, 票据类型编号, 份数, 起始编号, 终止编号, 入库时间, "
            "税控机编号,"
            " 税控, 状态) VALUES (1, '2023-00000001', '01', 50, '00000001', '00000050', '2023-01-05', '499000103', 1,"
            " '在库');");
        // A book row carrying 499000103 keeps the machine, and the delete returns UsedByBook.
        QCOMPARE(deleteMachine("499000103"), DeleteResult::UsedByBook);
        QVERIFY(machineExists("499000103"));
        f.exec("DELETE FROM 票据入库单;");
        // Once the book rows are gone, the same delete succeeds.
        QCOMPARE(deleteMachine("499000103"), DeleteResult::Deleted);
        // Only the two machines still in service remain.
        QCOMPARE(rows("票据税控机", "税控机编号"), QStringList({"499000101", "499000102"}));
    }

    // ---- Sharing ----

    void sharingRules()
    {
        Fixture f(Fixture::Demo);
        QCOMPARE(issuingDepartmentItems(),
                 QStringList({"D02 华庭物业管理处", "D0201 华庭客服中心", "D03 翠湖物业管理处", "D0301 翠湖收费中心",
                              "D04 东城物业管理处", "D05 南湾物业管理处"}));
        // Listed by code, whatever order the rows were stored in.
        QStringList items = sharingItems("D02");
        // D02's stored partners come back as code-and-name texts, sorted by code.
        QCOMPARE(items, QStringList({"D0102 综合办公室", "D0202 华庭工程部"}));

        // A department can be added when it is not yet listed and is not the issuing department
        // itself.
        QVERIFY(canAddSharing(items, "D0201 华庭客服中心", "D02 华庭物业管理处"));
        QVERIFY(!canAddSharing(items, "D0202 华庭工程部", "D02 华庭物业管理处"));
        QVERIFY(!canAddSharing(items, "D02 华庭物业管理处", "D02 华庭物业管理处"));
        // An empty choice is refused.
        QVERIFY(!canAddSharing(items, "", "D02 华庭物业管理处"));

        // A stored code the department table does not know is not listed,
        // and the next save drops it.
        f.exec("INSERT INTO 票据共用设置 VALUES ('D02', 'X99');");
        // X99 is stored but is not in the department table, so two items are listed.
        QCOMPARE(sharingItems("D02").size(), 2);
        // The repeated D04 is stored once, and X99, absent from the list, is removed.
        saveSharing("D02", {"D0202 华庭工程部", "D04 东城物业管理处", "D04 东城物业管理处"});
        QCOMPARE(rows("票据共用设置", "共用部门编号", "领用部门编号 = 'D02'"), QStringList({"D0202", "D04"}));
        // D03's row is not touched by saving D02.
        QCOMPARE(rows("票据共用设置", "共用部门编号", "领用部门编号 = 'D03'"), QStringList({"D0301"}));
        // An empty list removes all of D02's rows, leaving only D03's one row in the table.
        saveSharing("D02", {});
        QCOMPARE(rows("票据共用设置", "共用部门编号", "领用部门编号 = 'D02'"), QStringList());
        QCOMPARE(rows("票据共用设置", "COUNT(*)"), QStringList({"1"}));
    }

    void sharingSaveFailingMidwayKeepsTheList()
    {
        Fixture f(Fixture::Demo);
        f.exec("CREATE TRIGGER no_d04 BEFORE INSERT ON 票据共用设置 WHEN NEW.共用部门编号 = 'D04'"
               " BEGIN SELECT RAISE(ABORT, 'refused'); END;");
        QStringList before = rows("票据共用设置", "领用部门编号, 共用部门编号");
        // The trigger refuses D04, so the save throws `Db::DbError`.
        QVERIFY_THROWS_EXCEPTION(Db::DbError, saveSharing("D02", {"D0201 华庭客服中心", "D04 东城物业管理处"}));
        // The table equals the snapshot: neither the D0201 insert nor any removal of D02's stored
        // rows was kept.
        QCOMPARE(rows("票据共用设置", "领用部门编号, 共用部门编号"), before);
    }
};

// Generates the `main` that runs every slot of `TestRules`. The moc include that follows is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestRules)
#include "tst_rules.moc"
