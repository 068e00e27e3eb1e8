/*
 * Keeps the compressor settings of the channel strips in the live state, where one small record of
 * words and bytes is shared by ten compressor types. EntrypointMessage decodes a message,
 * SetNVValueForParam stores it, and listeners hear of it only if that returned true. The strip's
 * current type steers the rest: gCompTypeCaps decides whether a gated parameter is stored, and the
 * type then picks the word, or half of a word, that holds it. The getter, HoldsValueForParam and
 * the range query make matching choices by type, so a change to one type's layout has to be
 * carried through them as well.
 */
#include "mirror/recipients/processing/comprecipient.h"

#include <cstring>

#include "mirror/recipients/processing/processingstate.h"
#include "protocol/wire/destinations.h"
#include "protocol/wire/log.h"

namespace
{
// Capability bits of the gated parameters.
enum : ULONG
{
    // These bits tie a parameter to the types that accept it. A new gated parameter needs a bit
    // here, a case in CompParamCapBit, a place in the rows of gCompTypeCaps and the same bit in
    // kAllCaps.
    CAP_ATTACK = 1u << 0,
    CAP_RELEASE = 1u << 1,
    CAP_MAKEUP = 1u << 2,
    CAP_IN_GAIN = 1u << 3,
    CAP_OUT_GAIN = 1u << 4,
    CAP_DUCKER_ATTACK = 1u << 5,
    CAP_DUCKER_RELEASE = 1u << 6,
    CAP_DUCKER_THRESHOLD = 1u << 7,
    CAP_DUCKER_DEPTH = 1u << 8,
    CAP_DUCKER_HOLD = 1u << 9,
    CAP_76_RATIO = 1u << 10,
    CAP_76_ATTACK = 1u << 11,
    CAP_76_RELEASE = 1u << 12,
    CAP_AB_STATE = 1u << 13,
    CAP_OPTO_ATTACK = 1u << 16,
    CAP_OPTO_RECOVERY = 1u << 17,
    CAP_OPTO_TRANSIENT = 1u << 18,
    CAP_OPTO_BURN = 1u << 19,
    CAP_SOFT_KNEE = 1u << 20,
    CAP_DYNA_DETECTOR = 1u << 21,
    CAP_DYNA_THRESHOLD = 1u << 22,
    CAP_DYNA_RELEASE = 1u << 23,
    CAP_SIGNED_GAIN = 1u << 24,
};

constexpr ULONG kManualCaps = CAP_ATTACK | CAP_RELEASE | CAP_MAKEUP | CAP_SOFT_KNEE;
// Bits 0 to 13 and 16 to 24, the OR of the whole enum above; bits 14 and 15 name no capability and
// stay clear. A bit added to the enum but not here would make types 8 and 9 ignore that parameter.
constexpr ULONG kAllCaps = 0x01FF3FFFu;

// Value bands.
constexpr UWORD kThresholdLo = 0x5200, kThresholdHi = 0x9200;
// Gain codes put 0 dB at 0x8000 and count 0x100 per dB, so 0x7a00 is -6 dB. This band is therefore
// 0 to 18 dB, and the threshold band above starts at 0x5200, which is -46 dB.
constexpr UWORD kMakeupLo = 0x8000, kMakeupHi = 0x9200;
constexpr UWORD kAttackLo = 0x2261, kAttackHi = 0x7f79;
constexpr UWORD kReleaseLo = 0x6d5c, kReleaseHi = 0x92a5;
constexpr UWORD kDepthLo = 0x8000, kDepthHi = 0xbc00;
constexpr UWORD kHoldLo = 0x5d18, kHoldHi = 0x9be8;
// Type 6 needs its own attack band: its lowest code, 0xa9e9, is already above kAttackHi, so
// clamping with the common pair would pin every value to 0x7f79.
constexpr UWORD k76AttackLo = 0xa9e9, k76AttackHi = 0xc481;
constexpr UWORD k76ReleaseLo = 0x73dd, k76ReleaseHi = 0x94e4;
constexpr UWORD kGainLo = 0x8000, kGainHi = 0x9200;
// -18 to 18 dB, in contrast to the make-up band, which starts at 0 dB.
constexpr UWORD kSignedGainLo = 0x6e00, kSignedGainHi = 0x9200;
constexpr UWORD kDynaThresholdLo = 0x5c00, kDynaThresholdHi = 0x9200;
constexpr UWORD kDynaReleaseLo = 0x5616, kDynaReleaseHi = 0x8f0a;
constexpr UWORD kParallelLo = 0x2600, kParallelHi = 0x8000;
constexpr UBYTE kBusThresholdMax = 120;
constexpr UBYTE kRatioIndexMax = 40;

// Types 8 and 9 pack two settings into one word. Each setter replaces its own half and keeps the
// other: with 0x1234 and 0x56, SetLow gives 0x1256 and SetHigh gives 0x5634.
inline void SetLow(UWORD& w, UBYTE b) { w = UWORD((w & 0xFF00) | b); }
inline void SetHigh(UWORD& w, UBYTE b) { w = UWORD((w & 0x00FF) | (UWORD(b) << 8)); }
inline UBYTE Low(UWORD w) { return UBYTE(w); }
inline UBYTE High(UWORD w) { return UBYTE(w >> 8); }

// Wider than the two manual models: it also takes in opto, 16T and 16 VU, which keep threshold and
// ratio in the same fields. It relies on these types being numbered first and without a gap.
inline bool IsManual(UBYTE t) { return t <= COMP_TYPE_16_VU; }  // types 0-4
}  // namespace

