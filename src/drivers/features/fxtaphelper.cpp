/*
 * Finds the tap parameters of the delay programs and converts between tempo, note value,
 * milliseconds and samples. Position queries take the program's row in kTapPrograms, pick one
 * parameter from it and search the FX program table for its place; range and switch queries go
 * from the same row to the limits of the parameter type. A missing row or parameter gives a
 * neutral answer (0, false, or 1 for the unit code). Conversions between tempo and samples go
 * through milliseconds, and no state is kept.
 */
#include "drivers/features/fxtaphelper.h"

#include <cmath>

#include "mirror/fx/fxtables.h"
#include "protocol/wire/log.h"

namespace
{
constexpr int kFXUnitCount = 8;            // units with tap delays
constexpr double kTriplet = 0.6666666666;  // the factor the console uses, not 2/3

// Lengths in quarter notes, indexed by eFXTapNote. Multiplied by kNoteModifier they rise steadily
// from 1/6 to 6 quarters, and GetMaximumNoteForBPM relies on that order: when a note fits, all
// lower ones fit too.
constexpr double kNoteLength[NUMBER_OF_FX_TAP_NOTES] = {0.25, 0.25, 0.5, 0.25, 0.5, 1.0, 0.5, 1.0,
                                                        2.0,  1.0,  2.0, 4.0,  2.0, 4.0, 4.0};
constexpr double kNoteModifier[NUMBER_OF_FX_TAP_NOTES] = {kTriplet, 1.0, kTriplet, 1.5,      1.0, kTriplet, 1.5, 1.0,
                                                          kTriplet, 1.5, 1.0,      kTriplet, 1.5, 1.0,      1.5};

// A parameter of a program: its type and sub-type (0 when it has none).
struct sTapParam
{
    int type = 0;
    int subType = 0;
};

// Where a tap-tempo program keeps its tap parameters; type 0 where it has
// none.  Only the BPM programs have note values, lock and mode.
struct sTapProgram
{
    int progType;
    sTapParam tapLeft, tapRight, noteLeft, noteRight;
    int link, lock, mode;
};

// The first three rows use a separate parameter type for each side. The last two use one type for
// both sides, so there only the sub-type tells left from right.
constexpr sTapProgram kTapPrograms[] = {
    {IFX_PROG_UNUSED_6, {IFX_PARAM_DELAY_LEFT_23}, {IFX_PARAM_DELAY_RIGHT_24}, {}, {}, IFX_PARAM_DLYLINK_32, 0, 0},
    {IFX_PROG_UNUSED_10, {IFX_PARAM_DELAY_LEFT_45}, {IFX_PARAM_DELAY_RIGHT_46}, {}, {}, IFX_PARAM_DLYLINK_32, 0, 0},
    {IFX_PROG_UNUSED_20, {IFX_PARAM_DELAY_LEFT_91}, {IFX_PARAM_DELAY_RIGHT_92}, {}, {}, IFX_PARAM_DLYLINK_32, 0, 0},
    {IFX_PROG_BUCKET_BRIGADE,
     {IFX_PARAM_DELAY_V1_202, IFX_SUB_LEFT_87},
     {IFX_PARAM_DELAY_V1_202, IFX_SUB_RIGHT_88},
     {IFX_PARAM_NOTE_V1_210, IFX_SUB_LEFT_87},
     {IFX_PARAM_NOTE_V1_210, IFX_SUB_RIGHT_88},
     IFX_PARAM_DLYLINK_205,
     IFX_PARAM_LOCKGLOBAL,
     IFX_PARAM_BPM_MS_MODE_211},
    {IFX_PROG_DELAY,
     {IFX_PARAM_DELAY_215, IFX_SUB_LEFT_89},
     {IFX_PARAM_DELAY_215, IFX_SUB_RIGHT_90},
     {IFX_PARAM_NOTE, IFX_SUB_LEFT_89},
     {IFX_PARAM_NOTE, IFX_SUB_RIGHT_90},
     IFX_PARAM_DLYLINK_223,
     IFX_PARAM_LOCKGLOBAL,
     IFX_PARAM_BPM_MS_MODE_225},
};

const sTapProgram* TapProgram(int progType)
{
    for (const sTapProgram& p : kTapPrograms)
        if (p.progType == progType)
            return &p;
    return nullptr;
}

bool ValidUnit(int fxUnit)
{
    if (fxUnit >= 0 && fxUnit < kFXUnitCount)
        return true;
    LOG_ERROR("FXUnit %d is not valid", fxUnit);
    return false;
}

// The position of a parameter, 0 when the program or the parameter is none.
UBYTE Position(int progType, const sTapParam& param)
{
    // Type 0 is answered here, because GetParameterIndex would search for it like a real type and
    // log an error on a miss.
    return param.type != 0 ? cFXTapHelper::GetParameterIndex(progType, param.type, param.subType) : 0;
}

// The position of one of a tap program's parameters, for a valid unit only.
template <class Pick>
UBYTE UnitPosition(int progType, int fxUnit, Pick pick)
{
    // The unit is only checked, never used in the search: a program has the same positions in
    // every valid unit. Negative units are refused too.
    if (!ValidUnit(fxUnit))
        return 0;
    const sTapProgram* p = TapProgram(progType);
    return p ? Position(progType, pick(*p)) : 0;
}

bool SwitchOn(int paramType, UWORD value) { return paramType != 0 && value != GetFXParamTypeInfo(paramType).mMin; }

const sTapParam* TapDelay(int progType, bool left)
{
    const sTapProgram* p = TapProgram(progType);
    return p ? (left ? &p->tapLeft : &p->tapRight) : nullptr;
}
}  // namespace

