/*
 * Keeps the library menus in step with the slots held by the library manager recipient and passes
 * library requests on to the driver. The request methods just send; the driver's reply signals
 * later reach the slots at the end, which reread the recipient and rebuild the menus. User menus
 * share one fixed set of items, one for each slot, between the per-type models and the combined
 * model, while factory items are made anew at each rebuild. FX libraries are also handed to two
 * separate models that group them by category.
 */
#include "shows/libraries/librarymanager.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "drivers/ownership/propertycleaner.h"
#include "mirror/recipients/library/librarymanagerrecipient.h"
#include "protocol/core/endpoint.h"
#include "protocol/core/system.h"
#include "protocol/wire/destinations.h"
#include "protocol/wire/log.h"
#include "shows/libraries/librarydriver.h"

namespace
{
// The type models, in type order, with the name the factory and the user
// model share.
struct sTypeModel
{
    int type;
    const char* name;
};
// FX has no entry here because its libraries are grouped by category in the FX models, so
// ModelForLibType returns null for LIB_TYPE_FX.
constexpr sTypeModel kTypeModels[] = {
    {LIB_TYPE_INPUT_CHANNEL, "Input Channel"},
    {LIB_TYPE_MIX_CHANNEL, "Mix Channel"},
    {LIB_TYPE_PREAMP_MODEL, "Preamp Model"},
    {LIB_TYPE_GATE, "Gate"},
    {LIB_TYPE_PEQ, "Parametric EQ"},
    {LIB_TYPE_GEQ, "Graphic EQ"},
    {LIB_TYPE_COMPRESSOR, "Compressor"},
    {LIB_TYPE_USER_PERMISSIONS, "User Permissions"},
    {LIB_TYPE_INPUT_PATCH, "Input Channel Patch"},
};

QString LibraryName(const sLibrary& data)
{
    return QString::fromLatin1(data.name, qsizetype(strnlen(data.name, sizeof data.name)));
}

using tTypeLists = std::map<int, QList<iQtMenuItemInterface*>>;
}  // namespace

