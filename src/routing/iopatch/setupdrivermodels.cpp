/*
 * Builds and runs the models for the signal generator and listen setup pages. The signal generator
 * model only creates drivers and releases them again. The listen model also keeps a pending
 * external-input source, as a type and an index, next to the patched one held by mPreampControls.
 * Menu changes flow through the type and selection slots into the pending pair, and UpdatePending
 * compares the two; applying sends the pending pair to the holder, while a source update from the
 * holder or a cancel reloads the menus from the patched source.
 */
#include "routing/iopatch/setupdrivermodels.h"

#include "drivers/curves/faderlaw.h"
#include "mirror/sockets/boxinfo.h"
#include "mirror/sockets/routingtype.h"
#include "mirror/sockets/socketmapperobject.h"
#include "protocol/core/endpoint.h"
#include "protocol/core/system.h"
#include "protocol/wire/destinations.h"
#include "protocol/wire/log.h"

namespace
{
constexpr UBYTE kParamSigGenType = 27;
constexpr UBYTE kParamSigGenFreq = 28;
constexpr UBYTE kParamSigGenLevel = 29;
constexpr UBYTE kParamSigGenMute = 30;
constexpr UBYTE kParamAdditive = 14;
constexpr UBYTE kParamSelFollowsPafl = 15;
constexpr UBYTE kParamLrToPafl = 16;
constexpr UBYTE kParamFollowsMix = 17;
constexpr UBYTE kParamOutputAfl = 18;
constexpr UBYTE kParamInputAfl = 19;
constexpr UBYTE kParamInputOverrideMix = 20;
constexpr UBYTE kParamExtInTrim = 22;
constexpr UBYTE kParamExtInMute = 23;
constexpr UBYTE kParamPaflOutTrim = 24;
constexpr UBYTE kParamPaflTrim = 25;
// Parameter numbers mean something only together with a destination: 14 is also kParamAdditive and
// 18 is also kParamOutputAfl, but these two go to DEST_DELAY and DEST_MIXER rather than
// DEST_MONITOR.
constexpr UBYTE kParamDelayPaflTime = 14;
constexpr UBYTE kParamMixerSendSource = 18;
constexpr int kExtInMeterPoint = 12;
constexpr UWORD kExtInSink = 0;

// Null until the system object exists; callers must handle that.
const cSocketMapperObject* SocketMaps() { return gCMNetSystem != nullptr ? gCMNetSystem->mSocketMapper : nullptr; }

// Nulls the member, announces it, deletes the driver.
template <class Owner, class Driver>
void Release(Owner* owner, Driver*& field, void (Owner::*changed)())
{
    // The order matters: a listener that reads the getter again on the signal gets null while the
    // old driver still exists, so it can let go before the delete.
    Driver* driver = field;
    field = nullptr;
    emit(owner->*changed)();
    delete driver;
}
}  // namespace

// --- signal generator ----------------------------------------------------------

cSigGenDriverModel::cSigGenDriverModel(QObject* parent)
    : QObject(parent), mSignalTypeMenu(new cMenuModel(QStringLiteral("SignalTypeModel"),
                                                      {{QStringLiteral("Sine"), 0, 0},
                                                       {QStringLiteral("White noise"), 0, 1},
                                                       {QStringLiteral("Pink noise"), 0, 2},
                                                       {QStringLiteral("Band-pass noise"), 0, 3}},
                                                      this))
{
    mSignalTypeMenu->setCurrentIndex(0);
    cCMNetLocker lock;
    mSignalTypeDriver = new cParamDriver(kParamSigGenType, DEST_MONITOR, CMNET_OBJ_SCAN_ON_DEMAND);
    mFreqDriver = new cParamDriver(kParamSigGenFreq, DEST_MONITOR, CMNET_OBJ_SCAN_ON_DEMAND);
    mLevelDriver = new cParamDriver(kParamSigGenLevel, DEST_MONITOR, CMNET_OBJ_SCAN_ON_DEMAND);
    mMuteDriver = new cParamDriver(kParamSigGenMute, DEST_MONITOR, CMNET_OBJ_SCAN_ON_DEMAND);
    mMeterDriver = new cMeteringDriver(cMeteringDriverBase::SOURCE_SIG_GEN, 0, 0, cMeteringDriverBase::SIDE_LEFT);
}

