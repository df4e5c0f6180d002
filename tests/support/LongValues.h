#pragma once
// The long values every print is tried with: what a real office reaches at
// the edges, and what made printed values run into each other or lose
// characters.

#include "platform/grid/FlexGrid.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace TestSupport::LongValues {

// A 40-character department name.
inline QString department()
{
    return QString(36, QChar(0x534E)) + QStringLiteral("物业公司");
}
// A 25-character record number.
inline const QString RecordNumber = QStringLiteral("LY20261213-HUATING-000001");
// A 12-digit amount.
inline const QString Amount = QStringLiteral("740740734075.00");
// A 13-digit amount, and three of them added up.
inline const QString BigAmount = QStringLiteral("1234567890123.40");
inline const QString BigAmountTimesThree = QStringLiteral("3703703670370.20");
// The embedded file's largest amount with cents: 15 significant digits, all
// it keeps exactly.
inline const QString LargestAmount = QStringLiteral("9999999999999.99");
// A 13-digit amount whose sum of nine passes 10^13: the sum has 16
// significant digits, exact in every list and total, and refused as a
// payment on the embedded file.
inline const QString NineFoldAmount = QStringLiteral("1234567890123.41");
inline const QString NineFoldSum = QStringLiteral("11111111011110.69");
// A 27-character bill type name (票据类型名称).
inline QString billType()
{
    return QStringLiteral("收款收据（华庭物业管理处地下停车场车位临时收费专用联）");
}
// A 25-character book number (入库单编号).
inline const QString BookNumber = QStringLiteral("RK20261213-HUATING-000001");
// A 20-digit bill number.
inline const QString BillNumber = QStringLiteral("12345678901234567890");
// A 25-character voucher number.
inline const QString VoucherNumber = QStringLiteral("SR20261213-HUATING-000001");
// A 19-digit bank card.
inline const QString Card = QStringLiteral("6222021234567890123");
// A 25-digit bank account.
inline const QString Account = QStringLiteral("1234567890123456789012345");
// A 39-character payee and bank name.
inline QString payee()
{
    return QString(33, QChar(0x5EB7)) + QStringLiteral("物业有限公司");
}
inline QString bank()
{
    return QString(30, QChar(0x94F6)) + QStringLiteral("行股份有限公司支行");
}
// A 13-character summary (摘要).
inline const QString Summary = QStringLiteral("支付华庭管理处十二月水电费");
// Amounts of the voucher lines: 8 lines of 12 digits.
inline const QStringList VoucherLineAmounts = {QStringLiteral("123456789012.34"), QStringLiteral("234567890123.45"),
                                               QStringLiteral("345678901234.56"), QStringLiteral("456789012345.67"),
                                               QStringLiteral("567890123456.78"), QStringLiteral("678901234567.89"),
                                               QStringLiteral("789012345678.90"), QStringLiteral("890123456789.01")};
// Rows of a long list.
constexpr int Rows = 30;

// Whether a printed text holds one of the long values above: a number
// whole, a name by its start (a name may print cut).
inline bool holdsLongValue(const QString& text)
{
    for (const QString& number : {RecordNumber, Amount, BigAmount, BookNumber, BillNumber, VoucherNumber, Card, Account,
                                  BigAmountTimesThree, LargestAmount, NineFoldAmount, NineFoldSum})
        if (text.contains(number))
            return true;
    for (const QString& name : {department(), payee(), bank(), billType()})
        if (text.contains(name.left(8)))
            return true;
    return false;
}

// Puts 30 rows of long values into a list grid under its header row, as
// the list's own query would: right-aligned columns get 12-digit amounts,
// the first column the row number, the others in turn the 40-character
// name and the 25-character number. The columns keep their widths.
inline void fillGrid(FlexGrid& g)
{
    std::vector<QStringList> rows;
    for (int r = 1; r <= Rows; ++r) {
        QStringList cells;
        for (int c = 0; c < g.Cols(); ++c)
            cells << (c == 0                                      ? QString::number(r)
                      : g.ColAlignment(c) == flexAlignRightCenter ? Amount
                      : c % 2                                     ? department()
                                                                  : RecordNumber);
        rows.push_back(cells);
    }
    g.setRows(Rows + 1);
    g.setRowTexts(1, rows);
}

// Pre-issued bills left unpaid: a book holding them shows their amount in
// the write-off sheet's last column (未收款金额合计), beside paid books that
// show 0.00 there.
inline const QString UnpaidAmount = QStringLiteral("370370369.97");

// A clerk's value for a list column, by its header (the header's blanks
// aside), in row r from 1: amounts where the column is right-aligned, and
// cards, accounts, banks, book, bill and voucher numbers, summaries,
// departments, dates, other numbers and names where its header says so;
// every fifth row holds short values of the same kinds.
inline QString valueFor(const QString& header, bool rightAligned, int r)
{
    const bool shortRow = r % 5 == 0;
    auto has = [&](const char* word) { return header.contains(QString::fromUtf8(word)); };
    if (rightAligned)
        return shortRow ? QStringLiteral("12.50") : Amount;
    if (has("卡"))
        return shortRow ? QStringLiteral("6222021") : Card;
    if (has("账号"))
        return shortRow ? QStringLiteral("3100") : Account;
    if (has("银行") || has("开户"))
        return shortRow ? QStringLiteral("交通银行") : bank();
    if (has("票据簿") || has("票据本") || has("入库"))
        return shortRow ? QStringLiteral("RK-7") : BookNumber;
    if (has("票据") || has("票号"))
        return shortRow ? QStringLiteral("0007") : BillNumber;
    if (has("凭证"))
        return shortRow ? QStringLiteral("SR-7") : VoucherNumber;
    if (has("摘要"))
        return shortRow ? QStringLiteral("水费") : Summary;
    if (has("部门"))
        return shortRow ? QStringLiteral("华庭") : department();
    if (has("日期"))
        return QStringLiteral("2026/12/13");
    if (has("编号") || has("单号") || has("工号"))
        return shortRow ? QStringLiteral("E7") : RecordNumber;
    return shortRow ? QStringLiteral("王芳") : payee();
}

// Puts 30 rows of a clerk's values into a list grid under its header row,
// each column the values its header names (valueFor), the first column the
// row number, and gives back every cell's text. The columns keep their
// widths.
inline QStringList fillByHeaders(FlexGrid& g)
{
    QStringList cells;
    std::vector<QStringList> rows;
    for (int r = 1; r <= Rows; ++r) {
        QStringList row;
        for (int c = 0; c < g.Cols(); ++c)
            row << (c == 0 ? QString::number(r)
                           : valueFor(g.TextMatrix(0, c), g.ColAlignment(c) == flexAlignRightCenter, r));
        rows.push_back(row);
        cells << row;
    }
    g.setRows(Rows + 1);
    g.setRowTexts(1, rows);
    return cells;
}

} // namespace TestSupport::LongValues
