/*
 * Carries messages from the posting threads to the recipient of each destination, and drives the
 * periodic ticks. PostMessage puts a message into a pooled node on a fixed ring and wakes the
 * dispatch thread if it may be asleep; DrainMessageBuffer passes the nodes in order to
 * SendLocalMessage, which picks the recipient by type and destination. Tick parameters come the
 * same way and end in TickListA or TickListB, which walk lists threaded through the endpoints
 * themselves. Lock order matters: the dispatch mutex comes before the tick mutex, and the wait
 * mutex before the buffer mutex.
 */
#include "protocol/core/system.h"

#include <algorithm>

#include <QMutexLocker>
#include <QWaitCondition>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "protocol/wire/log.h"

namespace
{
QWaitCondition* sDispatchWait = nullptr;  // guarded by CMNetDispatchWaitMutex()
// Raised by the dispatch thread around its sleep, so that a post made while it is busy skips the
// wait mutex and the wake-up call.
std::atomic<bool> sDispatchMaySleep{false};

void WakeDispatch()
{
    // Held across the call so that the condition cannot be withdrawn and destroyed between the
    // test and wakeAll.
    QMutexLocker lock(&CMNetDispatchWaitMutex());
    if (sDispatchWait)
        sDispatchWait->wakeAll();
}
}  // namespace

void CMNetSetDispatchMaySleep(bool maySleep) { sDispatchMaySleep.store(maySleep); }

QMutex& CMNetDispatchWaitMutex()
{
    // A local static is built on first use, so the mutex is ready whichever caller comes first.
    static QMutex mutex;
    return mutex;
}

void CMNetPublishDispatchWait(QWaitCondition* condition)
{
    // The owner publishes null before destroying its condition. Once this returns, no waker can
    // still be using the old pointer.
    QMutexLocker lock(&CMNetDispatchWaitMutex());
    sDispatchWait = condition;
}

// ---------------------------------------------------------------------------

cRegistryRecipient::cRegistryRecipient(cNVData* nvData) : cRecipientBase(nvData, kRows, kKeys) {}

ULONG cRegistryRecipient::GetNVValueForParam(UWORD channel, UBYTE mix, UBYTE param, const void** raw) const
{
    if (param == kParamFXUnitType)
    {
        // For this parameter channel is the index of the FX unit; mix is ignored and raw is not
        // written.
        if (channel >= kFXUnits)
        {
            LOG_ERROR("%s - FX unit out of range %d", "GetNVValueForParam", int(channel));
            return 0;
        }
        return GetFXUnitType(channel);
    }
    LOG_ERROR("cGetNVValueForParam(%d, %d, %d,void) - Unhandled", int(channel), int(mix), int(param));
    return 0;
}

// Turns a message into a (row, key) pair of the registry's inform table. Parameter messages use
// their parameter number as the row; other types get a fixed row, so both kinds share one number
// space and a listener registers under the row chosen here.
void cRegistryRecipient::Inform(cCMNetMessage& msg, cCMNetObject* sender)
{
    UBYTE row = 0;
    int key = 0;
    switch (msg.mType)
    {
        case TD_MT_PARAM:
        {
            // The full length is required because the key may come from byte 3 or from bytes 5-6.
            if (msg.GetLength() < kParamMessageLength)
            {
                LOG_ERROR("%s Unexpected Length:%u", "cRegistryRecipient::Inform", msg.GetLength());
                return;
            }
            row = msg[2];
            if (row == PARAM_BASE_LIB_RECALL || row == 8)
            {
                key = msg[3];
            }
            else if (row == 5)
            {
                // A value of 75 gives key 75, or key 3 when byte 3 is 14. A value of 70 with byte
                // 3 at 14 gives -2, which is why key is a signed int and is tested below.
                key = ReadLE16(msg.GetData() + 5);
                if (msg[3] == 14)  // CPR_TYPE_MIX_SENDS: the index is the mix's channel
                    key -= 72;
            }
            break;
        }
        case TD_MT_DISCOVERY_REPLY: row = 14; break;
        case TD_MT_SYNC_REPLY: row = 3; break;
        case 6: row = 20; break;
        case 7: row = 21; break;
        case 9: row = 25; break;
        case TD_MT_FEATURE_SET_REPLY: row = 15; break;
        case TD_MT_SOCKET_MAPPER_SYNC_REPLY: row = 16; break;
        case TD_MT_MIDI_STRIP_SYNC_REPLY: row = 18; break;
        case TD_MT_USERS_SYNC_REPLY: row = 27; break;
        case 22:
        case 23:
        case 24: row = msg.mType; break;
        case 25: row = 28; break;
        default: row = 0; break;
    }
    // Tested before narrowing: as a UWORD, -2 would turn into 65534 and the log would show the
    // wrong key.
    if (key < 0 || key >= int(kKeys))
    {
        LOG_ERROR("%s - Key out of range %d (row %d)", "cRegistryRecipient::Inform", key, int(row));
        return;
    }
    InformListeners(row, UWORD(key), msg, sender);
}

