// The whole-state update notice: DEST_REGISTRY parameter 19
// (PARAM_BASE_NV_UPDATE) with an eNVUpdateType.  Delivered locally after
// anything that replaced the state wholesale (a show or scene recall, a mix
// reset, a mixer-configuration change, a completed sync), so that every
// driver re-reads its value from the mirror.
#pragma once

#include "protocol/wire/destinations.h"
#include "protocol/wire/message.h"
#include "protocol/wire/types.h"

// Makes msg a 7-byte short-form parameter message: every byte zeroed, then
// 0, 0, 19 and the update type as a little-endian 32-bit value in bytes 3-6.
void MakeNVUpdateMessage(cCMNetMessage& msg, ULONG updateType);
