/*
 * Keeps a list of item pointers and a separate current index in step. Inserting, removing and
 * replacing through this class correct the index so that the selection follows its item, while
 * edits made directly on items() leave the index as it is. The searches share one scan that gives
 * the first matching row or -1, and ItemAt turns -1 into null, so the two can be chained. Items
 * built here are children of mItemModel.
 */
#include "listmodels/menus/menumodel.h"

#include "protocol/wire/log.h"

cMenuItemInterfaceModel::cMenuItemInterfaceModel(const QString& modelName, QObject* parent)
    : QObject(parent), mItemModel(new QQmlObjectListModel<iQtMenuItemInterface>(this)), mModelName(modelName)
{
}

iQtMenuItemInterface* cMenuItemInterfaceModel::itemAtCurrentIndex() const
{
    const QList<iQtMenuItemInterface*>& rows = mItemModel->items();
    // The range is checked on each read because setCurrentIndex stores any number, and the list
    // can shrink beneath it.
    return mCurrentIndex >= 0 && mCurrentIndex < rows.size() ? rows.at(mCurrentIndex) : nullptr;
}

bool cMenuItemInterfaceModel::setCurrentIndex(int index)
{
    // Setting the index already held emits nothing, even if another item now stands in that row;
    // RemoveItem has to cover that case itself.
    if (mCurrentIndex == index)
        return false;
    mCurrentIndex = index;
    emit currentIndexChanged();
    return true;
}

// Walks the rows in order and skips null entries, so the match functions need no null check. With
// duplicates the lowest row wins: the same value in rows 1 and 4 gives 1.
template <class Match>
int cMenuItemInterfaceModel::FirstRow(Match match) const
{
    const QList<iQtMenuItemInterface*>& rows = mItemModel->items();
    const int count = qMin(mItemModel->count(), int(rows.size()));
    for (int row = 0; row < count; ++row)
    {
        const iQtMenuItemInterface* item = rows.at(row);
        if (item && match(item))
            return row;
    }
    return -1;
}

int cMenuItemInterfaceModel::indexForValue(int Value) const
{
    return FirstRow([Value](const iQtMenuItemInterface* item) { return item->value() == Value; });
}

int cMenuItemInterfaceModel::indexForType(int Type) const
{
    return FirstRow([Type](const iQtMenuItemInterface* item) { return item->type() == Type; });
}

iQtMenuItemInterface* cMenuItemInterfaceModel::ItemAt(int row) const
{
    const QList<iQtMenuItemInterface*>& rows = mItemModel->items();
    return row >= 0 && row < rows.size() ? rows.at(row) : nullptr;
}

iQtMenuItemInterface* cMenuItemInterfaceModel::CurrentMenuItem() const
{
    const int rows = int(mItemModel->items().size());
    // An empty list returns null without logging, whatever the index; index 5 in a list of 3 rows
    // is logged below.
    if (mCurrentIndex < 0 || rows == 0)
        return nullptr;
    if (mCurrentIndex < rows)
        return mItemModel->items().at(mCurrentIndex);
    LOG_ERROR("%s mCurrentIndex out of range (%d)", mModelName.toLatin1().constData(), mCurrentIndex);
    return nullptr;
}

int cMenuItemInterfaceModel::CurrentValue() const
{
    const iQtMenuItemInterface* item = CurrentMenuItem();
    // The 0 for no item looks the same as an item whose value is 0; a caller that must tell them
    // apart needs CurrentMenuItem.
    return item ? item->value() : 0;
}

cChannel* cMenuItemInterfaceModel::CurrentChannel() const
{
    iQtMenuItemInterface* item = CurrentMenuItem();
    if (!item || item->itemKind() != cMenuItem::kChannelItem)
        return nullptr;
    // The kind is just a number given at construction, so the cast still checks the real type
    // before channel() is called.
    const cChannelMenuItem* channelItem = qobject_cast<const cChannelMenuItem*>(item);
    return channelItem ? channelItem->channel() : nullptr;
}

