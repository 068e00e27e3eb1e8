/*
 * Builds the drivers that tie each kind of audio strip to the console and moves some of them when
 * another mix is selected. Constructors create the fixed drivers and register the address of each
 * member with the strip's cleaner, which deletes them in DeleteDrivers. SetSelectedMix asks the
 * virtual StripConfig for a fader mix, a pan mix and three flags, then releases, creates or
 * retargets drivers to match. The strip types differ mainly in that answer, in their index offset
 * and in the drivers they add. Send and source holders are built on first read, from makers that
 * must be dropped before any signal that could cause such a read.
 */
#include "channels/strips/audiochannel.h"

#include "drivers/curves/faderlaw.h"
#include "protocol/core/endpoint.h"
#include "protocol/wire/destinations.h"
#include "protocol/wire/log.h"

namespace
{
constexpr UBYTE kNameType = 0;  // audio strip (global channel index)
// A parameter number has a meaning only together with its destination. 13 is the colour under
// DEST_NAMECOLOUR, the assign under DEST_MIXER and the compressor model under DEST_COMP, so equal
// numbers here are no clash.
constexpr UBYTE kStripParam = 12;
constexpr UBYTE kColourParam = 13;
constexpr UBYTE kAssignParam = 13;
constexpr UBYTE kFaderParam = 14;
constexpr UBYTE kPreParam = 15;
constexpr UBYTE kPanParam = 16;
constexpr UBYTE kMuteGroupAssignParam = 27;
constexpr UBYTE kDcaAssignParam = 29;
constexpr int kMeterPoint = 1;
// Used for the FX send's main meter only; its left and right meters sit on kMeterPoint like those
// of the other strips.
constexpr int kFXSendMeterPoint = 17;
constexpr int kGateGRPoint = 5;
constexpr int kCompGRPoint = 10;
constexpr auto kOnDemand = CMNET_OBJ_SCAN_ON_DEMAND;
constexpr UBYTE kCompModelParam = 13;

// A strip's compressor In.  A new model's record switches the compressor
// out without a word about the In, so the driver reads the mirror again on
// every model change of its strip, whoever made it and whichever strip is
// selected (the recipient has stored the new record before it tells).
class cCompInDriver : public cParamDriver
{
public:
    explicit cCompInDriver(UBYTE ch) : cParamDriver(kStripParam, DEST_COMP, ch, 0, ch, true, false, kOnDemand)
    {
        Register(DEST_COMP, kCompModelParam, ch);
    }
    void Retarget(UBYTE ch, UBYTE mix, UWORD informIndex, bool enable) override
    {
        cParamDriver::Retarget(ch, mix, informIndex, enable);
        // The model registration names a channel, so a move to another channel needs one for the
        // new channel; a disabled driver gets none.
        if (enable)
            Register(DEST_COMP, kCompModelParam, ch);
    }
    bool HandleParamMessage(UBYTE* data) override
    {
        // data[1] is the destination and data[2] the parameter. A model message carries no In
        // value, so it is kept from the base handler and only prompts a new read; the rest passes
        // through unchanged.
        if (data[1] != UBYTE(DEST_COMP) || data[2] != kCompModelParam)
            return cParamDriver::HandleParamMessage(data);
        UpdateFromNV(false);
        return true;
    }
};

// The order of the three flags is assign, pan, pre. The first aux while mono gives (16, 16, true,
// false, true): fader on mix 16, assign and pre shown, no pan.
cAudioChannel::sStripConfig Config(int faderMix, int panMix, bool assign, bool pan, bool pre)
{
    return {faderMix, panMix, assign, pan, pre};
}

bool IsStereoMix(cAudioChannel* mix) { return mix != nullptr && mix->isStereo(); }

// What inputs, FX returns and groups show for an aux, FX send or Main LR
// mix; unset for other types.
bool SendsOnFaders(cAudioChannel* mix, cAudioChannel::sStripConfig& cfg)
{
    // The mix is dereferenced at once, so callers rule out null first. The number is the global
    // index minus 72: the first aux at 88 gives 16, Main LR at 104 gives 32, the first FX send at
    // 107 gives 35.
    const int mixNo = mix->mixNumber();
    switch (mix->uiChannelType())
    {
        // Pan is offered only for a stereo aux. The stereo state is read at this moment, so the
        // answer holds for the time of the call.
        case cChannel::AUX: cfg = Config(mixNo, mixNo, true, IsStereoMix(mix), true); return true;
        case cChannel::FX_SEND: cfg = Config(mixNo, mixNo, true, false, true); return true;
        case cChannel::MAIN_LR: cfg = Config(mixNo, mixNo, true, true, false); return true;
        default: return false;
    }
}

// Inputs and FX returns: a group keeps the strip's own fader and pan and
// adds the assign.
cAudioChannel::sStripConfig InputLikeConfig(cAudioChannel* mix, const char* className)
{
    cAudioChannel::sStripConfig cfg;
    if (mix == nullptr)
        return cfg;
    if (SendsOnFaders(mix, cfg))
        return cfg;
    // The fader and pan stay on mix 32, but SetSelectedMix takes the assign's mix from the
    // selected mix itself. With the first group (index 72) selected, the assign goes to mix 0
    // while the fader remains the strip's own.
    if (mix->uiChannelType() == cChannel::GROUP)
        return Config(cAudioChannel::kMainMix, cAudioChannel::kMainMix, true, true, false);
    // SendsOnFaders leaves cfg untouched when it returns false, so an unexpected type ends up as a
    // strip without fader, pan, assign or pre.
    LOG_ERROR("%s::StripConfig - Unhandled Mix Type:%d", className, int(mix->uiChannelType()));
    return cfg;
}
}  // namespace

