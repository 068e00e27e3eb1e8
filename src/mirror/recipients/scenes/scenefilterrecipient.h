// cSceneFilterRecipient: the recipient of DEST_SCENEFILTER.  It mirrors the
// three recall filters of the console (the global filter in the live state,
// the filter of each stored scene, the safe flag of each channel strip) and
// owns the conversion between the two forms of a filter:
//
// - the item form: 80 filter items (input patch, input EQ, aux mutes, DCA
//   faders, soft keys, ... and item 79, "all"), one bit each, kept as three
//   64-bit words (sSceneFilterSummary) or as a plain 256-bit field in which
//   item i is bit i (SceneFilterBFF);
// - the block form: the 1396-byte recall filter block (sNVSceneFilter), with
//   a 64-bit word of filter bits per channel strip and bytes of their own for
//   the FX units, mute groups, DCAs, soft keys, soft rotaries, footswitches,
//   output sockets and the global flag byte.
//
// Every item owns a fixed set of block bits and no two items share a bit, so
// setting or clearing one item never changes another.
//
// Dispatch thread, under the global lock; other threads take LockCMNet before
// reading a block.
#pragma once

#include "mirror/state/nvdata.h"
#include "protocol/core/recipient.h"
#include "protocol/wire/types.h"

class cCMNetMessage;
class cCMNetObject;
class cNVData;
class cSceneManagerRecipient;

// The item form as three words: items 0-17 are bits 0-17 of w0, items 18-57
// bits 0-39 of w1, items 58-73 bits 0-15 of w2, and items 74, 75, 77, 78, 76
// bits 16, 17, 18, 19, 20 of w2.  Item 79 ("all") has no bit of its own: its
// mask is every bit of all three words.
struct sSceneFilterSummary
{
    u64 w0 = 0;
    u64 w1 = 0;
    u64 w2 = 0;

    bool Any() const { return (w0 | w1 | w2) != 0; }
    bool Shares(const sSceneFilterSummary& o) const { return ((w0 & o.w0) | (w1 & o.w1) | (w2 & o.w2)) != 0; }
    sSceneFilterSummary& operator|=(const sSceneFilterSummary& o)
    {
        w0 |= o.w0;
        w1 |= o.w1;
        w2 |= o.w2;
        return *this;
    }
    friend bool operator==(const sSceneFilterSummary& a, const sSceneFilterSummary& b)
    {
        return a.w0 == b.w0 && a.w1 == b.w1 && a.w2 == b.w2;
    }
};

// The item form as a 256-bit field: item i is bit i % 32 of word i / 32;
// bits 80-255 are 0.
struct SceneFilterBFF
{
    ULONG words[8] = {};

    bool Test(int bit) const { return bit >= 0 && bit < 256 && ((words[bit / 32] >> (bit % 32)) & 1u) != 0; }
    void Set(int bit)
    {
        if (bit >= 0 && bit < 256)
            words[bit / 32] |= 1u << (bit % 32);
    }
    friend bool operator==(const SceneFilterBFF& a, const SceneFilterBFF& b)
    {
        for (int i = 0; i < 8; ++i)
            if (a.words[i] != b.words[i])
                return false;
        return true;
    }
};

// The items by number (the names of the item drivers of the filter pages).
enum eSceneFilterItem : int
{
    SCENEFILTER_IP_PATCH = 0,
    SCENEFILTER_IP_MUTES = 9,
    SCENEFILTER_IP_AMM = 10,
    SCENEFILTER_FX_PATCH = 11,
    SCENEFILTER_FX_PARAM = 12,
    SCENEFILTER_DCA_ASSIGN = 61,
    SCENEFILTER_MUTEGRP_ASSIGN = 64,
    SCENEFILTER_GANGING = 74,
    SCENEFILTER_FOOTSWITCH = 75,
    SCENEFILTER_KX_CONTROL = 76,
    SCENEFILTER_INPUT_STEREO = 77,
    SCENEFILTER_MIX_STEREO = 78,
    SCENEFILTER_ALL = 79,
    NUMBER_OF_SCENEFILTER_ITEMS = 80,
};

