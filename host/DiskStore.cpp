#include "DiskStore.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string_view>
#include <system_error>
#include <utility>

#include "Interrupts.h"
#include "PausePoint.h"
#include "StoreNames.h"
#include "mapi/MapiPlatform.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace host {

namespace {

const char szTempPrefix[] = ".autosig-";

bool IsInside(const fs::path& root, const fs::path& path)
{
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
    return path.string() + ": not part of the store: its name has a character outside code page 1252, the "
                           "store's, or is no valid UTF-8; rename it";
}

size_t Hash(const std::string& bytes)
{
    return std::hash<std::string_view>()(bytes);
}

// A store name's letters in small ones, as the store's code page folds them.
std::string LowerStoreName(std::string name)
{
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
    const size_t cchPrefix = sizeof(szTempPrefix) - 1;
    if (name.size() != cchPrefix + 6 || name.compare(0, cchPrefix, szTempPrefix) != 0) return false;
    for (size_t i = cchPrefix; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (!std::isalnum(c)) return false;
    }
    return true;
}

bool IsOwnFile(const std::string& name)
{
    return IsTempFileName(name) || name == ".autosig.lock";
}

bool IsMessageExtension(const std::string& ext)
{
    return ext == ".txt" || ext == ".html" || ext == ".msg";
}

bool ListDirectory(const fs::path& dir, std::vector<DirEntry>& entries, std::string& error,
    std::vector<fs::path>* pNameless)
{
    entries.clear();
    if (pNameless) pNameless->clear();
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    if (ec) {
        error = dir.string() + ": cannot be listed: " + ec.message();
        return false;
    }
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        std::string storeName;
        if (!StoreName(it->path(), storeName)) {  // not part of the store
            if (pNameless) pNameless->push_back(it->path());
            continue;
        }
        const std::string name = Spelled(storeName);
        if (IsOwnFile(name)) continue;
        std::error_code ecStatus;
        const fs::file_status st = it->symlink_status(ecStatus);
        if (ecStatus) continue;  // gone since it was listed
        const DirEntry::Kind kind = fs::is_symlink(st) ? DirEntry::Link
            : fs::is_directory(st)                     ? DirEntry::Folder
            : fs::is_regular_file(st)                  ? DirEntry::File
                                                       : DirEntry::Other;
        entries.push_back(DirEntry{name, kind, storeName});
    }
    if (ec) {
        error = dir.string() + ": cannot be listed: " + ec.message();
        return false;
    }
    // Byte order of the store names, so the tables' order depends neither on the file system nor
    // on how the build spells file names (UTF-8 sorts "é" before "€", code page 1252 after it).
    std::sort(entries.begin(), entries.end(),
        [](const DirEntry& a, const DirEntry& b) { return a.storeName < b.storeName; });
    return true;
}

bool ReadFileBytes(const fs::path& path, std::string& bytes, std::string& error)
{
    bytes.clear();
#ifdef _WIN32
    std::FILE* f = _wfopen(path.c_str(), L"rb");  // the system's own name: a narrow one is UTF-8 here
#else
    std::FILE* f = std::fopen(path.c_str(), "rb");
#endif
    if (!f) {
        error = path.string() + ": cannot be read: " + std::strerror(errno);
        return false;
    }
    std::error_code ec;
    const auto cb = fs::file_size(path, ec);
    if (!ec) bytes.reserve(static_cast<size_t>(cb));
    char buf[65536];
    size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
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
    const fs::perms perms = fs::status(path, ec).permissions();
    return !ec && (perms & fs::perms::owner_write) == fs::perms::none;
}

namespace {

// A new, empty file of its own in dir, named so that it never collides with another writer or with
// what a crash left behind, and short, so that it fits wherever the message's own name fits. It is
// marked for removal on an interrupt from the moment it exists.
bool CreateTempFile(const fs::path& dir, fs::path& temp, std::string& error)
{
#ifdef _WIN32
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char szName[16];
        std::snprintf(szName, sizeof szName, "%06x", static_cast<unsigned>(random() & 0xFFFFFF));
        const fs::path candidate = dir / (std::string(szTempPrefix) + szName);
        SignalBlock block;
        const HANDLE h = CreateFileW(candidate.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
            FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            CloseHandle(h);
            MarkTempFile(candidate);
            temp = candidate;
            return true;
        }
        if (GetLastError() != ERROR_FILE_EXISTS) break;
    }
    error = dir.string() + ": no temporary file can be made there (error " + std::to_string(GetLastError()) + ")";
    return false;
#else
    std::string name = (dir / (std::string(szTempPrefix) + "XXXXXX")).string();
    SignalBlock block;
    const int fd = ::mkstemp(&name[0]);
    if (fd < 0) {
        error = dir.string() + ": no temporary file can be made there: " + std::strerror(errno);
        return false;
    }
    MarkTempFile(name);
    ::close(fd);
    temp = name;
    return true;
#endif
}

