// Destination numbers, message types and the parameters every destination
// shares: the three numbering schemes of the console protocol.
#pragma once

#include <map>

#include "protocol/wire/types.h"

// Byte 1 of every parameter message and the index of the hub's recipient
// table.  0 to 55 are console engine blocks, 56 to 119 console screens.
// 43 is unused.
enum eRegistryDest : int
{
    DEST_REGISTRY = 0,
    DEST_MIXER_CONFIG = 1,
    DEST_SCENEMANAGER = 2,
    DEST_SCENEFILTER = 3,
    DEST_LIBRARYMANAGER = 4,
    DEST_SHOWMANAGER = 5,
    DEST_AUDIOSYNC = 6,
    DEST_MIXER = 7,
    DEST_SURFACE = 8,
    DEST_LAYER = 9,
    DEST_FADER = 10,
    DEST_ROUTER = 11,
    DEST_PREAMP = 12,
    DEST_PREMODEL = 13,
    DEST_HPF_LPF = 14,
    DEST_GATE = 15,
    DEST_INSERT = 16,
    DEST_PEQ = 17,
    DEST_GEQ = 18,
    DEST_COMP = 19,
    DEST_DELAY = 20,
    DEST_MONITOR = 21,
    DEST_AMM = 22,
    DEST_FX = 23,
    DEST_NAMECOLOUR = 24,
    DEST_KXUDRIVE_USB = 25,
    DEST_KXUDRIVE_HOST = 26,
    DEST_UTIL_FIRMWARE = 27,
    DEST_UTIL_FORMAT = 28,
    DEST_KXDRIVE_STEREO = 29,
    DEST_KXDRIVE_MULTITRACK = 30,
    DEST_MIDI = 31,
    DEST_SOFTKEY = 32,
    DEST_SOFTROTARY = 33,
    DEST_FOOTSWITCH = 34,
    DEST_USERS = 35,
    DEST_SURF_OPTS = 36,
    DEST_COPYPASTERESET = 37,
    DEST_AMBREXMANAGER = 38,
    DEST_DIAGNOSTICS = 39,
    DEST_CHANNEL_METERS_MANAGER = 40,
    DEST_RIZEZEZED = 41,
    DEST_LUMANAGER = 42,
    DEST_TOOLBAR = 44,
    DEST_GUI = 45,
    DEST_NETWORK = 46,
    DEST_GANG_MANAGER = 47,
    DEST_DIGITALSOCKET = 48,
    DEST_USBDATASCENEMANAGER = 49,
    DEST_USBDATALIBRARYMANAGER = 50,
    DEST_USBDATASHOWMANAGER = 51,
    DEST_RTA = 52,
    DEST_ETHERNET = 53,
    DEST_KXCONTROL_SETUP = 54,
    DEST_KXCONTROL_SOFTKEYLEDMAN = 55,
    DEST_PROCSCREEN = 56,
    DEST_PROCOVERVIEW = 57,
    DEST_ROUTINGSCREEN = 58,
    DEST_ROUTINGOVERVIEW = 59,
    DEST_IOPATCHSCREEN = 60,
    DEST_METERSINPUTSSCREEN = 61,
    DEST_METERSFXSCREEN = 62,
    DEST_METERSMIXSCREEN = 63,
    DEST_FXSCREEN = 64,
    DEST_FXLIBRARYSCREEN = 65,
    DEST_PAFLSCREEN = 66,
    DEST_TALKBACKSCREEN = 67,
    DEST_SIGGENSCREEN = 68,
    DEST_AUDIOSYNCSCREEN = 69,
    DEST_SCENEMANAGERSCREEN = 70,
    DEST_CUELISTSCREEN = 71,
    DEST_STRIPASSIGNSCREEN = 72,
    DEST_UTILITYDIAGNOSTICSCREEN = 73,
    DEST_UTILITYUPGRADESCREEN = 74,
    DEST_UTILITYSTATUSSCREEN = 75,
    DEST_UTILITYMIDISCREEN = 76,
    DEST_USBSTEREOSCREEN = 77,
    DEST_USBMULTITRACKSCREEN = 78,
    DEST_USBDATASHOWSCREEN = 79,
    DEST_USBDATASCENESCREEN = 80,
    DEST_USBDATALIBRARYSCREEN = 81,
    DEST_SOFTKEYSCREEN = 82,
    DEST_SOFTROTARYSCREEN = 83,
    DEST_FOOTSWITCHSCREEN = 84,
    DEST_PROCESSINGLIBRARYSCREEN = 85,
    DEST_USBDATA_LIBSCREEN = 86,
    DEST_METERSSCREEN = 87,
    DEST_IPCH_SOURCESCREEN = 88,
    DEST_GLOBALFILTERSCREEN = 89,
    DEST_SHOWMANAGERSCREEN = 90,
    DEST_USERSETTINGSSCREEN = 91,
    DEST_USERCONFIGPERMISSIONSSCREEN = 92,
    DEST_USERPROCESSINGAUDIOPERMISSIONSSCREEN = 93,
    DEST_USERSURFACEROUTINGPERMISSIONSSCREEN = 94,
    DEST_USERLOGINSCREEN = 95,
    DEST_SETUPSURFACEPREFSSCREEN = 96,
    DEST_BUSCONFIGSCREEN = 97,
    DEST_INPUTSTEREOSCREEN = 98,
    DEST_MIXSTEREOSCREEN = 99,
    DEST_MIXERMODESCREEN = 100,
    DEST_SAFES_IP_SCREEN = 101,
    DEST_SAFES_FX_SCREEN = 102,
    DEST_SAFES_MIX_SCREEN = 103,
    DEST_CHANNEL_METERS_SCREEN = 104,
    DEST_HOMESCREEN = 105,
    DEST_AMMOVERVIEWSCREEN = 106,
    DEST_AMMINPUTASSIGNSCREEN = 107,
    DEST_AMMSETUPSCREEN = 108,
    DEST_NETWORKSCREEN = 109,
    DEST_SETUPIOPORTSCREEN = 110,
    DEST_SOCKETCONTROLSCREEN = 111,
    DEST_GANGINGSCREEN = 112,
    DEST_LOCKSCREEN = 113,
    DEST_RTASCREEN = 114,
    DEST_SYNCSCREEN = 115,
    DEST_METERSUSBSCREEN = 116,
    DEST_KXCONTROL_SCREEN = 117,
    DEST_KXC_SLOT_CONFIG_SCREEN = 118,
    DEST_FADERSSCREEN = 119,
};