bool cFXTapHelper::IsTapTempoProgram(int progType) { return TapProgram(progType) != nullptr; }

// Both programs must keep their rows in kTapPrograms: GetBpmTapDelayLeftParameter and
// GetBpmTapDelayRightParameter dereference the row without a null test.
bool cFXTapHelper::IsBpmProgram(int progType)
{
    return progType == IFX_PROG_BUCKET_BRIGADE || progType == IFX_PROG_DELAY;
}

UBYTE cFXTapHelper::GetParameterIndex(int progType, int paramType, int subType)
{
    // Positions from 48 up hold no parameter.
    for (int position = 0; position < FX_RACK_PARAM_COUNT; ++position)
    {
        const sFXProgParamEntry& entry = GetFXProgParamEntry(progType, position);
        // Both must match, so asking for sub-type 0 finds only an entry without a sub-type. A
        // match at the first position also returns 0, so the result alone does not tell it from a
        // miss.
        if (int(entry.mParamType) == paramType && int(entry.mSubType) == subType)
            return UBYTE(position);
    }
    LOG_ERROR("%s ProgramType:%d ParameterType:%d ParameterSubType:%d", "GetParameterIndex", progType, paramType,
              subType);
    return 0;
}

UBYTE cFXTapHelper::GetTapDelayParameter(int progType, int fxUnit, bool left)
{
    return UnitPosition(progType, fxUnit, [left](const sTapProgram& p) { return left ? p.tapLeft : p.tapRight; });
}

UBYTE cFXTapHelper::GetBpmDelayParameter(int progType, int fxUnit, bool left)
{
    // Rows without note values hold type 0 here, which gives 0 without a log entry.
    return UnitPosition(progType, fxUnit, [left](const sTapProgram& p) { return left ? p.noteLeft : p.noteRight; });
}

UBYTE cFXTapHelper::GetTapDelayLinkedParameter(int progType, int fxUnit)
{
    return UnitPosition(progType, fxUnit, [](const sTapProgram& p) { return sTapParam{p.link}; });
}

UBYTE cFXTapHelper::GetTapDelayLockedToGlobalParameter(int progType, int fxUnit)
{
    // Link, lock and mode are looked up with sub-type 0.
    return UnitPosition(progType, fxUnit, [](const sTapProgram& p) { return sTapParam{p.lock}; });
}

UBYTE cFXTapHelper::GetTapDelayBPMModeParameter(int progType, int fxUnit)
{
    return UnitPosition(progType, fxUnit, [](const sTapProgram& p) { return sTapParam{p.mode}; });
}

UBYTE cFXTapHelper::GetBpmTapDelayLeftParameter(int progType)
{
    return IsBpmProgram(progType) ? Position(progType, TapProgram(progType)->tapLeft) : 0;
}

UBYTE cFXTapHelper::GetBpmTapDelayRightParameter(int progType)
{
    return IsBpmProgram(progType) ? Position(progType, TapProgram(progType)->tapRight) : 0;
}

bool cFXTapHelper::IsTapDelayLinked(int progType, UWORD value)
{
    const sTapProgram* p = TapProgram(progType);
    return p && SwitchOn(p->link, value);
}

bool cFXTapHelper::IsTapDelayLockedToGlobal(int progType, UWORD value)
{
    const sTapProgram* p = TapProgram(progType);
    return p && SwitchOn(p->lock, value);
}

bool cFXTapHelper::IsTapDelayBPMMode(int progType, UWORD value)
{
    const sTapProgram* p = TapProgram(progType);
    return p && SwitchOn(p->mode, value);
}

UWORD cFXTapHelper::GetTapDelayMin(int progType, bool left)
{
    const sTapParam* d = TapDelay(progType, left);
    // Limits depend on the type alone, so both sides of a BPM program share one range.
    return d ? GetFXParamTypeInfo(d->type).mMin : 0;
}

UWORD cFXTapHelper::GetTapDelayMax(int progType, bool left)
{
    const sTapParam* d = TapDelay(progType, left);
    return d ? GetFXParamTypeInfo(d->type).mMax : 0;
}

