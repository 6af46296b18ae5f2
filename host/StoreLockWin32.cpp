// The store's lock on Windows: LockFileEx on the file .autosig.lock in its top directory.
#include "StoreLock.h"

#include <windows.h>

#include <chrono>

namespace host {

StoreLock::~StoreLock()
{
    if (handle != -1) CloseHandle(reinterpret_cast<HANDLE>(handle));
}

StoreLock::Result StoreLock::Take(
    const std::filesystem::path& root, bool fExclusive, double waitSeconds, std::string& error)
{
    // The wide name: a narrow one would be read in the ANSI code page, which path.string() is not.
    const std::filesystem::path path = root / szLockFileName;
    // A shared lock makes the file too, so that a first fire starting at the same moment waits for
    // it; only where none can be made (a read-only store, which no run changes) is it held without.
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
            OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        if (!fExclusive) return Result::Held;
        error = path.string() + ": the store cannot be locked (error " + std::to_string(GetLastError()) + ")";
        return Result::Failed;
    }
    handle = reinterpret_cast<std::intptr_t>(h);
    const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (fExclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(waitSeconds);
    for (;;) {
        OVERLAPPED ov{};
        if (LockFileEx(h, flags, 0, 1, 0, &ov)) return Result::Held;
        if (std::chrono::steady_clock::now() >= deadline) return Result::Busy;
        Sleep(10);
    }
}

}  // namespace host
