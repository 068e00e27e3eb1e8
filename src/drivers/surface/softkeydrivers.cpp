#include "drivers/surface/softkeydrivers.h"

#include "mirror/recipients/surface/softkeyrecipient.h"
#include "mirror/recipients/surface/softrotaryrecipient.h"
#include "protocol/core/system.h"
#include "protocol/wire/destinations.h"
#include "protocol/wire/log.h"
#include "protocol/wire/message.h"

namespace
{
constexpr UBYTE kParamSoftKeyAssign = cSoftKeyRecipient::PARAM_SOFTKEY_ASSIGN;
constexpr UBYTE kParamSoftKeyPress = cSoftKeyRecipient::PARAM_SOFTKEY_PRESS;
constexpr UBYTE kParamSoftRotaryAssign = cSoftRotaryRecipient::PARAM_SOFTROTARY_ASSIGN;
constexpr ULONG kShortLength = kParamMessageLength;
constexpr ULONG kRotaryLength = cSoftRotaryRecipient::kAssignMessageLength;
constexpr UBYTE kTypedForm = 1;
constexpr ULONG kPressStateByte = 6;

cRecipientBase* RecipientOf(eRegistryDest dest) { return gCMNetSystem ? gCMNetSystem->mRecipients[dest] : nullptr; }

// Record `index` of a surface recipient (parameter `param`), or null.
template <class Record>
const Record* MirrorRecord(const cRecipientBase* recipient, UWORD index, UBYTE param)
{
    if (recipient == nullptr)
        return nullptr;
    const void* raw = nullptr;
    recipient->GetNVValueForParam(index, 0, param, &raw);
    return static_cast<const Record*>(raw);
}

// A recall or whole-state update: the three system broadcasts.
bool IsSystemBroadcast(const UBYTE* m)
{
    return (m[1] == DEST_SCENEMANAGER && (m[2] == PARAM_BASE_SHOW_RECALL || m[2] == PARAM_BASE_SCENE_RECALL)) ||
           (m[1] == DEST_REGISTRY && m[2] == PARAM_BASE_NV_UPDATE);
}

void RegisterSystemBroadcasts(cKoDriverBase& driver)
{
    driver.Register(DEST_SCENEMANAGER, PARAM_BASE_SCENE_RECALL, 0);
    driver.Register(DEST_SCENEMANAGER, PARAM_BASE_SHOW_RECALL, 0);
    driver.Register(DEST_REGISTRY, PARAM_BASE_NV_UPDATE, 0);
}

void PrepareMessage(cCMNetMessage& msg, eRegistryDest dest, ULONG length, UBYTE framing)
{
    msg.SetLength(length);
    msg.Clear();
    msg.SetType(TD_MT_PARAM);
    msg.SetFramingFlag(framing);
    msg[0] = UBYTE(dest);
    msg[1] = UBYTE(dest);
}
}  // namespace

void RegisterSoftKeyMetaTypes()
{
    qRegisterMetaType<sNVSoftKey>("sNVSoftKey");
    qRegisterMetaType<sNVSoftRotary>("sNVSoftRotary");
}

// ---------------------------------------------------------------------------
// cQtSoftKeyDriver

cQtSoftKeyDriver::cQtSoftKeyDriver(eCMNetObjectScanStyle style, QObject* parent) : QObject(parent), cKoDriverBase(style)
{
    RegisterSoftKeyMetaTypes();
    PrepareMessage(mMessage, DEST_SOFTKEY, kShortLength, 0);
    for (UBYTE k = 0; k < kNumSurfaceSoftKeys; ++k)
        Register(DEST_SOFTKEY, kParamSoftKeyAssign, k);
    RegisterSystemBroadcasts(*this);
    mRecipient = RecipientOf(DEST_SOFTKEY);
    mQueue.Clear();
    emit SoftKeyBufferChangedSignal();
}

void cQtSoftKeyDriver::GetSoftKeys(sNVSoftKey out[kNumSurfaceSoftKeys]) const
{
    cCMNetLocker lock;
    for (UBYTE k = 0; k < kNumSurfaceSoftKeys; ++k)
    {
        const sNVSoftKey* rec = MirrorRecord<sNVSoftKey>(mRecipient, k, kParamSoftKeyAssign);
        out[k] = rec ? *rec : sNVSoftKey{};
    }
}

