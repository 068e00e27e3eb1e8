// The base of every driver: a message endpoint that keeps its own record of
// the inform lists it has joined, so that every registration is made once,
// all of them can be dropped at once before the driver is pointed elsewhere,
// and a destroyed driver stands on no recipient's list.
//
// Threads: registrations change the recipients' inform lists, which the
// dispatch thread walks.  They are made on the dispatch thread (from the
// driver's own message handling or tick) or with the global lock held
// (construction, retargeting and deletion on the GUI thread); the record
// itself follows the same rule and has no lock of its own.
#pragma once

#include <compare>
#include <vector>

#include "protocol/core/endpoint.h"
#include "protocol/wire/destinations.h"
#include "protocol/wire/types.h"

// Registry broadcasts a driver registers for under a channel key (the
// registry informs them under the key it computes from the message).
constexpr UBYTE kRegistryParamPasteReset = 5;     // copy, paste or reset data applied
constexpr UBYTE kRegistryParamStripReplaced = 8;  // a whole strip and its sends replaced
// Inform index of a driver that follows no library recall or paste.
constexpr UBYTE kNoInformIndex = 255;

// What a value driver does with a message that does not carry its value:
// re-read on show and scene recall (destination 2, parameters 2 and 3) and on
// library recall, paste or reset data, strip replacement and the whole-state
// update (destination 0, parameters 4, 5, 8 and 19); ignore any other
// parameter of those two; any other destination is unexpected.
enum class eOtherMessage
{
    Refresh,
    Ignore,
    Unexpected,
};
eOtherMessage ClassifyOtherMessage(UBYTE dest, UBYTE param);

// One inform list a driver has joined.
struct sDriverRegistration
{
    static constexpr UBYTE kOneChannel = 0;   // (parameter, channel) list
    static constexpr UBYTE kAllChannels = 1;  // the parameter's all-channel list

    UBYTE kind = kOneChannel;
    eRegistryDest destination = DEST_REGISTRY;
    UBYTE parameter = 0;
    UWORD channel = 0;  // always 0 for kAllChannels

    auto operator<=>(const sDriverRegistration&) const = default;
};

class cKoDriverBase : public cCMNetObject
{
public:
    explicit cKoDriverBase(eCMNetObjectScanStyle style);
    // Leaves every list of the record (no recipient is touched once the hub
    // is gone), then the tick lists.
    ~cKoDriverBase() override;

    const char* GetName() const override { return "cKoDriverBase"; }

    // Joins the (param, channel) list of dest's recipient unless already on it.
    void Register(eRegistryDest dest, UBYTE param, UWORD channel);
    // Leaves it when on it.
    void Unregister(eRegistryDest dest, UBYTE param, UWORD channel);
    // Joins the all-channel list of param unless already on it.
    void RegisterAllChannels(eRegistryDest dest, UBYTE param);
    void UnregisterAllChannels(eRegistryDest dest, UBYTE param);
    // Leaves every list of the record, in the record's order, and empties it.
    void UnregisterAll();

    // The record, ordered by kind, destination, parameter and channel.
    const std::vector<sDriverRegistration>& Registrations() const { return mRegistrations; }
    bool IsRegistered(const sDriverRegistration& entry) const;

private:
    bool Insert(const sDriverRegistration& entry);
    bool Erase(const sDriverRegistration& entry);
    static void Leave(cCMNetObject* self, const sDriverRegistration& entry);

    std::vector<sDriverRegistration> mRegistrations;  // sorted, unique
};
