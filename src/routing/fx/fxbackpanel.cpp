/*
 * Shows and edits how one FX unit is routed, keeping the user's unsent choice apart from the route
 * in force. A route read from the live state or from a router message is translated by
 * UpdateFXRouting and reaches the menus through the UpdateFxRoute signal, whose slot also records
 * the menu rows as applied. User edits move only the menus, and the difference from the recorded
 * rows drives the apply and cancel flags. Applying queues the route under mMutex and requests a
 * scan; ActionTick then turns it into router or insert messages.
 */
#include "routing/fx/fxbackpanel.h"

#include "channels/strips/audiochannel.h"
#include "channels/strips/channelmanager.h"
#include "drivers/curves/faderlaw.h"
#include "mirror/channels/channeltable.h"
#include "mirror/live/livestate.h"
#include "mirror/recipients/routing/insertrecipient.h"
#include "protocol/core/endpoint.h"
#include "protocol/core/recipient.h"
#include "protocol/core/system.h"
#include "protocol/wire/log.h"
#include "routing/fx/insertmessage.h"

namespace
{
// Positions in mApplied. UpdateShowApplyCancel lists the current rows in this same order, so the
// two must change together.
constexpr int kModeMenu = 0;
constexpr int kInsertMenu = 1;
constexpr int kDirectOutMenu = 2;
constexpr int kChannelMenu = 3;

// Null until both the system and its mirror exist; ReadRouting and SendRoute test for it.
const sNVData* LiveState()
{
    if (gCMNetSystem == nullptr || gCMNetSystem->mNVData == nullptr)
        return nullptr;
    return &gCMNetSystem->mNVData->Data();
}

// A menu without a current row gives -1, which the callers take as no choice, so no menu entry may
// use a negative value.
int CurrentValue(const cMenuModel* menu)
{
    const iQtMenuItemInterface* item = menu->itemAtCurrentIndex();
    return item != nullptr ? item->value() : -1;
}
}  // namespace

