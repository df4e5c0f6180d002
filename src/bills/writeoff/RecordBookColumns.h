#pragma once
// The first columns of a stored record's books, as both record browsers
// list them: 序, 票据类型, 票据本编号, 入库时间, 票据号码范围. Widths: the
// format string's, then widened to the fill's texts.

#include "platform/grid/ListColumns.h"
#include "shell/Formats.h"

namespace WriteOff {

template <class Book> Forms::ListColumns<Book> recordBookColumns()
{
    using B = const Book&;
    const auto kept = Forms::WidthRule::kept();
    return {
        {QStringLiteral("序  "), flexAlignCenterCenter, kept, [](B, int n) { return Forms::numberText(n); }},
        {QStringLiteral("票据类型   "), flexAlignLeftCenter, kept, [](B b, int) { return b.typeName; }},
        {QStringLiteral("票据本编号      "), flexAlignLeftCenter, kept, [](B b, int) { return b.book; }},
        {QStringLiteral("入库时间   "), flexAlignLeftCenter, kept,
         [](B b, int) { return Shell::shortDateTime(b.stockedIn); }},
        {QStringLiteral("票据号码范围          "), flexAlignCenterCenter, kept,
         [](B b, int) { return b.first + QLatin1Char('-') + b.last; }},
    };
}

} // namespace WriteOff
