// The message hub: routing by message type, the ring buffer from other
// threads to the dispatch thread, the tick lists, the recipient table of the
// 120 destinations, the network hand-over and the global lock.
//
// Layering.  This is the protocol side of the hub and knows nothing of the
// state mirror: the live state block (cNVData), the scene (cScene), the
// console identity (cBoxInfo) and the socket maps (cSocketMapperObject) are
// only forward-declared here.  The mirror-side hub cCMNetLiveSystem
// (mirror/live/livesystem.h) owns them, sets the pointers below and
// implements the operations that need them (show and scene recall, the
// identity, state images, the registry's FX-unit read); the console family
// hub cKXCMNet2System derives from it.  A bare cCMNetSystem (tests of the
// protocol layer) has null mirror pointers and refuses those operations.
//
// Threads and locks.  mDispatchMutex is the global lock (LockCMNet): held for
// every dispatched message and every tick.  Order: dispatch mutex, then the
// tick-list mutex, then any driver mutex.  The ring's mutex is taken only to
// copy a message in or a pointer out, never while dispatching.
//
// Ownership.  The hub owns every recipient handed to InstallRecipient (one
// owner per distinct object, however many slots it stands in); mRecipients is
// the non-owning table the routing reads.  A slot may also be pointed at the
// hub itself or at a recipient the hub already owns.
//
// Driving the hub without threads (tests of every area): build the hub,
// install recipients, then PostMessage and DrainMessageBuffer, or
// SendLocalMessage directly, and TickListA / TickListB by hand; each takes the
// same locks the threads take.
#pragma once

#include <QMutex>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "protocol/core/endpoint.h"
#include "protocol/core/recipient.h"
#include "protocol/core/spinmutex.h"
#include "protocol/wire/destinations.h"
#include "protocol/wire/message.h"

class cScene;               // mirror/state
class cBoxInfo;             // mirror/sockets
class cSocketMapperObject;  // mirror/sockets

// The recipient of DEST_REGISTRY: 29 rows and 300 keys.
class cRegistryRecipient : public cRecipientBase
{
public:
    static constexpr size_t kRows = 29;
    static constexpr size_t kKeys = 300;

    explicit cRegistryRecipient(cNVData* nvData);

    void EntrypointMessage(cCMNetMessage& msg, cCMNetObject* sender) override {}
    const char* GetClassName() const override { return "cRegistryRecipient"; }
    // Parameter 26 is the program type of FX unit `channel` (answered by the
    // mirror-side hub); every other parameter is logged as unhandled.
    ULONG GetNVValueForParam(UWORD channel, UBYTE mix, UBYTE param, const void** raw) const override;
    // Maps the message to its row and key (type 8 by parameter, the other
    // types by type) and informs that row.
    void Inform(cCMNetMessage& msg, cCMNetObject* sender) override;

    static constexpr UBYTE kParamFXUnitType = 26;
    static constexpr UWORD kFXUnits = 16;

protected:
    // The program type of FX unit `unit` (below 16): the mirror-side hub
    // reads it from the live state; 0 here.
    virtual ULONG GetFXUnitType(UWORD unit) const { return 0; }
};

class cCMNetSystem : public cRegistryRecipient
{
public:
    static constexpr int kRingSlots = 2058;
    static constexpr int kMaxMessagesBeforeTickSkip = 203;

    // nvData: the live state the recipients share (null for a bare protocol
    // hub); the caller keeps it alive until the hub is gone.
    explicit cCMNetSystem(cNVData* nvData = nullptr);
    ~cCMNetSystem() override;

    // --- recipient slots -------------------------------------------------
    void EntrypointMessage(cCMNetMessage& msg, cCMNetObject* sender) override;
    void SetNVDefaults() override {}
    void EntrypointBaseParamMessage(cCMNetMessage& msg) override {}
    u64 GetNVValueRangeForParam(UBYTE, UBYTE, UWORD) const override { return 0; }
    bool IsValid() const override { return true; }
    bool IsLongValueParam(UBYTE) const override { return false; }
    void ConnectionModeChanged(bool, bool) override {}
    void FillParamFilterMask(UBYTE* block, ULONG length, bool restricted) override
    {
        cRecipientBase::FillParamFilterMask(block, length, restricted);
    }

