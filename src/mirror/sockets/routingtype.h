// Kinds of routing source and sink, and the names the user interface shows
// for them.
#pragma once

#include "protocol/wire/types.h"

// The kind of a routing source (1-25) or sink (26-46); 0 is unassigned.
// Carried as one byte in route words and messages.
enum eRoutingType : UBYTE
{
    ROUTING_TYPE_UNASSIGNED = 0,

    ROUTING_TYPE_SOURCE_LOCAL = 1,   // local input sockets
    ROUTING_TYPE_SOURCE_TOVEL = 2,   // link-port (multi-purpose port) inputs
    ROUTING_TYPE_SOURCE_USB = 3,     // USB inputs
    ROUTING_TYPE_SOURCE_IOPORT = 4,  // option-card slot inputs
    ROUTING_TYPE_SOURCE_CH_INSERTSEND_L = 5,
    ROUTING_TYPE_SOURCE_CH_INSERTSEND_R = 6,
    ROUTING_TYPE_SOURCE_MIXSEND1_L = 7,
    ROUTING_TYPE_SOURCE_MIXSEND1_R = 8,
    ROUTING_TYPE_SOURCE_MIXSEND2_L = 9,
    ROUTING_TYPE_SOURCE_MIXSEND2_R = 10,
    ROUTING_TYPE_SOURCE_MIXSEND3_L = 11,
    ROUTING_TYPE_SOURCE_MIXSEND3_R = 12,
    ROUTING_TYPE_SOURCE_MIXSEND4_L = 13,
    ROUTING_TYPE_SOURCE_MIXSEND4_R = 14,
    ROUTING_TYPE_SOURCE_INPUT_DIRECT_L = 15,
    ROUTING_TYPE_SOURCE_INPUT_DIRECT_R = 16,
    ROUTING_TYPE_SOURCE_PAFL_L = 17,  // also the monitor buses as sources
    ROUTING_TYPE_SOURCE_PAFL_R = 18,
    ROUTING_TYPE_SOURCE_SIGGEN = 19,
    ROUTING_TYPE_SOURCE_TALKBACK = 20,
    ROUTING_TYPE_SOURCE_MIXER_MIX = 21,
    ROUTING_TYPE_SOURCE_FX_L = 22,
    ROUTING_TYPE_SOURCE_FX_R = 23,
    ROUTING_TYPE_SOURCE_FXUNIT_L = 24,  // FX-unit outputs
    ROUTING_TYPE_SOURCE_FXUNIT_R = 25,

    ROUTING_TYPE_SINK_LOCAL = 26,   // local output sockets
    ROUTING_TYPE_SINK_LU = 27,      // personal-mixing outputs
    ROUTING_TYPE_SINK_TOVEL = 28,   // link-port outputs
    ROUTING_TYPE_SINK_USB = 29,     // USB outputs
    ROUTING_TYPE_SINK_IOPORT = 30,  // option-card slot outputs
    ROUTING_TYPE_SINK_MIX_SOURCE = 31,
    ROUTING_TYPE_SINK_CH_SOURCE = 32,  // a channel's input patch
    ROUTING_TYPE_SINK_CH_INSERT_RETURN = 33,
    ROUTING_TYPE_SINK_GATE_SC_L = 34,
    ROUTING_TYPE_SINK_GATE_SC_R = 35,
    ROUTING_TYPE_SINK_COMP_SC_L = 36,
    ROUTING_TYPE_SINK_COMP_SC_R = 37,
    ROUTING_TYPE_SINK_UNUSED_38 = 38,
    ROUTING_TYPE_SINK_UNUSED_39 = 39,
    ROUTING_TYPE_SINK_MONITOR_3 = 40,  // single sinks: routes 3 to 5 of the monitor block
    ROUTING_TYPE_SINK_MONITOR_4 = 41,
    ROUTING_TYPE_SINK_MONITOR_5 = 42,
    ROUTING_TYPE_SINK_FXUNIT_L = 43,  // FX-unit inputs
    ROUTING_TYPE_SINK_FXUNIT_R = 44,
    ROUTING_TYPE_SINK_UNUSED_45 = 45,
    ROUTING_TYPE_SINK_UNUSED_46 = 46,

    ROUTING_TYPE_COUNT = 47,
};

// Display names of one routing type.
struct sRoutingDispName
{
    const char* mLongName;
    const char* mShortName;
    const char* mTinyName;
};

// The row of a routing type; 47 and above log and give a row of empty texts.
const sRoutingDispName& RoutingDispName(eRoutingType type);
const char* RoutingTypeLongName(eRoutingType type);
const char* RoutingTypeShortName(eRoutingType type);
const char* RoutingTypeTinyName(eRoutingType type);

// Number of source kinds offered as external-input sources.
constexpr int EXT_IN_SOURCE_TYPE_COUNT = 6;
// The kinds offered as external-input sources: 0, 1, 2, 3, 4, 19.
const ULONG* ExtInSourceTypes();

// True for the socket source kinds 1, 2, 3, 4 and 24.
bool IsSocketSourceType(eRoutingType type);
