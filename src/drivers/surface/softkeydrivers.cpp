/*
 * Carries assignment records and button presses between the GUI thread and the console. Edits and
 * presses are queued under a mutex, a scan is requested, and ActionTick empties the queue and
 * sends one message per entry from a reused buffer. In the other direction EntrypointMessage
 * handles console changes: the assignment drivers use the message only to learn which record
 * changed and read it from the mirror, while the button driver decodes the record from the message
 * itself. Recalls and whole-state updates make the button driver re-read its record, whereas the
 * editors are only told that their buffer changed.
 */
#include "drivers/surface/softkeydrivers.h"

#include "drivers/surface/surfacemessages.h"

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
// Byte of the press message that ActionTick overwrites with 1 or 0 before each send; the rest
// stays as the constructor prepared it.
constexpr ULONG kPressStateByte = 6;

cRecipientBase* RecipientOf(eRegistryDest dest) { return gCMNetSystem ? gCMNetSystem->mRecipients[dest] : nullptr; }

// Record `index` of a surface recipient (parameter `param`), or null.
template <class Record>
const Record* MirrorRecordOf(const cRecipientBase* recipient, UWORD index, UBYTE param)
{
    if (recipient == nullptr)
        return nullptr;
    // Starts as null so that a recipient which supplies no record yields null, which callers must
    // check.
    const void* raw = nullptr;
    recipient->GetNVValueForParam(index, 0, param, &raw);
    return static_cast<const Record*>(raw);
}
}  // namespace

void RegisterSoftKeyMetaTypes()
{
    qRegisterMetaType<sNVSoftKey>("sNVSoftKey");
    qRegisterMetaType<sNVSoftRotary>("sNVSoftRotary");
}

void sSoftKeyTraits::Build(const sNVSoftKey& record, UBYTE key, cCMNetMessage& msg)
{
    cSoftKeyRecipient::BuildSoftKeyMessage(record, key, msg);
}

void sSoftRotaryTraits::Build(const sNVSoftRotary& record, UBYTE rotary, cCMNetMessage& msg)
{
    cSoftRotaryRecipient::BuildSoftRotaryMessage(record, rotary, msg);
}

// ---------------------------------------------------------------------------
// cSurfaceAssignDriver

template <class Traits>
cSurfaceAssignDriver<Traits>::cSurfaceAssignDriver(eCMNetObjectScanStyle style) : cKoDriverBase(style)
{
    RegisterSoftKeyMetaTypes();
    PrepareParamMessage(mMessage, Traits::kDest, Traits::kParam, Traits::kLength, Traits::kFraming);
    // Each index is registered as its own channel, so changes to all 32 records reach
    // EntrypointMessage.
    for (UBYTE i = 0; i < kCount; ++i)
        Register(eRegistryDest(Traits::kDest), Traits::kParam, i);
    RegisterRecallAndStateUpdate(*this);
    // Looked up once and kept. If it is null, ReadAll returns zeroed records and a single-record
    // change is not reported.
    mRecipient = RecipientOf(eRegistryDest(Traits::kDest));
    mQueue.Clear();
}

template <class Traits>
const typename Traits::Record* cSurfaceAssignDriver<Traits>::MirrorRecord(UBYTE index) const
{
    return MirrorRecordOf<Record>(mRecipient, index, Traits::kParam);
}

template <class Traits>
void cSurfaceAssignDriver<Traits>::ReadAll(Record out[kCount]) const
{
    // Held across the whole loop so that the 32 records belong to one state of the mirror.
    cCMNetLocker lock;
    for (UBYTE i = 0; i < kCount; ++i)
    {
        const Record* rec = MirrorRecord(i);
        out[i] = rec ? *rec : Record{};
    }
}

template <class Traits>
void cSurfaceAssignDriver<Traits>::Push(const QList<Edit>& edits)
{
    QList<Edit> valid;
    valid.reserve(edits.size());
    for (const Edit& e : edits)
    {
        // Valid indexes are 0 to 31. With edits for 3, 32 and 7, the second is logged and the
        // other two are still queued in their order.
        if (Traits::IndexOf(e) < kCount)
            valid.append(e);
        else
            LOG_ERROR("%s Invalid %s %d", "Push", Traits::kWhat, int(Traits::IndexOf(e)));
    }
    if (valid.isEmpty())
        return;
    // The edits are queued before the scan is requested, so the tick it causes finds them.
    mQueue.Append(valid);
    CMNetRequestScan(this);
}

