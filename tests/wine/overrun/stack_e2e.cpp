// A failed stack check ends the process with STATUS_STACK_BUFFER_OVERRUN: through the system's
// fast-fail where it offers one, else through TerminateProcess. stack-overrun.exe, beside this
// program, overruns a buffer with the module's own stack protector runtime and flags; in its
// modes it plays a system with or without fast-fail and records the calls the failure routine
// makes (StackOverrun.cpp).
//
//   stack-overrun-e2e.exe [NAME]    runs the cases whose names contain NAME (all without one)
#include <windows.h>

#include <string>

#include "Check.h"

namespace {

using namespace e2e;

struct Ended {
    bool fRan = false;
    DWORD dwExit = 0;
    std::string record;
};

// Runs stack-overrun.exe with mode (none: as the system is) to its end; what the parent saw.
Ended RunOverrun(const std::string& mode)
{
    Ended ended;
    char szSelf[MAX_PATH] = {};
    const DWORD cchSelf = GetModuleFileNameA(nullptr, szSelf, MAX_PATH);
    if (cchSelf == 0 || cchSelf == MAX_PATH) {
        Fail(__FILE__, __LINE__, "no path of this program: error " + std::to_string(GetLastError()));
        return ended;
    }
    std::string path = szSelf;
    path = path.substr(0, path.find_last_of("\\/") + 1) + "stack-overrun.exe";
    char szTempDir[MAX_PATH] = {}, szRecord[MAX_PATH] = {};
    if (!mode.empty() && (!GetTempPathA(MAX_PATH, szTempDir) || !GetTempFileNameA(szTempDir, "ovr", 0, szRecord))) {
        Fail(__FILE__, __LINE__, "no temporary file for the record: error " + std::to_string(GetLastError()));
        return ended;
    }
    std::string cmd = "\"" + path + "\"";
    if (!mode.empty()) cmd += " " + mode + " \"" + szRecord + "\"";

    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(path.c_str(), &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        Fail(__FILE__, __LINE__, "could not start " + cmd + ": error " + std::to_string(GetLastError()));
        if (*szRecord) DeleteFileA(szRecord);
        return ended;
    }
    ended.fRan = CHECK_EQ(WaitForSingleObject(pi.hProcess, 30000), static_cast<DWORD>(WAIT_OBJECT_0));
    GetExitCodeProcess(pi.hProcess, &ended.dwExit);  // STILL_ACTIVE (0x103) if it had not ended
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    if (*szRecord) {
        HANDLE hFile =
            CreateFileA(szRecord, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        char buf[512];
        DWORD cbRead = 0;
        while (hFile != INVALID_HANDLE_VALUE && ReadFile(hFile, buf, sizeof buf, &cbRead, nullptr) && cbRead)
            ended.record.append(buf, cbRead);
        if (hFile != INVALID_HANDLE_VALUE) CloseHandle(hFile);
        DeleteFileA(szRecord);
    }
    return ended;
}

}  // namespace

E2E_CASE(StackOverrunEndsTheProcessWithStackBufferOverrun)
{
    SetRow(std::string("fast-fail offered: ") + (IsProcessorFeaturePresent(23) ? "yes" : "no"));
    const Ended ended = RunOverrun("");
    if (ended.fRan) CHECK_EQ(Hex(ended.dwExit), Hex(0xC0000409u));
}

// Windows 8 and later: the fast-fail ends the process, so TerminateProcess is never reached.
E2E_CASE(StackOverrunWithFastFailEndsByTheFastFail)
{
    const Ended ended = RunOverrun("fast-fail");
    if (!ended.fRan) return;
    CHECK_EQ(Hex(ended.dwExit), Hex(0xC0000409u));
    CHECK_EQ(ended.record, std::string("IsProcessorFeaturePresent(23) -> TRUE\n"));
}

// XP and 7 have no fast-fail (int 0x29 would be an access violation there): TerminateProcess
// ends the process, once, with the same code.
E2E_CASE(StackOverrunWithoutFastFailEndsByTerminateProcess)
{
    const Ended ended = RunOverrun("no-fast-fail");
    if (!ended.fRan) return;
    CHECK_EQ(Hex(ended.dwExit), Hex(0xC0000409u));
    CHECK_EQ(ended.record,
        std::string("IsProcessorFeaturePresent(23) -> FALSE\n"
                    "TerminateProcess(0xFFFFFFFF, 0xC0000409)\n"));
}

int main(int argc, char** argv)
{
    // No dialog of the system's own for the crash: the child ends instead.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    return e2e::RunCases(argc > 1 ? argv[1] : "");
}
