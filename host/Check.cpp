// check: what in a store would stop or surprise a rule, one line per finding with its path and
// what to do. It looks at names, kinds, sizes and permissions only, reads no body, and goes on
// past whatever it cannot read.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>
#include <system_error>

#include "CheckNames.h"
#include "Commands.h"
#include "DiskStore.h"
#include "StoreLock.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace host {

namespace {

constexpr size_t cchFolderNameMax = 259;        // the longest rule parameter the action takes
constexpr size_t cSignaturesReachable = 32768;  // the draw yields positions 1 to 32768

// Where a folder lies, for what its entries mean to the action.
enum class Level {
    Top,        // the top of the store
    Signature,  // the "Signature" folder the action uses
    Set,        // a set below it
    InSet,      // a folder inside a set (never used)
    Other,      // any other folder
};

class Checker {
public:
    explicit Checker(bool fIdle) : fStoreIdle(fIdle) {}

    void Walk(const fs::path& dir, Level level);
    std::vector<std::string> findings;

private:
    void Say(const fs::path& path, const std::string& what) { findings.push_back(path.string() + ": " + what); }
    void File(const fs::path& path, Level level);
    bool CanRead(const fs::path& path, std::string& reason);

    bool fStoreIdle;  // no other run holds the store: a temporary file is a leftover
};

bool Checker::CanRead(const fs::path& path, std::string& reason)
{
#ifdef _WIN32
    std::FILE* f = std::fopen(path.string().c_str(), "rb");
    if (!f) {
        reason = std::strerror(errno);
        return false;
    }
    std::fclose(f);
    return true;
#else
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        reason = std::strerror(errno);
        return false;
    }
    ::close(fd);
    return true;
#endif
}

void Checker::File(const fs::path& path, Level level)
{
    const std::string ext = path.extension().string();
    const std::string stem = path.stem().string();
    if (!IsMessageExtension(ext)) {
        if (IsMessageExtension(Lower(ext)))
            Say(path, "not a message: the store takes the extension in small letters only; rename it to " + stem +
                Lower(ext));
        else if (level == Level::Signature || level == Level::Set)
            Say(path, "not a signature: the store takes only .txt, .html and .msg files; rename or remove it");
        return;
    }
    std::string reason;
    if (!CanRead(path, reason)) Say(path, "cannot be read (" + reason + "): make it readable (chmod u+r)");
    std::error_code ec;
    if (ext == ".msg" && fs::file_size(path, ec) > 0 && !ec)
        Say(path, "a .msg file stands for a message without a body and its content is ignored; put the text in " + stem +
            ".txt");
    if (level == Level::Set && IsReadOnly(path))
        Say(path, "read-only: the action opens signatures for modification, so a fire that picks it fails with "
                  "E_ACCESSDENIED; make it writable (chmod u+w)");
    if (level == Level::Signature)
        Say(path, "a message directly in the Signature folder is never used; move it into a set");
    if (level == Level::InSet)
        Say(path, "a message in a folder inside a set is never used; move it up into the set");
}