// Number of destination slots (0..119).
constexpr int kRegistryDestCount = 120;

// Destination number to its enumerator name; 43 has no entry.  Built at
// program start, freed at program end.
const std::map<int, const char*>& DestNameMap();
// The name of a destination, or "" when it has none (43, out of range).
const char* DestName(int dest);

// Byte mType of every cCMNetMessage.  Types without a name: 6 and 7 (meter
// blocks), 9 (indicator state), 19 (unused), 22 to 24 (further meters),
// 25 (the console asks for the time), 26 (the time answer).
enum eTDMessageType : UBYTE
{
    TD_MT_UDP_PORT = 0,
    TD_MT_DISCOVERY = 1,
    TD_MT_DISCOVERY_REPLY = 2,
    TD_MT_SYNC = 3,
    TD_MT_SYNC_REPLY = 4,
    TD_MT_HEARTBEAT = 5,
    TD_MT_PARAM = 8,
    TD_MT_PARAM_FILTER = 10,
    TD_MT_FEATURE_SET = 11,
    TD_MT_FEATURE_SET_REPLY = 12,
    TD_MT_SOCKET_MAPPER_SYNC = 13,
    TD_MT_SOCKET_MAPPER_SYNC_REPLY = 14,
    TD_MT_MIDI_STRIP_SYNC = 15,
    TD_MT_MIDI_STRIP_SYNC_REPLY = 16,
    TD_MT_USERS_SYNC = 20,
    TD_MT_USERS_SYNC_REPLY = 21,
};

// The highest message type in use; the frame reader drops anything above.
constexpr UBYTE kLastMessageType = 26;

// Byte 2 of a parameter message: below 12 a parameter shared by every
// destination (1, 5, 7, 8 and 9..11 carry no name).  A destination's own
// parameters start at kFirstOwnParameter.
enum eBaseParameter : UBYTE
{
    PARAM_BASE_INIT = 0,
    PARAM_BASE_SHOW_RECALL = 2,
    PARAM_BASE_SCENE_RECALL = 3,
    PARAM_BASE_LIB_RECALL = 4,
    PARAM_BASE_USER_LOGIN = 6,
    // Parameters of DEST_REGISTRY itself.
    PARAM_BASE_TICK_A = 12,
    PARAM_BASE_TICK_B = 13,
    PARAM_BASE_NV_UPDATE = 19,
};

constexpr UBYTE kFirstOwnParameter = 12;

// What changed the whole state (value of base parameter 1 and of
// PARAM_BASE_NV_UPDATE).
enum eNVUpdateType : ULONG
{
    NV_UPDATE_POWERON = 0,
    NV_UPDATE_SHOW = 1,
    NV_UPDATE_SCENE = 2,
    NV_UPDATE_MIXERCONFIG = 3,
};

// The enumerator name of an update type, "NV_UPDATE ...Unexpected" for any
// other value.
const char* NVUpdateTypeName(ULONG type);