cLibraryManager::cLibraryManager(cQtWorkingFSManager* workingFSManager, QObject* parent)
    : QObject(parent), mWorkingFSManager(workingFSManager)
{
    mCleaner = new cDriverCleaner(this);
    if (gCMNetSystem)
        mRecipient = dynamic_cast<cLibraryManagerRecipient*>(gCMNetSystem->mRecipients[DEST_LIBRARYMANAGER]);
    // These items are made once and reused by each user rebuild. The manager is their parent, not
    // a menu model, because one item appears in both a type model and the combined model.
    for (int i = 0; i < kUserSlots; ++i)
        mUserItems[size_t(i)] = new cMenuItem(QString(), QString(), 0, i, this);

    {
        // The drivers are created under the global lock, and the destructor cleans them up under
        // it too. The signals are connected before the lock is released, so a reply dispatched
        // under that lock cannot fall between creating the driver and connecting it.
        cCMNetLocker lock;
        mOptionHpfDriver =
            new cParamDriver(PARAM_LIBRARYMANAGER_OPTION_HPF, DEST_LIBRARYMANAGER, CMNET_OBJ_SCAN_ON_DEMAND);
        mOptionPreampDriver =
            new cParamDriver(PARAM_LIBRARYMANAGER_OPTION_PREAMP, DEST_LIBRARYMANAGER, CMNET_OBJ_SCAN_ON_DEMAND);
        mOptionNameDriver =
            new cParamDriver(PARAM_LIBRARYMANAGER_OPTION_NAME, DEST_LIBRARYMANAGER, CMNET_OBJ_SCAN_ON_DEMAND);
        mOptionColourDriver =
            new cParamDriver(PARAM_LIBRARYMANAGER_OPTION_COLOUR, DEST_LIBRARYMANAGER, CMNET_OBJ_SCAN_ON_DEMAND);
        mDriver = new cQtLibraryManagerDriver();
        connect(mDriver, &cQtLibraryManagerDriver::LibraryStoreDoneSignal, this,
                &cLibraryManager::LibraryStoreDoneSlot);
        connect(mDriver, &cQtLibraryManagerDriver::LibraryClearSignal, this, &cLibraryManager::LibraryClearSlot);
        connect(mDriver, &cQtLibraryManagerDriver::LibraryCachePullReplySignal, this,
                &cLibraryManager::LibraryCachePullReplySlot);
        connect(mDriver, &cQtLibraryManagerDriver::FactoryLibraryCachePullReplySignal, this,
                &cLibraryManager::RebuildFactoryLibModelsSlot);
        connect(mDriver, &cQtLibraryManagerDriver::LibraryRecallStatusSignal, this,
                &cLibraryManager::libraryRecallStatusSignal);
    }
    // The cleaner is given the address of each pointer member; the destructor's Clean() call works
    // from these registrations.
    mCleaner->Register(&mOptionHpfDriver);
    mCleaner->Register(&mOptionPreampDriver);
    mCleaner->Register(&mOptionNameDriver);
    mCleaner->Register(&mOptionColourDriver);
    mCleaner->Register(&mDriver);

    for (const sTypeModel& t : kTypeModels)
    {
        mUserTypeModels[t.type] = new cMenuModel(QString::fromLatin1(t.name), this);
        mFactoryTypeModels[t.type] = new cMenuModel(QString::fromLatin1(t.name), this);
    }
    mUserLibModel = new cMenuModel(QStringLiteral("UserLib"), this);
    mStorageUserLibModel = new cMenuModel(QStringLiteral("StorageUserLib"), this);
    mFactoryLibraryFxModel = new cFactoryLibraryFxModel(this);
    mUserLibraryFxModel = new cUserLibraryFxModel(this);

    if (mWorkingFSManager)
        connect(mWorkingFSManager, &cQtWorkingFSManager::RebuildLibsAtPath, this,
                &cLibraryManager::RebuildStorageLibModelAtPath);

    // This needs the factory type models and the factory FX model created above. It does not fill
    // the user menus; RebuildUserLibModelsSlot does that when a store, clear or cache pull reply
    // arrives.
    RebuildFactoryLibModelsSlot();
    // Another live copy's taken files are its own (the folder's lock).
    if (mWorkingFSManager && mWorkingFSManager->holdsWorkingDir())
        RecoverLibraryFiles(WorkingLibraryFolder());
    // Comes after the recovery, so the storage menu is built from the folder as the recovery left
    // it.
    RebuildStorageLibModelAtPath(WorkingLibraryFolder(), false);
}

cLibraryManager::~cLibraryManager()
{
    {
        cCMNetLocker lock;
        mCleaner->Clean();
    }
    // The lists are emptied first so that no user model still holds pointers to the shared items,
    // which belong to the manager, while things are torn down.
    mUserLibModel->items()->clear();
    cMenuModel* userLibModel = mUserLibModel;
    // The member is cleared before the signal, so a listener that looks it up again finds null;
    // the model itself is deleted last, after listeners have had the chance to let go of it.
    mUserLibModel = nullptr;
    emit userLibModelChanged();
    for (auto& [type, model] : mUserTypeModels)
        model->items()->clear();
    delete userLibModel;
}

void cLibraryManager::SetQmlHelper(cKXLibraryQmlHelper* helper)
{
    if (mQmlHelper == helper)
        return;
    mQmlHelper = helper;
    emit qmlHelperChanged();
}

cMenuModel* cLibraryManager::ModelForLibType(int type, bool user) const
{
    const auto& models = user ? mUserTypeModels : mFactoryTypeModels;
    // Uses find because operator[] would add an empty entry for an unknown type; such a type gives
    // null, which callers must check.
    const auto it = models.find(type);
    return it != models.end() ? it->second : nullptr;
}

