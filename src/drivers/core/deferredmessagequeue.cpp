/*
 * Collects messages under a mutex and sends them in batches. A flush takes the whole batch out,
 * delivers it unlocked and then gives the emptied array back through Recycle, so two arrays take
 * turns and steady traffic needs no new array.
 */
#include "drivers/core/deferredmessagequeue.h"

#include "protocol/core/endpoint.h"
#include "protocol/core/system.h"

void cDeferredMessageQueue::PushData(const UBYTE* data, ULONG length, UBYTE type, cCMNetObject* sender)
{
    cDriverMutexLocker lock(mMutex);
    mEntries.push_back(sEntry{cCMNetMessage(data, length, type), sender});
}

void cDeferredMessageQueue::PushMessage(const cCMNetMessage& message, cCMNetObject* sender)
{
    cDriverMutexLocker lock(mMutex);
    mEntries.push_back(sEntry{message, sender});
}

bool cDeferredMessageQueue::Take(std::vector<sEntry>& taken)
{
    cDriverMutexLocker lock(mMutex);
    if (mEntries.empty())
        return false;
    // The caller passes an empty array. After both swaps it holds the batch, mEntries has the
    // spare's storage and mSpare is empty.
    taken.swap(mEntries);
    mEntries.swap(mSpare);
    // With a batch of capacity 8 and a spare of 4, this grows the new queue to 8.
    if (mEntries.capacity() < taken.capacity())
        mEntries.reserve(taken.capacity());
    return true;
}

void cDeferredMessageQueue::Recycle(std::vector<sEntry>& taken)
{
    // The messages' buffers go outside the lock; only the array is kept.
    taken.clear();
    cDriverMutexLocker lock(mMutex);
    // Keeps the larger array; the smaller one is freed by the caller, after the lock is released.
    if (mSpare.capacity() < taken.capacity())
        mSpare.swap(taken);
}

void cDeferredMessageQueue::Flush()
{
    std::vector<sEntry> taken;
    if (!Take(taken))
        return;
    for (sEntry& e : taken)
    {
        // Looked up per message: a delivery may be the last thing the hub does.
        if (cCMNetSystem* hub = gCMNetSystem)
            hub->SendLocalMessage(e.message, e.sender);
    }
    Recycle(taken);
}

void cDeferredMessageQueue::FlushToNetwork()
{
    std::vector<sEntry> taken;
    if (!Take(taken))
        return;
    for (sEntry& e : taken)
        SendToNetwork(e.message);
    Recycle(taken);
}

void cDeferredMessageQueue::Clear()
{
    cDriverMutexLocker lock(mMutex);
    mEntries.clear();
}

size_t cDeferredMessageQueue::Size() const
{
    cDriverMutexLocker lock(mMutex);
    return mEntries.size();
}

size_t cDeferredMessageQueue::Capacity() const
{
    cDriverMutexLocker lock(mMutex);
    return mEntries.capacity();
}
