/*
 * Takes in the reports of the option ports and the converter bypass of their digital input
 * sockets. A port report passes one shared set of checks, then goes to the socket mapper; it
 * reaches the router and the listeners only if the mapper accepts it or no mapper exists. A bypass
 * message is instead checked against the current socket maps and written into the state as bit 0
 * of two neighbouring sockets, so the maps must already know the socket when it arrives.
 */
#include "mirror/recipients/routing/optionportrecipients.h"

#include <algorithm>

#include "mirror/live/livestate.h"
#include "mirror/sockets/routingtype.h"
#include "mirror/sockets/socketmapperobject.h"
#include "mirror/state/nvdata.h"
#include "protocol/core/system.h"
#include "protocol/wire/destinations.h"
#include "protocol/wire/log.h"

namespace
{
constexpr UBYTE kRouterLuOnTovel = 19;
constexpr UBYTE kRouterLuOnIOPort = 20;

// Null as long as there is no system object, so callers test the result before use.
cSocketMapperObject* SocketMaps() { return gCMNetSystem ? gCMNetSystem->mSocketMapper : nullptr; }

// The checks every port report passes before anything is applied: a type-8
// parameter-12 message long enough to hold the whole map block.
bool PortReportOk(const cCMNetMessage& msg, const char* className)
{
    if (msg.GetType() != TD_MT_PARAM)
        return false;
    // Has to come before the parameter test, which reads byte 2.
    if (msg.GetLength() < 3)
    {
        LOG_ERROR("%s %s Unexpected Length:%u", className, "EntrypointMessage", msg.GetLength());
        return false;
    }
    if (msg[2] != PARAM_OPTION_PORT_REPORT)
    {
        LOG_ERROR("%s Unhandled Param:%d", "EntrypointMessage", int(msg[2]));
        return false;
    }
    // The callers read bytes 3 to 6 and the whole map block without further tests, so this check
    // carries them.
    if (msg.GetLength() < kPortReportLength)
    {
        LOG_ERROR("%s %s Port report too short:%u", className, "EntrypointMessage", msg.GetLength());
        return false;
    }
    return true;
}

// The map block's size as the socket maps take it (they read 4096 bytes).
UWORD BlockSize(const cCMNetMessage& msg) { return UWORD(std::min<ULONG>(msg.GetLength() - 7, 0xFFFF)); }
}  // namespace

// --- multi-purpose port ----------------------------------------------------------

cAmbrexManagerRecipient::cAmbrexManagerRecipient(cNVData* nvData) : cCMNetRecipient(nvData, 14, 256)
{
    AddLinkedDestination(PARAM_OPTION_PORT_REPORT, DEST_ROUTER, kRouterLuOnTovel);
}

void cAmbrexManagerRecipient::EntrypointMessage(cCMNetMessage& msg, cCMNetObject* sender)
{
    if (!PortReportOk(msg, "cAmbrexManagerRecipient"))
        return;
    cSocketMapperObject* maps = SocketMaps();
    // PortReportOk has ensured at least 4103 bytes, so the subtraction in BlockSize cannot wrap:
    // the shortest report gives 4103 - 7 = 4096.
    if (maps && !maps->SetAmbrexMaps(msg.GetData() + 7, BlockSize(msg), msg[3], msg[4] != 0))
        return;
    // The maps must be updated before the router hears of the report, because it rechecks its port
    // sinks against them on arrival.
    ForwardToLinkedDestinations(PARAM_OPTION_PORT_REPORT, msg, sender);
    Inform(msg, sender);
}

bool cAmbrexManagerRecipient::SetNVValueForParam(ULONG, UWORD, UBYTE, UBYTE param, const void*)
{
    LOG_ERROR("cAmbrexManagerRecipient %s Unhandled Param:%d", "SetNVValueForParam", int(param));
    return false;
}

ULONG cAmbrexManagerRecipient::GetNVValueForParam(UWORD, UBYTE, UBYTE, const void**) const { return 0; }

const char* cAmbrexManagerRecipient::PortTypeName(UBYTE portType) { return OptionPortTypeName(portType); }

// --- option-card slot -----------------------------------------------------------

