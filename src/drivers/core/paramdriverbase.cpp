#include "drivers/core/paramdriverbase.h"

#include "drivers/core/paramhelpers.h"
#include "protocol/core/recipient.h"
#include "protocol/core/system.h"
#include "protocol/wire/log.h"

cParamDriverBase::cParamDriverBase(UBYTE param, eRegistryDest dest, UBYTE ch, UBYTE mix, UBYTE informIndex,
                                   bool perChannel, bool filterMix, eCMNetObjectScanStyle style)
    : cCommonDriverBase(style), mParam(param), mDest(dest), mChannel(ch), mMix(mix), mInformIndex(informIndex),
      mPerChannel(perChannel), mFilterMix(filterMix), mRecipient(RecipientOfDest(dest))
{
    if (mRecipient && mRecipient->IsLongValueParam(param))
        mValueOffset = kLowDataValueOffset;
    if (IsLowData())
    {
        // Written while the base is being built: every driver logs as the base.
        if (mPerChannel)
        {
            LOG_ERROR("%s Ch:%d Mix:%d Param:%d Dest:%d - LowData Params can't have a channel", "cParamDriverBase",
                      int(ch), int(mix), int(param), int(dest));
            mPerChannel = false;
        }
        if (mFilterMix)
        {
            LOG_ERROR("%s Ch:%d Mix:%d Param:%d Dest:%d - LowData Params can't filter mix", "cParamDriverBase", int(ch),
                      int(mix), int(param), int(dest));
            mFilterMix = false;
        }
    }
    Attach();
}

cParamDriverBase::~cParamDriverBase() = default;

void cParamDriverBase::Attach()
{
    RegisterParamInterests(*this, mDest, mParam, mChannel, mInformIndex, mPerChannel);
    Register(DEST_REGISTRY, kRegistryParamStripReplaced, mChannel);
    BuildMessage();
}

void cParamDriverBase::BuildMessage() { BuildParamMessage(mMessage, mDest, mParam, mChannel, mMix); }

ULONG cParamDriverBase::ReadNV() const
{
    // A field the block's current model does not keep reads as 0, without
    // asking (the recipient would log the read).
    if (mRecipient == nullptr || !mRecipient->HoldsValueForParam(mParam, mMix, mChannel))
        return 0;
    return mRecipient->GetNVValueForParam(mChannel, mMix, mParam, nullptr);
}

void cParamDriverBase::UpdateFromNV(bool force) { SetValue(UWORD(ReadNV()), force); }

bool cParamDriverBase::HandleParamMessage(UBYTE* data)
{
    if (data[1] != UBYTE(mDest) || data[2] != mParam)
        return false;
    if (mFilterMix && data[4] != mMix)
        return true;
    SetValue(ReadLE16(data + mValueOffset), false);
    return true;
}

bool cParamDriverBase::SetValue(UWORD value, bool force)
{
    const UWORD old = mValue.exchange(value);
    return old != value || force;
}

UWORD cParamDriverBase::GetValue() const { return mValue.load(); }

bool cParamDriverBase::RecipientGivesRange() const
{
    return RangeMin(mRecipient, mParam, mMix, mChannel) != 0 || RangeMax(mRecipient, mParam, mMix, mChannel) != 0;
}

int cParamDriverBase::min() const
{
    return RecipientGivesRange() ? RangeMin(mRecipient, mParam, mMix, mChannel) : mOwnMin.load();
}

int cParamDriverBase::max() const
{
    return RecipientGivesRange() ? RangeMax(mRecipient, mParam, mMix, mChannel) : mOwnMax.load();
}

void cParamDriverBase::SetOwnRange(int min, int max)
{
    mOwnMin.store(min);
    mOwnMax.store(max);
}

void cParamDriverBase::RequestScan()
{
    if (IsEnabled() && mScanStyle == CMNET_OBJ_SCAN_ON_DEMAND)
        CMNetRequestScan(this);
}

void cParamDriverBase::SendValue(UWORD value)
{
    UBYTE* m = mMessage.GetData();
    m[mValueOffset] = UBYTE(value);
    m[mValueOffset + 1] = UBYTE(value >> 8);
    Send(mMessage);
}

void cParamDriverBase::ActionTick()
{
    // A disabled driver may still stand on a tick list or have a scan queued
    // from before it was disabled: its stale value must not go out over the
    // console's.
    if (mScanStyle == CMNET_OBJ_SCAN_NONE || !IsEnabled())
        return;
    // 64 bits on both sides: a mirror value above 16 bits never equals the
    // 16-bit cache.
    const u64 nv = ReadNV();
    if (nv == u64(mValue.load()))
        return;
    SendValue(GetValue());
}

void cParamDriverBase::Retarget(UBYTE ch, UBYTE mix, UWORD informIndex, bool enable)
{
    mEnabled.store(enable);
    UnregisterAll();
    if (!enable)
        return;
    mChannel = ch;
    mMix = mix;
    mInformIndex = UBYTE(informIndex);
    Attach();
    UpdateFromNV(false);
}
