/*
 * Keeps the surface's layer tables in step between the mirror, the console and the GUI. The base
 * holds the current and the requested table under one mutex: SetLayerConfig fills the requested
 * one, and the tick sends the strips that differ and counts them as current. Single-strip messages
 * patch the current table, while recalls and state updates re-read it from the mirror. The Qt
 * class adds a third table, mGui, which its slots refresh from the current one after a signal, so
 * its readers take no lock.
 */
#include "drivers/surface/layerconfigdriver.h"

#include <QVarLengthArray>
#include <algorithm>

#include "drivers/surface/surfacemessages.h"
#include "mirror/live/livestate.h"
#include "protocol/core/system.h"
#include "protocol/wire/destinations.h"
#include "protocol/wire/log.h"
#include "protocol/wire/message.h"

namespace
{

// Only bit 0 of a flag byte is compared or copied; the other bits do not count as a difference.
bool FlagBit(UBYTE flag) { return (flag & 1) != 0; }

// One strip to send.
struct sStripSend
{
    UBYTE strip;
    UBYTE layer;
    UBYTE type;
    UBYTE index;
};
}  // namespace

bool LayerStripEquals(const sNVLayerStrip& a, const sNVLayerStrip& b)
{
    // Two empty strips are equal whatever their index and flag bytes hold, so a leftover index
    // never causes a send.
    if (a.type == CH_STRIP_TYPE_EMPTY && b.type == CH_STRIP_TYPE_EMPTY)
        return true;
    return a.type == b.type && a.index == b.index && FlagBit(a.flag) == FlagBit(b.flag);
}

bool CopyLayer(sNVLayer& to, const sNVLayer& from)
{
    bool copied = false;
    if (FlagBit(to.flag) != FlagBit(from.flag))
    {
        // Takes bit 0 from the source and keeps the rest: 0xF0 with a source of 0x01 becomes 0xF1.
        to.flag = UBYTE((to.flag & ~1u) | (from.flag & 1u));
        copied = true;
    }
    for (UBYTE s = 0; s < kNumSurfaceLayerStrips; ++s)
    {
        // Copying only what differs lets a strip that is empty on both sides keep its own index
        // byte.
        if (!LayerStripEquals(to.strips[s], from.strips[s]))
        {
            to.strips[s] = from.strips[s];
            copied = true;
        }
    }
    return copied;
}

// ---------------------------------------------------------------------------
// cLayerConfigDriverBase

cLayerConfigDriverBase::cLayerConfigDriverBase(eCMNetObjectScanStyle style) : cKoDriverBase(style)
{
    Register(DEST_SCENEMANAGER, PARAM_BASE_SCENE_RECALL, 0);
    Register(DEST_SCENEMANAGER, PARAM_BASE_SHOW_RECALL, 0);
    Register(DEST_LAYER, kParamStripAssign, 0);
    Register(DEST_REGISTRY, PARAM_BASE_NV_UPDATE, 0);
    PrepareParamMessage(mMessage, DEST_LAYER, kParamStripAssign);
}

void cLayerConfigDriverBase::SetLayerConfig(UBYTE layer, UBYTE stripCount, const sNVLayer& record)
{
    if (layer >= kNumSurfaceLayers)
    {
        LOG_ERROR("%s Invalid layer %d", "SetLayerConfig", int(layer));
        return;
    }
    {
        cDriverMutexLocker lock(mMutex);
        // A layer not already waiting starts from the current table, so an
        // entry emptied by the record leaves with the index byte it had. We
        // rebuild from the current table on purpose rather than keep the last
        // requested one: a request the console answered differently is stale.
        const ULONG bit = ULONG(1) << layer;
        if ((mPendingLayers & bit) == 0)
            mRequested[layer] = mCurrent[layer];
        CopyLayer(mRequested[layer], record);
        // The limit keeps the tick's loop inside the strip arrays.
        mStripCount = std::min<int>(stripCount, kNumSurfaceLayerStrips);
        mPendingLayers |= bit;
    }
    // Outside the mutex: the scan request takes the hub's tick-list mutex,
    // under which the tick takes ours.
    CMNetRequestScan(this);
}

