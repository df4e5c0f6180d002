#pragma once
// Looking up issues: a group's issue records within whole days, the lines
// of one record with their books, and the latest issue of a bill or book.
// Read only; every function runs one query on the shared connection and
// throws Db::DbError.

#include "platform/db/Db.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace BillsIssue {

struct RecordQuery {
    int groupId = 0;
    QDate from;
    QDate to;                          // the whole last day counts
    std::optional<QString> department; // unset: every department
};

struct IssueRecordRow {
    QString number;
    QDate date;         // the day it was issued
    QString department; // name
    QString person;     // name, or the code when no employee has it
    StoredCount count;
    StoredMoney amount;
};

// The group's records by record number; a record whose person is unknown is
// listed by its code. Records without a group (direct issues) never are.
std::vector<IssueRecordRow> issueRecords(const RecordQuery& query);
// The statement of that list (fixed text and values).
QString issueRecordsSql(bool byDepartment);
QVariantList issueRecordsValues(const RecordQuery& query);

struct IssueLineRow {
    QString typeName;
    QString book;
    QString stockInDate; // as the list shows it
    QString first;
    QString last;
    StoredCount count;
    QString firstIssued;
    StoredMoney amount; // 0 when Null
    bool open = false;  // write-off and return dates both Null
};

// The record's lines by book number; a line whose book type is unknown is
// left out.
std::vector<IssueLineRow> recordLines(const QString& recordNumber);

struct WhoGotIt {
    QString department;
    QString person; // empty when no employee has the code
    QDateTime date;
};
enum class LookUp { ByBill, ByBook };
// The group's latest issue of the book, or of the book that holds the bill
// (the number compared as text); nullopt when none.
std::optional<WhoGotIt> whoGotIt(LookUp kind, const QString& number, int groupId);

} // namespace BillsIssue
