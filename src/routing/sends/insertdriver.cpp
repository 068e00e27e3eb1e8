/*
 * Keeps one channel's insert editor in step with the console mirror and turns the user's menu
 * choices into an insert message. Data comes in from the mirror to mNV under the mutex, and a
 * queued signal then has InsertNVDataChangedSlot load it into mApplied and the menus. A type menu
 * change picks the matching socket menu, keeps the FX unit choices of send and return linked, and
 * ends in NotifyDirty. isDirty and applyHint compare the menus with mApplied; apply makes the
 * menus the new mApplied and builds mMessage, which ActionTick sends. The flags mFxLink and
 * mNotifyDirty are switched off while a mirror load moves the menus, so that it does not act like
 * user input.
 */
#include "routing/sends/insertdriver.h"

#include "channels/strips/audiochannel.h"
#include "channels/strips/channelmanager.h"
#include "mirror/channels/channeltable.h"
#include "mirror/live/livestate.h"
#include "mirror/recipients/routing/insertrecipient.h"
#include "mirror/sockets/routingtype.h"
#include "mirror/sockets/socketmapperobject.h"
#include "protocol/core/endpoint.h"
#include "protocol/core/system.h"
#include "protocol/wire/log.h"
#include "routing/fx/insertmessage.h"

namespace
{
// Null until both the system object and its mirror data exist, so callers must test the result
// before reading channels or sinks.
const sNVData* LiveState()
{
    if (gCMNetSystem == nullptr || gCMNetSystem->mNVData == nullptr)
        return nullptr;
    return &gCMNetSystem->mNVData->Data();
}

const cSocketMapperObject* SocketMapper() { return gCMNetSystem != nullptr ? gCMNetSystem->mSocketMapper : nullptr; }

QString Short(int type) { return QString::fromLatin1(RoutingTypeShortName(eRoutingType(type))); }
QString Long(int type) { return QString::fromLatin1(RoutingTypeLongName(eRoutingType(type))); }

// Numbered items "first+1".."first+count" (stereo: pairs "1/2"...) with
// values from 0 (stereo: every second).
void FillNumbers(cMenuModel* menu, int count, bool pairs)
{
    // With count 32, pairs give 16 items: "1/2" with value 0, "3/4" with value 2, up to "31/32"
    // with value 30. The value is thus the zero-based index of the pair's first socket.
    for (int i = 0; i < count; i += pairs ? 2 : 1)
        menu->AddItem(pairs ? QStringLiteral("%1/%2").arg(i + 1).arg(i + 2) : QString::number(i + 1), 0, i);
}

// Without a model the menu stays as it is, which is empty when called from RebuildSocketMenus.
void FillDisplayModel(cMenuModel* menu, const std::vector<sSocketModelElement>* model, bool pairs)
{
    if (model == nullptr)
        return;
    for (size_t i = 0; i < model->size(); i += pairs ? 2 : 1)
    {
        const sSocketModelElement& e = model->at(i);
        // A pair shows the pair name held by its first element and falls back to that element's
        // own name when the pair name is null or empty.
        const char* name = pairs && e.mPairName != nullptr && e.mPairName[0] != 0 ? e.mPairName : e.mName;
        // The item's value is the element's mIndex, not its position in the model, since routes
        // are matched by socket index.
        menu->AddItem(QString::fromLatin1(name != nullptr ? name : ""), 0, int(e.mIndex));
    }
}

// The display name of a socket: a Local socket by its name in the console
// model's socket map ("ST1L"), any other by its number from 1.
QString SocketName(const cSocketMapperObject* mapper, int type, int index)
{
    // Type 26 is looked up among the local sinks and type 1 among the local sources. If no element
    // has the index, or it has no name, the number is used: index 4 gives "5".
    if (mapper != nullptr && (type == 26 || type == 1))
    {
        const std::vector<sSocketModelElement>* model =
            type == 26 ? mapper->SinkModelLocal() : mapper->SourceModelLocal();
        for (size_t i = 0; model != nullptr && i < model->size(); ++i)
            if (int(model->at(i).mIndex) == index && model->at(i).mName != nullptr)
                return QString::fromLatin1(model->at(i).mName);
    }
    return QString::number(index + 1);
}
}  // namespace

