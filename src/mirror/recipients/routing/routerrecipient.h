// The router (DEST_ROUTER): the route of every sink of the console (output
// sockets, the source, insert return and side-chain routes of every strip,
// the FX unit inputs and the monitor routes), which sources each sink may
// take, and the repair of every stored route after a recall, an NV update or
// a change of the option ports.
#pragma once

#include "mirror/sockets/routingtype.h"
#include "mirror/state/nvchannel.h"
#include "protocol/core/recipient.h"
#include "protocol/wire/types.h"

class cNVData;
struct sNVData;

enum eRouterParam : UBYTE
{
    PARAM_ROUTER_DISCONNECT = 12,     // 3 source index, 4 source type, 5 sink index, 6 sink type
    PARAM_ROUTER_CONNECT = 13,        // as 12
    PARAM_ROUTER_EXT_IN_SWITCH = 14,  // 16-bit: external-input switch of strip [3]
    PARAM_ROUTER_SWITCH_15 = 15,      // second switch byte of strip [3]
    PARAM_ROUTER_16 = 16,
    PARAM_ROUTER_17 = 17,
    PARAM_ROUTER_18 = 18,
    PARAM_ROUTER_LU_ON_TOVEL = 19,      // personal mixing fed through the link port
    PARAM_ROUTER_LU_ON_IOPORT = 20,     // personal mixing fed through the I/O port
    PARAM_ROUTER_SOCKET_POLARITY = 21,  // 16-bit: polarity of an output socket
    NUMBER_OF_ROUTER_PARAMS = 22,
};

// Two route words are the same route when their low 24 bits (index and
// type) are equal; the flags do not count.
inline bool SameRoute(const sNVRouting& a, const sNVRouting& b) { return a.index == b.index && a.type == b.type; }
inline bool RouteIsUnassigned(const sNVRouting& r) { return r.index == 0 && r.type == 0; }

class cRoutingRecipient : public cCMNetRecipient
{
public:
    explicit cRoutingRecipient(cNVData* nvData);
    ~cRoutingRecipient() override;

    void EntrypointMessage(cCMNetMessage& msg, cCMNetObject* sender) override;
    const char* GetClassName() const override { return "cRoutingRecipient"; }
    // Every strip's channel source becomes {its own number, 32}.
    void SetNVDefaults() override;
    // 12/13 with mix 34 or 36: through raw the strip's gate or compressor
    // side-chain route; 14 the external-input switch; 21 the polarity bit of
    // output socket `channel` of sink type `mix`.
    ULONG GetNVValueForParam(UWORD channel, UBYTE mix, UBYTE param, const void** raw) const override;
    // 1 (NV update): UpdateAllRoutes with the input-direct repair; 2 and 3
    // (show and scene recall): without.
    void EntrypointBaseParamMessage(cCMNetMessage& msg) override;
    // Every parameter but 14 and 21 carries its bytes 3-6 whole.
    bool IsLongValueParam(UBYTE param) const override;

    // Whether source {srcIndex, srcType} may feed the sink; through route the
    // address of the sink's stored route (null when there is none to
    // write), through right the right-hand strip's route of a stereo input.
    // Readers pass source 0, 0 and use the pointers.  Either pointer may be
    // null.  Nothing is written.
    bool GetRoute(UBYTE sinkIndex, UBYTE sinkType, UBYTE srcIndex, UBYTE srcType, sNVRouting** route,
                  sNVRouting** right);

    // Walks every stored route and clears to unassigned those that are no
    // longer valid; with inputDirectRepair also moves input-direct sources
    // of output sockets to the left channel of a pair that was linked, and
    // back when it was split.
    void UpdateAllRoutes(bool inputDirectRepair);
    // Checks the external-input route of one mix whose switch is off; with
    // mute an invalid route becomes unassigned.
    void UpdateMixExternalIn(UBYTE channel, bool mute);

    // The checks of a channel source (sink type 32) and of an insert return
    // (33).  They never write.
    bool UpdateSinkChDAtten(sNVRouting** route, sNVRouting** right, UBYTE channel, eRoutingType srcType,
                            UWORD srcIndex);
    bool UpdateSinkChInsertReturn(sNVRouting** route, sNVRouting** right, UBYTE channel, eRoutingType srcType,
                                  UWORD srcIndex);

    // The source check every other check ends in.
    bool IsValidRoutingSource(eRoutingType type, UWORD index) const;

    static bool IsChSourceType(eRoutingType type) { return type == ROUTING_TYPE_SINK_CH_SOURCE; }
    static bool IsSocketSinkType(eRoutingType type)
    {
        return (type >= ROUTING_TYPE_SINK_LOCAL && type <= ROUTING_TYPE_SINK_IOPORT) ||
               type == ROUTING_TYPE_SINK_CH_INSERT_RETURN;
    }

    bool LuOnTovelPort() const { return mLuOnTovelPort; }
    bool LuOnIOPort() const { return mLuOnIOPort; }

private:
    // GetRoute with the FX lock rules' verdict: unassign is set when the
    // request is accepted but the sink must become unassigned.
    bool FindRoute(UBYTE sinkIndex, UBYTE sinkType, UBYTE srcIndex, UBYTE srcType, sNVRouting** route,
                   sNVRouting** right, bool* unassign);
    bool CheckFXReturnSource(UBYTE channel, eRoutingType srcType, UWORD srcIndex, bool* unassign) const;
    bool CheckFXUnitInputSource(UBYTE unit, eRoutingType srcType, UWORD srcIndex, bool* unassign) const;
    // A side-chain style check: types 5-15 (odd) in their left form, or in
    // their right form when the source channel is stereo.
    bool SendSourceValid(eRoutingType srcType, UWORD srcIndex) const;
    // The socket after index of a stereo socket source, or index itself when
    // the socket map marks it mono (and for every source that is no socket).
    UWORD RightHandIndex(eRoutingType srcType, UWORD srcIndex) const;
    // The FX send channel (107-114) whose first bus is busIndex, or -1.
    static int FXSendForBus(UWORD busIndex);

    void Connect(cCMNetMessage& msg, cCMNetObject* sender);
    void SetExternalInSwitch(cCMNetMessage& msg, cCMNetObject* sender, UBYTE param);
    void SetSocketPolarity(cCMNetMessage& msg, cCMNetObject* sender);
    void CheckPortRoutes(bool ioPort);
    void RepairInputDirect(sNVRouting& route);
    void CheckInsertReturn(UBYTE channel);   // rule A
    void CheckSideChain(sNVRouting& route);  // rule B
    void CheckChannelSource(UBYTE channel);
    void CheckFXReturn(UBYTE channel);
    void CheckFXUnitInput(UBYTE unit);
    void ClearIfInvalid(sNVRouting& route);
    // Whether route is a valid source for the strip: its own socket for a mono
    // strip, either side of the pair for a stereo one (a route on the odd
    // socket of a pair is unassigned first).
    bool StripSourceValid(UBYTE channel, sNVRouting& route);

    sNVData& State() const;
    static bool Offline();

    bool mLuOnTovelPort = false;  // personal mixing is fed through the link port
    bool mLuOnIOPort = false;     // personal mixing is fed through the I/O port
};
