/*
 * Carries the patch in both directions: which source feeds each channel and each output socket.
 * Requests from QueuePatch wait in a queue that ActionTick sends to the router. Router messages
 * arrive in EntrypointMessage and go to RouteMessage, which announces the one changed route by
 * signal and leaves the stored array alone. Recalls and registry updates instead rebuild the whole
 * array in staging, and UpdatePatchSync then publishes it for PatchArray. The queue and the arrays
 * have a mutex each, and no message is sent or signal emitted while either is held.
 */
#include "routing/iopatch/iopatchdriver.h"

#include <cstring>

#include "drivers/core/paramhelpers.h"
#include "mirror/channels/channeltable.h"
#include "mirror/live/livestate.h"
#include "mirror/recipients/routing/routerrecipient.h"
#include "mirror/sockets/routingtype.h"
#include "mirror/state/nvdata.h"
#include "protocol/core/recipient.h"
#include "protocol/core/system.h"
#include "protocol/wire/destinations.h"
#include "protocol/wire/log.h"
#include "protocol/wire/message.h"

namespace
{
constexpr UBYTE kParamShowRecall = 2;
constexpr UBYTE kParamSceneRecall = 3;
constexpr UBYTE kParamLibraryRecall = 4;
constexpr UBYTE kParamPortMap = 12;
constexpr UBYTE kInputPatchLibrary = 10;
constexpr UBYTE kAbsentChannel = 255;

// The highest global channel index with a channel-source entry.
constexpr int kLastSourceChannel = kLastStripChannel;

// Whether a global channel index lies in one of the ranges whose channels
// take a source: inputs 0-63, groups and auxes 72-103, Main LR 104,
// matrices 115-121.
bool TakesChannelSource(int channel)
{
    return channel < kFirstFXReturnChannel || (channel >= kFirstGroupChannel && channel <= kMainChannel) ||
           (channel >= kFirstMatrixChannel && channel <= kLastSourceChannel);
}

// Judged only by the type ChannelType gives for the index. A type not listed counts as absent, and
// BuildPatchArray then marks the entry with kAbsentChannel.
bool ChannelPresent(int channel)
{
    switch (ChannelType(unsigned(channel)))
    {
        case CH_TYPE_INPUT:
        case CH_TYPE_GROUP:
        case CH_TYPE_AUX:
        case CH_TYPE_MAIN:
        case CH_TYPE_MATRIX: return true;
        default: return false;
    }
}

// Null until both the system object and its mirror exist, so callers must test it. The pointer
// leads into the live mirror, not to a copy.
const sNVData* LiveState()
{
    return gCMNetSystem != nullptr && gCMNetSystem->mNVData != nullptr ? &gCMNetSystem->mNVData->Data() : nullptr;
}
}  // namespace

cQtIOPatchDriver::cQtIOPatchDriver() : QObject(nullptr), cKoDriverBase(CMNET_OBJ_SCAN_ON_DEMAND)
{
    mQueue.reserve(24);
    BuildParamMessage(mMessage, DEST_ROUTER, PARAM_ROUTER_CONNECT, 0, 0);
    Register(DEST_ROUTER, PARAM_ROUTER_CONNECT, 0);
    Register(DEST_ROUTER, PARAM_ROUTER_DISCONNECT, 0);
    Register(DEST_SCENEMANAGER, kParamSceneRecall, 0);
    Register(DEST_SCENEMANAGER, kParamShowRecall, 0);
    Register(DEST_REGISTRY, PARAM_BASE_NV_UPDATE, 0);
    Register(DEST_AMBREXMANAGER, kParamPortMap, 0);
    Register(DEST_RIZEZEZED, kParamPortMap, 0);
    Register(DEST_REGISTRY, kParamLibraryRecall, 0);
    // Qt's automatic connection runs the slot directly if the signal is emitted in this object's
    // thread, and otherwise queues it to that thread. The rebuild therefore writes to staging and
    // never touches the published array.
    connect(this, &cQtIOPatchDriver::DrvConfigChanged, this, &cQtIOPatchDriver::UpdatePatchSync);
}

cQtIOPatchDriver::~cQtIOPatchDriver() = default;