// ---------------------------------------------------------------------------

cAudioChannel::cAudioChannel(QObject* parent, int channelIndex, int channelNumber, eUIChannelType type,
                             const QString& typeName, UWORD colorIndex)
    : cKXuChannel(parent, channelIndex, channelNumber, type, typeName, colorIndex), mCleaner(new cDriverCleaner(this))
{
    const UBYTE ch = UBYTE(channelIndex);
    cCMNetLocker lock;
    cMeteringDriverBase::eMeterSource source = cMeteringDriverBase::SOURCE_INPUT;
    int meterIndex = 0;
    // Virtual calls in this constructor resolve at the level of cAudioChannel, since the derived
    // strip does not exist yet. What differs by strip must therefore come from the type passed in,
    // not from an override in a derived class.
    if (GetMeterSourceParameters(source, meterIndex))
    {
        mMeterDriver = new cMeteringDriver(source, meterIndex, type == FX_SEND ? kFXSendMeterPoint : kMeterPoint,
                                           cMeteringDriverBase::SIDE_LEFT);
        // The cleaner gets the address of the member, not just the driver, so that it can clear
        // the property before the delete. The member must still exist when the cleaner runs.
        mCleaner->Register(&mMeterDriver);
        if (hasGate())
        {
            mGateGRMeterDriver =
                new cHistoryMeteringDriver(source, meterIndex, kGateGRPoint, cMeteringDriverBase::SIDE_LEFT);
            mCleaner->Register(&mGateGRMeterDriver);
        }
        if (hasComp())
        {
            mCompGRMeterDriver =
                new cHistoryMeteringDriver(source, meterIndex, kCompGRPoint, cMeteringDriverBase::SIDE_LEFT);
            mCleaner->Register(&mCompGRMeterDriver);
        }
    }
    // Kept apart from the meters: the gate and compressor switches need no meter source and are
    // made even when the type has none.
    if (hasGate())
    {
        mGateInDriver = new cParamDriver(kStripParam, DEST_GATE, ch, 0, ch, true, false, kOnDemand);
        mCleaner->Register(&mGateInDriver);
    }
    if (hasComp())
    {
        mCompInDriver = new cCompInDriver(ch);
        mCleaner->Register(&mCompInDriver);
    }
    // Parameters of the whole strip use mix 0 and mostly the channel as inform index, while the
    // drivers made in SetSelectedMix pass the mix number for both.
    mMuteDriver = new cParamDriver(kStripParam, DEST_MIXER, ch, 0, ch, true, false, kOnDemand);
    mCleaner->Register(&mMuteDriver);
    mChannelNameDriver = new cQtChannelNameDriver(kStripParam, DEST_NAMECOLOUR, ch, kNameType, kOnDemand);
    mCleaner->Register(&mChannelNameDriver);
    connect(mChannelNameDriver, &cQtChannelNameDriver::channelNameChanged, this, &cChannel::channelNameChanged);
    mColorDriver = new cQtChannelColorDriver(kColourParam, DEST_NAMECOLOUR, ch, kNameType, kOnDemand);
    mCleaner->Register(&mColorDriver);
    connect(mColorDriver, &iQtValueDriverInterface::valueChanged, this, &cAudioChannel::UpdateCurrentColorIndex);
    mDcaBfAssignDriver = new cQtMuteGroupBfAssignDriver(kDcaAssignParam, DEST_MIXER, ch, true);
    mCleaner->Register(&mDcaBfAssignDriver);
    mMuteGroupBfAssignDriver = new cQtMuteGroupBfAssignDriver(kMuteGroupAssignParam, DEST_MIXER, ch, false);
    mCleaner->Register(&mMuteGroupBfAssignDriver);
    mPaflDriver = new cQtScanOnlyParamDriver(kStripParam, DEST_MONITOR, ch, 0, true, 0, kOnDemand);
    mCleaner->Register(&mPaflDriver);
    mSafeDriver = new cParamDriver(kStripParam, DEST_SCENEFILTER, ch, 0, 0, true, false, kOnDemand);
    mCleaner->Register(&mSafeDriver);
    // The colour the mirror holds now; later ones arrive through the driver.
    UpdateCurrentColorIndex();
}

