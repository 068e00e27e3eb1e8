/*
 * Edits one gang at a time as two copies, a pending settings word and member list that the page
 * changes, and an applied pair that mirrors what the driver last reported or was last sent. Edits
 * touch the pending copy and the two list models; apply() packs the pending copy into bit masks
 * for the driver, and cancel() rebuilds it from the applied copy. Reports from the driver enter
 * through GangSettingsInvalidSlot, which overwrites both copies, so unsent edits are lost. In the
 * member model, real members come first, in the order of mPendingMembers, and spacers fill the
 * rest up to kMembers rows.
 */
#include "gangmanager.h"

#include <algorithm>

#include "protocol/core/endpoint.h"
#include "protocol/wire/log.h"

namespace
{
// The position in this table is the bit number in the settings word, so reordering the texts would
// relabel the switches without moving their bits. Gate (bit 2) and Mute (bit 8) together give
// 0x104.
const char* const kSettingTexts[cQtGangManager::kSettings] = {"Trim",  "Filter", "Gate", "PEQ", "GEQ",     "Compressor",
                                                              "Delay", "Fader",  "Mute", "Pan", "Routing", "DirectOut"};
constexpr int kChannelsInMask = 63;
}  // namespace

// The order matters: UpdateInputChannelsSlot asks mDriver for the assigned inputs and fills
// mSourceChannels, so both must exist before it runs, and ResetMembers needs the member model. The
// signals are connected last, once every model they reach is in place.
cQtGangManager::cQtGangManager(sGangChannelSource channels, eCMNetObjectScanStyle style)
    : cKoDriverBase(style), mChannels(std::move(channels))
{
    {
        cCMNetLocker lock;
        mDriver = new cQtGangSettingsDriver(this, style);
    }
    mGangSettingsModel = new cMenuModel(QStringLiteral("GangSettingsModel"), this);
    for (int bit = 0; bit < kSettings; ++bit)
        mGangSettingsModel->AddItem(QString::fromLatin1(kSettingTexts[bit]), bit, 0);
    mSourceChannels = new QQmlObjectListModel<cChannelDragWrapper>(this);
    UpdateInputChannelsSlot();
    mGangMemberModel = new QQmlObjectListModel<cChannel>(this);
    ResetMembers();
    connect(this, &cQtGangManager::updateInputChannels, this, &cQtGangManager::UpdateInputChannelsSlot);
    connect(mDriver, &cQtGangSettingsDriver::inputModelInvalid, this, &cQtGangManager::UpdateInputChannelsSlot);
    connect(mDriver, &cQtGangSettingsDriver::gangSettingsInvalid, this, &cQtGangManager::GangSettingsInvalidSlot);
}

cQtGangManager::~cQtGangManager()
{
    // The driver leaves the hub's lists under the global lock.
    cCMNetLocker lock;
    delete mDriver;
    mDriver = nullptr;
}

// Member order counts: {2, 5} and {5, 2} compare as different, so removing a member and adding it
// again can leave the page dirty.
bool cQtGangManager::isDirty() const
{
    // Element by element: QList's own comparison hands memcmp a null pointer
    // for an empty list.
    return mPendingSettings != mAppliedSettings ||
           !std::equal(mPendingMembers.begin(), mPendingMembers.end(), mAppliedMembers.begin(), mAppliedMembers.end());
}

