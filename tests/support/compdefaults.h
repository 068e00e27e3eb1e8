// The compressor record each type 0-7 takes by default, written out from the
// compressor's defaults table (not computed by the code under test).
#pragma once

#include <cstring>

#include "mirror/state/nvchannel.h"

inline sNVComp CompDefaultsFromTable(int type)
{
    struct sRow
    {
        UWORD w[11];  // W1-W11
        UBYTE b[7];   // B1-B7
    };
    static const sRow kRows[8] = {
        {{0x4440, 0x7a8e, 0x7a00, 0x8000}, {0, 20, 0, 0, 0, 0, 0}},                      // 0
        {{0x553f, 0x7a8e, 0x7a00, 0x8000}, {0, 20, 0, 0, 0, 0, 0}},                      // 1
        {{0, 0, 0x7200, 0x8000}, {0, 30, 0, 1, 1, 0, 0}},                                // 2
        {{0, 0, 0x7280, 0x8000}, {0, 20, 0, 0, 0, 0, 1}},                                // 3
        {{0, 0, 0x6ec0, 0x8000}, {0, 24, 0, 0, 0, 0, 0}},                                // 4
        {{0x6833, 0x72d7, 0x7900, 0, 0, 0, 0x9400, 0x7a87}, {0, 0, 0, 0, 0, 0, 0}},      // 5
        {{0, 0, 0, 0, 0x8000, 0x8000, 0, 0, 1, 0xbc6e, 0x825f}, {1, 0, 0, 0, 0, 0, 0}},  // 6
        {{0, 0x7a32, 0x7600, 0x8000}, {0, 0, 0, 0, 0, 0, 0}},                            // 7
    };
    sNVComp c;
    std::memset(&c, 0, sizeof c);
    const sRow& r = kRows[type];
    sNVCompArea& a = c.u.area;
    UWORD* words[11] = {&a.W1, &a.W2, &a.W3, &a.W4, &a.W5, &a.W6, &a.W7, &a.W8, &a.W9, &a.W10, &a.W11};
    UBYTE* bytes[7] = {&a.B1, &a.B2, &a.B3, &a.B4, &a.B5, &a.B6, &a.B7};
    for (int i = 0; i < 11; ++i)
        *words[i] = r.w[i];
    for (int i = 0; i < 7; ++i)
        *bytes[i] = r.b[i];
    // Common to every type: side-chain filter 50 Hz, type 11, out; wet 0 dB,
    // dry 0, parallel path out; compressor out.
    c.scFreq = 0x4197;
    c.scType = 11;
    c.scIn = 0;
    c.wetLevel = 0x8000;
    c.dryLevel = 0;
    c.parallelIn = 0;
    c.type = UBYTE(type);
    c.in = 0;
    return c;
}
