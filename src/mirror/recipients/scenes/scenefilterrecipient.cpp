/*
 * Maps the filter items to the bits of a recall filter block and back, and applies the three
 * filter messages to the mirrored state. FillItem alone decides which bits an item owns; its
 * results for items 0-78 are kept in one table of word masks, and setting, clearing and
 * summarising a block all work from that table, so the directions agree. A message enters at
 * EntrypointMessage, is handled against the live strip flags, the live global filter or one stored
 * scene, and then goes to the listeners. The migration steps at the end are built from the same
 * conversions.
 */
#include "mirror/recipients/scenes/scenefilterrecipient.h"

#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

#include "mirror/live/livestate.h"
#include "mirror/recipients/scenes/scenemanagerrecipient.h"
#include "mirror/state/scene.h"
#include "protocol/core/endpoint.h"
#include "protocol/core/system.h"
#include "protocol/wire/destinations.h"
#include "protocol/wire/log.h"
#include "protocol/wire/message.h"

namespace
{
// ---------------------------------------------------------------------------
// The item map

// Strips by global channel index.
struct sStripRange
{
    // Both ends are inclusive, so kInputs covers 64 strips.
    int first;
    int last;
};
constexpr sStripRange kInputs{0, 63};
constexpr sStripRange kFXReturns{64, 71};
constexpr sStripRange kGroups{72, 87};
constexpr sStripRange kAuxes{88, 103};
constexpr sStripRange kMain{104, 105};
constexpr sStripRange kFXSends{107, 114};
constexpr sStripRange kMatrices{115, 121};
// Strip 106 lies in none of the narrower ranges, so only an item that uses this range reaches it.
constexpr sStripRange kAllStrips{0, NV_NUM_CHANNELS - 1};

constexpr u64 Bit(int b) { return u64(1) << b; }
// Both ends count: Bits(6, 9) is 0x3C0. The shift in Bit is done on a u64, which the aspects above
// bit 31 depend on.
constexpr u64 Bits(int first, int last)
{
    u64 v = 0;
    for (int b = first; b <= last; ++b)
        v |= Bit(b);
    return v;
}

// Channel-word bits by aspect.
constexpr u64 kNames = Bit(0) | Bit(1);
// The aspects of one strip must not overlap, because clearing an item clears all its bits and
// would otherwise damage a neighbour. A new aspect needs bits that no item uses on the same
// strips.
constexpr u64 kPatch = Bit(2) | Bit(36);
constexpr u64 kPreamps = Bit(3);
constexpr u64 kDCAAssign = Bit(4);
constexpr u64 kMuteGroupAssign = Bit(5);
constexpr u64 kInsert = Bits(6, 9);
constexpr u64 kOther = Bits(10, 14) | Bit(33) | Bit(34);
// EQ and dynamics take alternating runs: 15-18 EQ, 19-23 dynamics, 24-27 EQ, 28-32 dynamics.
constexpr u64 kEQ = Bits(15, 18) | Bits(24, 27);
constexpr u64 kDynamics = Bits(19, 23) | Bits(28, 32);
constexpr u64 kFaders = Bit(35) | Bit(40) | Bit(42);
constexpr u64 kMixFaders = kFaders | Bit(52);  // groups, aux mixes, Main LR, matrices
constexpr u64 kMutes = Bit(39);
constexpr u64 kPan = Bit(41);
constexpr u64 kSends = Bits(47, 51);
constexpr u64 kGanging = Bit(53);
constexpr u64 kStereoLink = Bit(54);

// Global flag byte (recallBits).
constexpr ULONG kFlagLayerConfig = 0x01;
constexpr ULONG kFlagFXParameters = 0x02;
constexpr ULONG kFlagAMM = 0x04;
constexpr ULONG kFlagGanging = 0x08;
constexpr ULONG kFlagTielinePreamps = 0x10;
constexpr ULONG kFlagInputStereo = 0x20;
constexpr ULONG kFlagMixStereo = 0x40;
constexpr ULONG kFlagKXControl = 0x80;

// Output-socket bits of globalBits (block bytes 977 and 978).
constexpr ULONG kOutLocal = 1u << 14;
constexpr ULONG kOutLU = 1u << 15;
constexpr ULONG kOutTovel = 1u << 16;
constexpr ULONG kOutUSB = 1u << 17;
constexpr ULONG kOutIOPort = 1u << 18;

// Strip items of the mix sections, in item order.
constexpr u64 kInputAspects[] = {kPatch, kPreamps, kInsert, kEQ, kDynamics, kOther, kNames, kFaders, kPan, kMutes};
constexpr u64 kGroupAspects[] = {kPatch, kPreamps,   kInsert, kEQ,    kDynamics, kOther,
                                 kNames, kMixFaders, kPan,    kMutes, kSends};
constexpr u64 kAuxAspects[] = {kPatch, kPreamps, kInsert, kEQ, kDynamics, kOther, kNames, kMixFaders, kMutes, kSends};
constexpr u64 kMainAspects[] = {kPatch, kPreamps, kInsert, kEQ, kDynamics, kOther, kNames, kMixFaders, kMutes};
constexpr u64 kMatrixAspects[] = {kPatch, kPreamps, kInsert,    kEQ,    kDynamics,
                                  kOther, kNames,   kMixFaders, kMutes, kSends};

// Each start is the previous start plus the length of the previous array: 18 + 11 = 29, 29 + 10 =
// 39, 39 + 9 = 48, and 48 + 10 = 58 ends the matrices. Adding an entry to an array shifts every
// later start and the limits in SummaryBit.
constexpr int kFirstGroupItem = 18;
constexpr int kFirstAuxItem = 29;
constexpr int kFirstMainItem = 39;
constexpr int kFirstMatrixItem = 48;

void SetStrips(sNVSceneFilter& f, sStripRange range, u64 bits)
{
    // The bits are ORed in, so one item can call this for several ranges or aspects without losing
    // what it has already written.
    for (int c = range.first; c <= range.last; ++c)
        f.channelBits[c] |= bits;
}

// Writes every bit of one item (0-78) into an empty block.
void FillItem(sNVSceneFilter& f, int item)
{
    // The sections with one aspect per item are handled by table lookup; items 10-17 and 58-78
    // match no range here and reach the switch. The item must not be negative, since it is used as
    // an index.
    if (item < 10)
    {
        SetStrips(f, kInputs, kInputAspects[item]);
        // Input patch is the one aspect item that also owns bits outside the channel words.
        if (item == SCENEFILTER_IP_PATCH)
            f.mixerSwitchBits |= 0x3Fu;  // block byte 1380 bits 0-5: input patch
        return;
    }
    if (item >= kFirstGroupItem && item < kFirstAuxItem)
    {
        SetStrips(f, kGroups, kGroupAspects[item - kFirstGroupItem]);
        return;
    }
    if (item >= kFirstAuxItem && item < kFirstMainItem)
    {
        SetStrips(f, kAuxes, kAuxAspects[item - kFirstAuxItem]);
        return;
    }
    if (item >= kFirstMainItem && item < kFirstMatrixItem)
    {
        SetStrips(f, kMain, kMainAspects[item - kFirstMainItem]);
        return;
    }
    if (item >= kFirstMatrixItem && item < 58)
    {
        SetStrips(f, kMatrices, kMatrixAspects[item - kFirstMatrixItem]);
        return;
    }
    switch (item)
    {
        case SCENEFILTER_IP_AMM: f.recallBits |= kFlagAMM; break;
        case SCENEFILTER_FX_PATCH:
            // FX sends get only bit 36 of the patch aspect, not bit 2.
            SetStrips(f, kFXSends, Bit(36));
            for (ULONG& w : f.fxUnitBits)
                w |= 0x08u;
            break;
        case SCENEFILTER_FX_PARAM:
            // On the FX returns this single item owns the whole run 6-34, which holds insert, EQ,
            // dynamics and the other settings that are separate items on the input strips.
            SetStrips(f, kFXReturns, Bits(6, 34));
            // Shares the FX unit words with the FX patch item: 0x07 here and 0x08 there, so either
            // can be cleared without touching the other.
            for (ULONG& w : f.fxUnitBits)
                w |= 0x07u;
            f.recallBits |= kFlagFXParameters;
            break;
        case 13:  // FX names and colours
            SetStrips(f, kFXReturns, kNames);
            SetStrips(f, kFXSends, kNames);
            break;
        case 14:  // FX faders
            // Written out instead of using kFaders because the FX returns leave out bit 35, while
            // the FX sends take all three fader bits.
            SetStrips(f, kFXReturns, Bit(40) | Bit(42));
            SetStrips(f, kFXSends, kFaders);
            break;
        case 15:  // FX pan
            SetStrips(f, kFXReturns, kPan);
            SetStrips(f, kFXSends, kPan);
            break;
        case 16:  // FX mutes
            SetStrips(f, kFXReturns, kMutes);
            SetStrips(f, kFXSends, kMutes);
            break;
        case 17:  // FX sends
            SetStrips(f, kFXSends, kSends);
            break;
        case 58:  // DCA names and colours
            // Four items divide the low five bits of each DCA word: 0x18 names and colours, 0x04
            // fader, 0x02 mute and 0x01 assignment.
            for (ULONG& w : f.dcaBits)
                w |= 0x18u;
            break;
        case 59:  // DCA fader
            for (ULONG& w : f.dcaBits)
                w |= 0x04u;
            break;
        case 60:  // DCA mute
            for (ULONG& w : f.dcaBits)
                w |= 0x02u;
            break;
        case SCENEFILTER_DCA_ASSIGN:
            // An assignment item has two halves, a bit on every input strip and a bit in every DCA
            // word. Since one set bit is enough for an item to count as set, either half alone
            // reports it.
            SetStrips(f, kInputs, kDCAAssign);
            for (ULONG& w : f.dcaBits)
                w |= 0x01u;
            break;
        case 62:  // mute group names and colours
            for (ULONG& w : f.muteGroupBits)
                w |= 0x0Cu;
            break;
        case 63:  // mute group mute
            for (ULONG& w : f.muteGroupBits)
                w |= 0x02u;
            break;
        case SCENEFILTER_MUTEGRP_ASSIGN:
            SetStrips(f, kInputs, kMuteGroupAssign);
            for (ULONG& w : f.muteGroupBits)
                w |= 0x01u;
            break;
        case 65: f.recallBits |= kFlagTielinePreamps; break;
        case 66: f.globalBits |= kOutLocal; break;
        // Items 67 and 68 run against the bit order: item 67 is bit 16 and item 68 is bit 15.
        case 67: f.globalBits |= kOutTovel; break;
        case 68: f.globalBits |= kOutLU; break;
        case 69: f.globalBits |= kOutUSB; break;
        case 70: f.globalBits |= kOutIOPort; break;
        case 71:  // soft keys
            for (UBYTE& b : f.softKeyBits)
                b |= 0x01u;
            break;
        case 72: f.recallBits |= kFlagLayerConfig; break;
        case 73:  // soft rotaries
            for (UBYTE& b : f.softRotaryBits)
                b |= 0x07u;
            break;
        case SCENEFILTER_GANGING:
            SetStrips(f, kAllStrips, kGanging);
            f.recallBits |= kFlagGanging;
            break;
        case SCENEFILTER_FOOTSWITCH:
            for (UBYTE& b : f.controlRecordBits)
                b |= 0x01u;
            break;
        case SCENEFILTER_KX_CONTROL: f.recallBits |= kFlagKXControl; break;
        case SCENEFILTER_INPUT_STEREO:
            SetStrips(f, kInputs, kStereoLink);
            f.recallBits |= kFlagInputStereo;
            break;
        case SCENEFILTER_MIX_STEREO:
            // FX strips and the Main strips get no stereo-link bit from either stereo item.
            SetStrips(f, kGroups, kStereoLink);
            SetStrips(f, kAuxes, kStereoLink);
            SetStrips(f, kMatrices, kStereoLink);
            f.recallBits |= kFlagMixStereo;
            break;
        // Items 0-78 are all handled above; 79 has no bits of its own and would leave the block
        // empty.
        default: break;
    }
}

// The block seen as 349 little 32-bit words of host memory.  Masks and blocks
// are both in that form, so word-wise AND and OR are exact.
constexpr size_t kBlockWords = NV_SCENE_FILTER_SIZE / 4;
// A size that is no multiple of 4 would leave tail bytes that the word loops never visit.
static_assert(NV_SCENE_FILTER_SIZE % 4 == 0);

struct sWordMask
{
    // Index of a 32-bit word in the block, not a byte offset; LoadWord and StoreWord multiply it
    // by 4.
    UWORD word;
    ULONG mask;
};

// Every item's non-zero block words, built once.
struct sItemTable
{
    // Indexed by item number; item 79 has no entry, as it is expressed by naming all the others.
    std::vector<sWordMask> items[NUMBER_OF_SCENEFILTER_ITEMS - 1];  // 0-78

