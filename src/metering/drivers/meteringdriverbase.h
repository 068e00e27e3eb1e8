// cMeteringDriverBase: one meter value out of the console's meter messages.
//
// The console sends its meters as typed messages (6 inputs, 7 mixes and the
// rest, 22, 23 and 24 further points); the registry informs every driver
// registered under the message's row (20, 21, 22, 23, 24).  A driver knows the
// two byte offsets of its left/right pair in its row's payload, computed once
// from source, index and metering point, reads the two codes on every message
// and hands the gain its side picks to SetGain.
//
// Offsets are recomputed on every parameter message the driver hears (scene
// and show recall, the whole-state update, and any registry parameter equal
// to its row), so group/aux counts and matrix stereo flags follow the mixer
// configuration without re-registering.
//
// Threads: EntrypointMessage and SetGain run on the dispatch thread under the
// global lock; construction, SetMeterSource and deletion happen on the GUI
// thread with the global lock held, so offsets and row never change while a
// message is read.  The side is atomic.
#pragma once

#include <atomic>

#include "drivers/core/kodriverbase.h"
#include "protocol/wire/message.h"
#include "protocol/wire/types.h"

// A meter message code: 0x8000 is 0 dB, 1/256 dB per step, 0 no signal.
// No signal (and code 1) is the GAIN -32767.
constexpr GAIN kMeterNoSignal = -32767;
GAIN MeterCodeToGain(UWORD code);

// Registry rows of the meter message types.
enum eMeterRow : UBYTE
{
    METER_ROW_INPUTS = 20,  // type 6
    METER_ROW_MIXES = 21,   // type 7
    METER_ROW_TYPE22 = 22,  // points 18, 19, 20 (and the analyser data)
    METER_ROW_TYPE23 = 23,  // point 15
    METER_ROW_TYPE24 = 24,  // points 23, 24, 25
};

class cMeteringDriverBase : public cKoDriverBase
{
public:
    enum eMeterSource : int32_t
    {
        SOURCE_INPUT = 0,        // index: global channel index
        SOURCE_GROUP = 1,        // index: global channel index - 72
        SOURCE_AUX = 2,          // index: global channel index - 88
        SOURCE_MAIN_LR = 3,      // index 0
        SOURCE_MATRIX = 4,       // index: global channel index - 115
        SOURCE_FX_SEND = 5,      // index: FX unit 0-7 (global index - 107)
        SOURCE_FX_RETURN = 6,    // index: FX unit 0-7 (global index - 64)
        SOURCE_PAFL = 8,         // index 0
        SOURCE_PAFL_EXT_IN = 9,  // index 0
        SOURCE_TAP_TEMPO = 10,   // index 0
        SOURCE_SIG_GEN = 11,     // index 0
        SOURCE_USB = 12,         // index: USB channel
    };

    enum eMeterSide : int32_t
    {
        SIDE_HIGHEST = 0,  // the larger code of the pair
        SIDE_LOWEST = 1,   // the smaller code of the pair
        SIDE_LEFT = 2,
        SIDE_RIGHT = 3,
    };

    // Byte layout of the meter messages.
    static constexpr int kInputRecordSize = 22;  // type 6, one record per input
    static constexpr int kInputChannels = 48;
    static constexpr int kInputPayloadSize = kInputRecordSize * kInputChannels;  // 1056
    static constexpr int kMixRecordSize = 18;                                    // type 7, from byte 0
    static constexpr int kFXRecordStart = 936;
    static constexpr int kFXRecordSize = 36;
    static constexpr int kUSBStart = 1224;
    static constexpr int kUSBRecordSize = 4;
    static constexpr int kType22MixStart = 288;  // also type 24

    // Computes the offsets, then registers (DEST_REGISTRY, row), (scene
    // manager, scene recall), (scene manager, show recall), (DEST_REGISTRY,
    // whole-state update).  Global lock held.
    cMeteringDriverBase(eMeterSource source, int channelIndex, int meteringPoint, eMeterSide side);

    // Points a live driver at another source: leaves the old row, recomputes
    // and joins the new row.  The derived class's value stays until the new
    // source's next message.  Global lock held.
    void SetMeterSource(eMeterSource source, int channelIndex, int meteringPoint, eMeterSide side);

    void EntrypointMessage(cCMNetMessage& msg) override;

    // Every new value, on the dispatch thread (-32767 on recall).
    virtual void SetGain(GAIN value) = 0;

    // Byte of a metering point in a 22-byte input record (type 6) and in an
    // 18-byte mix record (type 7); -1 where the record has no such point.
    static int InputPointByte(int point);
    static int MixPointByte(int point);
    // Group and aux-mix counts of the live mixer configuration; false (and
    // nothing written) without a live state.
    static bool LiveMixCounts(UBYTE& groups, UBYTE& auxes);

    // The gain the side picks from the two codes at the driver's offsets;
    // the caller makes sure the payload holds both.
    GAIN GetGainFromMessageBuffer(const UBYTE* payload) const;

    UWORD LeftOffset() const { return mLeftOffset; }
    UWORD RightOffset() const { return mRightOffset; }
    UBYTE MeterRow() const { return mMeterRow; }
    eMeterSource MeterSource() const { return mMeterSource; }
    int ChannelIndex() const { return mChannelIndex; }
    int MeteringPoint() const { return mMeteringPoint; }
    eMeterSide Side() const { return mSide.load(std::memory_order_relaxed); }

protected:
    // Offsets and row from source, index, point and the copied counts.
    void SetMessageOffsetAndParam();
    // The first 18-byte mix record of the driver's mix source.
    int GetMixMeterIndex() const;

private:
    void SetInputMessageOffset();
    void SetMixMessageOffset();
    void SetFXMessageOffset();
    void SetMonitorMessageOffset();
    void SetUSBMessageOffset();
    // Left from the given place; right the partner `stride` bytes further
    // when pairIndex is even, else the same place.
    void SetPair(int left, int pairIndex, int stride);
    void SetOffsets(int left, int right);
    // Group and aux-mix counts of the live mixer configuration.
    void CopyMixerConfig();
    void StoreSource(eMeterSource source, int channelIndex, int meteringPoint, eMeterSide side);

    UWORD mLeftOffset = 0;
    UWORD mRightOffset = 0;
    UBYTE mMeterRow = METER_ROW_INPUTS;
    eMeterSource mMeterSource = SOURCE_INPUT;
    int mChannelIndex = 0;
    int mMeteringPoint = 1;
    std::atomic<eMeterSide> mSide{SIDE_HIGHEST};
    UBYTE mGroupCount = 0;
    UBYTE mAuxCount = 0;
};