// ---------------------------------------------------------------------------

cCMNetSystem::cCMNetSystem(cNVData* nvData) : cRegistryRecipient(nvData)
{
    std::lock_guard<cSpinMutex> buffer(mBufferMutex);
    {
        std::lock_guard<std::recursive_mutex> ticks(mTickListMutex);
        mScanOnceIndex = 0;
    }
    mScanOnceTaken = false;
    mDispatchRunning = true;
    mOffline = true;
    mEditorSync = false;
    mWriteIndex = 0;
    mReadIndex = 0;
    mMessageCount = 0;
    mMessagePool = std::make_unique<cCMNetMessagePool>();
    mPoolsFullLogged = false;
    // Stands in each slot that has no recipient, so that dispatch can call through a slot without
    // a null test for as long as the hub lives.
    mNullRecipient = std::make_unique<cNullRecipient>(nvData);
    mOwnedRecipients.reserve(kRegistryDestCount);
    for (cRecipientBase*& slot : mRecipients)
        slot = mNullRecipient.get();
}

cCMNetSystem::~cCMNetSystem()
{
    {
        std::lock_guard<std::recursive_mutex> ticks(mTickListMutex);
        // Unlinking one by one, instead of dropping the heads, also resets the links stored inside
        // the objects, so an endpoint that outlives the hub keeps no pointer to a neighbour.
        for (int list = 0; list < 4; ++list)
            ClearList(list);
    }
    {
        std::lock_guard<cSpinMutex> buffer(mBufferMutex);
        // From here on AddMessageToMessageBuffer finds no pool and refuses the message.
        mMessagePool.reset();  // the nodes still in the ring go with it
        mReadIndex = mWriteIndex = 0;
        mMessageCount = 0;
    }
    // Must come before mNullRecipient is reset, because it points the slots at that object while
    // the recipients are destroyed.
    DeleteRecipients();
    mResponderHub.reset();
    for (cRecipientBase*& slot : mRecipients)
        slot = nullptr;
    mNullRecipient.reset();
    // Another hub may have been put in the global meanwhile; that one must stay.
    if (gCMNetSystem == this)
        gCMNetSystem = nullptr;
}

// Puts a recipient in a slot and takes ownership; on failure the recipient passed in is destroyed.
// The inform lists of the one replaced are not carried over, so its listeners have to register
// again.
bool cCMNetSystem::AdoptRecipient(int dest, std::unique_ptr<cRecipientBase> recipient)
{
    if (dest < 0 || dest >= kRegistryDestCount || !recipient)
    {
        LOG_ERROR("%s - Destination out of range %d", "InstallRecipient", dest);
        return false;
    }
    // This may be the null recipient or the hub itself. Neither is in mOwnedRecipients, so the
    // erase below then removes nothing.
    cRecipientBase* previous = mRecipients[dest];
    mRecipients[dest] = recipient.get();
    mOwnedRecipients.push_back(std::move(recipient));
    // A recipient the hub owned and that now stands in no slot goes.
    if (std::find(std::begin(mRecipients), std::end(mRecipients), previous) == std::end(mRecipients))
        std::erase_if(mOwnedRecipients, [previous](const auto& owned) { return owned.get() == previous; });
    return true;
}

void cCMNetSystem::DeleteRecipients()
{
    // Slots are redirected before the owners are cleared, so none points at a destroyed recipient.
    // A slot holding the hub itself is kept, since the hub is not in the owned list.
    for (cRecipientBase*& slot : mRecipients)
        if (slot != this)
            slot = mNullRecipient.get();
    mOwnedRecipients.clear();
}

// --- dispatch ----------------------------------------------------------------

