/*
 * Binds the drivers, meters, tap timers and sub-editors of the selected FX unit and follows the
 * program loaded in it. A channel change enters through UpdateDrivers, which sets mUnit before
 * anything is bound to it. A program change enters through ProgTypeChanged, which stores mProgType
 * and fills mDescriptors, the table behind the fxParam look-ups. Both run UpdateTapState, because
 * the tap parameters depend on unit and program together. Unit drivers are created on first use
 * and retargeted afterwards, while the left and right tap meters are replaced.
 */
#include "processing/fx/fxholder.h"

#include "channels/strips/audiochannel.h"
#include "drivers/features/fxtaphelper.h"
#include "mirror/recipients/processing/fxrecipient.h"
#include "processing/fx/fxparamtext.h"
#include "protocol/core/endpoint.h"
#include "protocol/wire/log.h"

namespace
{
// The family of program types 2 to 36; every other type has none.
constexpr cFXDriverHolder::eUIFxType kFamilies[] = {
    cFXDriverHolder::REVERB,       cFXDriverHolder::REVERB,       cFXDriverHolder::REVERB,
    cFXDriverHolder::REVERB,       cFXDriverHolder::DELAY,        cFXDriverHolder::FLANGE,
    cFXDriverHolder::CHORUS,       cFXDriverHolder::ADT,          cFXDriverHolder::DELAY,
    cFXDriverHolder::NONE,         cFXDriverHolder::SYMP_CHORUS,  cFXDriverHolder::GRAVEX,
    cFXDriverHolder::GATED_VERB,   cFXDriverHolder::NONE,         cFXDriverHolder::PHASER,
    cFXDriverHolder::NONE,         cFXDriverHolder::NONE,         cFXDriverHolder::NONE,
    cFXDriverHolder::DELAY,        cFXDriverHolder::DE_ESSER,     cFXDriverHolder::NONE,
    cFXDriverHolder::NONE,         cFXDriverHolder::NONE,         cFXDriverHolder::NONE,
    cFXDriverHolder::NONE,         cFXDriverHolder::NONE,         cFXDriverHolder::DYN_EQ,
    cFXDriverHolder::MULTI_BAND_4, cFXDriverHolder::MULTI_BAND_3, cFXDriverHolder::NONE,
    cFXDriverHolder::NONE,         cFXDriverHolder::NONE,         cFXDriverHolder::BUCKETBRIGADE,
    cFXDriverHolder::DELAY,        cFXDriverHolder::ECHO,
};
// Row 0 stands for program type 2, so type 28 reads row 26 (DYN_EQ) and type 36 the last row, 34
// (ECHO).
constexpr int kFirstFamilyType = 2;
constexpr int kFamilyCount = int(sizeof kFamilies / sizeof kFamilies[0]);
// Types 2 to 36 need 35 rows; a row lost or added in the middle would shift the family of every
// later type.
static_assert(kFamilyCount == 35);

// Opaque colours of families 1 to 15 (0 for those drawn without one).
constexpr QRgb kFamilyColours[cFXDriverHolder::NUMBER_OF_UI_FX_TYPES] = {
    0,
    qRgb(70, 0, 100),     // REVERB
    qRgb(35, 75, 131),    // DELAY
    qRgb(186, 68, 179),   // FLANGE
    qRgb(136, 211, 214),  // CHORUS
    qRgb(76, 76, 76),     // ADT
    qRgb(57, 59, 59),     // SYMP_CHORUS
    qRgb(31, 31, 31),     // GATED_VERB
    qRgb(117, 117, 117),  // PHASER
    0,
    0,
    0,
    0,
    qRgb(117, 117, 117),  // GRAVEX
    qRgb(117, 117, 117),  // BUCKETBRIGADE
    qRgb(117, 117, 117),  // ECHO
};

bool IsFxChannel(const cChannel* channel)
{
    return channel->uiChannelType() == cChannel::FX_RETURN || channel->uiChannelType() == cChannel::FX_SEND;
}
}  // namespace