cAudioChannel::~cAudioChannel() { DeleteDrivers(); }

// Derived strips that register members of their own call this from their own destructor, because
// those members are gone by the time the base destructor runs. The base destructor then repeats
// the call for strips that did not.
void cAudioChannel::DeleteDrivers()
{
    cCMNetLocker lock;
    mSendsMaker = nullptr;  // a reader woken by the signals below makes nothing
    mCleaner->Clean();
}

// C is the class that declares the signal, which lets a derived strip pass its own, as
// cMatrixChannel does with sourcesChanged; the object must really be a C. The template bodies live
// in this source file, so they are instantiated from here.
template <class T, class C>
void cAudioChannel::ReleaseDriver(T** slot, void (C::*notify)())
{
    // Take empties the slot and hands the object over. A handler of the signal below thus reads
    // null from the property while the old object is still alive, and QML can let go of it before
    // the delete.
    T* old = mCleaner->Take(slot);
    if (old == nullptr)
        return;
    (static_cast<C*>(this)->*notify)();  // the property's notify signal
    delete old;
}

// Swapping one holder for another emits the signal twice, first with the property null and then
// with the new holder. With null passed in, it is emitted once if something was held and not at
// all otherwise. The new holder must not be the one already held, which is deleted first.
template <class C>
void cAudioChannel::ReplaceHolder(QObject** slot, QObject* holder, void (C::*notify)())
{
    cCMNetLocker lock;
    ReleaseDriver(slot, notify);
    if (holder == nullptr)
        return;
    *slot = holder;
    // Registered before the signal, so the cleaner already owns the holder when a handler reads
    // it.
    mCleaner->Register(slot);
    (static_cast<C*>(this)->*notify)();
}

// Inputs, mixes and the unselected strip override this with true, which leaves the FX strips to
// get false from here.
bool cAudioChannel::hasPreamp() const { return uiChannelType() != FX_RETURN && uiChannelType() != FX_SEND; }

QString cAudioChannel::channelName() const
{
    // Deleting the drivers emits signals along the way, so a handler may call this getter when the
    // name driver is already gone.
    return mChannelNameDriver != nullptr ? mChannelNameDriver->channelName() : QString();
}

void cAudioChannel::setChannelName(const QString& name)
{
    if (mChannelNameDriver != nullptr)
        mChannelNameDriver->setChannelName(name);
}

void cAudioChannel::setColorIndex(UWORD index)
{
    // Only the driver is written. The strip's own index follows when the driver reports
    // valueChanged, which runs UpdateCurrentColorIndex.
    if (mColorDriver != nullptr)
        mColorDriver->setValue(index);
}

void cAudioChannel::UpdateCurrentColorIndex()
{
    if (mColorDriver != nullptr)
        ApplyColorIndex(mColorDriver->value());
}

