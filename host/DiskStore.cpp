#include "DiskStore.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <system_error>
#include <tuple>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace host {

namespace {

std::string Reason(const std::error_code& ec)
{
    return ec.message();
}

// Byte order of the names, so the tables' order does not depend on the file system.
bool ByName(const fs::path& a, const fs::path& b)
{
    return a.filename().string() < b.filename().string();
}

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

}  // namespace

bool ReadFileBytes(const fs::path& path, std::string& bytes, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path.string() + ": cannot be read: " + std::strerror(errno);
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = path.string() + ": read failed";
        return false;
    }
    return true;
}

namespace {

// A new, empty file of its own in dir, named so that it never collides with another writer or with
// what a crash left behind, and short, so that it fits wherever the message's own name fits.
bool CreateTempFile(const fs::path& dir, fs::path& temp, std::string& error)
{
#ifdef _WIN32
    char szTemp[MAX_PATH];
    if (GetTempFileNameA(dir.string().c_str(), "as", 0, szTemp) == 0) {
        error = dir.string() + ": no temporary file can be made there (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    temp = szTemp;
#else
    std::string name = (dir / ".autosig-XXXXXX").string();
    const int fd = ::mkstemp(&name[0]);
    if (fd < 0) {
        error = dir.string() + ": no temporary file can be made there: " + std::strerror(errno);
        return false;
    }
    ::close(fd);
    temp = name;
#endif
    return true;
}

bool WriteAll(const fs::path& temp, const std::string& bytes, std::string& reason)
{
#ifdef _WIN32
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) reason = "write failed";
    return static_cast<bool>(out);
#else
    const int fd = ::open(temp.c_str(), O_WRONLY | O_TRUNC);
    if (fd < 0) {
        reason = std::strerror(errno);
        return false;
    }
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    bool fOk = done == bytes.size();
    if (!fOk) reason = errno ? std::strerror(errno) : "short write";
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
    std::string reason;
    std::error_code ec;
    if (!WriteAll(temp, bytes, reason)) {
        fs::remove(temp, ec);
        error = path.string() + ": cannot be written: " + reason;
        return false;
    }
    // The new file keeps the permissions the message file had.
    const fs::perms perms = fs::status(path, ec).permissions();
    if (!ec) fs::permissions(temp, perms, ec);
    fs::rename(temp, path, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        error = path.string() + ": cannot be replaced: " + Reason(ec);
        return false;
    }
    return true;
}

// A file whose owner may not write it stands for a message the user may not modify.
bool IsReadOnly(const fs::path& path)
{
    std::error_code ec;
    const fs::perms perms = fs::status(path, ec).permissions();
    return !ec && (perms & fs::perms::owner_write) == fs::perms::none;
}

bool DiskStore::Load(const fs::path& storeRoot, std::string& error)
{
    std::error_code ec;
    root = fs::absolute(storeRoot, ec).lexically_normal();
    if (ec) {
        error = storeRoot.string() + ": " + Reason(ec);
        return false;
    }
    const fs::file_status st = fs::status(root, ec);
    if (ec || !fs::exists(st)) {
        error = storeRoot.string() + ": no such store (" + (ec ? Reason(ec) : std::string("not found")) + ")";
        return false;
    }
    if (!fs::is_directory(st)) {
        error = storeRoot.string() + ": not a store: a store is a directory";
        return false;
    }
    standin::Store& store = world.AddStore("Personal Folders", true);
    return LoadFolder(root, store.root, error);
}

bool DiskStore::LoadFolder(const fs::path& dir, standin::Folder& folder, std::string& error)
{
    std::error_code ec;
    std::vector<fs::path> dirs;
    struct Files {
        fs::path txt, html;
    };
    std::map<std::string, Files> stems;  // ordered by name
    fs::directory_iterator it(dir, ec);
    if (ec) {
        error = dir.string() + ": cannot be listed: " + Reason(ec);
        return false;
    }
    for (const fs::directory_entry& entry : it) {
        const fs::file_status st = entry.symlink_status(ec);
        if (ec) {
            error = entry.path().string() + ": " + Reason(ec);
            return false;
        }
        if (fs::is_directory(st)) {
            dirs.push_back(entry.path());
        } else if (fs::is_regular_file(st)) {
            const std::string ext = entry.path().extension().string();
            const std::string stem = entry.path().stem().string();
            if (ext == ".txt") stems[stem].txt = entry.path();
            if (ext == ".html") stems[stem].html = entry.path();
            if (ext == ".msg") stems[stem];  // a message without a body
        }
    }
    std::sort(dirs.begin(), dirs.end(), ByName);

    for (auto& [stem, files] : stems) {
        DiskMessage dm{};
        dm.stem = dir / stem;
        dm.hadBody = !files.txt.empty();
        dm.hadHtml = !files.html.empty();
        if (dm.hadBody && !ReadFileBytes(files.txt, dm.body, error)) return false;
        if (dm.hadHtml && !ReadFileBytes(files.html, dm.html, error)) return false;
        standin::Message& message = folder.AddMessage(stem);
        if (dm.hadBody) message.body = dm.body;
        if (dm.hadHtml) message.html = dm.html;
        message.readOnly = (dm.hadBody && IsReadOnly(files.txt)) || (dm.hadHtml && IsReadOnly(files.html)) ||
            (!dm.hadBody && !dm.hadHtml && IsReadOnly(dm.stem.string() + ".msg"));
        dm.message = &message;
        dm.folder = &folder;
        messages.push_back(std::move(dm));
    }
    for (const fs::path& sub : dirs) {
        standin::Folder& child = folder.AddFolder(sub.filename().string());
        folders.push_back(DiskFolder{&child, sub});
        if (!LoadFolder(sub, child, error)) return false;
    }
    return true;
}

const DiskMessage* DiskStore::Find(const fs::path& messagePath, std::string& error) const
{
    std::error_code ec;
    fs::path p = fs::absolute(messagePath, ec).lexically_normal();
    if (ec) {
        error = messagePath.string() + ": " + Reason(ec);
        return nullptr;
    }
    if (!IsInside(root, p)) {
        error = messagePath.string() + ": not a message of the store " + root.string();
        return nullptr;
    }
    const std::string ext = p.extension().string();
    if (ext == ".txt" || ext == ".html" || ext == ".msg") p.replace_extension();
    for (const DiskMessage& m : messages) {
        if (m.stem == p) return &m;
    }
    std::error_code ecStat;
    (void)fs::status(messagePath, ecStat);
    error = messagePath.string() + ": no such message in the store" +
        (ecStat && ecStat != std::errc::no_such_file_or_directory ? " (" + ecStat.message() + ")"
                                                                  : std::string(" (a message is STEM.txt, STEM.html or STEM.msg)"));
    return nullptr;
}

const DiskFolder* DiskStore::FolderOf(const standin::Folder* folder) const
{
    for (const DiskFolder& f : folders) {
        if (f.folder == folder) return &f;
    }
    return nullptr;
}

bool DiskStore::WriteBack(const DiskMessage& m, std::string& error) const
{
    const standin::Message& saved = *m.message;
    if (saved.body && (!m.hadBody || *saved.body != m.body)) {
        fs::path path = m.stem;
        path += ".txt";
        if (!WriteFileAtomically(path, *saved.body, error)) return false;
    }
    if (saved.html && (!m.hadHtml || *saved.html != m.html)) {
        fs::path path = m.stem;
        path += ".html";
        if (!WriteFileAtomically(path, *saved.html, error)) return false;
    }
    return true;
}

}  // namespace host
