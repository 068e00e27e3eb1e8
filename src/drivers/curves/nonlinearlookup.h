// cNonLinearLookup: a table of breakpoints that a control walks in equal
// steps of its index while the console value follows the table, the form of
// fader laws (fine steps near 0 dB, coarse near silence) and of the
// compressor's curved controls.  Lookups are built at compile time over
// constant tables and never change; any thread may read them without a lock.
#pragma once

#include "protocol/wire/types.h"

class cNonLinearLookup
{
public:
    // table: count + 1 strictly increasing breakpoints (not owned, static).
    constexpr cNonLinearLookup(const UWORD* table, UBYTE count) : mTable(table), mCount(count) {}

    // A lookup over the same table that ends at the segment of `limit`.
    static constexpr cNonLinearLookup LimitedTo(const UWORD* table, UBYTE count, UWORD limit)
    {
        return cNonLinearLookup(table, cNonLinearLookup(table, count).FindSegment(limit));
    }

    // A lookup over the same table that starts at the segment of `first`.
    static constexpr cNonLinearLookup StartingAt(const UWORD* table, UBYTE count, UWORD first)
    {
        const UBYTE start = cNonLinearLookup(table, count).FindSegment(first);
        return cNonLinearLookup(table + start, UBYTE(count - start));
    }

    // The smallest index whose breakpoint is at or above value; count for a
    // value at or above the last breakpoint.
    constexpr UBYTE FindSegment(UWORD value) const
    {
        // The answer lies in [base, base + length] (one past the end meaning
        // every breakpoint is below value).  Each round looks at three
        // breakpoints a quarter apart at once and keeps the quarter that holds
        // the answer: four rounds of independent reads for the 256-entry law,
        // instead of eight reads each waiting for the one before.
        const UWORD* base = mTable;
        unsigned length = unsigned(mCount) + 1;
        while (length > 3)
        {
            const unsigned quarter = length / 4;
            const unsigned below = unsigned(base[quarter] < value) + unsigned(base[2 * quarter] < value) +
                                   unsigned(base[3 * quarter] < value);
            base += below * quarter;
            length -= 3 * quarter;
        }
        while (length > 1)
        {
            const unsigned half = length / 2;
            if (base[half] < value)
                base += half;
            length -= half;
        }
        const unsigned index = unsigned(base - mTable) + (*base < value ? 1u : 0u);
        return UBYTE(index < mCount ? index : mCount);
    }

    // Logs every pair of neighbours that does not increase; changes nothing.
    void Diagnose() const;

    // The breakpoint at index (index at most count).
    constexpr UWORD operator[](unsigned index) const { return mTable[index]; }
    constexpr const UWORD* Table() const { return mTable; }
    constexpr UBYTE Count() const { return mCount; }

private:
    const UWORD* mTable;
    UBYTE mCount;
};
