// The fader law: 256 gain codes (0x8000 is 0 dB, 256 steps per dB, 0 is no
// signal) from no signal to +10 dB, and the two lookups every fader-like
// control shares.  Both exist before main (constant initialisation).
#pragma once

#include "drivers/curves/nonlinearlookup.h"

constexpr unsigned kFaderLawSize = 256;
constexpr UWORD kGainCode0dB = 0x8000;

extern const UWORD gFaderLawTable[kFaderLawSize];
// The whole law: count 255 (no signal to +10 dB).  Channel faders, send
// levels, the FX back panel and the PAFL setup page.
extern const cNonLinearLookup gFaderLawLookup;
// The same law ending at 0 dB (count 196): the compressor's parallel path.
extern const cNonLinearLookup gFaderLawLookupTo0dB;
