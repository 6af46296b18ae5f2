// The store's files on a POSIX system.
#include "FileSystem.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#include <csignal>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Interrupts.h"

namespace host {

bool ListEntries(const fs::path& dir, std::vector<ListedEntry>& entries, std::string& reason)
{
    entries.clear();
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    if (ec) {
        reason = ec.message();
        return false;
    }
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        // The kind comes with the listing (d_type): no lookup of the name.
        std::error_code ecStatus;
        const fs::file_status st = it->symlink_status(ecStatus);
        if (ecStatus) continue;  // gone since it was listed
        const DirEntry::Kind kind = fs::is_symlink(st) ? DirEntry::Link
            : fs::is_directory(st)                     ? DirEntry::Folder
            : fs::is_regular_file(st)                  ? DirEntry::File
                                                       : DirEntry::Other;
        entries.push_back(ListedEntry{it->path(), kind, false});
    }
    if (ec) {
        reason = ec.message();
        return false;
    }
    return true;
}

bool FileFacts(const fs::path& path, DirEntry& entry, bool fRead, std::string& error)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || (fRead && ::access(path.c_str(), R_OK) != 0)) {
        error = path.string() + ": cannot be read: " + std::strerror(errno);
        return false;
    }
    entry.readOnly = (st.st_mode & S_IWUSR) == 0;
    return true;
}

std::FILE* OpenForReading(const fs::path& path)
{
    return std::fopen(path.c_str(), "rb");
}

bool ReadHead(const fs::path& path, size_t cbMax, std::string& head, std::string& reason)
{
    head.assign(cbMax, '\0');
    size_t cb = 0;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        reason = std::strerror(errno);
        return false;
    }
    while (cb < cbMax) {
        const ssize_t n = ::read(fd, &head[cb], cbMax - cb);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        cb += static_cast<size_t>(n);
    }
    ::close(fd);
    head.resize(cb);
    return true;
}

bool CreateTempFile(const fs::path& dir, const char* szPrefix, fs::path& temp, std::string& error)
{
    std::string name = (dir / (std::string(szPrefix) + "XXXXXX")).string();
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
}

bool WriteAll(const fs::path& temp, const fs::path& original, const std::string& bytes, std::string& reason)
{
    const int fd = ::open(temp.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) {
        reason = std::strerror(errno);
        return false;
    }
    size_t done = 0;
    errno = 0;
    {
        // Past the file-size limit the system sends SIGXFSZ, which by default ends the process
        // with the temporary file half written. Ignored for the writes (and only for them: a
        // program started later keeps the caller's setting), the write fails with EFBIG instead.
        struct sigaction ignore {};
        struct sigaction before {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        const bool fIgnored = ::sigaction(SIGXFSZ, &ignore, &before) == 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        const int error = errno;
        if (fIgnored) ::sigaction(SIGXFSZ, &before, nullptr);
        errno = error;
    }
    bool fOk = done == bytes.size();
    if (!fOk) reason = errno ? std::strerror(errno) : "short write";
    // The new file takes the old one's place: its mode, and its owner and group
    // where the system lets this process give them (root may; others keep their
    // own).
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
}

fs::path ProgramDirectory()
{
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : self.parent_path();
}

}  // namespace host
