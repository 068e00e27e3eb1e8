// The inserts (DEST_INSERT): every channel's insert sends, settings and
// bypass, kept consistent with the routes that feed the send sinks; offline
// it also sends the route and preamp changes the console would make for an
// insert assignment.  Also the rules by which an insert counts as broken or
// may be switched in.
#pragma once

#include "mirror/state/nvchannel.h"
#include "protocol/core/recipient.h"
#include "protocol/wire/types.h"

class cNVData;
struct sNVData;

enum eInsertParam : UBYTE
{
    PARAM_INSERT_BYPASS = 12,        // 16-bit, channel in byte 3
    PARAM_INSERT_ASSIGNMENT = 13,    // whole assignment, 23 bytes
    PARAM_INSERT_SINK_CHANGED = 14,  // 3 old source index, 4 old source type, 5 sink index, 6 sink type
    NUMBER_OF_INSERT_PARAMS = 15,
};

// Length of a whole insert assignment (parameter 13): bytes 7-10 send left,
// 11-14 send right, 15-18 return, 19-21 settings, 22 nothing.
constexpr ULONG kInsertAssignmentLength = 23;

// The body of a router connect or disconnect (message bytes 3-6).
struct sRouteConnection
{
    UWORD mSourceIndex = 0;
    UBYTE mSourceType = 0;
    UWORD mSinkIndex = 0;
    UBYTE mSinkType = 0;

    static sRouteConnection FromWire(const UBYTE* bytes4);
    // [source index low byte, source type, sink index low byte, sink type]
    void ToWire(UBYTE* bytes4) const;
};

// Insert rules over eRoutingType values: send sinks (43 and 44 the left and
// right FX unit inputs) and return sources (24 an FX unit).
bool IsInsertBroken(UBYTE send, UBYTE ret);
bool IsStereoInsertBroken(UBYTE sendLeft, UBYTE sendRight, UBYTE ret);
bool IsInsertBypassEnabled(UBYTE send, UBYTE ret);
bool IsStereoInsertBypassEnabled(UBYTE sendLeft, UBYTE sendRight, UBYTE ret);
// False for a channel without an insert; otherwise the mono or stereo rule
// over the strip's send and return types in the given state.
bool ChannelInsertBypassEnabled(const sNVData& state, UBYTE channel);
// The same on the live state of the global hub (false without one).
bool ChannelInsertBypassEnabled(UBYTE channel);

class cInsertRecipient : public cCMNetRecipient
{
public:
    explicit cInsertRecipient(cNVData* nvData);
    ~cInsertRecipient() override;

    void EntrypointMessage(cCMNetMessage& msg, cCMNetObject* sender) override;
    const char* GetClassName() const override { return "cInsertRecipient"; }
    // Parameter 12 (bypass) of strips 0-121 only.
    bool SetNVValueForParam(ULONG value, UWORD channel, UBYTE mix, UBYTE param, const void* raw) override;
    ULONG GetNVValueForParam(UWORD channel, UBYTE mix, UBYTE param, const void** raw) const override;
    // 1 (NV update): ValidateInserts.
    void EntrypointBaseParamMessage(cCMNetMessage& msg) override;

    // Applies a whole insert assignment to a channel that has an insert.
    void SetInsert(UBYTE channel, const sNVRouting& sendLeft, const sNVRouting& sendRight, const sNVRouting& ret,
                   const UBYTE settings[3]);
    // Clears every send whose sink is no longer fed by it and bypasses
    // inserts that are broken or may not run.
    void ValidateInserts();

    // Bypass on, level 0.
    static void ResetInsertSettings(sNVChannel& strip);

private:
    void SetInsertSends(UBYTE channel, const sNVRouting& newLeft, const sNVRouting& newRight);
    void SetInsertReturn(UBYTE channel, const sNVRouting& ret);
    void PresetInsertReturnPreamp(const sNVRouting& source);
    // Frees a sink fed by another channel's insert send before this channel
    // takes it.
    void TakeSinkFromOtherInsert(UBYTE channel, const sNVRouting& sink, UBYTE sourceType);
    void SinkChanged(cCMNetMessage& msg, cCMNetObject* sender);
    void ApplyAssignment(cCMNetMessage& msg, cCMNetObject* sender);

    // Router messages, offline only, handed straight to the routing recipient.
    void SendDisconnect(const sNVRouting& sink);
    void SendConnect(UWORD sourceIndex, UBYTE sourceType, const sNVRouting& sink);
    void SendToRouter(UBYTE param, const sRouteConnection& connection);

    sNVData& State() const;
    static bool Offline();
};
