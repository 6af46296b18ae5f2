// A failed stack check ends the process with STATUS_STACK_BUFFER_OVERRUN: through the system's
// fast-fail where it offers one, else through TerminateProcess. stack-overrun.exe, beside this
// program, overruns a buffer with the module's own stack protector runtime and flags.
#include <windows.h>

#include <string>

#include "Check.h"

E2E_CASE(StackOverrunEndsTheProcessWithStackBufferOverrun)
{
    using namespace e2e;
    char szSelf[MAX_PATH] = {};
    const DWORD cchSelf = GetModuleFileNameA(nullptr, szSelf, MAX_PATH);
    if (cchSelf == 0 || cchSelf == MAX_PATH) {
        Fail(__FILE__, __LINE__, "no path of this program: error " + std::to_string(GetLastError()));
        return;
    }
    std::string path = szSelf;
    path = path.substr(0, path.find_last_of("\\/") + 1) + "stack-overrun.exe";
    SetRow(std::string("fast-fail offered: ") + (IsProcessorFeaturePresent(23) ? "yes" : "no"));

    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(path.c_str(), nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        Fail(__FILE__, __LINE__, "could not start " + path + ": error " + std::to_string(GetLastError()));
        return;
    }
    CHECK_EQ(WaitForSingleObject(pi.hProcess, 30000), static_cast<DWORD>(WAIT_OBJECT_0));
    DWORD dwExit = 0;
    GetExitCodeProcess(pi.hProcess, &dwExit);  // STILL_ACTIVE (0x103) if it had not ended
    CHECK_EQ(Hex(dwExit), Hex(0xC0000409u));
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
}
