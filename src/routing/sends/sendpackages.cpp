/*
 * Builds and moves the packages of drivers that stand for one send, a channel paired with a mix,
 * and groups them into lists. One holder lists the mixes a channel can send to, another the
 * sources that feed a matrix. On a new selection or mixer configuration, a list of unchanged size
 * keeps its packages and moves them to the new pairs, while a different size makes the list again.
 * Packages are taken out of the list models before they are deleted, and the destructors and
 * configuration slots take the global lock themselves.
 */
#include "routing/sends/sendpackages.h"

#include "channels/strips/audiochannel.h"
#include "channels/strips/channelmanager.h"
#include "drivers/curves/faderlaw.h"
#include "mirror/channels/channeltable.h"
#include "protocol/core/endpoint.h"

namespace
{
constexpr eCMNetObjectScanStyle kOnDemand = CMNET_OBJ_SCAN_ON_DEMAND;

// The first global index of each mix range: the kind of a whole column.
constexpr UBYTE kColumnGroups = kFirstGroupChannel;
constexpr UBYTE kColumnAuxes = kFirstAuxChannel;
constexpr UBYTE kColumnMain = kMainChannel;
constexpr UBYTE kColumnFxSends = kFirstFXSendChannel;
constexpr UBYTE kColumnMatrices = kFirstMatrixChannel;

// The first channel of a range answers for the whole range, since the table is indexed by channel
// kind and not by single channel.
bool ColumnHasSend(const cChannel* channel, UBYTE column)
{
    return gSendCompatibility[ChannelType(unsigned(channel->channelIndex()))][ChannelType(column)] & SEND_HAS_ASSIGN;
}

QList<cChannel*> Items(const QQmlObjectListModel<cChannel>* list)
{
    return list != nullptr ? list->items() : QList<cChannel*>();
}

// A parameter driver made or moved to (ch, mixNo), informed by the mix
// number; true when made.
template <class D, class... Make>
bool CreateOrRetarget(D** slot, UBYTE ch, UBYTE mixNo, Make&&... make)
{
    // True tells the caller to announce the new pointer. A retargeted driver keeps its pointer, so
    // there is nothing to announce.
    if (*slot != nullptr)
    {
        (*slot)->Retarget(ch, mixNo, mixNo, true);
        return false;
    }
    *slot = new D(std::forward<Make>(make)..., DEST_MIXER, ch, mixNo, mixNo, true, true, kOnDemand);
    return true;
}
}  // namespace

// A missing channel or mix gives 0, which reads as a pair with no send at all.
UBYTE sends::PairCaps(const cChannel* channel, const cChannel* mix)
{
    if (channel == nullptr || mix == nullptr)
        return 0;
    return gSendCompatibility[ChannelType(unsigned(channel->channelIndex()))]
                             [ChannelType(unsigned(mix->channelIndex()))];
}

// Counts from 0 at kFirstMixChannel. The mix must not be null and must not lie below that channel,
// or the UBYTE would wrap round to a large number.
UBYTE sends::MixNumber(const cChannel* mix) { return UBYTE(mix->channelIndex() - kFirstMixChannel); }

// ---------------------------------------------------------------------------

cRoutingDriverPackage::cRoutingDriverPackage(cChannel* channel, cChannel* mix, QObject* parent) : QObject(parent)
{
    SetChannelAndMix(channel, mix);
}

// The slot is emptied and announced while the driver still exists, so that bindings drop the
// pointer before the delete.
template <class D>
void cRoutingDriverPackage::Release(D** slot, void (cRoutingDriverPackage::*notify)())
{
    D* driver = *slot;
    *slot = nullptr;
    (this->*notify)();
    delete driver;
}

