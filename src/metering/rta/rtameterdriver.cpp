/*
 * Picks the band and peak codes of one analyser view out of a meter message and hands them to the
 * GUI as gains. A variant supplies nothing but a table of byte offsets, from which the base
 * constructor derives the peak offsets and the shortest usable payload. EntrypointMessage then
 * stores or empties the received codes under the mutex and requests a copy, and the queued slot
 * converts them and announces the result.
 */
#include "metering/rta/rtameterdriver.h"

#include <algorithm>

#include "metering/drivers/meteringdriverbase.h"
#include "protocol/wire/destinations.h"

// The shown arrays have no initialiser of their own. They start at no signal, so a graph painted
// before the first message has defined values.
cRtaMeterDriver::sBandSet::sBandSet()
{
    shownValues.fill(kMeterNoSignal);
    shownPeaks.fill(kMeterNoSignal);
}

cRtaMeterDriver::cRtaMeterDriver(const char* name, const sLayout& layout) : cKoDriverBase(CMNET_OBJ_SCAN_NONE)
{
    setObjectName(QString::fromLatin1(name));
    for (int s = 0; s < 3; ++s)
    {
        mValueOffsets[s] = layout.value[s];
        mDominantOffsets[s] = layout.dominant[s];
        for (int i = 0; i < kBandCount; ++i)
        {
            mPeakOffsets[s][size_t(i)] = UWORD(layout.value[s][size_t(i)] + kPeakDistance);
            // A code takes two bytes and a dominant band one, hence + 2 here and + 1 below. In the
            // STD layout the furthest value is at 768, its peak at 1032, so the minimum is 1034
            // bytes.
            mMinimumLength = std::max<ULONG>(mMinimumLength, ULONG(mPeakOffsets[s][size_t(i)]) + 2);
            mMinimumLength = std::max<ULONG>(mMinimumLength, ULONG(mValueOffsets[s][size_t(i)]) + 2);
        }
        mMinimumLength = std::max<ULONG>(mMinimumLength, ULONG(mDominantOffsets[s]) + 1);
    }
    // Queued also when the message is handed over on the GUI thread, so
    // several messages before the GUI runs cost one copy of the newest each.
    connect(this, &cRtaMeterDriver::SetGainsInGuiSignal, this, &cRtaMeterDriver::SetGainsInGuiSlot,
            Qt::QueuedConnection);
    // Registration comes after the offsets and the minimum length are complete, since
    // EntrypointMessage depends on both.
    Register(DEST_REGISTRY, kMeterRow, 0);
    Register(DEST_SCENEMANAGER, PARAM_BASE_SCENE_RECALL, 0);
    Register(DEST_SCENEMANAGER, PARAM_BASE_SHOW_RECALL, 0);
    Register(DEST_REGISTRY, PARAM_BASE_NV_UPDATE, 0);
}

cRtaMeterDriver::~cRtaMeterDriver() = default;

void cRtaMeterDriver::EntrypointMessage(cCMNetMessage& msg)
{
    if (msg.mType == 22)
    {
        // This one check covers every offset, so Receive reads without further bounds checks. A
        // short payload is dropped whole and the previous codes stay.
        if (msg.GetLength() < mMinimumLength)
            return;
        Receive(msg.GetData());
        RequestGuiCopy();
        return;
    }
    // Three bytes are needed because the destination and parameter are read from bytes 1 and 2.
    if (msg.mType == 8 && msg.GetLength() >= 3)
    {
        const UBYTE dest = msg[1];
        const UBYTE param = msg[2];
        if ((dest == DEST_REGISTRY && param == PARAM_BASE_NV_UPDATE) ||
            (dest == DEST_SCENEMANAGER && (param == PARAM_BASE_SHOW_RECALL || param == PARAM_BASE_SCENE_RECALL)))
        {
            Empty();
            RequestGuiCopy();
        }
    }
}

// Runs after Receive or Empty has released the mutex. The exchange reads and sets the flag in one
// step: of three messages before the GUI runs, the first finds false and emits, the other two find
// true.
void cRtaMeterDriver::RequestGuiCopy()
{
    // One queued copy at a time: until the GUI has run it, further messages
    // only refresh the received side it will copy.
    if (!mGuiCopyPending.exchange(true))
        emit SetGainsInGuiSignal();
}

