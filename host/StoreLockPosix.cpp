// The store's lock on a POSIX system: flock on its top directory.
#include "StoreLock.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace host {

StoreLock::~StoreLock()
{
    if (handle >= 0) ::close(static_cast<int>(handle));
}

StoreLock::Result StoreLock::Take(
    const std::filesystem::path& root, bool fExclusive, double waitSeconds, std::string& error)
{
    // The lock is on the store's top directory itself, so a run leaves no file behind and a
    // read-only store can be locked too.
    const int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = root.string() + ": the store cannot be locked: " + std::strerror(errno);
        return Result::Failed;
    }
    handle = fd;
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

}  // namespace host