cQtInsertDriver::cQtInsertDriver(cChannelManager* channels, UBYTE channel, QObject* parent)
    : QObject(parent), cKoDriverBase(CMNET_OBJ_SCAN_NONE), mChannels(channels),
      mReturnType(new cMenuModel(QStringLiteral("ReturnTypeModel"), this)),
      mSendLType(new cMenuModel(QStringLiteral("SendLTypeModel"), this)),
      mSendRType(new cMenuModel(QStringLiteral("SendRTypeModel"), this)),
      mLevel(new cMenuModel(
          QStringLiteral("InsertLevelModel"),
          {{QStringLiteral("Digital"), 0, 0}, {QStringLiteral("Analogue"), 0, 1}, {QStringLiteral("-10 dBV"), 0, 2}},
          this)),
      mEmpty(new cMenuModel(QStringLiteral("EmptyModel"), this)), mMessage(kMessageLength, TD_MT_PARAM)
{
    // Type 0 goes first in each of the three type menus, because the rest of the class uses
    // setCurrentIndex(0) on them to mean Unassigned.
    for (int type : {0, 1, 2, 3, 4, kReturnFxUnit})
        mReturnType->AddItem(Long(type), 0, type);
    for (int type : {0, 26, 28, 29, 30, kSendFxUnit})
        mSendLType->AddItem(Long(type), 0, type);
    // The right send has no FX unit item: an FX unit is chosen through the left send, and the type
    // slots then set the right send to Unassigned.
    for (int type : {0, 26, 28, 29, 30})
        mSendRType->AddItem(Long(type), 0, type);
    // Done before the signals are connected, so these first selections run none of the slots.
    for (cMenuModel* menu : {mReturnType, mSendLType, mSendRType, mLevel})
        menu->setCurrentIndex(0);
    const char* const names[kNumSocketMenus] = {
        "ReturnLocalIndexModal",       "ReturnTovelIndexModel",       "ReturnUSBPortIndexModel",
        "ReturnIOPortIndexModel",      "SendLLocalSocketsIndexModel", "SendLTovelIndexModel",
        "SendLUSBPortIndexModel",      "SendLIOPortIndexModel",       "SendLFXUnitIndexModel",
        "SendRLocalSocketsIndexModel", "SendRTovelIndexModel",        "SendRUSBPortIndexModel",
        "SendRIOPortIndexModel"};
    for (int m = 0; m < kNumSocketMenus; ++m)
    {
        mSockets[m] = new cMenuModel(QString::fromLatin1(names[m]), this);
        connect(mSockets[m], &cMenuModel::currentIndexChanged, this, &cQtInsertDriver::dirtyStateInvalidSlot);
    }
    for (int m = kReturnLocal; m <= kReturnIo; ++m)
    {
        mStereoReturns[m] = new cMenuModel(QString::fromLatin1(names[m]), this);
        connect(mStereoReturns[m], &cMenuModel::currentIndexChanged, this, &cQtInsertDriver::dirtyStateInvalidSlot);
    }
    // These pointers must be set before Retarget below: resetting the socket menus can run
    // NotifyDirty, which reads the current value through all three.
    mReturnIndex = mSendLIndex = mSendRIndex = mEmpty;
    connect(mReturnType, &cMenuModel::currentIndexChanged, this, &cQtInsertDriver::ReturnTypeChangedSlot);
    connect(mSendLType, &cMenuModel::currentIndexChanged, this, &cQtInsertDriver::SendLTypeChangedSlot);
    connect(mSendRType, &cMenuModel::currentIndexChanged, this, &cQtInsertDriver::SendRTypeChangedSlot);
    connect(mLevel, &cMenuModel::currentIndexChanged, this, &cQtInsertDriver::dirtyStateInvalidSlot);
    // Queued, because EntrypointMessage emits from the dispatch thread and the slot must change
    // the menus on this object's own thread. A call from the GUI thread, as in cancel, is deferred
    // in the same way.
    connect(this, &cQtInsertDriver::InsertNVDataChangedSignal, this, &cQtInsertDriver::InsertNVDataChangedSlot,
            Qt::QueuedConnection);
    connect(this, &cQtInsertDriver::InvalidateMenuSignal, this, &cQtInsertDriver::InvalidateMenuSlot,
            Qt::QueuedConnection);
    // applyEnabled and applyHint are computed from the dirty state and the menus, so they are
    // announced again whenever isDirty is.
    connect(this, &cQtInsertDriver::isDirtyChanged, this, &cQtInsertDriver::applyEnabledChanged);
    mMessage.SetFramingFlag(1);
    // Bytes 1 and 2 hold the destination and the parameter, the same positions that
    // EntrypointMessage reads in incoming messages.
    mMessage[0] = DEST_INSERT;
    mMessage[1] = DEST_INSERT;
    mMessage[2] = kParamInsertAssignment;
    mNotifyDirty = true;
    mFxLink = true;
    Retarget(channel, true);
}

cQtInsertDriver::~cQtInsertDriver() = default;

