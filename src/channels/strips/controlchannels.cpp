/*
 * Binds DCA, MIDI and mute group strips to the console's parameters. Each constructor takes the
 * global lock, creates drivers addressed by parameter, destination and zero-based strip index, and
 * registers the address of each driver member with the strip's cleaner; each destructor runs the
 * cleaner under the same lock. Names are read from and written to the name driver, whose change
 * signal is passed on as the strip's own.
 */
#include "channels/strips/controlchannels.h"

#include "channels/strips/audiochannel.h"
#include "drivers/curves/faderlaw.h"
#include "protocol/core/endpoint.h"
#include "protocol/wire/destinations.h"

namespace
{
constexpr auto kOnDemand = CMNET_OBJ_SCAN_ON_DEMAND;
// DCA, MIDI and mute group names share this parameter and its destination; only the type byte
// tells them apart. Index 3 gives parameter 12, channel 3 for all three, with type 1, 3 or 2.
constexpr UBYTE kNameParam = 12;
constexpr UBYTE kColourParam = 13;
constexpr UBYTE kDcaNameType = 1;
constexpr UBYTE kMuteGroupNameType = 2;
constexpr UBYTE kMidiNameType = 3;
}  // namespace

cDCAChannel::cDCAChannel(QObject* parent, int index)
    : cKXuChannel(parent, index, index + 1, DCA, QStringLiteral("DCA"), CHANNEL_COLOR_RED),
      mCleaner(new cDriverCleaner(this))
{
    // The wire channel counts from zero, the strip number from one: index 0 is sent as channel 0
    // but numbered 1.
    const UBYTE ch = UBYTE(index);
    cCMNetLocker lock;
    mFaderDriver = new cNonLinearCCDriver(&gFaderLawLookup, 30, DEST_MIXER, ch, 0, 255, true, false, kOnDemand);
    mCleaner->Register(&mFaderDriver);
    // Second driver on parameter 30: the one above goes through the fader law, this one feeds
    // faderValueString.
    mFaderValueDriver = new cParamDriver(30, DEST_MIXER, ch, 0, 255, true, false, kOnDemand);
    mCleaner->Register(&mFaderValueDriver);
    connect(mFaderValueDriver, &iQtValueDriverInterface::valueChanged, this, &cDCAChannel::faderValueStringChanged);
    mMuteDriver = new cParamDriver(28, DEST_MIXER, ch, 0, 255, true, false, kOnDemand);
    mCleaner->Register(&mMuteDriver);
    mPaflDriver = new cQtScanOnlyParamDriver(13, DEST_MONITOR, ch, 0, true, 0, kOnDemand);
    mCleaner->Register(&mPaflDriver);
    mChannelNameDriver = new cQtChannelNameDriver(kNameParam, DEST_NAMECOLOUR, ch, kDcaNameType, kOnDemand);
    mCleaner->Register(&mChannelNameDriver);
    connect(mChannelNameDriver, &cQtChannelNameDriver::channelNameChanged, this, &cChannel::channelNameChanged);
    mColorDriver = new cQtChannelColorDriver(kColourParam, DEST_NAMECOLOUR, ch, kDcaNameType, kOnDemand);
    mCleaner->Register(&mColorDriver);
    connect(mColorDriver, &iQtValueDriverInterface::valueChanged, this, &cDCAChannel::UpdateCurrentColorIndex);
    // The connection reports later changes only, so the index the driver holds now is applied once
    // here.
    UpdateCurrentColorIndex();
}

cDCAChannel::~cDCAChannel()
{
    // Clean has to run in this body: the lock is released at its end, before the base class
    // destructors run.
    cCMNetLocker lock;
    mCleaner->Clean();
}

QString cDCAChannel::channelName() const { return mChannelNameDriver->channelName(); }

void cDCAChannel::setChannelName(const QString& name) { mChannelNameDriver->setChannelName(name); }

void cDCAChannel::setColorIndex(UWORD index) { mColorDriver->setValue(index); }

void cDCAChannel::UpdateCurrentColorIndex() { ApplyColorIndex(mColorDriver->value()); }

QString cDCAChannel::faderValueString() const { return cAudioChannel::FaderValueText(mFaderValueDriver); }

// ---------------------------------------------------------------------------

