// The offline scene-manager responder (DEST_SCENEMANAGER): scene store,
// recall (either kind; the recalled scene becomes the current scene, told as
// the console tells it), delete and rename, mix reset, scene-filter pull and the status
// request, done on the scene-manager recipient's own 300 scenes and answered
// with the messages the console would send, delivered locally.
#pragma once

#include "drivers/responders/responderhub.h"
#include "protocol/wire/message.h"
#include "protocol/wire/types.h"

class cScene;
class cSceneManagerRecipient;

class cSceneManagerResponder : public cDestinationResponder
{
public:
    cSceneManagerResponder();
    void EntrypointMessage(cCMNetMessage& msg) override;

    // Stores the live state into scene `number`; false (logged) when there
    // is no such scene.
    bool StoreNv(UWORD number);
    // Copies the live state into scene; keep holds on to the scene's name
    // and recall filter.
    static void CopyNvToScene(cScene& scene, bool keep);

private:
    cSceneManagerRecipient* Scenes() const;
    // Reply 25: the scene number, bit 5 for success, bit 6 always.
    void SendStored(UWORD number, bool ok);
    void Rename(const cCMNetMessage& msg, UWORD number);
    void ResetMix(const cCMNetMessage& msg);
    void SendFilter(ULONG number);
    void SendStatus();
    void SendNVUpdate(ULONG type);
    // Notice 28: the current scene.
    void SendCurrentScene();
    // The scene last recalled while it is stored, else the first stored.
    UWORD CurrentScene() const;
    // The next scene as the user chose it; before any choice (a fresh
    // start) the stored scene after the current one, else the slot after
    // it, as a console moves on after a recall.
    UWORD NextScene();

    UWORD mCurrentScene = 0xFFFF;  // none recalled yet
    bool mNextChosen = false;      // the next scene was chosen (27, or set elsewhere)
    UWORD mReportedNext = 0;       // the recipient's start value, then the last one answered
};
