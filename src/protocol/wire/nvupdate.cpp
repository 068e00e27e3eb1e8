/*
 * Builds the update notice in the caller's message, whose buffer is reused when it already holds
 * seven bytes.
 */
#include "protocol/wire/nvupdate.h"

void MakeNVUpdateMessage(cCMNetMessage& msg, ULONG updateType)
{
    msg.SetType(TD_MT_PARAM);
    msg.SetFramingFlag(0);
    msg.SetLength(7);
    msg.Clear();
    msg[0] = DEST_REGISTRY;
    msg[1] = DEST_REGISTRY;
    msg[2] = PARAM_BASE_NV_UPDATE;
    WriteLE32(msg.GetData() + 3, updateType);
}
