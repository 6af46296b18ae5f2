// What the tests share: the module's two entry points, the action's rules in the tests' own
// literals (ActionLiterals.h), result codes compared and shown, and checks of the host's marked
// buffers that show what a buffer holds.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "ActionLiterals.h"
#include "HrNames.h"
#include "autosig/CustomAction.h"
#include "standin/audit.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE hinstDLL, DWORD fdwReason, LPVOID lpvReserved);
extern "C" ICustomAction* WINAPI ExchEntryPoint();

// A result code as a failure shows it: the host's name for it beside its value,
// "MAPI_E_NOT_FOUND (0x8004010F)"; a code the host has no name for shows its value alone.
inline std::string ShowHr(HRESULT hr)
{
    char szHex[16];
    std::snprintf(szHex, sizeof szHex, "0x%08X", static_cast<unsigned>(hr));
    const std::string name = host::HrName(hr);
    if (name.compare(0, std::string(szHex).size(), szHex) == 0) return name;  // it leads with the value
    return name + " (" + szHex + ")";
}

// EXPECT_HR(expected, actual) and ASSERT_HR: the codes are compared as numbers, so two codes that
// the names table calls alike, or a code it lacks, still differ; the names are only printed.
// (GoogleTest's own HRESULT macros are Windows-only.)
inline testing::AssertionResult HrEq(const char* szExpected, const char* szActual, HRESULT expected, HRESULT actual)
{
    if (actual == expected) return testing::AssertionSuccess();
    testing::AssertionResult failure = testing::AssertionFailure();
    failure << "Value of: " << szActual << "\n  Actual: " << ShowHr(actual) << "\nExpected: ";
    if (ShowHr(expected).compare(0, std::string(szExpected).size(), szExpected) == 0)
        failure << ShowHr(expected);
    else
        failure << szExpected << "\nWhich is: " << ShowHr(expected);
    return failure;
}
#define EXPECT_HR(expected, actual) EXPECT_PRED_FORMAT2(HrEq, expected, actual)
#define ASSERT_HR(expected, actual) ASSERT_PRED_FORMAT2(HrEq, expected, actual)

// A list, such as calls from the log, as text of one line an item: two of them compared with
// EXPECT_EQ show a line-by-line diff where they differ, not two long lines.
inline std::string Lines(const std::vector<std::string>& items)
{
    std::string text;
    for (const std::string& item : items) text += item + '\n';
    return text;
}

// Names a row of a table of cases in GoogleTest's messages ("GetParam() = Html"), instead of
// dumping the row's bytes. Goes in the test file's own namespace, beside the row's type.
#define PRINT_CASE_AS(Case, member) \
    [[maybe_unused]] void PrintTo(const Case& c, std::ostream* os) \
    { \
        *os << c.member; \
    }

// The host's output buffers hold this mark on every byte before a call, so that any write shows.
constexpr char kMark = '#';

// Bytes of a marked buffer as a failure shows them: the text escaped, and the run of the mark at
// its end counted instead of written out ("Alpha\0" then 394 x '#').
inline std::string ShowMarked(const std::string& bytes)
{
    size_t cchText = bytes.size();
    while (cchText > 0 && bytes[cchText - 1] == kMark) --cchText;
    std::string shown = "\"";
    for (size_t i = 0; i < cchText; ++i) {
        const unsigned char ch = static_cast<unsigned char>(bytes[i]);
        char sz[8] = {static_cast<char>(ch), '\0'};
        if (ch == '\0')
            std::snprintf(sz, sizeof sz, "\\0");
        else if (ch == '"' || ch == '\\')
            std::snprintf(sz, sizeof sz, "\\%c", ch);
        else if (ch < 0x20 || ch >= 0x7F)
            std::snprintf(sz, sizeof sz, "\\x%02X", ch);
        shown += sz;
    }
    shown += "\"";
    if (cchText < bytes.size()) shown += " then " + std::to_string(bytes.size() - cchText) + " x '" + kMark + "'";
    return shown;
}

// Compares, as text, the cb bytes at pb with what they should be; a failure shows both.
inline testing::AssertionResult MarkedBytesAre(const std::string& expected, const char* pb, size_t cb)
{
    const std::string actual(pb, cb);
    if (actual == expected) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the buffer holds " << ShowMarked(actual) << ", expected "
                                       << ShowMarked(expected);
}

// A marked buffer of cb bytes that holds text and its NUL, the mark behind them.
inline std::string TextThenMark(const std::string& text, size_t cb)
{
    std::string bytes = text + '\0';
    if (bytes.size() < cb) bytes.append(cb - bytes.size(), kMark);
    return bytes;
}

// Where two long texts first differ, with a few bytes around it from each, for bodies too large
// to print whole.
inline testing::AssertionResult SameLongText(const std::string& expected, const std::string& actual)
{
    if (actual == expected) return testing::AssertionSuccess();
    size_t i = 0;
    while (i < expected.size() && i < actual.size() && expected[i] == actual[i]) ++i;
    const size_t iFrom = i < 20 ? 0 : i - 20;
    return testing::AssertionFailure() << actual.size() << " bytes, expected " << expected.size()
                                       << "; they differ first at byte " << i << ": from byte " << iFrom << " got "
                                       << testing::PrintToString(actual.substr(std::min(iFrom, actual.size()), 60))
                                       << ", expected "
                                       << testing::PrintToString(expected.substr(std::min(iFrom, expected.size()), 60));
}

// The last call of the call log named op, or an empty one when there is none.
inline const standin::Call& LastCall(const std::string& op)
{
    static const standin::Call none{};
    const standin::Call* last = &none;
    for (const standin::Call& call : standin::Calls())
        if (call.op == op) last = &call;
    return *last;
}

// The strings of a row set's first column, "<error>" where a row carries another tag there (an
// error value); ulTag is the test's own literal for the column.
inline std::vector<std::string> FirstColumnText(const SRowSet* lpRows, ULONG ulTag)
{
    std::vector<std::string> texts;
    for (ULONG i = 0; i < lpRows->cRows; ++i) {
        const SPropValue& pv = lpRows->aRow[i].lpProps[0];
        texts.push_back(pv.ulPropTag == ulTag ? pv.Value.lpszA : "<error>");
    }
    return texts;
}
