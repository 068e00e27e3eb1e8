/*
 * Builds the requests sent at connect time, in two forms. MakeTyped sets type, framing and length
 * and clears the payload for the sync, feature-set and filter requests, and the last two then
 * write into that cleared payload. MakePull builds the short form from a destination and a
 * parameter number. The filter builders also draw on the hub, while the others depend on their
 * arguments alone.
 */
#include "services/sync/syncmessages.h"

#include "drivers/responders/responderhub.h"
#include "protocol/core/endpoint.h"
#include "protocol/core/recipient.h"
#include "protocol/core/system.h"
#include "protocol/wire/destinations.h"

namespace
{
constexpr UBYTE kFramingShort = 0;
constexpr UBYTE kFramingTyped = 1;

void MakeTyped(cCMNetMessage& msg, UBYTE type, ULONG length)
{
    msg.SetType(type);
    msg.SetFramingFlag(kFramingTyped);
    // The length comes before Clear, so that the whole payload is zeroed and callers need to write
    // only the bytes that differ.
    msg.SetLength(length);
    msg.Clear();
}

void MakePull(cCMNetMessage& msg, UBYTE dest, UBYTE param)
{
    StartParamMessage(msg, dest, param, kParamMessageLength, kFramingShort);
}

void MakeFilter(cCMNetMessage& msg, bool restricted)
{
    MakeTyped(msg, TD_MT_PARAM_FILTER, kParamFilterSize);
    // The hub writes straight into the message's buffer, so MakeTyped must already have given it
    // its full length.
    if (gCMNetSystem)
        gCMNetSystem->FillParamReceiveFilter(msg.GetData(), msg.GetLength(), restricted);
}
}  // namespace

void MakeDiscoveryMessage(cCMNetMessage& msg) { MakeTyped(msg, TD_MT_DISCOVERY, 0); }
void MakeUsersSyncMessage(cCMNetMessage& msg) { MakeTyped(msg, TD_MT_USERS_SYNC, 0); }
void MakeSocketMapperSyncMessage(cCMNetMessage& msg) { MakeTyped(msg, TD_MT_SOCKET_MAPPER_SYNC, 0); }
void MakeMidiStripSyncMessage(cCMNetMessage& msg) { MakeTyped(msg, TD_MT_MIDI_STRIP_SYNC, 0); }
void MakeSyncMessage(cCMNetMessage& msg) { MakeTyped(msg, TD_MT_SYNC, 0); }

void MakeFeatureSetMessage(cCMNetMessage& msg, int connectionMode)
{
    MakeTyped(msg, TD_MT_FEATURE_SET, 2);
    // For mode 3 the payload is 3, 0: the second byte is the zero left by MakeTyped.
    msg[0] = UBYTE(connectionMode);
}

void MakeParamFilterMessage(cCMNetMessage& msg) { MakeFilter(msg, false); }
void MakeRestrictedParamFilterMessage(cCMNetMessage& msg) { MakeFilter(msg, true); }

// A parameter number has a meaning only together with its destination: 32 goes to four different
// ones below.
void MakeSceneCachePullMessage(cCMNetMessage& msg) { MakePull(msg, DEST_SCENEMANAGER, 32); }
void MakeSceneManagerStatusPullMessage(cCMNetMessage& msg) { MakePull(msg, DEST_SCENEMANAGER, 36); }
void MakeLibraryCachePullMessage(cCMNetMessage& msg) { MakePull(msg, DEST_LIBRARYMANAGER, 37); }
void MakeFactoryProcLibPullMessage(cCMNetMessage& msg) { MakePull(msg, DEST_LIBRARYMANAGER, 39); }
void MakeFactoryFxLibPullMessage(cCMNetMessage& msg) { MakePull(msg, DEST_LIBRARYMANAGER, 41); }
void MakeUsbHostSyncPullMessage(cCMNetMessage& msg) { MakePull(msg, DEST_KXUDRIVE_HOST, 32); }
void MakeDriveInfoPullMessage(cCMNetMessage& msg) { MakePull(msg, DEST_KXUDRIVE_HOST, 38); }
void MakeStereoRecPullMessage(cCMNetMessage& msg) { MakePull(msg, DEST_KXDRIVE_STEREO, 32); }
void MakeMultiPullMessage(cCMNetMessage& msg) { MakePull(msg, DEST_KXDRIVE_MULTITRACK, 32); }
