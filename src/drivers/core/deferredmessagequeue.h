// cDeferredMessageQueue: messages made on the GUI thread, each with its
// sender, kept until the owner's ActionTick hands them to the hub on the
// dispatch thread, in push order.
//
// Threads: pushes from any thread hold the queue mutex for one append; Flush
// runs on the dispatch thread with the global lock held and holds the queue
// mutex only to take the entries out, never while delivering, so a push made
// during delivery (from another thread or from code the delivery calls)
// neither deadlocks nor joins the flush in progress: it leaves at the next.
#pragma once

#include <vector>

#include "drivers/core/drivermutex.h"
#include "protocol/wire/message.h"
#include "protocol/wire/types.h"

class cCMNetObject;

class cDeferredMessageQueue
{
public:
    cDeferredMessageQueue() = default;
    // Queued entries are dropped unsent.
    ~cDeferredMessageQueue() = default;
    cDeferredMessageQueue(const cDeferredMessageQueue&) = delete;
    cDeferredMessageQueue& operator=(const cDeferredMessageQueue&) = delete;

    // Appends a message made from the bytes (short form, tag 0, the type).
    void PushData(const UBYTE* data, ULONG length, UBYTE type, cCMNetObject* sender);
    // Appends a copy of the message (bytes, type, framing flag and tag).
    void PushMessage(const cCMNetMessage& message, cCMNetObject* sender);
    // Delivers every entry queued so far through the hub with its sender.
    // Without a hub the entries are dropped.
    void Flush();
    // The same, but each message goes straight to the console link (no local
    // delivery, no responders) and the sender is dropped.
    void FlushToNetwork();
    // Drops every queued entry; the capacity stays.
    void Clear();

    // Entries queued now (tests, diagnostics).
    size_t Size() const;
    size_t Capacity() const;

private:
    struct sEntry
    {
        cCMNetMessage message;
        cCMNetObject* sender;
    };
    // Takes the queued entries out, leaving an empty array of at least their
    // capacity (the one kept from the previous flush when it is large
    // enough), so that the next pushes need no allocation.  False when empty.
    bool Take(std::vector<sEntry>& taken);
    // Keeps the delivered (now emptied) array for the next flush.
    void Recycle(std::vector<sEntry>& taken);

    mutable cDriverMutex mMutex;
    std::vector<sEntry> mEntries;
    std::vector<sEntry> mSpare;  // empty, with the capacity of an earlier flush
};
