/*
 * Keeps two stereo link words, one for input pairs and one for mix buses, each with a pending
 * copy, a menu model and a flag telling whether the copy differs from the driver. Both run through
 * the same Toggle, Apply and Refresh code, which receives an sSide naming the driver, model and
 * fields to work on. Row i of a menu stands for bit i of its word, so whoever rebuilds the mix
 * list must also refresh its values. A value change from a driver reloads the pending word and
 * drops unsent toggles.
 */
#include "mixerconfigmanager.h"

#include "channels/strips/channel.h"
#include "drivers/faces/paramdriverfaces.h"
#include "drivers/ownership/propertycleaner.h"
#include "listmodels/menus/menuitem.h"
#include "listmodels/menus/menumodel.h"
#include "protocol/core/endpoint.h"
#include "protocol/wire/destinations.h"

namespace
{
constexpr UBYTE kGroupCountParam = 12;
constexpr UBYTE kInputStereoParam = 13;
constexpr UBYTE kMixStereoParam = 14;
constexpr int kMatrixSlots = 6;
constexpr int kEnabledMatrices = 3;

// Rows from 64 on have no bit in the word and read as 0, which also avoids an undefined shift.
int Bit(uint64_t word, int index) { return index < 64 ? int((word >> index) & 1u) : 0; }
}  // namespace

QList<sMixStereoEntry> MixStereoList(const sMixBusChannels& channels)
{
    QList<sMixStereoEntry> list;
    for (cChannel* group : channels.groups)
        list.append({group, 0});
    for (cChannel* aux : channels.auxes)
        list.append({aux, 0});
    int usedSlots = 0;
    // The slots are checked before a matrix is added. With only the first matrix stereo the count
    // runs 2, 3, 4, 5, 6 and five are listed; with the first three stereo it runs 2, 4, 6 and
    // three are listed. It cannot pass six, as only the first three can take two slots.
    for (int m = 0; m < channels.matrices.size() && usedSlots < kMatrixSlots; ++m)
    {
        const bool enabled = m < kEnabledMatrices;
        list.append({channels.matrices[m].channel, enabled ? 0 : -1});
        usedSlots += (enabled && channels.matrices[m].isStereo) ? 2 : 1;
    }
    return list;
}

cMixerConfigManager::cMixerConfigManager(tMixChannelSource mixChannels, QObject* parent)
    : QObject(parent), mMixChannels(std::move(mixChannels))
{
    mCleaner = new cDriverCleaner(this);
    mInputMenuModel = new cMenuModel(QStringLiteral("InputStereoModel"), this);
    // Pair p covers inputs 2p+1 and 2p+2, so the labels run from 1/2 to 47/48 and the row equals
    // the bit number.
    for (int p = 0; p < kInputPairs; ++p)
        mInputMenuModel->AddItem(QStringLiteral("%1/%2").arg(2 * p + 1).arg(2 * p + 2), 0, 0);
    mMixMenuModel = new cMenuModel(QStringLiteral("MixStereoModel"), this);
    {
        cCMNetLocker lock;
        mMixerConfigDriver = new cParamDriver(kGroupCountParam, DEST_MIXER_CONFIG, CMNET_OBJ_SCAN_ON_DEMAND);
        mInputStereoDriver = new cQtWideValueDriver(kInputStereoParam, DEST_MIXER_CONFIG, CMNET_OBJ_SCAN_ON_DEMAND);
        mMixStereoDriver = new cQtWideValueDriver(kMixStereoParam, DEST_MIXER_CONFIG, CMNET_OBJ_SCAN_ON_DEMAND);
        // The cleaner is given the address of each member pointer, so these members must stay
        // where they are until Clean() has run in the destructor.
        mCleaner->Register(&mMixerConfigDriver);
        mCleaner->Register(&mInputStereoDriver);
        mCleaner->Register(&mMixStereoDriver);
    }
    // Must follow the creation of the drivers, because it ends by reading mMixStereoDriver. The
    // input side has a fixed list and needs only the refresh.
    BuildMixStereoModel();
    refreshInputStereoStatus();
    connect(mInputStereoDriver, &iQtWideValueInterface::valueChanged, this,
            &cMixerConfigManager::refreshInputStereoStatus);
    connect(mMixStereoDriver, &iQtWideValueInterface::valueChanged, this, &cMixerConfigManager::refreshMixStereoStatus);
}

