/*
 * Holds the four-band parametric EQ of each strip and restores EQs whose contents can't be valid.
 * Parameter numbers are translated by BandField into a band and a field, which both the setter and
 * the getter use. Accepted messages are forwarded through Inform, and choosing a fixed-gain shelf
 * type sends an extra gain message first. A whole-state update runs RepairEQs over the live state.
 */
#include "mirror/recipients/processing/peqrecipient.h"

#include "mirror/recipients/processing/processingstate.h"
#include "protocol/wire/destinations.h"
#include "protocol/wire/log.h"

namespace
{
// Indexed by parameter number minus PARAM_PEQ_BAND1_GAIN, so the order must follow the parameter
// numbering. Each row gives gain, frequency and width; only bands 1 and 4 have a type as well.
constexpr UWORD kDefaults[NUMBER_OF_PEQ_PARAMS - PARAM_PEQ_BAND1_GAIN] = {
    0x8000, 0x4797, 16, 0,  // band 1: 63 Hz
    0x8000, 0x6811, 16,     // band 2: 220 Hz
    0x8000, 0xa72e, 16,     // band 3: 2.5 kHz
    0x8000, 0xcb30, 16, 0,  // band 4: 10 kHz
    0,                      // EQ off
};
// The same four frequencies as in the default table, so a repaired band lands where a default one
// does.
constexpr UWORD kRepairFreqs[4] = {0x4797, 0x6811, 0xa72e, 0xcb30};

bool Band1TypeValid(UBYTE t) { return t == 0 || t == 6 || t == 11; }
bool Band4TypeValid(UBYTE t) { return t == 0 || t == 7 || t == 10; }

// Band (0-3) and field (0 gain, 1 frequency, 2 width, 3 type) of a band
// parameter; false for the EQ switch.
bool BandField(UBYTE param, int& band, int& field)
{
    // Bands 2 and 3 have no type parameter, which makes their rows shorter. The fifth parameter
    // (index 4) maps to {1, 0}, the gain of band 2; the last entry stands for the EQ switch.
    static const signed char kMap[15][2] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 1}, {1, 2},  {2, 0},
                                            {2, 1}, {2, 2}, {3, 0}, {3, 1}, {3, 2}, {3, 3}, {-1, -1}};
    const int i = int(param) - PARAM_PEQ_BAND1_GAIN;
    if (i < 0 || i >= 15 || kMap[i][0] < 0)
        return false;
    band = kMap[i][0];
    field = kMap[i][1];
    return true;
}
}  // namespace

cPEQRecipient::cPEQRecipient(cNVData* nvData) : cCMNetRecipient(nvData, NUMBER_OF_PEQ_PARAMS, 256) {}

void cPEQRecipient::EntrypointMessage(cCMNetMessage& msg, cCMNetObject* sender)
{
    if (msg.GetType() != TD_MT_PARAM)
        return;
    sParamChMixVal v;
    if (!DeserialiseParamChMixVal(v, msg))
        return;
    if (SetNVValueForParam(v.mValue, v.mChannel, v.mMix, v.mParam, nullptr))
        Inform(msg, sender);
}

// Goes through the setter, so defaults follow the same path as single changes, but the setter's
// result isn't forwarded as a message here.
void cPEQRecipient::SetNVDefaults()
{
    for (UWORD c = 0; c < NV_NUM_CHANNELS; ++c)
        for (int p = PARAM_PEQ_BAND1_GAIN; p <= PARAM_PEQ_IN; ++p)
            SetNVValueForParam(kDefaults[p - PARAM_PEQ_BAND1_GAIN], c, 0, UBYTE(p), nullptr);
}