// Each menu entry holds a text, a UI channel type and a value. indexForType finds a row from the
// type of a routed channel, indexForValue from a source type the user chose. The rows of the
// routing mode menu must stay in the order of the mode constants, because a mode is passed to
// setCurrentIndex directly as a row.
cQtFxBackPanelDriver::cQtFxBackPanelDriver(UBYTE unit, cChannelManager* channels)
    : cKoDriverBase(CMNET_OBJ_SCAN_ON_DEMAND), mChannels(channels), mCleaner(new cDriverCleaner(this)),
      mRoutingModeMenu(new cMenuModel(QStringLiteral("RoutingModeModel"),
                                      {{QStringLiteral("Unassigned"), 0, FX_ROUTING_MODE_UNASSIGNED},
                                       {QStringLiteral("Insert"), 0, FX_ROUTING_MODE_INSERT},
                                       {QStringLiteral("Mix->Return"), 0, FX_ROUTING_MODE_MIX_RETURN}},
                                      this)),
      mInsertTypeMenu(new cMenuModel(QStringLiteral("InsertTypeModel"),
                                     {{QStringLiteral("Input"), cChannel::INPUT, FX_SOURCE_TYPE_INSERT_INPUT},
                                      {QStringLiteral("Group"), cChannel::GROUP, FX_SOURCE_TYPE_INSERT_GROUP},
                                      {QStringLiteral("Aux"), cChannel::AUX, FX_SOURCE_TYPE_INSERT_AUX},
                                      {QStringLiteral("Main"), cChannel::MAIN_LR, FX_SOURCE_TYPE_INSERT_MAIN},
                                      {QStringLiteral("Matrix"), cChannel::MATRIX, FX_SOURCE_TYPE_INSERT_MATRIX}},
                                     this)),
      mDirectOutFxMenu(
          new cMenuModel(QStringLiteral("DirectOutFxModel"),
                         {{QStringLiteral("FX Send"), cChannel::FX_SEND, FX_SOURCE_TYPE_DIRECT_OUT_FX_SEND},
                          {QStringLiteral("Group"), cChannel::GROUP, FX_SOURCE_TYPE_DIRECT_OUT_GROUP},
                          {QStringLiteral("Aux"), cChannel::AUX, FX_SOURCE_TYPE_DIRECT_OUT_AUX},
                          {QStringLiteral("Main"), cChannel::MAIN_LR, FX_SOURCE_TYPE_DIRECT_OUT_MAIN},
                          {QStringLiteral("Matrix"), cChannel::MATRIX, FX_SOURCE_TYPE_DIRECT_OUT_MATRIX},
                          {QStringLiteral("Ip Direct Out"), cChannel::INPUT, FX_SOURCE_TYPE_DIRECT_OUT_INPUT}},
                         this)),
      mDirectOutNoFxMenu(
          new cMenuModel(QStringLiteral("DirectOutNoFxModel"),
                         {{QStringLiteral("Group"), cChannel::GROUP, FX_SOURCE_TYPE_DIRECT_OUT_GROUP},
                          {QStringLiteral("Aux"), cChannel::AUX, FX_SOURCE_TYPE_DIRECT_OUT_AUX},
                          {QStringLiteral("Main"), cChannel::MAIN_LR, FX_SOURCE_TYPE_DIRECT_OUT_MAIN},
                          {QStringLiteral("Matrix"), cChannel::MATRIX, FX_SOURCE_TYPE_DIRECT_OUT_MATRIX},
                          {QStringLiteral("Ip Direct Out"), cChannel::INPUT, FX_SOURCE_TYPE_DIRECT_OUT_INPUT}},
                         this)),
      mChannelMenu(new cMenuModel(QStringLiteral("Channels"), this)), mMessage(kParamMessageLength, TD_MT_PARAM),
      mInsertMessage(kInsertMessageLength, TD_MT_PARAM)
{
    // UpdateFxRoute carries UBYTE arguments, and Qt needs the type registered by name to queue
    // them when the signal is emitted on another thread.
    qRegisterMetaType<UBYTE>("UBYTE");
    SelectUnit(unit);
    mQueue.reserve(4);
    // Needs the unit selected above, and must precede the snapshot below, which reads the row of
    // mDirectOutMenu.
    EnsureDirectOutMenu();
    mApplied[kModeMenu] = mRoutingModeMenu->currentIndex();
    mApplied[kInsertMenu] = mInsertTypeMenu->currentIndex();
    mApplied[kDirectOutMenu] = mDirectOutMenu->currentIndex();
    mApplied[kChannelMenu] = mChannelMenu->currentIndex();
    // These two bytes stay the same for every router message; SendRouterMessage fills in only
    // bytes 2 to 6.
    mMessage[0] = DEST_ROUTER;
    mMessage[1] = DEST_ROUTER;
    Register(DEST_ROUTER, kParamConnect, 0);
    Register(DEST_ROUTER, kParamDisconnect, 0);
    Register(DEST_SCENEMANAGER, PARAM_BASE_SCENE_RECALL, 0);
    Register(DEST_SCENEMANAGER, PARAM_BASE_SHOW_RECALL, 0);
    Register(DEST_REGISTRY, PARAM_BASE_NV_UPDATE, 0);
    // Connected before the first ReadRouting, whose result reaches the menus only through this
    // signal.
    connect(this, &cQtFxBackPanelDriver::UpdateFxRoute, this, &cQtFxBackPanelDriver::UpdateFxRouteSlot);
    ReadRouting(true);
}

cQtFxBackPanelDriver::~cQtFxBackPanelDriver()
{
    // The bound drivers are removed under the same lock that BindDrivers holds while creating or
    // retargeting them.
    cCMNetLocker lock;
    mCleaner->Clean();
}

// Moves the panel to another unit's return and send channels without touching the menus; the
// caller reads the routing afterwards. Without a channel manager both channels are null. Selecting
// the current unit again returns early and emits nothing.
void cQtFxBackPanelDriver::SelectUnit(UBYTE unit)
{
    if (unit == mUnit)
        return;
    mUnit = unit;
    emit fxReturnChannelIndexChanged();
    cChannel* ret = mChannels != nullptr ? mChannels->GetAudioChannelByIndex(kFirstFxReturn + unit) : nullptr;
    cChannel* send = mChannels != nullptr ? mChannels->GetAudioChannelByIndex(kFirstFxSend + unit) : nullptr;
    if (ret != mReturnChannel)
    {
        mReturnChannel = ret;
        emit returnChannelChanged();
    }
    if (send != mSendChannel)
    {
        mSendChannel = send;
        emit sendChannelChanged();
    }
}

// Deactivating only records the flag and leaves the unit and menus as they are. On activation the
// unit must be selected first, because ReadRouting and the choice of direct-out menu both depend
// on mUnit.
void cQtFxBackPanelDriver::SetFxUnit(UBYTE unit, bool active)
{
    mActive = active;
    if (!active)
        return;
    SelectUnit(unit);
    ReadRouting(false);
    EnsureDirectOutMenu();
}

