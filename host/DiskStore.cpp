/*
 * Maps a directory tree on disk to an in-memory store of folders and messages and writes changed
 * bodies back. Open fixes the root and creates the top folder, so it has to come before any
 * loading. LoadSignatures or LoadAll then fills the tree from sorted listings, and LoadMessage
 * finds or adds a single target message. Beside the tree, the lists of folders and messages tie
 * each object to its path and keep the size and hash of the bodies as read. WriteBack compares
 * against these and replaces only files whose content differs, through a temporary file and a
 * rename.
 */
#include "DiskStore.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <string_view>
#include <system_error>
#include <utility>

#include "FileSystem.h"
#include "Interrupts.h"
#include "PausePoint.h"
#include "StoreNames.h"
#include "mapi/MapiPlatform.h"

namespace host {

namespace {

const char szTempPrefix[] = ".autosig-";

bool IsInside(const fs::path& root, const fs::path& path)
{
    // Compares whole path components, not characters, so /a/store2 does not count as inside
    // /a/store. Nothing is looked up on disk; both paths should already be normalised. The root
    // counts as inside itself, so a caller that needs something below it must check for that
    // separately.
    auto r = root.begin();
    auto p = path.begin();
    for (; r != root.end(); ++r, ++p) {
        if (r->empty()) continue;
        if (p == path.end() || *r != *p) return false;
    }
    return true;
}

// The symbolic link that a ".." of path climbs back out of, if any. The system takes such a ".." to
// the parent of the link's target, while the store goes by the path as it reads (its lexical
// form), which would name another folder.
bool DotDotAfterLink(const fs::path& path, fs::path& link)
{
    fs::path walked;
    for (const fs::path& part : path) {
        if (part == "..") {
            std::error_code ec;
            // symlink_status looks at the link itself, where status would follow it and report the
            // target. For /s/link/../x the walk stands at /s/link when the ".." comes, and that
            // path is handed back. A part that cannot be examined counts as no link, and at the
            // root there is nothing to climb out of.
            if (walked.has_relative_path() && fs::is_symlink(fs::symlink_status(walked, ec))) {
                link = walked;
                return true;
            }
            walked = walked.parent_path();
        } else if (!part.empty() && part != ".") {
            walked /= part;
        }
    }
    return false;
}

std::string NoStoreName(const fs::path& path)
{
    return path.string() +
        ": not part of the store: its name has a character outside code page 1252, the "
        "store's, or is no valid UTF-8; rename it";
}

size_t Hash(const std::string& bytes)
{
    // std::hash promises equal results only within one run of the program, so these values serve
    // to compare bodies in memory and must not be stored on disk.
    return std::hash<std::string_view>()(bytes);
}

// A store name's letters in small ones, as the store's code page folds them.
std::string LowerStoreName(std::string name)
{
    // The call folds in place and takes an explicit length, so an empty name passes a length of 0
    // and stays empty.
    CharLowerBuffA(&name[0], static_cast<DWORD>(name.size()));
    return name;
}

}  // namespace

std::string Lower(std::string s)
{
    std::string name;
    if (!StoreName(s, name)) return s;  // not a name of the store: none of its letters fold
    return Spelled(LowerStoreName(name));
}

bool SameName(const std::string& a, const std::string& b)
{
    return Lower(a) == Lower(b);
}

standin::Folder* FirstMatch(standin::Folder& parent, const std::string& name)
{
    // The name must already be in the store's spelling, since it is folded here without
    // conversion. Where siblings differ only in case, the first one in parent.folders wins. The
    // pointer returned still belongs to the parent.
    const std::string wanted = LowerStoreName(name);
    for (auto& child : parent.folders) {
        if (child->hasName && LowerStoreName(child->name) == wanted) return child.get();
    }
    return nullptr;
}

// Exactly what CreateTempFile makes: the prefix and six letters or digits (mkstemp's pattern, or
// six hexadecimal digits on Windows). A file of the user's that merely starts like it is the user's.
bool IsTempFileName(const std::string& name)
{
    // sizeof counts the terminating zero, hence the minus one: the prefix has 9 characters, so a
    // matching name has exactly 15. ".autosig-a1B2c3" matches, ".autosig-notes" with its 14 does
    // not.
    const size_t cchPrefix = sizeof(szTempPrefix) - 1;
    if (name.size() != cchPrefix + 6 || name.compare(0, cchPrefix, szTempPrefix) != 0) return false;
    for (size_t i = cchPrefix; i < name.size(); ++i) {
        // isalnum is undefined for negative values, which a plain char above 127 can be; the cast
        // keeps the argument in range.
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (!std::isalnum(c)) return false;
    }
    return true;
}

bool IsOwnFile(const std::string& name)
{
    // The lock's name has a dot where the prefix has a hyphen, so the pattern test cannot match it
    // and it needs its own comparison. Listings leave these names out, and LoadMessage refuses
    // them as targets.
    return IsTempFileName(name) || name == ".autosig.lock";
}

bool IsMessageExtension(const std::string& ext)
{
    // The comparison is case-sensitive: "a.TXT" is not taken for a message file.
    return ext == ".txt" || ext == ".html" || ext == ".msg";
}

bool ListDirectory(
    const fs::path& dir, std::vector<DirEntry>& entries, std::string& error, std::vector<fs::path>* pNameless)
{
    // Both outputs are emptied first, so a failed listing leaves no entries of an earlier
    // directory behind for callers that reuse the vector.
    entries.clear();
    if (pNameless) pNameless->clear();
    std::vector<ListedEntry> listed;
    std::string reason;
    if (!ListEntries(dir, listed, reason)) {
        error = dir.string() + ": cannot be listed: " + reason;
        return false;
    }
    for (const ListedEntry& l : listed) {
        std::string storeName;
        if (!StoreName(l.path, storeName)) {  // not part of the store
            if (pNameless) pNameless->push_back(l.path);
            continue;
        }
        std::string name = Spelled(storeName);
        if (IsOwnFile(name)) continue;
        entries.push_back(DirEntry{std::move(name), l.kind, std::move(storeName), l.readOnly});
    }
    // Byte order of the store names, so the tables' order depends neither on the file system nor
    // on how the build spells file names (UTF-8 sorts "é" before "€", code page 1252 after it).
    std::sort(
        entries.begin(), entries.end(), [](const DirEntry& a, const DirEntry& b) { return a.storeName < b.storeName; });
    return true;
}

bool ReadFileBytes(const fs::path& path, std::string& bytes, std::string& error)
{
    bytes.clear();
    std::FILE* f = OpenForReading(path);
    if (!f) {
        error = path.string() + ": cannot be read: " + std::strerror(errno);
        return false;
    }
    std::error_code ec;
    const auto cb = fs::file_size(path, ec);
    // The size only spares reallocations. The loop reads until fread returns 0, so the content is
    // complete even if the size could not be had or the file has grown since.
    if (!ec) bytes.reserve(static_cast<size_t>(cb));
    char buf[65536];
    size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
    // fread returns 0 both at the end of the file and on an error; only ferror tells them apart,
    // and it has to be asked before fclose ends the stream.
    const bool fOk = !std::ferror(f);
    std::fclose(f);
    if (!fOk) {
        error = path.string() + ": read failed";
        return false;
    }
    return true;
}

bool IsReadOnly(const fs::path& path)
{
    std::error_code ec;
    // Only the owner's write bit decides: mode 0444 is read-only, 0644 is not, whoever runs the
    // program. If the status cannot be had, the answer is false.
    const fs::perms perms = fs::status(path, ec).permissions();
    return !ec && (perms & fs::perms::owner_write) == fs::perms::none;
}

namespace {

void RemoveTempFile(const fs::path& temp)
{
    // Held over both the removal and the clearing of the mark, so that no signal comes between
    // them and finds the mark naming a file already gone.
    SignalBlock block;
    std::error_code ignored;
    fs::remove(temp, ignored);
    MarkTempFile(fs::path());
}

}  // namespace

bool WriteFileAtomically(const fs::path& path, const std::string& bytes, std::string& error)
{
    fs::path temp;
    // The temporary file is made in the target's own folder because a rename replaces a file in
    // one step only within a file system. Until that rename the target keeps its old content, so a
    // failure before it loses nothing.
    if (!CreateTempFile(path.parent_path(), szTempPrefix, temp, error)) {
        error = path.string() + ": cannot be written: " + error;
        return false;
    }
    PausePoint(szPauseTempFileMade);
    std::string reason;
    if (!WriteAll(temp, path, bytes, reason)) {
        RemoveTempFile(temp);
        error = path.string() + ": cannot be written: " + reason;
        return false;
    }
    std::error_code ec;
    {
        // The rename and the clearing of the mark belong together: after a successful rename the
        // temporary name no longer exists. If the rename fails, the mark stays until
        // RemoveTempFile below deletes the file and clears it.
        SignalBlock block;
        fs::rename(temp, path, ec);
        if (!ec) MarkTempFile(fs::path());
    }
    if (ec) {
        RemoveTempFile(temp);
        error = path.string() + ": cannot be replaced: " + ec.message();
        return false;
    }
    PausePoint(szPauseTempFileRenamed);
    return true;
}

bool DiskStore::Open(const fs::path& storeRoot, std::string& error)
{
    std::error_code ec;
    const fs::path given = fs::absolute(storeRoot, ec);
    if (ec) {
        error = storeRoot.string() + ": " + ec.message();
        return false;
    }
    fs::path link;
    // This has to run before lexically_normal, which drops each ".." together with the part before
    // it and so would hide the link.
    if (DotDotAfterLink(given, link)) {
        error = storeRoot.string() + ": not a store: " + link.string() +
            " is a symbolic link, so the \"..\" after it leads to its target's parent; give the path without it";
        return false;
    }
    root = given.lexically_normal();
    // The normal form of "store/" ends in an empty file name, which parent_path strips. The file
    // system's root has no file name either and is kept as it is.
    if (!root.has_filename() && root != root.root_path()) root = root.parent_path();  // "store/" is "store"
    // status follows links, so the store's own directory may be reached through a symbolic link,
    // unlike the folders below it that LoadMessage walks.
    const fs::file_status st = fs::status(root, ec);
    if (ec || !fs::exists(st)) {
        error = storeRoot.string() + ": no such store (" + (ec ? ec.message() : std::string("not found")) + ")";
        return false;
    }
    if (!fs::is_directory(st)) {
        error = storeRoot.string() + ": not a store: a store is a directory";
        return false;
    }
    // pTop points into world, and the loading methods hang their folders below it. The top folder
    // is not entered in folders, which is why PathOf falls back on root.
    pTop = &world.AddStore("Personal Folders", true).root;
    return true;
}

standin::Folder& DiskStore::AddFolder(standin::Folder& parent, const fs::path& path, const std::string& name)
{
    standin::Folder& child = parent.AddFolder(name);
    // Each folder below the top is recorded with its path here; FolderOf depends on this, so
    // folders have to be added through this method and not directly on the parent.
    folders.push_back(DiskFolder{&child, path});
    return child;
}

bool DiskStore::LoadSignatures(const std::string* set, std::string& error)
{
    // Loads as little as possible: the names of the top folders and of the signature sets, and
    // messages only for the chosen set. Folders are added in the listing's order.
    std::vector<DirEntry> entries;
    if (!ListDirectory(root, entries, error)) return false;
    for (const DirEntry& e : entries) {
        if (e.kind == DirEntry::Folder) AddFolder(*pTop, root / e.name, e.storeName);
    }
    pSignature = FirstMatch(*pTop, "Signature");
    // A store without this folder is not an error: the result is true with pSignature null. In the
    // same way a set that is not found leaves pSet null and still returns true, so callers must
    // look at the pointers as well as the result.
    if (!pSignature) return true;
    const fs::path signatureDir = FolderOf(pSignature)->path;
    if (!ListDirectory(signatureDir, entries, error)) return false;
    for (const DirEntry& e : entries) {
        if (e.kind == DirEntry::Folder) AddFolder(*pSignature, signatureDir / e.name, e.storeName);
    }
    if (!set) return true;
    pSet = FirstMatch(*pSignature, *set);
    return !pSet || LoadMessages(FolderOf(pSet)->path, *pSet, error);
}

bool DiskStore::LoadAll(std::string& error)
{
    if (!LoadTree(root, *pTop, error)) return false;
    // The folder can be looked up only once the tree stands. Unlike LoadSignatures, this method
    // does not choose a set.
    pSignature = FirstMatch(*pTop, "Signature");
    return true;
}

bool DiskStore::LoadTree(const fs::path& dir, standin::Folder& folder, std::string& error)
{
    // Depth first: a folder's own messages go in before its subfolders, and the first failure ends
    // the whole load.
    if (!LoadMessages(dir, folder, error)) return false;
    std::vector<DirEntry> entries;
    if (!ListDirectory(dir, entries, error)) return false;
    for (const DirEntry& e : entries) {
        if (e.kind != DirEntry::Folder) continue;
        if (!LoadTree(dir / e.name, AddFolder(folder, dir / e.name, e.storeName), error)) return false;
    }
    return true;
}

bool DiskStore::LoadMessages(const fs::path& dir, standin::Folder& folder, std::string& error)
{
    // The map below keeps pointers into this vector, so it must not grow, shrink or be sorted
    // again until the messages are built.
    std::vector<DirEntry> entries;
    if (!ListDirectory(dir, entries, error)) return false;
    // Each stem once, in byte order of its store name (the extension is ASCII in both spellings),
    // with the files that the listing shows for it: .txt, .html, .msg.
    std::map<std::pair<std::string, std::string>, std::array<const DirEntry*, 3>> stems;  // store name, as spelled
    for (DirEntry& e : entries) {
        if (e.kind != DirEntry::File) continue;
        // A leading dot starts no extension, so a file named just ".txt" has none and is skipped.
        // "a.b.html" gives the extension ".html" and the stem "a.b".
        const std::string ext = fs::path(e.name).extension().string();
        if (!IsMessageExtension(ext)) continue;
        if (!FileFacts(dir / e.name, e, ext != ".msg", error)) return false;
        auto& files = stems[{
            e.storeName.substr(0, e.storeName.size() - ext.size()), e.name.substr(0, e.name.size() - ext.size())}];
        // Files that share a stem meet in one slot array: hello.txt and hello.html fill slots 0
        // and 1 of the same entry and become one message. An entry exists only once a file was
        // found, so at least one slot is set.
        files[ext == ".txt" ? 0 : ext == ".html" ? 1 : 2] = &e;
    }
    for (const auto& [stem, files] : stems) {
        const DirEntry *txt = files[0], *html = files[1], *msg = files[2];
        DiskMessage dm{};
        dm.stem = dir / stem.second;
        dm.hadBody = txt != nullptr;
        dm.hadHtml = html != nullptr;
        standin::Message& message = folder.AddMessage(stem.first);
        // One read-only body is enough to make the message read-only. The .msg file counts only
        // when it stands alone, and the last test may use msg unchecked because it must then be
        // set.
        message.readOnly = (txt && txt->readOnly) || (html && html->readOnly) || (!txt && !html && msg->readOnly);
        // Its bodies are read only when the action opens it.
        const size_t index = messages.size();
        // The index is taken before the push_back below, so it is the place this entry will get,
        // and it stays right however many messages follow. The lambda also captures this, so the
        // store must outlive its messages and stay at its address. A failed read leaves its reason
        // in loadError.
        message.load = [this, index](standin::Message&) { return ReadBodies(messages[index], loadError); };
        dm.message = &message;
        dm.folder = &folder;
        messages.push_back(std::move(dm));
    }
    return true;
}

bool DiskStore::ReadBodies(DiskMessage& dm, std::string& error)
{
    standin::Message& message = *dm.message;
    std::string bytes;
    // Size and hash are taken before the bytes are moved into the message, since they describe the
    // file as it was on disk and WriteBack measures changes against them. A message that has only
    // a .msg file reads nothing here and succeeds.
    for (const bool fHtml : {false, true}) {
        if (!(fHtml ? dm.hadHtml : dm.hadBody)) continue;
        fs::path file = dm.stem;
        file += fHtml ? ".html" : ".txt";
        if (!ReadFileBytes(file, bytes, error)) return false;
        (fHtml ? dm.cbHtml : dm.cbBody) = bytes.size();
        (fHtml ? dm.hashHtml : dm.hashBody) = Hash(bytes);
        (fHtml ? message.html : message.body) = std::move(bytes);
    }
    return true;
}

bool DiskStore::AddMessage(standin::Folder& folder, const fs::path& stem, std::string& error)
{
    // Gives the path if a regular file stands there and an empty path otherwise. Links are not
    // followed, so a link to a file counts as absent.
    auto file = [&](const char* szExt) {
        fs::path p = stem;
        p += szExt;
        std::error_code ec;
        return fs::is_regular_file(fs::symlink_status(p, ec)) ? p : fs::path();
    };
    const fs::path txt = file(".txt"), html = file(".html"), msg = file(".msg");
    // With no regular file found, the three names are tried once more for symbolic links, only to
    // give a more precise reason; the outcome is a failure either way.
    if (txt.empty() && html.empty() && msg.empty()) {
        for (const char* szExt : {".txt", ".html", ".msg"}) {
            fs::path p = stem;
            p += szExt;
            std::error_code ec;
            if (fs::is_symlink(fs::symlink_status(p, ec))) {
                error = stem.string() + ": no such message in the store (" + p.string() +
                    " is a symbolic link, which is not part of the store)";
                return false;
            }
        }
        error = stem.string() + ": no such message in the store (a message is STEM.txt, STEM.html or STEM.msg)";
        return false;
    }
    std::string name;
    if (!StoreName(stem, name)) {
        error = NoStoreName(stem);
        return false;
    }
    DiskMessage dm{};
    dm.stem = stem;
    dm.hadBody = !txt.empty();
    dm.hadHtml = !html.empty();
    standin::Message& message = folder.AddMessage(name);
    dm.message = &message;
    dm.folder = &folder;
    // The bodies are read at once and not through a load callback, since this message is the one
    // asked for. The entry joins messages only after that has succeeded.
    if (!ReadBodies(dm, error)) return false;
    message.readOnly = (dm.hadBody && IsReadOnly(txt)) || (dm.hadHtml && IsReadOnly(html)) ||
        (!dm.hadBody && !dm.hadHtml && IsReadOnly(msg));
    messages.push_back(std::move(dm));
    return true;
}

const DiskMessage* DiskStore::LoadMessage(const fs::path& messagePath, std::string& error)
{
    std::error_code ec;
    const fs::path given = fs::absolute(messagePath, ec);
    if (ec) {
        error = messagePath.string() + ": " + ec.message();
        return nullptr;
    }
    fs::path link;
    if (DotDotAfterLink(given, link)) {
        error = messagePath.string() + ": not a message of the store " + root.string() + " (" + link.string() +
            " is a symbolic link, so the \"..\" after it leads to its target's parent)";
        return nullptr;
    }
    fs::path p = given.lexically_normal();
    if (!IsInside(root, p)) {
        // The store's folder by another path (a link to it, or the folder a link given as the
        // store leads to): the rest of the path is taken below the store as given.
        fs::path prefix;
        for (const fs::path& part : p) {
            prefix /= part;
            std::error_code ecSame;
            // Example: with the store at /s and a link /l to it, /l/Inbox/a matches at the prefix
            // /l, and the rest, Inbox/a, is put below the root as /s/Inbox/a. The shortest
            // matching prefix wins; one that cannot be examined does not match.
            if (fs::equivalent(prefix, root, ecSame)) {
                p = (root / p.lexically_relative(prefix)).lexically_normal();
                break;
            }
        }
    }
    // The root itself passes IsInside, so the empty and "." relative paths are refused separately.
    if (!IsInside(root, p) || p.lexically_relative(root).empty() || p.lexically_relative(root) == ".") {
        error = messagePath.string() + ": not a message of the store " + root.string();
        return nullptr;
    }
    if (!p.has_filename()) {  // "Inbox/": its STEM.txt would be Inbox/.txt, no message of the store
        error = messagePath.string() + ": not a message: it names a folder";
        return nullptr;
    }
    // A message may be named by its stem or by one of its files: Inbox/a and Inbox/a.html both
    // lead to Inbox/a. Other endings belong to the stem, so "v1.2" keeps its ".2".
    if (IsMessageExtension(p.extension().string())) p.replace_extension();
    if (IsOwnFile(p.filename().string())) {
        error = messagePath.string() + ": not a message: a file of autosig-host's own";
        return nullptr;
    }
    for (DiskMessage& m : messages) {
        if (m.stem != p) continue;
        // A message of the loaded set: the target's bodies are read now.
        if (m.message->load) {
            // A callback still set means the bodies are due on opening. It is dropped and the read
            // done here, so that a failure is reported through this call's error and not through
            // loadError.
            m.message->load = nullptr;
            if (!ReadBodies(m, error)) return nullptr;
        }
        return &m;
    }
    // The folders on the way, each a real directory of the store.
    standin::Folder* folder = pTop;
    fs::path dir = root;
    // For a message directly in the root the relative path is ".", which is skipped, so the folder
    // stays pTop.
    for (const fs::path& part : p.parent_path().lexically_relative(root)) {
        if (part == ".") continue;
        dir /= part;
        const fs::file_status st = fs::symlink_status(dir, ec);
        if (ec || !fs::is_directory(st)) {
            error = messagePath.string() + ": no such message in the store (" + dir.string() +
                (fs::is_symlink(st) ? " is a symbolic link, which is not part of the store)" : " is no folder)");
            return nullptr;
        }
        std::string name;
        if (!StoreName(part, name)) {
            error = NoStoreName(dir);
            return nullptr;
        }
        // Folders that an earlier load has added are used again; only missing ones are created, so
        // a folder does not appear twice in the tree.
        standin::Folder* child = folder->Child(name);
        folder = child ? child : &AddFolder(*folder, dir, name);
    }
    // The chosen set was loaded in full, so a stem not found among messages above does not exist
    // there. When no set is chosen pSet is null and never equals folder.
    if (folder == pSet) {
        error = messagePath.string() + ": no such message in the store (a message is STEM.txt, STEM.html or STEM.msg)";
        return nullptr;
    }
    if (!AddMessage(*folder, p, error)) return nullptr;
    return &messages.back();
}

const DiskFolder* DiskStore::FolderOf(const standin::Folder* folder) const
{
    // Matches by the object's identity, not its name. The top folder is not in the list and gives
    // null.
    for (const DiskFolder& f : folders) {
        if (f.folder == folder) return &f;
    }
    return nullptr;
}

std::string DiskStore::PathOf(const standin::Folder* folder) const
{
    const DiskFolder* d = FolderOf(folder);
    return d ? d->path.string() : root.string();
}

bool DiskStore::WriteBack(const DiskMessage& m, std::string& error) const
{
    const standin::Message& saved = *m.message;
    // An unset body is left alone and its file stays. A body without a file before is written even
    // if empty. Otherwise size is compared first and the hash only when sizes agree: 120 bytes
    // read and 150 now means a write without hashing.
    auto changed = [](const std::optional<std::string>& now, bool fHad, size_t cb, size_t hash) {
        return now && (!fHad || now->size() != cb || Hash(*now) != hash);
    };
    // Each file is replaced atomically on its own, not as a pair: the .txt is in place before the
    // .html is tried.
    if (changed(saved.body, m.hadBody, m.cbBody, m.hashBody)) {
        fs::path path = m.stem;
        path += ".txt";
        if (!WriteFileAtomically(path, *saved.body, error)) return false;
    }
    if (changed(saved.html, m.hadHtml, m.cbHtml, m.hashHtml)) {
        fs::path path = m.stem;
        path += ".html";
        if (!WriteFileAtomically(path, *saved.html, error)) return false;
    }
    return true;
}

}  // namespace host
