// Module entry and the one export the host looks up.
#include <new>

#include "entry/SignatureAction.h"
#include "mapi/ModuleInstance.h"

HINSTANCE g_hInstance = nullptr;

extern "C" BOOL WINAPI DllMain(HINSTANCE hinstDLL, DWORD fdwReason, LPVOID)
{
    if (fdwReason == DLL_PROCESS_ATTACH) g_hInstance = hinstDLL;
    return TRUE;
}

// Hands the host a new action object holding one reference for the caller, or null when memory
// for it cannot be had.
extern "C" ICustomAction* WINAPI ExchEntryPoint()
{
    return new (std::nothrow) SignatureAction();
}