// Fetches the unit's stored route and passes it on as if it had just arrived. With no live state,
// or a unit beyond the stored inputs, the zeroed route has type 0 and shows as unassigned. force
// makes the channel list be rebuilt even when its channel type is unchanged, as needed after a
// recall that may have changed which channels are configured.
void cQtFxBackPanelDriver::ReadRouting(bool force)
{
    sNVRouting route{};
    {
        // The route is copied inside this scope so that the lock is released before the signals
        // below go out.
        cCMNetLocker lock;
        const sNVData* state = LiveState();
        if (state != nullptr && mUnit < NV_NUM_FX_INPUTS)
            route = state->fxInputs[mUnit].route;
    }
    UpdateFXRouting(route.index, route.type, force);
    emit DrvConfigChanged();
}

// Translates a router source into a routing mode and a channel index, then emits them. An unknown
// type is logged and shown as unassigned. The signal goes out even when nothing changed, so menus
// with unsent edits are set back to the route in force.
void cQtFxBackPanelDriver::UpdateFXRouting(UWORD index, UBYTE type, bool force)
{
    UBYTE mode = FX_ROUTING_MODE_UNASSIGNED;
    UBYTE channel = 0;
    // An index too large for a byte becomes kNoChannel instead of wrapping: 300 would otherwise
    // turn into channel 44.
    const UBYTE byteIndex = index <= 0xFF ? UBYTE(index) : kNoChannel;
    switch (type)
    {
        case 0: break;
        case kSourceInsertSend:
            mode = FX_ROUTING_MODE_INSERT;
            channel = byteIndex;
            break;
        case kSourceDirectOut:
            mode = FX_ROUTING_MODE_MIX_RETURN;
            channel = byteIndex;
            break;
        case kSourceMixBus:
        {
            // The FX send whose mix bus it is.
            for (int send = kFirstFxSend; send <= kFirstFxSend + 6; ++send)
            {
                // A mix bus source names a bus, not a channel, so the channel table is searched
                // backwards. SendRoute does the forward step when it sends the busIndex of the
                // chosen FX send.
                if (ChannelType(unsigned(send)) == CH_TYPE_FX_SEND && gChannelTable[send].busIndex == index)
                {
                    mode = FX_ROUTING_MODE_MIX_RETURN;
                    channel = UBYTE(send);
                    break;
                }
            }
            if (mode == FX_ROUTING_MODE_UNASSIGNED)
                LOG_ERROR("%s Invalid Mix ID %d routed to FX Unit %d", "UpdateFXRouting", int(index), int(mUnit));
            break;
        }
        default: LOG_ERROR("%s Invalid FXRouting Type %d", "UpdateFXRouting", int(type)); break;
    }
    emit UpdateFxRoute(mode, channel, force);
}

// The two menus differ by the leading FX Send row, so the same source sits on different rows:
// Group is row 1 with it and row 0 without it. Rows must not be carried over from one menu to the
// other.
cMenuModel* cQtFxBackPanelDriver::UnitDirectOutMenu() const
{
    return mUnit < kUnitsWithFxSend ? mDirectOutFxMenu : mDirectOutNoFxMenu;
}

// Swaps the menu only when the unit needs the other one. The new menu starts on row 0, since it
// may still hold the row from its last use.
void cQtFxBackPanelDriver::EnsureDirectOutMenu()
{
    cMenuModel* menu = UnitDirectOutMenu();
    if (menu == mDirectOutMenu)
        return;
    mDirectOutMenu = menu;
    mDirectOutMenu->setCurrentIndex(0);
    emit directOutModelChanged();
}

// Gives the channel preselected when the user picks a source type. The table is indexed by source
// type, so its order must follow those constants: type 2 gives channel 72, and type 0 gives
// kNoChannel. Values outside the table also give kNoChannel.
int cQtFxBackPanelDriver::FirstChannelOfSourceType(int type)
{
    static constexpr UBYTE kFirst[NUMBER_OF_FX_SOURCE_TYPES] = {kNoChannel, 0,  72, 88,  104, 115,
                                                                107,        72, 88, 104, 115, 0};
    return type >= 0 && type < NUMBER_OF_FX_SOURCE_TYPES ? kFirst[type] : kNoChannel;
}

// Null when no row is current, because qobject_cast passes a null item through.
cChannel* cQtFxBackPanelDriver::MenuChannel() const
{
    const auto* item = qobject_cast<const cChannelMenuItem*>(mChannelMenu->itemAtCurrentIndex());
    return item != nullptr ? item->channel() : nullptr;
}