void cCMNetSystem::SendLocalMessage(cCMNetMessage& msg, cCMNetObject* sender)
{
    // Recursive, so a recipient or listener called from here may send another message on the same
    // thread. Other threads wait until the whole delivery is over.
    std::lock_guard<std::recursive_mutex> lock(mDispatchMutex);
    switch (msg.mType)
    {
        case TD_MT_DISCOVERY_REPLY:
        case 9:
        case TD_MT_FEATURE_SET_REPLY:
        case 6:
        case 7:
        case 22:
        case 23:
        case 24:
        // The null sender means that no listener is skipped, not even the endpoint that sent the
        // message.
        case 25: mRecipients[DEST_REGISTRY]->Inform(msg, nullptr); break;
        case TD_MT_SYNC_REPLY:
            // Listeners are told first and the recipient handles the reply second. When the hub
            // itself stands in this slot, a listener therefore runs before DeliverStateImage.
            mRecipients[DEST_REGISTRY]->Inform(msg, nullptr);
            mRecipients[DEST_REGISTRY]->EntrypointMessage(msg, sender);
            break;
        case TD_MT_PARAM:
        {
            // A short parameter message would make every recipient read stale
            // bytes: drop it here, before anyone acts on it.
            if (msg.GetLength() < kParamMessageLength)
            {
                LOG_ERROR("%s Unexpected Length:%u", "SendLocalMessage", msg.GetLength());
                break;
            }
            const UBYTE dest = msg[1];
            if (dest >= kRegistryDestCount)
                LOG_ERROR("%s - Destination out of range %d", "SendLocalMessage", int(dest));
            else
                mRecipients[dest]->EntrypointMessage(msg, sender);
            // Messages drained from the ring have a null sender, so what came in that way is not
            // sent out again. A destination out of range skips only the local recipient, not this
            // step.
            if (sender)
            {
                ::SendToNetwork(msg);
                if (mResponderHub)
                    mResponderHub->EntrypointMessage(msg, sender);
            }
            break;
        }
        case TD_MT_HEARTBEAT: break;
        default:
            // Hook for further message types; returning false means the type is unknown and gets
            // it logged.
            if (!SendUnhandledLocalMessage(msg, sender))
                LOG_ERROR("cCMNetSystem::SendLocalMessage Unhandled Message.mType:%d", int(msg.mType));
            break;
    }
}

// Local delivery only: neither the network nor the responder hub sees the message. Unlike
// SendLocalMessage it takes no dispatch lock, and a destination out of range is dropped without a
// log.
void cCMNetSystem::DeliverToDestination(cCMNetMessage& msg)
{
    // As in SendLocalMessage: no recipient sees a short parameter message.
    if (msg.GetLength() < 2 || (msg.mType == TD_MT_PARAM && msg.GetLength() < kParamMessageLength))
    {
        LOG_ERROR("%s Unexpected Length:%u", "DeliverToDestination", msg.GetLength());
        return;
    }
    const UBYTE dest = msg[1];
    if (dest < kRegistryDestCount)
        mRecipients[dest]->EntrypointMessage(msg, nullptr);
}

void cCMNetSystem::EntrypointMessage(cCMNetMessage& msg, cCMNetObject* sender)
{
    if (msg.mType == TD_MT_SYNC_REPLY)
    {
        DeliverStateImage(msg);
        return;
    }
    if (msg.mType != TD_MT_PARAM)
        return;
    // Only byte 2 is read here, so three bytes are enough.
    if (msg.GetLength() < 3)
    {
        LOG_ERROR("%s Unexpected Length:%u", "cCMNetSystem::EntrypointMessage", msg.GetLength());
        return;
    }
    switch (msg[2])
    {
        case PARAM_BASE_INIT:
            LOG_ERROR("cCMNetSystem::%s - PARAM_BASE_INIT Not implemented", "EntrypointMessage");
            break;
        case PARAM_BASE_SHOW_RECALL:
            LOG_ERROR("cCMNetSystem::%s - PARAM_BASE_SHOW_RECALL Not implemented", "EntrypointMessage");
            break;
        case PARAM_BASE_SCENE_RECALL:
            LOG_ERROR("cCMNetSystem::%s - PARAM_BASE_SCENE_RECALL Not implemented", "EntrypointMessage");
            break;
        case PARAM_BASE_USER_LOGIN:
            LOG_ERROR("cCMNetSystem::%s - PARAM_BASE_USER_LOGIN Not implemented", "EntrypointMessage");
            break;
        // Because a tick is an ordinary parameter message, it runs in its turn among the data
        // messages, with the dispatch mutex already held by SendLocalMessage.
        case PARAM_BASE_TICK_A: TickListA(); break;
        case PARAM_BASE_TICK_B: TickListB(); break;
        case PARAM_BASE_NV_UPDATE: Inform(msg, sender); break;
        default: break;
    }
}