// Runs while the object is still a complete cSigGenDriverModel, so its signals can still be
// emitted. The menu is a QObject child and is not released here.
cSigGenDriverModel::~cSigGenDriverModel()
{
    cCMNetLocker lock;
    Release(this, mSignalTypeDriver, &cSigGenDriverModel::signalTypeDriverChanged);
    Release(this, mFreqDriver, &cSigGenDriverModel::freqDriverChanged);
    Release(this, mLevelDriver, &cSigGenDriverModel::levelDriverChanged);
    Release(this, mMuteDriver, &cSigGenDriverModel::muteDriverChanged);
    Release(this, mMeterDriver, &cSigGenDriverModel::meterDriverChanged);
}

// --- listen ------------------------------------------------------------------------

cPaflSetupDriverModel::cPaflSetupDriverModel(QObject* boxInfo, QObject* parent)
    : QObject(parent), mBoxInfoObject(boxInfo), mBoxInfo(dynamic_cast<cBoxInfo*>(boxInfo)),
      mCleaner(new cDriverCleaner(this))
{
    // The object is only known as a QObject, so the signal is looked up by name first; an object
    // without it is accepted and simply never triggers a rebuild.
    if (mBoxInfoObject != nullptr && mBoxInfoObject->metaObject()->indexOfSignal("BoxInfoChanged()") >= 0)
        connect(mBoxInfoObject, SIGNAL(BoxInfoChanged()), this, SLOT(BoxInfoChangedSlot()));
    mModel = ConsoleModel();

    // The last numbers run 0, 2, 4, 3 and do not follow the row order, so a row must not be taken
    // for the value.
    mInputMixSendSourceMenu = new cMenuModel(QStringLiteral("InputMixSendSource"),
                                             {{QStringLiteral("Post Preamp"), 0, 0},
                                              {QStringLiteral("Post PEQ"), 0, 2},
                                              {QStringLiteral("Post Compressor"), 0, 4},
                                              {QStringLiteral("Post Delay/AMM"), 0, 3}},
                                             this);
    mTypeMenu = new cMenuModel(QStringLiteral("ExtInSourceType"), this);
    const ULONG* types = ExtInSourceTypes();
    // Each row carries its routing type as the item's type, which the type slot reads back; the
    // row number itself has no routing meaning.
    for (int i = 0; i < EXT_IN_SOURCE_TYPE_COUNT; ++i)
        mTypeMenu->AddItem(QString::fromLatin1(RoutingTypeLongName(eRoutingType(types[i]))), int(types[i]), i);
    mTypeMenu->setCurrentIndex(0);
    mTovelMenu = new cMenuModel(QStringLiteral("ExtInTovelSource"), this);
    // For the Tovel, USB and IO port menus the row is used directly as the source index, so the
    // first item stands for index 0 although numbering starts at 1.
    mTovelMenu->AddNumberItems(1, 128);
    mUSBMenu = new cMenuModel(QStringLiteral("ExtInUSBSource"), this);
    mUSBMenu->AddNumberItems(1, 32);
    mIOPortMenu = new cMenuModel(QStringLiteral("ExtInIOPortSource"), this);
    mIOPortMenu->AddNumberItems(1, 128);
    mEmptyMenu = new cMenuModel(QStringLiteral("Empty"), this);

    {
        // The lock covers driver creation only and is released before the menus are connected and
        // the source holder is built.
        cCMNetLocker lock;
        mPreExtInMeter = new cMeteringDriver(cMeteringDriverBase::SOURCE_PAFL_EXT_IN, 0, kExtInMeterPoint,
                                             cMeteringDriverBase::SIDE_LEFT);
        // The cleaner is given the address of the member, not the driver, so it can reach the
        // member later when cleaning up.
        mCleaner->Register(&mPreExtInMeter);
        const auto monitor = [this](cParamDriver** slot, UBYTE param) {
            mCleaner->CreateOrRetargetParamDriver(slot, param, DEST_MONITOR, 0, 0, 0, false, false,
                                                  CMNET_OBJ_SCAN_ON_DEMAND);
        };
        monitor(&mAdditive, kParamAdditive);
        monitor(&mSelFollowsPafl, kParamSelFollowsPafl);
        monitor(&mFollowsMix, kParamFollowsMix);
        monitor(&mInputOverrideMix, kParamInputOverrideMix);
        monitor(&mLrToPafl, kParamLrToPafl);
        monitor(&mExtInMute, kParamExtInMute);
        monitor(&mOutputAfl, kParamOutputAfl);
        monitor(&mInputAfl, kParamInputAfl);
        monitor(&mPaflTrim, kParamPaflTrim);
        monitor(&mPaflOutTrim, kParamPaflOutTrim);
        monitor(&mExtInTrim, kParamExtInTrim);
        mCleaner->CreateOrRetargetParamDriver(&mDelayPaflTime, kParamDelayPaflTime, DEST_DELAY, 0, 0, 0, false, false,
                                              CMNET_OBJ_SCAN_ON_DEMAND);
        mCleaner->CreateOrRetargetParamDriver(&mMixerSendSource, kParamMixerSendSource, DEST_MIXER, kListenChannel, 0,
                                              kListenChannel, true, false, CMNET_OBJ_SCAN_ON_DEMAND);
        // A second driver on the same parameter as mPaflOutTrim, this one working through the
        // fader law table.
        mCleaner->CreateOrRetargetNonLinearCCDriver(&mPaflOutTrimCC, &gFaderLawLookup, kParamPaflOutTrim, DEST_MONITOR,
                                                    0, 0, 0, false, false, CMNET_OBJ_SCAN_ON_DEMAND);
    }

    // Must come before the connections: it creates mLocalMenu, which the loop below dereferences,
    // and its reset to row 0 should not yet reach the selection slot.
    BuildLocalSourceModelSlot();
    connect(mTypeMenu, &cMenuModel::currentIndexChanged, this,
            &cPaflSetupDriverModel::ExtInSourceTypeSelectionChangedSlot);
    for (cMenuModel* menu : {mLocalMenu, mTovelMenu, mUSBMenu, mIOPortMenu})
        connect(menu, &cMenuModel::currentIndexChanged, this, &cPaflSetupDriverModel::ExtInSourceSelectionChangedSlot);

    mPreampControls = new cChannelSourceDriverHolder(this);
    // The external input is stereo, so the holder gets two sinks with the same index, one for each
    // side.
    mPreampControls->SetStereoSource(RoutingOf(kExtInSink, ROUTING_TYPE_SINK_MONITOR_3),
                                     RoutingOf(kExtInSink, ROUTING_TYPE_SINK_MONITOR_4), nullptr);
    connect(mPreampControls, &cChannelSourceDriverHolder::updateSourceSignal, this,
            &cPaflSetupDriverModel::UpdateModelsForCurrentSourceSlot);
    UpdateModelsForCurrentSourceSlot();
    // Called directly so that mSourceMenu is set at start-up without relying on the type menu to
    // signal a change.
    ExtInSourceTypeSelectionChangedSlot();
}