// Parameters of DEST_SCENEFILTER.
enum eSceneFilterParam : UBYTE
{
    PARAM_SCENEFILTER_CHANNEL_SAFE = 12,  // [3] strip, [5] bit 0 the flag
    PARAM_SCENEFILTER_GLOBAL_ITEM = 13,   // [5] item, [6] on (non-zero) or off
    PARAM_SCENEFILTER_SCENE_UPDATE = 14,  // [3-4] scene, [7-30] the three summary words
    NUMBER_OF_SCENEFILTER_PARAMS = 15,
};
constexpr ULONG kSceneFilterUpdateLength = 31;

class cSceneFilterRecipient : public cCMNetRecipient
{
public:
    static constexpr size_t kNumChannelKeys = 300;

    // Also installs the recall-filter steps of the state migration
    // (InstallSceneFilterMigrationSteps).
    explicit cSceneFilterRecipient(cNVData* nvData);

    void EntrypointMessage(cCMNetMessage& msg, cCMNetObject* sender) override;
    const char* GetClassName() const override { return "cSceneFilterRecipient"; }
    // 12: the safe flag of strip `channel` (0 above 121); 13: whether item
    // `channel` of the live global filter is set (1 or 0); 14: for a stored
    // scene `channel`, raw = its filter block and 0, else -1 (raw unchanged);
    // any other parameter -1.
    ULONG GetNVValueForParam(UWORD channel, UBYTE mix, UBYTE param, const void** raw) const override;

    // Rebuilds the filter block of a stored scene from the item summary the
    // message carries (parameter 14).
    void SceneFilterUpdate(UWORD scene, cCMNetMessage& msg);

    const sSceneFilterSummary& ItemMaskOf(int item) const;

    // --- conversions (pure) --------------------------------------------------
    // The summary mask of one item (all three words full for item 79; empty
    // outside 0-79).
    static sSceneFilterSummary ItemMask(int item);
    // Sets every block bit of every item the mask names; other bits stay.
    static void SetChannelFilters(sNVSceneFilter& block, const sSceneFilterSummary& mask);
    // Clears exactly those bits.
    static void ClearChannelFilters(sNVSceneFilter& block, const sSceneFilterSummary& mask);
    // An item is set when any one of its bits is set anywhere in the block;
    // bits of no item are ignored.
    static sSceneFilterSummary ChannelFiltersToSummary(const sNVSceneFilter& block);
    // Whether the item's mask shares a bit with the block's summary (item 79:
    // whether any item is set).
    static bool IsItemSet(const sNVSceneFilter& block, int item);
    // Item i's bit in the 256-bit field is set when the summary holds item
    // i's whole mask (bit 79 only for a summary with every bit set).
    static SceneFilterBFF PackSummaryToItemBits(const sSceneFilterSummary& mask);
    static sSceneFilterSummary UnpackItemBitsToSummary(const SceneFilterBFF& bits);

private:
    cSceneManagerRecipient* SceneManager() const;
    void ChannelSafe(const cCMNetMessage& msg);
    void GlobalItem(const cCMNetMessage& msg);

    sSceneFilterSummary mItemMasks[NUMBER_OF_SCENEFILTER_ITEMS];
};

// The steps of the state migration that work on the global recall filter in
// item form.  The live state calls them through its migration hooks.
//
// Normalises a filter: takes its item summary, clears every item and sets the
// summary again, so that an item partly set becomes wholly set.
void MigrateNormaliseGlobalFilter(sNVSceneFilter& filter);
// Adds the input-stereo, mix-stereo and control-setup (KX control) items to
// the filter's item summary and sets the summary again.
void MigrateAddStereoAndControlSetupItems(sNVSceneFilter& filter);
// Installs the two above as the live state's migration hooks.  Main thread,
// before any message is dispatched; repeating it is harmless.
void InstallSceneFilterMigrationSteps();
