// The local responders: objects that play the console's part while no
// console answers (from start-up until a console's sync begins, and during an
// editor sync).  The message hub hands every parameter message that carries
// a sender to the responder hub (cKXMessageResponder), which passes it to the
// destination responder of its destination and to every filtered responder.
// Each responder decides for itself, from the hub's offline flag, whether it
// acts; its answers change the mirror and are delivered locally as the
// console's broadcast would be.
//
// Everything here runs inside cCMNetSystem::SendLocalMessage, under the
// global lock, on the sending thread; responders have no lock of their own.
// A responder that sends with itself as sender re-enters the hub at once,
// nested in the current dispatch.
#pragma once

#include <cstddef>
#include <vector>

#include "protocol/core/endpoint.h"
#include "protocol/core/recipient.h"
#include "protocol/wire/destinations.h"
#include "protocol/wire/message.h"
#include "protocol/wire/types.h"

class cCMNetSystem;
class cGangManagerRecipient;
struct sNVData;

// 256 rows (destinations) of 256 bits (parameters); all clear when built.
// Parameter p of row d is bit p % 32 of word p / 32 of the row.
class cDestParamBitmap
{
public:
    static constexpr size_t kWordsPerRow = 8;
    static constexpr size_t kRows = 256;

    cDestParamBitmap() { ClearAll(); }

    void ClearAll();
    void SetAll();
    void Set(UBYTE dest, UBYTE param) { Word(dest, param) |= Bit(param); }
    void Clear(UBYTE dest, UBYTE param) { Word(dest, param) &= ~Bit(param); }
    void SetDestination(UBYTE dest);
    void ClearDestination(UBYTE dest);
    bool IsSet(UBYTE dest, UBYTE param) const { return (mBits[dest][param / 32] & Bit(param)) != 0; }

private:
    static ULONG Bit(UBYTE param) { return ULONG(1) << (param % 32); }
    ULONG& Word(UBYTE dest, UBYTE param) { return mBits[dest][param / 32]; }

    ULONG mBits[kRows][kWordsPerRow];
};

// Base of the responders that serve one console destination.  It never
// ticks; concrete responders override EntrypointMessage.
class cDestinationResponder : public cCMNetObject
{
public:
    eRegistryDest GetDestination() const { return mDestination; }
    // The hub's recipient of this destination when the responder was built.
    cRecipientBase* GetRecipient() const { return mRecipient; }

protected:
    explicit cDestinationResponder(eRegistryDest dest);

    cRecipientBase* mRecipient;
    eRegistryDest mDestination;
};

// Base of the responders that serve a set of (destination, parameter) pairs.
class cFilteredResponder : public cCMNetObject
{
public:
    // Runs EntrypointMessage when the pair of msg is in the table, unless
    // sender is this responder or the responder is offline-only and the hub
    // is online.
    void FilterMessage(cCMNetMessage& msg, cCMNetObject* sender);

    const cDestParamBitmap& Bitmap() const { return mBitmap; }
    bool IsOfflineOnly() const { return mOfflineOnly; }

protected:
    explicit cFilteredResponder(bool offlineOnly) : mOfflineOnly(offlineOnly) {}

    cDestParamBitmap mBitmap;
    bool mOfflineOnly;
};

// Offline, forwards every change of a gangable parameter to the other
// members of the channel's gang, as the console does.
class cGangManagerFilteredResponder : public cFilteredResponder
{
public:
    cGangManagerFilteredResponder();
    void EntrypointMessage(cCMNetMessage& msg) override;

private:
    cGangManagerRecipient* mGangRecipient;
};

// The responder hub: one destination responder per destination (or none)
// and the filtered responders in the order added.  Owns all of them.
class cKXMessageResponder : public iEntryPointInterface
{
public:
    cKXMessageResponder();
    ~cKXMessageResponder() override;
    cKXMessageResponder(const cKXMessageResponder&) = delete;
    cKXMessageResponder& operator=(const cKXMessageResponder&) = delete;

    // Puts the responder into the slot of its destination, deleting what was
    // there; takes ownership.
    void SetResponder(cDestinationResponder* responder);
    // Empties the slot and hands its responder (or null) to the caller.
    cDestinationResponder* RemoveResponder(UBYTE dest);
    void AddFilteredResponder(cFilteredResponder* responder);

    // A type-8 message: the destination responder of byte 1 (without the
    // sender), then every filtered responder (with it).
    void EntrypointMessage(cCMNetMessage& msg, cCMNetObject* sender) override;

    cDestinationResponder* Responder(UBYTE dest) const
    {
        return dest < kRegistryDestCount ? mResponders[dest] : nullptr;
    }
    const std::vector<cFilteredResponder*>& FilteredResponders() const { return mFiltered; }

private:
    cDestinationResponder* mResponders[kRegistryDestCount] = {};
    std::vector<cFilteredResponder*> mFiltered;
};

// Builds the responder hub with every responder, in the console's fixed
// order (compressor, gate, name and colour, copy/paste/reset, mixer
// configuration, mixer, scene manager, library manager, FX, monitor, insert,
// RTA, then the gang responder) and stores it as hub.mResponderHub, which
// deletes it with the hub.  Run once at start-up after every recipient
// exists; hub must be the process's hub (gCMNetSystem).  Takes the global
// lock.  Returns the responder hub, or null (logged) when hub is not the
// process's hub.
cKXMessageResponder* CreateLocalResponders(cCMNetSystem& hub);

// Whether the process's hub has its offline flag set (false with no hub).
bool IsHubOffline();
// The live state of the process's hub; null with no hub or no mirror.
sNVData* ResponderLiveData();
// Makes msg a type-8 message of `length` bytes, all zero but the destination
// (twice) and the parameter; framing 0 short form, 1 typed form.
void StartParamMessage(cCMNetMessage& msg, UBYTE dest, UBYTE param, ULONG length, UBYTE framing = 0);