void cCMNetSystem::WaitForDispatch()
{
    // Taking the mutex waits for the delivery another thread is in the middle of, not for the ring
    // to empty. A thread that already holds it, such as a listener being called, passes straight
    // through.
    mDispatchMutex.lock();
    mDispatchMutex.unlock();
}

// --- ring --------------------------------------------------------------------

bool cCMNetSystem::AddMessageToMessageBuffer(const cCMNetMessage& msg)
{
    std::lock_guard<cSpinMutex> lock(mBufferMutex);
    if (!mMessagePool)
        return false;
    sCMNetMessageList* node = mMessagePool->GetCMNetMessageList(msg.GetLength());
    if (!node)
    {
        // Logged once per flag, since a full pool would otherwise log each post that fails.
        if (!mPoolsFullLogged)
        {
            LOG_ERROR("Message Pools Full, Message->GetLength() = %d", int(msg.GetLength()));
            mPoolsFullLogged = true;
        }
        return false;
    }
    // One slot always stays free, so equal indexes can only mean empty. With 8 slots, read index 0
    // and write index 7, next wraps to 0 and the post is refused with 7 messages queued.
    const int next = mWriteIndex + 1 == kRingSlots ? 0 : mWriteIndex + 1;
    if (next == mReadIndex)
    {
        // Never overwrite an unread slot: drop the message, give the node back.
        cCMNetMessagePool::ReturnCMNetMessageList(node);
        if (!mRingFullLogged)
        {
            LOG_ERROR("Message Ring Full, Message->GetLength() = %d", int(msg.GetLength()));
            mRingFullLogged = true;
        }
        return false;
    }
    // Changed under the buffer mutex, which provides the ordering, so relaxed is enough. Readers
    // without the lock get only a hint; IsMessageBufferEmpty gives the firm answer.
    mMessageCount.fetch_add(1, std::memory_order_relaxed);
    node->mMessage = msg;
    // The node is filled before the write index moves on, because the drain reads the slots below
    // that index without the lock.
    mMessageBuffer[mWriteIndex] = node;
    mWriteIndex = next;
    return true;
}

bool cCMNetSystem::PostMessage(const cCMNetMessage& msg)
{
    // The buffer mutex is released again before WakeDispatch takes the wait mutex. The dispatch
    // thread takes the two in the opposite order, so nesting them here could deadlock.
    const bool queued = AddMessageToMessageBuffer(msg);
    // The dispatch thread raises the flag under the wait mutex before it
    // tests the ring for the last time; that test takes the buffer mutex we
    // just released, so a thread about to sleep is always seen here.
    if (queued && sDispatchMaySleep.load())
        WakeDispatch();
    return queued;
}

bool cCMNetSystem::IsMessageBufferEmpty()
{
    std::lock_guard<cSpinMutex> lock(mBufferMutex);
    return mReadIndex == mWriteIndex;
}

// For one thread at a time, and not to be called from a listener: mReadIndex moves only after a
// batch, so a nested call would start again at the message being dispatched.
void cCMNetSystem::DrainMessageBuffer()
{
    // Writers only ever fill the slot at mWriteIndex, and a slot counts as
    // taken until mReadIndex passes it, so the slots between the read index
    // and the write index seen under the lock can be dispatched without it.
    // One lock per batch both returns the nodes just dispatched and picks up
    // what was queued meanwhile; messages still go out strictly in order.
    int read;
    int end;
    {
        std::lock_guard<cSpinMutex> lock(mBufferMutex);
        read = mReadIndex;
        end = mWriteIndex;
    }
    while (read != end)
    {
        int next = read;
        // The flag is tested before each message, so a stop takes effect after the current one and
        // leaves the rest in the ring.
        while (next != end && mDispatchRunning.load(std::memory_order_relaxed))
        {
            SendLocalMessage(mMessageBuffer[next]->mMessage, nullptr);
            next = next + 1 == kRingSlots ? 0 : next + 1;
        }
        std::lock_guard<cSpinMutex> lock(mBufferMutex);
        // With 8 slots, read 6 and end 2, the batch is slots 6, 7, 0 and 1, and next stops at 2.
        // Until mReadIndex is set below, writers still count these slots as full.
        for (int i = read; i != next; i = i + 1 == kRingSlots ? 0 : i + 1)
        {
            cCMNetMessagePool::ReturnCMNetMessageList(mMessageBuffer[i]);
            mMessageBuffer[i] = nullptr;
            mMessageCount.fetch_sub(1, std::memory_order_relaxed);
        }
        mReadIndex = next;
        read = next;
        // Picks up what was posted during the batch. Once dispatch has stopped, end equals read
        // and the loop finishes.
        end = mDispatchRunning.load(std::memory_order_relaxed) ? mWriteIndex : next;
    }
}