std::optional<int> cLibraryManager::UserLibraryType(int slot) const
{
    // The range is checked before the array is indexed. No recipient, a slot outside the user
    // range and a slot without a valid library all give nullopt.
    if (!mRecipient || slot < 0 || slot >= kUserSlots)
        return std::nullopt;
    cCMNetLocker lock;
    const cLibrary& library = mRecipient->mSlots[size_t(slot)];
    if (!library.IsValid())
        return std::nullopt;
    return int(library.Data().type);
}

QString cLibraryManager::substringForFileType(UBYTE LibType)
{
    static const char* const kSubstrings[] = {"LIB_NULL", "IpCh", "MixCh", "PreMod", "Gate",   "PEQ",
                                              "GEQ",      "Comp", "FX",    "User",   "IpPatch"};
    // The type is the index into the table: 8 gives "FX" and 10 gives "IpPatch", while 11 and
    // above fall back to "LIB_NULL".
    return QString::fromLatin1(LibType < std::size(kSubstrings) ? kSubstrings[LibType] : kSubstrings[0]);
}

// ---------------------------------------------------------------------------
// Requests

void cLibraryManager::recallLibrary(int presetIndex, int libType, int channelIndex, bool UserLib)
{
    // From QML: the number goes in 16 bits and the channel in one byte; a
    // value outside them is refused rather than cut to another library or
    // channel.
    if (presetIndex < 0 || presetIndex > 0xFFFF || channelIndex < 0 || channelIndex > 0xFF || libType < 0 ||
        libType >= int(NUMBER_OF_LIB_TYPES))
    {
        // Preset 65536, for example, would become 0 in the 16-bit cast below and recall library 0.
        LOG_ERROR("%s(%d,%d,%d) refused", "recallLibrary", presetIndex, libType, channelIndex);
        return;
    }
    mDriver->SendLibraryRecall(UWORD(presetIndex), UWORD(channelIndex), eLibraryType(libType), UserLib);
}

bool cLibraryManager::StoreLibrary(UWORD channel, int type, const QString& name)
{
    // The true returned here means just that the request was handed to the driver; the outcome
    // arrives later in LibraryStoreDoneSlot with its own Success flag.
    mDriver->SendLibraryStore(channel, eLibraryType(type), name);
    return true;
}

bool cLibraryManager::OverwriteLibrary(UWORD index, UWORD channel)
{
    // Both arguments are UWORD, so the compiler will not notice if the library index and the
    // channel are swapped.
    mDriver->SendLibraryOverwrite(index, channel);
    return true;
}

bool cLibraryManager::RenameLibrary(UWORD index, const QString& name)
{
    mDriver->SendLibraryRename(index, name);
    return true;
}

bool cLibraryManager::DeleteLibrary(UWORD index)
{
    mDriver->SendLibraryDelete(index);
    return true;
}

// ---------------------------------------------------------------------------
// Rebuilds

