// A program whose one protected function overruns its stack buffer, built with the module's stack
// protector runtime and flags (cmake/Windows.cmake). The end-to-end test runs it and expects the
// process to end with STATUS_STACK_BUFFER_OVERRUN; it must never return from the overrun.
//
//   stack-overrun.exe                        overruns on the system as it is
//   stack-overrun.exe fast-fail RECORD       the same on a system that offers fast-fail
//   stack-overrun.exe no-fast-fail RECORD    the same on a system that lacks it (XP, 7)
//
// With a RECORD file the program first points its own import table's entries for
// IsProcessorFeaturePresent and TerminateProcess at functions of its own, which write each call
// to RECORD, a line each, before they answer (the feature asked for: as the mode says) or pass
// the call on (TerminateProcess). Exit code 2: the command line is wrong or the patching failed.
#include <windows.h>

#include <cstdio>
#include <cstring>

namespace {

// Out of the compiler's sight, so that it can neither refuse the overrun nor reason it away.
__attribute__((noipa)) void Fill(char* p, int cb)
{
    for (int i = 0; i < cb; ++i) p[i] = 'x';
}

__attribute__((noinline)) int Overrun(int cb)
{
    char buf[16];
    Fill(buf, cb);
    return buf[0];
}

constexpr DWORD kFastFailFeature = 23;  // PF_FASTFAIL_AVAILABLE

HANDLE g_hRecord = INVALID_HANDLE_VALUE;
BOOL g_fFastFail = FALSE;
BOOL(WINAPI* g_pRealIsProcessorFeaturePresent)(DWORD) = nullptr;
BOOL(WINAPI* g_pRealTerminateProcess)(HANDLE, UINT) = nullptr;

// Straight to the file: the process may end before any buffer of the C runtime is flushed.
void Record(const char* szLine)
{
    DWORD cbWritten = 0;
    WriteFile(g_hRecord, szLine, static_cast<DWORD>(std::strlen(szLine)), &cbWritten, nullptr);
}

BOOL WINAPI PlayedIsProcessorFeaturePresent(DWORD feature)
{
    const BOOL f = feature == kFastFailFeature ? g_fFastFail : g_pRealIsProcessorFeaturePresent(feature);
    char sz[64];
    std::snprintf(sz, sizeof sz, "IsProcessorFeaturePresent(%lu) -> %s\n", static_cast<unsigned long>(feature),
        f ? "TRUE" : "FALSE");
    Record(sz);
    return f;
}

BOOL WINAPI RecordedTerminateProcess(HANDLE hProcess, UINT uExitCode)
{
    char sz[64];
    std::snprintf(sz, sizeof sz, "TerminateProcess(0x%08lX, 0x%08X)\n",
        static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(hProcess)), uExitCode);
    Record(sz);
    return g_pRealTerminateProcess(hProcess, uExitCode);
}

// Points this module's import of KERNEL32!szName at pfnNew and keeps the entry's old value in
// *ppfnOld. A function the module does not import is left alone (*ppfnOld stays null): it cannot
// call it. False if the entry could not be written.
bool PatchImport(const char* szName, void* pfnNew, void** ppfnOld)
{
    auto* pBase = reinterpret_cast<BYTE*>(GetModuleHandleA(nullptr));
    const auto* pDos = reinterpret_cast<const IMAGE_DOS_HEADER*>(pBase);
    const auto* pNt = reinterpret_cast<const IMAGE_NT_HEADERS*>(pBase + pDos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = pNt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (auto* pDesc = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(pBase + dir.VirtualAddress);
         dir.VirtualAddress && pDesc->Name; ++pDesc) {
        if (lstrcmpiA(reinterpret_cast<const char*>(pBase + pDesc->Name), "KERNEL32.dll") != 0) continue;
        auto* pName = reinterpret_cast<const IMAGE_THUNK_DATA*>(pBase + pDesc->OriginalFirstThunk);
        auto* pSlot = reinterpret_cast<IMAGE_THUNK_DATA*>(pBase + pDesc->FirstThunk);
        for (; pName->u1.AddressOfData; ++pName, ++pSlot) {
            if (IMAGE_SNAP_BY_ORDINAL(pName->u1.Ordinal)) continue;
            const auto* pByName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(pBase + pName->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(pByName->Name), szName) != 0) continue;
            DWORD dwOld = 0;
            if (!VirtualProtect(pSlot, sizeof *pSlot, PAGE_READWRITE, &dwOld)) return false;
            *ppfnOld = reinterpret_cast<void*>(pSlot->u1.Function);
            pSlot->u1.Function = reinterpret_cast<ULONG_PTR>(pfnNew);
            VirtualProtect(pSlot, sizeof *pSlot, dwOld, &dwOld);
            return true;
        }
    }
    return true;
}

int Usage(const char* szWhy)
{
    std::fprintf(stderr, "stack-overrun: %s\nusage: stack-overrun.exe [fast-fail|no-fast-fail RECORD]\n", szWhy);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 1) {
        if (argc != 3) return Usage("a mode wants a record file");
        if (std::strcmp(argv[1], "fast-fail") == 0)
            g_fFastFail = TRUE;
        else if (std::strcmp(argv[1], "no-fast-fail") != 0)
            return Usage("unknown mode");
        g_hRecord = CreateFileA(argv[2], GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (g_hRecord == INVALID_HANDLE_VALUE) return Usage("cannot write the record file");
        if (!PatchImport("IsProcessorFeaturePresent", reinterpret_cast<void*>(&PlayedIsProcessorFeaturePresent),
                reinterpret_cast<void**>(&g_pRealIsProcessorFeaturePresent)) ||
            !PatchImport("TerminateProcess", reinterpret_cast<void*>(&RecordedTerminateProcess),
                reinterpret_cast<void**>(&g_pRealTerminateProcess))) {
            Record("the import table could not be patched\n");
            return 2;
        }
    }
    // 64 bytes into 16: past the guard, the saved registers and the return address.
    std::printf("the overrun came back: %d\n", Overrun(64));
    return 0;
}