cFXDriverHolder::cFXDriverHolder(cChannel* channel, cChannelManager* owner, QObject* parent,
                                 tFxRoutingEditorMaker routingEditor)
    : cDriverHolder(owner, parent), mCleaner(new cDriverCleaner(this)), mMakeRoutingEditor(std::move(routingEditor)),
      mParamList(new QQmlObjectListModel<cParamDriver>(this))
{
    // Bound once and not retargeted by UpdateDrivers, since it belongs to DEST_MONITOR and not to
    // an FX unit.
    mCleaner->CreateOrRetargetParamDriver(&mGlobalTapDriver, kParamGlobalTap, DEST_MONITOR, 0, 0, 0, false, false,
                                          CMNET_OBJ_SCAN_ON_DEMAND);
    mGlobalTapTimer = new cQtTapTempoTimer(mGlobalTapDriver, 0, kGlobalTapLongestMs);
    // The left and right timers start with no driver and an empty range; UpdateTapState supplies
    // both once an FX channel runs a tap-tempo program.
    mLeftTapTimer = new cQtTapTempoTimer(nullptr, 0, 0);
    mRightTapTimer = new cQtTapTempoTimer(nullptr, 0, 0);
    mGlobalTapMeter =
        new cMeteringDriver(cMeteringDriverBase::SOURCE_TAP_TEMPO, 0, kTapMeterPoint, cMeteringDriverBase::SIDE_LEFT);
    connect(mGlobalTapMeter, &cMeteringDriver::gainChanged, this, &cFXDriverHolder::globalTapTempoLedOnChanged);
    // Has to come last: it can reach UpdateTapState, which uses the left and right timers without
    // a null check, and UpdateParamList, which needs the list.
    UpdateDrivers(channel);
}

cFXDriverHolder::~cFXDriverHolder()
{
    // Deleting mDynamicEqDrivers below runs a destructor that takes this lock again, so the lock
    // has to allow nesting within one thread.
    cCMNetLocker lock;
    mCleaner->Clean();
    // The slot is cleared first, then the signal is sent, and the object is deleted last, so a
    // binding that reads the property again on the signal gets null and not a pointer about to be
    // deleted. An empty slot sends nothing.
    const auto release = [this](auto** slot, void (cFXDriverHolder::*notify)())
    {
        auto* object = *slot;
        *slot = nullptr;
        if (object == nullptr)
            return;
        if (notify != nullptr)
            (this->*notify)();
        delete object;
    };
    release(&mPresetNameDriver, &cFXDriverHolder::presetNameDriverChanged);
    release(&mBackPanel, &cFXDriverHolder::fxBackPanelDriverChanged);
    release(&mGlobalTapTimer, nullptr);
    release(&mLeftTapTimer, nullptr);
    release(&mRightTapTimer, nullptr);
    release(&mLeftTapMeter, &cFXDriverHolder::leftTapTempoMeterDriverChanged);
    release(&mRightTapMeter, &cFXDriverHolder::rightTapTempoMeterDriverChanged);
    release(&mDeEsserMeter, &cFXDriverHolder::deEsserMeterDriverChanged);
    release(&mGlobalTapMeter, nullptr);
    release(&mDynamicEqDrivers, &cFXDriverHolder::dynamicEqDriversChanged);
    release(&mMultibandDrivers, &cFXDriverHolder::multibandDriversChanged);
    // UpdateParamList creates these drivers without the cleaner, so Clean has not covered them.
    DeleteModelItems(mParamList);
}

cFXDriverHolder::eUIFxType cFXDriverHolder::UIFxTypeForProgram(int progType)
{
    const int row = progType - kFirstFamilyType;
    return row >= 0 && row < kFamilyCount ? kFamilies[row] : NONE;
}

