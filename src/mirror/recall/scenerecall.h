// Scene recall through the recall filters and the channel safes: the copy of
// a stored scene into the live state that leaves alone whatever the user
// protected, keeps the routing consistent (a source a protected route still
// holds is not handed to another route, insert sends are rebuilt from the
// routes that feed them), keeps the preamps of the sockets protected channels
// use, brings an older scene up to date under the same filter and finally
// takes channels out of a gang when the recall left them different from the
// gang's first member in a ganged block.
//
// Every recall builds its own working sets (effective filter, taken sources,
// kept preamps, insert-send counts) and drops them when it ends; nothing is
// shared between recalls.  Runs under the hub's global lock like every
// recall; the channel table must describe the live state.
#pragma once

#include "mirror/state/nvdata.h"
#include "protocol/wire/types.h"

class cScene;

// Bits of a channel word of the recall filter (sNVSceneFilter::channelBits).
// A set bit protects the live value.
enum eRecallChannelBit : UBYTE
{
    RECALL_CH_NAME = 0,
    RECALL_CH_COLOUR = 1,
    RECALL_CH_INPUT_ROUTE = 2,
    RECALL_CH_INPUT_PREAMP = 3,
    RECALL_CH_DCA_ASSIGN = 4,
    RECALL_CH_MUTEGROUP_ASSIGN = 5,
    RECALL_CH_INSERT_SENDS = 6,
    RECALL_CH_INSERT_RETURN = 7,
    RECALL_CH_INSERT_RETURN_PREAMP = 8,
    RECALL_CH_INSERT_SETTINGS = 9,
    RECALL_CH_TRIM = 10,
    RECALL_CH_POLARITY = 11,
    RECALL_CH_STEREO = 12,
    RECALL_CH_PREAMP_MODEL = 13,
    RECALL_CH_PREAMP_MODEL_IN = 14,
    RECALL_CH_HPF = 15,
    RECALL_CH_HPF_IN = 16,
    RECALL_CH_LPF = 17,
    RECALL_CH_LPF_IN = 18,
    RECALL_CH_GATE_SC_ROUTE = 19,
    RECALL_CH_GATE_SC_PREAMP = 20,
    RECALL_CH_GATE_SC_FILTER = 21,
    RECALL_CH_GATE = 22,
    RECALL_CH_GATE_IN = 23,
    RECALL_CH_PEQ = 24,
    RECALL_CH_PEQ_IN = 25,
    RECALL_CH_GEQ = 26,
    RECALL_CH_GEQ_IN = 27,
    RECALL_CH_COMP_SC_ROUTE = 28,
    RECALL_CH_COMP_SC_PREAMP = 29,
    RECALL_CH_COMP_SC_FILTER = 30,
    RECALL_CH_COMP = 31,
    RECALL_CH_COMP_IN = 32,
    RECALL_CH_DELAY_TIME = 33,
    RECALL_CH_DELAY_IN = 34,
    RECALL_CH_DIRECT_OUT = 35,
    RECALL_CH_OUTPUTS_AS_SOURCES = 36,
    RECALL_CH_MUTE = 39,
    RECALL_CH_MAIN_LEVEL = 40,  // the send into Main LR
    RECALL_CH_MAIN_PAN = 41,
    RECALL_CH_MAIN_ASSIGN = 42,
    RECALL_CH_SEND_LEVEL = 43,  // the sends into every other mix
    RECALL_CH_SEND_PAN = 44,
    RECALL_CH_SEND_ASSIGN = 45,
    RECALL_CH_SEND_PRE = 46,
    RECALL_CH_MIX_LEVEL = 47,  // the sends into this channel when it is a mix
    RECALL_CH_MIX_PAN = 48,
    RECALL_CH_MIX_ASSIGN = 49,
    RECALL_CH_MIX_PRE = 50,
    RECALL_CH_MIX_TYPE = 51,
    RECALL_CH_BALANCE = 52,  // the byte after the mix-type byte
    RECALL_CH_GANG = 53,
    RECALL_CH_STEREO_LINK = 54,
};

// Bits of sNVSceneFilter::recallBits.
enum eRecallFlagBit : UBYTE
{
    RECALL_FLAG_LAYERS = 0,
    RECALL_FLAG_MONITOR_WORD = 1,  // the word after the FX records
    RECALL_FLAG_AMM = 2,
    RECALL_FLAG_GANGING = 3,         // gang membership and the control selections
    RECALL_FLAG_OUTPUT_PREAMPS = 4,  // preamps of sockets patched straight to outputs
};

// Bits of sNVSceneFilter::globalBits that protect a whole group of output
// routes.
enum eRecallGlobalBit : UBYTE
{
    RECALL_GLOBAL_LOCAL_OUTPUTS = 14,
    RECALL_GLOBAL_PM_OUTPUTS = 15,
    RECALL_GLOBAL_LINK_OUTPUTS = 16,
    RECALL_GLOBAL_USB_OUTPUTS = 17,
    RECALL_GLOBAL_IO_OUTPUTS = 18,
};

constexpr u64 RecallChannelBit(eRecallChannelBit bit) { return u64(1) << bit; }

// Applies the recalled scene to the live state through the filter (in
// practice a copy of the live global recall filter), the live global filter,
// the scene's own filter and the channel safes of the live state.  The scene
// may be the live state itself.
void ApplySceneWithFilter(sNVData& live, const cScene& scene, const sNVSceneFilter& filter);

// True when every strip field the channel field mask selects is equal in the
// two strips (the comparison the gang check uses; fields the mask cannot
// select, and the send bits 34-37, are not compared).
bool ChannelsEqualUnderMask(const sNVChannel& a, const sNVChannel& b, u64 mask);
// True when level (mask bit 34), pan (35), pre (36) and assign (37) are equal
// where selected.
bool SendsEqualUnderMask(const sNVSend& a, const sNVSend& b, u64 mask);

// Installs ApplySceneWithFilter as the recall of the live state block
// (cNVData::RecallScene).  Main thread, before any message is dispatched;
// repeating it is harmless.
void InstallSceneRecall();
