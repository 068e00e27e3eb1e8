/*
 * Binds the filter bands of the graph to channel parameters. UpdateDrivers creates or retargets
 * one driver per parameter through mCleaner; where that returns true, it wires valueChanged to a
 * private slot and reports the new driver. An edit then goes through SetBandFreq or SetBandType
 * into the driver's setValue, and a changed value comes back through the private slot as a band
 * signal. A driver stays null until UpdateDrivers has seen a bindable channel, so the getters and
 * setters test for it.
 */
#include "processing/eq/hpfholders.h"

#include "channels/strips/channel.h"
#include "protocol/core/endpoint.h"

const float kPEQWideScaleHz[10] = {20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000};
const char* const kPEQWideScaleTexts[10] = {"20", "50", "100", "200", "500", "1k", "2k", "5k", "10k", "20k"};

namespace
{
constexpr UBYTE kParamIn = 12;
constexpr UBYTE kParamFreq = 13;
constexpr UBYTE kParamSlope = 14;
constexpr UBYTE kParamSideChainHigh = 18;
constexpr UBYTE kParamSideChainLow = 19;
// Frequency codes are logarithmic: 45923 codes cover the three decades from 20 Hz to 20 kHz, about
// 15307.7 each, so 2 kHz is 10699 + 2 * 15307.7 = 41314.
constexpr UWORD kFreq20Hz = 10699;
constexpr UWORD kFreq120Hz = 22611;
constexpr UWORD kFreq2kHz = 41314;
constexpr UWORD kFreq5kHz = 47406;
constexpr UWORD kFreq20kHz = 56622;

const int kHpfScaleDb[] = {12, 6, 0, -6, -12, -20, -40};
// The counts 10 and 7 match the lengths of the tables before them, so a mark added to a table
// needs its count raised too.
const sPEQScale kHpfScale{kPEQWideScaleHz, kPEQWideScaleTexts, 10, kHpfScaleDb, 7, -26, 6, 10.0, 50000.0};
const int kSideChainScaleDb[] = {6, 0, -6, -12, -20, -26};
const sPEQScale kSideChainScale{kPEQWideScaleHz, kPEQWideScaleTexts, 10, kSideChainScaleDb, 6, -26, 6, 10.0, 50000.0};

// The strips with processing: inputs, mixes, FX, Main LR.
bool Bindable(const cChannel* channel)
{
    // A range test, so it relies on the order of the channel type values from INPUT to MAIN_LR.
    return channel != nullptr && channel->uiChannelType() >= cChannel::INPUT &&
           channel->uiChannelType() <= cChannel::MAIN_LR;
}

// The signal goes out before the delete, so a directly connected listener can let go of the old
// driver while it still exists. For an empty slot the delete of a null pointer does nothing.
template <class H>
void Release(H* holder, cDriverCleaner& cleaner, cParamDriver** slot, void (H::*notify)())
{
    cParamDriver* object = cleaner.Take(slot);
    emit(holder->*notify)();
    delete object;
}
}  // namespace

// --- high-pass filter -----------------------------------------------------------

cHPFDriverHolder::cHPFDriverHolder(cChannel* channel, cChannelManager* /*owner*/, QObject* parent)
    : cPEQScaledDriverInterface(kHpfScale, parent), mCleaner(new cDriverCleaner(this)),
      mSlopeModel(new cMenuModel(QStringLiteral("HPFSlopeModel"),
                                 {{"12dB Butterworth", 0, 1}, {"18dB Butterworth", 0, 2}, {"24dB Butterworth", 0, 3}},
                                 this))
{
    // Set before UpdateDrivers, which would otherwise see a difference and emit hasHPFChanged
    // during construction. It also covers a channel that UpdateDrivers turns away.
    mHasHPF = channel != nullptr && channel->hasHPF();
    UpdateDrivers(channel);
}

