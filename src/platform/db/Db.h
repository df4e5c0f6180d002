#pragma once
// The data layer, whole: errors, the connection, the dialect's pieces,
// values, queries, transactions and conditions (each in its own header;
// a file includes those it uses).

#include "platform/db/Conditions.h"
#include "platform/db/DbConnection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Errors.h"
#include "platform/db/Money.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/db/Values.h"