cPaflSetupDriverModel::~cPaflSetupDriverModel()
{
    cCMNetLocker lock;
    // Done here rather than left to the child objects' destruction: the cleaner is a child of this
    // object and is still alive at this point, and the lock is held.
    mCleaner->Clean();
}

// Gives 0 when there is no box info object or it is not a cBoxInfo.
UBYTE cPaflSetupDriverModel::ConsoleModel() const { return mBoxInfo != nullptr ? mBoxInfo->GetModelIndex() : 0; }

void cPaflSetupDriverModel::BoxInfoChangedSlot()
{
    // The signal may arrive for other reasons, so the local socket menu is rebuilt only when the
    // model index differs from the last one seen.
    const UBYTE model = ConsoleModel();
    if (model == mModel)
        return;
    mModel = model;
    BuildLocalSourceModelSlot();
}

// Reuses the menu object on later calls, so the connections and any pointer held in mSourceMenu
// stay valid while the items are replaced. Without socket maps the menu is left empty. The
// selection returns to row 0 in either case.
void cPaflSetupDriverModel::BuildLocalSourceModelSlot()
{
    const cSocketMapperObject* maps = SocketMaps();
    const std::vector<sSocketModelElement>* sockets = maps != nullptr ? maps->SourceModelLocal() : nullptr;
    if (mLocalMenu == nullptr)
        mLocalMenu = new cMenuModel(QStringLiteral("ExtInLocalSource"), this);
    else
        mLocalMenu->items()->clear();
    if (sockets != nullptr && mLocalMenu->items()->count() != int(sockets->size()))
    {
        QList<iQtMenuItemInterface*> items;
        // The socket's mIndex goes in as the item type and the list position as the row. The two
        // can differ, which is why the selection slot reads the type for local sockets.
        for (size_t i = 0; i < sockets->size(); ++i)
            items.append(new cMenuItem(QString::fromLatin1((*sockets)[i].mName), QString(), int((*sockets)[i].mIndex),
                                       int(i), mLocalMenu->items()));
        mLocalMenu->AppendItems(items);
    }
    mLocalMenu->setCurrentIndex(0);
}

