// What the tests share: the module's two entry points and result codes shown as text.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>

#include "autosig/CustomAction.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE hinstDLL, DWORD fdwReason, LPVOID lpvReserved);
extern "C" ICustomAction* WINAPI ExchEntryPoint();

// GoogleTest's HRESULT macros are Windows-only: codes are compared as text, so that a failure
// shows both of them in hexadecimal.
inline std::string HrName(HRESULT hr)
{
    char sz[16];
    std::snprintf(sz, sizeof sz, "0x%08X", static_cast<unsigned>(hr));
    return sz;
}

// The draw as its definition states it, written again here so that the module's generator is
// checked against an independent reading: the seed, one step, bits 16 to 30, then the position.
inline uint32_t ExpectedPosition(uint32_t seed, uint32_t count)
{
    const uint32_t state = seed * 214013u + 2531011u;
    return ((state >> 16) & 0x7FFF) % count + 1;
}

// A clock, in seconds since 1970, at which a folder of count messages yields position n.
inline uint32_t ClockFor(uint32_t count, uint32_t n)
{
    for (uint32_t seed = 1700000000u;; ++seed)
        if (ExpectedPosition(seed, count) == n) return seed;
}

// Names a row of a table of cases in GoogleTest's messages ("GetParam() = Html"), instead of
// dumping the row's bytes. Goes in the test file's own namespace, beside the row's type.
#define PRINT_CASE_AS(Case, member) \
    [[maybe_unused]] void PrintTo(const Case& c, std::ostream* os) { *os << c.member; }
