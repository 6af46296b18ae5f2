// check on the store on disk: what in it would stop or surprise a rule, one line per file with its
// path and what to do. Findings make the exit status 1; notes (what works, but perhaps not as the
// user thinks) leave it 0. It looks at names, kinds, sizes and permissions, and reads only the
// first 200 bytes of each signature, which the action reads to tell HTML from plain text. It goes
// on past whatever it cannot read.
//
// This is the walk: it tells the findings (lint/Findings.h) what it saw, with paths for places;
// the findings themselves, shared with autosig-check's walk of a MAPI store, judge it.
#include <algorithm>
#include <iostream>
#include <system_error>

#include "Commands.h"
#include "DiskStore.h"
#include "FileSystem.h"
#include "StoreLock.h"
#include "autosig/ActionRules.h"
#include "lint/Findings.h"

namespace host {

namespace {

using lint::Level;
using lint::SubLevel;

// The subfolder the action takes for "Signature": the first whose name matches in any letter case.
const DirEntry* SignatureFolder(const std::vector<DirEntry>& entries)
{
    for (const DirEntry& e : entries) {
        if (e.kind == DirEntry::Folder && SameName(e.name, "Signature")) return &e;
    }
    return nullptr;
}

// --- The walk ---

// The file's extension and stem come from its name as the host spells it (DirEntry), which is
// what the set's other names are made of in both builds.
lint::FileSeen SeeFile(const fs::path& path, const std::string& name, Level level)
{
    const size_t iDot = name.rfind('.');
    const bool fExt = iDot != std::string::npos && iDot != 0;
    lint::FileSeen f{path.string(), level, fExt ? name.substr(0, iDot) : name, fExt ? name.substr(iDot) : std::string(),
        false, {}, {}, 0, false, {}};
    f.fMessage = IsMessageExtension(f.ext);
    if (!f.fMessage && IsMessageExtension(Lower(f.ext))) f.lowerName = f.stem + Lower(f.ext);
    if (!f.fMessage) return f;
    std::error_code ec;
    if (f.ext == ".msg") {
        const auto cb = fs::file_size(path, ec);
        if (!ec) f.cbFile = static_cast<size_t>(cb);
    }
    f.fReadOnly = level == Level::Set && IsReadOnly(path);
    // A signature's start tells whether the action takes it for HTML; any other message is only
    // opened, to see that it can be read.
    const bool fSignature = level == Level::Set && f.ext == ".txt";
    std::string head;
    if (ReadHead(path, fSignature ? cbSignatureChunk : 0, head, f.unreadable) && fSignature) f.head = head;
    return f;
}

lint::EntrySeen::Kind KindOf(DirEntry::Kind kind)
{
    switch (kind) {
    case DirEntry::Folder: return lint::EntrySeen::Folder;
    case DirEntry::File: return lint::EntrySeen::File;
    case DirEntry::Link: return lint::EntrySeen::Link;
    case DirEntry::Other: break;
    }
    return lint::EntrySeen::Other;
}

// A message of a set by its stem: its plain-text body is STEM.txt; without one, the line about
// it names its HTML body, or else its .msg.
lint::MessageSeen SeeMessage(const fs::path& dir, const std::string& stem)
{
    std::error_code ec;
    if (fs::is_regular_file(fs::symlink_status(dir / (stem + ".txt"), ec)))
        return {(dir / (stem + ".txt")).string(), true, stem + ".txt"};
    const fs::path html = dir / (stem + ".html");
    return {(fs::is_regular_file(fs::symlink_status(html, ec)) ? html : dir / (stem + ".msg")).string(), false,
        stem + ".txt"};
}

void Walk(const fs::path& dir, Level level, bool fStoreIdle, lint::Report& report)
{
    std::vector<DirEntry> entries;
    std::vector<fs::path> nameless;
    std::string error;
    if (!ListDirectory(dir, entries, error, &nameless)) {
        lint::CannotList(dir.string(), error, report);
        return;
    }
    lint::FolderSeen folder{
        dir.string(), dir.filename().string(), level, {}, -1, (dir / "Signature").string(), {}, {}, {}};
    std::vector<std::string> stems;
    for (const DirEntry& e : entries) {
        const fs::path path = dir / e.name;
        std::error_code ec;
        lint::CheckEntry(
            {path.string(), KindOf(e.kind), e.kind == DirEntry::Link && fs::is_directory(path, ec), level}, report);
        if (e.kind != DirEntry::File) continue;
        const lint::FileSeen file = SeeFile(path, e.name, level);
        lint::CheckFile(file, report);
        if (file.fMessage) stems.push_back(file.stem);
    }
    // One message per stem, as the store makes them. A stem's files need not be neighbours in
    // byte order: "a.html", "a.old.txt", "a.txt".
    std::sort(stems.begin(), stems.end());
    stems.erase(std::unique(stems.begin(), stems.end()), stems.end());
    for (const std::string& stem : stems) folder.messages.push_back(SeeMessage(dir, stem));
    const DirEntry* pSignature = level == Level::Top ? SignatureFolder(entries) : nullptr;
    for (const DirEntry& e : entries) {
        if (e.kind != DirEntry::Folder) continue;
        if (&e == pSignature) folder.iSignature = static_cast<int>(folder.folders.size());
        folder.folders.push_back({e.name, (dir / e.name).string(), Lower(e.name), SameName(e.name, "Signature")});
    }
    // While no fire holds the store, a temporary file can only be a leftover of a killed run.
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; fStoreIdle && !ec && it != end; it.increment(ec)) {
        if (IsTempFileName(it->path().filename().string())) folder.leftovers.push_back(it->path().string());
    }
    for (const fs::path& path : nameless)
        folder.nameless.push_back({path.string(), fs::is_directory(fs::symlink_status(path, ec))});
    lint::CheckFolder(folder, report);
    for (const DirEntry& e : entries) {
        if (e.kind == DirEntry::Folder) Walk(dir / e.name, SubLevel(level, &e == pSignature), fStoreIdle, report);
    }
}

}  // namespace

int Check(const CheckOptions& options)
{
    DiskStore store;
    std::string error;
    if (!store.Open(options.store, error)) {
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
    lint::Report report(lint::StoreKind::Disk);
    Walk(store.root, Level::Top, fIdle, report);
    for (const std::string& line : report.lines) std::cout << line << "\n";
    return report.fFound ? kExitFailed : kExitDone;
}

}  // namespace host
