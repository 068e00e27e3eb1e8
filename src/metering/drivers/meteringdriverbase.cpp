/*
 * Finds where a meter's two-byte codes lie in the meter messages and turns them into gains.
 * Source, channel index and metering point choose a message row and a left and a right byte
 * offset; the side then decides which of the two codes counts. Mix offsets also depend on the
 * group and aux counts and the matrix stereo flags of the live state, so a type 8 message has them
 * worked out again. Counts must be copied before offsets are computed, and the row computed before
 * it is registered.
 */
#include "metering/drivers/meteringdriverbase.h"

#include <iterator>

#include "mirror/live/livestate.h"
#include "mirror/state/nvdata.h"
#include "protocol/core/system.h"
#include "protocol/wire/destinations.h"
#include "protocol/wire/log.h"

namespace
{

constexpr int kMatrixChannel0 = 115;  // global index of matrix 0
constexpr int kStereoCapableMatrices = 3;
constexpr int kMixerConfigGroups = 1;  // configuration byte of the group count
constexpr int kMixerConfigAuxes = 5;   // configuration byte of the aux-mix count

// Byte of each metering point in a 22-byte input record (type 6); -1: none.
constexpr int kInputPointByte[17] = {
    -1,  // 0
    10,  // 1 strip meter
    0,   // 2 preamp
    12,  // 3
    4,   // 4
    16,  // 5 gate gain reduction
    6,   // 6 PEQ
    -1,  // 7
    14,  // 8 compressor side chain
    8,   // 9 compressor input
    18,  // 10 compressor gain reduction
    -1,  // 11
    -1,  // 12
    -1,  // 13
    2,   // 14 preamp model
    -1,  // 15
    20,  // 16 AMM send
};

// Byte of each metering point in an 18-byte mix record (type 7); -1: none.
constexpr int kMixPointByte[11] = {
    -1,  // 0
    12,  // 1 strip meter
    0,   // 2 preamp
    -1,  // 3
    -1,  // 4
    -1,  // 5
    4,   // 6 PEQ
    6,   // 7 GEQ
    14,  // 8 compressor side chain
    8,   // 9 compressor input
    16,  // 10 compressor gain reduction
};

// Byte of each FX metering point in a 36-byte FX unit record that reads one
// place for both sides; -1: none or a left/right pair (points 1, 6, 13).
int FXSingleByte(int point)
{
    switch (point)
    {
        case 17: return 4;
        case 21:
        case 46: return 16;
        case 22:
        case 47: return 18;
        case 26:
        case 42:
        case 48: return 20;
        case 27:
        case 43: return 22;
        case 28:
        case 44: return 24;
        case 29:
        case 45: return 26;
        case 30:
        case 34:
        case 38:
        case 49: return 28;
        case 31:
        case 35:
        case 39:
        case 50: return 30;
        case 32:
        case 36:
        case 40:
        case 51: return 32;
        case 33:
        case 37:
        case 41:
        case 52: return 34;
        default: return -1;
    }
}

const sNVData* LiveState() { return gCMNetSystem && gCMNetSystem->mNVData ? &gCMNetSystem->mNVData->Data() : nullptr; }

}  // namespace

GAIN MeterCodeToGain(UWORD code)
{
    // Without this test code 0 would come out as -32768, an ordinary number, instead of the
    // no-signal value.
    if (code == 0)
        return kMeterNoSignal;
    // 0x8000 is 0 dB and one step is 1/256 dB: 0x7F00 minus 0x8000 wraps to 0xFF00, read as signed
    // -256, or -1 dB.
    return GAIN(SWORD(UWORD(code - 0x8000u)));
}

cMeteringDriverBase::cMeteringDriverBase(eMeterSource source, int channelIndex, int meteringPoint, eMeterSide side)
    : cKoDriverBase(CMNET_OBJ_SCAN_NONE)
{
    StoreSource(source, channelIndex, meteringPoint, side);
    CopyMixerConfig();
    SetMessageOffsetAndParam();
    // mMeterRow is set by the call above. The other three registrations bring the messages that
    // void the gain and move the offsets.
    Register(DEST_REGISTRY, mMeterRow, 0);
    Register(DEST_SCENEMANAGER, PARAM_BASE_SCENE_RECALL, 0);
    Register(DEST_SCENEMANAGER, PARAM_BASE_SHOW_RECALL, 0);
    Register(DEST_REGISTRY, PARAM_BASE_NV_UPDATE, 0);
}

