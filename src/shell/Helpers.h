#pragma once
// Small helpers of the Connection module that screens of every area call.

#include <QDate>
#include <QDateTime>
#include <QString>

class QWidget;
class QLineEdit;
class FlexGrid;

namespace Connection {

// The amount's absolute value, to four decimals, in Chinese financial
// capitals ("壹拾圆零伍分"), for up to fifteen integer digits; zero, longer
// amounts and text without a number give "".
QString MoneyToChinese(const QString& amount);

// Places the form in the middle of the main window's client area (a child
// screen) or of the screen area the main window's client covers (a
// top-level window); no clamping.
void CenterForm(QWidget* form);

// Fits each column to its widest cell text (measured in the form's font)
// plus 90 twips; columns whose fixed alignment is 9 keep their width.
void AutoColWidth(FlexGrid& grid, QWidget* form);

// Stretches columns first..last over the room the grid leaves free: when
// the grid is wider than all its columns, each of them gets (grid width −
// the other columns) ÷ their number − margin twips, to the nearest twip
// (halves to even). Otherwise nothing changes, so columns widen with the
// window but never narrow.
void 调整列宽(FlexGrid& grid, int first, int last, int margin);

// Filter of a numeric box's key press: returns the key to keep, 0 when
// refused (with its message).
int NumKeyFilter(int keyAscii, QLineEdit* box);

} // namespace Connection

namespace Shell {

// The one short-date form of the client: yyyy/M/d, with " H:mm:ss" when the
// value has a time of day.
QString shortDate(const QDate& d);
QString shortDateTime(const QDateTime& t);

} // namespace Shell
