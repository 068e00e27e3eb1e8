// The six curved controls of the compressor: a control position maps to a
// console value through a lookup over constant breakpoints (see
// cNonLinearLookup).  Built at compile time, never changed or freed; the
// compressor block's driver holder hands each to the non-linear driver of
// its DEST_COMP parameter.
#pragma once

#include "drivers/curves/nonlinearlookup.h"

extern const cNonLinearLookup gCompA76AttackLookup;   // parameter 30, 126 segments
extern const cNonLinearLookup gCompA76ReleaseLookup;  // parameter 31, 126 segments
extern const cNonLinearLookup gCompInGainLookup;      // parameter 33, -40 dB to +18 dB, 126 segments
extern const cNonLinearLookup gCompOutGainLookup;     // parameter 34, -80 dB to +18 dB, 126 segments
// The part of the two gain tables the console accepts: it holds parameters
// 33 and 34 within 0 dB to +18 dB, so their knobs travel from 0 dB (63
// segments each).
extern const cNonLinearLookup gCompInGainAcceptedLookup;
extern const cNonLinearLookup gCompOutGainAcceptedLookup;
extern const cNonLinearLookup gCompDynaThresholdLookup;  // parameter 37, -36 dB to +18 dB, 120 segments
extern const cNonLinearLookup gCompDynaReleaseLookup;    // parameter 38, 5 ms to 1400 ms, 126 segments
