#include "scenes/filters/scenefilterdispatch.h"

#include <QMetaType>
#include <mutex>

#include "mirror/recipients/scenes/scenemanagerrecipient.h"
#include "mirror/state/nvdata.h"
#include "protocol/core/endpoint.h"
#include "protocol/core/recipient.h"
#include "protocol/core/system.h"
#include "protocol/wire/destinations.h"
#include "protocol/wire/log.h"

namespace
{
constexpr UBYTE kFramingTyped = 1;
// The SceneFilterUpdate's fields: the scene, then the summary words (only
// the low 32 bits of w0 and w2 are carried).
constexpr ULONG kSceneOffset = 3;
constexpr ULONG kW0Offset = 7;
constexpr ULONG kW1Offset = 15;
constexpr ULONG kW2Offset = 23;
constexpr ULONG kSceneReportLength = 5;
}  // namespace

cQtSceneFilterDriverDispatch::cQtSceneFilterDriverDispatch(QObject* parent)
    : cQtSceneFilterDriverDispatchBase(parent), cKoDriverBase(CMNET_OBJ_SCAN_ON_DEMAND),
      mUpdate(kSceneFilterUpdateLength, TD_MT_PARAM)
{
    qRegisterMetaType<SceneFilterBFF>("SceneFilterBFF");
    mUpdate.Clear();
    mUpdate.SetFramingFlag(kFramingTyped);
    mUpdate[0] = DEST_SCENEFILTER;
    mUpdate[1] = DEST_SCENEFILTER;
    mUpdate[2] = PARAM_SCENEFILTER_SCENE_UPDATE;
    Register(DEST_SCENEMANAGER, PARAM_SCENEMANAGER_SHOW_RECALL, 0);
    Register(DEST_REGISTRY, PARAM_BASE_NV_UPDATE, 0);
    connect(this, &cQtSceneFilterDriverDispatch::RefreshLocalSignal, this,
            &cQtSceneFilterDriverDispatch::RefreshLocalSlot);
    connect(this, &cQtSceneFilterDriverDispatch::UpdateSceneFilterReadySignal, this,
            &cQtSceneFilterDriverDispatch::UpdateSceneFilterReadySlot);
}

bool cQtSceneFilterDriverDispatch::LoadStored(UWORD scene, SceneFilterBFF& out)
{
    out = SceneFilterBFF{};
    if (scene >= kNumSceneSlots || !gCMNetSystem || !gCMNetSystem->mRecipients[DEST_SCENEFILTER])
        return false;
    const void* raw = nullptr;
    if (gCMNetSystem->mRecipients[DEST_SCENEFILTER]->GetNVValueForParam(scene, 0, PARAM_SCENEFILTER_SCENE_UPDATE,
                                                                        &raw) != 0 ||
        raw == nullptr)
        return false;
    out = cSceneFilterRecipient::PackSummaryToItemBits(
        cSceneFilterRecipient::ChannelFiltersToSummary(*static_cast<const sNVSceneFilter*>(raw)));
    return true;
}

SceneFilterBFF cQtSceneFilterDriverDispatch::LocalFilter() const
{
    cDriverMutexLocker lock(mMutex);
    return mLocal;
}

void cQtSceneFilterDriverDispatch::SetLocalBit(UWORD item, UWORD value)
{
    if (item >= NUMBER_OF_SCENEFILTER_ITEMS)
        return;
    cDriverMutexLocker lock(mMutex);
    ULONG& word = mLocal.words[item / 32];
    const ULONG bit = 1u << (item % 32);
    word = value == 1 ? (word | bit) : (word & ~bit);
}

void cQtSceneFilterDriverDispatch::SetSceneIndex(UWORD index)
{
    SceneFilterBFF value;
    bool stored = false;
    {
        cCMNetLocker lock;
        UnregisterAll();
        mSelectedScene.store(index);
        Register(DEST_SCENEMANAGER, PARAM_SCENEMANAGER_SHOW_RECALL, 0);
        Register(DEST_REGISTRY, PARAM_BASE_NV_UPDATE, 0);
        if (index < kNumSceneSlots)
        {
            Register(DEST_SCENEFILTER, PARAM_SCENEFILTER_SCENE_UPDATE, index);
            Register(DEST_SCENEMANAGER, PARAM_SCENEMANAGER_SCENEFILTER_PULL_REPLY, index);
            Register(DEST_SCENEMANAGER, PARAM_SCENEMANAGER_SCENE_CLEARED, 0);
            Register(DEST_SCENEMANAGER, PARAM_SCENEMANAGER_SCENE_STORED, 0);
        }
        stored = LoadStored(index, value);
    }
    if (!stored)
        emit sceneIndexOutOfRange();
    emit RefreshLocalSignal(value);
}

void cQtSceneFilterDriverDispatch::Refresh()
{
    SceneFilterBFF value;
    if (!LoadStored(mSelectedScene.load(), value))
        emit sceneIndexOutOfRange();
    emit RefreshLocalSignal(value);
}