// Indexed by type, so the rows must keep the order of the type numbers, and a reader must check
// the type against NUMBER_OF_COMP_TYPES first. A set bit only lets a parameter reach its case in
// SetNVValueForParam, which may test the type again: the bus row has CAP_SIGNED_GAIN, yet that
// case stores nothing for a bus.
const ULONG gCompTypeCaps[NUMBER_OF_COMP_TYPES] = {
    kManualCaps,                                                                                 // 0 manual peak
    kManualCaps,                                                                                 // 1 manual RMS
    CAP_OPTO_ATTACK | CAP_OPTO_RECOVERY | CAP_OPTO_TRANSIENT | CAP_OPTO_BURN | CAP_SIGNED_GAIN,  // 2 opto
    CAP_SOFT_KNEE | CAP_SIGNED_GAIN,                                                             // 3 16T
    CAP_SIGNED_GAIN,                                                                             // 4 16 VU
    CAP_DUCKER_ATTACK | CAP_DUCKER_RELEASE | CAP_DUCKER_THRESHOLD | CAP_DUCKER_DEPTH | CAP_DUCKER_HOLD,  // 5
    CAP_IN_GAIN | CAP_OUT_GAIN | CAP_76_RATIO | CAP_76_ATTACK | CAP_76_RELEASE | CAP_AB_STATE,           // 6
    CAP_DYNA_DETECTOR | CAP_DYNA_THRESHOLD | CAP_DYNA_RELEASE | CAP_SIGNED_GAIN,                         // 7 dyna comp
    kAllCaps,                                                                                            // 8 level amp
    kAllCaps,                                                                                            // 9 bus
};

// A result of 0 lets a parameter past the gate without a look at the table. Threshold and ratio
// take that path and test the type in their own cases instead.
ULONG CompParamCapBit(UBYTE param)
{
    switch (param)
    {
        case PARAM_COMP_MAKEUP_GAIN: return CAP_MAKEUP;
        case PARAM_COMP_ATTACK: return CAP_ATTACK;
        case PARAM_COMP_RELEASE: return CAP_RELEASE;
        case PARAM_COMP_SOFT_KNEE: return CAP_SOFT_KNEE;
        case PARAM_COMP_OPTO_ATTACK: return CAP_OPTO_ATTACK;
        case PARAM_COMP_OPTO_RECOVERY: return CAP_OPTO_RECOVERY;
        case PARAM_COMP_OPTO_BURN: return CAP_OPTO_BURN;
        case PARAM_COMP_OPTO_TRANSIENT: return CAP_OPTO_TRANSIENT;
        case PARAM_COMP_DUCKER_ATTACK: return CAP_DUCKER_ATTACK;
        case PARAM_COMP_DUCKER_RELEASE: return CAP_DUCKER_RELEASE;
        case PARAM_COMP_DUCKER_THRESHOLD: return CAP_DUCKER_THRESHOLD;
        case PARAM_COMP_DUCKER_DEPTH: return CAP_DUCKER_DEPTH;
        case PARAM_COMP_DUCKER_HOLD: return CAP_DUCKER_HOLD;
        case PARAM_COMP_76_RATIO: return CAP_76_RATIO;
        case PARAM_COMP_76_ATTACK: return CAP_76_ATTACK;
        case PARAM_COMP_76_RELEASE: return CAP_76_RELEASE;
        case PARAM_COMP_AB_STATE: return CAP_AB_STATE;
        case PARAM_COMP_IN_GAIN: return CAP_IN_GAIN;
        case PARAM_COMP_OUT_GAIN: return CAP_OUT_GAIN;
        case PARAM_COMP_SIGNED_GAIN: return CAP_SIGNED_GAIN;
        case PARAM_COMP_DYNA_DETECTOR: return CAP_DYNA_DETECTOR;
        case PARAM_COMP_DYNA_THRESHOLD: return CAP_DYNA_THRESHOLD;
        case PARAM_COMP_DYNA_RELEASE: return CAP_DYNA_RELEASE;
        default: return 0;
    }
}

