#include "ProgramFiles.h"

#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

namespace host {

namespace {

std::filesystem::path ProgramDirectory()
{
#ifdef _WIN32
    char szPath[MAX_PATH * 4];
    const DWORD cch = GetModuleFileNameA(nullptr, szPath, sizeof szPath);
    if (cch == 0 || cch >= sizeof szPath) return {};
    return std::filesystem::path(szPath).parent_path();
#else
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : self.parent_path();
#endif
}

}  // namespace

std::filesystem::path FindExamples()
{
    const std::filesystem::path dir = ProgramDirectory();
    if (dir.empty()) return {};
    // Beside the program (build tree, unpacked package), or bin/ next to share/autosig/.
    for (const std::filesystem::path& candidate : {dir / "examples", dir.parent_path() / "share" / "autosig" / "examples"}) {
        std::error_code ec;
        if (std::filesystem::is_directory(candidate / "store", ec)) return candidate;
    }
    return {};
}

}  // namespace host
