// Steps of bringing an older state up to date that need the FX tables or the
// mic mixer defaults.  The caller (the live state's migration) decides from
// the version which steps apply and runs them in order; each step writes the
// state to change and honours the recall filter when one is given.
#pragma once

#include "protocol/wire/types.h"

struct sNVAMM;
struct sNVData;
struct sNVSceneFilter;

// The default mic mixer block: no assignments, every priority 0x8000,
// side-chain filters 250 Hz and 5 kHz, two mixers, no bypass, follow fader
// on, the zero word 0.
void SetDefaultNVAMM(sNVAMM& amm);

// States of version 1.0 and 1.1 have no mic mixer block: it takes the
// defaults (skipped when filter bit 2 of recallBits is set); without a
// filter the word after the block also becomes 0x0604.
bool MigrationNeedsAMMDefaults(UBYTE major, UBYTE minor, UBYTE patch);
void MigrateAMMDefaults(sNVData& state, const sNVSceneFilter* filter);

// States before 1.4.2 predate the link-state parameter of the multiband
// compressors: in FX units 0-7 running program 29 or 30 the parameter of
// type "Link State" becomes 0x8000 (skipped for a unit whose filter bit 0 of
// fxUnitBits is set).
bool MigrationNeedsMultiBandLinkState(UBYTE major, UBYTE minor, UBYTE patch);
void MigrateMultiBandLinkState(sNVData& state, const sNVSceneFilter* filter);