// On false, lo and hi are left untouched, so a caller that passes uninitialised variables must
// test the result before reading them.
bool SideChainFilterBand(UBYTE filterType, UWORD& lo, UWORD& hi)
{
    switch (filterType)
    {
        case 8:
            lo = 0x5853;
            hi = 0xcb2e;
            return true;  // 120 Hz to 10 kHz
        // The frequency codes are logarithmic, with 0x1200 to the octave: 0xcb2e for 10 kHz plus
        // 0x1200 is 0xdd2e for 20 kHz.
        case 10:
            lo = 0x5853;
            hi = 0xdd2e;
            return true;  // 120 Hz to 20 kHz
        case 11:
            lo = 0x29cb;
            hi = 0xb92e;
            return true;  // 20 Hz to 5 kHz
        default: return false;
    }
}

cCompRecipient::cCompRecipient(cNVData* nvData)
    : cCMNetRecipient(nvData, NUMBER_OF_COMP_PARAMS, 256), mSideChainMessage(kParamMessageLength, TD_MT_PARAM)
{
    // The message is prepared once and reused. Each announcement rewrites bytes 0 to 6, so no
    // destination, channel or value is carried over from the one before.
    mSideChainMessage.Clear();
    mSideChainMessage.SetTag(0);
}

cCompRecipient::~cCompRecipient() = default;

// Messages of another type, or ones that fail to decode, are dropped without a change to the
// state.
void cCompRecipient::EntrypointMessage(cCMNetMessage& msg, cCMNetObject* sender)
{
    if (msg.GetType() != TD_MT_PARAM)
        return;
    sParamChMixVal v;
    if (!DeserialiseParamChMixVal(v, msg))
        return;
    // The message is forwarded as it arrived, while the stored value may have been clamped, or
    // left alone because the type lacks the capability. Storing comes first, so a listener that
    // reads back sees the new state.
    if (SetNVValueForParam(v.mValue, v.mChannel, v.mMix, v.mParam, nullptr))
        Inform(msg, sender);
}

// Works on the record it is handed and touches no other state, so it serves both a full reset and
// a change of type on one strip.
void cCompRecipient::DefaultNVComp(UBYTE type, sNVComp& comp)
{
    // The types use the same words for different settings, so the old contents must go first. A
    // field that a case below does not set then reads 0 instead of a leftover from the previous
    // type. It also comes before the type check, which is why an unknown type ends with a cleared
    // record.
    std::memset(&comp, 0, sizeof(comp));
    if (type > COMP_TYPE_DYNA_COMP)
    {
        LOG_ERROR("%s Unexpected CompType:%d", "DefaultNVComp", int(type));
        return;
    }
    sNVCompArea& a = comp.u.area;
    switch (type)
    {
        case COMP_TYPE_MANUAL_PEAK:
        case COMP_TYPE_MANUAL_RMS:
            // Only the attack differs between peak and RMS; the other defaults of the two are the
            // same.
            a.W1 = type == COMP_TYPE_MANUAL_PEAK ? 0x4440 : 0x553f;
            a.W2 = 0x7a8e;
            a.W3 = 0x7a00;  // -6 dB
            a.W4 = 0x8000;
            a.B2 = 20;
            a.B7 = 0;
            break;
        case COMP_TYPE_OPTO:
            a.W3 = 0x7200;  // -14 dB
            a.W4 = 0x8000;
            a.B2 = 30;
            a.B3 = 0;
            a.B4 = 1;
            a.B5 = 1;
            a.B6 = 0;
            break;
        case COMP_TYPE_16T:
            a.W3 = 0x7280;  // -13.5 dB
            a.W4 = 0x8000;
            a.B2 = 20;
            a.B7 = 1;
            break;
        case COMP_TYPE_16_VU:
            a.W3 = 0x6ec0;  // -17.25 dB
            a.W4 = 0x8000;
            a.B2 = 24;
            break;
        case COMP_TYPE_DUCKER:
            a.W1 = 0x6833;
            a.W2 = 0x72d7;
            a.W3 = 0x7900;  // -7 dB
            a.W7 = 0x9400;  // 20 dB
            a.W8 = 0x7a87;
            break;
        // Input and output gain start at 0 dB in W5 and W6, and W9 holds the ratio step, which may
        // be 0 to 4. W1 to W4 are not used by this type's gated parameters and stay 0.
        case COMP_TYPE_AMPLIFIER_76:
            a.W5 = 0x8000;
            a.W6 = 0x8000;
            a.W9 = 1;
            a.W10 = 0xbc6e;
            a.W11 = 0x825f;
            a.B1 = 1;
            break;
        case COMP_TYPE_DYNA_COMP:
            a.W2 = 0x7a32;
            a.W3 = 0x7600;  // -10 dB
            a.W4 = 0x8000;
            break;
    }
    // From here on the values are common to types 0 to 7. 50 Hz lies within the 20 Hz to 5 kHz
    // band of filter type 11, so this pair agrees with SideChainFilterBand.
    comp.scFreq = 0x4197;  // 50 Hz
    comp.scType = 11;
    comp.scIn = 0;
    comp.wetLevel = 0x8000;
    comp.dryLevel = 0;
    comp.parallelIn = 0;
    // The memset above wiped the type, even one the caller had just stored, so it has to be
    // written back.
    comp.type = type;
    comp.in = 0;
}