bool cAudioChannel::GetMeterSourceParameters(cMeteringDriverBase::eMeterSource& source, int& index) const
{
    // Meters are numbered within their source, so the first global index of the type is
    // subtracted: the aux at 90 is meter 2 of SOURCE_AUX. The offsets mirror those the strip
    // constructors add, and both must change together.
    const int ch = channelIndex();
    switch (uiChannelType())
    {
        case INPUT:
            source = cMeteringDriverBase::SOURCE_INPUT;
            index = ch;
            return true;
        case GROUP:
            source = cMeteringDriverBase::SOURCE_GROUP;
            index = ch - 72;
            return true;
        case AUX:
            source = cMeteringDriverBase::SOURCE_AUX;
            index = ch - 88;
            return true;
        case MAIN_LR:
            source = cMeteringDriverBase::SOURCE_MAIN_LR;
            index = ch - 104;
            return true;
        case MATRIX:
            source = cMeteringDriverBase::SOURCE_MATRIX;
            index = ch - 115;
            return true;
        case FX_SEND:
            source = cMeteringDriverBase::SOURCE_FX_SEND;
            index = ch - 107;
            return true;
        case FX_RETURN:
            source = cMeteringDriverBase::SOURCE_FX_RETURN;
            index = ch - 64;
            return true;
        // The strip for no selection reads the meter of input 0, not of its own index 63, so it
        // has a meter driver like the others.
        case UNUSED:
            source = cMeteringDriverBase::SOURCE_INPUT;
            index = 0;
            return true;
        default: LOG_ERROR("Metering not done yet for channel type %d", int(uiChannelType())); return false;
    }
}

void cAudioChannel::SetStereo(bool stereo)
{
    // Creating or deleting the left and right meters twice in a row is logged as an error, so a
    // repeated value must stop here.
    if (stereo == mIsStereo)
        return;
    // Set before the signal and before UpdateMeterSides, as both the handlers and that method read
    // it.
    mIsStereo = stereo;
    emit isStereoChanged();
    UpdateMeterSides();
    if (mIsStereo || uiChannelType() == FX_SEND)
        CreateLeftRightMeters();
    else
        DeleteLeftRightMeters();
}

void cAudioChannel::UpdateMeterSides()
{
    const auto side = mIsStereo ? cMeteringDriverBase::SIDE_HIGHEST : cMeteringDriverBase::SIDE_LEFT;
    cCMNetLocker lock;
    // The list type is spelled out because the pointers are of different driver classes and share
    // only the base.
    for (cMeteringDriverBase* meter :
         std::initializer_list<cMeteringDriverBase*>{mMeterDriver, mGateGRMeterDriver, mCompGRMeterDriver})
    {
        // Only the side changes. Source, index and metering point are read back from the driver,
        // so an FX send's meter stays on point 17 and the gate and compressor meters on theirs.
        if (meter != nullptr)
            meter->SetMeterSource(meter->MeterSource(), meter->ChannelIndex(), meter->MeteringPoint(), side);
    }
}

void cAudioChannel::CreateLeftRightMeters()
{
    // Creating over an existing pair would lose the pointers to drivers still in use, so one meter
    // left over is enough to refuse.
    if (mLeftMeterDriver != nullptr || mRightMeterDriver != nullptr)
    {
        LOG_ERROR("Left/right meter drivers not nullptr");
        return;
    }
    cMeteringDriverBase::eMeterSource source = cMeteringDriverBase::SOURCE_INPUT;
    int index = 0;
    if (!GetMeterSourceParameters(source, index))
    {
        LOG_ERROR("Problem getting meter source parameters");
        return;
    }
    {
        // The lock ends with this block, before the signals. Both meters exist by then, so a
        // handler of the first signal can already read the right one.
        cCMNetLocker lock;
        mLeftMeterDriver = new cMeteringDriver(source, index, kMeterPoint, cMeteringDriverBase::SIDE_LEFT);
        mCleaner->Register(&mLeftMeterDriver);
        mRightMeterDriver = new cMeteringDriver(source, index, kMeterPoint, cMeteringDriverBase::SIDE_RIGHT);
        mCleaner->Register(&mRightMeterDriver);
    }
    emit leftMeterDriverChanged();
    emit rightMeterDriverChanged();
}

void cAudioChannel::DeleteLeftRightMeters()
{
    if (mLeftMeterDriver == nullptr || mRightMeterDriver == nullptr)
    {
        LOG_ERROR("Left/right meter drivers are nullptr");
        return;
    }
    // Unlike at creation, the lock stays held across the signals, because each delete follows its
    // own signal.
    cCMNetLocker lock;
    ReleaseDriver(&mLeftMeterDriver, &cAudioChannel::leftMeterDriverChanged);
    ReleaseDriver(&mRightMeterDriver, &cAudioChannel::rightMeterDriverChanged);
}

// The default has no fader mix and no flags. The unselected strip keeps this version, so
// SetSelectedMix creates no mix-dependent driver for it.
cAudioChannel::sStripConfig cAudioChannel::StripConfig(cAudioChannel*) { return sStripConfig(); }

