/*
 * Converts between console values and control positions from 0.0 to 1.0, in a linear form over a
 * value range and a table-driven form over a window of breakpoint indexes. Both rest on PositionOf
 * and StepOf, which map a step count to a position and back. Each SetValue first lets the base
 * class store the value, then derives the cached position from it, so the position follows local
 * changes, messages and refreshes alike.
 */
#include "ccdriverbase.h"

#include <cmath>

#include "drivers/core/paramhelpers.h"
#include "protocol/wire/log.h"

// Positions must round the same in every build: 0.5 x 255 + 0.49999997 is
// 128 in single precision, 127 in double or with reassociated arithmetic.
#if defined(__FAST_MATH__)
#error "the position arithmetic needs IEEE single precision: build without -ffast-math"
#endif

namespace
{

// The largest float below one half.
constexpr float kAlmostHalf = 0.49999997f;

// A lookup for drivers built without one: a single breakpoint.
constexpr UWORD kNoTable[] = {0};
constexpr cNonLinearLookup kNoLookup(kNoTable, 0);

// Gives the constructors a usable table in place of null, so later code can use mLookup unchecked.
// The substitute has count 0, which leaves a range of 0 and a position of 0.0.
const cNonLinearLookup* CheckedLookup(const cNonLinearLookup* lookup)
{
    if (lookup)
        return lookup;
    LOG_ERROR("%s: no lookup table", "cNonLinearCCDriverBase");
    return &kNoLookup;
}

}  // namespace

float PositionOf(unsigned offset, unsigned range)
{
    // An empty range has a single step, and dividing by it would give NaN.
    if (range == 0)
        return 0.0f;
    return float(offset) / float(range);
}

unsigned StepOf(float x, unsigned range)
{
    // Written as a negated comparison because NaN fails every ordering test and would otherwise
    // slip past both limits.
    if (!(x > 0.0f))  // also NaN
        x = 0.0f;
    else if (x > 1.0f)
        x = 1.0f;
    float p = float(range) * x;
    // Rounds to the nearest step: 0.25 of 255 is 63.75, which becomes 64. Adding a full 0.5 could
    // lift a product just below one half to 1.0 and so to the wrong step.
    p += std::copysign(kAlmostHalf, p);
    return unsigned(std::trunc(p));
}

// --- cCCDriverBase --------------------------------------------------------

cCCDriverBase::cCCDriverBase(UWORD min, UWORD max, UBYTE param, eRegistryDest dest, UBYTE ch, UBYTE mix,
                             UBYTE informIndex, bool perChannel, bool filterMix, eCMNetObjectScanStyle style)
    : cParamDriverBase(param, dest, ch, mix, informIndex, perChannel, filterMix, style), mMin(min), mMax(max),
      mRange(min < max ? UWORD(max - min) : UWORD(0))
{
}

// Takes the bounds from the recipient, cut to 16 bits. Without a recipient both are 0 and the
// control has a single position.
cCCDriverBase::cCCDriverBase(UBYTE param, eRegistryDest dest, UBYTE ch, UBYTE mix, UBYTE informIndex, bool perChannel,
                             bool filterMix, eCMNetObjectScanStyle style)
    : cCCDriverBase(UWORD(RangeMin(RecipientOfDest(dest), param, mix, ch)),
                    UWORD(RangeMax(RecipientOfDest(dest), param, mix, ch)), param, dest, ch, mix, informIndex,
                    perChannel, filterMix, style)
{
}

UWORD cCCDriverBase::ClampValue(UWORD value) const
{
    if (value > mMax)
        return mMax;
    if (value < mMin)
        return mMin;
    return value;
}

float cCCDriverBase::GetFloatForValue(UWORD value) const
{
    // Clamping keeps the subtraction from going below zero when min does not exceed max: with 10
    // to 20, a value of 15 gives 5/10 = 0.5, and 3 gives 0.0. With inverted bounds mRange is 0, so
    // the offset does not matter.
    return PositionOf(unsigned(ClampValue(value) - mMin), mRange);
}

