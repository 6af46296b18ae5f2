// How the stand-in's tables answer, within what the platform documents a table may do: QueryRows
// delivering fewer rows than asked for while rows remain, and error values in the columns of one
// table. Each is set per test and cleared by Reset(). A table is named as the call log names it:
// "table:stores", "table:hierarchy(<folder>)" (the folder's subfolders), "table:contents(<folder>)";
// a setting applies to every table of that name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "standin/platform.h"

namespace standin {

// QueryRows on the named tables delivers at most cRows rows a call (at least 1) while rows remain,
// in either direction; a batch of none comes only at the end. 0 lifts the limit. HrQueryAllRows
// still gathers every row, as it goes on asking until the table ends.
void PageRows(const std::string& table, ULONG cRows);

// The named tables deliver column tag as an error value (PT_ERROR carrying err) in the row at
// position row of the unrestricted table (from 0, in the world's order), or in every row. A
// restriction on that column does not match the row.
constexpr size_t kEveryRow = SIZE_MAX;
void ErrorCell(const std::string& table, ULONG tag, SCODE err = MAPI_E_NOT_FOUND, size_t row = kEveryRow);

}  // namespace standin