bool cFXDriverHolder::LedOn(const cMeteringDriver* meter)
{
    // Without a meter the LED reads as off.
    return meter != nullptr && meter->gain() >= cFXTapHelper::GetTapLedThreshold();
}

// The bounds check shared by the fxParam look-ups; they turn its null into an empty string, 0 or
// false.
const cFXDriverHolder::sDescriptor* cFXDriverHolder::Descriptor(int index) const
{
    return index >= 0 && index < FX_RACK_PARAM_COUNT ? &mDescriptors[index] : nullptr;
}

QString cFXDriverHolder::fxParamName(int fxParamIdx) const
{
    const sDescriptor* d = Descriptor(fxParamIdx);
    return d != nullptr ? d->name : QString();
}

// Words given for this program and parameter win over the type name. Otherwise the type name is
// used, and the sub-type name is added only where another valid parameter has the same type name.
// Of two namesakes with sub types 0 and 1, only the second gets the addition.
QString cFXDriverHolder::fxParamLabel(int fxParamIdx) const
{
    const sDescriptor* d = Descriptor(fxParamIdx);
    if (d == nullptr || !d->valid)
        return QString();
    const QString words = FXParamLabel(mProgType, fxParamIdx);
    if (!words.isEmpty())
        return words;
    if (d->subType == 0)
        return d->name;
    for (const sDescriptor& other : mDescriptors)
        if (&other != d && other.valid && other.name == d->name)
            return d->name + QLatin1Char(' ') + QString::fromLatin1(FXSubParamName(d->subType));
    return d->name;
}

QString cFXDriverHolder::fxParamText(int fxParamIdx, int value) const
{
    const sDescriptor* d = Descriptor(fxParamIdx);
    return d != nullptr && d->valid ? FXParamText(d->paramType, value) : QString();
}

int cFXDriverHolder::fxParamStep(int fxParamIdx) const
{
    const sDescriptor* d = Descriptor(fxParamIdx);
    return d != nullptr && d->valid ? FXParamStep(d->paramType) : 0;
}

bool cFXDriverHolder::fxParamIsSwitch(int fxParamIdx) const
{
    const sDescriptor* d = Descriptor(fxParamIdx);
    return d != nullptr && d->valid && FXParamKind(d->paramType) == eFXParamKind::Switch;
}

UWORD cFXDriverHolder::fxParamMin(int fxParamIdx) const
{
    const sDescriptor* d = Descriptor(fxParamIdx);
    return d != nullptr ? d->min : 0;
}

UWORD cFXDriverHolder::fxParamMax(int fxParamIdx) const
{
    const sDescriptor* d = Descriptor(fxParamIdx);
    return d != nullptr ? d->max : 0;
}

QColor cFXDriverHolder::colorFromUIFxType(eUIFxType FxType) const
{
    const int type = int(FxType);
    // The entry 0 has to be caught here, because QColor ignores the alpha of a QRgb and would make
    // it opaque black.
    if (type < 1 || type >= NUMBER_OF_UI_FX_TYPES || kFamilyColours[type] == 0)
        return QColor(0, 0, 0, 0);
    return QColor(kFamilyColours[type]);
}

// The mix argument carries the program parameter index, as in UpdateParamList. The driver is bound
// to mUnit, which must therefore be up to date before the call.
bool cFXDriverHolder::CreateOrRetargetUnitDriver(cParamDriver** slot, UBYTE param, UBYTE mix)
{
    return mCleaner->CreateOrRetargetParamDriver(slot, param, DEST_FX, mUnit, mix, mUnit, true, true,
                                                 CMNET_OBJ_SCAN_ON_DEMAND);
}