UWORD cCCDriverBase::GetValueForFloat(float x) const { return UWORD(mMin + StepOf(x, mRange)); }

bool cCCDriverBase::SetValue(UWORD value, bool force)
{
    if (!cParamDriverBase::SetValue(value, force))
        return false;
    // The base keeps the value as received; only the position is clamped. Force recomputes it even
    // for an unchanged value.
    mPosition.store(GetFloatForValue(value), std::memory_order_relaxed);
    return true;
}

// --- cNonLinearCCDriverBase -----------------------------------------------

cNonLinearCCDriverBase::cNonLinearCCDriverBase(const cNonLinearLookup* lookup, UBYTE param, eRegistryDest dest,
                                               UBYTE ch, UBYTE mix, UBYTE informIndex, bool perChannel, bool filterMix,
                                               eCMNetObjectScanStyle style)
    : cParamDriverBase(param, dest, ch, mix, informIndex, perChannel, filterMix, style), mLookup(CheckedLookup(lookup)),
      mLowerIndex(0), mUpperIndex(mLookup->Count()), mRange(mLookup->Count())
{
}

cNonLinearCCDriverBase::cNonLinearCCDriverBase(const cNonLinearLookup* lookup, UBYTE param, eRegistryDest dest,
                                               UBYTE ch, UBYTE mix, UBYTE informIndex, bool perChannel, bool filterMix,
                                               UWORD lowerIndex, UWORD upperIndex, eCMNetObjectScanStyle style)
    : cParamDriverBase(param, dest, ch, mix, informIndex, perChannel, filterMix, style), mLookup(CheckedLookup(lookup)),
      mLowerIndex(lowerIndex), mUpperIndex(upperIndex)
{
    // Every index a position can give must lie within the table.
    if (mUpperIndex > mLookup->Count() || mLowerIndex > mUpperIndex)
    {
        LOG_ERROR("%s: index window %d..%d outside the table (count %d)", "cNonLinearCCDriverBase", int(lowerIndex),
                  int(upperIndex), int(mLookup->Count()));
        // The upper end is corrected first because the lower is then held to it: with count 126, a
        // window of 130..200 becomes 126..126.
        if (mUpperIndex > mLookup->Count())
            mUpperIndex = mLookup->Count();
        if (mLowerIndex > mUpperIndex)
            mLowerIndex = mUpperIndex;
    }
    // Computed only after the correction, so that mLowerIndex plus any step stays within the
    // table.
    mRange = UWORD(mUpperIndex - mLowerIndex);
}

UWORD cNonLinearCCDriverBase::ClampIndex(UWORD index) const
{
    if (index > mUpperIndex)
        return mUpperIndex;
    if (index < mLowerIndex)
        return mLowerIndex;
    return index;
}

float cNonLinearCCDriverBase::GetFloatForIndex(UWORD index) const
{
    return PositionOf(unsigned(ClampIndex(index) - mLowerIndex), mRange);
}

UWORD cNonLinearCCDriverBase::GetIndexForFloat(float x) const { return UWORD(mLowerIndex + StepOf(x, mRange)); }

// The index cannot exceed the table's count, which fits in a byte, so the mask leaves it
// unchanged.
UWORD cNonLinearCCDriverBase::EntryForFloat(float x) const { return (*mLookup)[GetIndexForFloat(x) & 0xFF]; }

bool cNonLinearCCDriverBase::SetValue(UWORD value, bool force)
{
    if (!cParamDriverBase::SetValue(value, force))
        return false;
    // A value between two breakpoints shows at the upper one: over 0, 100, 200 a value of 150
    // finds index 2, position 1.0 with the full window, while the cache keeps 150. An index
    // outside the window shows at its nearer end.
    mPosition.store(GetFloatForIndex(mLookup->FindSegment(value)), std::memory_order_relaxed);
    return true;
}

// The position snaps to a breakpoint: over a full window of 126 segments, 0.501 picks index 63 and
// is stored as 0.5. Returns false when that breakpoint is already the cached value.
bool cNonLinearCCDriverBase::SetFloatValue(float x) { return SetValue(EntryForFloat(x), false); }
