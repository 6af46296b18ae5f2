// The store's names in the Windows build: file names are spelled in the system's ANSI code page,
// which the store's names already are.
#include "StoreNames.h"

#include <windows.h>
#include <shellapi.h>

#include <clocale>
#include <vector>

namespace host {

bool StoreName(const std::string& spelled, std::string& name)
{
    name = spelled;
    return !HasUndefinedByte(name);
}

bool StoreName(const std::filesystem::path& fileName, std::string& name)
{
    name.clear();
    const std::wstring wide = fileName.filename().native();
    if (wide.empty()) return true;
    const int cchWide = static_cast<int>(wide.size());
    BOOL fDefaultUsed = FALSE;
    const int cb =
        WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), cchWide, nullptr, 0, nullptr, &fDefaultUsed);
    if (cb <= 0 || fDefaultUsed) return false;
    name.resize(static_cast<size_t>(cb));
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), cchWide, &name[0], cb, nullptr, nullptr);
    return !HasUndefinedByte(name);
}

std::string Spelled(const std::string& name)
{
    return name;
}

std::string SpelledPath(const std::filesystem::path& path)
{
    const std::wstring& wide = path.native();
    if (wide.empty()) return std::string();
    const int cchWide = static_cast<int>(wide.size());
    const int cb = WideCharToMultiByte(CP_ACP, 0, wide.data(), cchWide, nullptr, 0, nullptr, nullptr);
    if (cb <= 0) return path.string();
    std::string text(static_cast<size_t>(cb), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.data(), cchWide, &text[0], cb, nullptr, nullptr);
    return text;
}

std::string Printed(const std::string& name)
{
    if (name.empty()) return name;
    const int cchWide = MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()), nullptr, 0);
    if (cchWide <= 0) return name;
    std::vector<wchar_t> wide(static_cast<size_t>(cchWide));
    MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()), wide.data(), cchWide);
    const int cb = WideCharToMultiByte(CP_UTF8, 0, wide.data(), cchWide, nullptr, 0, nullptr, nullptr);
    if (cb <= 0) return name;
    std::string text(static_cast<size_t>(cb), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), cchWide, &text[0], cb, nullptr, nullptr);
    return text;
}

std::string PrintedSpelling(const std::string& spelled)
{
    return Printed(spelled);  // spelled in the ANSI code page, as the store's names
}

// The C runtime's arguments are the wide command line converted to the ANSI code page; each is
// converted again here, without the look-alikes, to see whether one lost a character.
bool ArgumentsInCodePage(int argc, char**, std::string& reason)
{
    int cArgs = 0;
    LPWSTR* ppArgs = CommandLineToArgvW(GetCommandLineW(), &cArgs);
    if (!ppArgs) return true;  // nothing to compare with: the arguments are taken as they came
    bool fAll = true;
    for (int i = 1; fAll && i < cArgs && cArgs == argc; ++i) {
        BOOL fDefaultUsed = FALSE;
        const int cchWide = lstrlenW(ppArgs[i]);
        if (cchWide == 0) continue;
        WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, ppArgs[i], cchWide, nullptr, 0, nullptr, &fDefaultUsed);
        if (!fDefaultUsed) continue;
        fAll = false;
        const int cb = WideCharToMultiByte(CP_UTF8, 0, ppArgs[i], cchWide, nullptr, 0, nullptr, nullptr);
        std::string text(static_cast<size_t>(cb > 0 ? cb : 0), '\0');
        if (cb > 0) WideCharToMultiByte(CP_UTF8, 0, ppArgs[i], cchWide, &text[0], cb, nullptr, nullptr);
        reason = "\"" + text + "\" cannot be passed to the program: it has a character outside code page " +
            std::to_string(GetACP()) + ", the system's ANSI code page, in which the program gets its command line";
    }
    LocalFree(ppArgs);
    return fAll;
}

// The C runtime starts in the "C" locale, where a narrow path is read byte for byte as Latin-1;
// in the user's locale it is read in the ANSI code page, as the command line and ListDirectory
// spell names. Only the character type: numbers keep the "C" locale's form.
void ReadNamesInAnsiCodePage()
{
    std::setlocale(LC_CTYPE, "");
}

}  // namespace host
