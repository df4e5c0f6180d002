#pragma once
// The server's default comparison of text (letter case and trailing blanks
// ignored), installed as NOCASE on every embedded database handle: the
// client's, the database tool's and the tests', so indexes are built and
// read with the same order.

struct sqlite3;

namespace Db {

// Replaces the handle's NOCASE collation; false when SQLite refuses.
bool installServerCollation(sqlite3* handle);

// The collation's order of two UTF-8 texts: <0, 0 or >0.
int compareServerText(const char* a, int sizeA, const char* b, int sizeB);

} // namespace Db