    sItemTable()
    {
        auto block = std::make_unique<sNVSceneFilter>();
        for (int i = 0; i < NUMBER_OF_SCENEFILTER_ITEMS - 1; ++i)
        {
            // FillItem only ORs, so without this reset each item would also inherit the bits of
            // the items before it.
            std::memset(block.get(), 0, sizeof *block);
            FillItem(*block, i);
            const UBYTE* bytes = reinterpret_cast<const UBYTE*>(block.get());
            for (size_t w = 0; w < kBlockWords; ++w)
            {
                ULONG v;
                std::memcpy(&v, bytes + 4 * w, sizeof v);
                // Keeping only non-zero words makes the lists short. Input names (item 6) need 64
                // entries, one per strip, while input patch uses bits 2 and 36 and so needs both
                // halves of each channel word.
                if (v != 0)
                    items[i].push_back({UWORD(w), v});
            }
        }
    }
};

// Never destroyed: the hub's thread reads it on every tick, and may still
// be ticking while the process runs its exit handlers.
const sItemTable& Items()
{
    // Built on the first call; the language guarantees that threads arriving together wait for one
    // construction. After that the table is only read.
    static const sItemTable* const table = new sItemTable;
    return *table;
}

ULONG LoadWord(const sNVSceneFilter& block, UWORD w)
{
    ULONG v;
    // Copying bytes avoids any alignment or aliasing assumption about the block. It must stay the
    // same plain host-order copy that built the masks, or masks and words would no longer match.
    std::memcpy(&v, reinterpret_cast<const UBYTE*>(&block) + 4 * size_t(w), sizeof v);
    return v;
}

void StoreWord(sNVSceneFilter& block, UWORD w, ULONG v)
{
    std::memcpy(reinterpret_cast<UBYTE*>(&block) + 4 * size_t(w), &v, sizeof v);
}

// Word and bit of an item (0-78) in the summary.
struct sSummaryBit
{
    int word;
    int bit;
};
// Item 30, for example, is bit 12 of word 1. Items 76-78 are out of sequence: 76 takes bit 20,
// while 77 and 78 take 18 and 19, so the last group cannot be computed by subtraction. The
// incoming scene message carries this layout, so it cannot be changed on this side alone.
sSummaryBit SummaryBit(int item)
{
    if (item < 18)
        return {0, item};
    if (item < 58)
        return {1, item - 18};
    if (item < 74)
        return {2, item - 58};
    switch (item)
    {
        case 74: return {2, 16};
        case 75: return {2, 17};
        case 76: return {2, 20};
        case 77: return {2, 18};
        default: return {2, 19};  // 78
    }
}

bool SummaryHasItem(const sSceneFilterSummary& s, int item)
{
    const sSummaryBit b = SummaryBit(item);
    const u64 w = b.word == 0 ? s.w0 : b.word == 1 ? s.w1 : s.w2;
    return ((w >> b.bit) & 1u) != 0;
}

void SummarySetItem(sSceneFilterSummary& s, int item)
{
    const sSummaryBit b = SummaryBit(item);
    u64& w = b.word == 0 ? s.w0 : b.word == 1 ? s.w1 : s.w2;
    w |= u64(1) << b.bit;
}

constexpr UBYTE kSafeFlag = NV_CHANNEL_FLAG_SAFE;
constexpr ULONG kNotAvailable = 0xFFFFFFFFu;
}  // namespace

