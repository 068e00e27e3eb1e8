/*
 * Fills in what older states lack: the mic mixer block and the link state of multiband
 * compressors. Each step pairs a version test with a function that writes the state. The writing
 * functions do not look at the version, so the caller must ask the test first. A set filter bit
 * keeps the current values.
 */
#include "mirror/migration/nvmigrationsteps.h"

#include <cstring>

#include "mirror/fx/fxtables.h"
#include "mirror/state/nvdata.h"

namespace
{
constexpr ULONG kRecallBitMicMixer = 1u << 2;
constexpr ULONG kFXUnitFilterBit = 1u << 0;
constexpr int kMigratedFXUnits = 8;
constexpr UWORD kLinkStateValue = 0x8000;
}  // namespace

void SetDefaultNVAMM(sNVAMM& amm)
{
    std::memset(&amm, 0, sizeof(amm));
    for (int n = 0; n < NV_NUM_AMM_CHANNELS; ++n)
        amm.gains[n] = 0x8000;
    amm.freqs[0] = 0x6b62;  // high-pass 250 Hz
    amm.freqs[1] = 0xb92e;  // low-pass 5 kHz
    amm.count = 2;
    amm.switches[0] = 0;  // bypass of mixer 0
    amm.switches[1] = 0;  // bypass of mixer 1
    amm.switches[2] = 1;  // follow fader
    amm.carried = 0;
}

// The patch number plays no part: 1.1.9 needs the defaults, 1.2.0 does not.
bool MigrationNeedsAMMDefaults(UBYTE major, UBYTE minor, UBYTE patch) { return major == 1 && minor <= 1; }

void MigrateAMMDefaults(sNVData& state, const sNVSceneFilter* filter)
{
    if (filter != nullptr && (filter->recallBits & kRecallBitMicMixer))
        return;
    SetDefaultNVAMM(state.amm);
    // The word lies outside the block reset above, so a filtered run leaves it as it was.
    if (filter == nullptr)
    {
        state.ammWord[0] = 0x04;  // the word 0x0604, little-endian
        state.ammWord[1] = 0x06;
    }
}

bool MigrationNeedsMultiBandLinkState(UBYTE major, UBYTE minor, UBYTE patch)
{
    // For example, 1.3.9 and 1.4.1 qualify, 1.4.2 does not.
    return major == 1 && (minor < 4 || (minor == 4 && patch <= 1));
}

void MigrateMultiBandLinkState(sNVData& state, const sNVSceneFilter* filter)
{
    for (int j = 0; j < kMigratedFXUnits; ++j)
    {
        if (filter != nullptr && (filter->fxUnitBits[j] & kFXUnitFilterBit))
            continue;
        sNVFX& fx = state.fx[j];
        if (fx.progType != IFX_PROG_MULTIBAND_COMP_4 && fx.progType != IFX_PROG_MULTIBAND_COMP_3)
            continue;
        const UBYTE index = GetFXProgParamIndex(fx.progType, IFX_PARAM_LINK_STATE, IFX_SUB_NULL_SUBPARAM);
        // An index at or past the end of params leaves the unit unchanged instead of writing out
        // of bounds.
        if (index < NV_NUM_FX_PARAMS)
            fx.params[index] = kLinkStateValue;
    }
}