void cMeteringDriverBase::SetMeterSource(eMeterSource source, int channelIndex, int meteringPoint, eMeterSide side)
{
    // The old row must go while mMeterRow still names it; after the recomputation it may be
    // another row and the old registration would stay. The recall and update registrations don't
    // depend on the source and are kept.
    Unregister(DEST_REGISTRY, mMeterRow, 0);
    StoreSource(source, channelIndex, meteringPoint, side);
    CopyMixerConfig();
    SetMessageOffsetAndParam();
    Register(DEST_REGISTRY, mMeterRow, 0);
}

void cMeteringDriverBase::StoreSource(eMeterSource source, int channelIndex, int meteringPoint, eMeterSide side)
{
    mMeterSource = source;
    mChannelIndex = channelIndex;
    mMeteringPoint = meteringPoint;
    mSide.store(side);
}

bool cMeteringDriverBase::LiveMixCounts(UBYTE& groups, UBYTE& auxes)
{
    const sNVData* live = LiveState();
    // Without live state the outputs keep their values, so CopyMixerConfig(), which ignores the
    // result, goes on with the earlier counts.
    if (!live)
        return false;
    groups = live->mixerConfig.config[kMixerConfigGroups];
    auxes = live->mixerConfig.config[kMixerConfigAuxes];
    return true;
}

int cMeteringDriverBase::InputPointByte(int point)
{
    // -1 stands both for a point outside the table and for one without a byte, so callers test
    // just for a negative result.
    return point >= 0 && point < int(std::size(kInputPointByte)) ? kInputPointByte[point] : -1;
}

int cMeteringDriverBase::MixPointByte(int point)
{
    return point >= 0 && point < int(std::size(kMixPointByte)) ? kMixPointByte[point] : -1;
}

void cMeteringDriverBase::CopyMixerConfig() { LiveMixCounts(mGroupCount, mAuxCount); }

void cMeteringDriverBase::EntrypointMessage(cCMNetMessage& msg)
{
    switch (msg.mType)
    {
        case 6:
        case 7:
        case 22:
        case 23:
        case 24:
        {
            const ULONG length = msg.GetLength();
            // Each code takes two bytes, and both must end within the message; a shorter message
            // leaves the last gain standing. The type is not compared with mMeterRow, though the
            // offsets fit only the row the driver registered for.
            if (ULONG(mLeftOffset) + 2 <= length && ULONG(mRightOffset) + 2 <= length)
                SetGain(GetGainFromMessageBuffer(msg.GetData()));
            break;
        }
        case 8:
        {
            if (msg.GetLength() >= 3)
            {
                const UBYTE dest = msg[1];
                const UBYTE param = msg[2];
                // SetGain() is virtual, so a history driver also stores this no-signal value as a
                // sample.
                if ((dest == DEST_REGISTRY && param == PARAM_BASE_NV_UPDATE) ||
                    (dest == DEST_SCENEMANAGER &&
                     (param == PARAM_BASE_SHOW_RECALL || param == PARAM_BASE_SCENE_RECALL)))
                    SetGain(kMeterNoSignal);
            }
            // Group/aux counts and matrix stereo flags may have changed: the
            // mix records move, the row stays.
            CopyMixerConfig();
            // The row depends on source and point alone, so new counts need no new registration.
            SetMessageOffsetAndParam();
            break;
        }
        default: LOG_ERROR("Unexpected message type %d", int(msg.mType)); break;
    }
}

// The caller must have checked both offsets against the message length. Raw codes can be compared
// before conversion because the conversion keeps their order, with 0 lowest: SIDE_LOWEST gives no
// signal as soon as one side has none.
GAIN cMeteringDriverBase::GetGainFromMessageBuffer(const UBYTE* payload) const
{
    const UWORD left = ReadLE16(payload + mLeftOffset);
    const UWORD right = ReadLE16(payload + mRightOffset);
    UWORD code;
    switch (mSide.load(std::memory_order_relaxed))
    {
        case SIDE_HIGHEST: code = left > right ? left : right; break;
        case SIDE_LOWEST: code = left < right ? left : right; break;
        case SIDE_LEFT: code = left; break;
        case SIDE_RIGHT: code = right; break;
        default: LOG_ERROR("Uknown side %d", int(mSide.load(std::memory_order_relaxed))); return kMeterNoSignal;
    }
    return MeterCodeToGain(code);
}

