// What the FX Unit page shows for an FX program parameter, by its parameter
// type: the unit the value reads in ("30 %", "100 Hz", "454 ms", "3/4 beat",
// "+1.5 dB", "x0.50", a switch's "On" or a choice's name) and the step a
// control moves it by.  The FX tables give each type its range; this gives
// the unit.  Pure functions of constant tables: any thread.
#pragma once

#include <QString>

enum class eFXParamKind
{
    Raw,               // no unit known: the number the console holds
    Switch,            // off at the type's minimum, on above it
    Choice,            // a named setting per step from 0x8000
    Percent,           // steps from 0x8000, 1 % each
    Speed,             // steps from 0x8000, 0.05 Hz each from 0.05 Hz
    Degrees,           // steps from 0x8000, 1 degree each
    Frequency,         // frequency code: 4608 per octave, 0 at 4 Hz
    Milliseconds,      // the value itself, in ms
    MillisecondSteps,  // steps from 0x8000, 1 ms each
    TimeCode,          // 10^((code - 1) * 11 / 65536) microseconds
    GainCode,          // 0x8000 is 0 dB, 256 per dB
    HalfDb,            // steps from 0x8000, 0.5 dB each
    Note,              // steps from 0x8000: the note values of a tempo delay
    Multiplier,        // steps from 0x8000: x0.25 to x4, x1 at step 16
};

// The kind of a parameter type (Raw for a type outside 0-238 or without a
// unit).
eFXParamKind FXParamKind(int paramType);

// The step a control moves a value of the type by: 16 for the steps from
// 0x8000, 1 for whole milliseconds, 0 (any value) for codes.
int FXParamStep(int paramType);

// The text of `value` for a parameter of the type.
QString FXParamText(int paramType, int value);

// The label of slot `index` (0-47) of program `progType` in words an
// engineer reads ("Damping slope", "Delay left", "Band 2 attack"): a side
// or a band from the slot's sub-parameter, bands numbered from 1 as the
// band buttons are (the three-band compressor's bands 1 to 3).  Empty for a
// slot without a parameter or whose parameter type has no words here.
QString FXParamLabel(int progType, int index);