// Null is allowed and is left to StripConfig to answer. Example: an input with the third aux
// selected (index 90, mono) gets assign, pre, fader and pan value drivers on mix 18, and panDriver
// stays null.
void cAudioChannel::SetSelectedMix(cAudioChannel* mix)
{
    const sStripConfig cfg = StripConfig(mix);
    const UBYTE ch = UBYTE(channelIndex());
    cCMNetLocker lock;

    // The drivers QML may hold leave first: property cleared, signal, delete.
    ReleaseDriver(&mAssignDriver, &cAudioChannel::assignDriverChanged);
    if (cfg.hasAssign && mix != nullptr)
    {
        // Taken from the selected mix and not from cfg.faderMix: for a group the two differ, as
        // the fader stays on mix 32.
        const UBYTE mixNo = UBYTE(mix->mixNumber());
        mCleaner->CreateOrRetargetParamDriver(&mAssignDriver, kAssignParam, DEST_MIXER, ch, mixNo, mixNo, true, true,
                                              kOnDemand);
        emit assignDriverChanged();
    }

    ReleaseDriver(&mPreDriver, &cAudioChannel::preDriverChanged);
    if (cfg.hasPre)
    {
        // Pre shares the fader's mix, so a configuration with hasPre must also set faderMix;
        // kNoMix would go out as mix 255.
        mCleaner->CreateOrRetargetParamDriver(&mPreDriver, kPreParam, DEST_MIXER, ch, UBYTE(cfg.faderMix),
                                              UBYTE(cfg.faderMix), true, true, kOnDemand);
        emit preDriverChanged();
    }

    // Channel, mix and inform index are handed back as they were and only the enable flag drops. A
    // strip that has not had a fader yet has nothing to disable.
    if (cfg.faderMix == kNoMix)
    {
        // The fader stops following the console; the value driver keeps its mix.
        if (mFaderDriver != nullptr)
            mFaderDriver->Retarget(mFaderDriver->GetChannel(), mFaderDriver->GetMix(), mFaderDriver->GetInformIndex(),
                                   false);
    }
    else
    {
        const UBYTE faderMix = UBYTE(cfg.faderMix);
        // The fader parameter is bound twice: this driver maps it through the fader law for the
        // control, and the one below gives the raw value that faderValueString turns into text.
        if (mCleaner->CreateOrRetargetNonLinearCCDriver(&mFaderDriver, &gFaderLawLookup, kFaderParam, DEST_MIXER, ch,
                                                        faderMix, faderMix, true, true, kOnDemand))
            emit faderDriverChanged();
        // True means the driver was newly created. Connecting only then matters, because the
        // driver survives later selections and each further connect would make the text signal
        // fire once more per change.
        if (mCleaner->CreateOrRetargetParamDriver(&mFaderValueDriver, kFaderParam, DEST_MIXER, ch, faderMix, faderMix,
                                                  true, true, kOnDemand))
        {
            connect(mFaderValueDriver, &iQtValueDriverInterface::valueChanged, this,
                    &cAudioChannel::faderValueStringChanged);
            emit faderValueDriverChanged();
        }
        // Emitted after a plain retarget too, since the text now belongs to another mix.
        emit faderValueStringChanged();
    }

    ReleaseDriver(&mPanDriver, &cAudioChannel::panDriverChanged);
    if (cfg.hasPan)
    {
        mCleaner->CreateOrRetargetCCDriver(&mPanDriver, 0, kPanMax, kPanParam, DEST_MIXER, ch, UBYTE(cfg.panMix),
                                           UBYTE(cfg.panMix), true, true, kOnDemand);
        emit panDriverChanged();
    }

    // Tests the fader's mix, not hasPan, so the pan text follows the selected mix even where no
    // pan control is shown, as on a mono aux. Each configuration that sets faderMix must therefore
    // set panMix as well.
    if (cfg.faderMix != kNoMix)
    {
        const UBYTE panMix = UBYTE(cfg.panMix);
        if (mCleaner->CreateOrRetargetParamDriver(&mPanValueDriver, kPanParam, DEST_MIXER, ch, panMix, panMix, true,
                                                  true, CMNET_OBJ_SCAN_NONE))
            connect(mPanValueDriver, &iQtValueDriverInterface::valueChanged, this,
                    &cAudioChannel::panValueStringChanged);
        // The pan value driver is not a property, so no signal announces the driver itself; QML
        // sees only this text.
        emit panValueStringChanged();
    }
}