void cCompRecipient::SetNVDefaults()
{
    sNVData& s = LiveState(mNVData);
    for (int ch = 0; ch < NV_NUM_CHANNELS; ++ch)
    {
        DefaultNVComp(COMP_TYPE_MANUAL_RMS, s.channels[ch].comp);
        // The RMS defaults leave W5 at 0, and the getter reads W5 for the input gain. This sets it
        // to 0 dB, and must follow DefaultNVComp, which clears the record.
        s.channels[ch].comp.u.area.W5 = 0x8000;
    }
}

// True means the message may be announced, not that a value was stored: a gated parameter the type
// lacks, or a ratio index above 40, returns true and changes nothing. False is kept for an unknown
// parameter, a bad channel, a bad type or a bus threshold above 120, and each of these is logged.
bool cCompRecipient::SetNVValueForParam(ULONG value, UWORD channel, UBYTE mix, UBYTE param, const void* raw)
{
    if (param < PARAM_COMP_IN || param > PARAM_COMP_PARALLEL_WET)
    {
        LOG_ERROR("cCompRecipient %s Unhandled Param:%d", "SetNVValueForParam", int(param));
        return false;
    }
    if (channel >= NV_NUM_CHANNELS)
    {
        LOG_ERROR("cCompRecipient::%s Channel out of range:%d (Param:%d)", "SetNVValueForParam", int(channel),
                  int(param));
        return false;
    }

    // A reference into the live state, so each assignment below takes effect at once. The checks
    // above must come first, because the channel is used as an index here.
    sNVComp& c = LiveState(mNVData).channels[channel].comp;
    sNVCompArea& a = c.u.area;
    const UWORD v = UWORD(value);
    const UBYTE b = UBYTE(value);
    // A copy, not a reference: the type case overwrites c.type and still needs the old value
    // afterwards.
    const UBYTE type = c.type;

    // Gated parameters are accepted but stored only when the current type has
    // the capability.  A type of 10 or more (only a state image can carry
    // one) has none.
    const ULONG capBit = CompParamCapBit(param);
    if (capBit != 0)
    {
        const bool special = param == PARAM_COMP_MAKEUP_GAIN && type == COMP_TYPE_LEVEL_AMP;
        // The bound check keeps a type of 10 or more from reading past the end of the table.
        const ULONG caps = type < NUMBER_OF_COMP_TYPES ? gCompTypeCaps[type] : 0;
        // For example, an attack sent to an opto strip has bit 0, which row 2 lacks, so W1 stays
        // as it is and the sender still gets a normal result.
        if (!special && !(caps & capBit))
            return true;
    }

    switch (param)
    {
        // Tests the 16-bit value, so 0x0100 counts as on; the low byte alone would read as off.
        case PARAM_COMP_IN: c.in = v != 0 ? 1 : 0; break;

        case PARAM_COMP_TYPE:
        {
            if (b >= NUMBER_OF_COMP_TYPES)
            {
                LOG_ERROR("cCompRecipient::%s CompType out-of-range:%d", "SetNVValueForParam", int(b));
                return false;
            }
            const UBYTE oldType = type;
            c.type = b;
            // Keeping the record here lets a user switch between peak and RMS without losing
            // settings or the in state. Any other change to a type from 0 to 7 loads defaults, and
            // so does sending a type from 2 to 7 that the strip already has.
            if (b <= COMP_TYPE_MANUAL_RMS && oldType <= COMP_TYPE_MANUAL_RMS)
                break;  // peak and RMS share every setting
            // Types 8 and 9 have no defaults: the strip keeps the type that was
            // sent and the settings it had, but, as with every other model,
            // the compressor is switched out.
            if (b <= COMP_TYPE_DYNA_COMP)
            {
                // Replaces the whole record, including the side-chain filter and the parallel
                // levels, and switches the compressor out.
                DefaultNVComp(b, c);
                mNVData->NoteMakeUpGiven(channel);
            }
            else
            {
                c.in = 0;
            }
            break;
        }

        case PARAM_COMP_THRESHOLD:
            if (type == COMP_TYPE_BUS)
            {
                // A bus threshold is rejected rather than clamped, since it is a step that must
                // fit the high byte of W2. The ratio index shares that word in the low byte, and
                // SetHigh leaves it alone.
                if (v > kBusThresholdMax)
                {
                    LOG_ERROR("cCompRecipient::%s Bus Threshold out-of-range:%d", "SetNVValueForParam", int(v));
                    return false;
                }
                SetHigh(a.W2, UBYTE(v));
            }
            else if (IsManual(type))
                a.W3 = CompClamp(v, kThresholdLo, kThresholdHi);
            break;

        case PARAM_COMP_RATIO:
            // Compares the full 16 bits before the low byte is used, so 0x0105 is ignored instead
            // of being stored as ratio 5.
            if (v <= kRatioIndexMax)
            {
                if (IsManual(type))
                    a.B2 = b;
                else if (type == COMP_TYPE_BUS)
                    SetLow(a.W2, b);
            }
            break;

        case PARAM_COMP_MAKEUP_GAIN:
            // The level amplifier keeps this setting in the low byte of W1. W4 is not written, so
            // the make-up word is not noted as given either.
            if (type == COMP_TYPE_LEVEL_AMP)
            {
                SetLow(a.W1, b);
            }
            else
            {
                a.W4 = CompClamp(v, kMakeupLo, kMakeupHi);
                mNVData->NoteMakeUpGiven(channel);
            }
            break;

        case PARAM_COMP_ATTACK:
            // The bus type packs attack and release into W3, low and high byte, because its W2
            // already holds ratio and threshold. Both are small steps there, not time codes, so
            // the common clamp would not fit them.
            if (type == COMP_TYPE_BUS)
                SetLow(a.W3, b);
            else
                a.W1 = CompClamp(v, kAttackLo, kAttackHi);
            break;

        case PARAM_COMP_RELEASE:
            if (type == COMP_TYPE_BUS)
                SetHigh(a.W3, b);
            else
                a.W2 = CompClamp(v, kReleaseLo, kReleaseHi);
            break;

        case PARAM_COMP_SOFT_KNEE:
            if (type == COMP_TYPE_MANUAL_PEAK || type == COMP_TYPE_MANUAL_RMS || type == COMP_TYPE_16T)
                a.B7 = b;
            break;

        case PARAM_COMP_OPTO_ATTACK:
            // A choice above 2 is ignored and the previous one stays. Clamping would silently pick
            // a different setting.
            if (b <= 2)
                a.B3 = b;
            break;
        case PARAM_COMP_OPTO_RECOVERY:
            if (b <= 2)
                a.B4 = b;
            break;
        case PARAM_COMP_OPTO_BURN: a.B6 = b; break;
        case PARAM_COMP_OPTO_TRANSIENT: a.B5 = b; break;

        case PARAM_COMP_DUCKER_ATTACK: a.W1 = CompClamp(v, kAttackLo, kAttackHi); break;
        case PARAM_COMP_DUCKER_RELEASE: a.W2 = CompClamp(v, kReleaseLo, kReleaseHi); break;
        case PARAM_COMP_DUCKER_THRESHOLD: a.W3 = CompClamp(v, kThresholdLo, kThresholdHi); break;
        case PARAM_COMP_DUCKER_DEPTH: a.W7 = CompClamp(v, kDepthLo, kDepthHi); break;
        case PARAM_COMP_DUCKER_HOLD: a.W8 = CompClamp(v, kHoldLo, kHoldHi); break;

        case PARAM_COMP_76_RATIO:
            if (v <= 4)
                a.W9 = v;
            break;
        case PARAM_COMP_76_ATTACK: a.W10 = CompClamp(v, k76AttackLo, k76AttackHi); break;
        case PARAM_COMP_76_RELEASE: a.W11 = CompClamp(v, k76ReleaseLo, k76ReleaseHi); break;

        case PARAM_COMP_AB_STATE:
            // The high byte of W3 holds the state for the level amplifier, next to its limit
            // setting in the low byte. Type 6 has a byte of its own in B1.
            if (type == COMP_TYPE_LEVEL_AMP)
                SetHigh(a.W3, b);
            else if (type == COMP_TYPE_AMPLIFIER_76)
                a.B1 = b;
            break;

        case PARAM_COMP_IN_GAIN: a.W5 = CompClamp(v, kGainLo, kGainHi); break;
        case PARAM_COMP_OUT_GAIN: a.W6 = CompClamp(v, kGainLo, kGainHi); break;

        case PARAM_COMP_SIGNED_GAIN:
            // W4 is also the make-up word, but with a wider band: 0x7000, -16 dB, is kept here,
            // whereas the make-up case would raise it to 0x8000. The type test stops a signed
            // value from reaching W4 of types 8 and 9, whose rows carry this capability too.
            if (type == COMP_TYPE_OPTO || type == COMP_TYPE_16T || type == COMP_TYPE_16_VU ||
                type == COMP_TYPE_DYNA_COMP)
                a.W4 = CompClamp(v, kSignedGainLo, kSignedGainHi);
            break;

        case PARAM_COMP_DYNA_DETECTOR: a.B1 = b; break;
        case PARAM_COMP_DYNA_THRESHOLD: a.W3 = CompClamp(v, kDynaThresholdLo, kDynaThresholdHi); break;
        case PARAM_COMP_DYNA_RELEASE: a.W2 = CompClamp(v, kDynaReleaseLo, kDynaReleaseHi); break;

        case PARAM_COMP_R37: SetLow(a.W4, b); break;
        case PARAM_COMP_LEVEL_AMP_LIMIT: SetLow(a.W3, b); break;
        case PARAM_COMP_LEVEL_AMP_PEAK: SetLow(a.W2, b); break;

        case PARAM_COMP_SC_SOURCE: break;  // the route lives with the router

        case PARAM_COMP_SC_FILTER_FREQ: c.scFreq = v; break;

        case PARAM_COMP_SC_FILTER_TYPE:
        {
            c.scType = b;
            UWORD lo, hi;
            // A new filter type can force the stored frequency into its band. With 50 Hz stored as
            // 0x4197, type 8 raises it to 0x5853, 120 Hz. Types without a band leave the frequency
            // alone.
            if (SideChainFilterBand(b, lo, hi))
            {
                const UWORD clamped = CompClamp(c.scFreq, lo, hi);
                // Announce only a real change. The sender asked for a filter type and knows
                // nothing of the moved frequency, so without this message listeners would go on
                // showing the old one.
                if (clamped != c.scFreq)
                {
                    // Stored before the announcement, so a listener that reads back gets the
                    // clamped value. The announcement also goes out before EntrypointMessage
                    // forwards the filter type itself.
                    c.scFreq = clamped;
                    UBYTE* m = mSideChainMessage.GetData();
                    m[0] = DEST_COMP;
                    m[1] = DEST_COMP;
                    m[2] = PARAM_COMP_SC_FILTER_FREQ;
                    m[3] = UBYTE(channel);
                    m[4] = 0;
                    // The value sits in bytes 5 and 6, low byte first, after destination,
                    // parameter, channel and a mix of 0.
                    WriteLE16(m + 5, clamped);
                    InformListeners(PARAM_COMP_SC_FILTER_FREQ, channel, mSideChainMessage, nullptr);
                }
            }
            break;
        }

        case PARAM_COMP_SC_FILTER_IN: c.scIn = b; break;
        case PARAM_COMP_PARALLEL_IN: c.parallelIn = b; break;
        case PARAM_COMP_PARALLEL_DRY: c.dryLevel = v; break;
        case PARAM_COMP_PARALLEL_WET: c.wetLevel = v; break;
    }
    return true;
}

