#pragma once
// What a workbench list row shows: its voucher number, total and hidden keys,
// read from the grid as the tests check the screen the user sees.

#include "payments/PendingLists.h"
#include "platform/grid/FlexGrid.h"

#include <QString>

namespace ShownCells {

inline qint64 reimbursementId(const FlexGrid& g, int row)
{
    return g.TextMatrix(row, g.Cols() - 1).toLongLong();
}

inline QString reimbursementNumber(const FlexGrid& g, int row)
{
    return g.TextMatrix(row, g.Cols() - 3);
}

inline QString reimbursementType(const FlexGrid& g, int row)
{
    return g.TextMatrix(row, g.Cols() - 2);
}

inline QString rowTotal(const FlexGrid& g, int row)
{
    return g.TextMatrix(row, Payments::ColTotal);
}

inline QString voucherNumber(const FlexGrid& g, int row)
{
    return g.TextMatrix(row, Payments::ColVoucher);
}

} // namespace ShownCells
