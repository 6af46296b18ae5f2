// Inside the stand-in: the tables' side of standin/tables.h.
#pragma once

#include <cstddef>
#include <string>

#include "PlatformSdk.h"

namespace standin::detail {

// Whether any table has a setting; the names are only worked out then.
bool AnyTableBehaviour();
// The most rows one QueryRows on the table delivers; 0: no limit.
ULONG PageOf(const std::string& table);
// Whether column tag of the table's row (its position in the unrestricted table) is an error
// value, and with which code.
bool ErrorCellOf(const std::string& table, size_t row, ULONG tag, SCODE* pErr);
void ResetTableBehaviour();

}  // namespace standin::detail
