// Gangs (DEST_GANG_MANAGER): up to twelve channels tied together so that
// changes to the selected control blocks of one member reach the others.
// Eight gangs; the state holds each strip's gang index and each gang's
// control selection, and the recipient keeps a cache of the member lists.
//
// Everything here runs on the dispatch thread under the hub's global lock.
#pragma once

#include "mirror/state/nvdata.h"
#include "protocol/core/recipient.h"
#include "protocol/wire/message.h"
#include "protocol/wire/types.h"

#include <cstddef>

class cCMNetObject;
class cNVData;

// Parameters of DEST_GANG_MANAGER.
enum eGangManagerParam : UBYTE
{
    PARAM_GANG_MANAGER_COPY = 8,         // whole-strip copy (channel strip and its 50 sends)
    PARAM_GANG_MANAGER_DEFINITION = 12,  // gang definition
    NUMBER_OF_GANG_MANAGER_PARAMS = 13,
};

// Bits of a control selection (uControlSelection::value).
enum eControlSelectionBit : UBYTE
{
    CONTROL_SELECT_TRIM = 0,
    CONTROL_SELECT_FILTER = 1,
    CONTROL_SELECT_GATE = 2,
    CONTROL_SELECT_PEQ = 3,
    CONTROL_SELECT_GEQ = 4,
    CONTROL_SELECT_COMPRESSOR = 5,
    CONTROL_SELECT_DELAY = 6,
    CONTROL_SELECT_FADER = 7,
    CONTROL_SELECT_MUTE = 8,
    CONTROL_SELECT_PAN = 9,
    CONTROL_SELECT_ROUTING = 10,
    CONTROL_SELECT_DIRECTOUT = 11,
    NUMBER_OF_CONTROL_SELECT_BITS = 12,
};
constexpr ULONG ControlSelect(eControlSelectionBit bit) { return ULONG(1) << bit; }
// The name the gang editor shows for each selection bit.
extern const char* const gControlSelectionNames[NUMBER_OF_CONTROL_SELECT_BITS];

constexpr int kNumGangs = 8;
constexpr int kMaxGangMembers = 12;
constexpr UBYTE kNoGang = 255;
constexpr UBYTE kNoGangMember = 255;

// One gang.
struct sGangSettings
{
    uControlSelection selection;
    UBYTE count;                     // 0-12
    UBYTE members[kMaxGangMembers];  // global channel indexes; 255 beyond count
};
// Wire form: four selection bytes, the count, the twelve member bytes.
constexpr size_t kGangSettingsImageSize = 17;
bool SerialiseGangSettings(const sGangSettings& settings, UBYTE* out, size_t outLength);

// The derived member lists and the gang index of every channel.
struct sGangCache
{
    sGangSettings gangs[kNumGangs];
    UBYTE channelGang[256];  // 255 = in no gang
};

// The three masks a control selection copies (channel field masks).
struct sGangFieldMasks
{
    u64 strip;      // strip fields
    u64 mainSend;   // sends into a main mix
    u64 otherSend;  // sends into the other mixes
};
sGangFieldMasks ControlSelectionToFieldMasks(const uControlSelection& selection);

// The whole-strip copy message: 7-byte header, 336-byte strip, 50 six-byte sends.
constexpr size_t kGangCopyStripOffset = 7;
constexpr size_t kGangCopySendsOffset = 343;
constexpr size_t kGangCopyMessageSize = 643;

class cGangManagerRecipient : public cCMNetRecipient
{
public:
    explicit cGangManagerRecipient(cNVData* nvData);
    ~cGangManagerRecipient() override;

    const char* GetClassName() const override { return "cGangManagerRecipient"; }
    void EntrypointMessage(cCMNetMessage& msg, cCMNetObject* sender) override;
    // Accepts everything, stores nothing.
    bool SetNVValueForParam(ULONG value, UWORD channel, UBYTE mix, UBYTE param, const void* raw) override;
    // Parameter 12: raw receives the address of gang `channel`'s selection word.
    ULONG GetNVValueForParam(UWORD channel, UBYTE mix, UBYTE param, const void** raw) const override;
    // Initialisation, show and scene recall rebuild the cache.
    void EntrypointBaseParamMessage(cCMNetMessage& msg) override;

    // Copies the blocks the channel's gang selects (limited by *limit when
    // given) from the channel to every other member in state, and with send
    // hands one whole-strip copy message per member to the registry.
    void GangCopy(sNVData& state, const sGangCache& cache, UBYTE channel, const u64* limit, bool send);
    // GangCopy with the recipient's own cache.
    void GangCopyWithSettings(sNVData& state, UBYTE channel, const u64* limit, bool send);

    // The cache from the live state.
    void RebuildGangCache();
    // A cache from any state (a scene being recalled).
    static void BuildGangCache(const sNVData& state, sGangCache& cache);
    // Empties the member lists and fills them from the channel indexes.
    static void RebuildGangMembers(sGangCache& cache);

    // Offline gang rule for one parameter message: a copy per other member
    // whose gang's selection covers it, sent locally with `sender`.
    void ForwardToGangMembers(const sGangCache& cache, const cCMNetMessage& msg, cCMNetObject* sender);
    void ForwardToGangMembers(const cCMNetMessage& msg, cCMNetObject* sender)
    {
        ForwardToGangMembers(mCache, msg, sender);
    }

    const sGangCache& Cache() const { return mCache; }

private:
    void ApplyCopyMessage(const cCMNetMessage& msg);
    void ApplyDefinition(const cCMNetMessage& msg);

    cCMNetMessage mCopyMessage;  // prebuilt 643-byte whole-strip copy
    sGangCache mCache;
};
