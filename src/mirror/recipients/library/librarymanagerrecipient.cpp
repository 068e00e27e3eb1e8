/*
 * Keeps a local copy of the console's library slots: user slots, factory presets and factory FX
 * libraries in one array, each group from its own first slot. The constructor fills the factory
 * groups from the built-in tables, so they have content before any message arrives. Afterwards
 * EntrypointMessage drives the updates: it checks the length, lets the parameter number choose
 * what changes (a slot, a cache list or an option bit in the shared state), and then informs the
 * listeners, who thus see the new state. ConnectionModeChanged decides whether cache lists also
 * overwrite the slots.
 */
#include "mirror/recipients/library/librarymanagerrecipient.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "mirror/live/livestate.h"
#include "mirror/recipients/library/libraryfactorytables.h"
#include "protocol/wire/destinations.h"
#include "protocol/wire/log.h"
#include "protocol/wire/message.h"

namespace
{
constexpr size_t kRecipientChannels = 256;
// Each length is the 7-byte message header plus 20 bytes per entry, here 7 + 512 * 20 = 10247.
// ParseCache does no length test of its own, so these must grow with the slot counts and the entry
// size.
constexpr ULONG kUserCacheLength = kParamMessageLength + 512 * 20;       // 10247
constexpr ULONG kPresetCacheLength = kParamMessageLength + 74 * 20;      // 1487
constexpr ULONG kFactoryFXCacheLength = kParamMessageLength + 110 * 20;  // 2207
// Three flag bits are kept in the cache entry; of these, ParseCache itself uses bit 0, as the
// slot's validity.
constexpr UBYTE kCacheFlagBits = 0x07;
}  // namespace

cLibraryManagerRecipient::cLibraryManagerRecipient(cNVData* nvData)
    : cCMNetRecipient(nvData, NUMBER_OF_LIBRARYMANAGER_PARAMS, kRecipientChannels)
{
    InitOfflineFactoryPresets();
}

cLibraryManagerRecipient::~cLibraryManagerRecipient() = default;

// Byte 2 holds the parameter, byte 3 a value or FX unit, byte 4 a flag in bit 0 and bytes 5-6 the
// slot index, low byte first. A case that breaks reaches Inform even if its content was refused,
// for example a cache that is too short; only the early returns and the default case keep
// listeners out.
void cLibraryManagerRecipient::EntrypointMessage(cCMNetMessage& msg, cCMNetObject* sender)
{
    if (msg.GetType() != TD_MT_PARAM)
        return;
    if (msg.GetLength() < kParamMessageLength)
    {
        LOG_ERROR("cLibraryManagerRecipient::%s Unexpected Length:%u", "EntrypointMessage", unsigned(msg.GetLength()));
        return;
    }
    const UBYTE param = msg[2];
    switch (param)
    {
        // These change nothing here and are only passed on to the listeners.
        case 24:
        case 25:
        case 26:
        case 27:
        case 28:
        case 29:
        case PARAM_LIBRARYMANAGER_RECALL_STATUS: break;
        case PARAM_LIBRARYMANAGER_CLEARED:
        {
            // Only the validity goes; the slot's data stays. An index beyond the user slots is
            // ignored, so a factory slot cannot be cleared this way.
            const UWORD index = ReadLE16(msg.GetData() + 5);
            if ((msg[4] & 0x01) && index < kUserSlots)
                mSlots[index].SetValid(false);
            break;
        }
        case PARAM_LIBRARYMANAGER_STORED: HandleStored(msg); break;
        case PARAM_LIBRARYMANAGER_OPTION_PREAMP: SetOption(0, msg[3] & 0x01); break;
        case PARAM_LIBRARYMANAGER_OPTION_NAME: SetOption(1, msg[3] & 0x01); break;
        case PARAM_LIBRARYMANAGER_OPTION_COLOUR: SetOption(2, msg[3] & 0x01); break;
        case PARAM_LIBRARYMANAGER_OPTION_HPF: SetOption(3, msg[3] & 0x01); break;
        case PARAM_LIBRARYMANAGER_USER_CACHE:
            if (msg.GetLength() >= kUserCacheLength)
                ParseCache(msg, mUserCache.data(), kUserSlots, 0);
            else
                LOG_ERROR("cLibraryManagerRecipient::%s User cache too short:%u", "EntrypointMessage",
                          unsigned(msg.GetLength()));
            break;
        case PARAM_LIBRARYMANAGER_PRESET_CACHE:
            if (msg.GetLength() >= kPresetCacheLength)
                ParseCache(msg, mFactoryPresetCache.data(), kFactoryPresetSlots, kFirstFactoryPresetSlot);
            else
                LOG_ERROR("cLibraryManagerRecipient::%s Preset cache too short:%u", "EntrypointMessage",
                          unsigned(msg.GetLength()));
            break;
        case PARAM_LIBRARYMANAGER_FACTORY_FX_CACHE:
            if (msg.GetLength() >= kFactoryFXCacheLength)
                ParseCache(msg, mFactoryFXCache.data(), kFactoryFXSlots, kFirstFactoryFXSlot);
            else
                LOG_ERROR("cLibraryManagerRecipient::%s Factory FX cache too short:%u", "EntrypointMessage",
                          unsigned(msg.GetLength()));
            break;
        default:
            // 37, 39 and 41 are requests on their way out; everything outside
            // 24-42 is not ours.  Nobody is told.
            return;
    }
    Inform(msg, sender);
}

