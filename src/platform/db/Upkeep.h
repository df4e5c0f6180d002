#pragma once
// The embedded file's own upkeep: the indexes an older file lacks and the
// optimizer's statistics. Only an embedded file is touched (a connection
// through ODBC, even to an SQLite file, is left as it is), nothing waits
// for a lock and nothing is reported: a file another client holds keeps
// its state until the next time.

#include "platform/db/Db.h"

namespace Db {

// Runs each statement (CREATE INDEX IF NOT EXISTS ...) on the embedded
// file and stops at the first that finds the file locked. A statement that
// fails otherwise (on a table an older file lacks) is passed over. Gives
// whether every statement ran.
bool addIndexes(DbConnection& conn, const QStringList& statements);

// Gathers the optimizer's statistics of every table that has rows and none,
// or whose rows moved by more than a tenth since its statistics, each
// table's analysis bounded (PRAGMA analysis_limit) so that it stays short
// on a large file; the statistics record each table's exact rows. Gives
// whether it ran.
bool gatherStatistics(DbConnection& conn);

} // namespace Db
