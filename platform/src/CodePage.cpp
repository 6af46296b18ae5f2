// The system's ANSI code page as the stand-in runs it: 1252, the Western default, which the Wine
// runs pin too. Its letters fold in pairs, as the system folds them there: A-Z, the letters of
// 0xC0-0xDE with those of 0xE0-0xFE (but for the signs × and ÷), and four pairs of 0x80-0x9F.
// ß, µ, ª and º have no other case in this code page and stay as they are.
#include <cstddef>

#include "PlatformSdk.h"

namespace {

struct CasePair {
    unsigned char upper, lower;
};

// The pairs outside the two runs.
const CasePair kCasePairs[] = {
    {0x8A, 0x9A},  // Š š
    {0x8C, 0x9C},  // Œ œ
    {0x8E, 0x9E},  // Ž ž
    {0x9F, 0xFF},  // Ÿ ÿ
};

bool InUpperRun(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7);
}

unsigned char ToLower(unsigned char c)
{
    if (InUpperRun(c)) return static_cast<unsigned char>(c + 0x20);
    for (const CasePair& pair : kCasePairs) {
        if (c == pair.upper) return pair.lower;
    }
    return c;
}

unsigned char ToUpper(unsigned char c)
{
    if (c >= 0x20 && InUpperRun(static_cast<unsigned char>(c - 0x20))) return static_cast<unsigned char>(c - 0x20);
    for (const CasePair& pair : kCasePairs) {
        if (c == pair.lower) return pair.upper;
    }
    return c;
}

template <class Fold>
DWORD FoldBuffer(LPSTR lpsz, DWORD cchLength, Fold fold)
{
    if (!lpsz) return 0;
    for (DWORD i = 0; i < cchLength; ++i) lpsz[i] = static_cast<char>(fold(static_cast<unsigned char>(lpsz[i])));
    return cchLength;
}

}  // namespace

extern "C" {

DWORD WINAPI CharUpperBuffA(LPSTR lpsz, DWORD cchLength)
{
    return FoldBuffer(lpsz, cchLength, ToUpper);
}

DWORD WINAPI CharLowerBuffA(LPSTR lpsz, DWORD cchLength)
{
    return FoldBuffer(lpsz, cchLength, ToLower);
}

}  // extern "C"
