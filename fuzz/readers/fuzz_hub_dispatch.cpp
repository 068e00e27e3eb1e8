// Fuzzes the family hub's dispatch of arbitrary messages through every
// recipient.  Byte 0 picks the form: below 0xF0 a parameter message to
// destination byte 0 mod 120 (bytes 0 and 1 the destination, the rest of the
// input after it); from 0xF0 a message of type byte 1 with the rest as its
// payload.  Byte 0's low bits also pick online or offline, a sender or none,
// and the hub's local dispatch or its direct delivery.  The hub is built once
// over the RO-7 template and keeps its state from input to input.
#include <memory>

#include "fuzzsupport.h"
#include "mirror/channels/channeltable.h"
#include "mirror/family/kxcmnet2system.h"
#include "protocol/core/endpoint.h"
#include "protocol/wire/message.h"

namespace
{
cKXCMNet2System* sHub = nullptr;

class cSender : public cCMNetObject
{
public:
    const char* GetName() const override { return "fuzz"; }
};

// Takes what a sender's message would send to the console.
class cNoNetwork : public iCMNetNetworkHook
{
public:
    void SendToNetwork(cCMNetMessage&) override {}
};
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Quiet();
    static auto initial = std::make_unique<cScene>(fuzz::TemplateImage().data(), NV_IMAGE_SIZE);
    static auto hub = std::make_unique<cKXCMNet2System>(*initial, nullptr);
    static cNoNetwork network;
    CMNetSetNetworkHook(&network);
    sHub = hub.get();
    CMNetSetSystem(sHub);
    RebuildChannelTable(sHub->NVData().Data());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const UBYTE form = data[0];
    std::unique_ptr<cCMNetMessage> msg;
    if (form < 0xF0)
    {
        const UBYTE dest = UBYTE(form % 120);
        std::vector<UBYTE> bytes{dest, dest};
        bytes.insert(bytes.end(), data + 1, data + size);
        msg = std::make_unique<cCMNetMessage>(bytes.data(), ULONG(bytes.size()), TD_MT_PARAM, UBYTE(form & 1));
    }
    else
    {
        msg = std::make_unique<cCMNetMessage>(data + 2, ULONG(size - 2), data[1], UBYTE(form & 1));
    }
    sHub->mOffline = (form & 2) != 0;
    static cSender sender;
    if (form >= 0xF0 && (form & 8))
        sHub->DeliverToDestination(*msg);
    else
        sHub->SendLocalMessage(*msg, (form & 4) ? &sender : nullptr);
    return 0;
}
