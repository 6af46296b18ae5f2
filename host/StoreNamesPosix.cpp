// The store's names natively: file names are spelled in UTF-8, converted to code page 1252 and
// back here.
#include "StoreNames.h"

namespace host {

namespace {

// The characters of 0x80-0x9F in code page 1252. The five bytes that it leaves undefined are
// printed as the control characters of the same number, as the system converts them; no name of
// the store holds them.
const char32_t kHighCharacters[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // € . ‚ ƒ „ … † ‡
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // ˆ ‰ Š ‹ Œ . Ž .
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // . ' ' " " • – —
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // ˜ ™ š › œ . ž Ÿ
};

bool ToCodePage(char32_t c, char& byte)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        byte = static_cast<char>(c);
        return true;
    }
    for (unsigned i = 0; i < 32; ++i) {
        if (kHighCharacters[i] == c) {
            byte = static_cast<char>(0x80 + i);
            return true;
        }
    }
    return false;
}

char32_t FromCodePage(unsigned char byte)
{
    return byte >= 0x80 && byte < 0xA0 ? kHighCharacters[byte - 0x80] : byte;
}

// The next character of UTF-8 text at i, strictly: no overlong forms, no surrogates, nothing
// past U+10FFFF. False at a byte that starts no character.
bool NextCharacter(const std::string& text, size_t& i, char32_t& c)
{
    const auto byte = [&](size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char lead = byte(i);
    size_t cTrail = 0;
    char32_t least = 0;
    if (lead < 0x80) {
        c = lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        c = lead & 0x1F, cTrail = 1, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        c = lead & 0x0F, cTrail = 2, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        c = lead & 0x07, cTrail = 3, least = 0x10000;
    } else {
        return false;
    }
    if (cTrail > text.size() - i - 1) return false;
    for (size_t k = 1; k <= cTrail; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return false;
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    i += cTrail + 1;
    return true;
}

void AppendUtf8(char32_t c, std::string& text)
{
    if (c < 0x80) {
        text += static_cast<char>(c);
    } else if (c < 0x800) {
        text += static_cast<char>(0xC0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        text += static_cast<char>(0xE0 | (c >> 12));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

bool StoreName(const std::string& spelled, std::string& name)
{
    name.clear();
    for (size_t i = 0; i < spelled.size();) {
        char32_t c = 0;
        char byte = 0;
        if (!NextCharacter(spelled, i, c) || !ToCodePage(c, byte)) return false;
        name += byte;
    }
    return !HasUndefinedByte(name);
}

bool StoreName(const std::filesystem::path& fileName, std::string& name)
{
    return StoreName(fileName.filename().string(), name);
}

std::string Spelled(const std::string& name)
{
    std::string text;
    for (const char byte : name) AppendUtf8(FromCodePage(static_cast<unsigned char>(byte)), text);
    return text;
}

std::string Printed(const std::string& name)
{
    return Spelled(name);
}

std::string PrintedSpelling(const std::string& spelled)
{
    return spelled;  // UTF-8 already, or bytes that are not, which are printed as given
}

std::string SpelledPath(const std::filesystem::path& path)
{
    return path.string();
}

bool ArgumentsInCodePage(int, char**, std::string&)
{
    return true;
}

void ReadNamesInAnsiCodePage() {}

}  // namespace host