    // --- ownership ---------------------------------------------------------
    // Takes `recipient` over and puts it in slot `dest` (below 120); returns
    // it.  The hub deletes it when it deletes its recipients, or when a later
    // install leaves it in no slot.  A destination out of range is logged and
    // the recipient deleted: null.
    template <class R>
    R* InstallRecipient(int dest, std::unique_ptr<R> recipient)
    {
        R* r = recipient.get();
        return AdoptRecipient(dest, std::unique_ptr<cRecipientBase>(std::move(recipient))) ? r : nullptr;
    }

    // --- dispatch --------------------------------------------------------
    // Delivers one message by type, under the global lock.  A null sender
    // means it came from the console or the system: local delivery only.
    void SendLocalMessage(cCMNetMessage& msg, cCMNetObject* sender);
    // EntrypointMessage of the recipient of byte 1 (at most 119) with no
    // sender; no lock, no network, no responders.  A message of fewer than 2
    // bytes, or a parameter message of fewer than 7, is logged and dropped.
    void DeliverToDestination(cCMNetMessage& msg);
    // Hook for types the hub does not route; false here.
    virtual bool SendUnhandledLocalMessage(cCMNetMessage& msg, cCMNetObject* sender) { return false; }
    // Called at the end of every scene recall; nothing here.
    virtual void ReportSceneRecall(bool ok, const char* text) {}
    // Returns once a dispatch in progress has finished.
    virtual void WaitForDispatch();

    // --- ring ------------------------------------------------------------
    // Copies msg into a pool node and queues it; false (logged once per run
    // for each cause) when no node is free for its size or the ring is full.
    bool AddMessageToMessageBuffer(const cCMNetMessage& msg);
    // AddMessageToMessageBuffer, then wakes the dispatch thread.
    bool PostMessage(const cCMNetMessage& msg);
    // Dispatches every queued message in order (dispatch thread, or a test).
    void DrainMessageBuffer();
    bool IsMessageBufferEmpty();
    void SetDispatchRunning(bool running) { mDispatchRunning.store(running); }
    bool IsDispatchRunning() const { return mDispatchRunning.load(); }
    UWORD MessageCount() const { return mMessageCount.load(std::memory_order_relaxed); }

    // --- tick lists ------------------------------------------------------
    void AddToTickListA(cCMNetObject* object);
    void AddToTickListB(cCMNetObject* object);
    void RemoveFromTickListA(cCMNetObject* object);
    void RemoveFromTickListB(cCMNetObject* object);
    void AddToScanOnceList(cCMNetObject* object);
    // Unlinks object from both one-shot lists.
    void RemoveFromScanOnceList(cCMNetObject* object);
    // ActionTick of list A, then of the one-shot requests; under the global
    // lock and the tick-list mutex.  An object may remove itself or any other
    // object during the walk.
    void TickListA();
    void TickListB();
    bool IsOnTickListA(const cCMNetObject* object);
    bool IsOnTickListB(const cCMNetObject* object);
    bool IsOnScanOnceList(const cCMNetObject* object);

    // --- inform lists through the hub ------------------------------------
    void AddToInformList(cCMNetObject* object, UBYTE dest, UBYTE param, UWORD channel = 0);
    void RemoveFromInformList(cCMNetObject* object, UBYTE dest, UBYTE param, UWORD channel = 0);
    void AddToAllChannelInformList(cCMNetObject* object, UBYTE dest, UBYTE param);
    void RemoveFromAllChannelInformList(cCMNetObject* object, UBYTE dest, UBYTE param);

    // --- whole-system operations -----------------------------------------
    // Base parameter (at most 11) to EntrypointBaseParamMessage of every
    // valid recipient in destination order.
    void BroadcastBaseParam(UBYTE param, ULONG value);
    // ConnectionModeChanged(mOffline, mEditorSync) on every valid recipient.
    void NotifyConnectionMode();
    bool IsDestinationValid(int dest) const;
    // The parameter receive filter (kParamFilterSize bytes): full form, or
    // restricted to the scene, library, show and user managers.
    void FillParamReceiveFilter(UBYTE* filter, ULONG length, bool restricted);
    void DebugDump() const;

