// The settings of the factory presets the program itself supplies: the
// processing of each channel preset (preamp model, gate, PEQ, GEQ,
// compressor, whole input channel) and the parameters of the factory FX
// libraries.  Every value lies in the range of the control that edits it,
// none at the bottom of that range unless the preset means it, and each
// preset does what its name says (a kick EQ cuts the mud and lifts the
// attack, a vocal multiband compresses gently).
#pragma once

#include "mirror/state/library.h"
#include "protocol/wire/types.h"

// A strip as a fresh console holds it: every block at its power-on settings,
// the processing switched out, in no gang, every route unassigned.
void FillFreshStrip(sNVChannel& strip);

// The data of channel preset `name` of type `type` (input channel, preamp
// model, gate, PEQ, GEQ or compressor): a fresh strip with the preset's
// blocks set; the preamp word only where the preset names a source setting.
void FillFactoryChannelPreset(eLibraryType type, const char* name, sLibraryChannel& data);

// The 48 parameter words of factory FX library `name` running `program`:
// the settings of its own for the programs whose parameters are known here
// by meaning (flanger, delay, bucket-brigade delay, dynamic EQ, four- and
// three-band compressor), over the program's neutral words (a listed
// parameter at the program's starting value, any other word of a program
// the console runs at an FX value's zero point, 0x8000; a rack without a
// program all 0).  True when the name has settings of its own.
bool FillFactoryFXParams(int program, const char* name, UWORD (&params)[48]);

// The wet and dry levels (gain codes) of a factory FX library running
// `program`: the dynamics (de-esser, dynamic EQ, multiband compressors) pass
// their processed signal alone at 0 dB; every other program keeps the
// levels of a fresh unit, -4 dB each.
void FactoryFXLevels(int program, UWORD& wet, UWORD& dry);
