#include "drivers/responders/sceneresponder.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "mirror/family/kxcmnet2system.h"
#include "mirror/live/livestate.h"
#include "mirror/recipients/scenes/scenemanagerrecipient.h"
#include "mirror/state/nvdata.h"
#include "mirror/state/scene.h"
#include "protocol/core/system.h"
#include "protocol/wire/log.h"
#include "protocol/wire/nvupdate.h"

namespace
{
constexpr UBYTE kStoredSuccess = 0x20;
constexpr UBYTE kStoredRename = 0x40;
constexpr UBYTE kClearedExisted = 0x20;
constexpr ULONG kNameOffset = kParamMessageLength;
constexpr ULONG kNameEnd = 23;  // a scene name never reaches past byte 22
constexpr size_t kMaxNameLength = 16;
constexpr ULONG kSceneFileKind = NV_KIND_SCENE;  // the header word scene files carry
constexpr UBYTE kParamResetMix = 29;             // 3-6 the reset kind, the model in the tag
}  // namespace

cSceneManagerResponder::cSceneManagerResponder() : cDestinationResponder(DEST_SCENEMANAGER) {}

cSceneManagerRecipient* cSceneManagerResponder::Scenes() const
{
    return dynamic_cast<cSceneManagerRecipient*>(mRecipient);
}

void cSceneManagerResponder::EntrypointMessage(cCMNetMessage& msg)
{
    if (!IsHubOffline() || !Scenes())
        return;
    const ULONG length = msg.GetLength();
    const UBYTE param = msg[2];
    const UWORD number = length >= 5 ? UWORD(ReadLE16(msg.GetData() + 3) & kSceneWordIndexMask) : 0;
    // A store, a rename or a delete is followed by the current scene, as the
    // status after a start tells it: before any recall the first stored
    // scene, so that "Current" reads the same before and after a restart
    // (and a renamed current scene by its new name).
    if (param == PARAM_SCENEMANAGER_RENAME)
    {
        Rename(msg, number);
        SendCurrentScene();
        return;
    }
    if (length < kParamMessageLength)
        return;
    switch (param)
    {
        case PARAM_SCENEMANAGER_STORE:
            SendStored(number, StoreNv(number));
            SendCurrentScene();
            break;
        case PARAM_SCENEMANAGER_RECALL:
        case PARAM_SCENEMANAGER_RECALL_SPECIFIC:
            if (cScene* scene = Scenes()->GetScene(number); scene && scene->IsValid())
            {
                gCMNetSystem->RecallScene(*scene);
                mCurrentScene = number;
                SendNVUpdate(NV_UPDATE_SCENE);
                SendCurrentScene();
            }
            break;
        case PARAM_SCENEMANAGER_DELETE:
        {
            cScene* scene = Scenes()->GetScene(number);
            if (scene)
                scene->SetValid(false);  // the data stay; only the slot is free again
            StartParamMessage(mMessage, DEST_SCENEMANAGER, PARAM_SCENEMANAGER_SCENE_CLEARED, kParamMessageLength, 0);
            mMessage[3] = UBYTE(number);
            mMessage[4] = UBYTE(((number >> 8) & 0x0F) | (scene ? kClearedExisted : 0));
            SendLocalMessage(mMessage, nullptr);
            SendCurrentScene();
            break;
        }
        case kParamResetMix: ResetMix(msg); break;
        case PARAM_SCENEMANAGER_SCENEFILTER_PULL_REQUEST: SendFilter(ReadLE32(msg.GetData() + 3)); break;
        case PARAM_SCENEMANAGER_STATUS_PULL_REQUEST: SendStatus(); break;
        case PARAM_SCENEMANAGER_NEXT_SCENE: mNextChosen = true; break;
        default: break;
    }
}

void cSceneManagerResponder::SendStored(UWORD number, bool ok)
{
    StartParamMessage(mMessage, DEST_SCENEMANAGER, PARAM_SCENEMANAGER_SCENE_STORED, kParamMessageLength, 0);
    mMessage[3] = UBYTE(number);
    mMessage[4] = UBYTE(((number >> 8) & 0x0F) | (ok ? kStoredSuccess : 0) | kStoredRename);
    SendLocalMessage(mMessage, nullptr);
}

void cSceneManagerResponder::SendNVUpdate(ULONG type)
{
    MakeNVUpdateMessage(mMessage, type);
    SendLocalMessage(mMessage, nullptr);
}

bool cSceneManagerResponder::StoreNv(UWORD number)
{
    cSceneManagerRecipient* scenes = Scenes();
    cScene* scene = scenes ? scenes->GetScene(number) : nullptr;
    if (!scene || !gCMNetSystem || !gCMNetSystem->mNVData)
    {
        LOG_ERROR("%s(%d) No scene found", "StoreNv", int(number));
        return false;
    }
    const bool wasStored = scene->IsValid();
    CopyNvToScene(*scene, wasStored);
    if (!wasStored)
        scene->SetName(cSceneManagerRecipient::DefaultSceneName(number + 1).c_str());
    scene->Data().header.kind = kSceneFileKind;
    scene->SetValid(true);
    scene->UpdateImage();
    return true;
}