// Reads back from the word or half word that SetNVValueForParam chose for the same type. A failure
// returns 0, which can also be a stored value, so a caller that must tell them apart should ask
// HoldsValueForParam first.
ULONG cCompRecipient::GetNVValueForParam(UWORD channel, UBYTE mix, UBYTE param, const void** raw) const
{
    if (channel >= NV_NUM_CHANNELS)
    {
        LOG_ERROR("cCompRecipient::%s Channel out of range:%d (Param:%d)", "GetNVValueForParam", int(channel),
                  int(param));
        return 0;
    }
    const sNVComp& c = LiveState(mNVData).channels[channel].comp;
    const sNVCompArea& a = c.u.area;
    const UBYTE type = c.type;

    auto notValid = [&]() -> ULONG
    {
        LOG_ERROR("cCompRecipient::%s Param:%d not valid for this type: %d", "GetNVValueForParam", int(param),
                  int(type));
        return 0;
    };

    switch (param)
    {
        case PARAM_COMP_IN: return c.in;
        case PARAM_COMP_TYPE: return c.type;
        case PARAM_COMP_THRESHOLD:
            if (type == COMP_TYPE_BUS)
                return High(a.W2);
            if (IsManual(type))
                return a.W3;
            return notValid();
        case PARAM_COMP_RATIO:
            if (IsManual(type))
                return a.B2;
            if (type == COMP_TYPE_BUS)
                return Low(a.W2);
            return notValid();
        case PARAM_COMP_MAKEUP_GAIN: return type == COMP_TYPE_LEVEL_AMP ? Low(a.W1) : a.W4;
        case PARAM_COMP_ATTACK: return type == COMP_TYPE_BUS ? Low(a.W3) : a.W1;
        case PARAM_COMP_RELEASE: return type == COMP_TYPE_BUS ? High(a.W3) : a.W2;
        case PARAM_COMP_SOFT_KNEE:
            if (type == COMP_TYPE_MANUAL_PEAK || type == COMP_TYPE_MANUAL_RMS || type == COMP_TYPE_16T)
                return a.B7;
            return notValid();
        case PARAM_COMP_OPTO_ATTACK: return a.B3;
        case PARAM_COMP_OPTO_RECOVERY: return a.B4;
        case PARAM_COMP_OPTO_BURN: return a.B6;
        case PARAM_COMP_OPTO_TRANSIENT: return a.B5;
        case PARAM_COMP_DUCKER_ATTACK: return a.W1;
        case PARAM_COMP_DUCKER_RELEASE: return a.W2;
        case PARAM_COMP_DUCKER_THRESHOLD: return a.W3;
        case PARAM_COMP_DUCKER_DEPTH: return a.W7;
        case PARAM_COMP_DUCKER_HOLD: return a.W8;
        case PARAM_COMP_76_RATIO: return a.W9;
        case PARAM_COMP_76_ATTACK: return a.W10;
        case PARAM_COMP_76_RELEASE: return a.W11;
        case PARAM_COMP_AB_STATE:
            if (type == COMP_TYPE_AMPLIFIER_76)
                return a.B1;
            if (type == COMP_TYPE_LEVEL_AMP)
                return High(a.W3);
            return a.W5;
        case PARAM_COMP_IN_GAIN: return a.W5;
        case PARAM_COMP_OUT_GAIN: return a.W6;
        case PARAM_COMP_SIGNED_GAIN:
            if (type == COMP_TYPE_OPTO || type == COMP_TYPE_16T || type == COMP_TYPE_16_VU ||
                type == COMP_TYPE_DYNA_COMP)
                return a.W4;
            return notValid();
        case PARAM_COMP_DYNA_DETECTOR: return a.B1;
        case PARAM_COMP_DYNA_THRESHOLD: return a.W3;
        case PARAM_COMP_DYNA_RELEASE: return a.W2;
        case PARAM_COMP_R37: return Low(a.W4);
        case PARAM_COMP_LEVEL_AMP_LIMIT: return Low(a.W3);
        case PARAM_COMP_LEVEL_AMP_PEAK: return Low(a.W2);
        case PARAM_COMP_SC_FILTER_FREQ: return c.scFreq;
        case PARAM_COMP_SC_FILTER_TYPE: return c.scType;
        case PARAM_COMP_SC_FILTER_IN: return c.scIn;
        case PARAM_COMP_PARALLEL_IN: return c.parallelIn;
        case PARAM_COMP_PARALLEL_DRY: return c.dryLevel;
        case PARAM_COMP_PARALLEL_WET: return c.wetLevel;
        default:
            LOG_ERROR("cCompRecipient::%s default! Unhandled Param:%d", "GetNVValueForParam", int(param));
            return notValid();
    }
}