void RemoveTempFile(const fs::path& temp)
{
    SignalBlock block;
    std::error_code ignored;
    fs::remove(temp, ignored);
    MarkTempFile(fs::path());
}

bool WriteAll(const fs::path& temp, const fs::path& original, const std::string& bytes, std::string& reason)
{
#ifdef _WIN32
    // Shared for deletion: the Ctrl+C handler, on a thread of its own, can remove the file while
    // this one still writes it.
    const HANDLE h = CreateFileW(temp.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, TRUNCATE_EXISTING,
        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        reason = "cannot be opened (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    size_t done = 0;
    bool fOk = true;
    while (fOk && done < bytes.size()) {
        const DWORD cbPiece = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 20));
        DWORD cbWritten = 0;
        fOk = WriteFile(h, bytes.data() + done, cbPiece, &cbWritten, nullptr) && cbWritten == cbPiece;
        done += cbWritten;
    }
    fOk = fOk && FlushFileBuffers(h);
    if (!fOk) reason = "write failed (error " + std::to_string(GetLastError()) + ")";
    CloseHandle(h);
    if (!fOk) return false;
    std::error_code ec;
    const fs::perms perms = fs::status(original, ec).permissions();
    if (!ec) fs::permissions(temp, perms, ec);
    return true;
#else
    const int fd = ::open(temp.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) {
        reason = std::strerror(errno);
        return false;
    }
    size_t done = 0;
    errno = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    bool fOk = done == bytes.size();
    if (!fOk) reason = errno ? std::strerror(errno) : "short write";
    // The new file takes the old one's place: its mode, and its owner and group where the
    // system lets this process give them (root may; others keep their own).
    struct stat st {};
    if (fOk && ::stat(original.c_str(), &st) == 0) {
        if (::fchown(fd, st.st_uid, st.st_gid) != 0 && ::fchown(fd, static_cast<uid_t>(-1), st.st_gid) != 0) {
            // not ours to give: the file keeps this process's owner and group
        }
        if (::fchmod(fd, st.st_mode & 07777) != 0) {
            fOk = false;
            reason = std::strerror(errno);
        }
    }
    if (fOk && ::fsync(fd) != 0) {
        fOk = false;
        reason = std::strerror(errno);
    }
    ::close(fd);
    return fOk;
#endif
}

}  // namespace

