/*
 * Builds the mask of parameters wanted from the show manager; the base class fills the full form.
 */
#include "mirror/recipients/scenes/showmanagerrecipient.h"

namespace
{
// The editor-sync replies asked for in the restricted receive filter.
constexpr UBYTE kRestrictedParams[] = {13, 20, 22, 24, 26, 28, 30, 32};
}  // namespace

cShowManagerRecipient::cShowManagerRecipient(cNVData* nvData) : cCMNetRecipient(nvData, kNumParams, kNumChannels) {}

void cShowManagerRecipient::FillParamFilterMask(UBYTE* block, ULONG length, bool restricted)
{
    if (!restricted)
    {
        cCMNetRecipient::FillParamFilterMask(block, length, restricted);
        return;
    }
    if (!block)
        return;
    for (UBYTE p : kRestrictedParams)
    {
        // Parameter 13 is bit 5 of byte 1; 32 needs a fifth byte, so a shorter block skips it.
        if (ULONG(p / 8) < length)
            block[p / 8] |= UBYTE(1u << (p % 8));
    }
}
