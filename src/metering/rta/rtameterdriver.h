// cRtaMeterDriver: the bands of one analyser view out of the analyser area of
// the type-22 meter message.
//
// The payload's analyser area holds four blocks of 33 band codes (16-bit,
// little-endian) from byte 640, 66 bytes each, and four blocks of peaks 264
// bytes further on; single bytes within the blocks name the dominant band
// (255: none).  A driver has three band sets, left, right and mono; the
// variants differ only in where each set's bands and dominant byte lie:
//   cRtaSTDMeterDriver  the meter page's analyser: left block 0, right block
//                       1 (31 bands each, so bands 32 on repeat entries 0 to
//                       28), mono blocks 0 and 1 interleaved
//   cRtaPEQMeterDriver  the analyser behind the parametric EQ: blocks 2 and 3
//                       interleaved in every set
//   cRtaGEQMeterDriver  the analyser behind the graphic EQ: block 2 on in the
//                       left and right sets, blocks 0 and 1 interleaved in mono
//
// Threads: the dispatch thread copies the codes into the received side
// under the driver's mutex and signals; the queued slot on the GUI thread
// converts the newest codes into the shown side and announces
// GuiGainsUpdated (codes as every meter reads them, MeterCodeToGain).  Only the GUI thread writes the shown side, so the graph
// items read it without the mutex.  Messages that arrive before the GUI has
// run the pending copy ask for no second one: the copy takes the newest.  Created and deleted with the global
// lock held (the driver registers with the hub).
#pragma once

#include <QObject>
#include <array>
#include <atomic>
#include <mutex>

#include "drivers/core/kodriverbase.h"
#include "protocol/wire/message.h"
#include "protocol/wire/types.h"

class cRtaMeterDriver : public QObject, public cKoDriverBase
{
    Q_OBJECT

public:
    static constexpr UWORD kBandCount = 61;
    static constexpr UBYTE kNoDominantBand = 255;
    static constexpr UWORD kAnalyserStart = 640;  // value entry 0 of block 0
    static constexpr UWORD kBlockSize = 66;       // 33 entries
    static constexpr UWORD kPeakDistance = 264;   // from a value to its peak
    static constexpr UBYTE kMeterRow = 22;        // registry row of type 22

    // Byte offset of value entry `entry` of block `block`.
    static constexpr UWORD ValueOffset(int block, int entry)
    {
        return UWORD(kAnalyserStart + kBlockSize * block + 2 * entry);
    }

    struct sBandSet
    {
        std::array<UWORD, kBandCount> receivedValues{};
        std::array<UWORD, kBandCount> receivedPeaks{};
        std::array<GAIN, kBandCount> shownValues;
        std::array<GAIN, kBandCount> shownPeaks;
        UWORD bandCount = kBandCount;
        UBYTE receivedDominantBand = kNoDominantBand;
        UBYTE shownDominantBand = kNoDominantBand;
        sBandSet();
    };

    enum eSet
    {
        SET_LEFT = 0,
        SET_RIGHT = 1,
        SET_MONO = 2,
    };

    ~cRtaMeterDriver() override;

    // Dispatch thread: type 22 fills the received side (a payload too short
    // for the largest offset is ignored), a show or scene recall and the
    // whole-state update empty it; anything else is ignored.
    void EntrypointMessage(cCMNetMessage& msg) override;
    const char* GetName() const override { return "cRtaMeterDriver"; }

    // GUI thread, after GuiGainsUpdated: the shown side.
    const sBandSet& Set(eSet set) const { return mSets[set]; }
    GAIN ShownValue(eSet set, int band) const { return mSets[set].shownValues[size_t(band)]; }
    GAIN ShownPeak(eSet set, int band) const { return mSets[set].shownPeaks[size_t(band)]; }
    UBYTE ShownDominantBand(eSet set) const { return mSets[set].shownDominantBand; }
    UWORD BandCount() const { return kBandCount; }
    // The shortest type-22 payload the driver reads.
    ULONG MinimumLength() const { return mMinimumLength; }

signals:
    void SetGainsInGuiSignal();
    void GuiGainsUpdated();

private slots:
    void SetGainsInGuiSlot();

protected:
    // Offsets of band i: values and dominant byte per set (peaks are 264
    // further).  Registers with the hub: global lock held.
    struct sLayout
    {
        std::array<UWORD, kBandCount> value[3];
        UWORD dominant[3];
    };
    cRtaMeterDriver(const char* name, const sLayout& layout);

private:
    void RequestGuiCopy();
    void Receive(const UBYTE* payload);
    void Empty();

    std::array<UWORD, kBandCount> mValueOffsets[3];
    std::array<UWORD, kBandCount> mPeakOffsets[3];
    UWORD mDominantOffsets[3];
    ULONG mMinimumLength = 0;
    std::mutex mMutex;
    std::atomic<bool> mGuiCopyPending{false};
    sBandSet mSets[3];
};

class cRtaSTDMeterDriver : public cRtaMeterDriver
{
    Q_OBJECT
public:
    cRtaSTDMeterDriver();
};

class cRtaPEQMeterDriver : public cRtaMeterDriver
{
    Q_OBJECT
public:
    cRtaPEQMeterDriver();
};

class cRtaGEQMeterDriver : public cRtaMeterDriver
{
    Q_OBJECT
public:
    cRtaGEQMeterDriver();
};