// Points the channel list at the given channel and returns its UI channel type, or -1 if there is
// none. The list holds the configured channels of that one type and is rebuilt only when the type
// changes or force is set. FX sends and returns are not listed: their type is still returned, but
// the list is empty and no row is current.
int cQtFxBackPanelDriver::SelectSourceChannel(int channelIndex, bool force)
{
    cChannel* channel = nullptr;
    int type = -1;
    if (channelIndex != kNoChannel && mChannels != nullptr)
    {
        // An index without an audio channel selects none.
        channel = mChannels->GetAudioChannelByIndex(channelIndex);
        type = channel != nullptr ? int(channel->uiChannelType()) : -1;
    }
    const bool listed = type != -1 && type != cChannel::FX_RETURN && type != cChannel::FX_SEND;
    if (type != mListedType || force)
    {
        mListedType = type;
        // The current row is cleared before the items are deleted, so the menu does not point at a
        // row that is going away.
        mChannelMenu->setCurrentIndex(-1);
        DeleteModelItems(mChannelMenu->items());
        // A listed type implies that mChannels is not null, since the type was read from one of
        // its channels. A null list simply leaves the menu empty.
        const cChannelManager::tChannelList* list =
            listed ? mChannels->ConfiguredChannelsForUIChannelType(cChannel::eUIChannelType(type)) : nullptr;
        for (int row = 0; list != nullptr && row < list->count(); ++row)
            mChannelMenu->AddChannelItem(list->items().at(row));
        emit channelModelChanged();
    }
    mChannelMenu->setCurrentIndex(listed && channel != nullptr ? mChannelMenu->IndexOfChannel(channel) : -1);
    EnsureDirectOutMenu();
    return type;
}

void cQtFxBackPanelDriver::SetInsertInfoText(const QString& text)
{
    if (text == mInsertInfoText)
        return;
    mInsertInfoText = text;
    emit insertInfoTextChanged();
}

// Makes the given route the applied one: sets all menus, records their rows, and refreshes the
// texts, channels and drivers that depend on it. The channel list comes first, because the
// returned type selects the row in the source menu and MenuChannel reads the new list. In each
// mode the source menu that does not belong to it is cleared to -1.
void cQtFxBackPanelDriver::UpdateFxRouteSlot(UBYTE RoutingMode, UBYTE Channel, bool bForceModelUpdate)
{
    const int type =
        SelectSourceChannel(RoutingMode != FX_ROUTING_MODE_UNASSIGNED ? Channel : kNoChannel, bForceModelUpdate);
    mRoutingModeMenu->setCurrentIndex(RoutingMode);
    const cChannel* menuChannel = MenuChannel();
    const cChannel* main = mChannels != nullptr ? mChannels->mainLRChannel() : nullptr;
    if (RoutingMode == FX_ROUTING_MODE_MIX_RETURN)
    {
        EnsureDirectOutMenu();
        mInsertTypeMenu->setCurrentIndex(-1);
        mDirectOutMenu->setCurrentIndex(mDirectOutMenu->indexForType(type));
        const int value = CurrentValue(mDirectOutMenu);
        if (value == FX_SOURCE_TYPE_DIRECT_OUT_MAIN && main != nullptr)
        {
            SetInsertInfoText(main->designator());
        }
        else if (value == FX_SOURCE_TYPE_DIRECT_OUT_FX_SEND)
        {
            const cChannel* send =
                mChannels != nullptr ? mChannels->GetChannel(kFirstFxSend + mUnit, cChannel::FX_SEND) : nullptr;
            SetInsertInfoText(send != nullptr ? send->shortDesignator() : QString());
        }
        else if (menuChannel != nullptr)
        {
            SetInsertInfoText(menuChannel->designator());
        }
    }
    else if (RoutingMode == FX_ROUTING_MODE_INSERT)
    {
        mDirectOutMenu->setCurrentIndex(-1);
        mInsertTypeMenu->setCurrentIndex(mInsertTypeMenu->indexForType(type));
        const int value = CurrentValue(mInsertTypeMenu);
        if (value == FX_SOURCE_TYPE_INSERT_MAIN && main != nullptr)
            SetInsertInfoText(QStringLiteral("Insert - ") + main->designator());
        else if (menuChannel != nullptr)
            SetInsertInfoText(QStringLiteral("Insert - ") + menuChannel->designator());
    }
    else
    {
        mInsertTypeMenu->setCurrentIndex(-1);
        mDirectOutMenu->setCurrentIndex(-1);
        SetInsertInfoText(QStringLiteral("Unassigned"));
    }
    // Recorded only after every menu has its final row. UpdateShowApplyCancel below then finds no
    // difference and withdraws both flags.
    mApplied[kModeMenu] = mRoutingModeMenu->currentIndex();
    mApplied[kInsertMenu] = mInsertTypeMenu->currentIndex();
    mApplied[kDirectOutMenu] = mDirectOutMenu->currentIndex();
    mApplied[kChannelMenu] = mChannelMenu->currentIndex();
    if (Channel != mAppliedChannel)
    {
        mAppliedChannel = Channel;
        emit appliedChannelIndexChanged();
    }
    const int mode = CurrentValue(mRoutingModeMenu);
    if (mode != mAppliedRoutingMode)
    {
        mAppliedRoutingMode = mode;
        emit appliedRoutingModeChanged();
    }
    // FX sends have no row in the channel list, so MenuChannel would give null for them; they and
    // Main LR are looked up directly.
    cChannel* source = nullptr;
    if (mAppliedChannel == kMainLR)
        source = mChannels != nullptr ? mChannels->mainLRChannel() : nullptr;
    else if (mAppliedChannel >= kFirstFxSend && mAppliedChannel <= kFirstFxSend + 7)
        source = mChannels != nullptr ? mChannels->GetAudioChannelByIndex(mAppliedChannel) : nullptr;
    else
        source = MenuChannel();
    if (source != mSourceChannel)
    {
        mSourceChannel = source;
        emit sourceChannelChanged();
    }
    UpdateShowApplyCancel();
    // Comes after mAppliedChannel is updated, since the source drivers are aimed at that channel.
    BindDrivers();
}