void cFXDriverHolder::UpdateDrivers(cChannel* channel)
{
    // The test relies on the order of the channel types: whatever lies from INPUT to MAIN_LR
    // passes.
    if (channel == nullptr || channel->uiChannelType() < cChannel::INPUT ||
        channel->uiChannelType() > cChannel::MAIN_LR)
    {
        // The unit's drivers and meters stay on their last binding; with mIsFx false,
        // UpdateTapState only withdraws hasTapTempo.
        mChannel = nullptr;
        mIsFx = false;
        UpdateTapState();
        return;
    }
    mChannel = channel;
    mIsFx = IsFxChannel(channel);
    // Null if the channel is not a cAudioChannel; the meter code tests for that before asking for
    // a source.
    auto* audio = qobject_cast<cAudioChannel*>(channel);
    if (mIsFx)
    {
        // Channel numbers start at 1 and units at 0, so FX channel 3 is unit 2. Any other channel
        // leaves mUnit and the bindings at the last FX unit.
        mUnit = UBYTE(channel->channelNumber() - 1);
        UpdateFxBindings(audio);
    }
    // Uses mIsFx to decide whether tap meters are wanted, so it must follow the assignment above;
    // for a non-FX channel with a meter source it removes them.
    UpdateTapTempoMeterDrivers(audio);
    // Needed even if the new unit runs the same program, because the tap drivers are bound to a
    // unit and would otherwise stay on the old one.
    UpdateTapState();
}

void cFXDriverHolder::UpdateParamList()
{
    if (mParamList->count() != 0)
    {
        // The drivers are moved in place, so pointers to them stay valid across a change of unit.
        for (int i = 0; i < mParamList->count(); ++i)
            mParamList->items().at(i)->Retarget(mUnit, UBYTE(i), mUnit, true);
        return;
    }
    // Position i in the list holds program parameter i, which the retargeting above depends on.
    QList<cParamDriver*> drivers;
    drivers.reserve(FX_RACK_PARAM_COUNT);
    for (int i = 0; i < FX_RACK_PARAM_COUNT; ++i)
        drivers << new cParamDriver(PARAM_FX_PARAM_VALUE, DEST_FX, mUnit, UBYTE(i), mUnit, true, true,
                                    CMNET_OBJ_SCAN_ON_DEMAND);
    mParamList->append(drivers);
}

void cFXDriverHolder::UpdateFxBindings(cAudioChannel* channel)
{
    UpdateParamList();
    if (mPresetNameDriver != nullptr)
    {
        mPresetNameDriver->SetUnit(mUnit, true);
    }
    else
    {
        mPresetNameDriver = new cQtFXPresetNameDriver(mUnit);
        emit presetNameDriverChanged();
    }
    if (mCleaner->CreateOrRetargetParamDriver(&mDryLevelDriver, PARAM_FX_DRY_LEVEL, DEST_FX, mUnit, 0, mUnit, true,
                                              false, CMNET_OBJ_SCAN_ON_DEMAND))
        emit dryLevelDriverChanged();
    if (mCleaner->CreateOrRetargetParamDriver(&mWetLevelDriver, PARAM_FX_WET_LEVEL, DEST_FX, mUnit, 0, mUnit, true,
                                              false, CMNET_OBJ_SCAN_ON_DEMAND))
        emit wetLevelDriverChanged();
    if (mCleaner->CreateOrRetargetParamDriver(&mProgTypeDriver, kParamProgType, DEST_REGISTRY, mUnit, 0, mUnit, true,
                                              false, CMNET_OBJ_SCAN_NONE))
    {
        connect(mProgTypeDriver, &cParamDriver::valueChanged, this, &cFXDriverHolder::ProgTypeChanged);
        // Called once directly, because a value the driver held before the connection raises no
        // signal. It precedes progTypeDriverChanged so that name and descriptors are filled when
        // listeners learn of the driver.
        ProgTypeChanged();
        emit progTypeDriverChanged();
    }
    if (mBackPanel != nullptr)
    {
        mBackPanel->SetFxUnit(mUnit, true);
    }
    else if (mMakeRoutingEditor)
    {
        // The maker may return null; the slot then stays empty and the next FX channel selected
        // tries again.
        mBackPanel = mMakeRoutingEditor(mUnit, mChannelManager);
        if (mBackPanel != nullptr)
            emit fxBackPanelDriverChanged();
    }
    if (mDynamicEqDrivers != nullptr)
    {
        mDynamicEqDrivers->UpdateDrivers(channel);
    }
    else
    {
        // Although this object is the parent, the destructor deletes the holder itself, so that
        // its slot is cleared and the change signalled first.
        mDynamicEqDrivers = new cDynEQDriverHolder(channel, mChannelManager, this);
        emit dynamicEqDriversChanged();
    }
    if (mMultibandDrivers != nullptr)
    {
        mMultibandDrivers->UpdateDrivers(channel);
    }
    else
    {
        mMultibandDrivers = new cMBCDriverHolder(channel, mChannelManager, this);
        emit multibandDriversChanged();
    }
    cMeteringDriverBase::eMeterSource source;
    int index = 0;
    // The other bindings are complete by now; without a meter source only the de-esser meter stays
    // as it was.
    if (channel == nullptr || !channel->GetMeterSourceParameters(source, index))
    {
        LOG_ERROR("Unable to get meter source parameters");
        return;
    }
    if (mDeEsserMeter != nullptr)
    {
        // The meter object stays the same, so no change signal is needed.
        mDeEsserMeter->SetMeterSource(source, index, kDeEsserMeterPoint, cMeteringDriverBase::SIDE_LEFT);
        return;
    }
    mDeEsserMeter = new cMeteringDriver(source, index, kDeEsserMeterPoint, cMeteringDriverBase::SIDE_LEFT);
    emit deEsserMeterDriverChanged();
}