void cQtGangManager::setGangIndex(int gangIndex)
{
    if (gangIndex < 0 || gangIndex >= kGangs)
    {
        LOG_ERROR("cQtGangManager::setGangIndex INVALID GANG REQUESTED: %d", gangIndex);
        return;
    }
    if (gangIndex == mGangIndex)
        return;
    // Stored before the driver is told, because GangSettingsInvalidSlot drops reports whose index
    // differs from mGangIndex. The pending and applied copies are not reloaded here; that slot
    // replaces them when a report for the new gang comes in.
    mGangIndex = UBYTE(gangIndex);
    mDriver->SetGangIndex(mGangIndex);
    const u64 assigned = mDriver->GetAssignedInputs();
    for (cChannelDragWrapper* wrapper : mSourceChannels->items())
    {
        // A wrapper without a channel gets -1 and counts as not in use. The range test must come
        // before the shift, since shifting a 64-bit word by a negative count or by 64 or more is
        // undefined.
        const int c = wrapper->channel() ? wrapper->channel()->channelIndex() : -1;
        wrapper->setInUse(c >= 0 && c < 64 && ((assigned >> c) & 1u) != 0);
    }
    emit gangIndexChanged();
}

void cQtGangManager::SetItemsFromPending()
{
    for (int bit = 0; bit < kSettings; ++bit)
        mGangSettingsModel->ItemAt(bit)->setValue(int((mPendingSettings >> bit) & 1u));
}

void cQtGangManager::setGangSetting(int Index, bool Setting)
{
    if (Index < 0 || Index >= kSettings)
    {
        LOG_ERROR("cQtGangManager::setGangSetting INVALID SETTING: %d", Index);
        return;
    }
    // Only the pending word changes; nothing reaches the driver before apply(). Index 3 set to
    // true ORs in 0x8, and false clears that bit and leaves the others alone.
    if (Setting)
        mPendingSettings |= ULONG(1) << Index;
    else
        mPendingSettings &= ~(ULONG(1) << Index);
    mGangSettingsModel->ItemAt(Index)->setValue(Setting ? 1 : 0);
    emit isDirtyChanged();
}

void cQtGangManager::SetSourceInUse(UBYTE channelIndex, bool inUse)
{
    for (cChannelDragWrapper* wrapper : mSourceChannels->items())
    {
        if (wrapper->channel() && UBYTE(wrapper->channel()->channelIndex()) == channelIndex)
        {
            wrapper->setInUse(inUse);
            return;
        }
    }
}

// Replaces the first spacer row with the input, so members fill the list from the top whatever
// ListIndex says. With no spacer left the gang is full and the call does nothing. ResetMembers
// also uses this to rebuild the list.
void cQtGangManager::addChannel(UBYTE ListIndex, UBYTE ChannelIndex, UBYTE BankIndex)
{
    Q_UNUSED(ListIndex);
    Q_UNUSED(BankIndex);
    cChannel* spacer = mChannels.spacerChannel ? mChannels.spacerChannel() : nullptr;
    const int row = mGangMemberModel->items().indexOf(spacer);
    if (row < 0)
        return;
    cChannel* input = mChannels.audioChannelByIndex ? mChannels.audioChannelByIndex(ChannelIndex) : nullptr;
    if (input == nullptr || input->uiChannelType() != cChannel::INPUT)
    {
        LOG_ERROR("cQtGangManager::addChannel NOT AN INPUT CHANNEL: %d", int(ChannelIndex));
        return;
    }
    mPendingMembers.append(ChannelIndex);
    SetSourceInUse(ChannelIndex, true);
    // Remove and insert at the same row keep the row count at kMembers. The row also matches the
    // position just appended to mPendingMembers, which removeChannel relies on.
    mGangMemberModel->remove(row);
    mGangMemberModel->insert(row, input);
    emit isDirtyChanged();
    emit isFullChanged();
}

void cQtGangManager::removeChannel(UBYTE ListIndex, UBYTE BankIndex)
{
    Q_UNUSED(BankIndex);
    // Rows past the pending members hold spacers, so an index there has nothing to remove.
    if (ListIndex >= mPendingMembers.size())
        return;
    const UBYTE channel = mPendingMembers.takeAt(ListIndex);
    mGangMemberModel->remove(int(ListIndex));
    // A spacer at the end makes up for the removed row, while the later members move up in step
    // with mPendingMembers.
    mGangMemberModel->append(mChannels.spacerChannel());
    SetSourceInUse(channel, false);
    emit isDirtyChanged();
    emit isFullChanged();
}

