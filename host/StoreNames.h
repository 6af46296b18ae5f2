// The store's 8-bit names (folder and message names, the rule's parameter, what MAPI hands the
// action) are in code page 1252, the Western default. The host spells file names as its system
// does: natively in UTF-8, converted to code page 1252 and back here; in the Windows build in the
// system's ANSI code page, which the names already are (the Wine runs pin it to 1252). A name with
// a character outside the code page (the control characters at its five undefined bytes, 0x81,
// 0x8D, 0x8F, 0x90 and 0x9D, included; natively also one that is no valid UTF-8) has no store
// name: the store leaves it out, and check names it.
//
// One implementation per system: StoreNamesPosix.cpp and StoreNamesWin32.cpp.
#pragma once

#include <filesystem>
#include <string>

namespace host {

// The store name of a file name as the host spells it (a directory entry's, the command line's);
// false when there is none.
bool StoreName(const std::string& spelled, std::string& name);
// The store name of a path's last part; false when there is none.
bool StoreName(const std::filesystem::path& fileName, std::string& name);

// How the host spells the file of a store name: the way back from StoreName.
std::string Spelled(const std::string& name);

// A path as the command line spells it, so that it reads back as the same path: natively its
// UTF-8 bytes; in the Windows build its ANSI code page bytes (path.string() is UTF-8 there).
std::string SpelledPath(const std::filesystem::path& path);

// A store name as the host prints it: UTF-8, as its paths are printed.
std::string Printed(const std::string& name);
// A name as the host spells it (the command line's), printed the same way.
std::string PrintedSpelling(const std::string& spelled);

// Whether a name holds one of the five bytes that code page 1252 leaves undefined; such a name
// has no store name on either system.
bool HasUndefinedByte(const std::string& name);

// Whether every argument reached the program as given. The Windows build gets its command line in
// the ANSI code page, where a character outside it turns into "?" or a look-alike: false there,
// with the reason naming the first such argument. Natively the arguments are their bytes.
bool ArgumentsInCodePage(int argc, char** argv, std::string& reason);

// The Windows build reads narrow names (the command line's, the directory entries') in the ANSI
// code page; natively nothing to do.
void ReadNamesInAnsiCodePage();

}  // namespace host