// ---------------------------------------------------------------------------
// Conversions

sSceneFilterSummary cSceneFilterRecipient::ItemMask(int item)
{
    sSceneFilterSummary s;
    if (item == SCENEFILTER_ALL)
    {
        // Fills bits that belong to no item as well. The conversions loop over items 0-78 and
        // never look at those, but the equality test in PackSummaryToItemBits does.
        s.w0 = s.w1 = s.w2 = ~u64(0);
    }
    else if (item >= 0 && item < SCENEFILTER_ALL)
    {
        SummarySetItem(s, item);
    }
    return s;
}

// Works by OR, so setting an item that is already set changes nothing, and a partly set item
// becomes whole.
void cSceneFilterRecipient::SetChannelFilters(sNVSceneFilter& block, const sSceneFilterSummary& mask)
{
    const sItemTable& table = Items();
    for (int i = 0; i < SCENEFILTER_ALL; ++i)
    {
        if (!SummaryHasItem(mask, i))
            continue;
        for (const sWordMask& m : table.items[i])
            StoreWord(block, m.word, LoadWord(block, m.word) | m.mask);
    }
}

// Block bits that no item owns survive even with the mask for item 79; only a memset of the block
// removes them.
void cSceneFilterRecipient::ClearChannelFilters(sNVSceneFilter& block, const sSceneFilterSummary& mask)
{
    const sItemTable& table = Items();
    for (int i = 0; i < SCENEFILTER_ALL; ++i)
    {
        if (!SummaryHasItem(mask, i))
            continue;
        for (const sWordMask& m : table.items[i])
            StoreWord(block, m.word, LoadWord(block, m.word) & ~m.mask);
    }
}

