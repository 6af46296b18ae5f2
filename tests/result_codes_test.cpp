// How the tests check a result code: EXPECT_HR compares the numbers, and a failure shows the
// host's name for each code beside its value.
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"

namespace {

TEST(ResultCodeCheck, ComparesTheNumbersAndShowsTheNames)
{
    struct {
        const char* szName;
        ULONG ulExpected, ulActual;
        const char* szExpected;  // the expected code as the check was written
        const char* szFailure;   // null: the check passes
    } const cases[] = {
        {"Same", 0x8004010F, 0x8004010F, "c.hr", nullptr},
        {"Named", 0x8004010F, 0x80004005, "c.hr",
            "Value of: Execute()\n  Actual: E_FAIL (0x80004005)\n"
            "Expected: c.hr\nWhich is: MAPI_E_NOT_FOUND (0x8004010F)"},
        {"ExpectedByItsName", 0x00000000, 0x00000001, "S_OK",
            "Value of: Execute()\n  Actual: S_FALSE (0x00000001)\nExpected: S_OK (0x00000000)"},
        // Codes without a name still differ by their numbers.
        {"Unnamed", 0x80041234, 0x80041235, "c.hr",
            "Value of: Execute()\n  Actual: 0x80041235\nExpected: c.hr\nWhich is: 0x80041234"},
        {"DialogNotCreated", 0x00000000, 0xFFFFFFFF, "S_OK",
            "Value of: Execute()\n  Actual: 0xFFFFFFFF (the dialog could not be created)\n"
            "Expected: S_OK (0x00000000)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szName);
        const testing::AssertionResult result =
            HrEq(c.szExpected, "Execute()", static_cast<HRESULT>(c.ulExpected), static_cast<HRESULT>(c.ulActual));
        EXPECT_EQ(c.szFailure == nullptr, static_cast<bool>(result));
        if (c.szFailure) {
            EXPECT_EQ(c.szFailure, std::string(result.message()));
        }
    }
}

}  // namespace
