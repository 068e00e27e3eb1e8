/*
 * Routes parameter messages to the responders and builds the whole set. cKXMessageResponder picks
 * one destination responder by byte 1, then offers the message to each filtered responder, whose
 * bitmap decides whether it reacts. The responders' base constructors look up recipients through
 * gCMNetSystem, so the hub and its recipients must exist before CreateLocalResponders runs.
 * Dispatch can nest, because a responder may send while it is handling a message.
 */
#include "drivers/responders/responderhub.h"

#include <cstring>
#include <memory>

#include "drivers/responders/libraryresponder.h"
#include "drivers/responders/processingresponders.h"
#include "drivers/responders/sceneresponder.h"
#include "mirror/live/livestate.h"
#include "mirror/recipients/mixer/gangmanagerrecipient.h"
#include "protocol/core/system.h"
#include "protocol/wire/log.h"

// --- cDestParamBitmap ----------------------------------------------------------

void cDestParamBitmap::ClearAll() { std::memset(mBits, 0, sizeof mBits); }

void cDestParamBitmap::SetAll() { std::memset(mBits, 0xFF, sizeof mBits); }

// Admits all 256 parameters of dest. A UBYTE cannot index past the 256 rows, so no range test is
// needed.
void cDestParamBitmap::SetDestination(UBYTE dest)
{
    for (ULONG& w : mBits[dest])
        w = ~ULONG(0);
}

void cDestParamBitmap::ClearDestination(UBYTE dest)
{
    for (ULONG& w : mBits[dest])
        w = 0;
}

// --- responders ------------------------------------------------------------------

bool IsHubOffline() { return gCMNetSystem && gCMNetSystem->mOffline.load(); }

// Points at the mirror's own data, not a copy: the mixer responder changes send flags through it.
sNVData* ResponderLiveData()
{
    return gCMNetSystem && gCMNetSystem->mNVData ? &gCMNetSystem->mNVData->Data() : nullptr;
}

// The length is set before clearing so that the zeros cover the whole message, and the three
// header bytes follow because clearing would wipe them.
void StartParamMessage(cCMNetMessage& msg, UBYTE dest, UBYTE param, ULONG length, UBYTE framing)
{
    msg.SetType(TD_MT_PARAM);
    msg.SetFramingFlag(framing);
    msg.SetLength(length);
    msg.Clear();
    msg[0] = dest;
    msg[1] = dest;
    msg[2] = param;
}

// The recipient is looked up once, here; one registered later is not noticed. The range test
// guards the array index.
cDestinationResponder::cDestinationResponder(eRegistryDest dest)
    : cCMNetObject(CMNET_OBJ_SCAN_NONE),
      mRecipient(gCMNetSystem && dest >= 0 && dest < kRegistryDestCount ? gCMNetSystem->mRecipients[dest] : nullptr),
      mDestination(dest)
{
}

void cFilteredResponder::FilterMessage(cCMNetMessage& msg, cCMNetObject* sender)
{
    // Its own copies come back through the hub: never react to them.
    if (sender == this)
        return;
    if (mOfflineOnly && !IsHubOffline())
        return;
    if (msg.GetLength() < 3 || !mBitmap.IsSet(msg[1], msg[2]))
        return;
    EntrypointMessage(msg);
}

cGangManagerFilteredResponder::cGangManagerFilteredResponder()
    : cFilteredResponder(true),
      mGangRecipient(gCMNetSystem ? dynamic_cast<cGangManagerRecipient*>(gCMNetSystem->mRecipients[DEST_GANG_MANAGER])
                                  : nullptr)
{
    struct sRange
    {
        UBYTE dest;
        UBYTE first;
        UBYTE last;
    };
    // The gangable parameters.  The side-chain sources (gate 19, compressor
    // 42) are left out: their responders route them.
    static constexpr sRange kGangable[] = {
        {DEST_MIXER, 12, 16}, {DEST_MIXER, 25, 25}, {DEST_PREAMP, 15, 15}, {DEST_HPF_LPF, 12, 17},
        {DEST_GATE, 12, 18},  {DEST_GATE, 20, 22},  {DEST_PEQ, 12, 26},    {DEST_GEQ, 12, 14},
        {DEST_COMP, 12, 41},  {DEST_COMP, 43, 48},  {DEST_DELAY, 12, 13},
    };
    // The counter is an int, so a range ending at 255 would still terminate. Compressor parameter
    // 43 sets bit 11 of word 1, while bit 10, the side-chain source 42, stays clear.
    for (const sRange& r : kGangable)
        for (int p = r.first; p <= r.last; ++p)
            mBitmap.Set(r.dest, UBYTE(p));
}