// --- tick lists ----------------------------------------------------------------

void cCMNetSystem::Append(int list, cCMNetObject* object)
{
    // Each object carries one link per list, so adding allocates nothing and an object can be on
    // several lists at once. Callers of these list helpers hold mTickListMutex.
    cCMNetObject::sTickLink& link = object->mTickLinks[list];
    // A second add is ignored and the object keeps its place.
    if (link.linked)
        return;
    link.linked = true;
    link.next = nullptr;
    link.prev = mListTail[list];
    if (mListTail[list])
        mListTail[list]->mTickLinks[list].next = object;
    else
        mListHead[list] = object;
    mListTail[list] = object;
}

void cCMNetSystem::Unlink(int list, cCMNetObject* object)
{
    cCMNetObject::sTickLink& link = object->mTickLinks[list];
    if (!link.linked)
        return;
    // With A, B and C on the list and A being ticked, the cursor is B; removing B moves it to C,
    // so the walk does not step onto an unlinked object.
    if (mWalkNext[list] == object)
        mWalkNext[list] = link.next;
    if (link.prev)
        link.prev->mTickLinks[list].next = link.next;
    else
        mListHead[list] = link.next;
    if (link.next)
        link.next->mTickLinks[list].prev = link.prev;
    else
        mListTail[list] = link.prev;
    // Back to the unlinked state, which makes a second removal harmless and allows a later add.
    link = cCMNetObject::sTickLink();
}

void cCMNetSystem::ClearList(int list)
{
    while (mListHead[list])
        Unlink(list, mListHead[list]);
    // A walk in progress finds a null cursor and ends after the current tick.
    mWalkNext[list] = nullptr;
}

void cCMNetSystem::WalkList(int list)
{
    // The cursor lives in the hub so that Unlink can move it past an object
    // removed during the walk (the object being ticked or any other).
    cCMNetObject* const outer = mWalkNext[list];
    cCMNetObject* object = mListHead[list];
    while (object)
    {
        // Read before the tick, since the object may remove itself or be destroyed in it and is
        // not touched afterwards. An object appended during the last object's tick waits for the
        // next walk.
        mWalkNext[list] = object->mTickLinks[list].next;
        object->ActionTick();
        object = mWalkNext[list];
    }
    // The tick mutex is recursive, so a tick may walk the same list again; restoring the cursor
    // lets the outer walk go on where it was.
    mWalkNext[list] = outer;
}

void cCMNetSystem::AddToTickListA(cCMNetObject* object)
{
    if (!object)
        return;
    std::lock_guard<std::recursive_mutex> lock(mTickListMutex);
    Append(kListA, object);
}

void cCMNetSystem::AddToTickListB(cCMNetObject* object)
{
    if (!object)
        return;
    std::lock_guard<std::recursive_mutex> lock(mTickListMutex);
    Append(kListB, object);
}

void cCMNetSystem::RemoveFromTickListA(cCMNetObject* object)
{
    if (!object)
        return;
    std::lock_guard<std::recursive_mutex> lock(mTickListMutex);
    Unlink(kListA, object);
}

void cCMNetSystem::RemoveFromTickListB(cCMNetObject* object)
{
    if (!object)
        return;
    std::lock_guard<std::recursive_mutex> lock(mTickListMutex);
    Unlink(kListB, object);
}