// Brings the menus in line with the patched source. For USB index 5 the type menu goes to the USB
// row, the USB menu to row 5 and the other socket menus to row 0.
void cPaflSetupDriverModel::UpdateModelsForCurrentSourceSlot()
{
    mPendingType = mPreampControls->sourceType();
    mPendingIndex = mPreampControls->sourceIndex();
    // Local copies are needed because each setCurrentIndex below can run the selection slots,
    // which overwrite mPendingType and mPendingIndex.
    const UBYTE type = mPendingType;
    const UWORD index = mPendingIndex;
    const ULONG* types = ExtInSourceTypes();
    // A type that is not in the list shows as row 0.
    int position = 0;
    for (int i = 0; i < EXT_IN_SOURCE_TYPE_COUNT; ++i)
        if (types[i] == type)
            position = i;
    mTypeMenu->setCurrentIndex(position);
    const cSocketMapperObject* maps = SocketMaps();
    // The reverse lookup takes a UBYTE, so larger indexes are kept out: 256 would be cut to 0 and
    // select the wrong socket. Anything that cannot be looked up shows row 0.
    const int local = type == ROUTING_TYPE_SOURCE_LOCAL && maps != nullptr && index <= 0xFF
                          ? maps->SourceSocketReverseLookUp(ROUTING_TYPE_SOURCE_LOCAL, UBYTE(index))
                          : 0;
    mLocalMenu->setCurrentIndex(local);
    mTovelMenu->setCurrentIndex(type == ROUTING_TYPE_SOURCE_TOVEL ? index : 0);
    mUSBMenu->setCurrentIndex(type == ROUTING_TYPE_SOURCE_USB ? index : 0);
    mIOPortMenu->setCurrentIndex(type == ROUTING_TYPE_SOURCE_IOPORT ? index : 0);
    // Puts back the patched pair after the menu slots may have changed it, so the comparison in
    // UpdatePending finds no difference.
    mPendingType = type;
    mPendingIndex = index;
    UpdatePending();
}

