/*
 * Checks that a lookup's breakpoints strictly increase, the order FindSegment's search depends on,
 * and logs each offending pair.
 */
#include "nonlinearlookup.h"

#include "protocol/wire/log.h"

void cNonLinearLookup::Diagnose() const
{
    if (mCount == 0)
        return;
    for (unsigned i = 0; i < mCount; ++i)
    {
        if (mTable[i] >= mTable[i + 1])
            LOG_ERROR("Index: %d >= %d  --  Value: %d >= %d", int(i), int(i + 1), int(mTable[i]), int(mTable[i + 1]));
    }
}