    // Mirror operations, implemented by the mirror-side hub; here they log
    // and refuse.  RecallShow of an image checks the CRC first.
    virtual bool RecallShow(const UBYTE* image, ULONG length, bool init);
    virtual bool RecallShow(const cScene& scene, bool init);
    virtual bool RecallScene(const cScene& scene);
    virtual void SetBoxInfo(UBYTE boxId, ULONG major, UBYTE minor, UBYTE patch, ULONG build, UBYTE flag);
    virtual UBYTE GetBoxId() const;

    void Lock() { mDispatchMutex.lock(); }
    bool TryLock() { return mDispatchMutex.try_lock(); }
    void Unlock() { mDispatchMutex.unlock(); }

    // --- members other parts read or set directly --------------------------
    cRecipientBase* mRecipients[kRegistryDestCount];      // not owning: see InstallRecipient
    using cRecipientBase::mNVData;                        // the live state (mirror side); not owned here
    cSocketMapperObject* mSocketMapper = nullptr;         // the socket maps (mirror side); not owned here
    cBoxInfo* mBoxInfo = nullptr;                         // the console identity (mirror side); not owned here
    std::unique_ptr<iEntryPointInterface> mResponderHub;  // set once by the system factory
    std::atomic<bool> mOffline{true};
    std::atomic<bool> mEditorSync{false};

protected:
    // Type-4 state images after the row-3 listeners: the live state parses
    // them (mirror side); nothing here.
    virtual void DeliverStateImage(cCMNetMessage& msg) {}
    // Deletes every recipient the hub owns and puts the null recipient back
    // in every slot but the hub's own.  Mirror-side hubs call it from their
    // destructors while the live state still exists.
    void DeleteRecipients();

private:
    enum eTickList
    {
        kListA = 0,
        kListB = 1,
        kScanOnce0 = 2,
        kScanOnce1 = 3,
    };
    bool AdoptRecipient(int dest, std::unique_ptr<cRecipientBase> recipient);
    void Append(int list, cCMNetObject* object);
    void Unlink(int list, cCMNetObject* object);
    void ClearList(int list);
    void WalkList(int list);

    // Cache-line separated: the posting threads hammer the ring's lock and
    // indexes while the dispatch thread takes the global lock per message.
    alignas(64) std::recursive_mutex mDispatchMutex;  // the global lock
    std::atomic<bool> mDispatchRunning{true};
    alignas(64) std::recursive_mutex mTickListMutex;

    cCMNetObject* mListHead[4] = {};
    cCMNetObject* mListTail[4] = {};
    cCMNetObject* mWalkNext[4] = {};  // next object of a walk in progress
    std::atomic<bool> mScanOnceTaken{false};
    UBYTE mScanOnceIndex = 0;

    alignas(64) cSpinMutex mBufferMutex;  // the ring, its indexes, the counter, the pools
    int mWriteIndex = 0;
    int mReadIndex = 0;
    std::atomic<UWORD> mMessageCount{0};
    bool mPoolsFullLogged = false;
    bool mRingFullLogged = false;
    std::unique_ptr<cCMNetMessagePool> mMessagePool;
    alignas(64) sCMNetMessageList* mMessageBuffer[kRingSlots] = {};
    std::unique_ptr<cNullRecipient> mNullRecipient;
    std::vector<std::unique_ptr<cRecipientBase>> mOwnedRecipients;
};

// The dispatch thread's wait condition, published by cSyscallThread; the hub
// wakes it after every post.  Null while no dispatch thread exists.
class QWaitCondition;
void CMNetPublishDispatchWait(QWaitCondition* condition);
// The mutex every waiter and waker of the dispatch wait condition holds.
QMutex& CMNetDispatchWaitMutex();
// Raised by the dispatch thread (holding the wait mutex) before its last test
// of the ring ahead of a wait, lowered when it wakes: posts wake it only then.
void CMNetSetDispatchMaySleep(bool maySleep);
