/*
 * Connects message endpoints and free functions to the one hub behind gCMNetSystem. Constructing
 * an object enters it on the tick lists its scan style asks for, and destroying it unlinks it.
 * Local sends go into the hub, and messages for the console leave through SendToNetwork, which
 * filters them during an editor sync before the installed hook gets them. Without a hub, sends,
 * posts, scans and locks do nothing beyond a possible log entry or a false result.
 */
#include "protocol/core/endpoint.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "protocol/core/recipient.h"
#include "protocol/core/system.h"
#include "protocol/wire/destinations.h"
#include "protocol/wire/log.h"

cCMNetSystem* gCMNetSystem = nullptr;

namespace
{
std::atomic<bool> sRunning{false};
std::atomic<iCMNetNetworkHook*> sNetworkHook{nullptr};
cNetworkConnection* (*sNetworkFactory)() = nullptr;
// Counted per thread, so a driver mutex held by one thread does not trip the check in another.
thread_local int tDriverMutexesHeld = 0;
}  // namespace

void CMNetDriverMutexAcquired() { ++tDriverMutexesHeld; }

void CMNetDriverMutexReleased() { --tDriverMutexesHeld; }

int CMNetDriverMutexesHeld() { return tDriverMutexesHeld; }

// A driver mutex held across a call that may take the global lock or the
// tick-list mutex is a lock-order fault that deadlocks only under load: stop
// where it happens.
void CMNetAssertNoDriverMutex(const char* operation)
{
#ifndef NDEBUG
    if (tDriverMutexesHeld == 0)
        return;
    std::fprintf(stderr,
                 "FATAL: %s called while this thread holds %d driver mutex(es); "
                 "release driver mutexes before taking the global lock, requesting a scan, sending or registering\n",
                 operation, tDriverMutexesHeld);
    // abort() need not flush streams, so the message is pushed out first.
    std::fflush(stderr);
    std::abort();
#else
    (void)operation;
#endif
}

cCMNetObject::cCMNetObject(eCMNetObjectScanStyle style) : mScanStyle(style)
{
    // On-demand objects join no list here; CMNetRequestScan links them when a scan is wanted.
    if (style == CMNET_OBJ_SCAN_NONE || style == CMNET_OBJ_SCAN_ON_DEMAND)
        return;
    if (!gCMNetSystem)
    {
        LOG_ERROR("%s - No system for scan style %d", "cCMNetObject", int(style));
        return;
    }
    // Style 3 passes both this test and the next, so it lands on lists A and B. The derived part
    // is not built yet, which is why other threads must hold the global lock during construction.
    if (style == CMNET_OBJ_SCAN_ON_TICK || style == CMNET_OBJ_SCAN_ON_BOTH_TICKS)
        gCMNetSystem->AddToTickListA(this);
    if (style == CMNET_OBJ_SCAN_ON_TICK_B || style == CMNET_OBJ_SCAN_ON_BOTH_TICKS)
        gCMNetSystem->AddToTickListB(this);
}

cCMNetObject::~cCMNetObject()
{
    // Unlink from every list the object may stand on, whatever its style:
    // any object may have asked for a one-shot scan.
    if (!gCMNetSystem)
        return;
    if (mTickLinks[0].linked)
        gCMNetSystem->RemoveFromTickListA(this);
    if (mTickLinks[1].linked)
        gCMNetSystem->RemoveFromTickListB(this);
    if (mTickLinks[2].linked || mTickLinks[3].linked)
        gCMNetSystem->RemoveFromScanOnceList(this);
}

void cCMNetObject::Send(cCMNetMessage& msg)
{
    // SendLocalMessage checks again; checking here first makes the abort message name the call
    // that was really made.
    CMNetAssertNoDriverMutex("cCMNetObject::Send");
    SendLocalMessage(msg, this);
}

void cCMNetObject::SendLocalMessage(cCMNetMessage& msg, cCMNetObject* sender)
{
    CMNetAssertNoDriverMutex("cCMNetObject::SendLocalMessage");
    if (!gCMNetSystem)
    {
        LOG_ERROR("%s - No system", "SendLocalMessage");
        return;
    }
    gCMNetSystem->SendLocalMessage(msg, sender);
}

void CMNetRequestScan(cCMNetObject* object)
{
    CMNetAssertNoDriverMutex("CMNetRequestScan");
    if (!object || !gCMNetSystem)
        return;
    gCMNetSystem->AddToScanOnceList(object);
}

cNetworkConnection* CMNetSetSystem(cCMNetSystem* system)
{
    // Stored before the factory runs, so that a connection built there already finds the hub.
    gCMNetSystem = system;
    return sNetworkFactory ? sNetworkFactory() : nullptr;
}

void CMNetSetNetworkFactory(cNetworkConnection* (*factory)()) { sNetworkFactory = factory; }

void CMNetShutdown() {}

void SetCMNetRunning(bool running) { sRunning.exchange(running); }

bool IsCMNetRunning() { return sRunning.load(); }

bool PostMessageToSystem(const cCMNetMessage& msg)
{
    cCMNetSystem* system = gCMNetSystem;
    return system ? system->PostMessage(msg) : false;
}

void LockCMNet()
{
    CMNetAssertNoDriverMutex("LockCMNet");
    // Without a hub there is no mutex to take. The hub must not appear or vanish between a lock
    // and its unlock, or the two calls no longer pair up.
    if (gCMNetSystem)
        gCMNetSystem->Lock();
}

void UnlockCMNet()
{
    if (gCMNetSystem)
        gCMNetSystem->Unlock();
}

UWORD NumberOfMessagesInBuffer()
{
    cCMNetSystem* system = gCMNetSystem;
    return system ? system->MessageCount() : 0;
}

iCMNetNetworkHook* CMNetSetNetworkHook(iCMNetNetworkHook* hook) { return sNetworkHook.exchange(hook); }

iCMNetNetworkHook* CMNetNetworkHook() { return sNetworkHook.load(); }

namespace
{
// The user's login (users manager, parameter 19) belongs to connecting: it
// goes out on an editor-sync link as on any other.
constexpr UBYTE kUserLoginParam = 19;
bool IsLogin(const cCMNetMessage& msg)
{
    // The length is tested before bytes 1 and 2 are read, so a short message simply does not count
    // as a login.
    return msg.GetType() == TD_MT_PARAM && msg.GetLength() >= kParamMessageLength && msg[1] == DEST_USERS &&
           msg[2] == kUserLoginParam;
}
}  // namespace

void SendToNetwork(cCMNetMessage& msg)
{
    // With the flag set, parameter 19 to DEST_USERS still passes, while parameter 18 to the same
    // destination is dropped.
    if (cCMNetSystem* system = gCMNetSystem; system && system->mEditorSync.load() && !IsLogin(msg))
    {
        // Bytes that a short message lacks are logged as -1.
        LOG_TRACE("%s Not sent on the editor-sync link: type:%d dest:%d param:%d", "SendToNetwork", int(msg.GetType()),
                  msg.GetLength() > 1 ? int(msg[1]) : -1, msg.GetLength() > 2 ? int(msg[2]) : -1);
        return;
    }
    SendSyncSequenceToNetwork(msg);
}

void SendSyncSequenceToNetwork(cCMNetMessage& msg)
{
    // Loaded once, so the pointer tested is the pointer called even if another thread swaps the
    // hook meanwhile.
    if (iCMNetNetworkHook* hook = sNetworkHook.load())
        hook->SendToNetwork(msg);
}