cRoutingDriverPackage::~cRoutingDriverPackage()
{
    cCMNetLocker lock;
    Release(&mLevelCCDriver, &cRoutingDriverPackage::levelCCDriverChanged);
    Release(&mLevelDriver, &cRoutingDriverPackage::levelDriverChanged);
    Release(&mAssignDriver, &cRoutingDriverPackage::assignDriverChanged);
    Release(&mPreDriver, &cRoutingDriverPackage::preDriverChanged);
    Release(&mPanDriver, &cRoutingDriverPackage::panDriverChanged);
}

void cRoutingDriverPackage::SetFlag(bool* flag, bool value, void (cRoutingDriverPackage::*notify)())
{
    if (*flag == value)
        return;
    *flag = value;
    (this->*notify)();
}

// The five drivers are made for every pair, whatever it supports; the flags at the end tell which
// of them apply. A null argument or the current pair changes nothing.
void cRoutingDriverPackage::SetChannelAndMix(cChannel* channel, cChannel* mix)
{
    if (channel == nullptr || mix == nullptr || (channel == mChannel && mix == mMix))
        return;
    const UBYTE ch = UBYTE(channel->channelIndex());
    const UBYTE mixNo = sends::MixNumber(mix);
    // The two level drivers share one parameter; this one is also given the fader law table.
    if (CreateOrRetarget(&mLevelCCDriver, ch, mixNo, &gFaderLawLookup, kParamLevel))
        emit levelCCDriverChanged();
    if (CreateOrRetarget(&mLevelDriver, ch, mixNo, kParamLevel))
        emit levelDriverChanged();
    if (CreateOrRetarget(&mAssignDriver, ch, mixNo, kParamAssign))
        emit assignDriverChanged();
    if (CreateOrRetarget(&mPreDriver, ch, mixNo, kParamPre))
        emit preDriverChanged();
    if (CreateOrRetarget(&mPanDriver, ch, mixNo, kParamPan))
        emit panDriverChanged();
    // Announced after the drivers have moved, so a listener that reads them finds them on the new
    // pair.
    if (channel != mChannel)
    {
        mChannel = channel;
        emit channelChanged();
    }
    if (mix != mMix)
    {
        mMix = mix;
        emit mixChanged();
    }
    const UBYTE caps = sends::PairCaps(channel, mix);
    SetFlag(&mHasLevel, caps & SEND_HAS_LEVEL, &cRoutingDriverPackage::hasLevelChanged);
    SetFlag(&mHasAssign, caps & SEND_HAS_ASSIGN, &cRoutingDriverPackage::hasAssignChanged);
    SetFlag(&mHasPrePost, caps & SEND_HAS_PREPOST, &cRoutingDriverPackage::hasPrePostChanged);
}

// ---------------------------------------------------------------------------

cRoutingChannelSendDriverHolder::cRoutingChannelSendDriverHolder(cChannel* channel, cChannelManager* owner,
                                                                 QObject* parent)
    : cDriverHolder(owner, parent)
{
    for (tRoutingPackageList*& list : mLists)
        list = new tRoutingPackageList(this);
    mAll = new tRoutingPackageList(this);
    // Must be set before the loop, because Sendable and Rebuild both take the channel from
    // mChannel.
    mChannel = channel;
    if (channel != nullptr)
    {
        for (int l = 0; l < kNumLists; ++l)
            Rebuild(eList(l), Sendable(eList(l)));
        RefillAll();
    }
    connect(owner, &cChannelManager::mixerConfigChanged, this,
            &cRoutingChannelSendDriverHolder::MixerConfigChangedSlot);
}

cRoutingChannelSendDriverHolder::~cRoutingChannelSendDriverHolder()
{
    cCMNetLocker lock;
    // The models are emptied first, so that no view still shows a package when it is deleted
    // below.
    for (tRoutingPackageList* list : mLists)
        list->clear();
    mAll->clear();
    // The packages (children of their lists) go with the lists, now.
    for (tRoutingPackageList* list : mLists)
        qDeleteAll(list->findChildren<cRoutingDriverPackage*>(Qt::FindDirectChildrenOnly));
}