void cLayerConfigDriverBase::ActionTick()
{
    // Filled under the mutex and sent after it is released. The inline space covers one full
    // layer; more pending layers make the array grow on the heap.
    QVarLengthArray<sStripSend, kNumSurfaceLayerStrips> sends;
    {
        cDriverMutexLocker lock(mMutex);
        UBYTE layer = 0;
        // Bit n stands for layer n: a mask of 0b101 visits layers 0 and 2. Shift and count sit in
        // the loop header, so the continue below still moves both on.
        for (ULONG mask = mPendingLayers; mask != 0; mask >>= 1, ++layer)
        {
            if ((mask & 1) == 0 || layer >= kNumSurfaceLayers)
                continue;
            for (int s = 0; s < mStripCount; ++s)
            {
                sNVLayerStrip& current = mCurrent[layer].strips[s];
                const sNVLayerStrip& requested = mRequested[layer].strips[s];
                if (LayerStripEquals(current, requested))
                    continue;
                // Marked as current before it is sent, so asking for the same layout again finds
                // no difference and sends nothing.
                current = requested;
                sends.append({UBYTE(s), layer, UBYTE(requested.type), requested.index});
            }
        }
        mPendingLayers = 0;
    }
    // The current table already counts them as sent; the hub informs every
    // other listener, never the sender, so nothing comes back here.
    for (const sStripSend& s : sends)
    {
        mMessage[3] = s.strip;
        mMessage[4] = s.layer;
        mMessage[5] = s.type;
        mMessage[6] = s.index;
        Send(mMessage);
    }
}

void cLayerConfigDriverBase::EntrypointMessage(cCMNetMessage& msg)
{
    if (msg.GetType() != TD_MT_PARAM || msg.GetLength() < 3)
        return;
    const UBYTE* m = msg.GetData();
    const UBYTE dest = m[1];
    const UBYTE param = m[2];
    if (dest == DEST_LAYER)
    {
        if (param != kParamStripAssign || msg.GetLength() < kParamMessageLength)
            return;
        const UBYTE strip = m[3];
        const UBYTE layer = m[4];
        const UBYTE type = m[5];
        const UBYTE index = m[6];
        // Both numbers come from the message and index the tables below, so they are checked
        // first.
        if (layer >= kNumSurfaceLayers || strip >= kNumSurfaceLayerStrips)
            return;
        {
            cDriverMutexLocker lock(mMutex);
            sNVLayerStrip& current = mCurrent[layer].strips[strip];
            // The message carries no flag, so the strip's flag byte stays as it was.
            current.type = type;
            current.index = index;
        }
        // Called after the table is updated and the mutex released, so that a copy triggered by
        // the hook already contains this strip.
        LayerStripChanged(layer, strip, type, index);
    }
    else if (dest == DEST_SCENEMANAGER || dest == DEST_REGISTRY)
    {
        if (IsRecallOrStateUpdate(dest, param))
            ReadModelAndReport(UpdateFromNV());
    }
    else
    {
        LOG_ERROR("Unexpected destination:%d", int(dest));
    }
}

void cLayerConfigDriverBase::ReadModelAndReport(bool changed)
{
    const UBYTE model = gCMNetSystem ? gCMNetSystem->GetBoxId() : 0;
    {
        cDriverMutexLocker lock(mMutex);
        // A different console model counts as a change even when the tables are identical.
        changed = changed || model != mModelCode;
        mModelCode = model;
    }
    LayerConfigChanged(changed);
}

bool cLayerConfigDriverBase::UpdateFromNV()
{
    if (gCMNetSystem == nullptr || gCMNetSystem->mNVData == nullptr)
        return false;
    const sNVData& state = gCMNetSystem->mNVData->Data();
    bool changed = false;
    cDriverMutexLocker lock(mMutex);
    // CopyLayer stands first in the expression on purpose: with "changed ||" in front, the first
    // difference would stop all later layers from being copied.
    for (UBYTE layer = 0; layer < kNumSurfaceLayers; ++layer)
        changed = CopyLayer(mCurrent[layer], state.layers[layer]) || changed;
    return changed;
}

// UpdateFromNV comes before force for the same reason, as force would otherwise skip the read.
void cLayerConfigDriverBase::Refresh(bool force) { ReadModelAndReport(UpdateFromNV() || force); }

bool cLayerConfigDriverBase::CopyLayerTo(sNVLayer& out, UBYTE layer)
{
    if (layer >= kNumSurfaceLayers)
        return false;
    cDriverMutexLocker lock(mMutex);
    return CopyLayer(out, mCurrent[layer]);
}

