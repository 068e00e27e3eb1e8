// Fuzzes the socket-map payload (message type 14) through the family hub,
// and the two option-port map readers directly with a fuzzed block size.
// The hub is built once over the RO-7 template.
#include <memory>

#include "fuzzsupport.h"
#include "mirror/family/kxcmnet2system.h"
#include "mirror/sockets/socketmapperobject.h"
#include "protocol/wire/message.h"

namespace
{
cKXCMNet2System* sHub = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::Quiet();
    static auto initial = std::make_unique<cScene>(fuzz::TemplateImage().data(), NV_IMAGE_SIZE);
    static auto hub = std::make_unique<cKXCMNet2System>(*initial, nullptr);
    sHub = hub.get();
    CMNetSetSystem(sHub);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    // Byte 0: odd, the type-14 message of the rest (with bit 1 laid over a
    // zero payload of the full reply size, so that it is read); even, the map
    // readers with the block size in bytes 1-2 (with bit 1 laid over a zero
    // block of the full map size).
    if (data[0] & 1)
    {
        std::vector<UBYTE> payload(data + 1, data + size);
        if ((data[0] & 2) && payload.size() < SOCKET_MAPPER_SYNC_REPLY_SIZE)
            payload.resize(SOCKET_MAPPER_SYNC_REPLY_SIZE, 0);
        cCMNetMessage msg(payload.data(), ULONG(payload.size()), TD_MT_SOCKET_MAPPER_SYNC_REPLY, 1);
        sHub->SendLocalMessage(msg, nullptr);
        return 0;
    }
    const UWORD claimed = UWORD(data[1] | data[2] << 8);
    std::vector<UBYTE> block(data + 3, data + size);
    if ((data[0] & 2) && block.size() < SOCKET_MAP_BLOCK_SIZE)
        block.resize(SOCKET_MAP_BLOCK_SIZE, 0);
    cSocketMapperObject& maps = *sHub->mSocketMapper;
    maps.SetAmbrexMaps(block.data(), UWORD(std::min<size_t>(claimed, block.size())), data[0] >> 1, data[0] & 2);
    maps.SetRizeZEzedMaps(block.data(), UWORD(std::min<size_t>(claimed, block.size())), data[0] & 4, data[0] >> 3,
                          data[0] >> 4, data[0] & 8);
    return 0;
}
