/*
 * Reads the router's stored routes for the routing drivers and decides which messages make such a
 * route stale. A driver registers its interests once, filters what arrives with the broadcast
 * test, then fetches the route again through the recipient. Nothing is cached here, so a look-up
 * gives what the router holds at that moment.
 */
#include "drivers/routing/routinghelpers.h"

#include "drivers/core/kodriverbase.h"
#include "mirror/recipients/routing/routerrecipient.h"
#include "protocol/core/system.h"
#include "protocol/wire/destinations.h"

namespace
{
constexpr UBYTE kLibraryTypeInputChannel = 1;
constexpr UBYTE kLibraryTypeMixChannel = 2;
}  // namespace

cRoutingRecipient* RoutingRecipient()
{
    if (gCMNetSystem == nullptr)
        return nullptr;
    return dynamic_cast<cRoutingRecipient*>(gCMNetSystem->mRecipients[DEST_ROUTER]);
}

sNVRouting StoredRoute(cRoutingRecipient* router, UWORD sinkIndex, UBYTE sinkType, bool* found)
{
    sNVRouting* route = nullptr;
    // The range check has to come before the narrowing: 261 cast to 8 bits would be 5 and fetch
    // the route of another sink.
    if (router != nullptr && sinkIndex <= 0xFF)
        router->GetRoute(UBYTE(sinkIndex), sinkType, 0, 0, &route, nullptr);
    // A stored word of 0 and a missing route both return 0; found tells them apart.
    if (found != nullptr)
        *found = route != nullptr;
    return route != nullptr ? *route : sNVRouting{};
}

void RegisterRouteInterests(cKoDriverBase& driver)
{
    driver.Register(DEST_ROUTER, PARAM_ROUTER_DISCONNECT, 0);
    driver.Register(DEST_ROUTER, PARAM_ROUTER_CONNECT, 0);
    driver.Register(DEST_SCENEMANAGER, PARAM_BASE_SCENE_RECALL, 0);
    driver.Register(DEST_SCENEMANAGER, PARAM_BASE_SHOW_RECALL, 0);
    driver.Register(DEST_REGISTRY, PARAM_BASE_NV_UPDATE, 0);
}

bool IsChannelLibraryRecall(const cCMNetMessage& msg)
{
    return msg[1] == DEST_REGISTRY && msg[2] == PARAM_BASE_LIB_RECALL &&
           (msg[4] == kLibraryTypeInputChannel || msg[4] == kLibraryTypeMixChannel);
}

bool IsRouteRereadBroadcast(const cCMNetMessage& msg)
{
    const UBYTE param = msg[2];
    switch (msg[1])
    {
        case DEST_SCENEMANAGER: return param == PARAM_BASE_SHOW_RECALL || param == PARAM_BASE_SCENE_RECALL;
        case DEST_REGISTRY:
            return param == PARAM_BASE_NV_UPDATE || param == kRegistryParamPasteReset || IsChannelLibraryRecall(msg);
        default: return false;
    }
}
