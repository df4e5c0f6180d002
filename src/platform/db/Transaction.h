#pragma once
// All or nothing: the transaction guard.

#include "platform/db/DbConnection.h"

namespace Db {

// All or nothing. On SQLite the write lock is taken at the start, so record
// numbers read inside cannot be taken by another client meanwhile. Nested
// guards join the outer transaction. commit() returns once the server took
// the COMMIT (a connection that breaks after that leaves the work saved);
// it throws a DbError of kind CommitUnknown when no answer came, and any
// other DbError when the work was undone.
class Transaction {
public:
    explicit Transaction(DbConnection& conn = shared());
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    DbConnection& conn_;
    bool outer_;
    bool done_ = false;
};

} // namespace Db
