// Helpers of the scene manager, scene filter and show manager recipient
// tests: a mirror-side hub with the three recipients in their slots, a
// counting listener and message builders.
#pragma once

#include <cstring>
#include <initializer_list>
#include <tuple>

#include "mirror/recipients/scenes/scenefilterrecipient.h"
#include "mirror/recipients/scenes/scenemanagerrecipient.h"
#include "mirror/recipients/scenes/showmanagerrecipient.h"
#include "support/hubfixture.h"

// Keeps every message it is told.  Its registrations go with it (the hub
// and its recipients outlive every test function).
class Listener : public MessageRecorder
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
    int count() const { return int(got.size()); }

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
struct SceneHub : HubFixture<>
{
    cSceneManagerRecipient* scenes = Install<cSceneManagerRecipient>(DEST_SCENEMANAGER);
    cSceneFilterRecipient* filters = Install<cSceneFilterRecipient>(DEST_SCENEFILTER);
    cShowManagerRecipient* shows = Install<cShowManagerRecipient>(DEST_SHOWMANAGER);

    // Brings the hub back to its freshly built state: offline, live state
    // zero, and a new scene manager (every slot empty and without its scene
    // object, cache, cue state and default scenes as built).
    void Reset()
    {
        hub->mOffline = true;
        hub->mEditorSync = false;
        std::memset(&live(), 0, sizeof(sNVData));
        delete scenes;
        scenes = new cSceneManagerRecipient(&hub->NVData());
        hub->mRecipients[DEST_SCENEMANAGER] = scenes;
    }
    // A normal online connection (slots mirror only the cache).
    void online() { scenes->ConnectionModeChanged(false, false); }
};

// A parameter message: bytes 0 and 1 the destination, the given bytes from
// byte 2 on, then zeros up to `length` (when longer).
inline cCMNetMessage Msg(UBYTE dest, std::initializer_list<UBYTE> from2, ULONG length = 0, UBYTE framing = 0)
{
    return ParamMessage(dest, from2, length, framing);
}