QObject* cAudioChannel::HolderMadeOnDemand(QObject** slot, std::function<QObject*()>* maker) const
{
    // The common case, a holder already made or no maker left, returns without taking the lock.
    if (*slot != nullptr || !*maker)
        return *slot;
    cCMNetLocker lock;
    // Tested again because the slot or the maker may have changed before the lock was obtained.
    if (*slot == nullptr && *maker)
    {
        // The maker is moved out and cleared before it runs. If it reads the same property while
        // building, that read finds no maker and returns null instead of recursing.
        const std::function<QObject*()> make = std::move(*maker);
        *maker = nullptr;
        *slot = make();
        // A maker that returns null is spent all the same; later reads give null until a new maker
        // or holder is set.
        if (*slot != nullptr)
            mCleaner->Register(slot);
    }
    return *slot;
}

void cAudioChannel::SetSends(QObject* holder)
{
    // Must come first: ReplaceHolder signals while the slot is empty, and a handler reading sends
    // at that point would run the old maker.
    mSendsMaker = nullptr;
    ReplaceHolder(&mSends, holder, &cAudioChannel::sendsChanged);
}

QObject* cAudioChannel::sends() const { return HolderMadeOnDemand(&mSends, &mSendsMaker); }

QString cAudioChannel::FaderValueText(const iQtValueDriverInterface* driver)
{
    if (driver == nullptr)
        return QString();
    const int v = driver->value();
    if (v == 0)
        return QStringLiteral("-Inf");
    // 32768 is 0.0dB and one dB is 256 steps: 35328 gives 10.0dB and 30208 gives -10.0dB. The
    // lowest non-zero value, 1, gives -128.0dB, so 0 needs its own text above.
    return QString::number((v - 32768) / 256.0, 'f', 1) + QStringLiteral("dB");
}

QString cAudioChannel::faderValueString() const { return FaderValueText(mFaderValueDriver); }

QString cAudioChannel::panValueString() const
{
    if (mPanValueDriver == nullptr)
        return QString();
    const int v = mPanValueDriver->value();
    if (v == kPanCentre)
        return QStringLiteral("0");
    // Counted in steps from the centre at 37: 40 reads "R 3", 30 reads "L 7", and the ends 0 and
    // 74 read "L 37" and "R 37".
    if (v > kPanCentre)
        return QStringLiteral("R %1").arg(v - kPanCentre);
    return QStringLiteral("L %1").arg(kPanCentre - v);
}

// ---------------------------------------------------------------------------

cInputChannel::cInputChannel(QObject* parent, int index)
    : cAudioChannel(parent, index, index + 1, INPUT, QStringLiteral("Ip"), CHANNEL_COLOR_GREEN)
{
    const UBYTE ch = UBYTE(index);
    cCMNetLocker lock;
    mGangIndexDriver = new cQtChannelGangIndexDriver(ch, nullptr);
    Cleaner()->Register(&mGangIndexDriver);
    connect(mGangIndexDriver, &cQtChannelGangIndexDriver::valueChanged, this, &cInputChannel::gangIndexChanged);
    // As with the fader, one parameter has two drivers: this one holds the raw value, the next
    // runs it through the fader law.
    mSourceTrimDriver = new cParamDriver(25, DEST_MIXER, ch, 0, ch, true, false, kOnDemand);
    Cleaner()->Register(&mSourceTrimDriver);
    mSourceTrimCCDriver = new cNonLinearCCDriver(&gFaderLawLookup, 25, DEST_MIXER, ch, 0, ch, true, false, kOnDemand);
    Cleaner()->Register(&mSourceTrimCCDriver);
    // UpdateMeterSides does not cover this meter, so it stays on the left side when the input
    // turns stereo.
    mAmmSendMeterDriver =
        new cMeteringDriver(cMeteringDriverBase::SOURCE_INPUT, index, 16, cMeteringDriverBase::SIDE_LEFT);
    Cleaner()->Register(&mAmmSendMeterDriver);
}

// Needed although the base destructor does the same: the slots registered in this class must be
// emptied while they still exist.
cInputChannel::~cInputChannel() { DeleteDrivers(); }

QString cInputChannel::channelNumberString() const
{
    if (isStereo() && isValid())
        return QStringLiteral("%1/%2").arg(channelNumber()).arg(channelNumber() + 1);
    return QString::number(channelNumber());
}

void cInputChannel::SetStereo(bool stereo)
{
    // The base makes the same test but returns nothing, so without this one the designator signals
    // would go out with no change. They follow the base call because the number text depends on
    // the new stereo state.
    if (stereo == isStereo())
        return;
    cAudioChannel::SetStereo(stereo);
    emit shortDesignatorChanged();
    emit designatorChanged();
    emit designatorTwoLineChanged();
}

