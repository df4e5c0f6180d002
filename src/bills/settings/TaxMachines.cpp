/*
 * Reads and writes the 票据税控机 rows behind the machine screen. The list and single reads inner-join
 * 职能部门新 (职能部门new), so a machine whose department is unknown is neither listed nor read. Each write
 * that checks before it changes runs in a Db::Transaction, reads its row with Db::Sql::updateLock,
 * and commits only at the end; an early return leaves the transaction uncommitted. machineState is
 * the state rule shared by the screen and the delete check.
 */
#include "bills/settings/TaxMachines.h"

#include "platform/db/Columns.h"
#include "platform/db/Db.h"

#include <QSqlDatabase>

namespace BillsSettings {

MachineState machineState(const QDate& start, const QDate& end)
{
    // Any end date means stopped, whatever the start and whether that end is past or still to
    // come. With no end date, a start date means in service and no start means not started.
    if (end.isValid())
        return MachineState::Stopped;
    return start.isValid() ? MachineState::InService : MachineState::NotStarted;
}

QStringList machineNumbers(bool withStopped)
{
    QString sql = QStringLiteral("SELECT m.税控机编号 FROM 票据税控机 m"
                                 " INNER JOIN 职能部门new d ON m.使用单位 = d.职能部门编号");
    // Unless stopped machines are wanted, only rows with no end date are listed.
    if (!withStopped)
        sql += QStringLiteral(" WHERE m.终止日期 IS NULL");
    // Length first, so digit-only numbers of different widths list in numeric order.
    sql += QStringLiteral(" ORDER BY %1, m.税控机编号").arg(Db::Sql::len(QStringLiteral("m.税控机编号")));
    return Db::readRows(sql, {}, [](const Db::Query& q) { return q.text(0); });
}

std::optional<TaxMachine> readMachine(const QString& number)
{
    // An inner join, so a machine whose department is unknown reads as absent.
    return Db::readOneRow(
        QStringLiteral("SELECT ") + taxMachineColumns().select() +
            QStringLiteral(" FROM 票据税控机 m INNER JOIN 职能部门new d ON m.使用单位 = d.职能部门编号"
                           " WHERE m.税控机编号 = ?"),
        {number}, taxMachineColumns());
}

bool machineExists(const QString& number)
{
    return Db::scalar(QStringLiteral("SELECT COUNT(*) FROM 票据税控机 WHERE 税控机编号 = ?"), number).toInt() > 0;
}

bool addMachine(const MachineFields& f)
{
    // The number is read under the update lock so that two clients adding
    // the same number cannot both pass the check.
    Db::Transaction tx;
    // The lock hint makes a concurrent add of the same number wait for this transaction.
    if (Db::scalar(QStringLiteral("SELECT COUNT(*) FROM 票据税控机%1 WHERE 税控机编号 = ?").arg(Db::Sql::updateLock()),
                   f.number)
            .toInt() > 0)
        return false;
    // The dates stay empty; only setMachineDate writes them.
    Db::execute(
        QStringLiteral(
            "INSERT INTO 票据税控机 (税控机编号, 对应票据类型, 使用单位, 税控码, 税务登记号, 开户银行, 银行帐号)"
            " VALUES (?, ?, ?, ?, ?, ?, ?)"),
        f.number, f.billType, f.deptCode, f.taxCode, f.taxRegNo, f.bank, f.account);
    tx.commit();
    return true;
}

bool changesMachine(const TaxMachine& stored, const MachineFields& f)
{
    // The number is not compared: it identifies the row.
    return stored.deptCode != f.deptCode || stored.billType != f.billType || stored.taxCode != f.taxCode ||
           stored.taxRegNo != f.taxRegNo || stored.bank != f.bank || stored.account != f.account;
}

bool updateMachine(const MachineFields& f)
{
    // True when at least one row matched the number.
    return Db::execute(
               QStringLiteral("UPDATE 票据税控机 SET 使用单位 = ?, 对应票据类型 = ?, 税控码 = ?, 税务登记号 = ?,"
                              " 开户银行 = ?, 银行帐号 = ? WHERE 税控机编号 = ?"),
               f.deptCode, f.billType, f.taxCode, f.taxRegNo, f.bank, f.account, f.number) > 0;
}

DeleteResult deleteMachine(const QString& number)
{
    struct Dates {
        QDate start, end;
    };
    static const Db::Columns<Dates> columns{
        Db::column("启用日期", &Dates::start),
        Db::column("终止日期", &Dates::end),
    };
    Db::Transaction tx;
    const std::optional<Dates> dates = Db::readOneRow(
        (QStringLiteral("SELECT ") + columns.select() + QStringLiteral(" FROM 票据税控机%1 WHERE 税控机编号 = ?"))
            .arg(Db::Sql::updateLock()),
        {number}, columns);
    if (!dates)
        return DeleteResult::NotFound;
    // Only an in-service machine is refused here; a stopped or never-started one is deleted if no
    // book uses it.
    if (machineState(dates->start, dates->end) == MachineState::InService)
        return DeleteResult::InService;
    // The bill-book table belongs to the stock area; without it no book can
    // use the machine.
    const QStringList tables = Db::shared().db().tables();
    // The table is looked up case-insensitively among the connection's tables.
    if (tables.contains(QStringLiteral("票据入库单"), Qt::CaseInsensitive) &&
        Db::scalar(QStringLiteral("SELECT COUNT(*) FROM 票据入库单%1 WHERE 税控机编号 = ?").arg(Db::Sql::updateLock()),
                   number)
                .toInt() > 0)
        return DeleteResult::UsedByBook;
    Db::execute(QStringLiteral("DELETE FROM 票据税控机 WHERE 税控机编号 = ?"), number);
    tx.commit();
    return DeleteResult::Deleted;
}

DateResult setMachineDate(const QString& number, const QString& deptCode, MachineDate which, const QDate& date)
{
    Db::Transaction tx;
    Db::Query q(QStringLiteral("SELECT 启用日期 FROM 票据税控机%1 WHERE 税控机编号 = ? AND 使用单位 = ?")
                    .arg(Db::Sql::updateLock()));
    q.run(number, deptCode);
    if (!q.next())
        return DateResult::NotFound;
    const QDate start = q.dateAt(0);
    // The select's result is released before the update runs on the same connection.
    q.finish();
    // A stop date equal to the start passes. A start date is written without comparing it with any
    // end date.
    if (which == MachineDate::Stop && start.isValid() && date < start)
        return DateResult::StopBeforeStart;
    QString column = which == MachineDate::Start ? QStringLiteral("启用日期") : QStringLiteral("终止日期");
    // The column is one of two fixed names chosen above, never text from the caller.
    Db::execute(QStringLiteral("UPDATE 票据税控机 SET %1 = ? WHERE 税控机编号 = ? AND 使用单位 = ?").arg(column), date,
                number, deptCode);
    tx.commit();
    return DateResult::Written;
}

std::vector<BillTypeName> loadBillTypeNames()
{
    static const Db::Columns<BillTypeName> columns{
        Db::column("票据类型代号", &BillTypeName::code),
        Db::column("票据类型", &BillTypeName::name),
    };
    // Length then code, so a code 9 lists before 10.
    return Db::readVector(QStringLiteral("SELECT ") + columns.select() +
                              QStringLiteral(" FROM 票据类型 ORDER BY %1, 票据类型代号")
                                  .arg(Db::Sql::len(QStringLiteral("票据类型代号"))),
                          {}, columns);
}

} // namespace BillsSettings
