/*
 * Builds a two-level FX menu and refills it on demand. The constructor makes the top model once,
 * with one item and one sub-menu for each category, and Rebuild afterwards exchanges just the
 * contents of the sub-menus. The derived class's CollectItems picks the slots to read and passes
 * each through AddLibraryItem, which sorts them by category into lists that Rebuild then hands to
 * the category models.
 */
#include "shows/libraries/libraryfxmodel.h"

#include <algorithm>
#include <cstring>

#include "mirror/fx/fxtables.h"
#include "mirror/recipients/library/librarymanagerrecipient.h"
#include "protocol/core/endpoint.h"
#include "protocol/core/system.h"
#include "protocol/wire/destinations.h"

namespace
{
// The position in this table is the category number, so the order has to match what
// GetFXCategoryFromProgType returns.
constexpr const char* kCategoryNames[cLibraryFxModel::kCategoryCount] = {
    "Reverbs",  "Delays",     "Modulators",        "Gated Verb",        "Sub Harmonics",
    "De-Esser", "Dynamic EQ", "Mulit Band Comp 4", "Multi Band Comp 3", "Empty Rack",
};
constexpr int kEmptyRackCategory = 9;

// The length is capped at the field size, so a name that fills its field without a terminator is
// not read past the end.
QString FixedText(const char* text, size_t size) { return QString::fromLatin1(text, qsizetype(strnlen(text, size))); }

// An FX record's own name: up to 18 characters in record bytes 2-20 (the
// name field and the two bytes after it).
QString FXRecordName(const sNVFX& fx)
{
    // The name can run from one field into the next, so both are joined before the terminator is
    // looked for.
    char text[sizeof fx.name + sizeof fx.carried19] = {};
    std::memcpy(text, fx.name, sizeof fx.name);
    std::memcpy(text + sizeof fx.name, fx.carried19, sizeof fx.carried19);
    return FixedText(text, sizeof text - 1);
}
}  // namespace

cLibraryFxModel::cLibraryFxModel(QObject* parent) : QObject(parent)
{
    // mRecipient stays null without a system or with a recipient of another class; CollectItems
    // then adds nothing and the categories come out empty.
    if (gCMNetSystem)
        mRecipient = dynamic_cast<cLibraryManagerRecipient*>(gCMNetSystem->mRecipients[DEST_LIBRARYMANAGER]);
    mModel = new cMenuModel(QStringLiteral("FX Library"), this);
    for (int category = 0; category < kCategoryCount; ++category)
    {
        const QString name = CategoryName(category);
        // The category number goes in the item's type argument, and its value is 0.
        auto* item = new cMenuItem(name, QString(), category, 0, mModel->items());
        item->setChildObject(new cMenuModel(name, this));
        mModel->AppendItem(item);
        mCategories[category] = item;
    }
}

cLibraryFxModel::~cLibraryFxModel() = default;

QString cLibraryFxModel::CategoryName(int category)
{
    return category >= 0 && category < kCategoryCount ? QString::fromLatin1(kCategoryNames[category]) : QString();
}

cMenuModel* cLibraryFxModel::CategoryModel(int category) const
{
    const auto it = mCategories.find(category);
    return it != mCategories.end() ? qobject_cast<cMenuModel*>(it->second->childObject()) : nullptr;
}

void cLibraryFxModel::AddLibraryItem(const cLibrary& slot, tCategoryLists& lists, int value, bool useLibraryName)
{
    const sLibrary& data = slot.Data();
    if (!slot.IsValid() || data.type != LIB_TYPE_FX)
        return;
    int category = GetFXCategoryFromProgType(data.data.fx.progType);
    // A category outside 0-9, such as -1 or 10, is listed under Empty Rack (9). This also keeps
    // the CategoryModel call below from returning null, since the constructor made a sub-menu for
    // each of the ten.
    if (category < 0 || category >= kCategoryCount)
        category = kEmptyRackCategory;
    const QString text = useLibraryName ? FixedText(data.name, sizeof data.name) : FXRecordName(data.data.fx);
    lists[category].append(new cMenuItem(text, QString(), LIB_TYPE_FX, value, CategoryModel(category)->items()));
}

void cLibraryFxModel::Rebuild()
{
    tCategoryLists lists;
    CollectItems(lists);
    // Each category keeps the library picked in it wherever it is now
    // sorted.
    for (int category = 0; category < kCategoryCount; ++category)
    {
        // A category with no libraries gets an empty list, so entries from an earlier rebuild do
        // not linger.
        const auto it = lists.find(category);
        CategoryModel(category)->ReplaceItemsKeepingPick(it != lists.end() ? it->second
                                                                           : QList<iQtMenuItemInterface*>());
    }
}

void cFactoryLibraryFxModel::CollectItems(tCategoryLists& lists)
{
    if (!mRecipient)
        return;
    cCMNetLocker lock;
    // The item value counts from the first factory FX slot and is not the slot number: slot
    // kFirstFactoryFXSlot + 5 gets value 5.
    for (size_t i = 0; i < cLibraryManagerRecipient::kFactoryFXSlots; ++i)
        AddLibraryItem(mRecipient->mSlots[cLibraryManagerRecipient::kFirstFactoryFXSlot + i], lists, int(i), false);
}

void cUserLibraryFxModel::CollectItems(tCategoryLists& lists)
{
    if (!mRecipient)
        return;
    {
        cCMNetLocker lock;
        for (size_t i = 0; i < cLibraryManagerRecipient::kUserSlots; ++i)
            AddLibraryItem(mRecipient->mSlots[i], lists, int(i), true);
    }
    // Sorting needs just the new items, so it runs after the lock is released; items that compare
    // equal stay in slot order.
    for (auto& [category, items] : lists)
        std::stable_sort(items.begin(), items.end(), &cMenuItemCompare::Compare);
}