cHPFDriverHolder::~cHPFDriverHolder()
{
    cCMNetLocker lock;
    Release(this, *mCleaner, &mHpfInDriver, &cHPFDriverHolder::hpfInDriverChanged);
    Release(this, *mCleaner, &mHpfFreqDriver, &cHPFDriverHolder::hpfFreqDriverChanged);
    Release(this, *mCleaner, &mHpfTypeDriver, &cHPFDriverHolder::hpfTypeDriverChanged);
}

void cHPFDriverHolder::UpdateDrivers(cChannel* channel)
{
    // A channel that cannot be bound leaves the drivers on the channel they had, and mHasHPF as it
    // was.
    if (!Bindable(channel))
        return;
    const UBYTE ch = UBYTE(channel->channelIndex());
    const auto standard = [this, ch](cParamDriver** slot, UBYTE param)
    {
        return mCleaner->CreateOrRetargetParamDriver(slot, param, DEST_HPF_LPF, ch, 0, ch, true, false,
                                                     CMNET_OBJ_SCAN_ON_DEMAND);
    };
    // Connected only when the call returns true: a second connect on the same driver would deliver
    // each change twice.
    if (standard(&mHpfFreqDriver, kParamFreq))
    {
        connect(mHpfFreqDriver, &cParamDriver::valueChanged, this, &cHPFDriverHolder::privateFreqChanged);
        emit hpfFreqDriverChanged();
    }
    if (standard(&mHpfTypeDriver, kParamSlope))
    {
        connect(mHpfTypeDriver, &cParamDriver::valueChanged, this, &cHPFDriverHolder::privateTypeChanged);
        emit hpfTypeDriverChanged();
    }
    // Runs for a retargeted driver too, so that the menu shows the slope of the channel now
    // selected.
    mSlopeModel->setCurrentIndex(mSlopeModel->indexForValue(mHpfTypeDriver->value()));
    if (standard(&mHpfInDriver, kParamIn))
    {
        connect(mHpfInDriver, &cParamDriver::valueChanged, this, &cHPFDriverHolder::privateInChanged);
        emit hpfInDriverChanged();
    }
    if (channel->hasHPF() != mHasHPF)
    {
        mHasHPF = channel->hasHPF();
        emit hasHPFChanged();
    }
}

UWORD cHPFDriverHolder::GetFreq(uint /*band*/) { return mHpfFreqDriver != nullptr ? mHpfFreqDriver->value() : 0; }
UWORD cHPFDriverHolder::getFreqMin(uint /*band*/) { return kFreq20Hz; }
UWORD cHPFDriverHolder::getFreqMax(uint /*band*/) { return kFreq2kHz; }
int cHPFDriverHolder::getHpfFreqMin() const { return kFreq20Hz; }
int cHPFDriverHolder::getHpfFreqMax() const { return kFreq2kHz; }

UBYTE cHPFDriverHolder::GetType(uint /*band*/)
{
    return mHpfTypeDriver != nullptr ? UBYTE(mHpfTypeDriver->value()) : 0;
}

// The parameter says "in", the interface asks for "bypassed", so the value is inverted. Without a
// driver the band counts as not bypassed.
bool cHPFDriverHolder::GetBypassed(uint /*band*/) { return mHpfInDriver != nullptr && mHpfInDriver->value() == 0; }

// Emits nothing itself: FreqChanged follows from the driver's valueChanged by way of
// privateFreqChanged.
void cHPFDriverHolder::SetBandFreq(uint /*BandIndex*/, UWORD Freq)
{
    if (mHpfFreqDriver != nullptr)
        mHpfFreqDriver->setValue(Freq);
}

void cHPFDriverHolder::SetBandType(uint /*BandIndex*/, UBYTE Type)
{
    if (mHpfTypeDriver != nullptr)
        mHpfTypeDriver->setValue(Type);
}

void cHPFDriverHolder::privateFreqChanged() { emit FreqChanged(0, mHpfFreqDriver->value()); }