void cFXDriverHolder::ReplaceTapMeter(cMeteringDriver** slot, void (cFXDriverHolder::*led)(),
                                      void (cFXDriverHolder::*notify)(), bool wanted,
                                      cMeteringDriverBase::eMeterSource source, int index,
                                      cMeteringDriverBase::eMeterSide side)
{
    // The old meter is kept until both signals are out, so bindings have already switched to the
    // new meter, or to null, when it is deleted. Its gainChanged connection goes with it, so none
    // pile up over channel changes.
    cMeteringDriver* old = *slot;
    *slot = nullptr;
    if (wanted)
    {
        *slot = new cMeteringDriver(source, index, kTapMeterPoint, side);
        // Each gain change makes the LED property be read again.
        connect(*slot, &cMeteringDriver::gainChanged, this, led);
    }
    (this->*led)();
    (this->*notify)();
    delete old;
}

void cFXDriverHolder::UpdateTapTempoMeterDrivers(cAudioChannel* channel)
{
    cMeteringDriverBase::eMeterSource source;
    int index = 0;
    if (channel == nullptr || !channel->GetMeterSourceParameters(source, index))
    {
        LOG_ERROR("Unable to get meter source parameters");
        return;
    }
    // Both meters share source, index and meter point; the side alone tells left from right.
    ReplaceTapMeter(&mLeftTapMeter, &cFXDriverHolder::leftTapTempoLedOnChanged,
                    &cFXDriverHolder::leftTapTempoMeterDriverChanged, mIsFx, source, index,
                    cMeteringDriverBase::SIDE_LEFT);
    ReplaceTapMeter(&mRightTapMeter, &cFXDriverHolder::rightTapTempoLedOnChanged,
                    &cFXDriverHolder::rightTapTempoMeterDriverChanged, mIsFx, source, index,
                    cMeteringDriverBase::SIDE_RIGHT);
}

