/*
 * Holds the global table that gives each channel its type, stereo flag and bus numbers, and
 * answers questions about sends from it. A rebuild reads the configured mix counts and stereo
 * bits, folds linked inputs into pairs, clears the mix types and lays the mixes out again on one
 * running bus counter. The send queries first turn a channel into its type, then look that type up
 * in a constant table. In the start layout only inputs and FX returns have a type.
 */
#include "mirror/channels/channeltable.h"

#include "mirror/state/nvdata.h"

namespace
{
constexpr std::array<sChannelTableEntry, kChannelTableSize> MakeStartTable()
{
    std::array<sChannelTableEntry, kChannelTableSize> t{};
    for (int i = 0; i <= kLastInputChannel; ++i)
        t[i] = {0, UBYTE(i), UBYTE(i), 0, CH_TYPE_INPUT};
    for (int n = 0; n < 8; ++n)
        t[kFirstFXReturnChannel + n] = {kChannelFlagStereo, UBYTE(n), UBYTE(64 + 2 * n), 0, CH_TYPE_FX_RET};
    // A rebuild does not write number, so the one set here lasts through it. The type stays 0,
    // invalid, until the sends are laid out.
    for (int n = 0; n < 8; ++n)
        t[kFirstFXSendChannel + n].number = UBYTE(n);
    for (int i = 72; i <= 104; ++i)
        t[i].flags = kChannelFlagStereo;
    t[106].flags = kChannelFlagStereo;
    for (int i = 115; i <= 117; ++i)
        t[i].flags = kChannelFlagStereo;
    return t;
}
}  // namespace

std::array<sChannelTableEntry, kChannelTableSize> gChannelTable = MakeStartTable();

const ULONG gChannelTypeCaps[kNumChannelTypes] = {
    0x0,      // invalid
    0x1FFD,   // input
    0x4,      // FX return
    0xCE2F,   // group
    0x1E62F,  // aux
    0x462F,   // main
    0x462F,   // matrix
    0x1A000,  // FX send
    0x2000,   // PAFL
};

// Row is the sending type, column the receiving one, both in the order of the row labels: input to
// group is 0x03, group to input 0x00.
const UBYTE gSendCompatibility[kNumChannelTypes][kNumChannelTypes] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // invalid
    {0x00, 0x00, 0x00, 0x03, 0x0F, 0x07, 0x00, 0x0F, 0x0F},  // input
    {0x00, 0x00, 0x00, 0x03, 0x0F, 0x07, 0x00, 0x0F, 0x0F},  // FX return
    {0x00, 0x00, 0x00, 0x00, 0x0F, 0x07, 0x0F, 0x0F, 0x0F},  // group
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0F, 0x00, 0x0F},  // aux
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0F, 0x00, 0x0F},  // main
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0F},  // matrix
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0F},  // FX send
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // PAFL
};

const char* const gChannelTypeNames[kNumChannelTypes] = {
    "CH_TYPE_INVALID", "CH_TYPE_INPUT  ", "CH_TYPE_FX_RET ", "CH_TYPE_GROUP  ", "CH_TYPE_AUX    ",
    "CH_TYPE_MAIN   ", "CH_TYPE_MATRIX ", "CH_TYPE_FX_SEND", "CH_TYPE_PAFL   ",
};

void ResetChannelTable() { gChannelTable = MakeStartTable(); }

// One bit per mix channel, 32 to a word: slot 37 is bit 5 of word 1. Channels outside the 128
// slots answer false, which keeps the index within the four words.
bool StateMixIsStereo(const ULONG mixWords[4], unsigned channel)
{
    if (channel < kFirstMixChannel || channel >= kFirstMixChannel + 128u)
        return false;
    const unsigned slot = channel - kFirstMixChannel;
    return (mixWords[slot / 32] >> (slot % 32)) & 1u;
}

// Changes only the state words; gChannelTable keeps its old flags until the next rebuild.
void SetStateMixStereo(ULONG mixWords[4], unsigned channel, bool stereo)
{
    if (channel < kFirstMixChannel || channel >= kFirstMixChannel + 128u)
        return;
    const unsigned slot = channel - kFirstMixChannel;
    const ULONG bit = ULONG(1) << (slot % 32);
    if (stereo)
        mixWords[slot / 32] |= bit;
    else
        mixWords[slot / 32] &= ~bit;
}

