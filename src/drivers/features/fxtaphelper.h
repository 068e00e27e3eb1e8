// Tap tempo of the delay effects: which FX programs have tap delays, where
// their tap-delay, note, link, lock and mode parameters sit in the program's
// parameter list, and how tempo, note value, milliseconds and samples
// convert.  Pure functions of their arguments and the constant FX tables.
#pragma once

#include <cstdint>

#include "protocol/wire/types.h"

// The note value of a BPM delay, a quarter note's duration (60000 / BPM ms)
// times a length factor times a modifier factor.
enum eFXTapNote : UBYTE
{
    FX_TAP_NOTE_SIXTEENTH_TRIPLET = 0,
    FX_TAP_NOTE_SIXTEENTH = 1,
    FX_TAP_NOTE_EIGHTH_TRIPLET = 2,
    FX_TAP_NOTE_DOTTED_SIXTEENTH = 3,
    FX_TAP_NOTE_EIGHTH = 4,
    FX_TAP_NOTE_QUARTER_TRIPLET = 5,
    FX_TAP_NOTE_DOTTED_EIGHTH = 6,
    FX_TAP_NOTE_QUARTER = 7,
    FX_TAP_NOTE_HALF_TRIPLET = 8,
    FX_TAP_NOTE_DOTTED_QUARTER = 9,
    FX_TAP_NOTE_HALF = 10,
    FX_TAP_NOTE_WHOLE_TRIPLET = 11,
    FX_TAP_NOTE_DOTTED_HALF = 12,
    FX_TAP_NOTE_WHOLE = 13,
    FX_TAP_NOTE_DOTTED_WHOLE = 14,
    NUMBER_OF_FX_TAP_NOTES = 15,
};

constexpr UWORD MIN_TAP_BPM = 23;
constexpr UWORD MAX_TAP_BPM = 12000;
constexpr UWORD MIN_TAP_MS = 5;
constexpr UWORD MAX_TAP_MS = 2700;
constexpr int TAP_SAMPLES_PER_MS = 96;    // 96 kHz
constexpr int TAP_LED_THRESHOLD = -1536;  // -6 dB in 1/256 dB

class cFXTapHelper
{
public:
    static bool IsTapTempoProgram(int progType);
    static bool IsBpmProgram(int progType);

    // The position (0-47) of a program's first parameter of that type and
    // sub-type; 0, logged, when it has none.
    static UBYTE GetParameterIndex(int progType, int paramType, int subType);

    // Positions in the program's parameter list; 0 for a program without
    // the parameter.  An FX unit of 8 or more is logged and gives 0.
    static UBYTE GetTapDelayParameter(int progType, int fxUnit, bool left);
    static UBYTE GetBpmDelayParameter(int progType, int fxUnit, bool left);
    static UBYTE GetTapDelayLinkedParameter(int progType, int fxUnit);
    static UBYTE GetTapDelayLockedToGlobalParameter(int progType, int fxUnit);
    static UBYTE GetTapDelayBPMModeParameter(int progType, int fxUnit);
    static UBYTE GetBpmTapDelayLeftParameter(int progType);
    static UBYTE GetBpmTapDelayRightParameter(int progType);

    // Whether a switch value is on (differs from its parameter type's
    // minimum); false for programs without the switch.
    static bool IsTapDelayLinked(int progType, UWORD value);
    static bool IsTapDelayLockedToGlobal(int progType, UWORD value);
    static bool IsTapDelayBPMMode(int progType, UWORD value);

    // Range and unit code of the side's tap-delay parameter type (0, 0 and
    // 1 for other programs).
    static UWORD GetTapDelayMin(int progType, bool left);
    static UWORD GetTapDelayMax(int progType, bool left);
    static ULONG GetTapDelayCode(int progType, bool left);
    static UWORD GetTapDelayLinkedMin(int progType);
    static UWORD GetTapDelayLinkedMax(int progType);
    // Range of the BPM programs' tap delay in ms; 0 for other programs.
    static UWORD GetBpmTapDelayMin(int progType);
    static UWORD GetBpmTapDelayMax(int progType);

    // A BPM of 0 counts as the lowest tempo.  A note above 14 is logged and
    // counts as a quarter note (both factors 1).
    static double BPMToMs(UWORD bpm, int note);
    static uint64_t BPMToSamples(UWORD bpm, int note);
    // Negative or NaN milliseconds give 0 samples.
    static uint64_t MsToSamples(double ms);
    static double SamplesToMs(uint64_t samples);
    // Clamped to 23..12000; a time of 0 or less (or NaN) is the fastest tempo.
    static UWORD MsToBPM(double ms);
    static UWORD SamplesToBPM(uint64_t samples);
    // The longest note (7 to 14) whose delay at bpm fits 2700 ms.
    static int GetMaximumNoteForBPM(UWORD bpm);

    static UWORD GetMinTapBpm() { return MIN_TAP_BPM; }
    static UWORD GetMaxTapBpm() { return MAX_TAP_BPM; }
    static UWORD GetMinTapMs() { return MIN_TAP_MS; }
    static UWORD GetMaxTapMs() { return MAX_TAP_MS; }
    static int GetTapLedThreshold() { return TAP_LED_THRESHOLD; }
};