void cMeteringDriverBase::SetOffsets(int left, int right)
{
    // An index beyond any message would wrap round into another meter's
    // bytes: such a driver reads byte 0 instead.
    if (left < 0 || right < 0 || left > 0xFFFF - 2 || right > 0xFFFF - 2)
    {
        LOG_ERROR("Meter offset out of range (%d, %d)", left, right);
        left = right = 0;
    }
    mLeftOffset = UWORD(left);
    mRightOffset = UWORD(right);
}

// An even index is the first of a pair and takes its right code from the next record; an odd one
// reads its own record for both sides. With stride 22 and byte 6, channel 2 gets 50 and 72,
// channel 3 gets 72 twice.
void cMeteringDriverBase::SetPair(int left, int pairIndex, int stride)
{
    SetOffsets(left, (pairIndex % 2) == 0 ? left + stride : left);
}

void cMeteringDriverBase::SetMessageOffsetAndParam()
{
    const int point = mMeteringPoint;
    const int index = mChannelIndex;
    // The range test counts on the mix sources being adjacent in eMeterSource.
    const bool mixSource = mMeterSource >= SOURCE_GROUP && mMeterSource <= SOURCE_MATRIX;

    // These points, like 23 to 25 and 15 below, have rows of their own and are settled before the
    // switch on the source, since the input, mix and FX tables have no byte for them. For input 2,
    // point 19 gives 6 * 2 + 2 = 14 on the left and 20 on the right.
    if (point >= 18 && point <= 20)
    {
        mMeterRow = METER_ROW_TYPE22;
        if (mMeterSource == SOURCE_INPUT)
            SetPair(6 * index + 2 * (point - 18), index, 6);
        else if (mixSource)
        {
            const int m = GetMixMeterIndex();
            SetPair(kType22MixStart + 6 * m + 2 * (point - 18), m, 6);
        }
        else
            SetOffsets(0, 0);
        return;
    }
    if (point >= 23 && point <= 25)
    {
        mMeterRow = METER_ROW_TYPE24;
        const int b = mixSource ? GetMixMeterIndex() : index;
        const int base = mixSource ? kType22MixStart : 0;
        SetPair(base + 6 * b + 2 * (point - 23), b, 6);
        return;
    }
    if (point == 15)
    {
        mMeterRow = METER_ROW_TYPE23;
        // Two bytes per channel: index 4 reads 8 and 10, index 5 reads 10 twice.
        SetPair(2 * index, index, 2);
        return;
    }

    switch (mMeterSource)
    {
        case SOURCE_INPUT: SetInputMessageOffset(); break;
        case SOURCE_GROUP:
        case SOURCE_AUX:
        case SOURCE_MAIN_LR:
        case SOURCE_MATRIX: SetMixMessageOffset(); break;
        case SOURCE_FX_SEND:
        case SOURCE_FX_RETURN: SetFXMessageOffset(); break;
        case SOURCE_PAFL:
        case SOURCE_PAFL_EXT_IN:
        case SOURCE_TAP_TEMPO:
        case SOURCE_SIG_GEN: SetMonitorMessageOffset(); break;
        case SOURCE_USB: SetUSBMessageOffset(); break;
        default:
            LOG_ERROR("Unknown meter source %d", int(mMeterSource));
            mMeterRow = METER_ROW_INPUTS;
            SetOffsets(0, 0);
            break;
    }
}

void cMeteringDriverBase::SetInputMessageOffset()
{
    mMeterRow = METER_ROW_INPUTS;
    const int point = mMeteringPoint;
    const int byte = InputPointByte(point);
    if (byte < 0)
    {
        LOG_ERROR("Unknown input metering point %d", point);
        SetOffsets(0, 0);
        return;
    }
    SetPair(kInputRecordSize * mChannelIndex + byte, mChannelIndex, kInputRecordSize);
}