void cQtGangManager::ResetMembers()
{
    mGangMemberModel->clear();
    cChannel* spacer = mChannels.spacerChannel ? mChannels.spacerChannel() : nullptr;
    QList<cChannel*> spacers;
    // One spacer per slot comes first, because addChannel can only place a member where it finds a
    // spacer.
    for (int row = 0; row < kMembers; ++row)
        spacers.append(spacer);
    mGangMemberModel->append(spacers);
    mPendingMembers.clear();
    // The loop may run over mAppliedMembers because addChannel appends to mPendingMembers only.
    // That is also why the pending list is cleared just above.
    for (UBYTE channel : std::as_const(mAppliedMembers))
        addChannel(0, channel, 0);
}

void cQtGangManager::apply()
{
    mAppliedSettings = mPendingSettings;
    mAppliedMembers = mPendingMembers;
    u64 members = 0;
    // Packs the list into one bit per channel, so the order is lost: {5, 2} becomes 0x24.
    for (UBYTE channel : std::as_const(mPendingMembers))
        members |= u64(1) << (channel % 64);
    // The first member is sent separately because the mask cannot show which one was added first;
    // for {5, 2} it is 5. An empty gang sends 255.
    const UBYTE first = mPendingMembers.isEmpty() ? UBYTE(255) : mPendingMembers.first();
    mDriver->SetGangSettings(mPendingSettings, members, first);
    // Runs the report path at once with the values just sent, without waiting for the driver. The
    // members are read back from the mask, so {5, 2} is listed as {2, 5} afterwards and isDirty()
    // compares equal lists.
    GangSettingsInvalidSlot(mGangIndex, mPendingSettings, members);
}

void cQtGangManager::cancel()
{
    mPendingMembers.clear();
    mPendingSettings = mAppliedSettings;
    SetItemsFromPending();
    ResetMembers();
    // Runs UpdateInputChannelsSlot, which rebuilds the source list from the driver's assignment.
    // ResetMembers only sets in-use flags, so an input that was added and then cancelled would
    // otherwise stay marked.
    emit updateInputChannels();
    emit isDirtyChanged();
    emit isFullChanged();
}

void cQtGangManager::GangSettingsInvalidSlot(UBYTE GangIndex, ULONG GangSettings, u64 Members)
{
    if (GangIndex != mGangIndex)
        return;
    mPendingSettings = mAppliedSettings = GangSettings;
    SetItemsFromPending();
    mPendingMembers.clear();
    mAppliedMembers.clear();
    // Walks the mask upwards, so the applied members end up in ascending channel order.
    for (int c = 0; c < kChannelsInMask; ++c)
        if ((Members >> c) & 1u)
            mAppliedMembers.append(UBYTE(c));
    ResetMembers();
    emit isDirtyChanged();
    emit isFullChanged();
}

void cQtGangManager::UpdateInputChannelsSlot()
{
    const u64 assigned = mDriver->GetAssignedInputs();
    QList<cChannelDragWrapper*> wrappers;
    const QList<cChannel*> inputs =
        mChannels.configuredInputChannels ? mChannels.configuredInputChannels() : QList<cChannel*>();
    for (cChannel* channel : inputs)
    {
        if (!channel->isValid())
            continue;
        const int c = channel->channelIndex();
        wrappers.append(
            new cChannelDragWrapper(channel, c >= 0 && c < 64 && ((assigned >> c) & 1u) != 0, mSourceChannels));
    }
    // The old wrappers are remembered, taken out of the model and only then deleted, so the model
    // never holds a pointer to a deleted wrapper.
    const QList<cChannelDragWrapper*> old = mSourceChannels->items();
    mSourceChannels->clear();
    qDeleteAll(old);
    mSourceChannels->append(wrappers);
}
