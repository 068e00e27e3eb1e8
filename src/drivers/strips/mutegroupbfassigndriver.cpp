/*
 * Keeps two copies of a group bit field: the one QML shows, used without a lock by the GUI thread,
 * and the wanted one, shared with the tick under the mutex. A toggle changes both and requests a
 * scan; the tick then compares the wanted field with the mirror and sends one message per
 * differing group. Messages from the console only trigger a fresh read of the mirror, which a
 * signal hands to setInternalBfAssign to overwrite both copies.
 */
#include "drivers/strips/mutegroupbfassigndriver.h"

#include <mutex>

#include "protocol/core/system.h"
#include "protocol/wire/log.h"

namespace
{
// DEST_REGISTRY 5: paste and reset data, informed under the pasted index.
constexpr UBYTE kParamPasteReset = 5;
constexpr UWORD kDcaPasteIndexes = 8;
}  // namespace

cQtMuteGroupBfAssignDriver::cQtMuteGroupBfAssignDriver(UBYTE param, eRegistryDest dest, UBYTE channel,
                                                       bool followDcaPastes)
    : QObject(nullptr), cKoDriverBase(CMNET_OBJ_SCAN_ON_DEMAND), mParam(param), mDest(dest), mChannel(channel),
      mRecipient(gCMNetSystem != nullptr ? gCMNetSystem->mRecipients[dest] : nullptr)
{
    // The signal takes the field from the thread that handles messages to the object's own thread,
    // the only one that may touch mShown.
    connect(this, &cQtMuteGroupBfAssignDriver::internalBfAssignChanged, this,
            &cQtMuteGroupBfAssignDriver::setInternalBfAssign);

    Register(mDest, mParam, mChannel);
    Register(DEST_REGISTRY, PARAM_BASE_LIB_RECALL, mChannel);
    Register(DEST_SCENEMANAGER, PARAM_BASE_SCENE_RECALL, 0);
    Register(DEST_SCENEMANAGER, PARAM_BASE_SHOW_RECALL, 0);
    Register(DEST_REGISTRY, PARAM_BASE_NV_UPDATE, 0);
    if (followDcaPastes)
        for (UWORD i = 0; i < kDcaPasteIndexes; ++i)
            Register(DEST_REGISTRY, kParamPasteReset, i);

    // The bytes set here stay fixed for the driver's life; ActionTick fills in bytes 4 to 6 for
    // each group.
    mMessage.SetType(TD_MT_PARAM);
    mMessage.SetLength(kParamMessageLength);
    mMessage.Clear();
    mMessage[0] = UBYTE(mDest);
    mMessage[1] = UBYTE(mDest);
    mMessage[2] = mParam;
    mMessage[3] = mChannel;

    // Shown and wanted start equal to the mirror, so a tick before any edit finds nothing to send.
    mShown = MirrorField();
    {
        std::lock_guard lock(mMutex);
        mWanted = mShown;
    }
    emit valueChanged();
}

ULONG cQtMuteGroupBfAssignDriver::MirrorField() const
{
    // Without a system there is no recipient, and the field reads as 0, meaning no group assigned.
    if (mRecipient == nullptr)
        return 0;
    const void* raw = nullptr;
    mRecipient->GetNVValueForParam(mChannel, 0, mParam, &raw);
    return raw != nullptr ? *static_cast<const ULONG*>(raw) : 0;
}

bool cQtMuteGroupBfAssignDriver::setInternalBfAssign(ULONG BfAssign, bool firstTime)
{
    // firstTime forces the store and the notification even when the field equals the one shown.
    if (!firstTime && BfAssign == mShown)
        return false;
    mShown = BfAssign;
    emit valueChanged();
    std::lock_guard lock(mMutex);
    mWanted = BfAssign;
    return true;
}

void cQtMuteGroupBfAssignDriver::setAssignState(bool State, UBYTE GroupIndex)
{
    if (GroupIndex >= kGroups)
    {
        LOG_ERROR("cQtMuteGroupBfAssignDriver::%s Channel:%d Param:%d - group index out of range (%d)",
                  "setAssignState", int(mChannel), int(mParam), int(GroupIndex));
        return;
    }
    const ULONG bit = ULONG(1) << GroupIndex;
    // With groups 0 and 2 set the field is 0b101; clearing group 2 gives 0b001, and setting group
    // 0 again leaves it unchanged, so nothing is sent.
    const ULONG field = State ? (mShown | bit) : (mShown & ~bit);
    if (field == mShown)
        return;
    mShown = field;
    emit valueChanged();
    {
        std::lock_guard lock(mMutex);
        mWanted = field;
    }
    // Requested only once mWanted holds the new field, since the tick reads it from there.
    CMNetRequestScan(this);
}

void cQtMuteGroupBfAssignDriver::ActionTick()
{
    const ULONG mirror = MirrorField();
    ULONG wanted = 0;
    {
        std::lock_guard lock(mMutex);
        wanted = mWanted;
    }
    // One bit for each group on which the two disagree. Mirror 0b0101 and wanted 0b0110 give
    // 0b0011: group 0 is sent as 0, group 1 as 1, and group 2 is left alone. Bits from 8 up are
    // never sent.
    ULONG differs = mirror ^ wanted;
    for (UBYTE i = 0; i < kGroups && differs != 0; ++i)
    {
        const ULONG bit = ULONG(1) << i;
        if ((differs & bit) == 0)
            continue;
        mMessage[4] = i;
        mMessage[5] = (wanted & bit) != 0 ? 1 : 0;
        mMessage[6] = 0;
        Send(mMessage);
        // Clearing the handled bit lets the loop end as soon as no difference is left.
        differs &= ~bit;
    }
}

void cQtMuteGroupBfAssignDriver::ReadAndAnnounce() { emit internalBfAssignChanged(MirrorField(), false); }

void cQtMuteGroupBfAssignDriver::EntrypointMessage(cCMNetMessage& msg)
{
    if (msg.GetType() != TD_MT_PARAM || msg.GetLength() < 3)
        return;
    const UBYTE* data = msg.GetData();
    // No parameter check is made for the driver's own destination: the payload is not used, and
    // re-reading an unchanged field does nothing further.
    if (data[1] == UBYTE(mDest))
        ReadAndAnnounce();
    else
        OtherCMNetMessage(data[1], data);
}

void cQtMuteGroupBfAssignDriver::OtherCMNetMessage(UBYTE dest, const UBYTE* data)
{
    const UBYTE param = data[2];
    if (dest == DEST_SCENEMANAGER)
    {
        if (param == PARAM_BASE_SHOW_RECALL || param == PARAM_BASE_SCENE_RECALL)
            ReadAndAnnounce();
        return;
    }
    if (dest == DEST_REGISTRY)
    {
        if (param == PARAM_BASE_LIB_RECALL || param == kParamPasteReset || param == PARAM_BASE_NV_UPDATE)
            ReadAndAnnounce();
        return;
    }
    LOG_ERROR("Unexpected destination:%d", int(dest));
}
