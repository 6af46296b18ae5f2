// A message store kept as a folder tree on disk, loaded into the stand-in's in-memory store.
//
// The tree's root is the IPM subtree of the default store. Each directory is a folder whose
// display name is the directory's name; each message is one or two files sharing a stem, which
// is its display name: STEM.txt holds its plain-text body, STEM.html its HTML body, and an empty
// STEM.msg stands for a message with neither. Entries are listed in byte order of their names.
// Other files and symbolic links are not part of the store.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "standin/world.h"

namespace host {

namespace fs = std::filesystem;

struct DiskMessage {
    standin::Message* message;
    standin::Folder* folder;  // the folder that holds it
    fs::path stem;       // the message's path without extension
    bool hadBody;        // a .txt file existed when loaded
    bool hadHtml;        // a .html file existed when loaded
    std::string body;    // the bytes as loaded
    std::string html;
};

struct DiskFolder {
    standin::Folder* folder;
    fs::path path;
};

class DiskStore {
public:
    // Loads the tree below root; false with a reason naming the path when it cannot be read.
    bool Load(const fs::path& root, std::string& error);

    standin::World world;
    fs::path root;                      // as given, made absolute
    std::vector<DiskMessage> messages;  // every message, in the order loaded
    std::vector<DiskFolder> folders;    // every folder below the root, in the order loaded

    // The message that a path names: STEM.txt, STEM.html or STEM itself; null with a reason
    // when the path is outside the store or names no message.
    const DiskMessage* Find(const fs::path& messagePath, std::string& error) const;
    const DiskFolder* FolderOf(const standin::Folder* folder) const;

    // Writes the bodies of a message that was saved back to its files, each through a temporary
    // file in the same directory and a rename, so a file is either old or new, never half.
    bool WriteBack(const DiskMessage& message, std::string& error) const;

private:
    bool LoadFolder(const fs::path& dir, standin::Folder& folder, std::string& error);
};

// Reads a whole file as bytes; false with a reason when it cannot be read.
bool ReadFileBytes(const fs::path& path, std::string& bytes, std::string& error);
// Replaces a file's bytes atomically (temporary file in the same directory, then rename).
bool WriteFileAtomically(const fs::path& path, const std::string& bytes, std::string& error);

}  // namespace host