void cSceneManagerResponder::CopyNvToScene(cScene& scene, bool keep)
{
    if (!gCMNetSystem || !gCMNetSystem->mNVData)
        return;
    std::string name;
    std::unique_ptr<sNVSceneFilter> filter;
    bool hasFilter = false;
    if (keep)
    {
        name = scene.GetName();
        filter = std::make_unique<sNVSceneFilter>(scene.Data().sceneFilter);
        hasFilter = scene.HasFilterFlag();
    }
    // Parsed state, image, flags and name of the live state.
    scene = static_cast<const cScene&>(*gCMNetSystem->mNVData);
    if (keep)
    {
        scene.Data().sceneFilter = *filter;
        scene.SetHasFilterFlag(hasFilter);
        scene.SetName(name.c_str());
    }
}

void cSceneManagerResponder::Rename(const cCMNetMessage& msg, UWORD number)
{
    const ULONG length = msg.GetLength();
    cScene* scene = Scenes()->GetScene(number);
    bool ok = false;
    if (!scene)
    {
        LOG_ERROR("PARAM_SCENEMANAGER_RENAME Scene == nullptr @ SceneNumber = %d", int(number));
        if (length < kParamMessageLength)
            LOG_ERROR("PARAM_SCENEMANAGER_RENAME msg too short: %d bytes", int(length));
    }
    else if (length < kParamMessageLength)
    {
        LOG_ERROR("PARAM_SCENEMANAGER_RENAME msg too short: %d bytes", int(length));
    }
    else
    {
        // Renaming an empty slot makes a scene of the current state first.
        if (!scene->IsValid())
            StoreNv(number);
        const ULONG end = std::min(length, kNameEnd);
        char name[kMaxNameLength + 1] = {};
        for (ULONG i = kNameOffset, n = 0; i < end && msg[i] != 0 && n < kMaxNameLength; ++i, ++n)
            name[n] = char(msg[i]);
        scene->Rename(name);
        ok = true;
    }
    SendStored(number, ok);
}

void cSceneManagerResponder::ResetMix(const cCMNetMessage& msg)
{
    auto* family = dynamic_cast<cKXCMNet2System*>(gCMNetSystem);
    if (!family)
        return;
    const ULONG kind = ReadLE32(msg.GetData() + 3);
    family->SetDefaults(UBYTE(kind), UBYTE(msg.GetTag()));
    gCMNetSystem->BroadcastBaseParam(1, 1);
    gCMNetSystem->BroadcastBaseParam(2, 1);
    SendNVUpdate(NV_UPDATE_SCENE);
}

void cSceneManagerResponder::SendFilter(ULONG value)
{
    const UWORD number = UWORD(value & 0xFFFF);
    cScene* scene = Scenes()->GetScene(number);
    if (!scene)
    {
        LOG_ERROR("PARAM_SCENEMANAGER_SCENEFILTER_PULL_REQUEST Scene == nullptr @ SceneNumber = %d", int(number));
        return;
    }
    StartParamMessage(mMessage, DEST_SCENEMANAGER, PARAM_SCENEMANAGER_SCENEFILTER_PULL_REPLY, kSceneFilterReplyLength,
                      1);
    WriteLE16(mMessage.GetData() + 3, number);
    SerialiseSceneFilter(scene->Data().sceneFilter, mMessage.GetData() + kParamMessageLength, NV_SCENE_FILTER_SIZE);
    SendLocalMessage(mMessage, nullptr);
}

void cSceneManagerResponder::SendCurrentScene()
{
    StartParamMessage(mMessage, DEST_SCENEMANAGER, PARAM_SCENEMANAGER_CURRENT_SCENE, kParamMessageLength, 0);
    WriteLE16(mMessage.GetData() + 3, CurrentScene());
    SendLocalMessage(mMessage, nullptr);
}

UWORD cSceneManagerResponder::CurrentScene() const
{
    cSceneManagerRecipient* scenes = Scenes();
    const cScene* recalled = mCurrentScene != kNoScene ? scenes->GetScene(mCurrentScene) : nullptr;
    return recalled && recalled->IsValid() ? mCurrentScene : scenes->FirstStoredSceneIndex();
}

UWORD cSceneManagerResponder::NextScene()
{
    cSceneManagerRecipient* scenes = Scenes();
    // The recipient starts at scene 0 and then holds what this answered
    // last; any other value was chosen elsewhere, and a choice stays.
    if (scenes->NextScene() != mReportedNext)
        mNextChosen = true;
    const UWORD current = CurrentScene();
    if (mNextChosen || current >= kNumSceneSlots)
        return scenes->NextScene();
    UWORD next = current + 1 < kNumSceneSlots ? UWORD(current + 1) : current;
    for (UWORD i = UWORD(current + 1); i < kNumSceneSlots; ++i)
        if (const cScene* scene = scenes->GetScene(i); scene && scene->IsValid())
        {
            next = i;
            break;
        }
    mReportedNext = next;
    return next;
}

void cSceneManagerResponder::SendStatus()
{
    // Bytes 7-8 the scene last recalled while it is stored (before any
    // recall, the first stored scene), 9-10 none; the recipient reads 11-14
    // as its next scene and cue: the next scene the user chose, or after a
    // fresh start the one after the current scene (the recipient's own 0
    // would name the first scene "Next" while it is also "Current"); the
    // next cue as the recipient holds it.
    cSceneManagerRecipient* scenes = Scenes();
    cCMNetMessage status;
    StartParamMessage(status, DEST_SCENEMANAGER, PARAM_SCENEMANAGER_STATUS_PULL_REPLY, kStatusReplyLength, 1);
    WriteLE16(status.GetData() + 7, CurrentScene());
    WriteLE16(status.GetData() + 9, kNoScene);
    WriteLE16(status.GetData() + 11, NextScene());
    WriteLE16(status.GetData() + 13, scenes->NextCue());
    SendLocalMessage(status, nullptr);
}
