/*
 * Translates routing kinds into display texts and answers two questions about groups of kinds. The
 * three name functions go through RoutingDispName, which holds the range check and the table
 * access, so a new text form needs no check of its own. The data is constant and nothing takes a
 * lock, so the returned pointers and references stay valid for the whole run.
 */
#include "mirror/sockets/routingtype.h"

#include "protocol/wire/log.h"

namespace
{

// The row number is the eRoutingType value, so a row added or removed in the middle shifts the
// names of all later kinds. Kinds 38 to 42, 45 and 46 have empty rows to hold their places.
constexpr sRoutingDispName kRoutingDispNames[ROUTING_TYPE_COUNT] = {
    {"Unassigned", "Unassigned", "N/A"},
    {"Local Socket", "Local", "Local"},
    {"Tovel Socket", "Tovel", "Tovel"},
    {"USB Port", "USB", "USB"},
    {"IO Port", "IO Port", "IOPort"},
    {"Insert Send", "InsSend", "InsSnd"},
    {"Insert Send", "InsSend", "InsSnd"},
    {"Mix Send One", "MixSnd1", "MixSnd"},
    {"Mix Send One", "MixSnd1", "MixSnd"},
    {"Mix Send Two", "MixSnd2", "MixSnd"},
    {"Mix Send Two", "MixSnd2", "MixSnd"},
    {"Mix Send Three", "MixSnd3", "MixSnd"},
    {"Mix Send Three", "MixSnd3", "MixSnd"},
    {"Mix Send Four", "MixSnd4", "MixSnd"},
    {"Mix Send Four", "MixSnd4", "MixSnd"},
    {"Input Direct", "IPDirect", "IPDrct"},
    {"Input Direct", "IPDirect", "IPDrct"},
    {"Left PAFL", "L.PAFL", "L.PAFL"},
    {"Right PAFL", "R.PAFL", "R.PAFL"},
    {"Signal Generator", "SigGen", "SigGen"},
    {"Talkback", "Talk", "Talk"},
    {"Mixer Mix", "M.Mix", "M.Mix"},
    {"FX Unit", "FX Unit", "FXUnit"},
    {"FX Unit", "FX Unit", "FXUnit"},
    {"FX Unit", "FX Unit", "FXUnit"},
    {"FX Unit", "FX Unit", "FXUnit"},
    {"Local Socket", "Local", "Local"},
    {"LU Socket", "LU", "LU"},
    {"Tovel Socket", "Tovel", "Tovel"},
    {"USB Port", "USB", "USB"},
    {"IO Port", "IO Port", "IOPort"},
    {"Mix Source", "Mix Src", "MixSrc"},
    {"Ch Source", "Ch Src", "ChSrc"},
    {"Ch Insert Rtn", "ChInsRtn", "InsRtn"},
    {"Gate SC Left", "GateSCL", "GateSC"},
    {"Gate SC Right", "GateSCR", "GateSC"},
    {"Comp SC Left", "CompSCL", "CompSC"},
    {"Comp SC Right", "CompSCR", "CompSC"},
    {"", "", ""},
    {"", "", ""},
    {"", "", ""},
    {"", "", ""},
    {"", "", ""},
    {"FX Unit", "FX Unit", "FX Unit"},
    {"FX Unit", "FX Unit", "FX Unit"},
    {"", "", ""},
    {"", "", ""},
};

constexpr sRoutingDispName kEmptyDispName = {"", "", ""};

// The bare pointer from ExtInSourceTypes carries no length; loop with EXT_IN_SOURCE_TYPE_COUNT.
constexpr ULONG kExtInSourceTypes[EXT_IN_SOURCE_TYPE_COUNT] = {
    ROUTING_TYPE_UNASSIGNED, ROUTING_TYPE_SOURCE_LOCAL,  ROUTING_TYPE_SOURCE_TOVEL,
    ROUTING_TYPE_SOURCE_USB, ROUTING_TYPE_SOURCE_IOPORT, ROUTING_TYPE_SOURCE_SIGGEN,
};

}  // namespace

const sRoutingDispName& RoutingDispName(eRoutingType type)
{
    // The enum is one byte wide, so a value cast from a message can be as high as 255.
    if (type >= ROUTING_TYPE_COUNT)
    {
        LOG_ERROR("%s Unexpected Type", "RoutingDispName");
        return kEmptyDispName;
    }
    return kRoutingDispNames[type];
}

const char* RoutingTypeLongName(eRoutingType type) { return RoutingDispName(type).mLongName; }

const char* RoutingTypeShortName(eRoutingType type) { return RoutingDispName(type).mShortName; }

const char* RoutingTypeTinyName(eRoutingType type) { return RoutingDispName(type).mTinyName; }

const ULONG* ExtInSourceTypes() { return kExtInSourceTypes; }

bool IsSocketSourceType(eRoutingType type)
{
    // Only the left FX-unit kind counts here; 25, the right one, gives false, as do the monitor
    // kinds 17 and 18.
    switch (type)
    {
        case ROUTING_TYPE_SOURCE_LOCAL:
        case ROUTING_TYPE_SOURCE_TOVEL:
        case ROUTING_TYPE_SOURCE_USB:
        case ROUTING_TYPE_SOURCE_IOPORT:
        case ROUTING_TYPE_SOURCE_FXUNIT_L: return true;
        default: return false;
    }
}
