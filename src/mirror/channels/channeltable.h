// The channel table: for every global channel index, what kind of channel
// sits there, whether it is stereo, and its place in the bus layout.  Rebuilt
// from the mixer configuration of the live state; read by every recipient.
//
// Global channel indexes: inputs 0-47, FX returns 64-71, groups from 72, auxes
// from 88, Main LR 104 (a second main slot 105), PAFL bus 106, FX sends from
// 107, matrices from 115.  Mix slot m (0-49) of a send is channel 72 + m.
//
// The table and the constant tables are read and written under the hub's
// global lock (or before the dispatch thread starts).
#pragma once

#include <array>

#include "protocol/wire/types.h"

struct sNVMixerConfig;
struct sNVData;

enum eChannelType : ULONG
{
    CH_TYPE_INVALID = 0,
    CH_TYPE_INPUT = 1,
    CH_TYPE_FX_RET = 2,
    CH_TYPE_GROUP = 3,
    CH_TYPE_AUX = 4,
    CH_TYPE_MAIN = 5,
    CH_TYPE_MATRIX = 6,
    CH_TYPE_FX_SEND = 7,
    CH_TYPE_PAFL = 8,
};
constexpr int kNumChannelTypes = 9;

struct sChannelTableEntry
{
    UBYTE flags;      // bit 0: stereo (the left channel of an input pair)
    UBYTE number;     // number within its type (inputs, FX returns, FX sends)
    UBYTE pathIndex;  // processing path number
    UBYTE busIndex;   // first mix bus of a laid-out mix
    eChannelType type;
};

constexpr UBYTE kChannelFlagStereo = 0x01;
constexpr int kChannelTableSize = 256;

// Channel indexes of the layout.
constexpr UBYTE kFirstInputChannel = 0;
constexpr UBYTE kLastInputChannel = 47;
constexpr UBYTE kFirstFXReturnChannel = 64;
constexpr UBYTE kFirstMixChannel = 72;  // mix slot 0
constexpr UBYTE kFirstGroupChannel = 72;
constexpr UBYTE kFirstAuxChannel = 88;
constexpr UBYTE kMainChannel = 104;
constexpr UBYTE kPAFLChannel = 106;
constexpr UBYTE kFirstFXSendChannel = 107;
constexpr UBYTE kFirstMatrixChannel = 115;
constexpr UBYTE kLastStripChannel = 121;  // the last channel that has a strip
constexpr int kNumMixSlots = 50;          // sends into channels 72..121

// Index of the ten configuration bytes of the mixer configuration.
enum eMixerConfigByte : int
{
    MIXCFG_GROUPS_MONO = 0,
    MIXCFG_GROUPS = 1,  // the group count
    MIXCFG_FXSENDS_MONO = 2,
    MIXCFG_FXSENDS_STEREO = 3,
    MIXCFG_AUXES_MONO = 4,
    MIXCFG_AUXES = 5,  // the aux count
    MIXCFG_MATRICES_MONO = 6,
    MIXCFG_MATRICES = 7,
    MIXCFG_MAIN_LAYOUT = 8,
    MIXCFG_PAFL = 9,
    MIXCFG_NUM_BYTES = 10,
};

// Capability bits of gChannelTypeCaps.
enum eChannelCaps : ULONG
{
    CH_CAP_SOURCE_ROUTE = 1u << 0,  // source route with the preamp of its socket
    CH_CAP_GEQ = 1u << 1,
    CH_CAP_PEQ = 1u << 2,
    CH_CAP_INSERT = 1u << 3,
    CH_CAP_STEREO_WIDTH = 1u << 4,  // stereo width and mode of the preamp stage
    CH_CAP_TRIM = 1u << 5,          // trim and polarity
    CH_CAP_PREAMP_MODEL = 1u << 6,
    CH_CAP_HPF = 1u << 7,
    CH_CAP_GATE = 1u << 8,
    CH_CAP_COMP = 1u << 9,
    CH_CAP_DELAY = 1u << 10,
    CH_CAP_SEND_SOURCE = 1u << 13,  // send-source selector of a mix
    CH_CAP_SENDS_ALL_ON = 1u << 15,
    CH_CAP_SENDS_ALL_PREPOST = 1u << 16,
};

// Bits of gSendCompatibility.
enum eSendCompat : UBYTE
{
    SEND_EXISTS = 0x01,
    SEND_HAS_ASSIGN = 0x02,
    SEND_HAS_LEVEL = 0x04,
    SEND_HAS_PREPOST = 0x08,
};

extern std::array<sChannelTableEntry, kChannelTableSize> gChannelTable;
extern const ULONG gChannelTypeCaps[kNumChannelTypes];
// Row: source channel type; column: mix type.
extern const UBYTE gSendCompatibility[kNumChannelTypes][kNumChannelTypes];
// The type names, padded with blanks to 15 characters.
extern const char* const gChannelTypeNames[kNumChannelTypes];

// Puts the table back to its start contents (before the first rebuild).
void ResetChannelTable();

// Lays the table out from the ten configuration bytes and the eight stereo
// words (four input stereo-link words, then four mix stereo words).
void RebuildChannelTable(const UBYTE config[MIXCFG_NUM_BYTES], const ULONG stereoWords[8]);
void RebuildChannelTable(const sNVMixerConfig& config);
void RebuildChannelTable(const sNVData& state);

// Safe readers of the table: 0 / false for any index outside it.
eChannelType ChannelType(unsigned channel);
bool ChannelIsStereo(unsigned channel);
// The capability word of the channel's type.
ULONG ChannelCaps(unsigned channel);
inline bool ChannelHasCaps(unsigned channel, ULONG bits) { return (ChannelCaps(channel) & bits) == bits; }

bool ChannelHasSendLevel(UBYTE channel, bool includePAFL);
bool MixHasSendLevel(UBYTE channel);
bool MixHasSendAssign(UBYTE channel);
bool MixHasSendPrePost(UBYTE channel);

// Stereo bits of the state's mixer configuration.  The mix bits cover
// channels 72..199 (four words); any other channel reads as not stereo and is
// never written.  The input link bit of channel c is that of its pair c / 2,
// for c below 256; odd channels are never linked.
bool StateMixIsStereo(const ULONG mixWords[4], unsigned channel);
void SetStateMixStereo(ULONG mixWords[4], unsigned channel, bool stereo);
bool StateInputIsLinked(const ULONG inputWords[4], unsigned channel);