// Gives the value of the selected item, not its row, or -1 when nothing is selected, as in the
// empty menu. Callers rely on the -1: isDirty skips such a menu, applyHint treats it as unassigned
// and apply turns it into 0.
int cQtInsertDriver::Value(const cMenuModel* menu)
{
    const iQtMenuItemInterface* item = menu->itemAtCurrentIndex();
    return item != nullptr ? item->value() : -1;
}

void cQtInsertDriver::Retarget(UBYTE channel, bool force)
{
    // Rebuilding sends the socket menus back to their first items, which must not be reported as a
    // user's edit. The selection that belongs to the new channel follows later, in the queued
    // InsertNVDataChangedSlot.
    mNotifyDirty = false;
    mChannel = channel;
    mStereo = ChannelIsStereo(channel);
    // Drops the registrations of the previous channel. The insert parameters are registered per
    // channel, the scene, show and registry ones with index 0.
    UnregisterAll();
    Register(DEST_SCENEMANAGER, PARAM_BASE_SCENE_RECALL, 0);
    Register(DEST_SCENEMANAGER, PARAM_BASE_SHOW_RECALL, 0);
    Register(DEST_REGISTRY, PARAM_BASE_NV_UPDATE, 0);
    Register(DEST_INSERT, kParamInsertAssignment, channel);
    Register(DEST_INSERT, kParamInsertSinkChanged, channel);
    RebuildSocketMenus(force);
    mNotifyDirty = true;
    ReadMirror();
    emit InsertNVDataChangedSignal();
}

void cQtInsertDriver::ReadMirror()
{
    const sNVData* state = LiveState();
    // Without a mirror, or for a channel beyond its table, mNV keeps its previous contents.
    if (state == nullptr || mChannel >= NV_NUM_CHANNELS)
        return;
    const sNVChannel& strip = state->channels[mChannel];
    // mNV is written here on either thread and copied out by InsertNVDataChangedSlot, so the four
    // fields must change together under the mutex.
    cDriverMutexLocker lock(mMutex);
    mNV.sendLeft = strip.insertSendLeft;
    mNV.sendRight = strip.insertSendRight;
    mNV.ret = strip.insertReturn;
    mNV.level = UBYTE(strip.insertSetting2);
}

void cQtInsertDriver::RebuildSocketMenus(bool force)
{
    // Both sets of return menus are built once (again when the socket map
    // changes); a move between mono and stereo channels picks the other set.
    if (force || !mMenusBuilt)
    {
        mMenusBuilt = true;
        const cSocketMapperObject* mapper = SocketMapper();
        for (cMenuModel* menu : mSockets)
            menu->items()->clear();
        for (cMenuModel* menu : mStereoReturns)
            menu->items()->clear();
        // The first pass fills the single-socket return menus and the second the paired ones. Both
        // arrays use the indices kReturnLocal to kReturnIo, so the same four fills serve either.
        for (bool pairs : {false, true})
        {
            cMenuModel* const* returns = pairs ? mStereoReturns : mSockets;
            FillDisplayModel(returns[kReturnLocal], mapper != nullptr ? mapper->SourceModelLocal() : nullptr, pairs);
            FillNumbers(returns[kReturnTovel], 128, pairs);
            FillNumbers(returns[kReturnUsb], 32, pairs);
            FillNumbers(returns[kReturnIo], 128, pairs);
        }
        // Sends go to sinks and returns come from sources, hence the other local model here. Send
        // menus are not paired, since left and right are chosen separately even on a stereo
        // channel.
        for (int m : {kSendLLocal, kSendRLocal})
            FillDisplayModel(mSockets[m], mapper != nullptr ? mapper->SinkModelLocal() : nullptr, false);
        for (int m : {kSendLTovel, kSendRTovel, kSendLIo, kSendRIo})
            FillNumbers(mSockets[m], 128, false);
        for (int m : {kSendLUsb, kSendRUsb})
            FillNumbers(mSockets[m], 32, false);
        FillNumbers(mSockets[kFxUnits], 8, false);
    }
    for (cMenuModel* menu : mSockets)
        menu->setCurrentIndex(0);
    for (cMenuModel* menu : mStereoReturns)
        menu->setCurrentIndex(0);
    // The return type stays selected, but its menu can differ now that mStereo may have changed.
    // The send menus do not depend on mStereo and need no such switch.
    cMenuModel* const returns = ReturnMenuFor(Value(mReturnType));
    if (mReturnIndex != returns)
    {
        mReturnIndex = returns;
        emit returnIndexModelChanged();
    }
}

// Leaves the socket menus at their first items; the InsertNVDataChangedSignal that
// EntrypointMessage emits next restores the selection.
void cQtInsertDriver::InvalidateMenuSlot() { RebuildSocketMenus(true); }

