/*
 * Looks up the scene manager recipient once, at construction, and works through that one pointer
 * from then on. Without a recipient, clearing does nothing and the other operations return false.
 * Those taking an index test its range before locking, then the pointer under the lock.
 */
#include "scenes/manager/scenemanagerbase.h"

#include "mirror/state/scene.h"
#include "protocol/core/endpoint.h"
#include "protocol/core/system.h"
#include "protocol/wire/destinations.h"

cSceneManagerBase::cSceneManagerBase()
{
    cCMNetLocker lock;
    // The cast yields null when the entry is of another type, so later calls treat that like
    // having no hub.
    if (gCMNetSystem)
        mRecipient = dynamic_cast<cSceneManagerRecipient*>(gCMNetSystem->mRecipients[DEST_SCENEMANAGER]);
}

void cSceneManagerBase::ClearSceneFlags()
{
    cCMNetLocker lock;
    if (!mRecipient)
        return;
    for (UWORD i = 0; i < kNumSceneSlots; ++i)
        if (mRecipient->IsSceneValid(i))
            mRecipient->GetScene(i)->SetValid(false);
}

bool cSceneManagerBase::StoreScene(const cScene& scene, int index)
{
    // Tested while still a signed int: a negative index cast to UWORD would pass for a large slot
    // number.
    if (index < 0 || index >= kNumSceneSlots)
        return false;
    cCMNetLocker lock;
    cScene* slot = mRecipient ? mRecipient->GetScene(UWORD(index)) : nullptr;
    if (!slot)
        return false;
    slot->LoadImage(scene.Image(), NV_IMAGE_SIZE, false);
    return true;
}

bool cSceneManagerBase::GetSceneImage(UBYTE* buffer, size_t length, int index)
{
    if (index < 0 || index >= kNumSceneSlots)
        return false;
    cCMNetLocker lock;
    if (!mRecipient || !mRecipient->IsSceneValid(UWORD(index)))
        return false;
    const cScene* slot = mRecipient->GetScene(UWORD(index));
    // The flag is tested first, so an ignored slot leaves the buffer untouched.
    return !slot->IgnoreOnlineData() && slot->GetImage(buffer, length);
}

bool cSceneManagerBase::GetSceneSummary(int index, sSceneInfo& info, UWORD& crossFade)
{
    if (index < 0 || index >= kNumSceneSlots)
        return false;
    cCMNetLocker lock;
    if (!mRecipient)
        return false;
    info = mRecipient->GetSceneInfo(UWORD(index));
    crossFade = mRecipient->GetCrossFade(UWORD(index));
    return true;
}

bool cSceneManagerBase::GetCueEntry(int cue, sNVCueEntry& entry)
{
    if (cue < 0 || cue >= kNumSceneSlots)
        return false;
    cCMNetLocker lock;
    // On false, the caller's entry keeps its old contents.
    if (!mRecipient)
        return false;
    entry = mRecipient->GetCueEntry(UWORD(cue));
    return true;
}