sSceneFilterSummary cSceneFilterRecipient::ChannelFiltersToSummary(const sNVSceneFilter& block)
{
    const sItemTable& table = Items();
    sSceneFilterSummary s;
    for (int i = 0; i < SCENEFILTER_ALL; ++i)
    {
        for (const sWordMask& m : table.items[i])
        {
            // One shared bit decides the item, so the rest of its words need no look. An item set
            // on a single strip therefore counts as set for its whole section.
            if (LoadWord(block, m.word) & m.mask)
            {
                SummarySetItem(s, i);
                break;
            }
        }
    }
    return s;
}

bool cSceneFilterRecipient::IsItemSet(const sNVSceneFilter& block, int item)
{
    // A number outside 0-79 gives an empty mask, which shares nothing, so the answer is false.
    // Each call summarises the whole block, so a caller that wants many items does better with one
    // summary.
    return ItemMask(item).Shares(ChannelFiltersToSummary(block));
}

SceneFilterBFF cSceneFilterRecipient::PackSummaryToItemBits(const sSceneFilterSummary& mask)
{
    SceneFilterBFF bits;
    for (int i = 0; i < SCENEFILTER_ALL; ++i)
        if (SummaryHasItem(mask, i))
            bits.Set(i);
    // Needs all 192 bits. A summary taken from a block holds at most the 79 item bits, so it never
    // sets bit 79 here even when every item is set; only a mask made from item 79 does.
    if (mask == ItemMask(SCENEFILTER_ALL))
        bits.Set(SCENEFILTER_ALL);
    return bits;
}

