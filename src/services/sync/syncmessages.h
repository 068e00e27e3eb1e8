// The requests of the connect-time sync.  Each builder fills a message in
// place: its type, its length, every payload byte and its framing form (typed:
// 0x7F, type, 32-bit length, payload; short: 0xF7 and seven bytes).  The
// whole-state update notice is MakeNVUpdateMessage (protocol/wire/nvupdate.h).
#pragma once

#include "protocol/wire/message.h"
#include "protocol/wire/types.h"

// Connection modes the console is told in the feature-set request.
constexpr int kConnectionModeNormal = 2;
constexpr int kConnectionModeEditorSync = 3;

// Typed requests with an empty payload: discovery (type 1), users (20),
// socket maps (13), MIDI strips (15) and the whole state (3).
void MakeDiscoveryMessage(cCMNetMessage& msg);
void MakeUsersSyncMessage(cCMNetMessage& msg);
void MakeSocketMapperSyncMessage(cCMNetMessage& msg);
void MakeMidiStripSyncMessage(cCMNetMessage& msg);
void MakeSyncMessage(cCMNetMessage& msg);
// Type 11, two bytes: the connection mode and 0.
void MakeFeatureSetMessage(cCMNetMessage& msg, int connectionMode);
// Type 10, 8192 bytes: 32 bytes per destination, each destination with a
// recipient filled by that recipient (restricted false), zeros elsewhere.
// Needs the hub (gCMNetSystem); without one the filter stays all zero.
void MakeParamFilterMessage(cCMNetMessage& msg);
// Type 10, 8192 bytes, zero but for the blocks of the scene, library and
// show managers and the users, filled by their recipients with restricted
// set: what an editor-sync connection wants to hear.
void MakeRestrictedParamFilterMessage(cCMNetMessage& msg);

// Short-form pull requests: destination twice, the request parameter, then
// four zero bytes.
void MakeSceneCachePullMessage(cCMNetMessage& msg);          // 2, 2, 32
void MakeSceneManagerStatusPullMessage(cCMNetMessage& msg);  // 2, 2, 36
void MakeLibraryCachePullMessage(cCMNetMessage& msg);        // 4, 4, 37
void MakeFactoryProcLibPullMessage(cCMNetMessage& msg);      // 4, 4, 39
void MakeFactoryFxLibPullMessage(cCMNetMessage& msg);        // 4, 4, 41
void MakeUsbHostSyncPullMessage(cCMNetMessage& msg);         // 26, 26, 32
void MakeDriveInfoPullMessage(cCMNetMessage& msg);           // 26, 26, 38
void MakeStereoRecPullMessage(cCMNetMessage& msg);           // 29, 29, 32
void MakeMultiPullMessage(cCMNetMessage& msg);               // 30, 30, 32