cAudioChannel::sStripConfig cInputChannel::StripConfig(cAudioChannel* mix)
{
    return InputLikeConfig(mix, "cInputChannel");
}

void cInputChannel::setAmmIndex(int index)
{
    if (index == mAmmIndex)
        return;
    mAmmIndex = index;
    emit ammIndexChanged();
}

// The 255 is returned when the driver is gone, for example to a handler that runs while the strip
// is being deleted.
int cInputChannel::gangIndex() const { return mGangIndexDriver != nullptr ? mGangIndexDriver->value() : 255; }

// ---------------------------------------------------------------------------

cMixChannel::cMixChannel(QObject* parent, int index)
    : cMixChannel(parent, 88 + index, index + 1, AUX, QStringLiteral("Aux"), CHANNEL_COLOR_CYAN)
{
}

cMixChannel::cMixChannel(QObject* parent, int channelIndex, int channelNumber, eUIChannelType type,
                         const QString& typeName, UWORD colorIndex)
    : cAudioChannel(parent, channelIndex, channelNumber, type, typeName, colorIndex)
{
    // Groups, Main LR and matrices pass through this constructor as well, so each of them has both
    // drivers below.
    const UBYTE ch = UBYTE(channelIndex);
    cCMNetLocker lock;
    mSigGenInDriver = new cParamDriver(14, DEST_ROUTER, ch, 0, 255, true, false, kOnDemand);
    Cleaner()->Register(&mSigGenInDriver);
    mOutputBalanceDriver = new cParamDriver(17, DEST_MIXER, ch, 0, ch, true, false, kOnDemand);
    Cleaner()->Register(&mOutputBalanceDriver);
}

cMixChannel::~cMixChannel() { DeleteDrivers(); }

cAudioChannel::sStripConfig cMixChannel::MainMixConfig(cAudioChannel* mix, const char* className)
{
    if (mix == nullptr)
        return sStripConfig();
    switch (mix->uiChannelType())
    {
        case AUX:
        case GROUP:
        case FX_SEND:
        // A mix strip keeps its own fader on mix 32 whichever of these mixes is selected.
        // Selecting the second aux leaves the first aux's fader at channel 88, mix 32. A matrix as
        // the selected mix falls to the default and yields no fader.
        case MAIN_LR: return Config(kMainMix, kMainMix, false, false, false);
        default:
            LOG_ERROR("%s::StripConfig - Unhandled Mix Type:%d", className, int(mix->uiChannelType()));
            return sStripConfig();
    }
}

cAudioChannel::sStripConfig cMixChannel::StripConfig(cAudioChannel* mix) { return MainMixConfig(mix, "cMixChannel"); }

// ---------------------------------------------------------------------------

cGroupChannel::cGroupChannel(QObject* parent, int index)
    : cMixChannel(parent, 72 + index, index + 1, GROUP, QStringLiteral("Grp"), CHANNEL_COLOR_BLUE)
{
    // Run in the body because it needs the cleaner and the meters made by the base constructors.
    // It switches the list meters to the higher side and creates the left and right pair.
    SetStereo(true);
}

cGroupChannel::~cGroupChannel() { DeleteDrivers(); }

cAudioChannel::sStripConfig cGroupChannel::StripConfig(cAudioChannel* mix)
{
    sStripConfig cfg;
    if (mix == nullptr)
        return cfg;
    if (SendsOnFaders(mix, cfg))
        return cfg;
    // Unlike an input, a group shows no assign and no pan while a group is selected, just its own
    // fader.
    if (mix->uiChannelType() == GROUP)
        return Config(kMainMix, kMainMix, false, false, false);
    LOG_ERROR("%s::StripConfig - Unhandled Mix Type:%d", "cGroupChannel", int(mix->uiChannelType()));
    return cfg;
}

// ---------------------------------------------------------------------------