// Compares rows instead of counting edits, so going back to the applied rows by hand hides apply
// and cancel again. Apply needs a usable source as well: after a switch to Insert with an empty
// channel list, cancel is offered while apply stays disabled.
void cQtFxBackPanelDriver::UpdateShowApplyCancel()
{
    const int current[4] = {mRoutingModeMenu->currentIndex(), mInsertTypeMenu->currentIndex(),
                            mDirectOutMenu->currentIndex(), mChannelMenu->currentIndex()};
    bool differs = false;
    for (int m = 0; m < 4 && !differs; ++m)
        differs = current[m] != mApplied[m];
    if (differs != mShowApplyCancel)
    {
        mShowApplyCancel = differs;
        emit showApplyCancelChanged();
    }
    const bool enabled = differs && SourceChosen();
    if (enabled != mApplyEnabled)
    {
        mApplyEnabled = enabled;
        emit applyEnabledChanged();
    }
}

// Tells whether the menus describe a complete route. UpdateShowApplyCancel and applyChanges share
// this test, so the enabled state and the refusal agree.
bool cQtFxBackPanelDriver::SourceChosen() const
{
    const int mode = mRoutingModeMenu->currentIndex();
    if (mode == FX_ROUTING_MODE_UNASSIGNED)
        return true;
    const int value = CurrentValue(mode == FX_ROUTING_MODE_INSERT ? mInsertTypeMenu : mDirectOutMenu);
    if (value < 0)
        return false;
    // Main LR and the unit's own FX send need no row of the channel list.
    if (value == FX_SOURCE_TYPE_INSERT_MAIN || value == FX_SOURCE_TYPE_DIRECT_OUT_MAIN ||
        value == FX_SOURCE_TYPE_DIRECT_OUT_FX_SEND)
        return true;
    return MenuChannel() != nullptr;
}

// Aims the source drivers at the applied channel and the return drivers at the unit's own FX
// return. The first six calls form three pairs, a parameter driver and a CC driver on the same
// address; change the address in both or they drift apart. The signals are emitted with the lock
// still held, so directly connected slots run inside it.
void cQtFxBackPanelDriver::BindDrivers()
{
    cCMNetLocker lock;
    const UBYTE ch = mAppliedChannel;
    const UBYTE ret = UBYTE(kFirstFxReturn + mUnit);
    constexpr auto style = CMNET_OBJ_SCAN_ON_DEMAND;
    cDriverCleaner& c = *mCleaner;
    if (c.CreateOrRetargetParamDriver(&mSourceTrimDriver, 25, DEST_MIXER, ch, 0, ch, true, false, style))
        emit sourceTrimDriverChanged();
    if (c.CreateOrRetargetNonLinearCCDriver(&mSourceTrimCCDriver, &gFaderLawLookup, 25, DEST_MIXER, ch, 0, ch, true,
                                            false, style))
        emit sourceTrimCCDriverChanged();
    if (c.CreateOrRetargetParamDriver(&mSourceSendDriver, 14, DEST_MIXER, ch, 32, 32, true, true, style))
        emit sourceSendDriverChanged();
    if (c.CreateOrRetargetNonLinearCCDriver(&mSourceSendCCDriver, &gFaderLawLookup, 14, DEST_MIXER, ch, 32, 32, true,
                                            true, style))
        emit sourceSendCCDriverChanged();
    if (c.CreateOrRetargetParamDriver(&mReturnSendDriver, 14, DEST_MIXER, ret, 32, 32, true, true, style))
        emit returnSendDriverChanged();
    if (c.CreateOrRetargetNonLinearCCDriver(&mReturnSendCCDriver, &gFaderLawLookup, 14, DEST_MIXER, ret, 32, 32, true,
                                            true, style))
        emit returnSendCCDriverChanged();
    if (c.CreateOrRetargetParamDriver(&mReturnPeqInDriver, 26, DEST_PEQ, ret, 0, ret, true, false, style))
        emit returnPeqInDriverChanged();
    if (c.CreateOrRetargetParamDriver(&mInsertInDriver, 12, DEST_INSERT, ch, 0, ch, true, false, style))
        emit insertInDriverChanged();
}

