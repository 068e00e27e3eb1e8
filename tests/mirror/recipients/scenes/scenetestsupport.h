// Helpers of the scene manager, scene filter and show manager recipient
// tests: a mirror-side hub with the three recipients in their slots, a
// counting listener and message builders.
#pragma once

#include <cstring>
#include <initializer_list>

#include "mirror/recipients/scenes/scenefilterrecipient.h"
#include "mirror/recipients/scenes/scenemanagerrecipient.h"
#include "mirror/recipients/scenes/showmanagerrecipient.h"
#include "support/hubfixture.h"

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
        scenes = Install<cSceneManagerRecipient>(DEST_SCENEMANAGER);  // the old one goes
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
