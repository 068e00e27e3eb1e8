// What the routing drivers share: the router's recipient, the look-up of a
// sink's stored route, the five route interests and the broadcasts after
// which a route is read again.
#pragma once

#include "mirror/state/nvchannel.h"
#include "protocol/wire/destinations.h"
#include "protocol/wire/message.h"
#include "protocol/wire/types.h"

class cKoDriverBase;
class cRoutingRecipient;

// The recipient of DEST_ROUTER of the current hub; null without a hub or
// when the slot holds no router.
cRoutingRecipient* RoutingRecipient();

// The stored route of a sink, 0 (unassigned) when the router keeps none.  A
// sink index above 255 names no sink: the router is addressed with 8 bits.
// *found, when given, says whether a route was stored.
sNVRouting StoredRoute(cRoutingRecipient* router, UWORD sinkIndex, UBYTE sinkType, bool* found = nullptr);

// (DEST_ROUTER, 12, 0), (DEST_ROUTER, 13, 0), (DEST_SCENEMANAGER, 3, 0),
// (DEST_SCENEMANAGER, 2, 0) and (DEST_REGISTRY, 19, 0), in this order.
void RegisterRouteInterests(cKoDriverBase& driver);

// DEST_REGISTRY 4 (library recall) of an input or mix channel library (byte
// 4 equal to 1 or 2).  The caller has checked the length.
bool IsChannelLibraryRecall(const cCMNetMessage& msg);

// A type-8 message after which routes are read again: show or scene recall
// (DEST_SCENEMANAGER 2 or 3), whole-state update (DEST_REGISTRY 19), paste
// and reset data (DEST_REGISTRY 5), or the recall of an input or mix channel
// library (DEST_REGISTRY 4 with byte 4 equal to 1 or 2).  The caller has
// checked the length (at least 7 bytes).
bool IsRouteRereadBroadcast(const cCMNetMessage& msg);