void cQtSoftKeyDriver::PushSoftKeyEdits(const QList<sSoftKeyEdit>& edits)
{
    QList<sSoftKeyEdit> valid;
    valid.reserve(edits.size());
    for (const sSoftKeyEdit& e : edits)
    {
        if (e.key < kNumSurfaceSoftKeys)
            valid.append(e);
        else
            LOG_ERROR("%s Invalid key %d", "PushSoftKeyEdits", int(e.key));
    }
    if (valid.isEmpty())
        return;
    mQueue.Append(valid);
    CMNetRequestScan(this);
}

void cQtSoftKeyDriver::PushSoftKeyEdit(const sNVSoftKey& record, UBYTE key)
{
    PushSoftKeyEdits({sSoftKeyEdit{record, key}});
}

void cQtSoftKeyDriver::ActionTick()
{
    const QList<sSoftKeyEdit> edits = mQueue.TakeAll();
    mMessage[2] = kParamSoftKeyAssign;
    for (const sSoftKeyEdit& e : edits)
    {
        cSoftKeyRecipient::BuildSoftKeyMessage(e.record, e.key, mMessage);
        Send(mMessage);
        emit SoftKeyChangedSignal(e.key, e.record);
    }
}

void cQtSoftKeyDriver::EntrypointMessage(cCMNetMessage& msg)
{
    if (msg.GetType() != TD_MT_PARAM || msg.GetLength() < kShortLength)
        return;
    const UBYTE* m = msg.GetData();
    if (m[1] == DEST_SOFTKEY && m[2] == kParamSoftKeyAssign)
    {
        const UBYTE key = m[3];
        if (key >= kNumSurfaceSoftKeys)
            return;
        mQueue.Clear();
        if (const sNVSoftKey* rec = MirrorRecord<sNVSoftKey>(mRecipient, key, kParamSoftKeyAssign))
            emit SoftKeyChangedSignal(key, *rec);
    }
    else if (IsSystemBroadcast(m))
    {
        mQueue.Clear();
        emit SoftKeyBufferChangedSignal();
    }
}

// ---------------------------------------------------------------------------
// cQtSoftRotaryDriver

cQtSoftRotaryDriver::cQtSoftRotaryDriver(eCMNetObjectScanStyle style, QObject* parent)
    : QObject(parent), cKoDriverBase(style)
{
    RegisterSoftKeyMetaTypes();
    PrepareMessage(mMessage, DEST_SOFTROTARY, kRotaryLength, kTypedForm);
    for (UBYTE r = 0; r < kNumSurfaceSoftRotaries; ++r)
        Register(DEST_SOFTROTARY, kParamSoftRotaryAssign, r);
    RegisterSystemBroadcasts(*this);
    mRecipient = RecipientOf(DEST_SOFTROTARY);
    mQueue.Clear();
    emit SoftRotaryBufferChangedSignal();
}

void cQtSoftRotaryDriver::GetSoftRotaries(sNVSoftRotary out[kNumSurfaceSoftRotaries]) const
{
    cCMNetLocker lock;
    for (UBYTE r = 0; r < kNumSurfaceSoftRotaries; ++r)
    {
        const sNVSoftRotary* rec = MirrorRecord<sNVSoftRotary>(mRecipient, r, kParamSoftRotaryAssign);
        out[r] = rec ? *rec : sNVSoftRotary{};
    }
}

void cQtSoftRotaryDriver::PushSoftRotaryEdits(const QList<sSoftRotaryEdit>& edits)
{
    QList<sSoftRotaryEdit> valid;
    valid.reserve(edits.size());
    for (const sSoftRotaryEdit& e : edits)
    {
        if (e.rotary < kNumSurfaceSoftRotaries)
            valid.append(e);
        else
            LOG_ERROR("%s Invalid rotary %d", "PushSoftRotaryEdits", int(e.rotary));
    }
    if (valid.isEmpty())
        return;
    mQueue.Append(valid);
    CMNetRequestScan(this);
}

void cQtSoftRotaryDriver::PushSoftRotaryEdit(const sNVSoftRotary& record, UBYTE rotary)
{
    PushSoftRotaryEdits({sSoftRotaryEdit{record, rotary}});
}

void cQtSoftRotaryDriver::ActionTick()
{
    const QList<sSoftRotaryEdit> edits = mQueue.TakeAll();
    mMessage[2] = kParamSoftRotaryAssign;
    for (const sSoftRotaryEdit& e : edits)
    {
        cSoftRotaryRecipient::BuildSoftRotaryMessage(e.record, e.rotary, mMessage);
        Send(mMessage);
        emit SoftRotaryChangedSignal(e.rotary, e.record);
    }
}

