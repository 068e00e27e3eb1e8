// The option ports: the multi-purpose port (DEST_AMBREXMANAGER, the link-port
// sockets), the option-card slot (DEST_RIZEZEZED, the I/O-port sockets) and
// the sample-rate-converter bypass of their digital input sockets
// (DEST_DIGITALSOCKET).  The first two keep nothing in the state: they hand
// each port report to the socket maps, pass it on to the router and announce
// it.
#pragma once

#include "protocol/core/recipient.h"
#include "protocol/wire/types.h"

class cNVData;

// A port report (parameter 12 of 38 and 41): bytes 3-6 describe the port,
// bytes 7 to 4102 are the port's 4096-byte socket map block.
constexpr ULONG kPortReportLength = 4103;
constexpr UBYTE PARAM_OPTION_PORT_REPORT = 12;
constexpr UBYTE PARAM_DIGITALSOCKET_SRC_BYPASS = 14;

class cAmbrexManagerRecipient : public cCMNetRecipient
{
public:
    explicit cAmbrexManagerRecipient(cNVData* nvData);

    // Parameter 12: byte 3 port type, byte 4 personal-mixing flag.
    void EntrypointMessage(cCMNetMessage& msg, cCMNetObject* sender) override;
    void SetNVDefaults() override {}
    // Refuses every parameter.
    bool SetNVValueForParam(ULONG value, UWORD channel, UBYTE mix, UBYTE param, const void* raw) override;
    ULONG GetNVValueForParam(UWORD channel, UBYTE mix, UBYTE param, const void** raw) const override;

    static const char* PortTypeName(UBYTE portType);
};

class cRizeZEzedRecipient : public cCMNetRecipient
{
public:
    explicit cRizeZEzedRecipient(cNVData* nvData);

    // Parameter 12: byte 3 card present, byte 4 card id, byte 5 port type,
    // byte 6 personal-mixing flag.
    void EntrypointMessage(cCMNetMessage& msg, cCMNetObject* sender) override;
    void SetNVDefaults() override {}
    bool SetNVValueForParam(ULONG value, UWORD channel, UBYTE mix, UBYTE param, const void* raw) override;
    ULONG GetNVValueForParam(UWORD channel, UBYTE mix, UBYTE param, const void** raw) const override;

    static const char* CardTypeName(UBYTE cardId);
};

class cDigitalSocketRecipient : public cCMNetRecipient
{
public:
    explicit cDigitalSocketRecipient(cNVData* nvData);

    // Parameter 14: byte 3 socket, byte 4 kind (2 link port, 4 I/O port),
    // bytes 5-6 the bypass; sets bit 0 of both sockets of the pair.
    void EntrypointMessage(cCMNetMessage& msg, cCMNetObject* sender) override;
    // Parameter 14: bit 0 of the byte of socket `channel` of kind `mix`.
    ULONG GetNVValueForParam(UWORD channel, UBYTE mix, UBYTE param, const void** raw) const override;
    void EntrypointBaseParamMessage(cCMNetMessage& msg) override {}
    bool IsLongValueParam(UBYTE param) const override { return param != PARAM_DIGITALSOCKET_SRC_BYPASS; }
};
