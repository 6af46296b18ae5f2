// The stand-in's code page: letters fold as the system folds them in 1252 (FoldCases.h, which the
// Wine run holds the system to), in place and over the whole count given, NUL bytes included.
#include <gtest/gtest.h>

#include <string>

#include "FoldCases.h"
#include "mapi/MapiPlatform.h"

namespace {

std::string Hex(unsigned char c)
{
    char sz[8];
    std::snprintf(sz, sizeof sz, "0x%02X", c);
    return sz;
}

unsigned char Folded(DWORD(WINAPI* fold)(LPSTR, DWORD), unsigned char c)
{
    char sz[2] = {static_cast<char>(c), '\0'};
    fold(sz, 1);
    return static_cast<unsigned char>(sz[0]);
}

TEST(CodePageTest, FoldsAsCodePage1252)
{
    for (const FoldCase& c : kFoldCases) {
        SCOPED_TRACE(c.szWhat);
        for (const unsigned char byte : {c.upper, c.lower}) {
            EXPECT_EQ(Hex(c.upper), Hex(Folded(CharUpperBuffA, byte)));
            EXPECT_EQ(Hex(c.lower), Hex(Folded(CharLowerBuffA, byte)));
        }
    }
}

TEST(CodePageTest, FoldsTheWholeCountInPlace)
{
    std::string s("Gr\xFC\xDF"
                  "e\0& co!",
        9);
    EXPECT_EQ(9u, CharUpperBuffA(&s[0], 9));
    EXPECT_EQ(std::string("GR\xDC\xDF"
                          "E\0& CO!",
                  9),
        s);
    EXPECT_EQ(3u, CharLowerBuffA(&s[0], 3));
    EXPECT_EQ(std::string("gr\xFC\xDF"
                          "E\0& CO!",
                  9),
        s);
}

}  // namespace
