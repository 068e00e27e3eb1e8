// The library manager (DEST_LIBRARYMANAGER): the application's copy of the
// console's 696 library slots (0-511 user, 512-621 factory FX, 622-695
// factory channel presets), the three summary caches the console reports,
// the FX unit names a stored FX library sets, and the four library recall
// options.
//
// Threads: messages arrive on the dispatch thread under the global lock;
// everything else that reads or writes the slots, the caches or the apply
// flag (library manager, editor sync, FX library models) holds the global
// lock too.  Nothing here has a lock of its own.
#pragma once

#include <array>
#include <cstddef>

#include "mirror/state/library.h"
#include "protocol/core/recipient.h"
#include "protocol/wire/types.h"

class cCMNetMessage;
class cCMNetObject;
class cNVData;

enum eLibraryManagerParam : UBYTE
{
    PARAM_LIBRARYMANAGER_RENAME = 24,
    PARAM_LIBRARYMANAGER_STORE = 25,
    PARAM_LIBRARYMANAGER_OVERWRITE = 27,
    PARAM_LIBRARYMANAGER_DELETE = 29,
    PARAM_LIBRARYMANAGER_CLEARED = 30,
    PARAM_LIBRARYMANAGER_STORED = 31,
    PARAM_LIBRARYMANAGER_OPTION_PREAMP = 32,
    PARAM_LIBRARYMANAGER_RECALL_STATUS = 33,
    PARAM_LIBRARYMANAGER_OPTION_NAME = 34,
    PARAM_LIBRARYMANAGER_OPTION_COLOUR = 35,
    PARAM_LIBRARYMANAGER_OPTION_HPF = 36,
    PARAM_LIBRARYMANAGER_USER_CACHE_REQUEST = 37,
    PARAM_LIBRARYMANAGER_USER_CACHE = 38,
    PARAM_LIBRARYMANAGER_PRESET_CACHE_REQUEST = 39,
    PARAM_LIBRARYMANAGER_PRESET_CACHE = 40,
    PARAM_LIBRARYMANAGER_FACTORY_FX_CACHE_REQUEST = 41,
    PARAM_LIBRARYMANAGER_FACTORY_FX_CACHE = 42,
    NUMBER_OF_LIBRARYMANAGER_PARAMS = 43,
};

// One summary record of a library cache.
struct sLibraryCacheEntry
{
    UBYTE flags = 0;      // bit 0 present; bits 1 and 2 kept from the wire
    ULONG type = 0;       // eLibraryType
    UBYTE fxProgram = 0;  // FX program of an FX library
    char name[17] = {};   // 16 Latin-1 characters and a terminator
};

class cLibraryManagerRecipient : public cCMNetRecipient
{
public:
    static constexpr size_t kUserSlots = 512;
    static constexpr size_t kFactoryFXSlots = 110;
    static constexpr size_t kFactoryPresetSlots = 74;
    static constexpr size_t kFirstFactoryFXSlot = kUserSlots;                                 // 512
    static constexpr size_t kFirstFactoryPresetSlot = kFirstFactoryFXSlot + kFactoryFXSlots;  // 622
    static constexpr size_t kSlotCount = kFirstFactoryPresetSlot + kFactoryPresetSlots;       // 696

    static constexpr size_t kCacheEntryWireSize = 20;
    // A stored reply carries the record from byte 7; the parser reads the
    // record up to the end of its name (image byte 383).
    static constexpr size_t kStoredReplyMinLength = kParamMessageLength + 384;  // 391
    static constexpr size_t kFXNameFieldSize = 19;

    // The factory slots are filled from the built-in tables.
    explicit cLibraryManagerRecipient(cNVData* nvData);
    ~cLibraryManagerRecipient() override;

    void EntrypointMessage(cCMNetMessage& msg, cCMNetObject* sender) override;
    const char* GetClassName() const override { return "cLibraryManagerRecipient"; }
    // 31: through raw, the address of FX unit `channel`'s name field (0-15),
    // result 1; 32, 34, 35, 36: the recall options; anything else is logged
    // and gives 0.
    ULONG GetNVValueForParam(UWORD channel, UBYTE mix, UBYTE param, const void** raw) const override;
    // Every value of this destination is the 32-bit word in bytes 3-6.
    bool IsLongValueParam(UBYTE) const override { return true; }
    // A normal online connection (neither flag) makes cache replies rewrite
    // the slots' summaries too.
    void ConnectionModeChanged(bool offline, bool editorSync) override;
    // Restricted: parameters 38, 40 and 42 only, the rest of the block left
    // as the caller prepared it.
    void FillParamFilterMask(UBYTE* block, ULONG length, bool restricted) override;

    // Loads a 512-byte record into user slot `index` (CRC checked when asked)
    // and returns the slot, whose valid flag and error text tell the outcome;
    // null (logged) for an index of 512 or above.  A record shorter than 512
    // bytes leaves the slot as it was.  The caller holds the global lock.
    cLibrary* CopyAndReturnUserLibraryFromBuffer(const UBYTE* image, size_t length, size_t index, bool check);
    // The same, answering the slot's valid flag (false above 511).
    bool CopyUserLibraryToSlot(const UBYTE* image, size_t length, size_t index, bool check);
    // Refills every factory slot from the built-in tables.
    void InitOfflineFactoryPresets();

    // Slot 0-695, null (logged) above.
    cLibrary* Slot(size_t index);
    const cLibrary* Slot(size_t index) const;
    bool ApplyCacheToSlots() const { return mApplyCacheToSlots; }

    // Read and written directly under the global lock by the library
    // manager, the library driver, the FX models and the editor sync.
    std::array<sLibraryCacheEntry, kUserSlots> mUserCache;
    std::array<sLibraryCacheEntry, kFactoryFXSlots> mFactoryFXCache;
    std::array<sLibraryCacheEntry, kFactoryPresetSlots> mFactoryPresetCache;
    std::array<cLibrary, kSlotCount> mSlots;
    bool mApplyCacheToSlots = false;

private:
    void HandleStored(const cCMNetMessage& msg);
    // Parses `count` wire entries from byte 7 into cache and, when the apply
    // flag is set, into the slots from firstSlot on.  The caller checked the
    // length.
    void ParseCache(const cCMNetMessage& msg, sLibraryCacheEntry* cache, size_t count, size_t firstSlot);
    void SetOption(UBYTE bit, bool on);
    bool Option(UBYTE bit) const;
};
