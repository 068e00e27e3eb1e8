#include "scenes/filters/scenefilterdrivers.h"

#include <mutex>

#include "mirror/recipients/scenes/scenemanagerrecipient.h"
#include "protocol/core/endpoint.h"
#include "protocol/core/recipient.h"
#include "protocol/core/system.h"
#include "protocol/wire/destinations.h"
#include "protocol/wire/message.h"
#include "scenes/filters/scenefilterdispatch.h"

namespace
{
constexpr ULONG kItemMessageLength = 7;
constexpr ULONG kItemOffset = 5;
constexpr ULONG kValueOffset = 6;
}  // namespace

// ---------------------------------------------------------------------------
// cQtSceneFilterDriverBase

cQtSceneFilterDriverBase::cQtSceneFilterDriverBase(UWORD item)
    : iQtValueDriverInterface(nullptr), cKoDriverBase(CMNET_OBJ_SCAN_ON_DEMAND), mItem(item)
{
    Register(DEST_SCENEMANAGER, PARAM_SCENEMANAGER_SCENE_RECALL, 0);
    Register(DEST_SCENEMANAGER, PARAM_SCENEMANAGER_SHOW_RECALL, 0);
    Register(DEST_REGISTRY, PARAM_BASE_NV_UPDATE, 0);
}

UWORD cQtSceneFilterDriverBase::value() const
{
    cDriverMutexLocker lock(mMutex);
    return mValue;
}

bool cQtSceneFilterDriverBase::SetValueInternal(UWORD value)
{
    {
        cDriverMutexLocker lock(mMutex);
        if (mValue == value)
            return false;
        mValue = value;
    }
    emit valueChanged();
    return true;
}

void cQtSceneFilterDriverBase::EntrypointMessage(cCMNetMessage& msg)
{
    if (msg.GetType() != TD_MT_PARAM || msg.GetLength() < 3)
        return;
    OnMessage(msg[1], msg[2], msg);
}

void cQtSceneFilterDriverBase::OnMessage(UBYTE dest, UBYTE param, const cCMNetMessage&)
{
    const bool recall = dest == DEST_SCENEMANAGER &&
                        (param == PARAM_SCENEMANAGER_SHOW_RECALL || param == PARAM_SCENEMANAGER_SCENE_RECALL);
    if (recall || (dest == DEST_REGISTRY && param == PARAM_BASE_NV_UPDATE))
        UpdateFromNV();
}

// ---------------------------------------------------------------------------
// cQtSceneFilterDriver

cQtSceneFilterDriver::cQtSceneFilterDriver(UWORD item, cQtSceneFilterDriverDispatchBase& dispatch)
    : cQtSceneFilterDriverBase(item), mDispatch(dispatch)
{
    if (item < NUMBER_OF_SCENEFILTER_ITEMS)
        mDispatch.DriverTable()[item] = this;
}

cQtSceneFilterDriver::~cQtSceneFilterDriver()
{
    if (mItem < NUMBER_OF_SCENEFILTER_ITEMS && mDispatch.DriverTable()[mItem] == this)
        mDispatch.DriverTable()[mItem] = nullptr;
}

void cQtSceneFilterDriver::setValue(UWORD value)
{
    if (SetValueInternal(value))
        mDispatch.SetLocalBit(mItem, value);
}

// ---------------------------------------------------------------------------
// cQtGlobalFilterDriver

cQtGlobalFilterDriver::cQtGlobalFilterDriver(UWORD item) : cQtSceneFilterDriverBase(item)
{
    mMessage = cCMNetMessage(kItemMessageLength, TD_MT_PARAM);
    mMessage.Clear();
    mMessage[0] = DEST_SCENEFILTER;
    mMessage[1] = DEST_SCENEFILTER;
    mMessage[2] = PARAM_SCENEFILTER_GLOBAL_ITEM;
    // Every item message, not only this item's: "all" covers every item, and
    // every item's change can turn "all" on or off.
    RegisterAllChannels(DEST_SCENEFILTER, PARAM_SCENEFILTER_GLOBAL_ITEM);
    UpdateFromNV();
}

void cQtGlobalFilterDriver::setValue(UWORD value)
{
    if (SetValueInternal(value))
        CMNetRequestScan(this);
}

void cQtGlobalFilterDriver::UpdateFromNV()
{
    if (!gCMNetSystem)
        return;
    const cRecipientBase* filters = gCMNetSystem->mRecipients[DEST_SCENEFILTER];
    if (!filters)
        return;
    SetValueInternal(UWORD(filters->GetNVValueForParam(mItem, 0, PARAM_SCENEFILTER_GLOBAL_ITEM, nullptr) == 1 ? 1 : 0));
}

void cQtGlobalFilterDriver::ActionTick()
{
    mMessage[kItemOffset] = UBYTE(mItem);
    mMessage[kValueOffset] = UBYTE(value());
    Send(mMessage);
}

void cQtGlobalFilterDriver::OnMessage(UBYTE dest, UBYTE param, const cCMNetMessage& msg)
{
    if (dest == DEST_SCENEFILTER && param == PARAM_SCENEFILTER_GLOBAL_ITEM)
        UpdateFromNV();
    else
        cQtSceneFilterDriverBase::OnMessage(dest, param, msg);
}