cRizeZEzedRecipient::cRizeZEzedRecipient(cNVData* nvData) : cCMNetRecipient(nvData, 23, 256)
{
    AddLinkedDestination(PARAM_OPTION_PORT_REPORT, DEST_ROUTER, kRouterLuOnIOPort);
}

void cRizeZEzedRecipient::EntrypointMessage(cCMNetMessage& msg, cCMNetObject* sender)
{
    if (!PortReportOk(msg, "cRizeZEzedRecipient"))
        return;
    cSocketMapperObject* maps = SocketMaps();
    // A refusal by the mapper ends the matter here: the router keeps its old personal-mixing flag
    // and nobody is informed.
    if (maps && !maps->SetRizeZEzedMaps(msg.GetData() + 7, BlockSize(msg), msg[3] != 0, msg[4], msg[5], msg[6] != 0))
        return;
    ForwardToLinkedDestinations(PARAM_OPTION_PORT_REPORT, msg, sender);
    Inform(msg, sender);
}

bool cRizeZEzedRecipient::SetNVValueForParam(ULONG, UWORD, UBYTE, UBYTE param, const void*)
{
    LOG_ERROR("cRizeZEzedRecipient %s Unhandled Param:%d", "SetNVValueForParam", int(param));
    return false;
}

ULONG cRizeZEzedRecipient::GetNVValueForParam(UWORD, UBYTE, UBYTE, const void**) const { return 0; }

const char* cRizeZEzedRecipient::CardTypeName(UBYTE cardId) { return OptionCardTypeName(cardId); }

// --- digital sockets --------------------------------------------------------------

cDigitalSocketRecipient::cDigitalSocketRecipient(cNVData* nvData) : cCMNetRecipient(nvData, 16, 256) {}

void cDigitalSocketRecipient::EntrypointMessage(cCMNetMessage& msg, cCMNetObject* sender)
{
    if (msg.GetType() != TD_MT_PARAM)
        return;
    sParamChMixVal v;
    if (!DeserialiseParamChMixVal(v, msg))
        return;
    if (v.mParam != PARAM_DIGITALSOCKET_SRC_BYPASS)
        return;
    // A digital input is a pair on an even socket and the one after it.
    const UWORD socket = UWORD(v.mChannel & ~1u);
    const eRoutingType kind = eRoutingType(v.mMix);
    const cSocketMapperObject* maps = SocketMaps();
    // Without a mapper the bypass is dropped, unlike a port report, which is passed on in that
    // case.
    if (!maps || !maps->SourceSocketIsValid(kind, socket) || !maps->SourceIsDigital(kind, socket))
        return;
    if (kind != ROUTING_TYPE_SOURCE_TOVEL && kind != ROUTING_TYPE_SOURCE_IOPORT)
        return;
    sNVData& s = mNVData->Data();
    // A message for socket 7 was rounded down to 6, so these are the bytes of sockets 6 and 7.
    // Both are looked up before either is written, so the pair is not left half changed.
    UBYTE* left = GetDigitalSocketSourceByte(s, kind, socket);
    UBYTE* right = GetDigitalSocketSourceByte(s, kind, ULONG(socket) + 1);
    if (!left || !right)
        return;
    // Any nonzero value counts as on. The other seven bits of each byte are kept: 0x05 with the
    // bypass switched off becomes 0x04.
    const UBYTE bit = v.mValue != 0 ? 1 : 0;
    *left = UBYTE((*left & ~1u) | bit);
    *right = UBYTE((*right & ~1u) | bit);
    Inform(msg, sender);
}

// Reads the socket as given, without rounding to the pair, since a write sets both bits alike. A
// result of 0 can mean bypass off, but also an unknown parameter, kind or socket.
ULONG cDigitalSocketRecipient::GetNVValueForParam(UWORD channel, UBYTE mix, UBYTE param, const void**) const
{
    if (param != PARAM_DIGITALSOCKET_SRC_BYPASS)
        return 0;
    if (mix != ROUTING_TYPE_SOURCE_TOVEL && mix != ROUTING_TYPE_SOURCE_IOPORT)
        return 0;
    const UBYTE* b = GetDigitalSocketSourceByte(mNVData->Data(), mix, channel);
    return b ? (*b & 1u) : 0;
}