cMenuModel* cQtInsertDriver::ReturnMenuFor(int type) const
{
    switch (type)
    {
        case 1: return (mStereo ? mStereoReturns : mSockets)[kReturnLocal];
        case 2: return (mStereo ? mStereoReturns : mSockets)[kReturnTovel];
        case 3: return (mStereo ? mStereoReturns : mSockets)[kReturnUsb];
        case 4: return (mStereo ? mStereoReturns : mSockets)[kReturnIo];
        // The same menu object also serves the left send, so picking a unit for the return picks
        // it for the send too. It is not paired on stereo channels.
        case kReturnFxUnit: return mSockets[kFxUnits];
        default: return mEmpty;
    }
}

cMenuModel* cQtInsertDriver::SendMenuFor(int type, bool left) const
{
    switch (type)
    {
        case 26: return mSockets[left ? kSendLLocal : kSendRLocal];
        case 28: return mSockets[left ? kSendLTovel : kSendRTovel];
        case 29: return mSockets[left ? kSendLUsb : kSendRUsb];
        case 30: return mSockets[left ? kSendLIo : kSendRIo];
        case kSendFxUnit: return left ? mSockets[kFxUnits] : mEmpty;
        default: return mEmpty;
    }
}

void cQtInsertDriver::SetMenu(cMenuModel** slot, cMenuModel* menu, void (cQtInsertDriver::*notify)())
{
    *slot = menu;
    (this->*notify)();
    menu->setCurrentIndex(0);
}

void cQtInsertDriver::NotifyDirty()
{
    // The usage texts follow the menus even while mNotifyDirty holds back the signal.
    UpdateUsageTexts();
    if (mNotifyDirty)
        emit isDirtyChanged();
}

void cQtInsertDriver::SetFxUnit(bool fx)
{
    // Choosing an FX unit puts the level back to its first item, "Digital".
    if (fx)
        mLevel->setCurrentIndex(0);
    SetBool(&mIsFxUnit, fx, &cQtInsertDriver::isFxUnitChanged);
}

// Ends an FX unit insert on both sides when one side leaves it. If the left send goes from type 43
// to 26 while the return is still 24, the return becomes Unassigned and isFxUnit turns false.
// fromSend tells which side the user moved, and that side wins.
void cQtInsertDriver::UpdateFxUnitState(bool fromSend)
{
    if (!mFxLink)
        return;
    if (fromSend)
    {
        if (Value(mSendLType) != kSendFxUnit && Value(mReturnType) == kReturnFxUnit)
            mReturnType->setCurrentIndex(0);
        SetFxUnit(Value(mSendLType) == kSendFxUnit);
    }
    else
    {
        if (Value(mReturnType) != kReturnFxUnit && Value(mSendLType) == kSendFxUnit)
            mSendLType->setCurrentIndex(0);
        SetFxUnit(Value(mReturnType) == kReturnFxUnit);
    }
}

void cQtInsertDriver::ReturnTypeChangedSlot()
{
    const int type = Value(mReturnType);
    // Set before the other menus are moved below, because their slots run nested and read the
    // return's type and socket together.
    mReturnIndex = ReturnMenuFor(type);
    // Choosing type 24 here selects 43 on the left send, whose slot in turn selects 24 here. The
    // chain stops there because the return menu is already on that item, so its index does not
    // change.
    if (type == kReturnFxUnit && mFxLink)
    {
        mSendRType->setCurrentIndex(0);
        const int fx = mSendLType->indexForValue(kSendFxUnit);
        if (fx >= 0)
            mSendLType->setCurrentIndex(fx);
    }
    emit returnIndexModelChanged();
    mReturnIndex->setCurrentIndex(0);
    UpdateFxUnitState(false);
    NotifyDirty();
}

void cQtInsertDriver::SendLTypeChangedSlot()
{
    // An unknown channel ends the slot before the socket menu is switched. Without a channel
    // manager the test is skipped.
    if (mChannels != nullptr && mChannels->GetAudioChannelByIndex(mChannel) == nullptr)
    {
        LOG_ERROR("cQtInsertDriver::%s() - INVALID CHANNEL:%d", "SendLTypeChangedSlot", mChannel);
        return;
    }
    const int type = Value(mSendLType);
    mSendLIndex = SendMenuFor(type, true);
    if (mFxLink)
    {
        if (type == kSendFxUnit)
        {
            mSendRType->setCurrentIndex(0);
            const int fx = mReturnType->indexForValue(kReturnFxUnit);
            if (fx >= 0)
                mReturnType->setCurrentIndex(fx);
        }
        else if (type != 0 && mStereo)
        {
            // A stereo send takes the next socket of the same type on the right.
            mSendRType->setCurrentIndex(mSendRType->indexForValue(type));
            // Must follow the type change, whose slot switches mSendRIndex and sets it to its
            // first item. Choosing type 28 on the left of a stereo channel thus gives left socket
            // "1" and right socket "2".
            if (mSendRIndex->items()->count() > 1)
                mSendRIndex->setCurrentIndex(1);
        }
    }
    emit sendLIndexModelChanged();
    mSendLIndex->setCurrentIndex(0);
    UpdateFxUnitState(true);
    NotifyDirty();
}

