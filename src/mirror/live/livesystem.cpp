/*
 * Carries out show and scene recalls on the shared live state and announces them to the recipients
 * through base parameters. A show image passes its length and checksum tests, is parsed into a
 * scene and then takes the same path as a show given as a scene. A show replaces the whole state
 * and is migrated in place, while a scene is handed to the live state, which applies it through
 * its filter. Change and broadcast happen under one hold of the global lock, so no other holder
 * can alter the state in between.
 */
#include "mirror/live/livesystem.h"

#include <QMutexLocker>

#include "protocol/wire/log.h"

// The base class is given the new state first; mLiveState then adopts the same object through
// mNVData, so ownership sits here and the base pointer must not be deleted separately.
cCMNetLiveSystem::cCMNetLiveSystem(const cScene& initial, cBoxInfo* boxInfo)
    : cCMNetSystem(new cNVData(initial)), mLiveState(mNVData),
      mSocketMapperObject(std::make_unique<cSocketMapperObject>()), mInitialScene(std::make_unique<cScene>(initial)),
      mBoxInfoObject(boxInfo ? boxInfo : new cBoxInfo())
{
    mSocketMapper = mSocketMapperObject.get();
    mBoxInfo = mBoxInfoObject.get();
    mRecipients[DEST_REGISTRY] = this;
}

cCMNetLiveSystem::~cCMNetLiveSystem()
{
    // Recipients and responders go while the live state still exists.
    DeleteRecipients();
    mResponderHub.reset();
    mSocketMapper = nullptr;
    mBoxInfo = nullptr;
}

bool cCMNetLiveSystem::RecallShow(const UBYTE* image, ULONG length, bool init)
{
    // The order of the tests matters: a null or short image is turned away before the checksum
    // reads it.
    if (!image || length < NV_IMAGE_SIZE || !cScene::TestCheckSum(image, length))
    {
        LOG_ERROR("%s CRC Fail!", "RecallShow");
        return false;
    }
    auto scene = std::make_unique<cScene>(image, size_t(length));
    return RecallShow(*scene, init);
}

bool cCMNetLiveSystem::RecallShow(const cScene& scene, bool init)
{
    cCMNetLocker lock;
    if (!cNVData::IsVersionCompatible(scene.Data()))
    {
        static const char kRule[] = "==========================================================================";
        LOG_ERROR("%s", kRule);
        LOG_ERROR("cCMNetSystem::RecallShow() INCOMPATIBLE SHOW VERSION!!!, SHOW NOT LOADED  ");
        LOG_ERROR("%s", kRule);
        return false;
    }
    sNVData& live = mLiveState->Data();
    live = scene.Data();
    live.header.kind = cNVData::kStatusRecalled;
    // The live block is both target and source, so the version that came with the show selects the
    // steps. WholeStateTakenIn has to follow, as it judges the migrated records.
    cNVData::MigrateNVData(live, live, nullptr);
    mLiveState->WholeStateTakenIn();
    if (init)
        BroadcastBaseParam(PARAM_BASE_INIT, 0);
    BroadcastBaseParam(1, NV_UPDATE_SHOW);
    BroadcastBaseParam(PARAM_BASE_SHOW_RECALL, NV_UPDATE_SHOW);
    return true;
}

bool cCMNetLiveSystem::RecallScene(const cScene& scene)
{
    // Stays null on success; otherwise it is both the reported reason and what makes the result
    // false.
    const char* failure = nullptr;
    {
        cCMNetLocker lock;
        if (!scene.IsValid())
        {
            LOG_ERROR("%s Scene->IsValid() -> false", "RecallScene");
            failure = "Invalid Scene";
        }
        else if (!cNVData::IsVersionCompatible(scene.Data()))
        {
            LOG_ERROR("%s Version Check Fail!", "RecallScene");
            failure = "Failed Version Check";
        }
        else
        {
            mLiveState->RecallScene(scene);
            BroadcastBaseParam(1, NV_UPDATE_SCENE);
            BroadcastBaseParam(PARAM_BASE_SCENE_RECALL, NV_UPDATE_SCENE);
        }
    }
    // Reported once the global lock is released: whoever listens may take it
    // or call into the hub.
    ReportSceneRecall(failure == nullptr, failure ? failure : "Ok");
    return failure == nullptr;
}

void cCMNetLiveSystem::SetBoxInfo(UBYTE boxId, ULONG major, UBYTE minor, UBYTE patch, ULONG build, UBYTE flag)
{
    mSocketMapperObject->SetBoxId(boxId);
    mSocketMapperObject->ResetMaps();
    mBoxInfoObject->SetBoxInfo(boxId, major, minor, patch, build, flag);
}

UBYTE cCMNetLiveSystem::GetBoxId() const { return mBoxInfoObject->GetModelIndex(); }

void cCMNetLiveSystem::DeliverStateImage(cCMNetMessage& msg) { mLiveState->EntrypointMessage(msg); }

ULONG cCMNetLiveSystem::GetFXUnitType(UWORD unit) const
{
    if (unit >= NV_NUM_FX_UNITS)
        return 0;
    return mLiveState->Data().fx[unit].progType;
}

// Also null when the hub is of another class, so callers must test the result.
cCMNetLiveSystem* LiveSystem() { return dynamic_cast<cCMNetLiveSystem*>(gCMNetSystem); }