bool WriteFileAtomically(const fs::path& path, const std::string& bytes, std::string& error)
{
    fs::path temp;
    if (!CreateTempFile(path.parent_path(), temp, error)) {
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
    if (DotDotAfterLink(given, link)) {
        error = storeRoot.string() + ": not a store: " + link.string() +
            " is a symbolic link, so the \"..\" after it leads to its target's parent; give the path without it";
        return false;
    }
    root = given.lexically_normal();
    if (!root.has_filename() && root != root.root_path()) root = root.parent_path();  // "store/" is "store"
    const fs::file_status st = fs::status(root, ec);
    if (ec || !fs::exists(st)) {
        error = storeRoot.string() + ": no such store (" + (ec ? ec.message() : std::string("not found")) + ")";
        return false;
    }
    if (!fs::is_directory(st)) {
        error = storeRoot.string() + ": not a store: a store is a directory";
        return false;
    }
    pTop = &world.AddStore("Personal Folders", true).root;
    return true;
}

standin::Folder& DiskStore::AddFolder(standin::Folder& parent, const fs::path& path, const std::string& name)
{
    standin::Folder& child = parent.AddFolder(name);
    folders.push_back(DiskFolder{&child, path});
    return child;
}

bool DiskStore::LoadSignatures(const std::string* set, std::string& error)
{
    std::vector<DirEntry> entries;
    if (!ListDirectory(root, entries, error)) return false;
    for (const DirEntry& e : entries) {
        if (e.kind == DirEntry::Folder) AddFolder(*pTop, root / e.name, e.storeName);
    }
    pSignature = FirstMatch(*pTop, "Signature");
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

bool DiskStore::LoadMessages(const fs::path& dir, standin::Folder& folder, std::string& error)
{
    std::vector<DirEntry> entries;
    if (!ListDirectory(dir, entries, error)) return false;
    // Each stem once, in byte order of its store name (the extension is ASCII in both spellings).
    std::vector<std::pair<std::string, std::string>> stems;  // store name, as spelled
    for (const DirEntry& e : entries) {
        if (e.kind != DirEntry::File) continue;
        const std::string ext = fs::path(e.name).extension().string();
        if (!IsMessageExtension(ext)) continue;
        stems.emplace_back(e.storeName.substr(0, e.storeName.size() - ext.size()),
            e.name.substr(0, e.name.size() - ext.size()));
    }
    std::sort(stems.begin(), stems.end());
    stems.erase(std::unique(stems.begin(), stems.end()), stems.end());
    for (const auto& stem : stems) {
        if (!AddMessage(folder, dir / stem.second, error)) return false;
    }
    return true;
}

bool DiskStore::AddMessage(standin::Folder& folder, const fs::path& stem, std::string& error)
{
    auto file = [&](const char* szExt) {
        fs::path p = stem;
        p += szExt;
        std::error_code ec;
        return fs::is_regular_file(fs::symlink_status(p, ec)) ? p : fs::path();
    };
    const fs::path txt = file(".txt"), html = file(".html"), msg = file(".msg");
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
    std::string bytes;
    if (dm.hadBody) {
        if (!ReadFileBytes(txt, bytes, error)) return false;
        dm.cbBody = bytes.size();
        dm.hashBody = Hash(bytes);
        message.body = std::move(bytes);
    }
    if (dm.hadHtml) {
        if (!ReadFileBytes(html, bytes, error)) return false;
        dm.cbHtml = bytes.size();
        dm.hashHtml = Hash(bytes);
        message.html = std::move(bytes);
    }
    message.readOnly = (dm.hadBody && IsReadOnly(txt)) || (dm.hadHtml && IsReadOnly(html)) ||
        (!dm.hadBody && !dm.hadHtml && IsReadOnly(msg));
    dm.message = &message;
    dm.folder = &folder;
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
            if (fs::equivalent(prefix, root, ecSame)) {
                p = (root / p.lexically_relative(prefix)).lexically_normal();
                break;
            }
        }
    }
    if (!IsInside(root, p) || p.lexically_relative(root).empty() || p.lexically_relative(root) == ".") {
        error = messagePath.string() + ": not a message of the store " + root.string();
        return nullptr;
    }
    if (!p.has_filename()) {  // "Inbox/": its STEM.txt would be Inbox/.txt, no message of the store
        error = messagePath.string() + ": not a message: it names a folder";
        return nullptr;
    }
    if (IsMessageExtension(p.extension().string())) p.replace_extension();
    if (IsOwnFile(p.filename().string())) {
        error = messagePath.string() + ": not a message: a file of autosig-host's own";
        return nullptr;
    }
    for (const DiskMessage& m : messages) {
        if (m.stem == p) return &m;  // a message of the loaded set
    }
    // The folders on the way, each a real directory of the store.
    standin::Folder* folder = pTop;
    fs::path dir = root;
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
        standin::Folder* child = folder->Child(name);
        folder = child ? child : &AddFolder(*folder, dir, name);
    }
    if (folder == pSet) {
        error = messagePath.string() + ": no such message in the store (a message is STEM.txt, STEM.html or STEM.msg)";
        return nullptr;
    }
    if (!AddMessage(*folder, p, error)) return nullptr;
    return &messages.back();
}

const DiskFolder* DiskStore::FolderOf(const standin::Folder* folder) const
{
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
    auto changed = [](const std::optional<std::string>& now, bool fHad, size_t cb, size_t hash) {
        return now && (!fHad || now->size() != cb || Hash(*now) != hash);
    };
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