iQtMenuItemInterface* cMenuItemInterfaceModel::ItemForValue(int value) const { return ItemAt(indexForValue(value)); }

int cMenuItemInterfaceModel::IndexForValueAndType(int value, int type) const
{
    return FirstRow([=](const iQtMenuItemInterface* item) { return item->value() == value && item->type() == type; });
}

int cMenuItemInterfaceModel::IndexForSubtext(const QString& text) const
{
    return FirstRow([&](const iQtMenuItemInterface* item) { return item->subtext() == text; });
}

int cMenuItemInterfaceModel::IndexForButtonText(const QString& text) const
{
    // An exact, case-sensitive match on the text shown, unlike the menu ordering; a channel item
    // is found by its present name or designator.
    return FirstRow([&](const iQtMenuItemInterface* item) { return item->buttonText() == text; });
}

int cMenuItemInterfaceModel::IndexOfChannel(const cChannel* channel) const
{
    return FirstRow(
        [channel](const iQtMenuItemInterface* item)
        {
            if (item->itemKind() != cMenuItem::kChannelItem)
                return false;
            const cChannelMenuItem* channelItem = qobject_cast<const cChannelMenuItem*>(item);
            // Compares the channel's address, not its name, so renaming a channel does not affect
            // the result.
            return channelItem && channelItem->channel() == channel;
        });
}

iQtMenuItemInterface* cMenuItemInterfaceModel::AppendItem(iQtMenuItemInterface* item)
{
    // Appending leaves the rows before it in place, so the index needs no correction.
    mItemModel->append(item);
    return item;
}

void cMenuItemInterfaceModel::AppendItems(const QList<iQtMenuItemInterface*>& items) { mItemModel->append(items); }

void cMenuItemInterfaceModel::ReplaceItemsKeepingPick(const QList<iQtMenuItemInterface*>& items)
{
    const iQtMenuItemInterface* picked = itemAtCurrentIndex();
    // The value is read before the list is cleared; afterwards the old item is only tested as a
    // pointer, never read.
    const int value = picked ? picked->value() : 0;
    mItemModel->clear();
    mItemModel->append(items);
    // If the pick had value 7 in row 2 and 7 now stands in row 5, the index becomes 5. An index
    // that pointed past the old list becomes -1, and a negative one is left alone.
    if (picked || mCurrentIndex >= 0)
        setCurrentIndex(picked ? indexForValue(value) : -1);
}

iQtMenuItemInterface* cMenuItemInterfaceModel::AddItem(const QString& text, int type, int value)
{
    return AppendItem(new cMenuItem(text, QString(), type, value, mItemModel));
}

iQtMenuItemInterface* cMenuItemInterfaceModel::AddItem(const QString& text, const QString& subtext, int type, int value)
{
    return AppendItem(new cMenuItem(text, subtext, type, value, mItemModel));
}

iQtMenuItemInterface* cMenuItemInterfaceModel::AddItem(const QString& text, const QString& subtext,
                                                       const QString& imageSource, int type, int value, bool enabled)
{
    return AppendItem(new cMenuItem(text, subtext, imageSource, type, value, enabled, mItemModel));
}

iQtMenuItemInterface* cMenuItemInterfaceModel::InsertItem(int row, iQtMenuItemInterface* item)
{
    // With index 2, inserting at row 2 moves the index to 3 and inserting at row 3 leaves it. No
    // selection (-1) stays that way for any row from 0 up.
    const qsizetype before = mItemModel->items().size();
    mItemModel->insert(row, item);
    // Only a row that really went in moves the selection.
    if (mItemModel->items().size() != before && mCurrentIndex >= row)
        setCurrentIndex(mCurrentIndex + 1);
    return item;
}

