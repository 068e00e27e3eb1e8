// cSceneManagerBase: the scene manager's locked access to the scene manager
// recipient (the 300 slots, their summaries and the cue list).  Every
// operation takes the global lock for its duration.
#pragma once

#include <cstddef>

#include "mirror/recipients/scenes/scenemanagerrecipient.h"
#include "protocol/wire/types.h"

class cScene;

class cSceneManagerBase
{
public:
    // Takes the recipient from the hub (null without a hub).
    cSceneManagerBase();
    virtual ~cSceneManagerBase() = default;

    // Clears the valid flag of all 300 slots.
    void ClearSceneFlags();
    // Copies the scene's image into the slot and parses it there without the
    // checksum test; false above 299.
    bool StoreScene(const cScene& scene, int index);
    // The slot's image (NV_IMAGE_SIZE bytes) into buffer; true only for a
    // valid slot that is not marked OnlineIgnoreData.
    bool GetSceneImage(UBYTE* buffer, size_t length, int index);
    // The slot's summary and crossfade time; false above 299.
    bool GetSceneSummary(int index, sSceneInfo& info, UWORD& crossFade);
    // The raw cue entry; false outside 0-299.
    bool GetCueEntry(int cue, sNVCueEntry& entry);

protected:
    cSceneManagerRecipient* mRecipient = nullptr;
};