// Takes a stored library into its user slot and, for an FX library, shows its name on the FX unit
// given in byte 3. A message without the flag in byte 4 or with an index outside the user slots is
// dropped without a log line.
void cLibraryManagerRecipient::HandleStored(const cCMNetMessage& msg)
{
    const UWORD index = ReadLE16(msg.GetData() + 5);
    if (!(msg[4] & 0x01) || index >= kUserSlots)
        return;
    if (msg.GetLength() < kStoredReplyMinLength)
    {
        LOG_ERROR("cLibraryManagerRecipient::%s Stored library too short:%u", "EntrypointMessage",
                  unsigned(msg.GetLength()));
        return;
    }
    try
    {
        // The console sends the whole record, the offline responder its first
        // 388 bytes; the parser reads nothing beyond byte 383 without the
        // checksum test, so the rest of a short record stays fill.
        UBYTE record[NV_LIBRARY_SIZE];
        std::memset(record, 0xFF, sizeof record);
        // The subtraction cannot wrap, because EntrypointMessage has already refused anything
        // shorter than the header. The upper limit keeps a longer message from overrunning the
        // record.
        const size_t available = std::min<size_t>(msg.GetLength() - kParamMessageLength, NV_LIBRARY_SIZE);
        std::memcpy(record, msg.GetData() + kParamMessageLength, available);

        cLibrary& slot = mSlots[index];
        slot.Deserialise(record, sizeof record, false);
        slot.UpdateImage();

        const UBYTE unit = msg[3];
        // The unit number comes from the message, so it is checked before it indexes the FX array.
        if (slot.Data().type == LIB_TYPE_FX && unit < NV_NUM_FX_UNITS && mNVData)
        {
            sNVFX& fx = mNVData->Data().fx[unit];
            // Both fields are cleared first so that a short new name leaves no tail of a longer
            // old one.
            std::memset(fx.name, 0, sizeof fx.name);
            std::memset(fx.carried19, 0, sizeof fx.carried19);
            std::memcpy(fx.name, slot.Data().name, 16);
        }
    }
    catch (const std::exception& e)
    {
        // An exception from the parser ends here, so the caller still goes on to inform the
        // listeners.
        LOG_ERROR("%s %s", "EntrypointMessage", e.what());
    }
}