sSceneFilterSummary cSceneFilterRecipient::UnpackItemBitsToSummary(const SceneFilterBFF& bits)
{
    sSceneFilterSummary s;
    // Runs one further than the packing loop so that bit 79 is honoured; it expands to three full
    // words. Bits from 80 up are ignored.
    for (int i = 0; i < NUMBER_OF_SCENEFILTER_ITEMS; ++i)
        if (bits.Test(i))
            s |= ItemMask(i);
    return s;
}

// ---------------------------------------------------------------------------
// The recipient

cSceneFilterRecipient::cSceneFilterRecipient(cNVData* nvData)
    : cCMNetRecipient(nvData, NUMBER_OF_SCENEFILTER_PARAMS, kNumChannelKeys)
{
    // Includes index 79, which lets GlobalItem treat "all" like any other item.
    for (int i = 0; i < NUMBER_OF_SCENEFILTER_ITEMS; ++i)
        mItemMasks[i] = ItemMask(i);
    InstallSceneFilterMigrationSteps();
}

const sSceneFilterSummary& cSceneFilterRecipient::ItemMaskOf(int item) const
{
    // Static because the function returns a reference, which must stay valid for an item out of
    // range too.
    static const sSceneFilterSummary kNone;
    return (item >= 0 && item < NUMBER_OF_SCENEFILTER_ITEMS) ? mItemMasks[item] : kNone;
}