cMidiChannel::cMidiChannel(QObject* parent, int index)
    : cKXuChannel(parent, index, index + 1, MIDI, QStringLiteral("MIDI"), CHANNEL_COLOR_WHITE),
      mCleaner(new cDriverCleaner(this))
{
    const UBYTE ch = UBYTE(index);
    // Stores the new driver in the member and registers that member's address in one step, so
    // neither can be forgotten. Call it only once the lock below is held, as it creates a driver.
    auto param = [&](cParamDriver** slot, UBYTE p, eCMNetObjectScanStyle style)
    {
        *slot = new cParamDriver(p, DEST_MIDI, ch, 0, 255, true, false, style);
        mCleaner->Register(slot);
    };
    cCMNetLocker lock;
    mFaderDriver = new cCCDriver(0, 255, 16, DEST_MIDI, ch, 0, 255, true, false, kOnDemand);
    mCleaner->Register(&mFaderDriver);
    param(&mMuteDriver, 21, kOnDemand);
    param(&mMuteLedDriver, 18, kOnDemand);
    param(&mSelDriver, 20, kOnDemand);
    param(&mSelLedDriver, 17, kOnDemand);
    param(&mPaflDriver, 22, kOnDemand);
    param(&mPaflLedDriver, 19, kOnDemand);
    // Same parameter as the fader driver, but with scan style none where the strip's other drivers
    // use on demand.
    param(&mFaderValueDriver, 16, CMNET_OBJ_SCAN_NONE);
    connect(mFaderValueDriver, &iQtValueDriverInterface::valueChanged, this, &cMidiChannel::faderValueStringChanged);
    mChannelNameDriver = new cQtChannelNameDriver(kNameParam, DEST_NAMECOLOUR, ch, kMidiNameType, kOnDemand);
    mCleaner->Register(&mChannelNameDriver);
    connect(mChannelNameDriver, &cQtChannelNameDriver::channelNameChanged, this, &cChannel::channelNameChanged);
}

cMidiChannel::~cMidiChannel()
{
    cCMNetLocker lock;
    mCleaner->Clean();
}

// A name of blanks alone comes back empty; DCA and mute group names are returned untrimmed.
QString cMidiChannel::channelName() const { return mChannelNameDriver->channelName().trimmed(); }

void cMidiChannel::setChannelName(const QString& name) { mChannelNameDriver->setChannelName(name); }

// Neighbouring raw values share a text: 254 and 255 both give 127, 0 and 1 both give 0.
QString cMidiChannel::faderValueString() const { return QString::number(mFaderValueDriver->value() >> 1); }

// ---------------------------------------------------------------------------

const QColor cMuteGroupChannel::kColor(255, 0, 0);
const QColor cMuteGroupChannel::kDarkerColor(101, 12, 40);

// Passes its own pair of colours to cChannel where the other strips pass a colour index, and has
// no colour driver.
cMuteGroupChannel::cMuteGroupChannel(QObject* parent, int index)
    : cChannel(parent, index, index + 1, MUTEGROUP, QStringLiteral("Mute Grp"), kColor, kDarkerColor),
      mCleaner(new cDriverCleaner(this))
{
    const UBYTE ch = UBYTE(index);
    cCMNetLocker lock;
    mMuteDriver = new cParamDriver(26, DEST_MIXER, ch, 0, 255, true, false, kOnDemand);
    mCleaner->Register(&mMuteDriver);
    mChannelNameDriver = new cQtChannelNameDriver(kNameParam, DEST_NAMECOLOUR, ch, kMuteGroupNameType, kOnDemand);
    mCleaner->Register(&mChannelNameDriver);
    connect(mChannelNameDriver, &cQtChannelNameDriver::channelNameChanged, this, &cChannel::channelNameChanged);
}

cMuteGroupChannel::~cMuteGroupChannel()
{
    cCMNetLocker lock;
    mCleaner->Clean();
}

QString cMuteGroupChannel::channelName() const { return mChannelNameDriver->channelName(); }

void cMuteGroupChannel::setChannelName(const QString& name) { mChannelNameDriver->setChannelName(name); }

QString cMuteGroupChannel::shortDesignator() const { return QStringLiteral("MG ") + channelNumberString(); }
