// The random choice of one signature among the messages of a folder. The generator is the
// module's own rather than the C library's, whose rand differs from one runtime to the next: the
// same clock and the same folder then give the same message wherever the module is built.
#pragma once

#include "autosig/ActionRules.h"
#include "mapi/MapiPlatform.h"

static_assert(sizeof(ULONG) == 4, "the generator's state is 32 bits wide");

// A linear congruential generator with a range of 0 to ulDrawRandMax. One lives for one draw, so
// no other draw in the process can move its state between the seeding and the value.
class SignatureDraw {
public:
    explicit SignatureDraw(ULONG ulSeed) : ulState(ulSeed) {}

    ULONG Next()
    {
        ulState = ulState * 214013 + 2531011;  // modulo 2^32: ULONG wraps
        return (ulState >> 16) & ulDrawRandMax;
    }

private:
    ULONG ulState;
};

// The calendar time in whole seconds since 1970, cut to 32 bits: the seed of a draw.
ULONG CurrentTimeSeconds();

// The position, counted from 1, that a generator seeded with ulSeed picks among cMessages
// messages (cMessages must not be 0). Positions above cSignaturesReachable are never picked.
inline ULONG DrawPosition(ULONG ulSeed, ULONG cMessages)
{
    SignatureDraw draw(ulSeed);
    return draw.Next() % cMessages + 1;
}