cSceneManagerRecipient* cSceneFilterRecipient::SceneManager() const
{
    if (!gCMNetSystem)
        return nullptr;
    // Looked up on every call, so nothing here keeps a pointer to the other recipient. An empty
    // slot or a recipient of another class gives null, which the callers check.
    return dynamic_cast<cSceneManagerRecipient*>(gCMNetSystem->mRecipients[DEST_SCENEMANAGER]);
}

void cSceneFilterRecipient::EntrypointMessage(cCMNetMessage& msg, cCMNetObject* sender)
{
    if (msg.GetType() != TD_MT_PARAM)
        return;
    // Must come before the parameter byte is read. It covers only the common message length; the
    // longer scene update checks its own.
    if (msg.GetLength() < kParamMessageLength)
    {
        LOG_ERROR("cSceneFilterRecipient::%s Unexpected Length:%u", "EntrypointMessage", unsigned(msg.GetLength()));
        return;
    }
    const UBYTE* m = msg.GetData();
    switch (m[2])
    {
        case PARAM_SCENEFILTER_CHANNEL_SAFE:
            // In each case the state is changed first, so a listener that reads it back sees the
            // new value. The key passed on is what the parameter addresses: the strip, the item or
            // the scene.
            ChannelSafe(msg);
            InformListeners(PARAM_SCENEFILTER_CHANNEL_SAFE, m[3], msg, sender);
            break;
        case PARAM_SCENEFILTER_GLOBAL_ITEM:
            GlobalItem(msg);
            InformListeners(PARAM_SCENEFILTER_GLOBAL_ITEM, m[5], msg, sender);
            break;
        case PARAM_SCENEFILTER_SCENE_UPDATE:
        {
            const UWORD scene = ReadLE16(m + 3);
            SceneFilterUpdate(scene, msg);
            InformListeners(PARAM_SCENEFILTER_SCENE_UPDATE, scene, msg, sender);
            break;
        }
        default: break;
    }
}

void cSceneFilterRecipient::ChannelSafe(const cCMNetMessage& msg)
{
    const UBYTE strip = msg[3];
    if (!mNVData || strip >= NV_NUM_CHANNELS)
        return;
    UBYTE& flags = mNVData->Data().channels[strip].flags;
    // Only bit 0 of the byte counts, and the strip's other flags are kept.
    flags = (msg[5] & 1u) ? UBYTE(flags | kSafeFlag) : UBYTE(flags & ~kSafeFlag);
}

void cSceneFilterRecipient::GlobalItem(const cCMNetMessage& msg)
{
    const UBYTE item = msg[5];
    if (!mNVData || item >= NUMBER_OF_SCENEFILTER_ITEMS)
        return;
    sNVSceneFilter& global = mNVData->Data().globalFilter;
    // Any non-zero value switches the item on. Item 79 sets or clears every item at once.
    if (msg[6] != 0)
        SetChannelFilters(global, mItemMasks[item]);
    else
        ClearChannelFilters(global, mItemMasks[item]);
}

