// The stack protector's runtime for the real module, in place of the toolchain's libssp, whose
// start-up would import ADVAPI32 for its random bytes. The guard is mixed, as the platform's own
// compilers do it, from the clock, the process and thread ids and the stack's address (which ASLR
// moves). Built without the protector itself: the guard changes while its initialiser runs.
#include <windows.h>

#include <cstdint>

extern "C" {

uintptr_t __stack_chk_guard = 0x2F8A5C31u;

// Nothing in a smashed frame can be trusted to unwind, so the process ends here, with the
// platform's code for a stack buffer overrun. Where the system offers fast-fail (Windows 8 and
// later) the end cannot be caught by any handler in the host and leaves a crash report; older
// systems (XP and 7 among them) answer 0 for the feature and are ended as before.
[[noreturn]] void __stack_chk_fail()
{
    if (IsProcessorFeaturePresent(PF_FASTFAIL_AVAILABLE)) {
        // What the platform's __fastfail intrinsic compiles to; the code travels in ECX.
        __asm__ volatile("int $0x29" : : "c"(FAST_FAIL_STACK_COOKIE_CHECK_FAILURE) : "memory");
    }
    TerminateProcess(GetCurrentProcess(), STATUS_STACK_BUFFER_OVERRUN);
    for (;;) {
    }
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