void cQtInsertDriver::SendRTypeChangedSlot()
{
    mSendRIndex = SendMenuFor(Value(mSendRType), false);
    emit sendRIndexModelChanged();
    mSendRIndex->setCurrentIndex(0);
    NotifyDirty();
}

void cQtInsertDriver::dirtyStateInvalidSlot() { NotifyDirty(); }

void cQtInsertDriver::UpdateRoute(cMenuModel* typeMenu, cMenuModel** socketMenu, const sNVRouting& route)
{
    // A type the menu does not offer is logged and shown as its first item, Unassigned.
    int item = typeMenu->indexForValue(route.type);
    if (item < 0)
    {
        LOG_ERROR("%s - Invalid Type: %d", typeMenu->modelName().toLatin1().constData(), route.type);
        item = 0;
    }
    // The type's slot has to run even if the type stays the same, since it selects the socket menu
    // and resets it. Setting an unchanged index would not trigger it, so it is called directly.
    if (typeMenu->currentIndex() == item)
        (typeMenu == mReturnType  ? ReturnTypeChangedSlot()
         : typeMenu == mSendLType ? SendLTypeChangedSlot()
                                  : SendRTypeChangedSlot());
    else
        typeMenu->setCurrentIndex(item);
    // Read through the pointer only now, because the type slot above may have switched it to
    // another menu. An index the menu lacks leaves it on its first item.
    const int socket = (*socketMenu)->indexForValue(route.index);
    if (socket >= 0)
        (*socketMenu)->setCurrentIndex(socket);
}

void cQtInsertDriver::InsertNVDataChangedSlot()
{
    mNotifyDirty = false;
    sInsert nv;
    {
        // Copies under the lock and works on the copy, so the dispatch thread is not held up while
        // the menus change.
        cDriverMutexLocker lock(mMutex);
        nv = mNV;
    }
    // The mirror's values must be shown as they are. With the link on, a return of type 24 beside
    // a left send of type 26 would be reset to Unassigned as soon as the send was loaded.
    mFxLink = false;
    mApplied = nv;
    UpdateRoute(mReturnType, &mReturnIndex, nv.ret);
    UpdateRoute(mSendLType, &mSendLIndex, nv.sendLeft);
    // With the link off, UpdateFxUnitState returns early, so the flag is set here. Going past
    // SetFxUnit also keeps the level from being reset.
    SetBool(&mIsFxUnit, nv.sendLeft.type == kSendFxUnit, &cQtInsertDriver::isFxUnitChanged);
    UpdateRoute(mSendRType, &mSendRIndex, nv.sendRight);
    mFxLink = true;
    int level = mLevel->indexForValue(nv.level);
    if (level < 0)
    {
        LOG_ERROR("%s - Invalid Level: %d", "InsertLevelModel", nv.level);
        level = 0;
    }
    mLevel->setCurrentIndex(level);
    UpdateCurrentTexts();
    UpdateUsageTexts();
    mNotifyDirty = true;
    // Makes up for the dirty signals held back during the load with a single one.
    emit isDirtyChanged();
    emit unassignedChanged();
    UpdateBypassAndBroken(nv);
}

void cQtInsertDriver::UpdateBypassAndBroken(const sInsert& insert)
{
    const UBYTE l = insert.sendLeft.type;
    const UBYTE r = insert.sendRight.type;
    const UBYTE ret = insert.ret.type;
    // A mono channel is judged by its left send and return alone; the right send counts only in
    // stereo.
    SetBool(&mBypassEnabled, mStereo ? IsStereoInsertBypassEnabled(l, r, ret) : IsInsertBypassEnabled(l, ret),
            &cQtInsertDriver::bypassEnabledChanged);
    SetBool(&mInsertBroken, mStereo ? IsStereoInsertBroken(l, r, ret) : IsInsertBroken(l, ret),
            &cQtInsertDriver::insertBrokenChanged);
}