void Checker::Walk(const fs::path& dir, Level level)
{
    std::vector<DirEntry> entries;
    std::string error;
    if (!ListDirectory(dir, entries, error)) {
        Say(dir, "cannot be listed: the store cannot be read there; make it readable (chmod u+rx)");
        return;
    }
    if (fStoreIdle) {
        std::error_code ec;
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
            if (IsTempFileName(it->path().filename().string()))
                Say(it->path(), "a temporary file left by an interrupted fire; remove it");
        }
    }
    // The folders the action would take at the top and in "Signature": the first of each name,
    // without regard to letter case.
    std::map<std::string, std::string> first;  // lower-case name -> name
    const DirEntry* pSignature = nullptr;
    std::vector<std::string> stems;
    size_t cFolders = 0;
    for (const DirEntry& e : entries) {
        const fs::path path = dir / e.name;
        if (e.kind == DirEntry::Link) {
            Say(path, "a symbolic link, which the store skips; put the " +
                std::string(fs::is_directory(path) ? "folder" : "file") + " itself here");
            continue;
        }
        if (e.kind == DirEntry::File) {
            File(path, level);
            if (IsMessageExtension(path.extension().string())) {
                const std::string stem = path.stem().string();
                if (stems.empty() || stems.back() != stem) stems.push_back(stem);
            }
            continue;
        }
        if (e.kind != DirEntry::Folder) continue;
        ++cFolders;
        if (level == Level::Top || level == Level::Signature) {
            auto [it, fNew] = first.emplace(Lower(e.name), e.name);
            if (level == Level::Top && SameName(e.name, "Signature")) {
                if (fNew)
                    pSignature = &e;
                else
                    Say(path, "a second \"Signature\" folder; only " + (dir / it->second).string() +
                        " is ever used: merge the two");
            } else if (level == Level::Signature && !fNew) {
                Say(path, "a signature set whose name differs from " + (dir / it->second).string() +
                    " only in letter case; only " + (dir / it->second).string() + " is ever used: rename one");
            }
        }
    }
    if (level == Level::Top && !pSignature)
        Say(dir, "no \"Signature\" folder at the top of the store: no rule can be set up; create " +
            (dir / "Signature").string() + " with one folder per set of signatures");
    if (level == Level::Signature && cFolders == 0)
        Say(dir, "no signature sets: the dialog's list is empty; add one folder per set of signatures");
    if (level == Level::Set) {
        const std::string name = dir.filename().string();
        if (name.size() > cchFolderNameMax)
            Say(dir, "the set's name has " + std::to_string(name.size()) + " characters; at most " +
                std::to_string(cchFolderNameMax) + " can be chosen, so the dialog leaves it out: shorten it");
        if (stems.empty()) Say(dir, "an empty set: firing on it appends nothing; add signatures (.txt files)");
        if (stems.size() > cSignaturesReachable)
            Say(dir, std::to_string(stems.size()) + " signatures; only the first " + std::to_string(cSignaturesReachable) +
                " are ever chosen: split the set");
        for (const std::string& stem : stems) {
            std::error_code ec;
            const fs::path txt = dir / (stem + ".txt");
            if (fs::is_regular_file(fs::symlink_status(txt, ec))) continue;
            const fs::path html = dir / (stem + ".html");
            Say(fs::is_regular_file(fs::symlink_status(html, ec)) ? html : dir / (stem + ".msg"),
                "a signature without a plain-text body (" + stem +
                    ".txt); a fire that picks it appends nothing and fails with MAPI_E_NOT_FOUND");
        }
    }
    for (const DirEntry& e : entries) {
        if (e.kind != DirEntry::Folder) continue;
        Level sub = Level::Other;
        if (level == Level::Top) sub = &e == pSignature ? Level::Signature : Level::Other;
        if (level == Level::Signature) sub = Level::Set;
        if (level == Level::Set || level == Level::InSet) sub = Level::InSet;
        if (level == Level::Set) Say(dir / e.name, "a folder inside a set is never used; move its signatures up into the set");
        Walk(dir / e.name, sub);
    }
}

}  // namespace

int Check(const std::string& storePath)
{
    DiskStore store;
    std::string error;
    if (!store.Open(storePath, error)) {
        std::cerr << "autosig-host check: " << error << "\n";
        return kExitCouldNotRun;
    }
    std::vector<DirEntry> top;
    if (!ListDirectory(store.root, top, error)) {
        std::cerr << "autosig-host check: " << error << "\n";
        return kExitCouldNotRun;
    }
    // While no fire holds the store, a temporary file can only be a leftover of a killed run.
    StoreLock lock;
    const bool fIdle = lock.Take(store.root, false, 0, error) == StoreLock::Result::Held;
    if (!fIdle) std::cerr << "autosig-host check: another run holds the store; its temporary files are not judged\n";
    Checker checker(fIdle);
    checker.Walk(store.root, Level::Top);
    CheckNames(store.root, checker.findings);
    for (const std::string& f : checker.findings) std::cout << f << "\n";
    return checker.findings.empty() ? kExitDone : kExitFailed;
}

}  // namespace host
