// Recipients: the object in the hub's slot for one destination, with the
// inform lists of the endpoints registered for its parameters, and the
// parameter message every recipient decodes.
#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "protocol/core/informlist.h"
#include "protocol/wire/message.h"
#include "protocol/wire/types.h"

class cCMNetObject;
class cNVData;  // the live state block (mirror/live); recipients only hold its address

// The parameter message (type 8), little-endian: 0 destination again,
// 1 destination, 2 parameter, 3 channel, 4 mix, 5-6 UWORD value; for a wide
// parameter bytes 3-6 hold a ULONG value and there is no channel or mix.
constexpr ULONG kParamMessageLength = 7;

// A decoded parameter message.
struct sParamChMixVal
{
    UBYTE mParam = 0;
    UBYTE mChannel = 0;
    UBYTE mMix = 0;
    ULONG mValue = 0;
};

// Receives messages.  Base of every recipient and of the local responder hub.
class iEntryPointInterface
{
public:
    virtual ~iEntryPointInterface() = default;
    virtual void EntrypointMessage(cCMNetMessage& msg, cCMNetObject* sender) = 0;
};

// The parameter receive filter (message type 10): 256 blocks of 32 bytes,
// block d describing destination d; bit p mod 8 of byte p / 8 asks for
// parameter p.
constexpr ULONG kParamFilterSize = 8192;
constexpr ULONG kParamFilterBlockSize = 32;

class cRecipientBase : public iEntryPointInterface
{
public:
    // Sizes the inform tables: one list per (parameter, channel) and one
    // all-channel list per parameter.  More than 256 parameters is logged.
    cRecipientBase(cNVData* nvData, size_t numParams, size_t numChannels);
    ~cRecipientBase() override;
    cRecipientBase(const cRecipientBase&) = delete;
    cRecipientBase& operator=(const cRecipientBase&) = delete;

    void EntrypointMessage(cCMNetMessage& msg, cCMNetObject* sender) override {}
    virtual const char* GetClassName() const { return "cRecipientBase"; }
    virtual void SetNVDefaults() {}
    // Validate and store; false refuses the value (listeners are then not told).
    virtual bool SetNVValueForParam(ULONG value, UWORD channel, UBYTE mix, UBYTE param, const void* raw);
    // The stored value; through raw, when asked, the address of the field.
    virtual ULONG GetNVValueForParam(UWORD channel, UBYTE mix, UBYTE param, const void** raw) const;
    // Base-parameter broadcasts of the hub (type 0, byte 2 the parameter,
    // bytes 3-6 the value).
    virtual void EntrypointBaseParamMessage(cCMNetMessage& msg) {}
    // Minimum in the low 32 bits, maximum in the high 32 bits; 0 for none.
    virtual u64 GetNVValueRangeForParam(UBYTE param, UBYTE mix, UWORD channel) const { return 0; }
    // Whether the state keeps a value of param for channel as it stands (a
    // block whose models keep different fields answers per model); readers
    // ask before GetNVValueForParam, which logs a read of a field not kept.
    virtual bool HoldsValueForParam(UBYTE param, UBYTE mix, UWORD channel) const { return true; }
    virtual bool IsValid() const { return true; }
    virtual bool IsLongValueParam(UBYTE param) const { return false; }
    // Informs the listeners of msg: parameter byte 2 of a type-8 message (0
    // for any other type), key 0.
    virtual void Inform(cCMNetMessage& msg, cCMNetObject* sender);
    virtual void ConnectionModeChanged(bool offline, bool editorSync) {}
    // This destination's 32-byte block of the receive filter; every bit set.
    virtual void FillParamFilterMask(UBYTE* block, ULONG length, bool restricted);

    // Inform-list registration.  A parameter or channel outside the table is
    // logged and ignored; so is a null object.
    void AddToInformList(cCMNetObject* object, UBYTE param, UWORD channel);
    void RemoveFromInformList(cCMNetObject* object, UBYTE param, UWORD channel);
    void AddToAllChannelInformList(cCMNetObject* object, UBYTE param);
    void RemoveFromAllChannelInformList(cCMNetObject* object, UBYTE param);

    // Tells every object of the (param, key) list, then every object of the
    // all-channel list of param, skipping the sender; once per registration.
    // A param or key outside the table is logged and nobody is told.
    void InformListeners(UBYTE param, UWORD key, cCMNetMessage& msg, cCMNetObject* sender);

    // Decodes a parameter message; false (logged, out unchanged) when it is
    // shorter than 7 bytes.
    bool DeserialiseParamChMixVal(sParamChMixVal& out, const cCMNetMessage& msg) const;

    void DebugDump() const;

    size_t NumParams() const { return mNumParams; }
    size_t NumChannels() const { return mNumChannels; }
    // Read access to the lists (tests, diagnostics); caller keeps the indexes
    // in range.
    const cInformList& InformList(UBYTE param, UWORD channel) const;
    const cInformList& AllChannelInformList(UBYTE param) const { return mAllChannelInformList[param]; }

protected:
    bool CheckParam(UBYTE param, const char* function) const;
    bool CheckKey(UBYTE param, UWORD key, const char* function) const;

    cNVData* mNVData;  // the live state shared by every recipient; not owned

private:
    size_t mNumParams;
    size_t mNumChannels;
    // [param][channel]: a parameter's row of channel lists is made at its
    // first entry, since most recipients hear few of their parameters.
    std::unique_ptr<std::unique_ptr<cInformList[]>[]> mInformRows;
    std::unique_ptr<cInformList[]> mAllChannelInformList;  // [param]
};

// Base of every console destination's recipient: the destination-dependent
// inform key and forwarding of parameters to linked destinations.
class cCMNetRecipient : public cRecipientBase
{
public:
    cCMNetRecipient(cNVData* nvData, size_t numParams, size_t numChannels);

    // Informs, storing nothing.
    void EntrypointMessage(cCMNetMessage& msg, cCMNetObject* sender) override;
    // Key byte 3 for destinations 12-19, 23, 31 and 32; byte 3 for 7, 11,
    // 20, 21, 22 and 48 unless the parameter is wide; else 0.
    void Inform(cCMNetMessage& msg, cCMNetObject* sender) override;

    // Links param to parameter destParam of destination dest; a parameter may
    // have several links, kept in order.
    void AddLinkedDestination(UBYTE param, UBYTE dest, UBYTE destParam);
    // A copy of msg with byte 1 and byte 2 replaced goes to the recipient of
    // each linked destination (through the global hub), with the same sender.
    void ForwardToLinkedDestinations(UBYTE param, cCMNetMessage& msg, cCMNetObject* sender);

protected:
    struct sLinkedDest
    {
        UBYTE mDest;
        UBYTE mParam;
    };
    std::unordered_map<UBYTE, std::vector<sLinkedDest>> mLinkedDestinations;
};

// Fills the slots of destinations without a recipient; drops every message.
class cNullRecipient : public cRecipientBase
{
public:
    explicit cNullRecipient(cNVData* nvData) : cRecipientBase(nvData, 0, 0) {}
    bool IsValid() const override { return false; }
};