void cQtSoftRotaryDriver::EntrypointMessage(cCMNetMessage& msg)
{
    if (msg.GetType() != TD_MT_PARAM || msg.GetLength() < kShortLength)
        return;
    const UBYTE* m = msg.GetData();
    if (m[1] == DEST_SOFTROTARY && m[2] == kParamSoftRotaryAssign)
    {
        const UBYTE rotary = m[3];
        if (rotary >= kNumSurfaceSoftRotaries)
            return;
        mQueue.Clear();
        if (const sNVSoftRotary* rec = MirrorRecord<sNVSoftRotary>(mRecipient, rotary, kParamSoftRotaryAssign))
            emit SoftRotaryChangedSignal(rotary, *rec);
    }
    else if (IsSystemBroadcast(m))
    {
        mQueue.Clear();
        emit SoftRotaryBufferChangedSignal();
    }
}

// ---------------------------------------------------------------------------
// cQtSoftKeyRecallDriver

cQtSoftKeyRecallDriver::cQtSoftKeyRecallDriver(UBYTE key, eCMNetObjectScanStyle style, QObject* parent)
    : QObject(parent), cKoDriverBase(style), mKey(key)
{
    RegisterSoftKeyMetaTypes();
    if (key >= kNumSurfaceSoftKeys)
        LOG_ERROR("%s Invalid key %d", "cQtSoftKeyRecallDriver", int(key));
    Register(DEST_SOFTKEY, kParamSoftKeyAssign, key);
    RegisterSystemBroadcasts(*this);
    PrepareMessage(mMessage, DEST_SOFTKEY, kShortLength, 0);
    mMessage[2] = kParamSoftKeyPress;
    mMessage[3] = key;
    {
        cDriverMutexLocker lock(mMutex);
        mPending = false;
    }
    connect(this, &cQtSoftKeyRecallDriver::softKeyChanged, this, &cQtSoftKeyRecallDriver::updateName);
    ReadRecord();
    emit softKeyChanged(mSoftKey);
}

void cQtSoftKeyRecallDriver::ReadRecord()
{
    mRecipient = RecipientOf(DEST_SOFTKEY);
    if (const sNVSoftKey* rec = MirrorRecord<sNVSoftKey>(mRecipient, mKey, kParamSoftKeyAssign))
        mSoftKey = *rec;
}

void cQtSoftKeyRecallDriver::setValue(UWORD value)
{
    {
        cDriverMutexLocker lock(mMutex);
        mPresses.append(value != 0 ? 1 : 0);
        mPending = true;
    }
    CMNetRequestScan(this);
}

void cQtSoftKeyRecallDriver::ActionTick()
{
    if (GetScanStyle() == CMNET_OBJ_SCAN_NONE)
        return;
    QList<UBYTE> presses;
    {
        cDriverMutexLocker lock(mMutex);
        if (!mPending)
            return;
        mPending = false;
        presses = std::exchange(mPresses, QList<UBYTE>());
    }
    for (UBYTE pressed : presses)
    {
        mMessage[kPressStateByte] = pressed;
        Send(mMessage);
    }
}

void cQtSoftKeyRecallDriver::EntrypointMessage(cCMNetMessage& msg)
{
    if (msg.GetType() != TD_MT_PARAM || msg.GetLength() < kShortLength)
        return;
    const UBYTE* m = msg.GetData();
    if (m[1] == DEST_SOFTKEY && m[2] == kParamSoftKeyAssign)
    {
        if (m[3] != mKey)
            return;
        sNVSoftKey rec = mSoftKey;
        rec.type = m[4];
        if (rec.type == cSoftKeyRecipient::SOFTKEY_TYPE_RECALL_SCENE)
        {
            rec.index = ReadLE16(m + 5);
            rec.subtype = 0;
        }
        else
        {
            rec.subtype = m[5];
            rec.index = m[6];
        }
        if (SoftKeyEquals(rec, mSoftKey))
            return;
        mSoftKey = rec;
        emit softKeyChanged(mSoftKey);
    }
    else if (IsSystemBroadcast(m))
    {
        ReadRecord();
        emit softKeyChanged(mSoftKey);
    }
}

void cQtSoftKeyRecallDriver::updateName(sNVSoftKey) {}