bool cQtInsertDriver::isDirty() const
{
    const std::pair<const cMenuModel*, int> checks[] = {{mReturnType, mApplied.ret.type},
                                                        {mSendLType, mApplied.sendLeft.type},
                                                        {mSendRType, mApplied.sendRight.type},
                                                        {mReturnIndex, mApplied.ret.index},
                                                        {mSendLIndex, mApplied.sendLeft.index},
                                                        {mSendRIndex, mApplied.sendRight.index},
                                                        {mLevel, mApplied.level}};
    for (const auto& [menu, applied] : checks)
    {
        const int value = Value(menu);
        // A menu without a selection gives -1 and is passed over. With an unassigned return, for
        // instance, the socket menu is the empty one, so just the type is compared.
        if (value >= 0 && value != applied)
            return true;
    }
    return false;
}

bool cQtInsertDriver::applyEnabled() const { return applyHint().isEmpty(); }

QString cQtInsertDriver::applyHint() const
{
    if (!isDirty())
        return QStringLiteral("Nothing to apply: this is the insert in force");
    const int left = Value(mSendLType);
    const int right = Value(mSendRType);
    const int ret = Value(mReturnType);
    // Three unassigned types are a valid choice, the one that clears the insert. A return or right
    // send without a left send is not.
    if (left <= 0)
        return right <= 0 && ret <= 0 ? QString()
                                      : QStringLiteral("Choose a left send, or set the other menus to Unassigned");
    if (ret <= 0)
        return QStringLiteral("Choose a return");
    if (mStereo && !(left == kSendFxUnit && left != mApplied.sendLeft.type))
    {
        if (right <= 0)
            return QStringLiteral("Choose a right send");
        // Left and right may share a type but not a socket: type 26 with value 4 on both sides is
        // refused, while 4 and 5 pass.
        if (right == left && Value(mSendRIndex) == Value(mSendLIndex))
            return QStringLiteral("Choose a right send other than the left send");
    }
    return QString();
}

void cQtInsertDriver::apply()
{
    sInsert insert;
    // The fields are index, then type. An empty socket menu gives -1, which becomes 0, so an
    // unassigned send is stored as type 0, index 0. On a mono channel sendRight keeps its zero
    // defaults.
    insert.sendLeft = {UWORD(qMax(0, Value(mSendLIndex))), UBYTE(qMax(0, Value(mSendLType))), 0};
    if (mStereo)
        insert.sendRight = {UWORD(qMax(0, Value(mSendRIndex))), UBYTE(qMax(0, Value(mSendRType))), 0};
    insert.ret = {UWORD(qMax(0, Value(mReturnIndex))), UBYTE(qMax(0, Value(mReturnType))), 0};
    insert.level = UBYTE(qMax(0, Value(mLevel)));
    const bool bypass = mStereo
                            ? IsStereoInsertBypassEnabled(insert.sendLeft.type, insert.sendRight.type, insert.ret.type)
                            : IsInsertBypassEnabled(insert.sendLeft.type, insert.ret.type);
    // Takes effect at once, without waiting for the console's answer, so isDirty is false by the
    // time it is signalled below.
    mApplied = insert;
    {
        cCMNetLocker lock;
        UBYTE insertIn = 1;
        // insertIn stays 1 when the new routing has no bypass. Otherwise the channel's present
        // setting is kept if ChannelInsertBypassEnabled already reports true for it, and 0 is sent
        // if not.
        if (bypass)
        {
            const sNVData* state = LiveState();
            insertIn = state != nullptr && mChannel < NV_NUM_CHANNELS && ChannelInsertBypassEnabled(mChannel)
                           ? UBYTE(state->channels[mChannel].insertIn ? 1 : 0)
                           : 0;
        }
        // The message is finished under the lock before the scan is requested, so ActionTick does
        // not find it half built.
        BuildInsertMessage(mMessage, mChannel, insert.sendLeft, insert.sendRight, insert.ret, insertIn, insert.level);
        CMNetRequestScan(this);
    }
    UpdateCurrentTexts();
    emit isDirtyChanged();
    emit unassignedChanged();
    UpdateBypassAndBroken(insert);
}

void cQtInsertDriver::unassign()
{
    // Keeps the intermediate menu states quiet; apply signals the result once. The level menu is
    // not touched, so its current value still goes out with the cleared routes.
    mNotifyDirty = false;
    for (cMenuModel* menu : {mReturnType, mSendLType, mSendRType})
        menu->setCurrentIndex(0);
    mNotifyDirty = true;
    apply();
}

// Reloads the menus from mNV, the last copy that ReadMirror took.
void cQtInsertDriver::cancel() { emit InsertNVDataChangedSignal(); }

