/*
 * Orders UTF-8 texts as compareServerText does and registers that order as SQLite's NOCASE
 * collation on a handle, through a callback that only adapts SQLite's signature.
 */
#include "platform/db/ServerCollation.h"

#include <sqlite3.h>

namespace Db {

namespace {

int compareLikeServer(void*, int n1, const void* p1, int n2, const void* p2)
{
    return compareServerText(static_cast<const char*>(p1), n1, static_cast<const char*>(p2), n2);
}

} // namespace

int compareServerText(const char* p1, int n1, const char* p2, int n2)
{
    auto a = reinterpret_cast<const unsigned char*>(p1);
    auto b = reinterpret_cast<const unsigned char*>(p2);
    // Trailing spaces are dropped before comparing, so "ab  " equals "AB".
    while (n1 > 0 && a[n1 - 1] == ' ')
        --n1;
    while (n2 > 0 && b[n2 - 1] == ' ')
        --n2;
    int n = n1 < n2 ? n1 : n2;
    for (int i = 0; i < n; ++i) {
        unsigned char x = a[i], y = b[i];
        // Only ASCII A–Z fold to lower case; every other byte, including those of multi-byte
        // characters, compares by its unsigned value.
        if (x >= 'A' && x <= 'Z')
            x = static_cast<unsigned char>(x + 32);
        if (y >= 'A' && y <= 'Z')
            y = static_cast<unsigned char>(y + 32);
        if (x != y)
            return x < y ? -1 : 1;
    }
    // When the shared prefix is equal, the shorter text comes first: "ab" before "abc".
    return n1 == n2 ? 0 : (n1 < n2 ? -1 : 1);
}

bool installServerCollation(sqlite3* handle)
{
    return handle &&
           sqlite3_create_collation_v2(handle, "NOCASE", SQLITE_UTF8, nullptr, compareLikeServer, nullptr) == SQLITE_OK;
}

} // namespace Db
