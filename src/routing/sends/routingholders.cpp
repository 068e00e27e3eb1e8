/*
 * Keeps the routing and insert drivers of the selected channel and moves them when the selection
 * changes. UpdateDrivers is the one path for both construction and later selections: a driver is
 * made the first time it is needed and retargeted after that, so its pointer stays valid for QML
 * and its change signal is emitted just once. The source menu is different: its driver and model
 * pointers only refer to objects held elsewhere in the holder, and they switch with the kind of
 * channel.
 */
#include "routing/sends/routingholders.h"

#include "channels/strips/channel.h"
#include "protocol/core/endpoint.h"
#include "routing/sends/sendpackages.h"

namespace
{
// mFollow[i] is bound to parameter 20 + i, so the getters' indexes fix the meaning: mFollow[4],
// the mute group switch, is parameter 24.
constexpr UBYTE kParamFirstFollow = 20;  // 20 to 24
}  // namespace

// In the Channel Source menu the last number of an entry is not its row: rows 0 to 3 carry 0, 2, 4
// and 3, so reordering the rows must not renumber them.
cRoutingSettingsDriverHolder::cRoutingSettingsDriverHolder(cChannel* channel, cChannelManager* owner, QObject* parent)
    : cDriverHolder(owner, parent), mCleaner(new cDriverCleaner(this)),
      mDirectOutMenu(new cMenuModel(QStringLiteral("Direct Out Source"),
                                    {{QStringLiteral("Post Preamp"), 0, 0},
                                     {QStringLiteral("Post HPF"), 0, 1},
                                     {QStringLiteral("Post Gate"), 0, 2},
                                     {QStringLiteral("Post Insert Return"), 0, 3},
                                     {QStringLiteral("Post PEQ"), 0, 4},
                                     {QStringLiteral("Post Compressor"), 0, 5},
                                     {QStringLiteral("Post Delay"), 0, 6}},
                                    this)),
      mChannelSourceMenu(new cMenuModel(QStringLiteral("Channel Source"),
                                        {{QStringLiteral("Post Preamp"), 0, 0},
                                         {QStringLiteral("Post PEQ"), 0, 2},
                                         {QStringLiteral("Post Compressor"), 0, 4},
                                         {QStringLiteral("Post Delay/AMM"), 0, 3}},
                                        this))
{
    mDirectOutSourceDriver = new cParamDriver(kParamDirectOutSource, DEST_MIXER, CMNET_OBJ_SCAN_ON_DEMAND);
    mCleaner->Register(&mDirectOutSourceDriver);
    for (int i = 0; i < 5; ++i)
    {
        mFollow[i] = new cParamDriver(UBYTE(kParamFirstFollow + i), DEST_MIXER, CMNET_OBJ_SCAN_ON_DEMAND);
        mCleaner->Register(&mFollow[i]);
    }
    // Comes last, because for an input it hands out mDirectOutSourceDriver, which must exist by
    // then.
    UpdateDrivers(channel);
}

cRoutingSettingsDriverHolder::~cRoutingSettingsDriverHolder()
{
    cCMNetLocker lock;
    // The menu pointers are aliases of drivers and models that are about to go. They are cleared
    // and announced first, so that bindings let go of them before the cleaner runs.
    if (mSourceMenuDriver != nullptr)
    {
        mSourceMenuDriver = nullptr;
        emit sourceMenuDriverChanged();
    }
    if (mSourceMenuModel != nullptr)
    {
        mSourceMenuModel = nullptr;
        emit sourceMenuModelChanged();
    }
    mCleaner->Clean();
}

// The slot is filled before the notification, so a listener that reads the property gets the new
// driver. A retarget keeps the pointer and needs no notification.
template <class D>
void cRoutingSettingsDriverHolder::BindSwitch(D** slot, void (cRoutingSettingsDriverHolder::*notify)(), UBYTE mix,
                                              bool polarity)
{
    if (*slot != nullptr)
    {
        (*slot)->Retarget(mix);
        return;
    }
    *slot = new D(mix, polarity);
    (this->*notify)();
    mCleaner->Register(slot);
}

void cRoutingSettingsDriverHolder::UpdateDrivers(cChannel* channel)
{
    // The range test relies on the enum order from INPUT to MAIN_LR. Outside it everything stays
    // on the previous channel.
    if (channel == nullptr || channel->uiChannelType() < cChannel::INPUT ||
        channel->uiChannelType() > cChannel::MAIN_LR)
        return;
    const int type = channel->uiChannelType();
    cParamDriver* driver = nullptr;
    cMenuModel* menu = nullptr;
    if (type == cChannel::INPUT)
    {
        driver = mDirectOutSourceDriver;
        menu = mDirectOutMenu;
    }
    else if (type == cChannel::AUX || type == cChannel::FX_SEND)
    {
        const UBYTE ch = UBYTE(channel->channelIndex());
        mCleaner->CreateOrRetargetParamDriver(&mChannelSourceDriver, kParamChannelSource, DEST_MIXER, ch, 0, ch, true,
                                              false, CMNET_OBJ_SCAN_ON_DEMAND);
        driver = mChannelSourceDriver;
        menu = mChannelSourceMenu;
    }
    // From one aux mix to another the driver is the same object, only retargeted, so nothing is
    // announced; from an input to an aux mix both pointers change.
    if (driver != mSourceMenuDriver)
    {
        mSourceMenuDriver = driver;
        emit sourceMenuDriverChanged();
    }
    if (menu != mSourceMenuModel)
    {
        mSourceMenuModel = menu;
        emit sourceMenuModelChanged();
    }
    if (type == cChannel::AUX || type == cChannel::GROUP || type == cChannel::FX_SEND)
    {
        const UBYTE mix = sends::MixNumber(channel);
        BindSwitch(&mAllOn, &cRoutingSettingsDriverHolder::allOnDriverChanged, mix, true);
        BindSwitch(&mAllOff, &cRoutingSettingsDriverHolder::allOffDriverChanged, mix, false);
        if (type != cChannel::GROUP)
        {
            BindSwitch(&mAllPre, &cRoutingSettingsDriverHolder::allPreDriverChanged, mix, true);
            BindSwitch(&mAllPost, &cRoutingSettingsDriverHolder::allPostDriverChanged, mix, false);
        }
    }
}

// ---------------------------------------------------------------------------

cInsertDriverHolder::cInsertDriverHolder(cChannel* channel, cChannelManager* owner, QObject* parent)
    : cDriverHolder(owner, parent), mCleaner(new cDriverCleaner(this))
{
    UpdateDrivers(channel);
}

cInsertDriverHolder::~cInsertDriverHolder()
{
    cCMNetLocker lock;
    mCleaner->Clean();
    // Deleted here so that the editor goes while the lock is still held, before the base class
    // destructors run.
    delete mInsertDriver;
    mInsertDriver = nullptr;
}

void cInsertDriverHolder::UpdateDrivers(cChannel* channel)
{
    if (channel == nullptr)
        return;
    const UBYTE ch = UBYTE(channel->channelIndex());
    // insertDriver is a CONSTANT property, so the editor has to be moved and not replaced: QML
    // would not learn of a new pointer.
    if (mInsertDriver != nullptr)
        mInsertDriver->Retarget(ch, false);
    else
        mInsertDriver = new cQtInsertDriver(mChannelManager, ch, this);
    if (mCleaner->CreateOrRetargetParamDriver(&mInsertInDriver, kParamInsertIn, DEST_INSERT, ch, 0, ch, true, false,
                                              CMNET_OBJ_SCAN_ON_DEMAND))
        emit insertInDriverChanged();
}