// Passing this as sender lets FilterMessage recognise the forwarded copies and stop the recursion.
void cGangManagerFilteredResponder::EntrypointMessage(cCMNetMessage& msg)
{
    if (mGangRecipient)
        mGangRecipient->ForwardToGangMembers(msg, this);
}

// --- cKXMessageResponder -----------------------------------------------------------

cKXMessageResponder::cKXMessageResponder() = default;

cKXMessageResponder::~cKXMessageResponder()
{
    for (cDestinationResponder*& r : mResponders)
    {
        delete r;
        r = nullptr;
    }
    for (cFilteredResponder* r : mFiltered)
        delete r;
    mFiltered.clear();
}

// Ownership passes with the call, so a responder with an invalid destination is deleted here and
// the caller must not use it afterwards.
void cKXMessageResponder::SetResponder(cDestinationResponder* responder)
{
    if (!responder)
        return;
    const int dest = responder->GetDestination();
    if (dest < 0 || dest >= kRegistryDestCount)
    {
        LOG_ERROR("cKXMessageResponder::%s - Destination out of range %d", "SetResponder", dest);
        delete responder;
        return;
    }
    // Setting the same responder again must not delete it, or the slot would keep a dangling
    // pointer.
    if (mResponders[dest] != responder)
        delete mResponders[dest];
    mResponders[dest] = responder;
}

cDestinationResponder* cKXMessageResponder::RemoveResponder(UBYTE dest)
{
    if (dest >= kRegistryDestCount)
        return nullptr;
    cDestinationResponder* r = mResponders[dest];
    mResponders[dest] = nullptr;
    return r;
}

// Add each responder once: duplicates are not detected, and the destructor deletes every entry.
void cKXMessageResponder::AddFilteredResponder(cFilteredResponder* responder)
{
    if (responder)
        mFiltered.push_back(responder);
}

// The destination responder gets no sender, so it has to recognise its own messages by content, as
// cFXResponder does. Responders must not be added during dispatch, since growing the vector would
// invalidate the loop.
void cKXMessageResponder::EntrypointMessage(cCMNetMessage& msg, cCMNetObject* sender)
{
    if (msg.GetType() != TD_MT_PARAM || msg.GetLength() < 3)
        return;
    const UBYTE dest = msg[1];
    if (dest < kRegistryDestCount && mResponders[dest])
        mResponders[dest]->EntrypointMessage(msg);
    for (cFilteredResponder* r : mFiltered)
        r->FilterMessage(msg, sender);
}

// --- creation ----------------------------------------------------------------------

cKXMessageResponder* CreateLocalResponders(cCMNetSystem& hub)
{
    // The constructors read gCMNetSystem rather than hub, so with another hub they would bind to
    // the wrong recipients.
    if (gCMNetSystem != &hub)
    {
        LOG_ERROR("%s - The hub is not the process's hub", "CreateLocalResponders");
        return nullptr;
    }
    cCMNetLocker lock;
    auto owned = std::make_unique<cKXMessageResponder>();
    // The raw pointer is taken now because owned is empty after the move below; it stays valid as
    // long as the hub keeps the set.
    cKXMessageResponder* responders = owned.get();
    responders->SetResponder(new cCompResponder());
    responders->SetResponder(new cGateResponder());
    responders->SetResponder(new cNameAndColourResponder());
    responders->SetResponder(new cCopyPasteResetResponder());
    responders->SetResponder(new cMixerConfigResponder());
    responders->SetResponder(new cMixerResponder());
    responders->SetResponder(new cSceneManagerResponder());
    responders->SetResponder(new cLibraryManagerResponder());
    responders->SetResponder(new cFXResponder());
    responders->SetResponder(new cMonitorResponder());
    responders->SetResponder(new cInsertResponder());
    responders->SetResponder(new cRTAResponder());
    responders->AddFilteredResponder(new cGangManagerFilteredResponder());
    hub.mResponderHub = std::move(owned);  // any earlier set goes
    return responders;
}
