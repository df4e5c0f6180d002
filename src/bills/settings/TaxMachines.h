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
// Adds a machine; the dates stay unset.
void addMachine(const MachineFields& f);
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
// test and the deletion are one transaction.
DeleteResult deleteMachine(const QString& number);

enum class MachineDate { Start, Stop };
// Writes the start or stop date of the machine with that number and
// department; returns the rows changed (0 when the department differs).
int setMachineDate(const QString& number, const QString& deptCode, MachineDate which, const QDate& date);

// Bill types for the machine's chooser: code and name, shortest code first.
struct BillTypeName {
    QString code;
    QString name;
};
std::vector<BillTypeName> loadBillTypeNames();

} // namespace BillsSettings
