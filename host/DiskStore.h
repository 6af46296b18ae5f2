// A message store kept as a folder tree on disk, loaded into the stand-in's in-memory store.
//
// The tree's root is the IPM subtree of the default store. Each directory is a folder whose
// display name is the directory's name; each message is one or two files sharing a stem, which
// is its display name: STEM.txt holds its plain-text body, STEM.html its HTML body, and an empty
// STEM.msg stands for a message with neither. Entries are listed in byte order of their store
// names.
// Other files, symbolic links and the program's own files (.autosig-*) are not part of the store.
//
// Only what a command needs is read: the names of the top folders, the names of the sets in the
// first "Signature" folder, the one listing of one set, and the target message; a signature's
// bodies are read when the action opens it.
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
    fs::path stem;            // the message's path without extension
    bool hadBody;             // a .txt file existed when loaded
    bool hadHtml;             // a .html file existed when loaded
    // What was loaded, so that only a changed body is written back.
    size_t cbBody = 0, cbHtml = 0;
    size_t hashBody = 0, hashHtml = 0;
};

struct DiskFolder {
    standin::Folder* folder;
    fs::path path;
};

class DiskStore {
public:
    // The store at root, a directory; nothing is read yet. False with a reason naming the path
    // when it is missing or no directory.
    bool Open(const fs::path& root, std::string& error);

    // Loads the top folders (names only) and the sets of the first "Signature" folder (names
    // only), and, when set (a store name) is given, the messages of the set the action would take
    // for that name.
    bool LoadSignatures(const std::string* set, std::string& error);

    // Loads the whole store, as a mail client's MAPI shows it: every folder at any depth, with its
    // messages, whose bodies are read when they are opened; "Signature" is the first top folder of
    // that name in any letter case.
    bool LoadAll(std::string& error);

    // Loads the message that a path names (STEM.txt, STEM.html, STEM.msg or STEM), with the
    // folders on its way; null with a reason when it is outside the store, names no message or
    // cannot be read.
    const DiskMessage* LoadMessage(const fs::path& messagePath, std::string& error);

    standin::World world;
    fs::path root;                      // as given, made absolute
    std::vector<DiskMessage> messages;  // the messages loaded, in the order loaded
    std::vector<DiskFolder> folders;    // the folders loaded below the root
    // Why a message that the action opened could not be read; empty when all could. A set's
    // messages are read only when the action opens them.
    std::string loadError;

    standin::Folder* SignatureRoot() const { return pSignature; }  // null: none
    standin::Folder* Set() const { return pSet; }                  // null: none loaded or none named so
    const DiskFolder* FolderOf(const standin::Folder* folder) const;
    std::string PathOf(const standin::Folder* folder) const;  // the root for the top

    // Writes the bodies of a message that was saved back to its files, each through a temporary
    // file in the same directory and a rename, so a file is either old or new, never half. The
    // new file keeps the old one's mode and, where the system lets it, owner and group.
    bool WriteBack(const DiskMessage& message, std::string& error) const;

private:
    standin::Folder& AddFolder(standin::Folder& parent, const fs::path& path, const std::string& name);
    bool LoadMessages(const fs::path& dir, standin::Folder& folder, std::string& error);
    bool LoadTree(const fs::path& dir, standin::Folder& folder, std::string& error);
    bool AddMessage(standin::Folder& folder, const fs::path& stem, std::string& error);
    bool ReadBodies(DiskMessage& message, std::string& error);

    standin::Folder* pTop = nullptr;
    standin::Folder* pSignature = nullptr;
    standin::Folder* pSet = nullptr;
};

// The first immediate subfolder whose store name matches without regard to letter case, as the
// store's restricted table query finds it.
standin::Folder* FirstMatch(standin::Folder& parent, const std::string& name);
// File names as the host spells them, compared and folded as the store's code page folds letters.
bool SameName(const std::string& a, const std::string& b);
std::string Lower(std::string s);

// One entry of a directory as the store sees it.
struct DirEntry {
    std::string name;  // as the host spells file names (StoreNames.h)
    enum Kind { Folder, File, Link, Other } kind;
    std::string storeName;  // in the store's code page
    bool readOnly = false;  // a file whose owner may not write it (FileFacts tells, where the listing does not)
};
// The entries of dir in byte order of their store names (code page 1252), without the program's
// own files and without names that have no store name (those go to *pNameless when it is given:
// check names them); entries that vanish while it is listed are left out. False with a reason
// when dir cannot be listed.
bool ListDirectory(const fs::path& dir, std::vector<DirEntry>& entries, std::string& error,
    std::vector<fs::path>* pNameless = nullptr);
// Whether a file name is the program's own (a temporary file or the lock), never a message.
bool IsOwnFile(const std::string& name);
bool IsTempFileName(const std::string& name);
// The message extensions, exactly as written: ".txt", ".html", ".msg".
bool IsMessageExtension(const std::string& ext);

// Reads a whole file as bytes; false with a reason when it cannot be read.
bool ReadFileBytes(const fs::path& path, std::string& bytes, std::string& error);
// Replaces a file's bytes atomically (temporary file in the same directory, then rename).
bool WriteFileAtomically(const fs::path& path, const std::string& bytes, std::string& error);
// A file whose owner may not write it stands for a message the user may not modify.
bool IsReadOnly(const fs::path& path);

}  // namespace host