UBYTE cQtIOPatchDriver::SocketRoutingTypeFromPatchSocketType(bool output, eIOPatchSocketType type)
{
    switch (type)
    {
        case LOCAL: return output ? ROUTING_TYPE_SINK_LOCAL : ROUTING_TYPE_SOURCE_LOCAL;
        case TOVEL: return output ? ROUTING_TYPE_SINK_TOVEL : ROUTING_TYPE_SOURCE_TOVEL;
        case LU:
            // LU exists only as an output. Asked for as an input, it leaves the switch, logs the
            // error and returns 0, a source type that ActionTick sends as a disconnect.
            if (output)
                return ROUTING_TYPE_SINK_LU;
            break;
        case USB: return output ? ROUTING_TYPE_SINK_USB : ROUTING_TYPE_SOURCE_USB;
        case IOPORT: return output ? ROUTING_TYPE_SINK_IOPORT : ROUTING_TYPE_SOURCE_IOPORT;
        default: break;
    }
    LOG_ERROR("%s Unhandled %s eIOPatchSocketType (%d)", "SocketRoutingTypeFromPatchSocketType",
              output ? "Output" : "Input", int(type));
    return 0;
}

// Source and sink types of one socket kind give the same result, so the direction is lost and the
// caller must know it. Types that are no socket give UNASSIGNED.
cQtIOPatchDriver::eIOPatchSocketType cQtIOPatchDriver::PatchSocketTypeFromRoutingType(UBYTE routingType)
{
    switch (routingType)
    {
        case ROUTING_TYPE_SOURCE_LOCAL:
        case ROUTING_TYPE_SINK_LOCAL: return LOCAL;
        case ROUTING_TYPE_SOURCE_TOVEL:
        case ROUTING_TYPE_SINK_TOVEL: return TOVEL;
        case ROUTING_TYPE_SINK_LU: return LU;
        case ROUTING_TYPE_SOURCE_USB:
        case ROUTING_TYPE_SINK_USB: return USB;
        case ROUTING_TYPE_SOURCE_IOPORT:
        case ROUTING_TYPE_SINK_IOPORT: return IOPORT;
        default: return UNASSIGNED;
    }
}

// The four values are index, type, right-side flag, and 1 when the source is itself a socket. FX
// sources are renumbered as channels: FX index 2 becomes 64 + 2 = 66. Direct outs below 64 are
// INPUT, from 64 up MIX.
cQtIOPatchDriver::sIOPatchEntry cQtIOPatchDriver::EntryFromRoute(UWORD srcIndex, UBYTE srcType)
{
    switch (srcType)
    {
        case ROUTING_TYPE_SOURCE_LOCAL:
        case ROUTING_TYPE_SOURCE_TOVEL:
        case ROUTING_TYPE_SOURCE_USB:
        case ROUTING_TYPE_SOURCE_IOPORT:
        case ROUTING_TYPE_SINK_LOCAL:
        case ROUTING_TYPE_SINK_LU:
        case ROUTING_TYPE_SINK_TOVEL:
        case ROUTING_TYPE_SINK_USB:
        case ROUTING_TYPE_SINK_IOPORT: return {srcIndex, UBYTE(PatchSocketTypeFromRoutingType(srcType)), 0, 1};
        case ROUTING_TYPE_SOURCE_INPUT_DIRECT_L:
        case ROUTING_TYPE_SOURCE_INPUT_DIRECT_R:
            return {srcIndex, UBYTE(srcIndex < kFirstFXReturnChannel ? INPUT : MIX),
                    UBYTE(srcType == ROUTING_TYPE_SOURCE_INPUT_DIRECT_R), 0};
        case ROUTING_TYPE_SOURCE_PAFL_L:
        case ROUTING_TYPE_SOURCE_PAFL_R: return {srcIndex, MONITOR, UBYTE(srcType == ROUTING_TYPE_SOURCE_PAFL_R), 0};
        case ROUTING_TYPE_SOURCE_FX_L:
        case ROUTING_TYPE_SOURCE_FX_R:
            return {UWORD(srcIndex + kFirstFXReturnChannel), FX, UBYTE(srcType == ROUTING_TYPE_SOURCE_FX_R), 0};
        default:
            return {srcIndex, NONE,
                    UBYTE(srcType == ROUTING_TYPE_SINK_UNUSED_39 || srcType == ROUTING_TYPE_SINK_MONITOR_4 ||
                          srcType == ROUTING_TYPE_SINK_FXUNIT_R),
                    0};
    }
}

