// Helpers of the scene manager, scene filter and show manager recipient
// tests: a mirror-side hub with the three recipients in their slots, a
// counting listener and message builders.
#pragma once

#include <QByteArray>
#include <QList>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <tuple>

#include "mirror/live/livesystem.h"
#include "mirror/recipients/scenefilterrecipient.h"
#include "mirror/recipients/scenemanagerrecipient.h"
#include "mirror/recipients/showmanagerrecipient.h"
#include "mirror/state/scene.h"
#include "protocol/core/endpoint.h"
#include "protocol/wire/destinations.h"
#include "protocol/wire/message.h"

// Keeps every message it is told.  Its registrations go with it (the hub
// and its recipients outlive every test function).
class Listener : public cCMNetObject
{
public:
    ~Listener() override
    {
        for (const auto& r : mKeyed)
            std::get<0>(r)->RemoveFromInformList(this, std::get<1>(r), std::get<2>(r));
        for (const auto& r : mAll)
            r.first->RemoveFromAllChannelInformList(this, r.second);
    }
    void listen(cRecipientBase* recipient, UBYTE param, UWORD key)
    {
        recipient->AddToInformList(this, param, key);
        mKeyed.append({recipient, param, key});
    }
    void listenAll(cRecipientBase* recipient, UBYTE param)
    {
        recipient->AddToAllChannelInformList(this, param);
        mAll.append({recipient, param});
    }
    void EntrypointMessage(cCMNetMessage& msg) override
    {
        got.append(QByteArray(reinterpret_cast<const char*>(msg.GetData()), int(msg.GetLength())));
    }
    const char* GetName() const override { return "Listener"; }
    int count() const { return int(got.size()); }
    QList<QByteArray> got;

private:
    QList<std::tuple<cRecipientBase*, UBYTE, UWORD>> mKeyed;
    QList<QPair<cRecipientBase*, UBYTE>> mAll;
};

// Records the base-parameter broadcasts of the hub.
class BaseRecorder : public cCMNetRecipient
{
public:
    BaseRecorder() : cCMNetRecipient(nullptr, 1, 1) {}
    void EntrypointBaseParamMessage(cCMNetMessage& msg) override
    {
        got.append(qMakePair(int(msg[2]), int(ReadLE32(msg.GetData() + 3))));
    }
    QList<QPair<int, int>> got;
};

// A hub over an empty scene with the scene manager, scene filter and show
// manager recipients in their slots (the hub owns and deletes them).
struct SceneHub
{
    std::unique_ptr<cCMNetLiveSystem> hub;
    cSceneManagerRecipient* scenes = nullptr;
    cSceneFilterRecipient* filters = nullptr;
    cShowManagerRecipient* shows = nullptr;

    SceneHub()
    {
        auto initial = std::make_unique<cScene>();
        hub = std::make_unique<cCMNetLiveSystem>(*initial, nullptr);
        gCMNetSystem = hub.get();
        cNVData* nv = &hub->NVData();
        scenes = new cSceneManagerRecipient(nv);
        filters = new cSceneFilterRecipient(nv);
        shows = new cShowManagerRecipient(nv);
        hub->mRecipients[DEST_SCENEMANAGER] = scenes;
        hub->mRecipients[DEST_SCENEFILTER] = filters;
        hub->mRecipients[DEST_SHOWMANAGER] = shows;
    }
    ~SceneHub()
    {
        hub.reset();
        gCMNetSystem = nullptr;
    }
    sNVData& live() { return hub->NVData().Data(); }

    // Brings the hub back to its freshly built state through the recipients'
    // own operations (building a new scene manager takes 300 scenes, which
    // is slow under the sanitizers): offline, every slot empty, cache, cue
    // list, current and next scene and cue zero, no default scenes, live state
    // zero.
    void Reset()
    {
        hub->mOffline = true;
        hub->mEditorSync = false;
        scenes->ConnectionModeChanged(true, false);
        auto empty = std::make_unique<cScene>();
        for (UWORD i = 0; i < kNumSceneSlots; ++i)
            *scenes->GetScene(i) = *empty;
        std::memset(&live(), 0, sizeof(sNVData));
        cCMNetMessage cache(kSceneCacheReplyLength, TD_MT_PARAM);
        cache.Clear();
        cache[0] = cache[1] = DEST_SCENEMANAGER;
        cache[2] = PARAM_SCENEMANAGER_SCENECACHE_PULL_REPLY;
        scenes->EntrypointMessage(cache, nullptr);
        cCMNetMessage status(kStatusReplyLength, TD_MT_PARAM);
        status.Clear();
        status[0] = status[1] = DEST_SCENEMANAGER;
        status[2] = PARAM_SCENEMANAGER_STATUS_PULL_REPLY;
        scenes->EntrypointMessage(status, nullptr);
        for (int id : {1, 2, 3, 7})
            scenes->SetDefaultSceneForBox(nullptr, id);
    }
    // A normal online connection (slots mirror only the cache).
    void online() { scenes->ConnectionModeChanged(false, false); }
};

// A parameter message: bytes 0 and 1 the destination, the given bytes from
// byte 2 on, then zeros up to `length` (when longer).
inline cCMNetMessage Msg(UBYTE dest, std::initializer_list<UBYTE> from2, ULONG length = 0, UBYTE framing = 0)
{
    const ULONG n = std::max<ULONG>(ULONG(2 + from2.size()), length);
    cCMNetMessage m(n, TD_MT_PARAM);
    m.Clear();
    m[0] = dest;
    m[1] = dest;
    ULONG i = 2;
    for (UBYTE b : from2)
        m[i++] = b;
    m.SetFramingFlag(framing);
    return m;
}

inline QByteArray Raw(const void* p, size_t n) { return QByteArray(reinterpret_cast<const char*>(p), int(n)); }
