// The store's files on Windows: listed with FindFirstFileEx, whose entries
// carry each file's kind and read-only attribute, so a large folder costs one
// listing and no lookup per name.
#include "FileSystem.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>
#include <system_error>

#include "Interrupts.h"

namespace host {

namespace {

// The system's text for a Win32 error, as the native build gives errno's ("No space left on
// device"), without its closing full stop and line break; the number where it has none.
std::string SystemReason(DWORD dwError)
{
    char szText[512] = {};
    DWORD cch = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, dwError, 0, szText,
        sizeof szText, nullptr);
    while (cch > 0 &&
        (szText[cch - 1] == '\r' || szText[cch - 1] == '\n' || szText[cch - 1] == ' ' || szText[cch - 1] == '.'))
        --cch;
    if (cch == 0) return "error " + std::to_string(dwError);
    return std::string(szText, cch);
}

}  // namespace

bool ListEntries(const fs::path& dir, std::vector<ListedEntry>& entries, std::string& reason)
{
    entries.clear();
    WIN32_FIND_DATAW data;
    const HANDLE h = FindFirstFileExW(
        (dir / L"*").c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (h == INVALID_HANDLE_VALUE) {
        reason = std::system_category().message(static_cast<int>(GetLastError()));
        return false;
    }
    do {
        const std::wstring name = data.cFileName;
        if (name == L"." || name == L"..") continue;
        const bool fFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        entries.push_back(ListedEntry{dir / name, fFolder ? DirEntry::Folder : DirEntry::File,
            !fFolder && (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0});
    } while (FindNextFileW(h, &data));
    const DWORD dwError = GetLastError();
    FindClose(h);
    if (dwError != ERROR_NO_MORE_FILES) {
        reason = std::system_category().message(static_cast<int>(dwError));
        return false;
    }
    return true;
}

// The listing said all there is: whether a file can be read shows when it is
// read.
bool FileFacts(const fs::path&, DirEntry&, bool, std::string&)
{
    return true;
}

std::FILE* OpenForReading(const fs::path& path)
{
    return _wfopen(path.c_str(),
        L"rb");  // the system's own name: a narrow one is UTF-8 here
}

bool ReadHead(const fs::path& path, size_t cbMax, std::string& head, std::string& reason)
{
    head.assign(cbMax, '\0');
    // The wide name: path.string() is UTF-8 there, which the narrow fopen would
    // not read.
    std::FILE* f = _wfopen(path.c_str(), L"rb");
    if (!f) {
        reason = std::strerror(errno);
        return false;
    }
    const size_t cb = cbMax ? std::fread(&head[0], 1, cbMax, f) : 0;
    std::fclose(f);
    head.resize(cb);
    return true;
}

bool CreateTempFile(const fs::path& dir, const char* szPrefix, fs::path& temp, std::string& error)
{
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char szName[16];
        std::snprintf(szName, sizeof szName, "%06x", static_cast<unsigned>(random() & 0xFFFFFF));
        const fs::path candidate = dir / (std::string(szPrefix) + szName);
        SignalBlock block;
        const HANDLE h =
            CreateFileW(candidate.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            CloseHandle(h);
            MarkTempFile(candidate);
            temp = candidate;
            return true;
        }
        if (GetLastError() != ERROR_FILE_EXISTS) break;
    }
    error = dir.string() + ": no temporary file can be made there: " + SystemReason(GetLastError());
    return false;
}

bool WriteAll(const fs::path& temp, const fs::path& original, const std::string& bytes, std::string& reason)
{
    // Shared for deletion: the Ctrl+C handler, on a thread of its own, can remove
    // the file while this one still writes it.
    const HANDLE h = CreateFileW(
        temp.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        reason = "cannot be opened: " + SystemReason(GetLastError());
        return false;
    }
    // A write that the disk cuts short succeeds with fewer bytes and sets no error: the next one
    // fails with the reason (a full disk), which is what is told.
    size_t done = 0;
    bool fOk = true;
    while (fOk && done < bytes.size()) {
        const DWORD cbPiece = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 20));
        DWORD cbWritten = 0;
        fOk = WriteFile(h, bytes.data() + done, cbPiece, &cbWritten, nullptr);
        if (!fOk) {
            reason = SystemReason(GetLastError());
        } else if (cbWritten == 0) {
            fOk = false;
            reason = "short write";
        }
        done += cbWritten;
    }
    if (fOk && !FlushFileBuffers(h)) {
        fOk = false;
        reason = SystemReason(GetLastError());
    }
    CloseHandle(h);
    if (!fOk) return false;
    std::error_code ec;
    const fs::perms perms = fs::status(original, ec).permissions();
    if (!ec) fs::permissions(temp, perms, ec);
    return true;
}

fs::path ProgramDirectory()
{
    char szPath[MAX_PATH * 4];
    const DWORD cch = GetModuleFileNameA(nullptr, szPath, sizeof szPath);
    if (cch == 0 || cch >= sizeof szPath) return {};
    return fs::path(szPath).parent_path();
}

}  // namespace host