bool cCompRecipient::MakeUpGiven(UWORD channel) const { return mNVData->MakeUpGiven(channel); }

// The type tests must match the ones that lead to notValid() in GetNVValueForParam; if they drift
// apart, a caller is told a value exists and then gets 0 and a log entry. Other parameters in
// range answer true whatever the type, because the getter reads them without such a test.
bool cCompRecipient::HoldsValueForParam(UBYTE param, UBYTE /*mix*/, UWORD channel) const
{
    if (channel >= NV_NUM_CHANNELS)
        return false;
    const UBYTE type = LiveState(mNVData).channels[channel].comp.type;
    switch (param)
    {
        case PARAM_COMP_THRESHOLD:
        case PARAM_COMP_RATIO: return IsManual(type) || type == COMP_TYPE_BUS;
        case PARAM_COMP_SOFT_KNEE:
            return type == COMP_TYPE_MANUAL_PEAK || type == COMP_TYPE_MANUAL_RMS || type == COMP_TYPE_16T;
        case PARAM_COMP_SIGNED_GAIN:
            return type == COMP_TYPE_OPTO || type == COMP_TYPE_16T || type == COMP_TYPE_16_VU ||
                   type == COMP_TYPE_DYNA_COMP;
        case PARAM_COMP_SC_SOURCE: return false;
        default: return param >= PARAM_COMP_IN && param <= PARAM_COMP_PARALLEL_WET;
    }
}