void cQtSceneFilterDriverDispatch::CommitChanges()
{
    {
        cDriverMutexLocker lock(mMutex);
        mFlags |= kCommitRequested;
    }
    CMNetRequestScan(this);
}

void cQtSceneFilterDriverDispatch::RequestPull()
{
    const UWORD scene = mSelectedScene.load();
    if (scene >= kNumSceneSlots)
        return;
    if (mReady.exchange(false))
        emit sceneFilterReadyChanged();
    const UBYTE request[kParamMessageLength] = {DEST_SCENEMANAGER, DEST_SCENEMANAGER,
                                                PARAM_SCENEMANAGER_SCENEFILTER_PULL_REQUEST, UBYTE(scene),
                                                UBYTE(scene >> 8)};
    mQueue.PushData(request, sizeof request, TD_MT_PARAM, this);
    {
        cDriverMutexLocker lock(mMutex);
        mFlags |= kPullQueued;
    }
    CMNetRequestScan(this);
}

void cQtSceneFilterDriverDispatch::RefreshLocalSlot(SceneFilterBFF value)
{
    for (int item = 0; item < NUMBER_OF_SCENEFILTER_ITEMS; ++item)
        if (mDrivers[item])
            mDrivers[item]->SetValueInternal(value.Test(item) ? 1 : 0);
    cDriverMutexLocker lock(mMutex);
    mLocal = value;
}

void cQtSceneFilterDriverDispatch::UpdateSceneFilterReadySlot(UWORD index, bool ready)
{
    if (index != mSelectedScene.load() || mReady.load() == ready)
        return;
    mReady.store(ready);
    emit sceneFilterReadyChanged();
}

bool cQtSceneFilterDriverDispatch::ReportMatches(const cCMNetMessage& msg) const
{
    if (msg.GetLength() < kSceneReportLength)
        return false;
    const UWORD word = ReadLE16(msg.GetData() + kSceneOffset);
    return (word & kSceneWordDone) != 0 && (word & kSceneWordIndexMask) == mSelectedScene.load();
}

void cQtSceneFilterDriverDispatch::EntrypointMessage(cCMNetMessage& msg)
{
    if (msg.GetType() != TD_MT_PARAM || msg.GetLength() < 3)
        return;
    const UBYTE dest = msg[1];
    const UBYTE param = msg[2];
    if (dest == DEST_REGISTRY && param == PARAM_BASE_NV_UPDATE)
    {
        ClearSelection();
        Refresh();
    }
    else if (dest == DEST_SCENEFILTER && param == PARAM_SCENEFILTER_SCENE_UPDATE)
        Refresh();
    else if (dest == DEST_SCENEMANAGER)
    {
        switch (param)
        {
            case PARAM_SCENEMANAGER_SHOW_RECALL:
                ClearSelection();
                Refresh();
                break;
            case PARAM_SCENEMANAGER_SCENE_STORED:
                if (ReportMatches(msg))
                    RequestPull();
                break;
            case PARAM_SCENEMANAGER_SCENE_CLEARED:
                if (ReportMatches(msg))
                {
                    ClearSelection();
                    Refresh();
                }
                break;
            case PARAM_SCENEMANAGER_SCENEFILTER_PULL_REPLY:
                if (msg.GetLength() < kSceneReportLength)
                    return;
                Refresh();
                emit UpdateSceneFilterReadySignal(ReadLE16(msg.GetData() + kSceneOffset), true);
                break;
            default: break;
        }
    }
}

void cQtSceneFilterDriverDispatch::Fail()
{
    emit sceneIndexOutOfRange();
    LOG_ERROR("%s SceneFilterUpdate msg not sent", "ActionTick");
    emit sendMessageFailed();
}

void cQtSceneFilterDriverDispatch::ActionTick()
{
    UBYTE flags = 0;
    SceneFilterBFF local;
    {
        cDriverMutexLocker lock(mMutex);
        std::swap(flags, mFlags);
        local = mLocal;
    }
    if (flags & kPullQueued)
        mQueue.Flush();
    if (!(flags & kCommitRequested))
        return;
    const UWORD scene = mSelectedScene.load();
    SceneFilterBFF stored;
    if (!LoadStored(scene, stored))
    {
        Fail();
        return;
    }
    if (stored == local)
        return;
    const sSceneFilterSummary summary = cSceneFilterRecipient::UnpackItemBitsToSummary(local);
    WriteLE16(mUpdate.GetData() + kSceneOffset, scene);
    WriteLE32(mUpdate.GetData() + kW0Offset, ULONG(summary.w0));
    WriteLE64(mUpdate.GetData() + kW1Offset, summary.w1);
    WriteLE32(mUpdate.GetData() + kW2Offset, ULONG(summary.w2));
    Send(mUpdate);
}