bool StateInputIsLinked(const ULONG inputWords[4], unsigned channel)
{
    // One bit stands for an even-odd pair, and only the even channel answers for it: 10 tests bit
    // 5, while 11 is false even when the pair is linked.
    if (channel >= 256 || (channel & 1u))
        return false;
    const unsigned pair = channel / 2;
    return (inputWords[pair / 32] >> (pair % 32)) & 1u;
}

namespace
{
// Lays out the mixes one entry at a time.  Entries past the last strip
// (121) are never typed: a layout that runs over would otherwise give a type
// to a channel without a strip and a send slot past the 50 that exist.
class cMixLayout
{
public:
    explicit cMixLayout(const ULONG* mixWords) : mMixWords(mixWords) {}

    enum eStereo
    {
        MONO,
        STEREO,
        FROM_STATE
    };

    // Lays out count entries of type from channel first; each takes busWidth
    // buses.  Returns the channel after the last entry.
    int Place(int first, int count, eStereo stereo, eChannelType type, int busWidth)
    {
        // mBus carries on across calls, so the order of the Place calls fixes the bus numbers.
        // After four mono groups on buses 0 to 3, two double-width ones take 4 and 6 and the auxes
        // start at 8. Buses are counted even for entries that PlaceOne skips.
        int ch = first;
        for (int k = 0; k < count; ++k, ++ch)
        {
            PlaceOne(ch, stereo, type, mBus);
            mBus += busWidth;
        }
        return ch;
    }

    void PlaceOne(int ch, eStereo stereo, eChannelType type, int bus)
    {
        if (ch < kFirstMixChannel || ch > kLastStripChannel)
            return;
        sChannelTableEntry& e = gChannelTable[ch];
        bool st = stereo == STEREO || (stereo == FROM_STATE && StateMixIsStereo(mMixWords, unsigned(ch)));
        e.flags = st ? kChannelFlagStereo : 0;
        e.busIndex = UBYTE(bus);
        e.pathIndex = UBYTE(bus + 80);
        e.type = type;
    }

    int mBus = 0;

private:
    const ULONG* mMixWords;
};
}  // namespace

void RebuildChannelTable(const UBYTE config[MIXCFG_NUM_BYTES], const ULONG stereoWords[8])
{
    const ULONG* inputWords = stereoWords;
    const ULONG* mixWords = stereoWords + 4;

    // Inputs: the left channel of a linked pair is stereo, its right
    // channel disappears.
    for (int i = 0; i <= kLastInputChannel;)
    {
        sChannelTableEntry& e = gChannelTable[i];
        e.type = CH_TYPE_INPUT;
        // With bit 3 set, channel 6 turns stereo, 7 turns invalid and the loop goes on at 8.
        if ((i & 1) == 0 && ((inputWords[0] >> (i / 2)) & 1u))
        {
            e.flags = kChannelFlagStereo;
            gChannelTable[i + 1].flags = 0;
            gChannelTable[i + 1].type = CH_TYPE_INVALID;
            i += 2;
        }
        else
        {
            e.flags = 0;
            ++i;
        }
    }

    // Place types only as many channels as are configured, so without this a channel from a larger
    // earlier layout would keep its type.
    for (int i = kFirstMixChannel; i <= kLastStripChannel; ++i)
        gChannelTable[i].type = CH_TYPE_INVALID;

    cMixLayout l(mixWords);
    using L = cMixLayout;

    int ch = l.Place(kFirstGroupChannel, config[MIXCFG_GROUPS_MONO], L::MONO, CH_TYPE_GROUP, 1);
    // Starts where the mono groups ended. Each entry reserves two buses whatever its stereo bit
    // says, so switching a mix between mono and stereo moves no other mix.
    l.Place(ch, config[MIXCFG_GROUPS], L::FROM_STATE, CH_TYPE_GROUP, 2);

    ch = l.Place(kFirstAuxChannel, config[MIXCFG_AUXES_MONO], L::MONO, CH_TYPE_AUX, 1);
    l.Place(ch, config[MIXCFG_AUXES], L::FROM_STATE, CH_TYPE_AUX, 2);

    ch = l.Place(kFirstFXSendChannel, config[MIXCFG_FXSENDS_MONO], L::MONO, CH_TYPE_FX_SEND, 1);
    l.Place(ch, config[MIXCFG_FXSENDS_STEREO], L::STEREO, CH_TYPE_FX_SEND, 2);

    int mains = 0;
    switch (config[MIXCFG_MAIN_LAYOUT])
    {
        case 1: mains = 1; break;
        case 2:
        case 3:
        case 4: mains = 2; break;
        case 5: mains = 3; break;
        default: mains = 0; break;
    }
    l.Place(kMainChannel, mains, L::STEREO, CH_TYPE_MAIN, 2);
    l.Place(kPAFLChannel, config[MIXCFG_PAFL], L::STEREO, CH_TYPE_PAFL, 2);

    ch = l.Place(kFirstMatrixChannel, config[MIXCFG_MATRICES_MONO], L::MONO, CH_TYPE_MATRIX, 1);
    ch = l.Place(ch, config[MIXCFG_MATRICES], L::FROM_STATE, CH_TYPE_MATRIX, 2);
    // PlaceOne does not advance mBus, so the loop spaces these three itself: from 40 they take 40,
    // 42 and 44.
    for (int k = 0; k < 3; ++k)
        l.PlaceOne(ch + k, L::MONO, CH_TYPE_MATRIX, l.mBus + 2 * k);
    l.mBus += 6;
}