bool cPEQRecipient::SetNVValueForParam(ULONG value, UWORD channel, UBYTE mix, UBYTE param, const void* raw)
{
    if (param < PARAM_PEQ_BAND1_GAIN || param > PARAM_PEQ_IN)
    {
        LOG_ERROR("cPEQRecipient::%s Unhandled Param:%d", "SetNVValueForParam", int(param));
        return false;
    }
    if (channel >= NV_NUM_CHANNELS)
    {
        LOG_ERROR("cPEQRecipient::%s Channel out of range:%d (Param:%d)", "SetNVValueForParam", int(channel),
                  int(param));
        return false;
    }
    sNVPEQ& eq = LiveState(mNVData).channels[channel].peq;
    if (param == PARAM_PEQ_IN)
    {
        eq.in = UWORD(value) != 0 ? 1 : 0;
        return true;
    }
    int band = 0, field = 0;
    // The result can be ignored: the range test and the early return for the switch leave only
    // parameters that belong to a band.
    BandField(param, band, field);
    sNVPEQBand& b = eq.bands[band];
    switch (field)
    {
        case 0: b.gain = UWORD(value); break;
        case 1: b.freq = UWORD(value); break;
        case 2: b.width = UBYTE(value); break;
        default:
        {
            b.type = UBYTE(value);
            // A shelf type with a fixed gain: the band's gain listeners see 0 dB;
            // the stored gain stays for when the type changes back.
            const bool fixed = (param == PARAM_PEQ_BAND1_TYPE && UWORD(value) == kPEQBand1FixedGainType) ||
                               (param == PARAM_PEQ_BAND4_TYPE && UWORD(value) == kPEQBand4FixedGainType);
            if (fixed)
            {
                const UBYTE gainParam = param == PARAM_PEQ_BAND1_TYPE ? PARAM_PEQ_BAND1_GAIN : PARAM_PEQ_BAND4_GAIN;
                cCMNetMessage m(kParamMessageLength, TD_MT_PARAM);
                m.Clear();
                m[0] = DEST_PEQ;
                m[1] = DEST_PEQ;
                m[2] = gainParam;
                m[3] = UBYTE(channel);
                // Byte 6 is the high byte of the little-endian value, and Clear has left byte 5 at
                // 0, so the message carries 0x8000. It goes out before the type change itself is
                // forwarded, and a later read still gives the stored gain.
                m[6] = 0x80;
                Inform(m, nullptr);
            }
            break;
        }
    }
    return true;
}

ULONG cPEQRecipient::GetNVValueForParam(UWORD channel, UBYTE mix, UBYTE param, const void** raw) const
{
    if (param < PARAM_PEQ_BAND1_GAIN || param > PARAM_PEQ_IN)
    {
        LOG_ERROR("cPEQRecipient::%s Unhandled Param:%d", "GetNVValueForParam", int(param));
        return 0;
    }
    if (channel >= NV_NUM_CHANNELS)
    {
        LOG_ERROR("cPEQRecipient::%s Channel out of range:%d (Param:%d)", "GetNVValueForParam", int(channel),
                  int(param));
        return 0;
    }
    const sNVPEQ& eq = LiveState(mNVData).channels[channel].peq;
    if (param == PARAM_PEQ_IN)
        return eq.in;
    int band = 0, field = 0;
    BandField(param, band, field);
    const sNVPEQBand& b = eq.bands[band];
    switch (field)
    {
        case 0: return b.gain;
        case 1: return b.freq;
        case 2: return b.width;
        default: return b.type;
    }
}

void cPEQRecipient::EntrypointBaseParamMessage(cCMNetMessage& msg)
{
    // Byte 2 may be read only once the length is known to cover it; parameter 1 is the whole-state
    // update.
    if (msg.GetLength() < 3 || msg[2] != 1)
        return;
    RepairEQs();
}

// One bad field condemns the whole EQ of that strip: a type of 3 in band 2 resets all four bands,
// even if the other three were valid. Strips that pass keep their settings, and no message is sent
// for those that don't.
void cPEQRecipient::RepairEQs()
{
    sNVData& s = LiveState(mNVData);
    for (int c = 0; c < NV_NUM_CHANNELS; ++c)
    {
        sNVPEQ& eq = s.channels[c].peq;
        // Bands 2 and 3 must have type 0, as no parameter can set another one; bands 1 and 4 each
        // accept their own shelf and filter types.
        const bool bad = eq.carried != 0 || !Band1TypeValid(eq.bands[0].type) || eq.bands[1].type != 0 ||
                         eq.bands[2].type != 0 || !Band4TypeValid(eq.bands[3].type);
        if (!bad)
            continue;
        for (int b = 0; b < 4; ++b)
        {
            eq.bands[b].gain = 0x8000;
            eq.bands[b].freq = kRepairFreqs[b];
            eq.bands[b].width = 16;
            eq.bands[b].type = 0;
        }
        eq.carried = 0;
        // Unlike the defaults, a repaired EQ is switched on, with each band at 0 dB.
        eq.in = 1;
    }
}
