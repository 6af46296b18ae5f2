/*
 * Runs registered test cases and reports them on stdout. Registrars fill one shared list, and
 * RunCases walks it in order, calling each case whose name matches the filter. Checks report
 * through Fail, which bumps a failure counter, and a case passes when that counter is the same
 * after it as before. A second thread shares the current case's name and an event with the runner,
 * and ends the process when a case does not finish in time.
 */
#include "Check.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>

namespace e2e {
namespace {

// A case that runs longer than this has hung on a window nobody answers: the run ends.
constexpr DWORD msCaseBound = 60000;

struct Case {
    const char* szName;
    CaseFn fn;
};

// The list lives inside the function so that it is constructed on first use. Registrars are static
// objects in several translation units, whose initialization order is unspecified.
std::vector<Case>& Cases()
{
    static std::vector<Case> cases;
    return cases;
}

const char* g_szCurrent = "";
std::string g_row;
int g_failures = 0;
HANDLE g_hCaseDone = nullptr;

// The wait restarts each time the runner signals the end of a case, so the bound applies per case
// and not to the whole run. The process exits with 3, while failed checks give 1.
DWORD WINAPI Watchdog(LPVOID)
{
    for (;;) {
        if (WaitForSingleObject(g_hCaseDone, msCaseBound) == WAIT_OBJECT_0) continue;
        std::printf("FAIL %s: still running after %lu s; stopping\n", g_szCurrent,
            static_cast<unsigned long>(msCaseBound / 1000));
        std::fflush(stdout);
        ExitProcess(3);
    }
}

}  // namespace

Registrar::Registrar(const char* szName, CaseFn fn)
{
    Cases().push_back({szName, fn});
}

void Fail(const char* file, int line, const std::string& what)
{
    ++g_failures;
    const char* szBase = file;
    // Leaves szBase just after the last separator of either kind: "tests/wine/Check.cpp" becomes
    // "Check.cpp", and a path without one stays whole.
    for (const char* p = file; *p; ++p)
        if (*p == '/' || *p == '\\') szBase = p + 1;
    std::printf("  %s:%d: %s%s%s\n", szBase, line, g_row.empty() ? "" : "[", g_row.c_str(), g_row.empty() ? "" : "] ");
    std::printf("    %s\n", what.c_str());
    std::fflush(stdout);
}

void SetRow(const std::string& row)
{
    g_row = row;
}

std::string Quote(const std::string& s)
{
    std::string out = "\"";
    // Read as unsigned, so that a byte such as 0xE9 compares as 233 and prints as \xE9.
    for (unsigned char c : s) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c == '"' || c == '\\')
            out += std::string("\\") + static_cast<char>(c);
        else if (c < 0x20 || c >= 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        } else
            out += static_cast<char>(c);
    }
    return out + "\"";
}

std::string Hex(uint32_t u)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08lX", static_cast<unsigned long>(u));
    return buf;
}

std::string Join(const std::vector<std::string>& items)
{
    std::string out = "{";
    for (size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + Quote(items[i]);
    return out + "}";
}

bool CheckEq(const std::string& actual, const std::string& expected, const char* szActual, const char* szExpected,
    const char* file, int line)
{
    if (actual == expected) return true;
    const size_t cchWhole = 200;  // where either is no longer than this, both are shown whole
    if (actual.size() <= cchWhole || expected.size() <= cchWhole) {
        Fail(file, line,
            std::string(szActual) + " is " + Quote(actual) + ", expected " + szExpected + " = " + Quote(expected));
        return false;
    }
    size_t i = 0;
    while (i < actual.size() && i < expected.size() && actual[i] == expected[i]) ++i;
    // Starts up to 20 bytes before the difference for context: with i = 50 the excerpt covers
    // bytes 30 to 89.
    const size_t iFrom = i < 20 ? 0 : i - 20;
    auto around = [&](const std::string& s) { return Quote(s.substr(std::min(iFrom, s.size()), 60)); };
    Fail(file, line,
        std::string(szActual) + " (" + std::to_string(actual.size()) + " bytes) differs from " + szExpected + " (" +
            std::to_string(expected.size()) + " bytes) first at byte " + std::to_string(i) + "; from byte " +
            std::to_string(iFrom) + " it is " + around(actual) + ", expected " + around(expected));
    return false;
}

int RunCases(const std::string& filter)
{
    // Auto-reset: one SetEvent releases one wait and the event is unsignalled again for the next
    // case.
    g_hCaseDone = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    CloseHandle(CreateThread(nullptr, 0, Watchdog, nullptr, 0, nullptr));
    int passed = 0, failed = 0;
    for (const Case& c : Cases()) {
        if (!filter.empty() && std::string(c.szName).find(filter) == std::string::npos) continue;
        g_szCurrent = c.szName;
        g_row.clear();
        const int before = g_failures;
        c.fn();
        SetEvent(g_hCaseDone);
        const bool ok = g_failures == before;
        std::printf("%s %s\n", ok ? "ok  " : "FAIL", c.szName);
        std::fflush(stdout);
        (ok ? passed : failed)++;
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    std::fflush(stdout);
    // A run in which no case passed fails too, so a filter that matches nothing does not look like
    // success.
    return failed || passed == 0 ? 1 : 0;
}

}  // namespace e2e