// Switches the edited mode and gives it a starting source: Input for Insert, and for Mix->Return
// the unit's own FX send, or Group on units without one. Choosing the current mode again returns
// early, which keeps the source already picked.
void cQtFxBackPanelDriver::setRouteMode(int index)
{
    // A negative row names no mode.
    if (index < 0 || index >= NUMBER_OF_FX_ROUTING_MODES || index == mRoutingModeMenu->currentIndex())
        return;
    mRoutingModeMenu->setCurrentIndex(index);
    if (index == FX_ROUTING_MODE_MIX_RETURN)
        setSourceType(mUnit < kUnitsWithFxSend ? FX_SOURCE_TYPE_DIRECT_OUT_FX_SEND : FX_SOURCE_TYPE_DIRECT_OUT_GROUP);
    else
        setSourceType(index == FX_ROUTING_MODE_INSERT ? FX_SOURCE_TYPE_INSERT_INPUT : FX_SOURCE_TYPE_UNASSIGNED);
}

void cQtFxBackPanelDriver::setSourceType(int type)
{
    // No menu offers a type outside 0-11.
    if (type < 0 || type >= NUMBER_OF_FX_SOURCE_TYPES)
        return;
    // Relies on the order of the constants: unassigned, then the insert types, then the direct-out
    // types from FX send upwards. The highest range must be tested first.
    if (type >= FX_SOURCE_TYPE_DIRECT_OUT_FX_SEND)
    {
        mInsertTypeMenu->setCurrentIndex(-1);
        EnsureDirectOutMenu();
        mDirectOutMenu->setCurrentIndex(mDirectOutMenu->indexForValue(type));
    }
    else if (type >= FX_SOURCE_TYPE_INSERT_INPUT)
    {
        mDirectOutMenu->setCurrentIndex(-1);
        mInsertTypeMenu->setCurrentIndex(mInsertTypeMenu->indexForValue(type));
    }
    else
    {
        mInsertTypeMenu->setCurrentIndex(-1);
        mDirectOutMenu->setCurrentIndex(-1);
    }
    SelectSourceChannel(FirstChannelOfSourceType(type), false);
    UpdateShowApplyCancel();
}

// Leaves the routing mode as it is. SourceChosen and applyChanges read only the menu that belongs
// to the current mode, so a row set here counts only in Insert mode.
void cQtFxBackPanelDriver::setInsertSourceTypeIndex(int index)
{
    // The pages pass rows of the menu; anything else selects nothing.
    if (index < 0 || index >= mInsertTypeMenu->items()->count())
        return;
    mDirectOutMenu->setCurrentIndex(-1);
    mInsertTypeMenu->setCurrentIndex(index);
    SelectSourceChannel(FirstChannelOfSourceType(CurrentValue(mInsertTypeMenu)), false);
    UpdateShowApplyCancel();
}

// The meaning of a row depends on the unit's menu: row 0 is FX Send or Group. CurrentValue
// therefore turns the row into a source type before the first channel is looked up.
void cQtFxBackPanelDriver::setDirectOutSourceTypeIndex(int index)
{
    if (index < 0 || index >= mDirectOutMenu->items()->count())
        return;
    mInsertTypeMenu->setCurrentIndex(-1);
    mDirectOutMenu->setCurrentIndex(index);
    SelectSourceChannel(FirstChannelOfSourceType(CurrentValue(mDirectOutMenu)), false);
    UpdateShowApplyCancel();
}

// Picks a channel within the type already listed; the list itself is not rebuilt.
void cQtFxBackPanelDriver::setSourceModelIndex(int index)
{
    mChannelMenu->setCurrentIndex(index);
    UpdateShowApplyCancel();
}

// Sends the applied route through the slot again, which puts all menus back. A mode row of -1 is
// replaced by 0 because the cast to UBYTE would make it 255.
void cQtFxBackPanelDriver::cancelChanges()
{
    emit UpdateFxRoute(UBYTE(mApplied[kModeMenu] < 0 ? 0 : mApplied[kModeMenu]), mAppliedChannel, false);
}

