#pragma once
// A long reimbursement list, as the grid's benchmarks and its memory test
// read it: a table 报销清单 of 12 columns, and its rows filled into a grid
// in one pass as a list screen does.

#include "platform/db/Db.h"

class FlexGrid;

namespace LongList {

constexpr int Cols = 12;
// Reads every row of the list in order.
extern const char* const Sql;

// Creates the table with `rows` rows in the connection's database.
void create(Db::DbConnection& c, int rows);

// Cuts the grid back to its header row and appends every row of the list,
// each as it is read.
void fill(FlexGrid& grid, Db::DbConnection& c);

} // namespace LongList