void cQtInsertDriver::ActionTick() { Send(mMessage); }

void cQtInsertDriver::EntrypointMessage(cCMNetMessage& msg)
{
    // Three bytes are the least needed to read the destination and parameter below.
    if (msg.GetType() != TD_MT_PARAM || msg.GetLength() < 3)
        return;
    const UBYTE dest = msg[1];
    const UBYTE param = msg[2];
    // Emitted before InsertNVDataChangedSignal at the end, and queued signals to one receiver
    // arrive in order. The menus are therefore rebuilt first and the selection is restored
    // afterwards; the reverse order would leave them on their first items.
    if (dest == DEST_REGISTRY && param == PARAM_BASE_NV_UPDATE)
        emit InvalidateMenuSignal();
    else if (!(dest == DEST_INSERT && (param == kParamInsertAssignment || param == kParamInsertSinkChanged)) &&
             !(dest == DEST_SCENEMANAGER && (param == PARAM_BASE_SCENE_RECALL || param == PARAM_BASE_SHOW_RECALL)))
        return;
    ReadMirror();
    emit InsertNVDataChangedSignal();
}

// Signals just on a real change. UpdateUsageTexts recomputes its texts on every menu move, and
// most moves leave some of them as they were.
void cQtInsertDriver::SetText(QString* text, const QString& value, void (cQtInsertDriver::*notify)())
{
    if (*text == value)
        return;
    *text = value;
    (this->*notify)();
}

void cQtInsertDriver::SetBool(bool* flag, bool value, void (cQtInsertDriver::*notify)())
{
    if (*flag == value)
        return;
    *flag = value;
    (this->*notify)();
}

void cQtInsertDriver::UpdateCurrentTexts()
{
    const cSocketMapperObject* mapper = SocketMapper();
    auto describe = [mapper](const sNVRouting& route, const char* form)
    {
        if (route.type == 0)
            return QStringLiteral("Unassigned");
        // The two-argument form of arg replaces both places in one pass, so a percent sign in the
        // first text is not taken for a place marker. Type 28 with index 4 ends in "Output 5".
        return QString::fromLatin1(form).arg(Short(route.type), SocketName(mapper, route.type, route.index));
    };
    SetText(&mCurrentLeftSend, describe(mApplied.sendLeft, "%1, Output %2"), &cQtInsertDriver::currentLeftSendChanged);
    SetText(&mCurrentRightSend, describe(mApplied.sendRight, "%1, Output %2"),
            &cQtInsertDriver::currentRightSendChanged);
    SetText(&mCurrentReturn, describe(mApplied.ret, "%1, Input %2"), &cQtInsertDriver::currentReturnChanged);
}

QString cQtInsertDriver::ChannelText(int globalIndex, bool pairName) const
{
    const cChannel* channel = mChannels != nullptr ? mChannels->GetAudioChannelByIndex(globalIndex) : nullptr;
    if (channel == nullptr)
        return QString::number(globalIndex);
    // Channel 6 gives first = 5 and so "5/6", the same text as channel 5.
    if (pairName)
    {
        // Pairs start at odd numbers: both halves are named "1/2".
        const int first = channel->channelNumber() - (channel->channelNumber() % 2 == 0 ? 1 : 0);
        return QStringLiteral("%1 %2/%3").arg(channel->channelTypeName()).arg(first).arg(first + 1);
    }
    return QStringLiteral("%1 %2").arg(channel->channelTypeName()).arg(channel->channelNumber());
}