bool cLayerConfigDriverBase::CopyAllLayersTo(sNVLayer out[kNumSurfaceLayers])
{
    bool copied = false;
    cDriverMutexLocker lock(mMutex);
    // Here too the copy comes before the || so that it runs for every layer.
    for (UBYTE layer = 0; layer < kNumSurfaceLayers; ++layer)
        copied = CopyLayer(out[layer], mCurrent[layer]) || copied;
    return copied;
}

// ---------------------------------------------------------------------------
// cQtLayerConfigDriver

cQtLayerConfigDriver::cQtLayerConfigDriver(QObject* parent, eCMNetObjectScanStyle style)
    : QObject(parent), cLayerConfigDriverBase(style)
{
    // Connected before Refresh, whose forced report emits DrvConfigChanged and so fills mGui for
    // the first time.
    connect(this, &cQtLayerConfigDriver::DrvConfigChanged, this, &cQtLayerConfigDriver::UpdateConfig);
    connect(this, &cQtLayerConfigDriver::DrvLayerChanged, this, &cQtLayerConfigDriver::UpdateLayer);
    Refresh(true);
}

sNVLayer* cQtLayerConfigDriver::GetLayer(UBYTE layer)
{
    if (layer >= kNumSurfaceLayers)
    {
        LOG_ERROR("%s Invalid layer %d", "GetLayer", int(layer));
        return nullptr;
    }
    // The pointer leads into the driver's own table: the caller does not own it, and later updates
    // change what it shows.
    return &mGui[layer];
}

sNVLayerStrip cQtLayerConfigDriver::GetStrip(UBYTE layer, UBYTE strip) const
{
    if (layer >= kNumSurfaceLayers || strip >= kNumSurfaceLayerStrips)
    {
        LOG_ERROR("%s Invalid layer %d or strip %d", "GetStrip", int(layer), int(strip));
        return sNVLayerStrip{};
    }
    return mGui[layer].strips[strip];
}

int cQtLayerConfigDriver::GetUsedStripCount(UBYTE layer, UWORD maxCount) const
{
    if (layer >= kNumSurfaceLayers)
    {
        LOG_ERROR("%s Invalid layer %d", "GetUsedStripCount", int(layer));
        return 0;
    }
    const int count = std::min<int>(maxCount, kNumSurfaceLayerStrips);
    // Searches from the end, so gaps count as used: with strips 0 and 4 assigned and a maximum of
    // 8 the result is 5.
    for (int s = count - 1; s >= 0; --s)
        if (mGui[layer].strips[s].type != CH_STRIP_TYPE_EMPTY)
            return s + 1;
    return 0;
}

void cQtLayerConfigDriver::LayerConfigChanged(bool changed)
{
    if (changed)
        emit DrvConfigChanged();
}

void cQtLayerConfigDriver::LayerStripChanged(UBYTE layer, UBYTE strip, UBYTE type, UBYTE index)
{
    const UWORD bit = UWORD(1u << layer);
    // fetch_or returns the bits as they were, so only the first change to a layer emits. Further
    // changes to it are covered by the copy still to come, until UpdateLayer or UpdateConfig
    // clears the bit.
    if ((mChangedLayers.fetch_or(bit) & bit) == 0)
        emit DrvLayerChanged(layer);
    emit DrvStripChanged(layer, strip, type, index);
}

void cQtLayerConfigDriver::UpdateConfig()
{
    // Cleared before the copy, as in UpdateLayer.
    mChangedLayers.exchange(0);
    CopyAllLayersTo(mGui);
    emit ConfigChanged();
}

void cQtLayerConfigDriver::UpdateLayer(UBYTE Bank)
{
    if (Bank >= kNumSurfaceLayers)
        return;
    // The bit must be cleared before the copy. A strip changed after the clearing signals again;
    // if the copy came first, a change between the two steps would find the bit still set, emit
    // nothing and stay missing from mGui.
    mChangedLayers.fetch_and(UWORD(~(1u << Bank)));
    CopyLayerTo(mGui[Bank], Bank);
    emit LayerChanged(Bank);
}

void cQtLayerConfigDriver::UpdateStrip(UBYTE Bank, UBYTE Strip, UBYTE Type, UBYTE Index)
{
    if (Bank >= kNumSurfaceLayers || Strip >= kNumSurfaceLayerStrips)
        return;
    // Writes the values it is given without consulting the current table, and leaves the strip's
    // flag alone.
    mGui[Bank].strips[Strip].type = Type;
    mGui[Bank].strips[Strip].index = Index;
    emit LayerChanged(Bank);
}