void cCMNetSystem::AddToScanOnceList(cCMNetObject* object)
{
    if (!object)
        return;
    std::lock_guard<std::recursive_mutex> lock(mTickListMutex);
    // Joins the list now collecting requests, which the next TickListA takes whole.
    Append(kScanOnce0 + mScanOnceIndex, object);
    mScanOnceTaken.store(false);
}

void cCMNetSystem::RemoveFromScanOnceList(cCMNetObject* object)
{
    if (!object)
        return;
    std::lock_guard<std::recursive_mutex> lock(mTickListMutex);
    // The object may be on either list, as the collecting index flips each time a list is taken.
    Unlink(kScanOnce0, object);
    Unlink(kScanOnce1, object);
}

void cCMNetSystem::TickListA()
{
    // Dispatch mutex first, as on the path from SendLocalMessage, which already holds it. A thread
    // holding only the tick mutex must therefore not send a message or start a tick.
    std::lock_guard<std::recursive_mutex> dispatch(mDispatchMutex);
    std::lock_guard<std::recursive_mutex> ticks(mTickListMutex);
    WalkList(kListA);
    // False means a request came in since the last take. It is set before the ticks run, so a
    // request made by one of them clears it again and is served by the next call.
    if (!mScanOnceTaken.exchange(true))
    {
        const int noted = kScanOnce0 + mScanOnceIndex;
        // With index 0, list kScanOnce0 is emptied now while new requests gather on kScanOnce1. An
        // object that asks again in each tick thus runs once per call instead of looping here.
        mScanOnceIndex ^= 1;
        // Each object leaves the list before its tick, so a request it makes
        // goes to the other list, and removing any object is safe.
        while (cCMNetObject* object = mListHead[noted])
        {
            Unlink(noted, object);
            object->ActionTick();
        }
    }
}

void cCMNetSystem::TickListB()
{
    std::lock_guard<std::recursive_mutex> dispatch(mDispatchMutex);
    std::lock_guard<std::recursive_mutex> ticks(mTickListMutex);
    // Scan-once requests are not served here, only by TickListA.
    WalkList(kListB);
}

bool cCMNetSystem::IsOnTickListA(const cCMNetObject* object)
{
    std::lock_guard<std::recursive_mutex> lock(mTickListMutex);
    return object && object->mTickLinks[kListA].linked;
}

bool cCMNetSystem::IsOnTickListB(const cCMNetObject* object)
{
    std::lock_guard<std::recursive_mutex> lock(mTickListMutex);
    return object && object->mTickLinks[kListB].linked;
}

bool cCMNetSystem::IsOnScanOnceList(const cCMNetObject* object)
{
    std::lock_guard<std::recursive_mutex> lock(mTickListMutex);
    // False during an object's own scan-once tick, as it is unlinked first, unless it has asked
    // again.
    return object && (object->mTickLinks[kScanOnce0].linked || object->mTickLinks[kScanOnce1].linked);
}

// --- inform lists through the hub ----------------------------------------------

void cCMNetSystem::AddToInformList(cCMNetObject* object, UBYTE dest, UBYTE param, UWORD channel)
{
    if (dest >= kRegistryDestCount)
    {
        LOG_ERROR("%s - Destination out of range %d", "AddToInformList", int(dest));
        return;
    }
    // A slot without a recipient holds the null recipient, which has no parameters: the call is
    // logged and nothing is registered. The recipient must therefore be installed before its
    // listeners register.
    mRecipients[dest]->AddToInformList(object, param, channel);
}

void cCMNetSystem::RemoveFromInformList(cCMNetObject* object, UBYTE dest, UBYTE param, UWORD channel)
{
    if (dest >= kRegistryDestCount)
    {
        LOG_ERROR("%s - Destination out of range %d", "RemoveFromInformList", int(dest));
        return;
    }
    // Destination, parameter and channel must be the ones used to add; another list is not
    // searched.
    mRecipients[dest]->RemoveFromInformList(object, param, channel);
}

void cCMNetSystem::AddToAllChannelInformList(cCMNetObject* object, UBYTE dest, UBYTE param)
{
    if (dest >= kRegistryDestCount)
    {
        LOG_ERROR("%s - Destination out of range %d", "AddToAllChannelInformList", int(dest));
        return;
    }
    mRecipients[dest]->AddToAllChannelInformList(object, param);
}

