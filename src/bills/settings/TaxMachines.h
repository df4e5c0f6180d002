#pragma once
// The register of tax-control machines: the rules and storage behind the
// machine screen. Database functions run on the shared connection and
// throw Db::DbError.

#include "bills/settings/Readers.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace BillsSettings {

// A machine's state follows its two dates, not the current day.
enum class MachineState {
    NotStarted, // 启用日期 Null
    InService,  // 启用日期 set, 终止日期 Null
    Stopped,    // 终止日期 set
};
MachineState machineState(const QDate& start, const QDate& end);

// The numbers of the machines whose department the department table knows,
// shortest number first, then by number; stopped machines only when asked.
QStringList machineNumbers(bool withStopped);

// The machine with its department's name; nullopt when there is no such
// machine or its department is unknown.
std::optional<TaxMachine> readMachine(const QString& number);

// What a save writes (texts already trimmed).
struct MachineFields {
    QString number;
    QString deptCode;
    QString billType;
    QString taxCode;
    QString taxRegNo;
    QString bank;
    QString account;
};
bool machineExists(const QString& number);
// Adds a machine (the dates stay unset); false, with nothing stored, when a
// machine has that number. The check and the insert are one transaction.
bool addMachine(const MachineFields& f);
// Whether saving the fields would change the stored machine.
bool changesMachine(const TaxMachine& stored, const MachineFields& f);
// Rewrites department, bill type and the four particulars of the machine
// with that number; false when there is none.
bool updateMachine(const MachineFields& f);

enum class DeleteResult {
    Deleted,
    NotFound,
    InService,  // started and not stopped
    UsedByBook, // a bill book carries its number
};
// Deletes the machine unless it is in service or a bill book uses it; the
// test and the deletion are one transaction, the rows read under the update
// lock.
DeleteResult deleteMachine(const QString& number);

enum class MachineDate { Start, Stop };
enum class DateResult {
    Written,
    NotFound,        // no machine of that number and department
    StopBeforeStart, // a stop date before the stored start date
};
// Writes the start or stop date of the machine with that number and
// department; a stop date before the start date is refused.
DateResult setMachineDate(const QString& number, const QString& deptCode, MachineDate which, const QDate& date);

// Bill types for the machine's chooser: code and name, shortest code first.
struct BillTypeName {
    QString code;
    QString name;
};
std::vector<BillTypeName> loadBillTypeNames();

} // namespace BillsSettings