// Entry k starts at byte 7 + 20k of the message: flags, type, FX program, then 16 name characters.
// The cache list is always refreshed, the matching slot only while mApplyCacheToSlots is set.
void cLibraryManagerRecipient::ParseCache(const cCMNetMessage& msg, sLibraryCacheEntry* cache, size_t count,
                                          size_t firstSlot)
{
    const UBYTE* wire = msg.GetData() + kParamMessageLength;
    for (size_t k = 0; k < count; ++k, wire += kCacheEntryWireSize)
    {
        sLibraryCacheEntry& entry = cache[k];
        entry.flags = wire[0] & kCacheFlagBits;
        entry.type = wire[1];
        entry.fxProgram = wire[2];
        std::memcpy(entry.name, wire + 3, 16);
        entry.name[16] = 0;
        // Offline or during an editor sync the slots keep what they hold, and only the list
        // changes.
        if (!mApplyCacheToSlots)
            continue;
        cLibrary& slot = mSlots[firstSlot + k];
        sLibrary& data = slot.Data();
        slot.SetValid(wire[0] & 0x01);
        data.type = eLibraryType(wire[1]);
        // The program has a meaning only for an FX library; for another type this write could land
        // in that type's own data.
        if (wire[1] == LIB_TYPE_FX)
            data.data.fx.progType = wire[2];
        std::memcpy(data.name, wire + 3, 16);
        data.name[16] = 0;
    }
}

// Changes one bit and keeps the rest: with flags 0x0B, switching on bit 2 gives 0x0F, and
// switching it off again gives 0x0B.
void cLibraryManagerRecipient::SetOption(UBYTE bit, bool on)
{
    if (!mNVData)
        return;
    UBYTE& flags = mNVData->Data().optionFlags.libraryFlags;
    if (on)
        flags = UBYTE(flags | (1u << bit));
    else
        flags = UBYTE(flags & ~(1u << bit));
}

bool cLibraryManagerRecipient::Option(UBYTE bit) const
{
    return mNVData && (mNVData->Data().optionFlags.libraryFlags >> bit) & 1u;
}

// For a stored library the channel is the FX unit. The caller receives a pointer to the live name,
// not a copy, so it changes with the next stored FX library. A unit out of range or a missing raw
// pointer ends in the same log line and 0 as an unknown parameter.
ULONG cLibraryManagerRecipient::GetNVValueForParam(UWORD channel, UBYTE, UBYTE param, const void** raw) const
{
    switch (param)
    {
        case PARAM_LIBRARYMANAGER_STORED:
            if (channel < NV_NUM_FX_UNITS && raw && mNVData)
            {
                *raw = mNVData->Data().fx[channel].name;
                return 1;
            }
            break;
        case PARAM_LIBRARYMANAGER_OPTION_PREAMP: return Option(0);
        case PARAM_LIBRARYMANAGER_OPTION_NAME: return Option(1);
        case PARAM_LIBRARYMANAGER_OPTION_COLOUR: return Option(2);
        case PARAM_LIBRARYMANAGER_OPTION_HPF: return Option(3);
        default: break;
    }
    LOG_ERROR("%s Unhandled Param:%d", "GetNVValueForParam", int(param));
    return 0;
}

void cLibraryManagerRecipient::ConnectionModeChanged(bool offline, bool editorSync)
{
    mApplyCacheToSlots = !offline && !editorSync;
}

void cLibraryManagerRecipient::FillParamFilterMask(UBYTE* block, ULONG length, bool restricted)
{
    if (!restricted)
    {
        cCMNetRecipient::FillParamFilterMask(block, length, restricted);
        return;
    }
    // Parameter p is bit p % 8 of byte p / 8, so 6 bytes cover parameters 0-47. Parameter 42, for
    // example, is bit 2 of byte 5.
    if (!block || length < 6)
    {
        LOG_ERROR("cLibraryManagerRecipient::%s Block too short:%u", "FillParamFilterMask", unsigned(length));
        return;
    }
    for (UBYTE p :
         {PARAM_LIBRARYMANAGER_USER_CACHE, PARAM_LIBRARYMANAGER_PRESET_CACHE, PARAM_LIBRARYMANAGER_FACTORY_FX_CACHE})
        block[p / 8] = UBYTE(block[p / 8] | (1u << (p % 8)));
}

