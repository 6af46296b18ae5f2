// What a test asked of the tables: paging and error cells, looked up by the table's name.
#include "TableBehaviour.h"

#include <map>
#include <vector>

#include "standin/tables.h"

namespace standin {
namespace {

struct ErrorCellSetting {
    ULONG propId;
    SCODE err;
    size_t row;
};

struct Settings {
    std::map<std::string, ULONG> pages;
    std::map<std::string, std::vector<ErrorCellSetting>> errorCells;
};

// Never destroyed: tables may be released during static destruction.
Settings& S()
{
    static Settings* settings = new Settings;
    return *settings;
}

}  // namespace

void PageRows(const std::string& table, ULONG cRows)
{
    if (cRows)
        S().pages[table] = cRows;
    else
        S().pages.erase(table);
}

void ErrorCell(const std::string& table, ULONG tag, SCODE err, size_t row)
{
    S().errorCells[table].push_back({PROP_ID(tag), err, row});
}

namespace detail {

bool AnyTableBehaviour()
{
    return !S().pages.empty() || !S().errorCells.empty();
}

ULONG PageOf(const std::string& table)
{
    const auto it = S().pages.find(table);
    return it == S().pages.end() ? 0 : it->second;
}

bool ErrorCellOf(const std::string& table, size_t row, ULONG tag, SCODE* pErr)
{
    const auto it = S().errorCells.find(table);
    if (it == S().errorCells.end()) return false;
    for (const ErrorCellSetting& cell : it->second) {
        if (cell.propId == PROP_ID(tag) && (cell.row == kEveryRow || cell.row == row)) {
            *pErr = cell.err;
            return true;
        }
    }
    return false;
}

void ResetTableBehaviour()
{
    S().pages.clear();
    S().errorCells.clear();
}

}  // namespace detail
}  // namespace standin