QList<cChannel*> cRoutingChannelSendDriverHolder::Mixes(eList list) const
{
    switch (list)
    {
        case kLR: return {mChannelManager->mainLRChannel()};
        case kMixes:
            return Items(mChannelManager->configuredAuxChannels()) + Items(mChannelManager->configuredGroupChannels());
        case kFx: return Items(mChannelManager->fxSends());
        // The matrices of the console model only: every matrix strip exists
        // for the largest model, and a DI-5 has three.
        case kMatrices: return Items(mChannelManager->configuredMatrixChannels());
        case kNumLists: break;
    }
    return {};
}

// Checks each mix by its own kind, and keeps the order of Mixes: auxes come before groups.
QList<cChannel*> cRoutingChannelSendDriverHolder::Sendable(eList list) const
{
    QList<cChannel*> out;
    for (cChannel* mix : Mixes(list))
        if (mix != nullptr && (sends::PairCaps(mChannel, mix) & SEND_HAS_ASSIGN))
            out.append(mix);
    return out;
}

// The combined list shares these packages, so it is emptied too. Its count of 0 is what later
// tells UpdateDrivers to call RefillAll; the constructor calls it directly.
void cRoutingChannelSendDriverHolder::Rebuild(eList list, const QList<cChannel*>& mixes)
{
    mAll->clear();
    mLists[list]->clear();
    QList<cRoutingDriverPackage*> packages;
    packages.reserve(mixes.size());
    for (cChannel* mix : mixes)
        packages.append(new cRoutingDriverPackage(mChannel, mix, mLists[list]));
    // Appended in one go, after all packages are complete.
    mLists[list]->append(packages);
}

void cRoutingChannelSendDriverHolder::RefillAll()
{
    QList<cRoutingDriverPackage*> all;
    for (const tRoutingPackageList* list : mLists)
        all.append(list->items());
    mAll->append(all);
}

void cRoutingChannelSendDriverHolder::UpdateDrivers(cChannel* channel)
{
    if (channel == nullptr)
        return;
    mChannel = channel;
    // The expected size of each list comes from the column of its whole mix
    // range; the packages then take the kind of their own mix.
    const int expected[kNumLists] = {
        ColumnHasSend(channel, kColumnMain) ? 1 : 0,
        (ColumnHasSend(channel, kColumnAuxes) ? int(Items(mChannelManager->configuredAuxChannels()).size()) : 0) +
            (ColumnHasSend(channel, kColumnGroups) ? int(Items(mChannelManager->configuredGroupChannels()).size()) : 0),
        ColumnHasSend(channel, kColumnFxSends) ? int(Items(mChannelManager->fxSends()).size()) : 0,
        ColumnHasSend(channel, kColumnMatrices) ? int(Items(mChannelManager->configuredMatrixChannels()).size()) : 0,
    };
    for (int l = 0; l < kNumLists; ++l)
    {
        const eList list = eList(l);
        // The expected sizes are matched by index and must stand in eList order. With 10 auxes and
        // 4 groups, a channel that can send to both expects 14 packages: a list of 14 is moved to
        // the new channel, one of 10 is rebuilt.
        if (mLists[l]->count() != expected[l])
        {
            Rebuild(list, Sendable(list));
            continue;
        }
        const QList<cRoutingDriverPackage*>& packages = mLists[l]->items();
        int position = 0;
        for (cChannel* mix : Sendable(list))
        {
            // The expected size is judged by range and Sendable by single mix, so the two counts
            // could differ; this keeps the index inside the list.
            if (position >= packages.size())
                break;
            packages.at(position++)->SetChannelAndMix(channel, mix);
        }
    }
    // Empty after a rebuild. If the lists were only retargeted, the combined list already holds
    // the right package objects.
    if (mAll->count() == 0)
        RefillAll();
}

