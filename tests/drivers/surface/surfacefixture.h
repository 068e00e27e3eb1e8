// The surface driver tests' hub: the family hub over the RO-7 template, the
// recording network hook, ticks by hand, messages "from the console" (no
// sender), and on request the real dispatch and tick threads.
#pragma once

#include <QtTest>
#include <cstring>
#include <memory>

#include "mirror/channels/channeltable.h"
#include "mirror/family/kxcmnet2system.h"
#include "mirror/live/livestate.h"
#include "mirror/state/scene.h"
#include "mirror/templates/modeltemplates.h"
#include "protocol/core/actiontick.h"
#include "protocol/core/syscallthread.h"
#include "support/hubfixture.h"
#include "support/recordingnetwork.h"

class cSurfaceFixture
{
public:
    explicit cSurfaceFixture(UBYTE boxType = 3)
    {
        scene = std::make_unique<cScene>();
        QVERIFY(LoadModelTemplate(boxType, *scene));
        hub = std::make_unique<cKXCMNet2System>(*scene, nullptr);
        CMNetSetSystem(hub.get());
        RebuildChannelTable(live());
    }
    ~cSurfaceFixture()
    {
        StopThreads();
        hub.reset();
        CMNetSetSystem(nullptr);
        ResetChannelTable();
    }
    cSurfaceFixture(const cSurfaceFixture&) = delete;
    cSurfaceFixture& operator=(const cSurfaceFixture&) = delete;

    sNVData& live() { return hub->NVData().Data(); }

    // A message as the console would deliver it: no sender, local only.
    void FromConsole(cCMNetMessage msg) { hub->SendLocalMessage(msg, nullptr); }
    void TickA() { hub->TickListA(); }
    // A scene (or show) recall from the console: the template's image in a
    // DEST_SCENEMANAGER parameter 3 (2) message.
    void RecallFromConsole(UBYTE param = PARAM_BASE_SCENE_RECALL)
    {
        cCMNetMessage m(ULONG(kParamMessageLength + NV_IMAGE_SIZE), TD_MT_PARAM);
        m.Clear();
        m.SetFramingFlag(1);
        m[0] = DEST_SCENEMANAGER;
        m[1] = DEST_SCENEMANAGER;
        m[2] = param;
        memcpy(m.GetData() + kParamMessageLength, scene->Image(), NV_IMAGE_SIZE);
        FromConsole(m);
    }

    // The real dispatch thread and the 20 ms tick thread.
    void StartThreads()
    {
        SetCMNetRunning(true);
        dispatch = std::make_unique<cSyscallThread>();
        dispatch->Start();
        ticks = std::make_unique<cActionTickController>(nullptr);
        ticks->Start();
    }
    void StopThreads()
    {
        if (!dispatch)
            return;
        ticks.reset();
        dispatch->Stop();
        dispatch.reset();
        SetCMNetRunning(false);
    }
    // Posts from the calling thread; the dispatch thread delivers.
    void PostFromConsole(const cCMNetMessage& msg) { QVERIFY(PostMessageToSystem(msg)); }

    cRecordingNetworkHook net;
    std::unique_ptr<cScene> scene;  // the template the hub was built over
    std::unique_ptr<cKXCMNet2System> hub;
    std::unique_ptr<cSyscallThread> dispatch;
    std::unique_ptr<cActionTickController> ticks;
};
