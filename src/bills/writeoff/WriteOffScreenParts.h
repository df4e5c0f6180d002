#pragma once
// What the write-off screen's code shares: the columns of its book list.

namespace WriteOff {

// 序, 选择, 票据本（箱）编号, 票据类型, 领用日期, 票据起始号码, 票据终止号码,
// 份数, 已开票数, 作废数, 未用数, 开票金额合计, 未收款数, 未收款金额合计, 核销数,
// 查看 and the hidden issue line ID.
constexpr int GridCols = 17;
constexpr int ColTick = 1;
constexpr int ColBook = 2;
constexpr int ColCount = 7;
constexpr int ColWritten = 8;
constexpr int ColVoided = 9;
constexpr int ColUnused = 10;
constexpr int ColWrittenAmount = 11;
constexpr int ColUnpaid = 12;
constexpr int ColUnpaidAmount = 13;
constexpr int ColWrittenOff = 14;
constexpr int ColView = 15;
constexpr int ColId = 16;

} // namespace WriteOff