// Tells what feeds a sink at present, by finding the sink's route in the mirror and describing
// that route's source. Unknown types, indices outside the table and sources not handled below give
// "Unassigned".
QString cQtInsertDriver::SinkUsage(int type, int index) const
{
    const sNVData* state = LiveState();
    if (state == nullptr || index < 0)
        return QStringLiteral("Unassigned");
    const sNVRouting* route = nullptr;
    switch (type)
    {
        case 26: route = index < NV_NUM_LOCAL_SINKS ? &state->localSinks[index] : nullptr; break;
        case 28: route = index < NV_NUM_LINK_SINKS ? &state->linkSinks[index] : nullptr; break;
        case 29: route = index < NV_NUM_USB_SINKS ? &state->usbSinks[index] : nullptr; break;
        case 30: route = index < NV_NUM_IO_SINKS ? &state->ioSinks[index] : nullptr; break;
        case kSendFxUnit: route = index < NV_NUM_FX_INPUTS ? &state->fxInputs[index].route : nullptr; break;
        default: break;
    }
    if (route == nullptr)
        return QStringLiteral("Unassigned");
    const int source = route->type;
    // These are the types offered by the return menu: the sink is fed straight from a socket or an
    // FX unit, and index is a socket number.
    if ((source >= 1 && source <= 4) || source == kReturnFxUnit)
        return QStringLiteral("Tie Line %1, %2").arg(Short(source), SocketName(SocketMapper(), source, route->index));
    // From here on the route's index is a channel number. Type 15 is marked L and 16 R, but only
    // for a stereo channel.
    if (source == 15 || source == 16)
    {
        const bool input = ChannelType(route->index) == CH_TYPE_INPUT;
        return QStringLiteral("%1 for %2").arg(input ? "Direct Out" : "Mix Out", ChannelText(route->index, false)) +
               (ChannelIsStereo(route->index) ? (source == 15 ? QStringLiteral(" L") : QStringLiteral(" R"))
                                              : QString());
    }
    // Type 5 is the left and 6 the right insert send. A channel the manager does not know gets an
    // empty type name and its global index as number.
    if (source == 5 || source == 6)
    {
        // "Ip Insert Send, 5 Left": the type name, then the number.
        const cChannel* channel = mChannels != nullptr ? mChannels->GetAudioChannelByIndex(route->index) : nullptr;
        const QString type = channel != nullptr ? channel->channelTypeName() : QString();
        const QString number =
            channel != nullptr ? QString::number(channel->channelNumber()) : QString::number(route->index);
        const QString text = QStringLiteral("%1 Insert Send, %2").arg(type, number);
        if (!ChannelIsStereo(route->index))
            return text;
        return text + (source == 5 ? QStringLiteral(" Left") : QStringLiteral(" Right"));
    }
    return QStringLiteral("Unassigned");
}

void cQtInsertDriver::UpdateUsageTexts()
{
    QString left, right, ret = QStringLiteral("Unassigned");
    {
        // Held for as long as the mirror is read. The texts are stored after its release, so the
        // change signals run outside this lock.
        cCMNetLocker lock;
        left = SinkUsage(Value(mSendLType), Value(mSendLIndex));
        right = SinkUsage(Value(mSendRType), Value(mSendRIndex));
        const int type = Value(mReturnType);
        const int index = Value(mReturnIndex);
        const sNVData* state = LiveState();
        if (state != nullptr && type > 0 && index >= 0)
        {
            // Stops at the first channel that uses the socket, so later users are not shown. The
            // edited channel is not left out: its own insert in force can appear here.
            for (int c = 0; c <= kLastStripChannel && ret == QStringLiteral("Unassigned"); ++c)
            {
                if (ChannelType(unsigned(c)) == CH_TYPE_INVALID)
                    continue;
                const sNVChannel& strip = state->channels[c];
                const bool stereo = ChannelIsStereo(unsigned(c));
                // A stereo channel stores the first socket of its pair and also occupies the next:
                // r.index 4 matches index 4 and, where pairs is set, 5. The side chain is compared
                // as a single socket.
                auto uses = [&](const sNVRouting& r, bool pairs)
                { return r.type == type && (r.index == index || (pairs && stereo && r.index + 1 == index)); };
                const bool input = ChannelType(unsigned(c)) == CH_TYPE_INPUT;
                if (uses(strip.inputSource, true))
                    ret = QStringLiteral("%1 for %2").arg(input ? "Input" : "Ext-in", ChannelText(c, stereo));
                else if (uses(strip.insertReturn, true))
                    ret = QStringLiteral("Insert RTN for %1").arg(ChannelText(c, stereo));
                else if (uses(strip.compSideChain, false))
                    ret = QStringLiteral("Comp SC Source for %1").arg(ChannelText(c, stereo));
            }
            // No channel: the talkback source (the monitor block's fifth
            // route, sink 42) or the listen bus's external input (sinks 40
            // and 41).
            const sNVRouting* monitor = state->monitorBlock.routes;
            auto same = [type, index](const sNVRouting& r) { return r.type == type && r.index == index; };
            // Reached with "Unassigned" only when no channel matched, so a channel takes
            // precedence over the monitor block.
            if (ret == QStringLiteral("Unassigned") && same(monitor[4]))
                ret = QStringLiteral("Talkback");
            else if (ret == QStringLiteral("Unassigned") && (same(monitor[2]) || same(monitor[3])))
                ret = QStringLiteral("PAFL Ext-in");
        }
    }
    SetText(&mLeftSendAssignment, left, &cQtInsertDriver::leftSendAssignmentChanged);
    SetText(&mRightSendAssignment, right, &cQtInsertDriver::rightSendAssignmentChanged);
    SetText(&mReturnAssignment, ret, &cQtInsertDriver::returnAssignmentChanged);
}
