// The factory default state of a console model in one of two operating roles
// (0 standard, 1 monitor), and the default-mix and default-send rules that the
// defaults use and that the mixer configuration applies alone when the bus
// layout changes.
//
// Every function writes the sNVData it is given; the caller holds the global
// lock when that is the live state.  Strips are copied from an initial state
// (the built-in RO-7 default image in the running program).
#pragma once

#include "protocol/wire/types.h"

struct sNVData;
class cNVData;
class cScene;

enum eDefaultsRole : UBYTE
{
    DEFAULTS_ROLE_STANDARD = 0,
    DEFAULTS_ROLE_MONITOR = 1,
};

// Mix types of the default-mix and default-send rules (the channel types).
enum eDefaultMixType : UBYTE
{
    DEFAULT_MIX_GROUP = 3,
    DEFAULT_MIX_AUX = 4,
    DEFAULT_MIX_MAIN = 5,
    DEFAULT_MIX_MATRIX = 6,
    DEFAULT_MIX_FX_SEND = 7,
};

// Send pan of every default send.
constexpr UWORD kDefaultSendPan = 37;
// Preamp gain word of every default preamp.
constexpr UWORD kDefaultPreampGain = 0x9C00;

// True for the box types that have a model record: 1, 2, 3 and 7.
bool IsDefaultsBoxType(UBYTE boxType);

// The whole factory default state.  Refuses (logs, false, data untouched) a
// box type without a model record; a role other than 1 counts as standard.
// Box types 1 and 7 take the DI-5/KX-R tables, 2 the ZE-6 tables, 3 the RO-7
// tables.
bool BuildDefaultNVData(UBYTE role, UBYTE boxType, sNVData& data, const sNVData& initial);

// The defaults written into the live state, with strips from the initial
// scene; see BuildDefaultNVData.
bool SetNVDataDefaults(cNVData& live, const cScene& initial, UBYTE role, UBYTE boxType);

// The default-send rule: the send of source (0-121) into mix slot (0-49) for
// a mix type; clear first clears the pre and assign bits (only pre for an FX
// send).  Out-of-range sources or slots are logged and ignored.
void SetDefaultSend(UBYTE role, UBYTE source, UBYTE mixSlot, UBYTE mixType, bool clear, sNVData& data);
// The default-send rule for every source a mix type takes, ascending.
void SetDefaultMixSends(UBYTE role, UBYTE mixSlot, UBYTE mixType, bool clear, sNVData& data);
// The default-mix rule for mix slot (0-49) as a mix type, then its sends.
void SetDefaultMix(UBYTE role, UBYTE mixSlot, UBYTE mixType, sNVData& data);
// Groups, auxes, FX sends, matrices and Main LR by the default-mix rule.
void BuildDefaultMixes(UBYTE role, sNVData& data);
// The default patch of the box type's socket layout: inputs, stereo pairs,
// local, personal-mixing, USB and I/O-port outputs, FX inputs and returns.
// Refuses (logs, false, data untouched) a box type without a model record.
bool BuildDefaultRouting(UBYTE role, UBYTE boxType, sNVData& data);

// Installs the default-mix and default-send rules where the mixer
// configuration looks for them.  Main thread, before dispatching starts.
void InstallFactoryDefaultHooks();
