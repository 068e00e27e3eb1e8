// The family hub over the RO-7 template with a recording network hook, for
// the strip driver tests.  Ticks and console messages by hand.
#pragma once

#include <QTest>
#include <memory>

#include "drivers/responders/responderhub.h"
#include "mirror/channels/channeltable.h"
#include "mirror/family/kxcmnet2system.h"
#include "mirror/state/scene.h"
#include "mirror/templates/modeltemplates.h"
#include "support/hubfixture.h"
#include "support/recordingnetwork.h"

constexpr UBYTE kBoxRO7 = 3;

struct StripHub
{
    std::unique_ptr<cScene> scene = std::make_unique<cScene>();
    std::unique_ptr<cKXCMNet2System> hub;
    cRecordingNetworkHook hook;

    // withResponders: the local responders answer in the console's place
    // (the hub starts offline).
    explicit StripHub(bool withResponders = false)
    {
        if (!LoadModelTemplate(kBoxRO7, *scene))
            qFatal("no RO-7 template");
        hub = std::make_unique<cKXCMNet2System>(*scene, nullptr);
        CMNetSetSystem(hub.get());
        RebuildChannelTable(live());
        if (withResponders)
            CreateLocalResponders(*hub);
    }
    ~StripHub()
    {
        hub.reset();
        CMNetSetSystem(nullptr);
        ResetChannelTable();
    }
    sNVData& live() { return hub->NVData().Data(); }
    void tickA() { hub->TickListA(); }
    // What a recipient tells its listeners after a recall or a whole-state
    // update (dest, param, key 0), without the payload that made it.
    void broadcast(UBYTE dest, UBYTE param)
    {
        cCMNetMessage m = Param7(dest, param, 0, 0, 0);
        cCMNetLocker lock;
        hub->mRecipients[dest]->InformListeners(param, 0, m, nullptr);
    }
    // Tells the listeners of (dest, param, key) of msg, as the recipient does
    // once it has applied it.
    void inform(UBYTE dest, UBYTE param, UWORD key, cCMNetMessage msg)
    {
        cCMNetLocker lock;
        hub->mRecipients[dest]->InformListeners(param, key, msg, nullptr);
    }
    // A message from the console: no sender, local delivery only.
    void fromConsole(cCMNetMessage msg)
    {
        hub->PostMessage(msg);
        hub->DrainMessageBuffer();
    }
};