ULONG cFXTapHelper::GetTapDelayCode(int progType, bool left)
{
    const sTapParam* d = TapDelay(progType, left);
    return d ? GetFXParamTypeInfo(d->type).mCode : 1;
}

UWORD cFXTapHelper::GetTapDelayLinkedMin(int progType)
{
    const sTapProgram* p = TapProgram(progType);
    // Every row names a link parameter, so finding the row is enough.
    return p ? GetFXParamTypeInfo(p->link).mMin : 0;
}

UWORD cFXTapHelper::GetTapDelayLinkedMax(int progType)
{
    const sTapProgram* p = TapProgram(progType);
    return p ? GetFXParamTypeInfo(p->link).mMax : 0;
}

UWORD cFXTapHelper::GetBpmTapDelayMin(int progType)
{
    // The left side stands for both, as a BPM program uses the same type on each.
    return IsBpmProgram(progType) ? GetTapDelayMin(progType, true) : 0;
}

UWORD cFXTapHelper::GetBpmTapDelayMax(int progType)
{
    return IsBpmProgram(progType) ? GetTapDelayMax(progType, true) : 0;
}

// At 120 BPM a dotted eighth (6) gives 500 * 0.5 * 1.5 = 375 ms. The result is not limited to
// MAX_TAP_MS: a dotted whole at 23 BPM lasts about 15652 ms.
double cFXTapHelper::BPMToMs(UWORD bpm, int note)
{
    double length = 1.0;
    double modifier = 1.0;
    // Guards the table reads against negative notes as well as those above 14.
    if (note >= 0 && note < NUMBER_OF_FX_TAP_NOTES)
    {
        length = kNoteLength[note];
        modifier = kNoteModifier[note];
    }
    else
    {
        LOG_ERROR("Unhandled Note: %d", note);
    }
    // No tempo is slower than the lowest one (and 0 would divide by zero).
    const UWORD tempo = bpm == 0 ? MIN_TAP_BPM : bpm;
    return 60000.0 / tempo * length * modifier;
}

uint64_t cFXTapHelper::BPMToSamples(UWORD bpm, int note) { return MsToSamples(BPMToMs(bpm, note)); }

uint64_t cFXTapHelper::MsToSamples(double ms)
{
    // 375 ms become 36000 samples; a fraction is cut off below, so 0.01 ms (0.96 samples) gives 0.
    const double samples = ms * TAP_SAMPLES_PER_MS;
    if (!(samples > 0))  // also NaN
        return 0;
    // Tested before the cast, since converting a double too large for the integer type is
    // undefined. The limit is 2^64 because a double cannot hold UINT64_MAX exactly.
    if (samples >= 18446744073709551616.0)  // 2^64
        return UINT64_MAX;
    return uint64_t(samples);
}

double cFXTapHelper::SamplesToMs(uint64_t samples) { return double(samples) / double(TAP_SAMPLES_PER_MS); }

UWORD cFXTapHelper::MsToBPM(double ms)
{
    if (!(ms > 0))  // 0, negative or NaN: no time at all is the fastest tempo
        return MAX_TAP_BPM;
    // Whole tempos only, rounded down: 700 ms is 85.7 and gives 85, which converts back to about
    // 706 ms. The limits are applied to the double, before a large value could overflow UWORD: 0.5
    // ms would be 120000. At the slow end, 2700 ms gives 22 and is raised to 23.
    const double bpm = std::trunc(60000.0 / ms);
    if (bpm > MAX_TAP_BPM)
        return MAX_TAP_BPM;
    if (bpm < MIN_TAP_BPM)
        return MIN_TAP_BPM;
    return UWORD(bpm);
}

UWORD cFXTapHelper::SamplesToBPM(uint64_t samples) { return MsToBPM(SamplesToMs(samples)); }

// The thresholds follow from the note tables and MAX_TAP_MS and must be worked out again if either
// changes. A quarter is the floor: at 23 BPM it lasts 2609 ms and fits.
int cFXTapHelper::GetMaximumNoteForBPM(UWORD bpm)
{
    // The lowest whole tempo at which each longer note fits 2700 ms.
    if (bpm < 30)
        return FX_TAP_NOTE_QUARTER;
    if (bpm < 34)
        return FX_TAP_NOTE_HALF_TRIPLET;
    if (bpm < 45)
        return FX_TAP_NOTE_DOTTED_QUARTER;
    if (bpm < 60)
        return FX_TAP_NOTE_HALF;
    // A dotted half is three quarters long: 2727 ms at 66 BPM, too long, but 2687 ms at 67.
    if (bpm < 67)
        return FX_TAP_NOTE_WHOLE_TRIPLET;
    if (bpm < 89)
        return FX_TAP_NOTE_DOTTED_HALF;
    if (bpm < 134)
        return FX_TAP_NOTE_WHOLE;
    // Six quarters last 2707 ms at 133 BPM and 2687 ms at 134, so from here on every note fits.
    return FX_TAP_NOTE_DOTTED_WHOLE;
}
