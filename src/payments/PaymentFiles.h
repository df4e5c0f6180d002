#pragma once
// The payment text files of a confirmation record: the cash-to-card file,
// the transfer file for the bank and the cheque issue list. The formatters
// are pure; the readers run on the shared connection and throw
// Db::DbError. Both the workbench and the record browser write them.

#include "platform/db/Db.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace Payments {

enum class FileKind { Cash, Transfer, Cheque };

// "现金_", "转账_", "支票_".
QString filePrefix(FileKind k);
// The file prefix + stamp + ".TXT" in the program's folder, or where
// Shell::writableFolder() finds room when that cannot be written.
QString paymentFilePath(FileKind k, const QString& stamp);

// One group of a record's lines: equal payee bank, card, name, unit,
// cheque number and department account (and, for the transfer file,
// department name), with the summed amount. Null values stay Null.
struct FileGroup {
    QVariant bank, card, name, unit, chequeNo, account, deptName;
    StoredMoney amount;
};
// One line of the cheque issue list.
struct ChequeLine {
    QVariant unit, purpose;
    StoredMoney amount;
};

QString cashLine(const FileGroup& g);
QString transferLine(const FileGroup& g);
// The whole cheque issue list. Columns count GBK bytes (a Chinese
// character takes two); a text that reaches an item's column moves the
// item to that column of a new line.
QStringList chequeList(const QString& number, const std::vector<ChequeLine>& lines);

// The record's lines reaching the cash or transfer file (joined to their
// reimbursement by voucher number and to its department), grouped, in
// the order of the grouping columns.
std::vector<FileGroup> readGroups(const QString& number, bool byDepartment);
// The record's lines for the cheque list, by line ID.
std::vector<ChequeLine> readChequeLines(const QString& number);
// The sum of all the record's lines.
StoredMoney recordTotal(const QString& number);

// A file's lines and, for the cash and transfer files, its total.
struct FileContent {
    QStringList lines;
    Money fileTotal, recordTotal;
    bool totalsDiffer = false;
    // The file's total left the money range: no such file can be written.
    bool outOfRange = false;
    // An amount that is unreadable, as stored: no such file can be written.
    std::optional<QString> unreadable;
};
FileContent paymentFileContent(FileKind k, const QString& number);

// What writing a record's file came to.
struct PaymentFileResult {
    enum Kind {
        NoRecord,    // no record number: nothing was written
        Written,     // the file is at `path`
        ReadFailed,  // the record's lines could not be read
        WriteFailed, // the file could not be written
        OutOfRange,  // the file's total left the money range: nothing was written
        BadAmount,   // an amount is unreadable: nothing was written
    } kind = NoRecord;
    QString number; // the record's number
    QString path;   // the file written, or not written
    QString error;  // ReadFailed: the database's text; WriteFailed: why (naming the text); BadAmount: the amount
    // Written: a file total that differs from the record's lines.
    bool totalsDiffer = false;
    Money fileTotal, recordTotal;
    // The failure, or for a written file the totals warning; empty when
    // there is nothing to tell.
    QString message() const;
};
// Writes the file of the record (GBK, CR LF). Nothing is opened or shown.
PaymentFileResult writePaymentFile(FileKind k, const QString& number, const QString& path);

} // namespace Payments