// Turns the menu rows into a route, queues it for ActionTick and shows it at once as applied,
// without waiting for a router message.
void cQtFxBackPanelDriver::applyChanges()
{
    // A mode that routes a channel, with no channel chosen (an empty list,
    // say, with no group configured), would otherwise fall back to channel
    // 0 and route Input 1, which the user never picked: refused instead.
    if (!SourceChosen())
    {
        LOG_ERROR("%s No source channel chosen for FX Unit %d; nothing applied", "applyChanges", int(mUnit));
        return;
    }
    const int mode = mRoutingModeMenu->currentIndex();
    int sourceType = FX_SOURCE_TYPE_UNASSIGNED;
    int channel = 0;
    const cChannel* menuChannel = MenuChannel();
    // The fallback 0 serves the sources that need no list row and set their own channel below; for
    // the others SourceChosen has already required a row.
    const int menuIndex = menuChannel != nullptr ? menuChannel->channelIndex() : 0;
    if (mode == FX_ROUTING_MODE_INSERT)
    {
        const int value = CurrentValue(mInsertTypeMenu);
        if (value == FX_SOURCE_TYPE_INSERT_MAIN)
        {
            sourceType = value;
            channel = kMainLR;
        }
        else if (value >= 0)
        {
            sourceType = value;
            channel = menuIndex;
        }
    }
    else if (mode == FX_ROUTING_MODE_MIX_RETURN)
    {
        const int value = CurrentValue(mDirectOutMenu);
        if (value == FX_SOURCE_TYPE_DIRECT_OUT_MAIN)
        {
            sourceType = value;
            channel = kMainLR;
        }
        else if (value == FX_SOURCE_TYPE_DIRECT_OUT_FX_SEND)
        {
            // The channel follows from the unit, as FX sends are not in the channel list.
            sourceType = value;
            channel = kFirstFxSend + mUnit;
        }
        else if (value >= 0)
        {
            sourceType = value;
            channel = menuIndex;
        }
    }
    else if (mode != FX_ROUTING_MODE_UNASSIGNED)
    {
        LOG_ERROR("%s Invalid RoutingMode:%d", "applyChanges", mode);
    }
    const int sentMode = mode >= 0 && mode < NUMBER_OF_FX_ROUTING_MODES ? mode : FX_ROUTING_MODE_UNASSIGNED;
    {
        // The route is queued before the scan is requested, so the resulting tick finds it. It
        // carries its own unit, so selecting another unit before the tick does not redirect it.
        cDriverMutexLocker lock(mMutex);
        mQueue.push_back({mUnit, sentMode, sourceType, channel});
        mPending = true;
    }
    CMNetRequestScan(this);
    emit UpdateFxRoute(UBYTE(sentMode), UBYTE(channel), false);
}

// Sends the queued routes in the order they were applied. They are copied out first, so mMutex is
// not held while sending and applyChanges need not wait for it. Clearing the vector keeps the
// storage reserved in the constructor.
void cQtFxBackPanelDriver::ActionTick()
{
    std::vector<sFxRoute> routes;
    bool pending = false;
    {
        cDriverMutexLocker lock(mMutex);
        routes = mQueue;
        pending = mPending;
        mQueue.clear();
        mPending = false;
    }
    if (!pending)
        return;
    for (const sFxRoute& route : routes)
        SendRoute(route);
}

// Fills bytes 2 to 6 of the shared message; EntrypointMessage reads the same layout. Releasing the
// input of unit 2 gives kParamDisconnect, 0, 0, 2, kSinkFxInput.
void cQtFxBackPanelDriver::SendRouterMessage(UBYTE param, UBYTE srcIndex, UBYTE srcType, UBYTE sinkIndex,
                                             UBYTE sinkType)
{
    mMessage[2] = param;
    mMessage[3] = srcIndex;
    mMessage[4] = srcType;
    mMessage[5] = sinkIndex;
    mMessage[6] = sinkType;
    Send(mMessage);
}

