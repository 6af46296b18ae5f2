// The action's rules as the tests state them, in literals of their own. The product states them
// once more in its own header, which no test includes, so a slip on either side shows as a
// failure instead of agreeing with itself. Every test build takes them from here: the native
// tests, the end-to-end tests under Wine and the fuzz target.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Between the target's body and the signature, by the body the signature goes into.
inline const std::string c_htmlSeparator = "<HTML><BR>----<BR></HTML>";
inline const std::string c_plainSeparator = "\r\n----\r\n";

// What every line feed of a signature becomes in an HTML body, unless the signature is HTML.
inline const std::string c_lineBreak = "<BR>";

// The most bytes one Read of the signature asks for.
constexpr size_t cbChunk = 200;

// A signature is HTML when the bytes its first Read delivered hold either, exactly so.
inline const std::string c_htmlMarker = "<html>";
inline const std::string c_htmlMarkerUpper = "<HTML>";

inline bool HoldsMarker(const std::string& firstRead)
{
    return firstRead.find(c_htmlMarker) != std::string::npos || firstRead.find(c_htmlMarkerUpper) != std::string::npos;
}

// s with every line feed as c_lineBreak, as an HTML body gets a signature without a marker.
inline std::string WithLineBreaks(const std::string& s)
{
    std::string r;
    r.reserve(s.size() + s.size() / 8);
    for (char c : s) {
        if (c == '\n')
            r += c_lineBreak;
        else
            r += c;
    }
    return r;
}

// The longest folder name the action takes, without its NUL: the room of the object's name.
constexpr size_t cchNameMax = 259;

// The generator of the draw yields this many values, 0 to 32767: a position beyond it is never
// drawn.
constexpr uint32_t cReachable = 32768;

// The draw as its definition states it: the seed, one step of the generator, bits 16 to 30 of the
// new state, then the position among count messages, from 1.
inline uint32_t ExpectedPosition(uint32_t seed, uint32_t count)
{
    const uint32_t state = seed * 214013u + 2531011u;
    return (state >> 16) % cReachable % count + 1;
}

// A clock, in seconds since 1970, at which a folder of count messages yields position n.
inline uint32_t ClockFor(uint32_t count, uint32_t n)
{
    for (uint32_t seed = 1700000000u;; ++seed)
        if (ExpectedPosition(seed, count) == n) return seed;
}
