// Creates an embedded database file from SQL scripts:
//   karsodel-mkdb <database file> <script.sql>...
// The file must not exist yet; on any error nothing is left behind.

#include "platform/db/ServerCollation.h"

#include <cstdio>
#include <fstream>
#include <sqlite3.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <database file> <script.sql>...\n", argv[0]);
        return 2;
    }
    const char* path = argv[1];
    struct stat st;
    if (stat(path, &st) == 0) {
        std::fprintf(stderr, "%s already exists\n", path);
        return 1;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open(path, &db) != SQLITE_OK) {
        std::fprintf(stderr, "cannot create %s: %s\n", path, sqlite3_errmsg(db));
        return 1;
    }
    // Indexes on code and name columns are built in the client's order.
    Db::installServerCollation(db);
    int rc = 0;
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (int i = 2; i < argc && rc == 0; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "cannot read %s\n", argv[i]);
            rc = 1;
            break;
        }
        std::stringstream ss;
        ss << in.rdbuf();
        char* err = nullptr;
        if (sqlite3_exec(db, ss.str().c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
            std::fprintf(stderr, "%s: %s\n", argv[i], err ? err : "error");
            sqlite3_free(err);
            rc = 1;
        }
    }
    if (rc == 0 && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        rc = 1;
    sqlite3_close(db);
    if (rc != 0)
        unlink(path);
    return rc;
}
