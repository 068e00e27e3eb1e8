/*
 * Keeps the navigation state the pages bind to and decides which processing tabs the selected
 * strip shows. An update records the tab in use under the family being left, works out the wanted
 * type ids, edits the list model to match and selects the tab remembered for the new family. The
 * rows are drawn from tab objects made once in the constructor, so a tab that goes and comes back
 * is the same object.
 */
#include "services/gui/menumanager.h"

#include "services/gui/editorsettings.h"

namespace
{

QString DefaultText(cProcessingType::eProcessingTypeId id)
{
    switch (id)
    {
        case cProcessingType::CHANNEL: return QStringLiteral("-");
        case cProcessingType::GATE: return QStringLiteral("Gate");
        case cProcessingType::INSERT: return QStringLiteral("Insert");
        case cProcessingType::PEQ: return QStringLiteral("PEQ");
        case cProcessingType::COMPRESSOR: return QStringLiteral("Compressor");
        case cProcessingType::GEQ: return QStringLiteral("GEQ");
        case cProcessingType::HPF: return QStringLiteral("HPF");
    }
    // Reached for a number that names no type; the text is then a null string.
    return QString();
}

}  // namespace

// --- cProcessingType -------------------------------------------------------

cProcessingType::cProcessingType(eProcessingTypeId typeId, QObject* parent)
    : QObject(parent), mTypeId(typeId), mButtonText(DefaultText(typeId))
{
}

void cProcessingType::SetButtonText(const QString& text)
{
    if (text == mButtonText)
        return;
    mButtonText = text;
    emit buttonTextChanged();
}

// --- cMenuManager ----------------------------------------------------------

cMenuManager::cMenuManager(QObject* parent)
    : QObject(parent), mProcessingTypeList(new QQmlObjectListModel<cProcessingType>(this)),
      mEditorSettings(new cEditorSettings(this))
{
    // Appended in id order, so an id is also its position in mAllTypes: at(5) is GEQ. The sync and
    // ProcessingType() index by id and depend on this.
    for (int id = 0; id < cProcessingType::kTypeCount; ++id)
        mAllTypes.append(new cProcessingType(cProcessingType::eProcessingTypeId(id), this));
}

void cMenuManager::setSelectedProcessingIndex(int index)
{
    if (index == mSelectedProcessingIndex)
        return;
    mSelectedProcessingIndex = index;
    emit selectedProcessingIndexChanged();
}

void cMenuManager::setSelectedPage(ePageType page)
{
    // QML can pass any int, so the range is checked before anything is stored: 8 is refused and
    // the current page stays.
    if (page < Processing || page > DevPage)
    {
        LOG_ERROR("%s page %d refused", "setSelectedPage", int(page));
        return;
    }
    if (page == mSelectedPage)
        return;
    mSelectedPage = page;
    emit selectedPageChanged();
}

void cMenuManager::setBarPosition(const QString& position)
{
    if (position == mBarPosition)
        return;
    mBarPosition = position;
    emit barPositionChanged();
}

int cMenuManager::getProcessingTypeIndex(cProcessingType::eProcessingTypeId TypeId) const
{
    const QList<cProcessingType*>& rows = mProcessingTypeList->items();
    for (int row = 0; row < rows.size(); ++row)
        if (rows.at(row)->typeId() == TypeId)
            return row;
    return -1;
}

void cMenuManager::UpdateProcessingTypeList(const sProcessingChannel* channel, bool offline)
{
    const QList<cProcessingType*>& rows = mProcessingTypeList->items();
    // mCurrentFamily still names the previous strip's family here, so this must run before the
    // fields below change. The bounds are checked because QML may write any index and the list may
    // be empty.
    if (channel && mSelectedProcessingIndex >= 0 && mSelectedProcessingIndex < rows.size())
        mRememberedTabs.insert(mCurrentFamily, rows.at(mSelectedProcessingIndex)->typeId());
    if (!channel)
    {
        mProcessingTypeList->clear();
        return;
    }
    // The offline flag takes no part in choosing tabs; a change of it just forces another pass.
    if (channel->uiType == mCurrentUIType && offline == mLastOffline)
        return;
    mCurrentUIType = channel->uiType;
    mCurrentFamily = channel->family;
    mLastOffline = offline;

    if (!channel->offersTabs)
    {
        setSelectedProcessingIndex(0);
        mProcessingTypeList->clear();
        return;
    }
    mAllTypes.at(cProcessingType::CHANNEL)->SetButtonText(channel->channelTabText);

    // The order of these appends is the tab order. SyncProcessingTypeModel relies on it being the
    // same for every strip.
    QList<int> wanted{cProcessingType::CHANNEL};
    if (channel->hasHPF)
        wanted.append(cProcessingType::HPF);
    if (channel->hasGate)
        wanted.append(cProcessingType::GATE);
    if (channel->hasInsert)
        wanted.append(cProcessingType::INSERT);
    if (channel->hasGEQ)
        wanted.append(cProcessingType::GEQ);
    if (channel->hasPEQ)
        wanted.append(cProcessingType::PEQ);
    if (channel->hasComp)
        wanted.append(cProcessingType::COMPRESSOR);
    SyncProcessingTypeModel(wanted);

    const auto remembered = mRememberedTabs.constFind(mCurrentFamily);
    const int row = remembered == mRememberedTabs.cend()
                        ? -1
                        : getProcessingTypeIndex(cProcessingType::eProcessingTypeId(remembered.value()));
    if (row >= 0)
    {
        setSelectedProcessingIndex(row);
        // Sent even when the index is unchanged: row 2 can be GATE on one strip and PEQ on the
        // next, and the setter stays silent then.
        emit forceRefreshSelectedProcessingIndexSignal();
        return;
    }
    setSelectedProcessingIndex(0);
    emit forceRefreshSelectedProcessingIndexSignal();
    // No remembered tab is on offer, so the first row becomes the family's remembered one.
    if (!mProcessingTypeList->isEmpty())
        mRememberedTabs.insert(mCurrentFamily, mProcessingTypeList->items().first()->typeId());
}

// Walks both lists in step. From CHANNEL, GATE, PEQ to CHANNEL, HPF, PEQ: GATE is not wanted and
// goes, PEQ then stands where HPF belongs, so HPF is inserted before it, and PEQ matches at row 2.
void cMenuManager::SyncProcessingTypeModel(const QList<int>& wanted)
{
    int i = 0;
    while (i < wanted.size() && i < mProcessingTypeList->count())
    {
        const int rowType = mProcessingTypeList->items().at(i)->typeId();
        if (!wanted.contains(rowType))
        {
            mProcessingTypeList->remove(i);
            // The next row has moved into place i, so i must not advance.
            continue;
        }
        if (rowType != wanted.at(i))
            mProcessingTypeList->insert(i, mAllTypes.at(wanted.at(i)));
        ++i;
    }
    for (; i < wanted.size(); ++i)
        mProcessingTypeList->append(mAllTypes.at(wanted.at(i)));
    // Rows past the wanted length remain when the walk ends early, as from three tabs down to
    // CHANNEL alone.
    while (mProcessingTypeList->count() > wanted.size())
        mProcessingTypeList->remove(mProcessingTypeList->count() - 1);
}

void cMenuManager::ResetPageState()
{
    setSelectedPage(Processing);
    mRememberedTabs.clear();
    mCurrentUIType = -1;
    mCurrentFamily = sProcessingChannel::OtherFamily;
}
