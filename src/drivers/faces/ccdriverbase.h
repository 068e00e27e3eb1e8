// Parameter drivers that also keep the position of their value between 0
// and 1: over a linear range (cCCDriverBase) or along the breakpoints of a
// cNonLinearLookup (cNonLinearCCDriverBase), the form of faders and rotary
// controls.  The position is recomputed whenever SetValue reports a change.
//
// Positions and values convert in single precision with halves rounded up;
// the build must not use fast-math (checked in the source).
//
// Threads: as cParamDriverBase; the position is one atomic float written on
// the dispatch thread (console values) and the GUI thread (QML positions).
#pragma once

#include <atomic>

#include "drivers/core/paramdriverbase.h"
#include "drivers/curves/nonlinearlookup.h"

// The position of `offset` within `range` steps (0 when range is 0).
float PositionOf(unsigned offset, unsigned range);
// The step of a position: x clamped to [0, 1] (NaN counts as 0), times
// range, plus the largest float below one half, truncated.
unsigned StepOf(float x, unsigned range);

class cCCDriverBase : public cParamDriverBase
{
public:
    // A fixed range [min, max].
    cCCDriverBase(UWORD min, UWORD max, UBYTE param, eRegistryDest dest, UBYTE ch, UBYTE mix, UBYTE informIndex,
                  bool perChannel, bool filterMix, eCMNetObjectScanStyle style);
    // The range the destination's recipient gives for (param, mix, ch).
    cCCDriverBase(UBYTE param, eRegistryDest dest, UBYTE ch, UBYTE mix, UBYTE informIndex, bool perChannel,
                  bool filterMix, eCMNetObjectScanStyle style);

    const char* GetName() const override { return "cCCDriverBase"; }
    int min() const override { return mMin; }
    int max() const override { return mMax; }
    // The base's SetValue; on a change the position of the (clamped) value is
    // stored.  The value itself is kept unclamped.
    bool SetValue(UWORD value, bool force) override;

    UWORD GetValueForFloat(float x) const;
    float GetFloatForValue(UWORD value) const;
    UWORD ClampValue(UWORD value) const;
    float GetPosition() const { return mPosition.load(std::memory_order_relaxed); }
    UWORD GetRange() const { return mRange; }

protected:
    UWORD mMin;
    UWORD mMax;
    UWORD mRange;
    std::atomic<float> mPosition{0.0f};
};

class cNonLinearCCDriverBase : public cParamDriverBase
{
public:
    // Over the whole table: indexes 0 to the lookup's count.
    cNonLinearCCDriverBase(const cNonLinearLookup* lookup, UBYTE param, eRegistryDest dest, UBYTE ch, UBYTE mix,
                           UBYTE informIndex, bool perChannel, bool filterMix, eCMNetObjectScanStyle style);
    // Over the indexes lower to upper only (kept within the table).
    cNonLinearCCDriverBase(const cNonLinearLookup* lookup, UBYTE param, eRegistryDest dest, UBYTE ch, UBYTE mix,
                           UBYTE informIndex, bool perChannel, bool filterMix, UWORD lowerIndex, UWORD upperIndex,
                           eCMNetObjectScanStyle style);

    const char* GetName() const override { return "cNonLinearCCDriverBase"; }
    // The base's SetValue; on a change the position of the value's segment.
    bool SetValue(UWORD value, bool force) override;

    UWORD GetIndexForFloat(float x) const;
    // SetValue(table[GetIndexForFloat(x)], false).
    bool SetFloatValue(float x);
    float GetFloatForIndex(UWORD index) const;
    UWORD ClampIndex(UWORD index) const;
    float GetPosition() const { return mPosition.load(std::memory_order_relaxed); }
    const cNonLinearLookup* GetLookup() const { return mLookup; }
    UWORD GetLowerIndex() const { return mLowerIndex; }
    UWORD GetUpperIndex() const { return mUpperIndex; }
    UWORD GetRange() const { return mRange; }

protected:
    // The breakpoint of a position (the table entry at its index).
    UWORD EntryForFloat(float x) const;

    const cNonLinearLookup* mLookup;
    UWORD mLowerIndex;
    UWORD mUpperIndex;
    UWORD mRange;
    std::atomic<float> mPosition{0.0f};
};