template <class Traits>
void cSurfaceAssignDriver<Traits>::ActionTick()
{
    // The queue is swapped out under its mutex, so sending and the Changed hook run without that
    // lock; an edit pushed meanwhile waits for a later tick.
    const QList<Edit> edits = mQueue.TakeAll();
    mMessage[2] = Traits::kParam;
    for (const Edit& e : edits)
    {
        Traits::Build(e.record, Traits::IndexOf(e), mMessage);
        Send(mMessage);
        // The driver's own edits are reported too, with the record as sent and not as read back
        // from the mirror.
        Changed(Traits::IndexOf(e), e.record);
    }
}

template <class Traits>
void cSurfaceAssignDriver<Traits>::EntrypointMessage(cCMNetMessage& msg)
{
    if (msg.GetType() != TD_MT_PARAM || msg.GetLength() < kParamMessageLength)
        return;
    const UBYTE* m = msg.GetData();
    if (m[1] == Traits::kDest && m[2] == Traits::kParam)
    {
        const UBYTE index = m[3];
        if (index >= kCount)
            return;
        // Drops the waiting edits for every index, not only this one: a change to key 4 also
        // discards a queued edit of key 9. An index out of range has returned above and leaves the
        // queue alone.
        mQueue.Clear();
        if (const Record* rec = MirrorRecord(index))
            Changed(index, *rec);
    }
    else if (IsRecallOrStateUpdate(m[1], m[2]))
    {
        mQueue.Clear();
        BufferChanged();
    }
}

// The member bodies are visible only in this file and the header declares both instantiations
// extern, so another traits type needs its own line here.
template class cSurfaceAssignDriver<sSoftKeyTraits>;
template class cSurfaceAssignDriver<sSoftRotaryTraits>;

cQtSoftKeyDriver::cQtSoftKeyDriver(eCMNetObjectScanStyle style, QObject* parent)
    : QObject(parent), cSurfaceAssignDriver(style)
{
    emit SoftKeyBufferChangedSignal();
}

cQtSoftRotaryDriver::cQtSoftRotaryDriver(eCMNetObjectScanStyle style, QObject* parent)
    : QObject(parent), cSurfaceAssignDriver(style)
{
    emit SoftRotaryBufferChangedSignal();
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
    RegisterRecallAndStateUpdate(*this);
    PrepareParamMessage(mMessage, DEST_SOFTKEY, kParamSoftKeyPress);
    mMessage[3] = key;
    {
        cDriverMutexLocker lock(mMutex);
        mPending = false;
    }
    // Connected before the first emit below, so updateName also receives the initial record.
    connect(this, &cQtSoftKeyRecallDriver::softKeyChanged, this, &cQtSoftKeyRecallDriver::updateName);
    ReadRecord();
    emit softKeyChanged(mSoftKey);
}

void cQtSoftKeyRecallDriver::ReadRecord()
{
    mRecipient = RecipientOf(DEST_SOFTKEY);
    // When the mirror gives no record, mSoftKey keeps its previous value.
    if (const sNVSoftKey* rec = MirrorRecordOf<sNVSoftKey>(mRecipient, mKey, kParamSoftKeyAssign))
        mSoftKey = *rec;
}

void cQtSoftKeyRecallDriver::setValue(UWORD value)
{
    {
        cDriverMutexLocker lock(mMutex);
        // Any non-zero value counts as a press, so 5 is stored as 1. Entries are appended and
        // never merged, so a press and release before the same tick both go out.
        mPresses.append(value != 0 ? 1 : 0);
        mPending = true;
    }
    CMNetRequestScan(this);
}

void cQtSoftKeyRecallDriver::ActionTick()
{
    // Returns before touching the queue, so presses made under this scan style stay pending.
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
    if (msg.GetType() != TD_MT_PARAM || msg.GetLength() < kParamMessageLength)
        return;
    const UBYTE* m = msg.GetData();
    if (m[1] == DEST_SOFTKEY && m[2] == kParamSoftKeyAssign)
    {
        if (m[3] != mKey)
            return;
        // Starts from the stored record so that fields the message does not carry keep their
        // values.
        sNVSoftKey rec = mSoftKey;
        rec.type = m[4];
        // The type decides how bytes 5 and 6 are read. For a scene recall they form one
        // little-endian number, so 0x2C 0x01 gives index 300; for other types they are subtype
        // 0x2C and index 1.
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
        // An unchanged assignment emits nothing, unlike the recall branch below, which emits even
        // if the record is the same.
        if (SoftKeyEquals(rec, mSoftKey))
            return;
        mSoftKey = rec;
        emit softKeyChanged(mSoftKey);
    }
    else if (IsRecallOrStateUpdate(m[1], m[2]))
    {
        ReadRecord();
        emit softKeyChanged(mSoftKey);
    }
}

void cQtSoftKeyRecallDriver::updateName(sNVSoftKey) {}
