// The factory libraries built into the program: 74 channel presets (parsed
// library records) and 110 FX libraries (154-byte FX records, the layout of
// one FX unit in the state image), so that both exist offline.
//
// The tables are built once on first use and never change; the look-ups may
// be called from any thread.
#pragma once

#include <cstddef>

#include "mirror/state/library.h"
#include "protocol/wire/types.h"

constexpr int kFactoryPresetCount = 74;
constexpr int kFactoryFXLibraryCount = 110;
constexpr size_t kFactoryFXRecordSize = NV_FX_IMAGE_SIZE;  // 154

// Preset i (0-73) as a parsed library record, null from 74 on (and below 0).
const sLibrary* LibPreset_GetFactoryPreset(int index);
int LibPreset_GetFactoryPresetCount();

// FX library i (0-109) as a 154-byte FX record (byte 0 the unit setting,
// byte 1 the FX program, bytes 2-20 the name and its terminator, bytes 22 on
// the program's parameters, bytes 150-151 the wet and 152-153 the dry level),
// null from 110 on (and below 0).
const UBYTE* GetFactoryLibrary(int index);
int GetFactoryLibraryCount();