// Fills a local array and takes the mutex only for the final copy, so a reader gets the old array
// or the new one, never a mixture. Without live state the result is all zeros, with every table
// count 0.
void cQtIOPatchDriver::BuildPatchArray(sIOPatchArray& array)
{
    sIOPatchArray built;
    std::memset(&built, 0, sizeof built);
    if (const sNVData* state = LiveState())
    {
        sIOPatchTable& channels = built.tables[TABLE_CHANNELS];
        int highest = kFirstFXReturnChannel - 1;
        // Searches downwards for the last present channel, which sets the table's length. If no
        // matrix is present but Main LR 104 is, the count is 105; if nothing above the inputs is
        // present, it stays 64.
        for (int ch = kLastSourceChannel; ch >= kFirstFXReturnChannel; --ch)
            if (TakesChannelSource(ch) && ChannelPresent(ch))
            {
                highest = ch;
                break;
            }
        for (int ch = 0; ch <= highest; ++ch)
        {
            // Indexes in the gaps between the ranges keep their zeroed entries, so an entry's
            // position is still its global channel index.
            if (!TakesChannelSource(ch))
                continue;
            sIOPatchEntry& e = channels.entries[ch];
            if (ChannelPresent(ch))
            {
                const sNVRouting& route = state->channels[ch].inputSource;
                e.index = route.index;
                e.type = UBYTE(PatchSocketTypeFromRoutingType(route.type));
            }
            else
            {
                e.index = kAbsentChannel;
                e.type = 0;
            }
        }
        channels.count = UWORD(highest + 1);

        // The order must match both the table ids from TABLE_LOCAL on and kOutputCounts, since one
        // counter indexes all three. Moving one alone would file routes under the wrong socket
        // kind.
        const sNVRouting* sinks[TABLE_COUNT - 1] = {state->localSinks, state->linkSinks, state->pmSinks,
                                                    state->usbSinks, state->ioSinks};
        for (int t = 0; t < TABLE_COUNT - 1; ++t)
        {
            sIOPatchTable& table = built.tables[TABLE_LOCAL + t];
            table.count = kOutputCounts[t];
            for (int i = 0; i < kOutputCounts[t]; ++i)
                table.entries[i] = EntryFromRoute(sinks[t][i].index, sinks[t][i].type);
        }
    }
    cDriverMutexLocker lock(mArrayMutex);
    array = built;
}

cQtIOPatchDriver::sIOPatchArray cQtIOPatchDriver::PatchArray() const
{
    cDriverMutexLocker lock(mArrayMutex);
    return mPatchArray;
}

// Publishes whatever staging holds when it runs, so if two rebuilds finish before a queued call,
// both calls deliver the later one.
void cQtIOPatchDriver::UpdatePatchSync()
{
    {
        cDriverMutexLocker lock(mArrayMutex);
        mPatchArray = mStagingArray;
    }
    // After the release: a handler may take the global lock, and the
    // dispatch thread, which holds it, may be waiting for this mutex.
    emit sceneSync();
}

// Each word has the index in its low byte and the routing type in bits 16 to 23. A source word
// 0x00020007 is sent as index 7, type 2. The sink word travels in the upper half of the queued
// item.
void cQtIOPatchDriver::QueuePatch(ULONG sourceWord, ULONG sinkWord)
{
    {
        cDriverMutexLocker lock(mQueueMutex);
        mQueue.push_back(u64(sourceWord) | u64(sinkWord) << 32);
        mPending = true;
    }
    // Requested after the item is in the queue, so that the resulting tick finds it.
    CMNetRequestScan(this);
}

void cQtIOPatchDriver::ActionTick()
{
    std::vector<u64> queue;
    bool pending;
    {
        cDriverMutexLocker lock(mQueueMutex);
        // Swapping empties the shared queue in one step, and the sending below runs without the
        // mutex, so QueuePatch is not held up by it. The swapped-in vector has no capacity, hence
        // the new reserve.
        queue.swap(mQueue);
        mQueue.reserve(24);
        pending = mPending;
        mPending = false;
    }
    if (!pending)
        return;
    for (u64 item : queue)
    {
        const ULONG source = ULONG(item);
        const ULONG sink = ULONG(item >> 32);
        const UBYTE srcType = UBYTE(source >> 16);
        // Source type 0 means no source and turns the request into a disconnect. Only bytes 2 to 6
        // change per item; the rest stays as the constructor built it.
        mMessage[2] = srcType != 0 ? PARAM_ROUTER_CONNECT : PARAM_ROUTER_DISCONNECT;
        mMessage[3] = UBYTE(source);
        mMessage[4] = srcType;
        mMessage[5] = UBYTE(sink);
        mMessage[6] = UBYTE(sink >> 16);
        Send(mMessage);
    }
}

void cQtIOPatchDriver::EntrypointMessage(cCMNetMessage& msg)
{
    if (msg.GetType() != TD_MT_PARAM)
        return;
    // Must come before the data is read, because the handlers index fixed positions up to m[6]
    // without a check of their own.
    if (msg.GetLength() < kParamMessageLength)
    {
        LOG_ERROR("%s Unexpected Length:%u", "EntrypointMessage", unsigned(msg.GetLength()));
        return;
    }
    const UBYTE* m = msg.GetData();
    const UBYTE dest = m[1];
    const UBYTE param = m[2];
    if ((dest == DEST_AMBREXMANAGER || dest == DEST_RIZEZEZED) && param == kParamPortMap)
    {
        if (dest == DEST_AMBREXMANAGER)
            emit AmbrexChanged();
        else
            emit RizeZEzedChanged();
        return;
    }
    if (dest == DEST_ROUTER && (param == PARAM_ROUTER_CONNECT || param == PARAM_ROUTER_DISCONNECT))
    {
        RouteMessage(m, param == PARAM_ROUTER_CONNECT);
        return;
    }
    OtherCMNetMessage(dest, m);
}

