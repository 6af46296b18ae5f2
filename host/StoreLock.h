// The lock that makes runs on one store take turns: a run that changes a message holds it from
// reading the message to renaming its new copy, so no update is lost. It is an advisory lock that
// the system gives back when the process ends, however it ends: flock on the store's top
// directory, and on Windows LockFileEx on the file .autosig.lock there.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace host {

class StoreLock {
public:
    StoreLock() = default;
    ~StoreLock();
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

    enum class Result { Held, Busy, Failed };
    // Takes the lock of the store at root, exclusive or shared, waiting for at most waitSeconds;
    // Busy when another run held it all that time, Failed with a reason when it cannot be had.
    // On Windows a shared lock (nothing is written under it) is held without the file where none
    // can be made: no run can be changing such a store.
    Result Take(const std::filesystem::path& root, bool fExclusive, double waitSeconds, std::string& error);

private:
    // What the system holds the lock by (StoreLockPosix.cpp, StoreLockWin32.cpp): a file
    // descriptor, or on Windows the file's HANDLE; -1 when it holds none.
    std::intptr_t handle = -1;
};

// The Windows lock file's name; it is not part of the store.
extern const char szLockFileName[];

}  // namespace host