void cFXDriverHolder::UpdateTapState()
{
    // The program is the one last read from an FX unit, so mIsFx must be tested as well: a non-FX
    // channel would otherwise keep the tap controls of that program.
    const bool has = mIsFx && cFXTapHelper::IsTapTempoProgram(mProgType);
    if (has != mHasTapTempo)
    {
        mHasTapTempo = has;
        emit hasTapTempoChanged();
    }
    // The tap drivers and timers keep their last binding while there is no tap tempo.
    if (!has)
        return;
    const UBYTE leftDelay = cFXTapHelper::GetTapDelayParameter(mProgType, mUnit, true);
    const UBYTE rightDelay = cFXTapHelper::GetTapDelayParameter(mProgType, mUnit, false);
    const UBYTE leftBpm = cFXTapHelper::GetBpmDelayParameter(mProgType, mUnit, true);
    const UBYTE rightBpm = cFXTapHelper::GetBpmDelayParameter(mProgType, mUnit, false);
    {
        // ProgTypeChanged also runs from a driver signal, where no caller in this class holds the
        // lock, so it is taken here for the driver work.
        cCMNetLocker lock;
        // The results for the two delay drivers are not used, as those drivers are only handed to
        // the timers below.
        CreateOrRetargetUnitDriver(&mLeftTapDelayDriver, PARAM_FX_PARAM_VALUE, leftDelay);
        CreateOrRetargetUnitDriver(&mRightTapDelayDriver, PARAM_FX_PARAM_VALUE, rightDelay);
        if (CreateOrRetargetUnitDriver(&mLeftBpmDriver, PARAM_FX_PARAM_VALUE, leftBpm))
            emit leftBpmDriverChanged();
        if (CreateOrRetargetUnitDriver(&mRightBpmDriver, PARAM_FX_PARAM_VALUE, rightBpm))
            emit rightBpmDriverChanged();
    }
    UWORD min = 0;
    UWORD max = 0;
    GetFXProgParamRange(mProgType, leftDelay, min, max);
    // Repeated on every pass: a retarget may leave the driver pointer unchanged while the limits
    // differ with the program.
    mLeftTapTimer->SetDriver(mLeftTapDelayDriver, min, max);
    GetFXProgParamRange(mProgType, rightDelay, min, max);
    mRightTapTimer->SetDriver(mRightTapDelayDriver, min, max);
}

void cFXDriverHolder::ProgTypeChanged()
{
    if (mProgTypeDriver == nullptr)
        return;
    // Only the low byte is kept, so a value of 0x011C gives 0x1C, which is 28 and belongs to the
    // DYN_EQ family.
    mProgType = UBYTE(mProgTypeDriver->GetValue() & 0xFF);
    // Reads mProgType and so has to follow the assignment.
    UpdateTapState();
    // Outside the program table (0-40) the guarded look-ups give no name and
    // an empty parameter entry.
    const std::string_view name = FXProgramName(mProgType);
    // The length is passed along because a string_view need not end with a zero byte.
    mProgName = QString::fromLatin1(name.data(), qsizetype(name.size()));
    emit progNameChanged();
    for (int i = 0; i < FX_RACK_PARAM_COUNT; ++i)
    {
        const sFXProgParamEntry& entry = GetFXProgParamEntry(mProgType, i);
        sDescriptor& d = mDescriptors[i];
        // The range test must precede the look-up of the type info, which is made with this type
        // as its index.
        if (entry.mParamType >= 1 && entry.mParamType < ULONG(IFX_PARAM_TYPE_COUNT))
        {
            const sFXParamTypeInfo& info = GetFXParamTypeInfo(int(entry.mParamType));
            const std::string_view typeName = FXParamTypeName(info);
            d = {true,
                 QString::fromLatin1(typeName.data(), qsizetype(typeName.size())),
                 int(entry.mSubType),
                 int(entry.mParamType),
                 info.mMin,
                 info.mMax};
        }
        else
        {
            // The slot is reset so that name and range of the previous program's parameter do not
            // remain in it.
            d = {};
        }
    }
    // Sent after the loop, so that listeners asking for labels, texts or ranges on this signal get
    // those of the new program.
    emit uiFxTypeChanged();
}