void cLibraryManager::RebuildUserLibModelsSlot()
{
    // The slots are read under the global lock, the items (bound to QML)
    // written only after it is released: a binding must never run while the
    // dispatch thread waits for the lock.
    struct sSlot
    {
        int index;
        int type;
        QString name;
    };
    std::vector<sSlot> valid;
    // The library picked stays picked wherever it is sorted to (none when
    // it is gone).
    const iQtMenuItemInterface* picked = mUserLibModel->itemAtCurrentIndex();
    // The pick is remembered by slot number because rows shift when names change: slot 7 may move
    // from row 0 to row 3. -1 stands for no pick.
    const int pickedSlot = picked ? picked->value() : -1;
    if (mRecipient)
    {
        cCMNetLocker lock;
        for (int i = 0; i < kUserSlots; ++i)
        {
            const cLibrary& slot = mRecipient->mSlots[size_t(i)];
            if (slot.IsValid())
                valid.push_back({i, int(slot.Data().type), LibraryName(slot.Data())});
        }
    }
    tTypeLists lists;
    for (const sSlot& slot : valid)
    {
        // Each valid slot reuses its own item, so slot 7 is always mUserItems[7]. Items of slots
        // that are not valid keep their old text but are left out of the lists.
        cMenuItem* item = mUserItems[size_t(slot.index)];
        item->setButtonText(slot.name);
        item->setSubtext(QString());
        item->setType(slot.type);
        item->setValue(slot.index);
        lists[slot.type].append(item);
    }
    QList<iQtMenuItemInterface*> combined;
    for (auto& [type, items] : lists)
    {
        // The map runs through the types in ascending order, so the combined list is grouped by
        // type and sorted by name inside each group. FX libraries take part here although they
        // have no type model.
        std::stable_sort(items.begin(), items.end(), &cMenuItemCompare::Compare);
        combined.append(items);
    }
    // Each list keeps the library picked in it wherever it is now sorted.
    for (auto& [type, model] : mUserTypeModels)
    {
        // A type whose last library is gone gets an empty list, unlike in the factory rebuild
        // below.
        const auto it = lists.find(type);
        model->ReplaceItemsKeepingPick(it != lists.end() ? it->second : QList<iQtMenuItemInterface*>());
    }
    mUserLibModel->items()->clear();
    mUserLibModel->AppendItems(combined);
    // Looks up the row the remembered slot has now; this has to wait until the combined list has
    // been refilled.
    if (pickedSlot >= 0)
        mUserLibModel->setCurrentIndex(mUserLibModel->indexForValue(pickedSlot));
    // Reads the slots itself under its own lock, which is taken after the one above has been
    // released.
    mUserLibraryFxModel->Rebuild();
}

void cLibraryManager::RebuildFactoryLibModelsSlot()
{
    tTypeLists lists;
    if (mRecipient)
    {
        cCMNetLocker lock;
        for (size_t i = 0; i < cLibraryManagerRecipient::kFactoryPresetSlots; ++i)
        {
            const cLibrary& slot = mRecipient->mSlots[cLibraryManagerRecipient::kFirstFactoryPresetSlot + i];
            if (!slot.IsValid())
                continue;
            const int type = int(slot.Data().type);
            cMenuModel* model = ModelForLibType(type, false);
            // A type can lie inside the range and still have no model, as FX does, so both are
            // checked before the model is used as a parent.
            if (type < int(LIB_TYPE_INPUT_CHANNEL) || type > int(LIB_TYPE_INPUT_PATCH) || !model)
            {
                LOG_ERROR("%s Invalid Type:%d", "RebuildFactoryLibModelsSlot", type);
                continue;
            }
            // The value is the position among the factory presets, so the third preset slot gets
            // 2. Nothing is sorted afterwards, which leaves each type in slot order.
            lists[type].append(new cMenuItem(LibraryName(slot.Data()), QString(), type, int(i), model->items()));
        }
    }
    // A type without presets keeps what it had.
    for (auto& [type, items] : lists)
    {
        cMenuModel* model = ModelForLibType(type, false);
        // The model cannot be null here, because a type enters the lists only after passing the
        // check above.
        model->items()->clear();
        model->AppendItems(items);
    }
    mFactoryLibraryFxModel->Rebuild();
}

void cLibraryManager::LibraryStoreDoneSlot(UWORD Index, bool Success, QString Name)
{
    SaveLocalLibraryFile(Index, QStringLiteral("saved"));
    // Rereads all user slots, so it does not depend on Success. The signal goes out last, so its
    // receivers find the menus already rebuilt.
    RebuildUserLibModelsSlot();
    emit libraryStoreDoneSignal(Index, Success, Name);
}

void cLibraryManager::LibraryClearSlot(UWORD Index, bool Success)
{
    SaveLocalLibraryFile(Index, QStringLiteral("deleted"));
    // A slot that no longer holds a valid library drops out of the menus here, before receivers of
    // the clear signal are told.
    RebuildUserLibModelsSlot();
    emit libraryClearSignal(Index, Success);
}

// The reply names no single slot, so the user menus are rebuilt as a whole.
void cLibraryManager::LibraryCachePullReplySlot() { RebuildUserLibModelsSlot(); }