// Takes the lock itself, as it is called by a signal, then runs the normal update on the same
// channel to pick up a changed number of mixes.
void cRoutingChannelSendDriverHolder::MixerConfigChangedSlot()
{
    cCMNetLocker lock;
    UpdateDrivers(mChannel);
}

// ---------------------------------------------------------------------------

cMatrixSourceDriverHolder::cMatrixSourceDriverHolder(cChannel* matrix, cChannelManager* owner, QObject* parent)
    : cDriverHolder(owner, parent), mList(new tRoutingPackageList(this))
{
    // Main LR has a package of its own outside the list, so the list count can be compared
    // directly with the number of sources.
    mMainLR = new cRoutingDriverPackage(owner->mainLRChannel(), matrix, this);
    QList<cRoutingDriverPackage*> packages;
    for (cChannel* source : Sources())
        packages.append(new cRoutingDriverPackage(source, matrix, this));
    mList->append(packages);
    emit matrixMainLRChanged();
    emit matrixSourceListChanged();
    connect(owner, &cChannelManager::mixerConfigChanged, this, &cMatrixSourceDriverHolder::MixerConfigChangedSlot);
}

cMatrixSourceDriverHolder::~cMatrixSourceDriverHolder()
{
    cCMNetLocker lock;
    tRoutingPackageList* list = mList;
    // The same order for list and Main LR: clear the member, announce it, then delete, so that a
    // listener reads null and not a dying object.
    list->clear();
    mList = nullptr;
    emit matrixSourceListChanged();
    delete list;
    cRoutingDriverPackage* mainLR = mMainLR;
    mMainLR = nullptr;
    emit matrixMainLRChanged();
    delete mainLR;
    // The source packages are children of this holder and not of the list, so deleting the list
    // did not remove them. The Main LR package has already left the children by being deleted.
    qDeleteAll(findChildren<cRoutingDriverPackage*>(Qt::FindDirectChildrenOnly));
}

QList<cChannel*> cMatrixSourceDriverHolder::Sources() const
{
    return Items(mChannelManager->configuredAuxChannels()) + Items(mChannelManager->configuredGroupChannels());
}

void cMatrixSourceDriverHolder::UpdateDrivers(cChannel* matrix)
{
    if (matrix == nullptr)
        return;
    // Main LR does not depend on the number of sources, so it moves before the early return of the
    // rebuild.
    mMainLR->SetChannelAndMix(mChannelManager->mainLRChannel(), matrix);
    const QList<cChannel*> sources = Sources();
    if (sources.size() != mList->count())
    {
        // Another number of aux mixes or groups: the list is made again, as
        // at construction, so that every source has its package.
        const QList<cRoutingDriverPackage*> old = mList->items();
        // The list is emptied before its old packages are deleted. With 12 sources before and 16
        // now, 12 packages go and 16 are made.
        mList->clear();
        qDeleteAll(old);
        QList<cRoutingDriverPackage*> packages;
        for (cChannel* source : sources)
            packages.append(new cRoutingDriverPackage(source, matrix, this));
        mList->append(packages);
        return;
    }
    // An equal count does not prove equal sources, so every position is set again; a package whose
    // pair is unchanged returns at once.
    for (int i = 0; i < sources.size(); ++i)
        mList->items().at(i)->SetChannelAndMix(sources.at(i), matrix);
}

cFixedChannelMatrixSourceDriverHolder::cFixedChannelMatrixSourceDriverHolder(cChannel* matrix, cChannelManager* owner,
                                                                             QObject* parent)
    : cMatrixSourceDriverHolder(matrix, owner, parent), mMatrix(matrix)
{
}

// The matrix given at construction is used again, so a configuration change alters the sources and
// never the matrix.
void cFixedChannelMatrixSourceDriverHolder::MixerConfigChangedSlot()
{
    cCMNetLocker lock;
    UpdateDrivers(mMatrix);
}