void cMenuItemInterfaceModel::RemoveItem(iQtMenuItemInterface* item)
{
    // A null item, or one that is not in this list, ends here with nothing changed.
    const int row = item ? int(mItemModel->items().indexOf(item)) : -1;
    if (row < 0)
        return;
    // The size and the selected item are noted before the removal, since both may differ after it;
    // the old pointer is later only compared.
    const bool onlyItem = mItemModel->items().size() == 1;
    const iQtMenuItemInterface* selected = itemAtCurrentIndex();
    // The row goes first, so that a handler of currentIndexChanged already
    // sees the list the new index points into.
    mItemModel->remove(row);
    // In a list A, B, C with C selected, removing A moves the index from 2 to 1, still on C.
    // Removing C also gives 1, now on B, the row before. Emptying the list always leaves -1.
    bool changed = false;
    if (onlyItem)
        changed = setCurrentIndex(-1);
    else if (row == mCurrentIndex)
        changed = setCurrentIndex(row == 0 ? 0 : row - 1);
    else if (row < mCurrentIndex)
        changed = setCurrentIndex(mCurrentIndex - 1);
    // The first row removed while selected keeps index 0 but shows another
    // item: itemAtCurrentIndex has changed all the same.
    if (!changed && itemAtCurrentIndex() != selected)
        emit currentIndexChanged();
}

int cMenuItemInterfaceModel::SetAllTypes(int type)
{
    const QList<iQtMenuItemInterface*>& rows = mItemModel->items();
    for (iQtMenuItemInterface* item : rows)
    {
        if (item)
            item->setType(type);
    }
    // The count takes in null rows, which the loop skipped.
    return int(rows.size());
}

void cMenuItemInterfaceModel::SetItemType(int type, int row)
{
    // A row outside the list yields null from ItemAt and the call does nothing; the two setters
    // below behave alike.
    if (iQtMenuItemInterface* item = ItemAt(row))
        item->setType(type);
}

void cMenuItemInterfaceModel::SetItemSubtext(const QString& text, int row)
{
    if (iQtMenuItemInterface* item = ItemAt(row))
        item->setSubtext(text);
}

void cMenuItemInterfaceModel::SetItemEnabled(bool enabled, int row)
{
    if (iQtMenuItemInterface* item = ItemAt(row))
        item->setEnabled(enabled);
}

void cMenuItemInterfaceModel::TriggerCurrentItem()
{
    if (iQtMenuItemInterface* item = CurrentMenuItem())
        item->Trigger();
}

cMenuModel::cMenuModel(const QString& modelName, QObject* parent) : cMenuItemInterfaceModel(modelName, parent) {}

cMenuModel::cMenuModel(const QString& modelName, const QList<sMenuEntry>& entries, QObject* parent)
    : cMenuItemInterfaceModel(modelName, parent)
{
    // The items are collected first and appended in a single call. The base constructor has
    // already created mItemModel, their parent, and the index stays at -1 until the owner sets it.
    QList<iQtMenuItemInterface*> items;
    items.reserve(entries.size());
    for (const sMenuEntry& entry : entries)
        items.append(new cMenuItem(entry.text, QString(), entry.type, entry.value, mItemModel));
    AppendItems(items);
}

cMenuModel::cMenuModel(const QString& modelName, const QList<sMenuSubtextEntry>& entries, QObject* parent)
    : cMenuItemInterfaceModel(modelName, parent)
{
    QList<iQtMenuItemInterface*> items;
    items.reserve(entries.size());
    for (const sMenuSubtextEntry& entry : entries)
        items.append(new cMenuItem(entry.text, entry.subtext, entry.type, entry.value, mItemModel));
    AppendItems(items);
}

iQtMenuItemInterface* cMenuModel::ItemAt(int row) const
{
    // Checks the model's own count as well as the size of its list, the same double limit as in
    // FirstRow; negative rows are left to the base version.
    if (row >= mItemModel->count())
        return nullptr;
    return cMenuItemInterfaceModel::ItemAt(row);
}

void cMenuModel::AddNumberItems(int first, int count)
{
    for (int i = 0; i < count; ++i)
    {
        // first 5 and count 3 give "5", "6" and "7" with values 5 to 7; a count of zero or less
        // adds nothing.
        const int n = first + i;
        AddItem(QString::number(n), QString(), 0, n);
    }
}