void cQtFxBackPanelDriver::SendRoute(const sFxRoute& route)
{
    const UBYTE unit = UBYTE(route.unit);
    const UBYTE ret = UBYTE(kFirstFxReturn + unit);
    switch (route.routingMode)
    {
        case FX_ROUTING_MODE_UNASSIGNED:
            // Two links are released: the source feeding the unit's input and the source feeding
            // its return channel. A disconnect names only the sink, so the source fields are 0.
            SendRouterMessage(kParamDisconnect, 0, 0, unit, kSinkFxInput);
            SendRouterMessage(kParamDisconnect, 0, 0, ret, kSinkChannelSource);
            return;
        case FX_ROUTING_MODE_INSERT:
        {
            if (route.sourceType < FX_SOURCE_TYPE_INSERT_INPUT || route.sourceType > FX_SOURCE_TYPE_INSERT_MATRIX)
            {
                LOG_ERROR("%s Invalid FX Routing. RoutingMode:%d SourceType:%d", "SendFxRouteMsg", 1, route.sourceType);
                return;
            }
            const UBYTE channel = UBYTE(route.channel);
            UBYTE insertIn = 0;
            const sNVData* state = LiveState();
            // The channel's present insert switch is carried over only where bypass is enabled for
            // it; otherwise 0 is sent. The range test comes before the array access.
            if (state != nullptr && channel < NV_NUM_CHANNELS && ChannelInsertBypassEnabled(channel))
                insertIn = state->channels[channel].insertIn ? 1 : 0;
            BuildInsertMessage(mInsertMessage, channel, {unit, kSinkFxInput, 0}, {}, {unit, kReturnFxUnit, 0}, insertIn,
                               0);
            Send(mInsertMessage);
            return;
        }
        case FX_ROUTING_MODE_MIX_RETURN:
        {
            if (route.sourceType < FX_SOURCE_TYPE_DIRECT_OUT_FX_SEND ||
                route.sourceType > FX_SOURCE_TYPE_DIRECT_OUT_INPUT)
            {
                LOG_ERROR("Invalid FX Routing. RoutingMode:%d SourceType:%d", route.routingMode, route.sourceType);
                return;
            }
            const sNVData* state = LiveState();
            // The FX output is connected to the return channel only if that channel has no input
            // source yet, so a source patched there is kept. Without a live state the return
            // counts as taken.
            const bool returnFree = state != nullptr && state->channels[ret].inputSource.type == 0;
            const UBYTE channel = UBYTE(route.channel);
            if (route.sourceType == FX_SOURCE_TYPE_DIRECT_OUT_FX_SEND)
                SendRouterMessage(kParamConnect, gChannelTable[channel].busIndex, kSourceMixBus, unit, kSinkFxInput);
            else
                SendRouterMessage(kParamConnect, channel, kSourceDirectOut, unit, kSinkFxInput);
            if (returnFree)
                SendRouterMessage(kParamConnect, unit, kSourceFxOutput, ret, kSinkChannelSource);
            return;
        }
        default: LOG_ERROR("Invalid FX Routing. RoutingMode %d. \r\n", route.routingMode); return;
    }
}

// Follows routing changes announced by the router, for this unit's inputs only. Bytes 3 to 6 are
// read only after the full length is confirmed, while three bytes are enough for the recall
// notices handled in OtherCMNetMessage.
void cQtFxBackPanelDriver::EntrypointMessage(cCMNetMessage& msg)
{
    if (msg.GetType() != TD_MT_PARAM || msg.GetLength() < 3)
        return;
    const UBYTE dest = msg[1];
    const UBYTE param = msg[2];
    if (dest == DEST_ROUTER && (param == kParamConnect || param == kParamDisconnect))
    {
        if (msg.GetLength() < kParamMessageLength)
        {
            LOG_ERROR("%s Unexpected Length:%u", "cQtFxBackPanelDriver::EntrypointMessage", msg.GetLength());
            return;
        }
        if ((msg[6] != kSinkFxInput && msg[6] != kSinkFxInputRight) || msg[5] != mUnit)
            return;
        // A connect carries the source in bytes 3 and 4. A disconnect is passed on as type 0,
        // which UpdateFXRouting shows as unassigned.
        if (param == kParamConnect)
            UpdateFXRouting(msg[3], msg[4], false);
        else
            UpdateFXRouting(0, 0, false);
        return;
    }
    OtherCMNetMessage(dest, msg);
}

// A scene or show recall or a whole-state update can replace the route without a router message,
// so it is read again from the mirror. The forced read also rebuilds the channel list. Other
// parameters of the scene manager and registry are ignored, as are other router parameters.
void cQtFxBackPanelDriver::OtherCMNetMessage(UBYTE dest, cCMNetMessage& msg)
{
    const UBYTE param = msg.GetLength() > 2 ? msg[2] : 0;
    if (dest == DEST_SCENEMANAGER || dest == DEST_REGISTRY)
    {
        const bool recall = dest == DEST_SCENEMANAGER
                                ? param == PARAM_BASE_SCENE_RECALL || param == PARAM_BASE_SHOW_RECALL
                                : param == PARAM_BASE_NV_UPDATE;
        if (recall)
            ReadRouting(true);
        return;
    }
    if (dest != DEST_ROUTER)
        LOG_ERROR("Unexpected destination:%d", int(dest));
}
