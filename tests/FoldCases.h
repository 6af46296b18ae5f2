// How the system folds letter case in code page 1252, the store's, in this file's own literals:
// the native tests hold the stand-in to it, and the Wine run holds the system itself to it.
#pragma once

struct FoldCase {
    const char* szWhat;
    unsigned char upper;  // what CharUpperBuffA makes of either byte
    unsigned char lower;  // what CharLowerBuffA makes of either byte
};

// Pairs that fold into each other, and bytes that stay as they are both ways (upper == lower).
inline const FoldCase kFoldCases[] = {
    {"A and a", 0x41, 0x61},
    {"Z and z", 0x5A, 0x7A},
    {"@ before A", 0x40, 0x40},
    {"[ after Z", 0x5B, 0x5B},
    {"` before a", 0x60, 0x60},
    {"{ after z", 0x7B, 0x7B},
    {"euro sign", 0x80, 0x80},
    {"S with caron", 0x8A, 0x9A},
    {"ligature OE", 0x8C, 0x9C},
    {"Z with caron", 0x8E, 0x9E},
    {"Y with diaeresis, whose capital lies in 0x80-0x9F", 0x9F, 0xFF},
    {"left single quotation mark", 0x91, 0x91},
    {"trade mark sign", 0x99, 0x99},
    {"no-break space", 0xA0, 0xA0},
    {"feminine ordinal indicator", 0xAA, 0xAA},
    {"micro sign, whose capital is not in 1252", 0xB5, 0xB5},
    {"masculine ordinal indicator", 0xBA, 0xBA},
    {"A with grave", 0xC0, 0xE0},
    {"A with diaeresis", 0xC4, 0xE4},
    {"E with acute", 0xC9, 0xE9},
    {"eth", 0xD0, 0xF0},
    {"O with diaeresis", 0xD6, 0xF6},
    {"multiplication sign", 0xD7, 0xD7},
    {"O with stroke", 0xD8, 0xF8},
    {"U with diaeresis", 0xDC, 0xFC},
    {"thorn", 0xDE, 0xFE},
    {"sharp s, without a capital in 1252", 0xDF, 0xDF},
    {"division sign", 0xF7, 0xF7},
};