void cHPFDriverHolder::privateTypeChanged()
{
    const UWORD type = mHpfTypeDriver->value();
    emit TypeChanged(0, UBYTE(type));
    mSlopeModel->setCurrentIndex(mSlopeModel->indexForValue(type));
}

void cHPFDriverHolder::privateInChanged() { emit BypassChanged(0, mHpfInDriver->value() == 0); }

// --- AMM side chain -------------------------------------------------------------

cAMMSideChainDriverHolder::cAMMSideChainDriverHolder(cChannel* channel, cChannelManager* /*owner*/, QObject* parent)
    : cPEQScaledDriverInterface(kSideChainScale, parent), mCleaner(new cDriverCleaner(this))
{
    UpdateDrivers(channel);
}

cAMMSideChainDriverHolder::~cAMMSideChainDriverHolder()
{
    cCMNetLocker lock;
    Release(this, *mCleaner, &mHpfFreqDriver, &cAMMSideChainDriverHolder::hpfFreqDriverChanged);
    Release(this, *mCleaner, &mLpfFreqDriver, &cAMMSideChainDriverHolder::lpfFreqDriverChanged);
}

void cAMMSideChainDriverHolder::UpdateDrivers(cChannel* channel)
{
    if (!Bindable(channel))
        return;
    // Not per channel: both stay registered on channel 0 whatever is
    // selected (the side chain is one for the whole mixer).
    const UBYTE ch = UBYTE(channel->channelIndex());
    const auto shared = [this, ch](cParamDriver** slot, UBYTE param)
    {
        return mCleaner->CreateOrRetargetParamDriver(slot, param, DEST_AMM, ch, 0, ch, false, false,
                                                     CMNET_OBJ_SCAN_ON_DEMAND);
    };
    if (shared(&mHpfFreqDriver, kParamSideChainHigh))
    {
        connect(mHpfFreqDriver, &cParamDriver::valueChanged, this, &cAMMSideChainDriverHolder::privateHpfFreqChanged);
        emit hpfFreqDriverChanged();
    }
    if (shared(&mLpfFreqDriver, kParamSideChainLow))
    {
        connect(mLpfFreqDriver, &cParamDriver::valueChanged, this, &cAMMSideChainDriverHolder::privateLpfFreqChanged);
        emit lpfFreqDriverChanged();
    }
}

// Band 0 is the high pass and band 1 the low pass, the same numbers the private slots put into
// FreqChanged; another band reads as 0.
UWORD cAMMSideChainDriverHolder::GetFreq(uint band)
{
    cParamDriver* d = band == 0 ? mHpfFreqDriver : band == 1 ? mLpfFreqDriver : nullptr;
    return d != nullptr ? d->value() : 0;
}

// The two ranges overlap between 120 Hz and 5 kHz, and nothing here keeps the high pass below the
// low pass. Another band gets the empty range 0 to 0.
UWORD cAMMSideChainDriverHolder::getFreqMin(uint band) { return band == 0 ? kFreq20Hz : band == 1 ? kFreq120Hz : 0; }

UWORD cAMMSideChainDriverHolder::getFreqMax(uint band) { return band == 0 ? kFreq5kHz : band == 1 ? kFreq20kHz : 0; }

UBYTE cAMMSideChainDriverHolder::GetType(uint band) { return band == 0 ? 4 : band == 1 ? 3 : 0; }

// A band other than 0 or 1 finds no driver, and the edit is dropped.
void cAMMSideChainDriverHolder::SetBandFreq(uint BandIndex, UWORD Freq)
{
    cParamDriver* d = BandIndex == 0 ? mHpfFreqDriver : BandIndex == 1 ? mLpfFreqDriver : nullptr;
    if (d != nullptr)
        d->setValue(Freq);
}

void cAMMSideChainDriverHolder::privateHpfFreqChanged() { emit FreqChanged(0, mHpfFreqDriver->value()); }
void cAMMSideChainDriverHolder::privateLpfFreqChanged() { emit FreqChanged(1, mLpfFreqDriver->value()); }
