// The editor sync's parameters of DEST_SHOWMANAGER and the console's result
// codes in its item replies.
#pragma once

#include "protocol/wire/types.h"

enum eShowManagerSyncParam : UBYTE
{
    PARAM_SHOWMANAGER_REMOTE_SYNC_READY = 13,
    PARAM_SHOWMANAGER_SYNC_REQUEST = 14,
    PARAM_SHOWMANAGER_PUSH_START = 15,
    PARAM_SHOWMANAGER_PULL_START = 16,
    PARAM_SHOWMANAGER_SCENES_PUSH_BEGIN = 17,
    PARAM_SHOWMANAGER_LIBS_PUSH_BEGIN = 18,
    PARAM_SHOWMANAGER_NV_PUSH = 19,
    PARAM_SHOWMANAGER_NV_PUSH_REPLY = 20,
    PARAM_SHOWMANAGER_SCENE_PUSH = 21,
    PARAM_SHOWMANAGER_SCENE_PUSH_REPLY = 22,
    PARAM_SHOWMANAGER_LIB_PUSH = 23,
    PARAM_SHOWMANAGER_LIB_PUSH_REPLY = 24,
    PARAM_SHOWMANAGER_NV_PULL = 25,
    PARAM_SHOWMANAGER_NV_PULL_REPLY = 26,
    PARAM_SHOWMANAGER_SCENE_PULL = 27,
    PARAM_SHOWMANAGER_SCENE_PULL_REPLY = 28,
    PARAM_SHOWMANAGER_LIB_PULL = 29,
    PARAM_SHOWMANAGER_LIB_PULL_REPLY = 30,
    PARAM_SHOWMANAGER_SYNC_END = 31,
    PARAM_SHOWMANAGER_SYNC_END_ACK = 32,
};

// Reply byte 5.
enum eShowManagerResult : UBYTE
{
    SM_RESULT_OK = 0,
    SM_RESULT_SM_BUSY = 1,
    SM_RESULT_NVDATA_CRC_FAIL = 3,
    SM_RESULT_VER_FAIL = 4,
    SM_RESULT_SCENE_CRC_FAIL = 5,
    SM_RESULT_LIB_CRC_FAIL = 7,
    SM_RESULT_FILE_OPEN_ERROR = 12,  // in a pull reply: nothing held at that index
};

// Where the fields of a sync message lie.
constexpr ULONG kSyncIndexOffset = 3;   // ULONG, little-endian
constexpr ULONG kSyncResultOffset = 5;  // a reply's result
constexpr ULONG kSyncPayloadOffset = 7;

// The text a failure with this result reports: values 1 to 17 from the
// console's table, anything else "Remote error: Unexpected result".
const char* ShowManagerResultText(UBYTE result);