// The caller must have checked the payload against mMinimumLength.
void cRtaMeterDriver::Receive(const UBYTE* payload)
{
    std::lock_guard lock(mMutex);
    for (int s = 0; s < 3; ++s)
    {
        sBandSet& set = mSets[s];
        for (size_t i = 0; i < kBandCount; ++i)
        {
            set.receivedValues[i] = ReadLE16(payload + mValueOffsets[s][i]);
            set.receivedPeaks[i] = ReadLE16(payload + mPeakOffsets[s][i]);
        }
        set.receivedDominantBand = payload[mDominantOffsets[s]];
    }
}

void cRtaMeterDriver::Empty()
{
    std::lock_guard lock(mMutex);
    for (sBandSet& set : mSets)
    {
        set.receivedValues.fill(0);
        set.receivedPeaks.fill(0);
        set.receivedDominantBand = kNoDominantBand;
    }
}

void cRtaMeterDriver::SetGainsInGuiSlot()
{
    {
        std::lock_guard lock(mMutex);
        // Cleared under the lock and before the copy. A message stored after this copy then finds
        // false and queues another; clearing it later could leave that message's codes unshown.
        mGuiCopyPending.store(false);
        for (sBandSet& set : mSets)
        {
            for (size_t i = 0; i < kBandCount; ++i)
            {
                set.shownValues[i] = MeterCodeToGain(set.receivedValues[i]);
                set.shownPeaks[i] = MeterCodeToGain(set.receivedPeaks[i]);
            }
            set.shownDominantBand = set.receivedDominantBand;
        }
    }
    // Emitted outside the lock, so connected slots do not hold up the dispatch thread.
    emit GuiGainsUpdated();
}

namespace
{

using Layout = cRtaMeterDriver;

// Entry j of two interleaved blocks: even bands from `first`, odd from the next.
UWORD Interleaved(int first, int band) { return Layout::ValueOffset(first + band % 2, band / 2); }

}  // namespace

// The table is built before the base object exists, so the lambda uses only static members and the
// helper above.
cRtaSTDMeterDriver::cRtaSTDMeterDriver()
    : cRtaMeterDriver("cRtaSTDMeterDriver",
                      []
                      {
                          sLayout l{};
                          for (int i = 0; i < kBandCount; ++i)
                          {
                              // The modulo keeps the entry within the block: band 40 reads entry
                              // 8, byte 656.
                              l.value[SET_LEFT][size_t(i)] = ValueOffset(0, i % 32);
                              l.value[SET_RIGHT][size_t(i)] = ValueOffset(1, i % 32);
                              // Even bands come from block 0 and odd ones from block 1: band 5 is
                              // entry 2 of block 1, byte 640 + 66 + 4 = 710.
                              l.value[SET_MONO][size_t(i)] = Interleaved(0, i);
                          }
                          // These are byte offsets into the payload, not entry numbers; 702 and
                          // 704 lie in block 0 and 768 in block 1.
                          l.dominant[SET_LEFT] = 702;
                          l.dominant[SET_RIGHT] = 768;
                          l.dominant[SET_MONO] = 704;
                          return l;
                      }())
{
}

cRtaPEQMeterDriver::cRtaPEQMeterDriver()
    : cRtaMeterDriver("cRtaPEQMeterDriver",
                      []
                      {
                          sLayout l{};
                          for (int s = 0; s < 3; ++s)
                          {
                              // The three sets get identical offsets. Band 59 reaches furthest, to
                              // byte 896 with its peak at 1160, so this variant needs 1162 bytes.
                              for (int i = 0; i < kBandCount; ++i)
                                  l.value[s][size_t(i)] = Interleaved(2, i);
                              l.dominant[s] = 836;
                          }
                          return l;
                      }())
{
}

cRtaGEQMeterDriver::cRtaGEQMeterDriver()
    : cRtaMeterDriver("cRtaGEQMeterDriver",
                      []
                      {
                          sLayout l{};
                          for (int i = 0; i < kBandCount; ++i)
                          {
                              // Entries from 33 on run past block 2 into block 3: band 33 is byte
                              // 838, where block 3 begins.
                              l.value[SET_LEFT][size_t(i)] = ValueOffset(2, i);
                              l.value[SET_RIGHT][size_t(i)] = ValueOffset(2, i);
                              l.value[SET_MONO][size_t(i)] = Interleaved(0, i);
                          }
                          for (int s = 0; s < 3; ++s)
                              l.dominant[s] = 834;
                          return l;
                      }())
{
}