cMixerConfigManager::~cMixerConfigManager()
{
    cCMNetLocker lock;
    mCleaner->Clean();
}

iQtWideValueInterface* cMixerConfigManager::inputStereoDriver() const { return mInputStereoDriver; }
iQtWideValueInterface* cMixerConfigManager::mixStereoDriver() const { return mMixStereoDriver; }

// The returned struct holds pointers into this object, so work done through it changes the real
// members, and a copy of it is cheap.
cMixerConfigManager::sSide cMixerConfigManager::InputSide()
{
    return {mInputStereoDriver, mInputMenuModel, &mPendingInputLinks, &mIpStConfigDiff,
            &cMixerConfigManager::ipStConfigDiffChanged};
}

cMixerConfigManager::sSide cMixerConfigManager::MixSide()
{
    return {mMixStereoDriver, mMixMenuModel, &mPendingMixLinks, &mMixStConfigDiff,
            &cMixerConfigManager::mixStConfigDiffChanged};
}

void cMixerConfigManager::SetDiff(const sSide& side, bool diff)
{
    // Notifies only on a real change, and stores the flag first so that a reader of the property
    // inside the signal gets the new value.
    if (*side.diff == diff)
        return;
    *side.diff = diff;
    emit(this->*side.diffChanged)();
}

void cMixerConfigManager::Toggle(const sSide& side, int index)
{
    // A negative index is no row of the list: nothing to flip.
    if (index >= 0 && index < side.model->items()->count() && index < 64)
    {
        *side.pending ^= uint64_t(1) << index;
        side.model->ItemAt(index)->setValue(Bit(*side.pending, index));
    }
    // Compares whole words instead of just setting the flag, so toggling the same row twice brings
    // the word back to the driver's value and clears it. Row 5 flips 0x20.
    SetDiff(side, *side.pending != uint64_t(side.driver->value()));
}

void cMixerConfigManager::Apply(const sSide& side)
{
    // Only the low 32 bits are sent; the 24 input pairs fit. The flag is cleared at once, without
    // waiting for an answer.
    side.driver->setValue(ULONG(*side.pending & 0xFFFFFFFFu));
    SetDiff(side, false);
}

void cMixerConfigManager::Refresh(const sSide& side)
{
    *side.pending = side.driver->value();
    // Every row is rewritten, because a new word can change any number of links at once.
    const int count = side.model->items()->count();
    for (int i = 0; i < count; ++i)
        side.model->ItemAt(i)->setValue(Bit(*side.pending, i));
    SetDiff(side, false);
}

void cMixerConfigManager::toggleInputStereo(int Index) { Toggle(InputSide(), Index); }
void cMixerConfigManager::applyInputStereo() { Apply(InputSide()); }
void cMixerConfigManager::toggleMixStereo(int Index) { Toggle(MixSide(), Index); }
void cMixerConfigManager::applyMixStereo() { Apply(MixSide()); }
void cMixerConfigManager::refreshInputStereoStatus() { Refresh(InputSide()); }
void cMixerConfigManager::refreshMixStereoStatus() { Refresh(MixSide()); }

void cMixerConfigManager::BuildMixStereoModel()
{
    // The items are collected before the list is cleared and deleted after it, so the model does
    // not point at deleted items.
    QList<iQtMenuItemInterface*> old;
    for (int i = 0; i < mMixMenuModel->items()->count(); ++i)
        old.append(mMixMenuModel->ItemAt(i));
    mMixMenuModel->items()->clear();
    qDeleteAll(old);
    if (mMixChannels)
    {
        // Items start with value 0 and get their link state from the refresh below. Groups come
        // before auxes, so with four groups the first aux is bit 4; a change in the group count
        // therefore moves the meaning of the bits, and pending toggles are dropped.
        for (const sMixStereoEntry& entry : MixStereoList(mMixChannels()))
            mMixMenuModel->AddChannelItem(entry.channel, entry.type, 0);
    }
    refreshMixStereoStatus();
}
