#pragma once
// A database the size of a large firm's, generated in the database itself
// and the same on every run: 300 departments, 3,000 employees, 2,000 bill
// books of 500 bills (1,000,000 bills, every one written as stock-in writes
// it) issued, written off and returned in monthly cycles (about 16,100
// issue records of 18,000 lines, 11,100 write-off records of 17,700 lines)
// and their tax cancellations, 200,000
// reimbursements of which 188,000 are paid on as many confirmation lines in
// about 21,771 records (one per payment run), 21,600 salary sheets (241
// waiting), 12,000 bonus slips, income vouchers with their lines and bills, and
// period closings. No optimizer statistics are stored, as in a client's
// file.
//
// A divisor makes it smaller for the suite (the departments and staff stay);
// `turns` 2 makes the books go round twice as often over the same months
// (twice the issue and write-off lines and records).
// The dates run up to `lastDay` (the first of the month it is made in, so
// that this year's lists have rows); the volume benchmark keeps the file
// between runs under a name that holds the divisor, that day and the
// schema's hash.

#include <QDate>
#include <QString>
#include <QStringList>

namespace VolumeData {

struct Sizes {
    int books = 2000;
    int billsPerBook = 500;
    int reimbursements = 200000;
    int salaryMonths = 72;
    int pendingSheets = 241;
    int bonusSlips = 12000;
    int incomeVouchers = 60000;
    int turns = 1; // the books' cycles a month, 1 or 2
};

Sizes sizesFor(int divisor, int turns = 1);

// The last day of the data for a file made today.
QDate lastDayFor(const QDate& today);

// Creates the file at `path` (replacing it) from db/schema.sql under
// `sourceDir` and fills it. Uses its own connection; the shared one is left
// as it was.
void create(const QString& path, const QString& sourceDir, int divisor, const QDate& lastDay, int turns = 1);

// The file for `divisor` and `turns` in `folder`, made there unless a file
// of the same divisor, turns, last day and schema exists; gives its path.
QString cached(const QString& folder, const QString& sourceDir, int divisor, const QDate& today, int turns = 1);

// The tables of more than 10,000 rows in the full-size data (the volume
// benchmark checks the list against the file it makes).
QStringList bigTables();

// The sign-in every list is opened under: the finance post P001 of
// department D001 (a member of every bill-manager group with every right,
// with the salary right), user E00001.
void signIn();

} // namespace VolumeData