void cCMNetSystem::RemoveFromAllChannelInformList(cCMNetObject* object, UBYTE dest, UBYTE param)
{
    if (dest >= kRegistryDestCount)
    {
        LOG_ERROR("%s - Destination out of range %d", "RemoveFromAllChannelInformList", int(dest));
        return;
    }
    mRecipients[dest]->RemoveFromAllChannelInformList(object, param);
}

// --- whole-system operations ----------------------------------------------------

void cCMNetSystem::BroadcastBaseParam(UBYTE param, ULONG value)
{
    if (param > 11)
        return;
    cCMNetMessage msg(kParamMessageLength, 0);
    msg.Clear();
    msg[2] = param;
    // Parameter 3 with value 0x12345678 makes bytes 2-6 read 03 78 56 34 12.
    WriteLE32(msg.GetData() + 3, value);
    std::lock_guard<std::recursive_mutex> lock(mDispatchMutex);
    // One message object serves the whole round, so a recipient that changes it changes what the
    // later ones see. The lock keeps other dispatch out until the last has been told.
    for (int d = 0; d < kRegistryDestCount; ++d)
        if (IsDestinationValid(d))
            mRecipients[d]->EntrypointBaseParamMessage(msg);
}

void cCMNetSystem::NotifyConnectionMode()
{
    // Both flags are read once, so each recipient is told the same pair even if a flag changes
    // during the loop.
    const bool offline = mOffline.load();
    const bool editorSync = mEditorSync.load();
    std::lock_guard<std::recursive_mutex> lock(mDispatchMutex);
    for (int d = 0; d < kRegistryDestCount; ++d)
        if (IsDestinationValid(d))
            mRecipients[d]->ConnectionModeChanged(offline, editorSync);
}

bool cCMNetSystem::IsDestinationValid(int dest) const
{
    if (dest < 0 || dest >= kRegistryDestCount)
        return false;
    // Tests the slot, not the recipient's IsValid(); a slot holding the hub itself counts as
    // valid.
    return mRecipients[dest] != mNullRecipient.get();
}

void cCMNetSystem::FillParamReceiveFilter(UBYTE* filter, ULONG length, bool restricted)
{
    if (!filter || length < kParamFilterSize)
    {
        LOG_ERROR("%s - Filter too small %u", "FillParamReceiveFilter", length);
        return;
    }
    // Zero asks for nothing, which is what destinations without a recipient, or left out in
    // restricted mode, keep.
    std::memset(filter, 0, kParamFilterSize);
    if (restricted)
    {
        for (int d : {int(DEST_SCENEMANAGER), int(DEST_LIBRARYMANAGER), int(DEST_SHOWMANAGER), int(DEST_USERS)})
            if (IsDestinationValid(d))
                mRecipients[d]->FillParamFilterMask(filter + d * kParamFilterBlockSize, kParamFilterBlockSize, true);
        return;
    }
    for (int d = 0; d < kRegistryDestCount; ++d)
        if (IsDestinationValid(d))
            mRecipients[d]->FillParamFilterMask(filter + d * kParamFilterBlockSize, kParamFilterBlockSize, false);
}

void cCMNetSystem::DebugDump() const
{
    for (int d = 0; d < kRegistryDestCount; ++d)
    {
        if (!IsDestinationValid(d))
            continue;
        std::printf("Dest:%d\n", d);
        // The base version is named because a plain DebugDump() would call this function again
        // without end.
        if (mRecipients[d] == this)
            cRecipientBase::DebugDump();
        else
            mRecipients[d]->DebugDump();
    }
}

// The hub by itself has no state to recall into, so this and the two recalls below change nothing
// and return false.
bool cCMNetSystem::RecallShow(const UBYTE*, ULONG, bool)
{
    LOG_ERROR("%s - No state mirror", "RecallShow");
    return false;
}

bool cCMNetSystem::RecallShow(const cScene&, bool)
{
    LOG_ERROR("%s - No state mirror", "RecallShow");
    return false;
}

bool cCMNetSystem::RecallScene(const cScene&)
{
    LOG_ERROR("%s - No state mirror", "RecallScene");
    return false;
}

void cCMNetSystem::SetBoxInfo(UBYTE, ULONG, UBYTE, UBYTE, ULONG, UBYTE)
{
    LOG_ERROR("%s - No console identity", "SetBoxInfo");
}

UBYTE cCMNetSystem::GetBoxId() const { return 0; }
