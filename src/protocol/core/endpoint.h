// Message endpoints: the base of every object that sends or receives console
// messages, and the program-wide access to the one message hub.
#pragma once

#include "protocol/wire/message.h"
#include "protocol/wire/types.h"

class cCMNetSystem;
class cNetworkConnection;  // protocol/net

// When the hub calls an object's ActionTick.
enum eCMNetObjectScanStyle : int32_t
{
    CMNET_OBJ_SCAN_NONE = 0,           // never by itself
    CMNET_OBJ_SCAN_ON_TICK = 1,        // every tick A (every 40 ms)
    CMNET_OBJ_SCAN_ON_TICK_B = 2,      // every tick B (every 40 ms, 20 ms after A)
    CMNET_OBJ_SCAN_ON_BOTH_TICKS = 3,  // both (every 20 ms)
    CMNET_OBJ_SCAN_ON_DEMAND = 4,      // once at the next tick A after each CMNetRequestScan
};

// Base of drivers, sync objects, responders and the tick worker.
//
// Objects of style 1 to 4 need the hub (gCMNetSystem) when they are built.
// ActionTick and EntrypointMessage run on the dispatch thread under the global
// lock.  Threads other than the dispatch thread hold LockCMNet while they
// create or delete endpoints.
class cCMNetObject
{
public:
    explicit cCMNetObject(eCMNetObjectScanStyle style = CMNET_OBJ_SCAN_NONE);
    virtual ~cCMNetObject();
    cCMNetObject(const cCMNetObject&) = delete;
    cCMNetObject& operator=(const cCMNetObject&) = delete;

    virtual void ActionTick() {}
    virtual void EntrypointMessage(cCMNetMessage& msg) {}
    virtual const char* GetName() const { return "cCMNetObject"; }

    // Delivers msg through the hub with this object as the sender: the
    // destination's recipient (which informs everyone else), and for a
    // type-8 message the console and the local responders.
    void Send(cCMNetMessage& msg);
    // The same with any sender; a null sender delivers locally only.
    void SendLocalMessage(cCMNetMessage& msg, cCMNetObject* sender);

    eCMNetObjectScanStyle GetScanStyle() const { return mScanStyle; }

protected:
    cCMNetMessage mMessage;  // the object's own outgoing message, built once and reused
    eCMNetObjectScanStyle mScanStyle;

private:
    friend class cCMNetSystem;
    // Links of the hub's tick lists, kept in the object itself so that adding,
    // removing and walking allocate nothing.  Guarded by the hub's tick-list
    // mutex.  0: list A, 1: list B, 2 and 3: the two one-shot lists.
    struct sTickLink
    {
        cCMNetObject* prev = nullptr;
        cCMNetObject* next = nullptr;
        bool linked = false;
    };
    sTickLink mTickLinks[4];
};

// The one hub; set once by CMNetSetSystem before any endpoint of style 1 to 4
// is built, valid until the hub is deleted.
extern cCMNetSystem* gCMNetSystem;

// One ActionTick of object at the next tick A, whatever its scan style;
// several requests before that tick give one call.
void CMNetRequestScan(cCMNetObject* object);

// Stores gCMNetSystem, then returns the network connection singleton through
// the factory installed with CMNetSetNetworkFactory (null when none is).
cNetworkConnection* CMNetSetSystem(cCMNetSystem* system);
// The network side installs cNetworkConnection::Instance here (main thread,
// before CMNetSetSystem), so that the core never links the network code.
void CMNetSetNetworkFactory(cNetworkConnection* (*factory)());
// End-of-run hook, called after the network connection singleton is deleted.
void CMNetShutdown();

// The protocol layer's running flag: set just before the event loop runs,
// cleared when it returns.  Atomic.
void SetCMNetRunning(bool running);
bool IsCMNetRunning();

// Queue a copy of msg in the hub's ring and wake the dispatch thread; the way
// for any thread other than the dispatch thread to deliver a message.  Takes
// only the ring's mutex.  False when the hub refused it (no hub, pools or
// ring full; logged by the hub).
bool PostMessageToSystem(const cCMNetMessage& msg);

// Lock order: the global lock, then the tick lists, then any driver or cache
// mutex.  A thread that holds a driver mutex must not take the global lock,
// ask for a scan or send.  Driver mutexes count themselves here for the
// holding thread; in the Debug tree LockCMNet, CMNetRequestScan,
// cCMNetObject::Send and SendLocalMessage (and the drivers' registrations)
// abort with a message while the count is not 0.
void CMNetDriverMutexAcquired();
void CMNetDriverMutexReleased();
// Driver mutexes the calling thread holds.
int CMNetDriverMutexesHeld();
// Debug tree: aborts with a message naming operation when the calling thread
// holds a driver mutex; nothing otherwise (and nothing in a Release tree).
void CMNetAssertNoDriverMutex(const char* operation);

// The global lock (the hub's recursive dispatch mutex).
void LockCMNet();
void UnlockCMNet();

// Scoped form of LockCMNet/UnlockCMNet.
class cCMNetLocker
{
public:
    cCMNetLocker() { LockCMNet(); }
    ~cCMNetLocker() { UnlockCMNet(); }
    cCMNetLocker(const cCMNetLocker&) = delete;
    cCMNetLocker& operator=(const cCMNetLocker&) = delete;
};

// Messages taken from the pools by the ring and not yet dispatched and
// returned (the hub's counter; 0 without a hub).
UWORD NumberOfMessagesInBuffer();

// ---------------------------------------------------------------------------
// The network hand-over.  The hub gives every type-8 message that has a
// sender to SendToNetwork, which forwards it to the installed hook (the
// network connection singleton, or a recording stand-in in tests).  Nothing
// is sent while no hook is installed.
class iCMNetNetworkHook
{
public:
    virtual ~iCMNetNetworkHook() = default;
    // Frame msg and queue it on the console's TCP link.  Called on the
    // dispatch thread (or a local sender's thread) under the global lock.
    virtual void SendToNetwork(cCMNetMessage& msg) = 0;
};

// Installs (or, with null, removes) the process-wide hook; returns the
// previous one.  Thread-safe.
iCMNetNetworkHook* CMNetSetNetworkHook(iCMNetNetworkHook* hook);
iCMNetNetworkHook* CMNetNetworkHook();
// While the hub works an editor-sync link (its editor-sync flag set) only
// the connect sequence (with the user's login) and the sync exchange go out:
// the local work of the
// offline editor (a recall's broadcasts, a driver's edits, a status pull)
// must never reach the console over it.  SendToNetwork drops everything
// else then; the discovery sequence and the editor sync send with
// SendSyncSequenceToNetwork, which always passes.
void SendToNetwork(cCMNetMessage& msg);
void SendSyncSequenceToNetwork(cCMNetMessage& msg);