cMainLRChannel::cMainLRChannel(QObject* parent)
    : cMixChannel(parent, 104, 1, MAIN_LR, QStringLiteral("MainLR"), CHANNEL_COLOR_YELLOW)
{
    {
        // The block releases the lock before SetStereo, which takes it where needed and emits its
        // creation signals without it.
        cCMNetLocker lock;
        mMonitorFaderDriver =
            new cNonLinearCCDriver(&gFaderLawLookup, 24, DEST_MONITOR, 0, 0, 0, false, false, kOnDemand);
        Cleaner()->Register(&mMonitorFaderDriver);
        mMonitorFaderValueDriver = new cParamDriver(24, DEST_MONITOR, 0, 0, 0, false, false, kOnDemand);
        Cleaner()->Register(&mMonitorFaderValueDriver);
        connect(mMonitorFaderValueDriver, &iQtValueDriverInterface::valueChanged, this,
                &cMainLRChannel::monitorFaderValueStringChanged);
    }
    SetStereo(true);
}

cMainLRChannel::~cMainLRChannel() { DeleteDrivers(); }

cAudioChannel::sStripConfig cMainLRChannel::StripConfig(cAudioChannel* mix)
{
    return MainMixConfig(mix, "cMainLRChannel");
}

// ---------------------------------------------------------------------------

cMatrixChannel::cMatrixChannel(QObject* parent, int index)
    : cMixChannel(parent, 115 + index, index + 1, MATRIX, QStringLiteral("MTX"), CHANNEL_COLOR_MAGENTA)
{
}

cMatrixChannel::~cMatrixChannel()
{
    // DeleteDrivers drops only the sends maker. Without this line, a handler reading sources
    // during the cleanup could build a new holder for a strip that is being destroyed.
    mSourcesMaker = nullptr;
    DeleteDrivers();
}

cAudioChannel::sStripConfig cMatrixChannel::StripConfig(cAudioChannel*)
{
    // The selected mix is ignored, null included, so a matrix keeps its fader when no mix is
    // selected, where inputs, groups and auxes show none.
    return Config(kMainMix, kMainMix, false, false, false);
}

void cMatrixChannel::SetSources(QObject* holder)
{
    // Dropped first for the same reason as in SetSends: the signal for the emptied slot may cause
    // a read.
    mSourcesMaker = nullptr;
    ReplaceHolder(&mSources, holder, &cMatrixChannel::sourcesChanged);
}

QObject* cMatrixChannel::sources() const { return HolderMadeOnDemand(&mSources, &mSourcesMaker); }

// ---------------------------------------------------------------------------

void cFXChannel::setStripIsVisible(bool visible)
{
    if (visible == mStripIsVisible)
        return;
    mStripIsVisible = visible;
    emit stripIsVisibleChanged();
}

cFXReturnChannel::cFXReturnChannel(QObject* parent, int index)
    : cFXChannel(parent, 64 + index, index + 1, FX_RETURN, QStringLiteral("FX Return"), CHANNEL_COLOR_GREEN)
{
    // The FX strips register no members of their own, so the base destructor is enough to clean up
    // after them.
    SetStereo(true);
}

QString cFXReturnChannel::shortDesignator() const { return QStringLiteral("FX%1Rtn").arg(channelNumberString()); }

QString cFXReturnChannel::designator() const { return QStringLiteral("FX%1 Return").arg(channelNumberString()); }

QString cFXReturnChannel::designatorTwoLine() const
{
    return QStringLiteral("FX%1\nReturn").arg(channelNumberString());
}

cAudioChannel::sStripConfig cFXReturnChannel::StripConfig(cAudioChannel* mix)
{
    return InputLikeConfig(mix, "cFXReturnChannel");
}

cFXSendChannel::cFXSendChannel(QObject* parent, int index)
    : cFXChannel(parent, 107 + index, index + 1, FX_SEND, QStringLiteral("FX Send"), CHANNEL_COLOR_CYAN)
{
    // An FX send starts out mono, and SetStereo would not create the pair for an unchanged value,
    // so it is created directly.
    CreateLeftRightMeters();
}

QString cFXSendChannel::shortDesignator() const { return QStringLiteral("FX%1Snd").arg(channelNumberString()); }

QString cFXSendChannel::designator() const { return QStringLiteral("FX%1 Send").arg(channelNumberString()); }

QString cFXSendChannel::designatorTwoLine() const { return QStringLiteral("FX%1\nSend").arg(channelNumberString()); }

cAudioChannel::sStripConfig cFXSendChannel::StripConfig(cAudioChannel*)
{
    // Like a matrix, an FX send shows its own fader for any selection, null included.
    return Config(kMainMix, kMainMix, false, false, false);
}

// ---------------------------------------------------------------------------

cUnselectedChannel::cUnselectedChannel(QObject* parent)
    : cAudioChannel(parent, 63, 0, UNUSED, QStringLiteral("Unassigned"), CHANNEL_COLOR_NONE)
{
}
