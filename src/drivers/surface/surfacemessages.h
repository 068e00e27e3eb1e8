// What the surface drivers share: their prepared parameter messages, and the
// recalls and whole-state updates after which they re-read the mirror.
#pragma once

#include "drivers/core/kodriverbase.h"
#include "protocol/core/recipient.h"
#include "protocol/wire/destinations.h"
#include "protocol/wire/message.h"

// A zeroed type-8 message of `length` bytes to `dest` (bytes 0 and 1) and
// `param` (byte 2); framing 1 is the typed form.
inline void PrepareParamMessage(cCMNetMessage& msg, UBYTE dest, UBYTE param, ULONG length = kParamMessageLength,
                                UBYTE framing = 0)
{
    msg.SetLength(length);
    msg.Clear();
    msg.SetType(TD_MT_PARAM);
    msg.SetFramingFlag(framing);
    msg[0] = dest;
    msg[1] = dest;
    msg[2] = param;
}

// A show or scene recall (DEST_SCENEMANAGER 2 or 3) or a whole-state update
// (DEST_REGISTRY 19).
inline bool IsRecallOrStateUpdate(UBYTE dest, UBYTE param)
{
    return (dest == DEST_SCENEMANAGER && (param == PARAM_BASE_SHOW_RECALL || param == PARAM_BASE_SCENE_RECALL)) ||
           (dest == DEST_REGISTRY && param == PARAM_BASE_NV_UPDATE);
}

// Registers a driver for the three, in the order scene recall, show recall,
// whole-state update.
inline void RegisterRecallAndStateUpdate(cKoDriverBase& driver)
{
    driver.Register(DEST_SCENEMANAGER, PARAM_BASE_SCENE_RECALL, 0);
    driver.Register(DEST_SCENEMANAGER, PARAM_BASE_SHOW_RECALL, 0);
    driver.Register(DEST_REGISTRY, PARAM_BASE_NV_UPDATE, 0);
}
