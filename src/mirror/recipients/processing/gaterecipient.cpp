/*
 * Keeps the gate settings of each strip in the live state and passes accepted changes on. A
 * parameter message is unpacked, written by SetNVValueForParam and handed to Inform only if that
 * write succeeds. Changing the side-chain filter type can also move the stored filter frequency,
 * which is then announced in a message of its own. The mix byte plays no part in storing or
 * reading a value.
 */
#include "mirror/recipients/processing/gaterecipient.h"

#include "mirror/recipients/processing/comprecipient.h"
#include "mirror/recipients/processing/processingstate.h"
#include "protocol/wire/destinations.h"
#include "protocol/wire/log.h"

cGateRecipient::cGateRecipient(cNVData* nvData)
    : cCMNetRecipient(nvData, NUMBER_OF_GATE_PARAMS, 256), mSideChainMessage(kParamMessageLength, TD_MT_PARAM)
{
    mSideChainMessage.Clear();
}

void cGateRecipient::EntrypointMessage(cCMNetMessage& msg, cCMNetObject* sender)
{
    if (msg.GetType() != TD_MT_PARAM)
        return;
    sParamChMixVal v;
    if (!DeserialiseParamChMixVal(v, msg))
        return;
    if (SetNVValueForParam(v.mValue, v.mChannel, v.mMix, v.mParam, nullptr))
        Inform(msg, sender);
}

// Writes the state directly, so no message goes out, and leaves the side-chain filter fields as
// they are.
void cGateRecipient::SetNVDefaults()
{
    sNVData& s = LiveState(mNVData);
    for (int c = 0; c < NV_NUM_CHANNELS; ++c)
    {
        sNVGate& g = s.channels[c].gate;
        g.in = 0;
        g.threshold = 0x6200;  // -30 dB
        g.depth = 0x9400;      // 20 dB
        g.attack = 0x32a6;
        g.release = 0x7b60;
        g.hold = 0x7878;
    }
}

bool cGateRecipient::SetNVValueForParam(ULONG value, UWORD channel, UBYTE mix, UBYTE param, const void* raw)
{
    if (param < PARAM_GATE_IN || param > PARAM_GATE_SC_FILTER_IN)
    {
        LOG_ERROR("cGateRecipient::%s Unhandled Param:%d", "SetNVValueForParam", int(param));
        return false;
    }
    // The false result keeps EntrypointMessage from forwarding the message, and the test must come
    // before the channel is used as an index.
    if (channel >= NV_NUM_CHANNELS)
    {
        LOG_ERROR("cGateRecipient::%s Channel out of range:%d (Param:%d)", "SetNVValueForParam", int(channel),
                  int(param));
        return false;
    }
    sNVGate& g = LiveState(mNVData).channels[channel].gate;
    const UWORD v = UWORD(value);
    const UBYTE b = UBYTE(value);
    switch (param)
    {
        case PARAM_GATE_IN: g.in = b; break;
        // Nothing is stored for these two, but the true result below still lets their messages
        // through to Inform.
        case PARAM_GATE_13:
        case PARAM_GATE_SC_SOURCE: break;
        case PARAM_GATE_THRESHOLD: g.threshold = v; break;
        case PARAM_GATE_DEPTH: g.depth = v; break;
        case PARAM_GATE_ATTACK: g.attack = v; break;
        case PARAM_GATE_RELEASE: g.release = v; break;
        case PARAM_GATE_HOLD: g.hold = v; break;
        case PARAM_GATE_SC_FILTER_FREQ: g.scFreq = v; break;
        case PARAM_GATE_SC_FILTER_IN: g.scIn = b; break;
        case PARAM_GATE_SC_FILTER_TYPE:
        {
            g.scType = b;
            UWORD lo, hi;
            // Each filter type has its own frequency band, and the stored frequency has to lie
            // inside it. With a band ending at 0x8000, a stored 0x9000 becomes 0x8000 and is
            // announced, while 0x7000 stays and nothing is sent. Testing the full value stops
            // 0x101, stored as 1, from being treated as type 1 here.
            if (value <= 0xFF && SideChainFilterBand(b, lo, hi))
            {
                const UWORD clamped = CompClamp(g.scFreq, lo, hi);
                if (clamped != g.scFreq)
                {
                    g.scFreq = clamped;
                    UBYTE* m = mSideChainMessage.GetData();
                    m[0] = DEST_GATE;
                    m[1] = DEST_GATE;
                    m[2] = PARAM_GATE_SC_FILTER_FREQ;
                    m[3] = UBYTE(channel);
                    m[4] = 0;
                    WriteLE16(m + 5, clamped);
                    // Goes out before EntrypointMessage forwards the type change itself, so the
                    // new frequency is announced first.
                    InformListeners(PARAM_GATE_SC_FILTER_FREQ, channel, mSideChainMessage, nullptr);
                }
            }
            break;
        }
    }
    return true;
}

// A refused channel or parameter gives 0, which a caller can't tell from a stored 0. The two
// parameters that the setter accepts without storing end in the default case.
ULONG cGateRecipient::GetNVValueForParam(UWORD channel, UBYTE mix, UBYTE param, const void** raw) const
{
    if (channel >= NV_NUM_CHANNELS)
    {
        LOG_ERROR("cGateRecipient::%s Channel out of range:%d (Param:%d)", "GetNVValueForParam", int(channel),
                  int(param));
        return 0;
    }
    const sNVGate& g = LiveState(mNVData).channels[channel].gate;
    switch (param)
    {
        case PARAM_GATE_IN: return g.in;
        case PARAM_GATE_THRESHOLD: return g.threshold;
        case PARAM_GATE_DEPTH: return g.depth;
        case PARAM_GATE_ATTACK: return g.attack;
        case PARAM_GATE_RELEASE: return g.release;
        case PARAM_GATE_HOLD: return g.hold;
        case PARAM_GATE_SC_FILTER_FREQ: return g.scFreq;
        case PARAM_GATE_SC_FILTER_TYPE: return g.scType;
        case PARAM_GATE_SC_FILTER_IN: return g.scIn;
        default: LOG_ERROR("cGateRecipient::%s Unhandled Param:%d", "GetNVValueForParam", int(param)); return 0;
    }
}