void cPaflSetupDriverModel::SelectSourceMenu(cMenuModel* menu)
{
    // Avoids a change signal when the type changes but the menu does not, as between two types
    // that both use mEmptyMenu.
    if (mSourceMenu == menu)
        return;
    mSourceMenu = menu;
    emit extInSourceMenuModelChanged();
}

void cPaflSetupDriverModel::ExtInSourceTypeSelectionChangedSlot()
{
    iQtMenuItemInterface* item = mTypeMenu->CurrentMenuItem();
    cMenuModel* menu = mEmptyMenu;
    if (item != nullptr)
    {
        // Must be set before the selection slot runs at the end, since that slot switches on it to
        // choose which menu to read.
        mPendingType = UBYTE(item->type());
        switch (item->type())
        {
            // These types have no socket to choose, so they keep the empty menu and index 0.
            case ROUTING_TYPE_UNASSIGNED:
            case ROUTING_TYPE_SOURCE_SIGGEN: break;
            case ROUTING_TYPE_SOURCE_LOCAL: menu = mLocalMenu; break;
            case ROUTING_TYPE_SOURCE_TOVEL: menu = mTovelMenu; break;
            case ROUTING_TYPE_SOURCE_USB: menu = mUSBMenu; break;
            case ROUTING_TYPE_SOURCE_IOPORT: menu = mIOPortMenu; break;
            default: LOG_ERROR("%s Unhandled type:%d", "ExtInSourceTypeSelectionChangedSlot", item->type()); break;
        }
    }
    if (menu == mEmptyMenu)
        mPendingIndex = 0;
    SelectSourceMenu(menu);
    ExtInSourceSelectionChangedSlot();
}

void cPaflSetupDriverModel::ExtInSourceSelectionChangedSlot()
{
    switch (mPendingType)
    {
        case ROUTING_TYPE_SOURCE_LOCAL:
        {
            iQtMenuItemInterface* item = mLocalMenu->CurrentMenuItem();
            // Local sockets take the number stored in the item, not the row; with no current item
            // the index falls back to 0.
            mPendingIndex = item != nullptr ? UWORD(item->type()) : 0;
            break;
        }
        case ROUTING_TYPE_SOURCE_TOVEL: mPendingIndex = UWORD(mTovelMenu->currentIndex()); break;
        case ROUTING_TYPE_SOURCE_USB: mPendingIndex = UWORD(mUSBMenu->currentIndex()); break;
        case ROUTING_TYPE_SOURCE_IOPORT: mPendingIndex = UWORD(mIOPortMenu->currentIndex()); break;
        default: mPendingIndex = 0; break;
    }
    UpdatePending();
}

void cPaflSetupDriverModel::UpdatePending()
{
    // Menu signals can arrive from the constructor before the holder exists, when there is nothing
    // to compare with.
    if (mPreampControls == nullptr)
        return;
    // Either difference counts: with USB 5 patched, choosing Tovel row 5 is pending because of the
    // type alone. Choosing USB 5 again clears the flag without applying.
    const bool pending =
        mPendingIndex != mPreampControls->sourceIndex() || mPendingType != mPreampControls->sourceType();
    if (pending == mPending)
        return;
    mPending = pending;
    emit extInSourceChangesPendingChanged();
}

bool cPaflSetupDriverModel::applyPendingExtInSource()
{
    // The pending flag is not touched here; it is worked out again when the holder emits
    // updateSourceSignal.
    return mPreampControls->SetRoute(RoutingOf(mPendingIndex, mPendingType));
}

// Sends no route; reloading the menus from the patched source is enough to drop the choice.
void cPaflSetupDriverModel::cancelPendingExtInSource() { UpdateModelsForCurrentSourceSlot(); }

// --- both ----------------------------------------------------------------------

cSetupDriverModels::cSetupDriverModels(QObject* boxInfo, QObject* parent)
    : QObject(parent), mSigGen(new cSigGenDriverModel(this)), mPafl(new cPaflSetupDriverModel(boxInfo, this))
{
}