// Null means only a bad index. When Load refuses the record the slot is still returned, with its
// earlier content, so a non-null result does not prove that the image was taken.
cLibrary* cLibraryManagerRecipient::CopyAndReturnUserLibraryFromBuffer(const UBYTE* image, size_t length, size_t index,
                                                                       bool check)
{
    if (index >= kUserSlots)
    {
        LOG_ERROR("%s(%p,%llu) No library at index:%llu", "CopyAndReturnUserLibraryFromBuffer",
                  static_cast<const void*>(image), static_cast<unsigned long long>(index),
                  static_cast<unsigned long long>(index));
        return nullptr;
    }
    cLibrary& slot = mSlots[index];
    slot.Load(image, length, check);  // a short record is refused and changes nothing
    return &slot;
}

// Unlike the function above, this reports the outcome: true needs both an accepted record and a
// slot that is valid afterwards.
bool cLibraryManagerRecipient::CopyUserLibraryToSlot(const UBYTE* image, size_t length, size_t index, bool check)
{
    if (index >= kUserSlots)
    {
        LOG_ERROR("%s(%p,%llu) No library at index:%llu", "CopyUserLibraryToSlot", static_cast<const void*>(image),
                  static_cast<unsigned long long>(index), static_cast<unsigned long long>(index));
        return false;
    }
    cLibrary& slot = mSlots[index];
    if (!slot.Load(image, length, check))
        return false;
    return slot.IsValid();
}

void cLibraryManagerRecipient::InitOfflineFactoryPresets()
{
    // The second condition keeps a longer table from running into the slots behind this group.
    for (int i = 0; i < LibPreset_GetFactoryPresetCount() && size_t(i) < kFactoryPresetSlots; ++i)
    {
        cLibrary& slot = mSlots[kFirstFactoryPresetSlot + size_t(i)];
        const sLibrary* preset = LibPreset_GetFactoryPreset(i);
        if (!preset)
        {
            LOG_ERROR("%s LibPreset_GetFactoryPreset(%d) -> nullptr", "InitOfflineFactoryPresets", i);
            slot.SetValid(false);
            continue;
        }
        // Copies the whole record, so later changes to the slot do not reach the shared factory
        // table.
        slot.Data() = *preset;
        slot.SetValid(true);
    }
    for (int j = 0; j < GetFactoryLibraryCount() && size_t(j) < kFactoryFXSlots; ++j)
    {
        cLibrary& slot = mSlots[kFirstFactoryFXSlot + size_t(j)];
        const UBYTE* record = GetFactoryLibrary(j);
        if (!record)
        {
            LOG_ERROR("%s GetFactoryLibrary(%d) -> nullptr", "InitOfflineFactoryPresets", j);
            slot.SetValid(false);
            continue;
        }
        // An FX record carries no library type, so it is set here; HandleStored and ParseCache
        // recognise FX libraries by it.
        slot.Data().type = LIB_TYPE_FX;
        DeserialiseFX(record, kFactoryFXRecordSize, slot.Data().data.fx);
        slot.SetValid(true);
    }
}

// Reaches user and factory slots alike, while the two copy functions above stop at the user slots.
cLibrary* cLibraryManagerRecipient::Slot(size_t index)
{
    if (index >= kSlotCount)
    {
        LOG_ERROR("cLibraryManagerRecipient::%s No library at index:%llu", "Slot",
                  static_cast<unsigned long long>(index));
        return nullptr;
    }
    return &mSlots[index];
}

const cLibrary* cLibraryManagerRecipient::Slot(size_t index) const
{
    // The cast shares one range check between both overloads; it holds as long as the non-const
    // one modifies nothing.
    return const_cast<cLibraryManagerRecipient*>(this)->Slot(index);
}
