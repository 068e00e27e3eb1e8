/*
 * Binds the valve model drivers to an input and turns the raw type and mode values into what the
 * page shows. Drivers are created on the first suitable channel and retargeted after that; the
 * meter is rebuilt every time. A value change of the type driver raises the two text signals, and
 * the getters then look the text up again through TypeRow. The mode driver feeds
 * showTubeStageValve in the same way, so no text or visibility state is stored here.
 */
#include "processing/holders/preampmodelholder.h"

#include "channels/strips/audiochannel.h"
#include "processing/holders/holderparts.h"
#include "protocol/core/endpoint.h"

using namespace holders;

namespace
{
constexpr UWORD kDriveMin = 0;
constexpr UWORD kDriveMax = 255;
// The two ends put 256 counts on each dB with 0 dB at 0x8000: 0x8000 - 24 * 256 = 0x6800, and
// 0x8000 + 12 * 256 = 0x8C00.
constexpr UWORD kTrimMin = 0x6800;  // -24 dB
constexpr UWORD kTrimMax = 0x8C00;  // +12 dB
}  // namespace

// Both string lists are indexed by the valve type and must keep the same length and order, since
// TypeRow checks the row against mTypeStrings alone. Types 2, 3 and 4 share the caption BIAS.
cPreampModelDriverHolder::cPreampModelDriverHolder(cChannel* channel, cChannelManager* owner, QObject* parent)
    : cDriverHolder(owner, parent),
      mCleaner(new cDriverCleaner(this)), mTypeStrings{QStringLiteral("Pentode"),        QStringLiteral("Triode"),
                                                       QStringLiteral("Warm Pentode"),   QStringLiteral("Dual Pentode"),
                                                       QStringLiteral("Pentode Triode"), QStringLiteral("High Drive")},
      mFineAdjStrings{QStringLiteral("COMPRESSION"), QStringLiteral("THICK"), QStringLiteral("BIAS"),
                      QStringLiteral("BIAS"),        QStringLiteral("BIAS"),  QStringLiteral("DRIVE")}
{
    UpdateDrivers(channel);
}

cPreampModelDriverHolder::~cPreampModelDriverHolder()
{
    cCMNetLocker lock;
    mCleaner->Clean();
}

void cPreampModelDriverHolder::UpdateDrivers(cChannel* channel)
{
    cAudioChannel* audio = ProcessingChannel(channel);
    if (audio == nullptr || !audio->canPreampModel())
        return;
    const UBYTE ch = UBYTE(audio->channelIndex());
    // Counterpart of CreateOrRetargetStandard for drivers with a value range: the same channel,
    // mix and scan arguments, plus min and max.
    const auto cc = [&](cCCDriver** slot, UWORD min, UWORD max, UBYTE param)
    {
        return mCleaner->CreateOrRetargetCCDriver(slot, min, max, param, DEST_PREMODEL, ch, 0, ch, true, false,
                                                  CMNET_OBJ_SCAN_ON_DEMAND);
    };
    NotifyIf(this, cc(&mDriveDriver, kDriveMin, kDriveMax, kParamDrive),
             &cPreampModelDriverHolder::tubeStageValveDriveDriverChanged);
    NotifyIf(this, cc(&mTrimDriver, kTrimMin, kTrimMax, kParamTrim),
             &cPreampModelDriverHolder::tubeStageValveTrimDriverChanged);
    if (CreateOrRetargetStandard(*mCleaner, &mTypeDriver, kParamType, DEST_PREMODEL, ch))
    {
        // Connected only on creation. A retarget keeps the object and its connections, so
        // connecting on every call would emit each signal once more per channel change.
        connect(mTypeDriver, &cParamDriver::valueChanged, this, &cPreampModelDriverHolder::tubeStageTypeStringChanged);
        connect(mTypeDriver, &cParamDriver::valueChanged, this, &cPreampModelDriverHolder::fineAdjStringChanged);
        emit tubeStageValveTypeDriverChanged();
        // The texts were empty without a type driver, so they are announced along with it.
        emit tubeStageTypeStringChanged();
        emit fineAdjStringChanged();
    }
    NotifyIf(this, CreateOrRetargetStandard(*mCleaner, &mInDriver, kParamIn, DEST_PREMODEL, ch),
             &cPreampModelDriverHolder::tubeStageValveInDriverChanged);
    if (CreateOrRetargetStandard(*mCleaner, &mModeDriver, kParamMode, DEST_PREMODEL, ch))
    {
        // Visibility depends on the mode value, hence the same connect-once pattern as for the
        // type.
        connect(mModeDriver, &cParamDriver::valueChanged, this, &cPreampModelDriverHolder::showTubeStageValveChanged);
        emit modeDriverChanged();
        emit showTubeStageValveChanged();
    }
    // The model exists only on inputs: the input meter of the channel.
    ReplaceMeter(this, *mCleaner, &mMeterDriver, &cPreampModelDriverHolder::meterDriverChanged, true,
                 cMeteringDriverBase::SOURCE_INPUT, ch, kMeterPoint,
                 audio->isStereo() ? cMeteringDriverBase::SIDE_HIGHEST : cMeteringDriverBase::SIDE_LEFT);
}

// Guards both text lookups: type 5 gives row 5 (High Drive, DRIVE), while type 6 gives -1 and so
// an empty string.
int cPreampModelDriverHolder::TypeRow() const
{
    if (mTypeDriver == nullptr)
        return -1;
    const int row = mTypeDriver->value();
    return row < mTypeStrings.size() ? row : -1;
}

QString cPreampModelDriverHolder::tubeStageTypeString() const
{
    const int row = TypeRow();
    return row >= 0 ? mTypeStrings.at(row) : QString();
}

QString cPreampModelDriverHolder::fineAdjString() const
{
    const int row = TypeRow();
    return row >= 0 ? mFineAdjStrings.at(row) : QString();
}

bool cPreampModelDriverHolder::showTubeStageValve() const
{
    // Without a mode driver the valve stage counts as hidden.
    return mModeDriver != nullptr && mModeDriver->value() == kModeTubeStage;
}
