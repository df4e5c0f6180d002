#pragma once
// How the record browser shows a record's header values.

#include "platform/db/Values.h"
#include "shell/Helpers.h"

#include <QString>
#include <QVariant>

namespace Payments::BrowserParts {

// A header label's text: dates in the short form, the rest as stored.
inline QString headerText(const QVariant& v, bool isDate)
{
    if (v.isNull() || !v.isValid())
        return QString();
    if (isDate) {
        const QDateTime t = Db::toDateTime(v);
        return t.time() == QTime(0, 0) ? Shell::shortDate(t.date()) : Shell::shortDateTime(t);
    }
    return Db::toText(v);
}

} // namespace Payments::BrowserParts
