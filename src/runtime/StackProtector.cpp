// The stack protector's runtime for the real module, in place of the toolchain's libssp, whose
// start-up would import ADVAPI32 for its random bytes. The guard is mixed, as the platform's own
// compilers do it, from the clock, the process and thread ids and the stack's address (which ASLR
// moves); a failed check ends the process at once with the platform's code for a stack buffer
// overrun, since nothing in a smashed frame can be trusted to unwind. Built without the
// protector itself: the guard changes while its initialiser runs.
#include <windows.h>

#include <cstdint>

extern "C" {

uintptr_t __stack_chk_guard = 0x2F8A5C31u;

[[noreturn]] void __stack_chk_fail()
{
    TerminateProcess(GetCurrentProcess(), 0xC0000409u);  // STATUS_STACK_BUFFER_OVERRUN
    for (;;) {
    }
}

// What the checked memory and string functions (_FORTIFY_SOURCE) call when a size would overrun.
[[noreturn]] void __chk_fail()
{
    __stack_chk_fail();
}

}  // extern "C"

namespace {

// Runs with the runtime's constructors, before DllMain and before any protected function.
__attribute__((constructor)) void InitStackGuard()
{
    FILETIME ft{};
    GetSystemTimeAsFileTime(&ft);
    LARGE_INTEGER counter{};
    QueryPerformanceCounter(&counter);
    uintptr_t guard = ft.dwLowDateTime ^ ft.dwHighDateTime;
    guard ^= GetCurrentProcessId() ^ (GetCurrentThreadId() << 8) ^ GetTickCount();
    guard ^= static_cast<uintptr_t>(counter.LowPart) ^ static_cast<uintptr_t>(counter.HighPart);
    guard ^= reinterpret_cast<uintptr_t>(&counter);
    if (guard == 0) guard = 0x2F8A5C31u;
    __stack_chk_guard = guard;
}

}  // namespace
