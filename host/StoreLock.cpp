#include "StoreLock.h"

#include <cerrno>
#include <chrono>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <thread>
#endif

namespace host {

const char szLockFileName[] = ".autosig.lock";

#ifdef _WIN32

StoreLock::~StoreLock()
{
    if (hFile) CloseHandle(static_cast<HANDLE>(hFile));
}

StoreLock::Result StoreLock::Take(const std::filesystem::path& root, bool fExclusive, double waitSeconds,
    std::string& error)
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
    hFile = h;
    const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (fExclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(waitSeconds);
    for (;;) {
        OVERLAPPED ov{};
        if (LockFileEx(h, flags, 0, 1, 0, &ov)) return Result::Held;
        if (std::chrono::steady_clock::now() >= deadline) return Result::Busy;
        Sleep(10);
    }
}

#else

StoreLock::~StoreLock()
{
    if (fd >= 0) ::close(fd);
}

StoreLock::Result StoreLock::Take(const std::filesystem::path& root, bool fExclusive, double waitSeconds,
    std::string& error)
{
    // The lock is on the store's top directory itself, so a run leaves no file behind and a
    // read-only store can be locked too.
    fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = root.string() + ": the store cannot be locked: " + std::strerror(errno);
        return Result::Failed;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(waitSeconds);
    for (;;) {
        if (::flock(fd, (fExclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0) return Result::Held;
        if (errno != EWOULDBLOCK && errno != EINTR) {
            error = root.string() + ": the store cannot be locked: " + std::strerror(errno);
            return Result::Failed;
        }
        if (std::chrono::steady_clock::now() >= deadline) return Result::Busy;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

#endif

}  // namespace host