void cQtIOPatchDriver::RouteMessage(const UBYTE* m, bool connect)
{
    // A disconnect counts as source index 0 and type 0, whatever bytes 3 and 4 of the message
    // hold.
    const UBYTE srcIndex = connect ? m[3] : 0;
    const UBYTE srcType = connect ? m[4] : 0;
    const UBYTE sinkIndex = m[5];
    const UBYTE sinkType = m[6];
    // Channel inputs are reported for connects and disconnects alike; the signal has no connect
    // argument, so a disconnect shows only as index 0 with the type converted from 0.
    if (sinkType == ROUTING_TYPE_SINK_CH_SOURCE)
    {
        emit inputSocketPatched(sinkIndex, srcIndex, UBYTE(PatchSocketTypeFromRoutingType(srcType)));
        return;
    }
    if (!cRoutingRecipient::IsSocketSinkType(eRoutingType(sinkType)))
        return;
    const UBYTE dstType = UBYTE(PatchSocketTypeFromRoutingType(sinkType));
    UBYTE channel = srcIndex;
    UBYTE channelType = NONE;
    bool right = false;
    switch (srcType)
    {
        case ROUTING_TYPE_SOURCE_LOCAL:
        case ROUTING_TYPE_SOURCE_TOVEL:
        case ROUTING_TYPE_SOURCE_USB:
        case ROUTING_TYPE_SOURCE_IOPORT:
            // Socket to socket involves no channel, so it has its own signal and returns before
            // outputSocketPatched.
            emit tieLinePatched(srcIndex, UBYTE(PatchSocketTypeFromRoutingType(srcType)), sinkIndex, dstType, connect);
            return;
        case ROUTING_TYPE_SOURCE_CH_INSERTSEND_L:
        case ROUTING_TYPE_SOURCE_CH_INSERTSEND_R:
            // The socket is still reported as connected, but with channel type NONE, since an
            // insert send is not one of the listed channel sources.
            LOG_ERROR("Patch taken by insert - ROUTING_TYPE_SOURCE_CH_INSERTSEND_*");
            [[fallthrough]];
        case ROUTING_TYPE_UNASSIGNED: break;
        case ROUTING_TYPE_SOURCE_INPUT_DIRECT_L:
        case ROUTING_TYPE_SOURCE_INPUT_DIRECT_R:
            channelType = srcIndex < kFirstFXReturnChannel ? INPUT : MIX;
            right = srcType == ROUTING_TYPE_SOURCE_INPUT_DIRECT_R;
            break;
        case ROUTING_TYPE_SOURCE_PAFL_L:
        case ROUTING_TYPE_SOURCE_PAFL_R:
            channelType = MONITOR;
            right = srcType == ROUTING_TYPE_SOURCE_PAFL_R;
            break;
        case ROUTING_TYPE_SOURCE_FX_L:
        case ROUTING_TYPE_SOURCE_FX_R:
            // Checked before the offset is added, as a larger index would name a channel beyond
            // the FX returns.
            if (srcIndex >= kFxUnits)
            {
                LOG_ERROR("SrcIndex %d out of range for ROUTING_TYPE_SOURCE_FX...", int(srcIndex));
                return;
            }
            channel = UBYTE(kFirstFXReturnChannel + srcIndex);
            channelType = FX;
            right = srcType == ROUTING_TYPE_SOURCE_FX_R;
            break;
        default: return;
    }
    emit outputSocketPatched(channel, sinkIndex, dstType, channelType, connect, right);
}

void cQtIOPatchDriver::OtherCMNetMessage(UBYTE dest, const UBYTE* m)
{
    const UBYTE param = m[2];
    bool rebuild = false;
    if (dest == DEST_SCENEMANAGER)
        rebuild = param == kParamShowRecall || param == kParamSceneRecall;
    else if (dest == DEST_REGISTRY)
        rebuild = param == PARAM_BASE_NV_UPDATE || (param == kParamLibraryRecall && m[4] == kInputPatchLibrary);
    else
    {
        LOG_ERROR("Unexpected destination:%d", int(dest));
        return;
    }
    if (!rebuild)
        return;
    // The build must finish before the signal, because the slot copies staging without knowing
    // whether it is complete.
    BuildPatchArray(mStagingArray);
    emit DrvConfigChanged();
}
