// What the tests share: the module's two entry points and result codes shown as text.
#pragma once

#include <cstdio>
#include <string>

#include "entry/CustomAction.h"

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