// The result carries both ends in one number: a manual threshold gives 0x0000920000005200, maximum
// 0x9200 above minimum 0x5200.
u64 cCompRecipient::GetNVValueRangeForParam(UBYTE param, UBYTE mix, UWORD channel) const
{
    // The compressor page's drivers ask with mix 0: the strip's model then
    // says whether the level amplifier's or the bus compressor's own steps
    // apply (a bus threshold is a step of 0 to 120, not a gain code).
    UBYTE model = mix;
    // A mix other than 0 is taken as the type itself, so mix 9 asks for bus steps whatever the
    // strip holds. With mix 0 and a channel out of range, the model stays 0 and the manual ranges
    // apply.
    if (mix == 0 && channel < NV_NUM_CHANNELS)
        model = LiveState(mNVData).channels[channel].comp.type;
    switch (param)
    {
        case PARAM_COMP_IN: return PackRange(0, 1);
        case PARAM_COMP_THRESHOLD:
            return model == COMP_TYPE_BUS ? PackRange(0, 120) : PackRange(kThresholdLo, kThresholdHi);
        case PARAM_COMP_RATIO: return PackRange(0, kRatioIndexMax);
        case PARAM_COMP_MAKEUP_GAIN:
            return model == COMP_TYPE_LEVEL_AMP ? PackRange(0, 100) : PackRange(kMakeupLo, kMakeupHi);
        case PARAM_COMP_ATTACK: return model == COMP_TYPE_BUS ? PackRange(0, 5) : PackRange(kAttackLo, kAttackHi);
        case PARAM_COMP_RELEASE: return model == COMP_TYPE_BUS ? PackRange(0, 4) : PackRange(kReleaseLo, kReleaseHi);
        case PARAM_COMP_SOFT_KNEE: return PackRange(0, 1);
        case PARAM_COMP_OPTO_ATTACK: return PackRange(0, 2);
        case PARAM_COMP_OPTO_RECOVERY: return PackRange(0, 2);
        case PARAM_COMP_OPTO_BURN: return PackRange(0, 1);
        case PARAM_COMP_OPTO_TRANSIENT: return PackRange(0, 1);
        case PARAM_COMP_DUCKER_ATTACK: return PackRange(kAttackLo, kAttackHi);
        case PARAM_COMP_DUCKER_RELEASE: return PackRange(kReleaseLo, kReleaseHi);
        case PARAM_COMP_DUCKER_THRESHOLD: return PackRange(kThresholdLo, kThresholdHi);
        case PARAM_COMP_DUCKER_DEPTH: return PackRange(kDepthLo, kDepthHi);
        case PARAM_COMP_DUCKER_HOLD: return PackRange(kHoldLo, kHoldHi);
        case PARAM_COMP_76_RATIO: return PackRange(0, 4);
        case PARAM_COMP_76_ATTACK: return PackRange(k76AttackLo, k76AttackHi);
        case PARAM_COMP_76_RELEASE: return PackRange(k76ReleaseLo, k76ReleaseHi);
        case PARAM_COMP_AB_STATE: return PackRange(0, 1);
        case PARAM_COMP_SIGNED_GAIN: return PackRange(kSignedGainLo, kSignedGainHi);
        case PARAM_COMP_DYNA_DETECTOR: return PackRange(0, 1);
        case PARAM_COMP_DYNA_THRESHOLD: return PackRange(kDynaThresholdLo, kDynaThresholdHi);
        case PARAM_COMP_DYNA_RELEASE: return PackRange(kDynaReleaseLo, kDynaReleaseHi);
        // The level amplifier's three knobs share the peak reduction's 0 to
        // 100 (the console checks none of them).
        case PARAM_COMP_R37:
        case PARAM_COMP_LEVEL_AMP_LIMIT:
        case PARAM_COMP_LEVEL_AMP_PEAK: return PackRange(0, 100);
        case PARAM_COMP_SC_FILTER_IN: return PackRange(0, 1);
        case PARAM_COMP_PARALLEL_IN: return PackRange(0, 1);
        case PARAM_COMP_PARALLEL_DRY: return PackRange(kParallelLo, kParallelHi);
        case PARAM_COMP_PARALLEL_WET: return PackRange(kParallelLo, kParallelHi);
        // Parameters with no case here, such as the side-chain frequency and filter type, give 0,
        // which unpacks to a minimum and maximum of 0.
        default: return 0;
    }
}