void cMeteringDriverBase::SetMixMessageOffset()
{
    mMeterRow = METER_ROW_MIXES;
    const int point = mMeteringPoint;
    const int byte = MixPointByte(point);
    if (byte < 0)
    {
        LOG_ERROR("Unknown mix metering point %d", point);
        SetOffsets(0, 0);
        return;
    }
    // Pairing goes by record number, not channel index: groups and auxes start on even records, so
    // their right code comes from the record after.
    const int m = GetMixMeterIndex();
    SetPair(kMixRecordSize * m + byte, m, kMixRecordSize);
}

void cMeteringDriverBase::SetFXMessageOffset()
{
    mMeterRow = METER_ROW_MIXES;
    const int record = kFXRecordStart + kFXRecordSize * mChannelIndex;
    const int point = mMeteringPoint;
    // Points 1, 6 and 13 have separate left and right codes and must be caught before
    // FXSingleByte(), which returns -1 for them. Only point 1 reads different bytes for send and
    // return.
    if (point == 1)
    {
        if (mMeterSource == SOURCE_FX_SEND)
            SetOffsets(record + 0, record + 2);
        else
            SetOffsets(record + 6, record + 8);
        return;
    }
    if (point == 6)
    {
        SetOffsets(record + 10, record + 12);
        return;
    }
    if (point == 13)
    {
        SetOffsets(record + 16, record + 18);
        return;
    }
    const int byte = FXSingleByte(point);
    if (byte < 0)
    {
        LOG_ERROR("Unknown fx meter point %d", point);
        SetOffsets(0, 0);
        return;
    }
    SetOffsets(record + byte, record + byte);
}

void cMeteringDriverBase::SetMonitorMessageOffset()
{
    mMeterRow = METER_ROW_MIXES;
    switch (mMeterSource)
    {
        // The places are fixed: channel index and metering point play no part. Where both offsets
        // are equal, the side makes no difference.
        case SOURCE_PAFL_EXT_IN: SetOffsets(576, 588); break;
        case SOURCE_PAFL: SetOffsets(582, 594); break;
        case SOURCE_SIG_GEN: SetOffsets(584, 584); break;
        case SOURCE_TAP_TEMPO: SetOffsets(586, 586); break;
        default: SetOffsets(0, 0); break;
    }
}

void cMeteringDriverBase::SetUSBMessageOffset()
{
    mMeterRow = METER_ROW_MIXES;
    const int point = mMeteringPoint;
    const int channel = kUSBStart + kUSBRecordSize * mChannelIndex;
    if (point == 1 || point == 53)
        SetOffsets(channel, channel);
    else if (point == 54)
        SetOffsets(channel + 2, channel + 2);
    else
    {
        LOG_ERROR("Unknown USB metering point %d", point);
        SetOffsets(0, 0);
    }
}

// With 4 groups and 6 auxes, two records each, aux 2 is at 2 * (4 + 2) = 12, the main pair at 20
// and 21, and the matrices start at 22. A group or aux index beyond its count falls back to record
// 0.
int cMeteringDriverBase::GetMixMeterIndex() const
{
    const int groups = mGroupCount;
    const int auxes = mAuxCount;
    const int index = mChannelIndex;
    switch (mMeterSource)
    {
        case SOURCE_GROUP: return index >= 0 && index < groups ? 2 * index : 0;
        case SOURCE_AUX: return index >= 0 && index < auxes ? 2 * (groups + index) : 0;
        case SOURCE_MAIN_LR: return 2 * (groups + auxes) + index;
        case SOURCE_MATRIX:
        {
            int position = 2 * (groups + auxes) + 2;
            const sNVData* live = LiveState();
            // The records of the earlier matrices add up, two for a stereo one and one for a mono
            // one. If matrix 0 is stereo and matrix 1 mono, matrix 2 sits at 22 + 2 + 1 = 25.
            // Without live state each counts as mono.
            for (int j = 0; j < index; ++j)
            {
                const bool stereo =
                    j < kStereoCapableMatrices && live != nullptr && NVMixIsStereo(*live, kMatrixChannel0 + j);
                position += stereo ? 2 : 1;
            }
            return position;
        }
        default: LOG_ERROR("Should not happen"); return 0;
    }
}
