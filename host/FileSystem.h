// What the store asks of the system's files, one implementation per system:
// FileSystemPosix.cpp and FileSystemWin32.cpp. Everything above this (names,
// order, what is a message) is shared.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "DiskStore.h"

namespace host {

namespace fs = std::filesystem;

// One entry of a directory as the system lists it, before the store looks at
// its name.
struct ListedEntry {
    fs::path path;
    DirEntry::Kind kind;
    bool readOnly;  // Windows lists it; elsewhere FileFacts finds it
};
// The entries of dir, in no particular order, without "." and ".."; entries
// that vanish while it is listed are left out. False with the system's reason
// when dir cannot be listed.
bool ListEntries(const fs::path& dir, std::vector<ListedEntry>& entries, std::string& reason);

// Completes what the listing told of a file: whether its owner may write it,
// and, when its bytes are to be read (fRead), whether this process may read
// them. False with "PATH: cannot be read: REASON" when it may not.
bool FileFacts(const fs::path& path, DirEntry& entry, bool fRead, std::string& error);

// The file opened for reading bytes, or null (errno says why).
std::FILE* OpenForReading(const fs::path& path);

// At most cbMax bytes from the start of a file, without blocking on one that
// turned into a pipe.
bool ReadHead(const fs::path& path, size_t cbMax, std::string& head, std::string& reason);

// A new, empty file of its own in dir, named prefix and six letters or digits;
// marked for removal on an interrupt from the moment it exists.
bool CreateTempFile(const fs::path& dir, const char* szPrefix, fs::path& temp, std::string& error);

// Fills temp with bytes, gives it the original's mode (and, where the system
// lets this process, its owner and group) and flushes it to disk.
bool WriteAll(const fs::path& temp, const fs::path& original, const std::string& bytes, std::string& reason);

// The folder the running program lies in; empty when the system does not tell.
fs::path ProgramDirectory();

}  // namespace host
