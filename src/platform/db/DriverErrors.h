#pragma once
// A driver's error as the data layer throws it, for the data layer only.

#include "platform/db/Dialect.h"
#include "platform/db/Errors.h"

#include <QSqlError>

namespace Db {

// The driver's number of an error (the first of several), -1 when it gives none.
int errorNumber(const QSqlError& e);
DbError makeError(const QSqlError& e, Dialect d);

// SQL Server's error for a function it does not know.
constexpr int UnknownFunction = 195;

} // namespace Db