void cSceneFilterRecipient::SceneFilterUpdate(UWORD scene, cCMNetMessage& msg)
{
    LOG_TRACE("sizeof(Message) == %d", int(msg.GetLength()));
    if (msg.GetLength() < kSceneFilterUpdateLength)
    {
        LOG_ERROR("cSceneFilterRecipient::%s Unexpected Length:%u (expected %u)", "SceneFilterUpdate",
                  unsigned(msg.GetLength()), unsigned(kSceneFilterUpdateLength));
        return;
    }
    cSceneManagerRecipient* manager = SceneManager();
    // Only stored scenes take a filter; an empty slot gets no scene object.
    cScene* target = manager && manager->IsSceneValid(scene) ? manager->GetScene(scene) : nullptr;
    if (!target)
        return;
    const UBYTE* m = msg.GetData();
    sSceneFilterSummary summary;
    // Each summary word has eight bytes in the message, at 7, 15 and 23. The first and last are
    // read as 32 bits, which is enough because items use only bits 0-17 of w0 and 0-20 of w2; w1
    // uses 40 bits and needs the full read.
    summary.w0 = ReadLE32(m + 7);
    summary.w1 = ReadLE64(m + 15);
    summary.w2 = ReadLE32(m + 23);
    sNVData& data = target->Data();
    // The message describes the complete filter, so the old one is wiped first. Without this,
    // items missing from the summary would stay set, since SetChannelFilters only adds.
    std::memset(&data.sceneFilter, 0, sizeof data.sceneFilter);
    SetChannelFilters(data.sceneFilter, summary);
    // Taken after the block has been rebuilt, so that the flag is not worked out from the previous
    // filter.
    data.afterFilters = target->HasFilter() ? 1 : 0;
    // The scene's image is updated from here only while the system is offline.
    if (gCMNetSystem && gCMNetSystem->mOffline.load())
        target->UpdateImage();
}

ULONG cSceneFilterRecipient::GetNVValueForParam(UWORD channel, UBYTE, UBYTE param, const void** raw) const
{
    switch (param)
    {
        case PARAM_SCENEFILTER_CHANNEL_SAFE:
            if (!mNVData || channel >= NV_NUM_CHANNELS)
                return 0;
            return (mNVData->Data().channels[channel].flags & kSafeFlag) ? 1 : 0;
        case PARAM_SCENEFILTER_GLOBAL_ITEM:
            if (!mNVData)
                return 0;
            // The channel argument carries an item number here, not a strip; 80 and above reads as
            // 0.
            return IsItemSet(mNVData->Data().globalFilter, channel) ? 1 : 0;
        case PARAM_SCENEFILTER_SCENE_UPDATE:
        {
            cSceneManagerRecipient* manager = SceneManager();
            cScene* scene = manager && manager->IsSceneValid(channel) ? manager->GetScene(channel) : nullptr;
            if (!scene)
                return kNotAvailable;
            // Points into the scene's own data rather than at a copy, so it shows later changes
            // and is valid only as long as the scene is. The return value 0 means found, not an
            // empty filter.
            if (raw)
                *raw = &scene->Data().sceneFilter;
            return 0;
        }
        default: return kNotAvailable;
    }
}

// ---------------------------------------------------------------------------
// Migration steps

void MigrateNormaliseGlobalFilter(sNVSceneFilter& filter)
{
    // The summary must be taken before the clear, which would otherwise leave nothing to restore.
    // If only bit 0 of input strip 5 is set, item 6 counts as set, and afterwards bits 0 and 1 are
    // set on all 64 inputs.
    const sSceneFilterSummary summary = cSceneFilterRecipient::ChannelFiltersToSummary(filter);
    cSceneFilterRecipient::ClearChannelFilters(filter, cSceneFilterRecipient::ItemMask(SCENEFILTER_ALL));
    cSceneFilterRecipient::SetChannelFilters(filter, summary);
}

void MigrateAddStereoAndControlSetupItems(sNVSceneFilter& filter)
{
    // Starting from the existing summary means that items already partly set are completed too,
    // not just the three new ones added. Nothing is cleared.
    sSceneFilterSummary summary = cSceneFilterRecipient::ChannelFiltersToSummary(filter);
    summary |= cSceneFilterRecipient::ItemMask(SCENEFILTER_INPUT_STEREO);
    summary |= cSceneFilterRecipient::ItemMask(SCENEFILTER_MIX_STEREO);
    cSceneFilterRecipient::SetChannelFilters(filter, summary);
    summary |= cSceneFilterRecipient::ItemMask(SCENEFILTER_KX_CONTROL);
    cSceneFilterRecipient::SetChannelFilters(filter, summary);
}

void InstallSceneFilterMigrationSteps()
{
    sNVDataHooks& hooks = NVDataHooks();
    // Both steps are free functions, so the hooks hold no pointer to the recipient that installed
    // them and do not depend on its lifetime.
    hooks.normaliseGlobalFilter = &MigrateNormaliseGlobalFilter;
    hooks.addStereoAndControlSetupItems = &MigrateAddStereoAndControlSetupItems;
}