eChannelType ChannelType(unsigned channel)
{
    if (channel >= unsigned(kChannelTableSize))
        return CH_TYPE_INVALID;
    // The stored type is checked too, so callers can index the type tables with the result; the
    // unsigned compare also rejects a negative value.
    const eChannelType t = gChannelTable[channel].type;
    return ULONG(t) < ULONG(kNumChannelTypes) ? t : CH_TYPE_INVALID;
}

bool ChannelIsStereo(unsigned channel)
{
    if (channel >= unsigned(kChannelTableSize))
        return false;
    return gChannelTable[channel].flags & kChannelFlagStereo;
}

ULONG ChannelCaps(unsigned channel) { return gChannelTypeCaps[ChannelType(channel)]; }

namespace
{
bool RowHas(eChannelType row, int firstCol, int lastCol, UBYTE bit)
{
    for (int c = firstCol; c <= lastCol; ++c)
        if (gSendCompatibility[row][c] & bit)
            return true;
    return false;
}

bool ColumnHas(eChannelType col, int firstRow, int lastRow, UBYTE bit)
{
    for (int r = firstRow; r <= lastRow; ++r)
        if (gSendCompatibility[r][col] & bit)
            return true;
    return false;
}

bool MixHas(UBYTE channel, UBYTE bit)
{
    const eChannelType t = ChannelType(channel);
    return ColumnHas(t, 0, 7, bit) || (gSendCompatibility[CH_TYPE_PAFL][t] & bit);
}
}  // namespace

// Looks at the PAFL column last and apart so that it can be left out: a matrix, with zeros in
// every other column, is false unless includePAFL is set.
bool ChannelHasSendLevel(UBYTE channel, bool includePAFL)
{
    const eChannelType t = ChannelType(channel);
    if (RowHas(t, 0, 6, SEND_HAS_LEVEL))
        return true;
    if (gSendCompatibility[t][CH_TYPE_FX_SEND] & SEND_HAS_LEVEL)
        return true;
    return includePAFL && (gSendCompatibility[t][CH_TYPE_PAFL] & SEND_HAS_LEVEL);
}

bool MixHasSendLevel(UBYTE channel) { return MixHas(channel, SEND_HAS_LEVEL); }
bool MixHasSendAssign(UBYTE channel) { return MixHas(channel, SEND_HAS_ASSIGN); }
bool MixHasSendPrePost(UBYTE channel) { return MixHas(channel, SEND_HAS_PREPOST); }

void RebuildChannelTable(const sNVMixerConfig& config) { RebuildChannelTable(config.config, config.stereo); }

void RebuildChannelTable(const sNVData& state) { RebuildChannelTable(state.mixerConfig); }
