/*
 * Translates between the console's parameter codes for one channel's equaliser and the band values
 * used by the graph, sliders and type menus. The constructor lets UpdateDrivers build the
 * parameter drivers and then connects them once; later calls keep the list rows and aim them at
 * another channel. A driver's change reaches a private slot, which finds the sender's row,
 * converts the value and emits a band signal, while the band setters convert the other way and
 * write to the driver. The HPF takes part as an extra band with its own switch, frequency and
 * type.
 */
#include "processing/eq/peqholder.h"

#include "channels/strips/audiochannel.h"
#include "protocol/core/endpoint.h"
#include "protocol/wire/log.h"

namespace
{
const float kScaleHz[] = {50, 100, 200, 500, 1000, 2000, 5000, 10000};
const char* const kScaleTexts[] = {"50", "100", "200", "500", "1k", "2k", "5k", "10k"};
const int kScaleDb[] = {20, 12, 6, 0, -6, -12, -20};
}  // namespace

// The 8 and 7 are the lengths of the frequency and gain tables and must change with them. Texts
// pair with frequencies by position, so "1k" belongs to 1000.
const sPEQScale kPEQBandScale{kScaleHz, kScaleTexts, 8, kScaleDb, 7, -20, 20, 20.0, 20000.0};

namespace
{
using sParam = cPEQDriverHolder::sParam;

// In the gain, frequency and width lists the position is the band number that Row looks up, so the
// order must stay.
const QList<sParam> kGainParams{{DEST_PEQ, 12}, {DEST_PEQ, 16}, {DEST_PEQ, 19}, {DEST_PEQ, 22}};
const QList<sParam> kFreqParams{{DEST_PEQ, 13}, {DEST_PEQ, 17}, {DEST_PEQ, 20}, {DEST_PEQ, 23}};
const QList<sParam> kWidthParams{{DEST_PEQ, 14}, {DEST_PEQ, 18}, {DEST_PEQ, 21}, {DEST_PEQ, 24}};
// Here the position is not the band: row 0 is band 0, row 1 is band 3 and row 2 is the HPF. Bands
// 1 and 2 have no type parameter.
const QList<sParam> kTypeParams{{DEST_PEQ, 15}, {DEST_PEQ, 25}, {DEST_HPF_LPF, 14}};
constexpr UBYTE kParamHpfIn = 12;
constexpr UBYTE kParamHpfFreq = 13;

// The code is logarithmic in frequency: the two decades from 20 Hz to 2 kHz span 30615 steps, and
// the one from 2 kHz to 20 kHz spans 15308.
constexpr UWORD kFreqMin = 10699;     // 20 Hz
constexpr UWORD kFreqMax = 56622;     // 20 kHz
constexpr UWORD kHpfFreqMax = 41314;  // 2 kHz
constexpr UWORD kGainZero = 0x8000;
constexpr GAIN kNoGain = -32767;

// Console band type, QML band type.
constexpr UBYTE kTypeMap[][2] = {{0, 0}, {6, 1}, {7, 2}, {10, 3}, {11, 4}};

cParamDriver* NewDriver(sParam p, UBYTE ch)
{
    return new cParamDriver(p.param, p.dest, ch, 0, ch, true, false, CMNET_OBJ_SCAN_ON_DEMAND);
}

// Gain codes are offset by 0x8000, so 0x8F00 becomes 3840 and 0x7100 becomes -3840. Code 0 lies
// outside this rule and becomes kNoGain, which SetBandGain turns back into 0.
GAIN CodeToGain(UWORD code) { return code == 0 ? kNoGain : GAIN(int(code) - kGainZero); }
// Index 1 is word 0 and each further step adds 256, so 2 gives 256 and 25 gives 6144. Index 0 is
// caught first because the subtraction would go negative.
UWORD WidthIndexToWord(UWORD index) { return index == 0 ? 0 : UWORD((index - 1) * 256); }
}  // namespace

// --- width slider ----------------------------------------------------------------

cQtPEQWidthSliderTranslator::cQtPEQWidthSliderTranslator(cParamDriver* typeDriver, cParamDriver* widthDriver,
                                                         UBYTE shelfType, QObject* parent)
    : QObject(parent), mTypeDriver(typeDriver), mWidthDriver(widthDriver), mShelfType(shelfType)
{
    mValue = Computed();
    connect(typeDriver, &cParamDriver::valueChanged, this, &cQtPEQWidthSliderTranslator::UpdateSliderValue);
    connect(widthDriver, &cParamDriver::valueChanged, this, &cQtPEQWidthSliderTranslator::UpdateSliderValue);
}

UWORD cQtPEQWidthSliderTranslator::Computed() const
{
    // 0 is the place of "Shelf" in mWidthStrings. The width driver keeps its own value meanwhile,
    // which shows again once the type is no longer the shelf.
    return mTypeDriver->value() == mShelfType ? 0 : mWidthDriver->value();
}

void cQtPEQWidthSliderTranslator::setValue(UWORD value)
{
    // mValue is updated before the driver is written, so a driver that reports the same value back
    // finds UpdateSliderValue with nothing to signal.
    if (value != mValue)
    {
        mValue = value;
        emit valueChanged();
    }
    // 0 marks the shelf and is not a width, so a slider value of 0 sends 1.
    mWidthDriver->setValue(std::max<UWORD>(value, 1));
}

void cQtPEQWidthSliderTranslator::UpdateSliderValue()
{
    // Serves both type and width changes. A width change under the shelf type still computes 0 and
    // is not signalled if the slider already stands there.
    const UWORD value = Computed();
    if (value == mValue)
        return;
    mValue = value;
    emit valueChanged();
}

// --- the holder -------------------------------------------------------------------

cPEQDriverHolder::cPEQDriverHolder(cChannel* channel, cChannelManager* /*owner*/, QObject* parent)
    : cPEQScaledDriverInterface(kPEQBandScale, parent), mCleaner(new cDriverCleaner(this)),
      mInTypeModel(new cMenuModel(QStringLiteral("InTypeModel"),
                                  {{"PEQShelfHiIn", 6, 1}, {"PEQShelfMid", 0, 0}, {"PEQShelfLowIn", 11, 4}}, this)),
      mOutTypeModel(new cMenuModel(QStringLiteral("OutTypeModel"),
                                   {{"PEQShelfHiOut", 7, 2}, {"PEQShelfMid", 0, 0}, {"PEQShelfLowOut", 10, 3}}, this))
{
    // While this is set, UpdateDrivers runs to its end even for a null or unsuitable channel,
    // using index 0. The lines below and most getters use the drivers without a null check, so
    // they must exist.
    mConstructing = true;
    cAudioChannel* audio = qobject_cast<cAudioChannel*>(channel);
    // Set ahead of UpdateDrivers, which then finds no difference and does not emit hasHPFChanged.
    mHasHPF = audio != nullptr && audio->hasHPF();
    UpdateDrivers(channel);
    // The position is the width driver's value: 0 is "Shelf", 16 is "0.5" and 25 is "1/9".
    mWidthStrings = {"Shelf", "1.5", "1.4",  "1.3", "1.2",  "1.1", "1",   "0.95", "0.9", "0.85", "0.8", "3/4",  "0.7",
                     "2/3",   "0.6", "0.55", "0.5", "0.45", "0.4", "1/3", "0.3",  "1/4", "0.2",  "1/6", "0.13", "1/9"};
    mLfSliderTranslator =
        new cQtPEQWidthSliderTranslator(mTypeDrivers->items().at(0), mWidthDrivers->items().at(0), 6, this);
    // Band 3 has its type in row 1 but its width in row 3, and its shelf is console type 7 where
    // band 0 has 6.
    mHfSliderTranslator =
        new cQtPEQWidthSliderTranslator(mTypeDrivers->items().at(1), mWidthDrivers->items().at(3), 7, this);
    // These connections come after UpdateDrivers, so building the drivers emits no band signals.
    // They are made only here, so replacing a driver object later would silence its band.
    connect(mInDriver, &cParamDriver::valueChanged, this, &cPEQDriverHolder::privateInChanged);
    for (cParamDriver* d : mGainDrivers->items())
        connect(d, &cParamDriver::valueChanged, this, &cPEQDriverHolder::privateGainChanged);
    for (cParamDriver* d : mFreqDrivers->items())
        connect(d, &cParamDriver::valueChanged, this, &cPEQDriverHolder::privateFreqChanged);
    for (cParamDriver* d : mWidthDrivers->items())
        connect(d, &cParamDriver::valueChanged, this, &cPEQDriverHolder::privateWidthChanged);
    for (cParamDriver* d : mTypeDrivers->items())
        connect(d, &cParamDriver::valueChanged, this, &cPEQDriverHolder::privateTypeChanged);
    connect(mHpfInDriver, &cParamDriver::valueChanged, this, &cPEQDriverHolder::privateHpfInChanged);
    mConstructing = false;
}

cPEQDriverHolder::~cPEQDriverHolder()
{
    // Declared first so that it is held across all the deletes in this body.
    cCMNetLocker lock;
    for (QQmlObjectListModel<cParamDriver>* list : {mGainDrivers, mFreqDrivers, mWidthDrivers, mTypeDrivers})
    {
        // The rows are copied and the list emptied before any driver is deleted, so a view never
        // holds a row whose driver is gone.
        const QList<cParamDriver*> rows = list->items();
        list->clear();
        // The HPF frequency driver is a row of mFreqDrivers but is released through its own slot
        // below; deleting it here as well would free it twice.
        for (cParamDriver* d : rows)
            if (d != mHpfFreqDriver)
                delete d;
    }
    // This was row 2 of mTypeDrivers and went with that list, so only the pointer is cleared.
    mHpfTypeDriver = nullptr;
    delete mCleaner->Take(&mInDriver);
    // The signal goes out after the object leaves its slot and before it is deleted, so bindings
    // can let go while it still exists.
    const auto release = [this](auto** slot, void (cPEQDriverHolder::*notify)())
    {
        auto* object = mCleaner->Take(slot);
        emit(this->*notify)();
        delete object;
    };
    release(&mHpfInDriver, &cPEQDriverHolder::hpfInDriverChanged);
    release(&mHpfFreqDriver, &cPEQDriverHolder::hpfFreqDriverChanged);
    release(&mLfSliderTranslator, &cPEQDriverHolder::lfSliderTranslatorChanged);
    release(&mHfSliderTranslator, &cPEQDriverHolder::hfSliderTranslatorChanged);
    release(&mPeqLMeterDriver, &cPEQDriverHolder::peqLMeterDriverChanged);
    release(&mPeqRMeterDriver, &cPEQDriverHolder::peqRMeterDriverChanged);
    release(&mPeqHighestMeterDriver, &cPEQDriverHolder::peqHighestMeterDriverChanged);
}

void cPEQDriverHolder::UpdateDrivers(cChannel* channel)
{
    cAudioChannel* audio = channel != nullptr && channel->uiChannelType() >= cChannel::INPUT &&
                                   channel->uiChannelType() <= cChannel::MAIN_LR
                               ? qobject_cast<cAudioChannel*>(channel)
                               : nullptr;
    // After construction, an unsuitable channel leaves every driver and meter on the previous one.
    if (audio == nullptr && !mConstructing)
        return;
    const UBYTE ch = audio != nullptr ? UBYTE(audio->channelIndex()) : 0;
    const auto standard = [this, ch](cParamDriver** slot, eRegistryDest dest, UBYTE param) {
        return mCleaner->CreateOrRetargetParamDriver(slot, param, dest, ch, 0, ch, true, false,
                                                     CMNET_OBJ_SCAN_ON_DEMAND);
    };
    // These single drivers come before the lists because the first UpdateList for mFreqDrivers
    // appends mHpfFreqDriver, which must exist by then.
    standard(&mInDriver, DEST_PEQ, kParamIn);
    if (standard(&mHpfFreqDriver, DEST_HPF_LPF, kParamHpfFreq))
        emit hpfFreqDriverChanged();
    if (standard(&mHpfInDriver, DEST_HPF_LPF, kParamHpfIn))
        emit hpfInDriverChanged();
    if (audio != nullptr && audio->hasHPF() != mHasHPF)
    {
        mHasHPF = audio->hasHPF();
        emit hasHPFChanged();
    }
    UpdateList(mGainDrivers, kGainParams, ch);
    UpdateList(mFreqDrivers, kFreqParams, ch);
    UpdateList(mWidthDrivers, kWidthParams, ch);
    UpdateList(mTypeDrivers, kTypeParams, ch);
    // The menus are set directly because privateTypeChanged is not yet connected during
    // construction.
    UpdateTypeMenus();
    UpdateMeterDrivers(audio);
}

void cPEQDriverHolder::UpdateList(QQmlObjectListModel<cParamDriver>*& list, const QList<sParam>& params, UBYTE ch)
{
    if (list != nullptr)
    {
        // Runs over the parameters, not the rows: the extra last row of mFreqDrivers is
        // mHpfFreqDriver, which UpdateDrivers has already handled.
        for (int row = 0; row < params.size(); ++row)
            list->items().at(row)->Retarget(ch, 0, ch, true);
        return;
    }
    list = new QQmlObjectListModel<cParamDriver>(this);
    QList<cParamDriver*> rows;
    for (const sParam& p : params)
        rows << NewDriver(p, ch);
    // The list is passed as a reference to the member pointer, so its address tells which list is
    // being built. The HPF frequency becomes row 4, behind the four bands.
    if (&list == &mFreqDrivers)
        rows << mHpfFreqDriver;
    if (&list == &mTypeDrivers)
        mHpfTypeDriver = rows.at(2);
    list->append(rows);
}

void cPEQDriverHolder::UpdateTypeMenus()
{
    mInTypeModel->setCurrentIndex(mInTypeModel->indexForType(mTypeDrivers->items().at(0)->value()));
    mOutTypeModel->setCurrentIndex(mOutTypeModel->indexForType(mTypeDrivers->items().at(1)->value()));
}

void cPEQDriverHolder::ReplaceMeter(cMeteringDriver** slot, void (cPEQDriverHolder::*notify)(), bool wanted, int source,
                                    int index, int side)
{
    // The new meter is in the slot and announced before the old one is deleted, so bindings move
    // over in time. Going from null to null emits nothing.
    cMeteringDriver* old = *slot;
    *slot = wanted ? new cMeteringDriver(cMeteringDriverBase::eMeterSource(source), index, kMeterPoint,
                                         cMeteringDriverBase::eMeterSide(side))
                   : nullptr;
    if (old != nullptr || *slot != nullptr)
        emit(this->*notify)();
    delete old;
}

void cPEQDriverHolder::UpdateMeterDrivers(cAudioChannel* channel)
{
    cMeteringDriverBase::eMeterSource source;
    int index = 0;
    // Without a channel or a meter source the present meters stay.
    if (channel == nullptr || !channel->GetMeterSourceParameters(source, index))
        return;
    const bool peq = channel->hasPEQ();
    const bool stereo = channel->isStereo();
    ReplaceMeter(&mPeqLMeterDriver, &cPEQDriverHolder::peqLMeterDriverChanged, peq, source, index,
                 cMeteringDriverBase::SIDE_LEFT);
    ReplaceMeter(&mPeqRMeterDriver, &cPEQDriverHolder::peqRMeterDriverChanged, peq && stereo, source, index,
                 cMeteringDriverBase::SIDE_RIGHT);
    // A mono channel has no right meter, so its highest meter reads the left side.
    ReplaceMeter(&mPeqHighestMeterDriver, &cPEQDriverHolder::peqHighestMeterDriverChanged, peq, source, index,
                 stereo ? cMeteringDriverBase::SIDE_HIGHEST : cMeteringDriverBase::SIDE_LEFT);
}

UBYTE cPEQDriverHolder::LocalTypeToQmlPEQType(UWORD consoleType)
{
    for (const auto& pair : kTypeMap)
        if (pair[0] == consoleType)
            return pair[1];
    LOG_ERROR("Unknown type for mapping %d", int(consoleType));
    return 0;
}

UBYTE cPEQDriverHolder::QmlPEQTypeToLocalType(UBYTE qmlType)
{
    // The type is used directly as an index, which works because row n of kTypeMap holds QML type
    // n: 3 gives console type 10. A new row must keep that order and raise this limit.
    if (qmlType > 4)
    {
        LOG_ERROR("Unknown type for mapping %d", int(qmlType));
        return 0;
    }
    return kTypeMap[qmlType][0];
}

cParamDriver* cPEQDriverHolder::Row(QQmlObjectListModel<cParamDriver>* list, uint band) const
{
    if (band >= uint(list->count()))
    {
        LOG_ERROR("Index out of range %d", int(band));
        return nullptr;
    }
    return list->items().at(int(band));
}

GAIN cPEQDriverHolder::GetMeter(uint /*band*/) { return 0; }

GAIN cPEQDriverHolder::GetGain(uint band)
{
    // The HPF has no gain row, so it is answered here before Row would log an error.
    if (band == kHpfBand)
        return 0;
    cParamDriver* d = Row(mGainDrivers, band);
    return d != nullptr ? CodeToGain(d->value()) : 0;
}

UWORD cPEQDriverHolder::GetFreq(uint band)
{
    cParamDriver* d = Row(mFreqDrivers, band);
    return d != nullptr ? d->value() : 0;
}

UWORD cPEQDriverHolder::GetWidth(uint band)
{
    if (band == kHpfBand)
        return 0;
    cParamDriver* d = Row(mWidthDrivers, band);
    return d != nullptr ? WidthIndexToWord(d->value()) : 0;
}

UWORD cPEQDriverHolder::getFreqMin(uint /*band*/) { return kFreqMin; }
UWORD cPEQDriverHolder::getFreqMax(uint band) { return band == kHpfBand ? kHpfFreqMax : kFreqMax; }

UBYTE cPEQDriverHolder::GetType(uint band)
{
    switch (band)
    {
        case 0: return LocalTypeToQmlPEQType(mTypeDrivers->items().at(0)->value());
        case 3: return LocalTypeToQmlPEQType(mTypeDrivers->items().at(1)->value());
        case kHpfBand: return UBYTE(mHpfTypeDriver->value());
        case 1:
        case 2: return 0;
        default: LOG_ERROR("Band index out of range"); return 0;
    }
}

// Only the HPF can be bypassed on its own; bands 0 to 3 report false even when the whole equaliser
// is out.
bool cPEQDriverHolder::GetBypassed(uint band) { return band == kHpfBand && mHpfInDriver->value() == 0; }
bool cPEQDriverHolder::GetFullyBypassed() { return mInDriver->value() == 0; }

// The gain limits are driver codes, not GAIN values: 0x7100 and 0x8F00 lie 3840 below and above
// kGainZero.
int cPEQDriverHolder::getGainMin(uint /*band*/) const { return 0x7100; }
int cPEQDriverHolder::getGainMax(uint /*band*/) const { return 0x8F00; }
// Starts at 1 because 0 is the shelf position.
int cPEQDriverHolder::getSliderWidthValueMin(uint /*band*/) const { return 1; }
int cPEQDriverHolder::getSliderWidthValueMax(uint /*band*/) const { return 25; }
int cPEQDriverHolder::getHpfFreqMin() const { return kFreqMin; }
int cPEQDriverHolder::getHpfFreqMax() const { return kHpfFreqMax; }

QObject* cPEQDriverHolder::getSliderWidthDriver(uint band) const
{
    // Bands 0 and 3 can be shelves and go through a translator; bands 1 and 2 hand out the width
    // driver itself.
    switch (band)
    {
        case 0: return mLfSliderTranslator;
        case 1:
        case 2: return mWidthDrivers->items().at(int(band));
        case 3: return mHfSliderTranslator;
        default: return nullptr;
    }
}

void cPEQDriverHolder::flat()
{
    static const UWORD kFlatFreqs[kBands] = {18327, 26641, 42798, 52016};
    // Stops before the HPF row of mFreqDrivers. The HPF and the in switch keep their settings.
    for (int band = 0; band < kBands; ++band)
    {
        mGainDrivers->items().at(band)->setValue(kGainZero);
        mWidthDrivers->items().at(band)->setValue(16);
        mFreqDrivers->items().at(band)->setValue(kFlatFreqs[band]);
    }
    mTypeDrivers->items().at(0)->setValue(0);
    mTypeDrivers->items().at(1)->setValue(0);
}

bool cPEQDriverHolder::in() const { return mInDriver->value() != 0; }
void cPEQDriverHolder::setIn(bool value) { SetBandBypassed(0, !value); }

void cPEQDriverHolder::SetBandMeter(uint /*BandIndex*/, GAIN /*Meter*/) {}

void cPEQDriverHolder::SetBandGain(uint BandIndex, GAIN Gain)
{
    if (cParamDriver* d = Row(mGainDrivers, BandIndex))
        d->setValue(Gain == kNoGain ? 0 : UWORD(Gain + kGainZero));
}

void cPEQDriverHolder::SetBandFreq(uint BandIndex, UWORD Freq)
{
    if (cParamDriver* d = Row(mFreqDrivers, BandIndex))
        d->setValue(Freq);
}

void cPEQDriverHolder::SetBandWidth(uint BandIndex, UWORD Width)
{
    // Inverse of WidthIndexToWord: 0 gives 1 and 6144 gives 25. The low byte is dropped, so 300
    // gives 2.
    if (cParamDriver* d = Row(mWidthDrivers, BandIndex))
        d->setValue(UBYTE((Width >> 8) + 1));
}

void cPEQDriverHolder::SetBandFreqRange(uint /*BandIndex*/, UWORD /*FreqMin*/, UWORD /*FreqMax*/)
{
    LOG_ERROR("Frequency range not supported");
}

void cPEQDriverHolder::SetBandType(uint BandIndex, UBYTE Type)
{
    if (BandIndex != 0 && BandIndex != 3)
    {
        LOG_ERROR("Band index invalid");
        return;
    }
    mTypeDrivers->items().at(BandIndex == 0 ? 0 : 1)->setValue(QmlPEQTypeToLocalType(Type));
}

// The band number is ignored: this switches the whole equaliser, which is why setIn can pass 0.
void cPEQDriverHolder::SetBandBypassed(uint /*BandIndex*/, bool Bypassed) { mInDriver->setValue(Bypassed ? 0 : 1); }

uint cPEQDriverHolder::SenderRow(QQmlObjectListModel<cParamDriver>* list) const
{
    // Works only inside a slot called by a signal. A sender not in the list gives -1, which
    // becomes the largest uint and fails the callers' range checks.
    return uint(list->items().indexOf(qobject_cast<cParamDriver*>(sender())));
}

void cPEQDriverHolder::privateInChanged()
{
    emit FullyBypassedChanged(mInDriver->value() == 0);
    emit inChanged();
}

void cPEQDriverHolder::privateGainChanged()
{
    const uint row = SenderRow(mGainDrivers);
    emit GainChanged(row, row < uint(kBands) ? CodeToGain(mGainDrivers->items().at(int(row))->value()) : GAIN(0));
}

void cPEQDriverHolder::privateFreqChanged()
{
    const uint row = SenderRow(mFreqDrivers);
    // Checked against the row count instead of kBands, so that the HPF frequency row passes too.
    emit FreqChanged(row, row < uint(mFreqDrivers->count()) ? mFreqDrivers->items().at(int(row))->value() : UWORD(0));
}

void cPEQDriverHolder::privateWidthChanged()
{
    const uint row = SenderRow(mWidthDrivers);
    emit WidthChanged(row,
                      row < uint(kBands) ? WidthIndexToWord(mWidthDrivers->items().at(int(row))->value()) : UWORD(0));
}

void cPEQDriverHolder::privateTypeChanged()
{
    // The cases are rows of mTypeDrivers, so row 1 is announced as band 3. The HPF type is passed
    // on without kTypeMap, as in GetType.
    switch (SenderRow(mTypeDrivers))
    {
        case 0:
            emit TypeChanged(0, LocalTypeToQmlPEQType(mTypeDrivers->items().at(0)->value()));
            mInTypeModel->setCurrentIndex(mInTypeModel->indexForType(mTypeDrivers->items().at(0)->value()));
            break;
        case 1:
            emit TypeChanged(3, LocalTypeToQmlPEQType(mTypeDrivers->items().at(1)->value()));
            mOutTypeModel->setCurrentIndex(mOutTypeModel->indexForType(mTypeDrivers->items().at(1)->value()));
            break;
        case 2: emit TypeChanged(kHpfBand, UBYTE(mHpfTypeDriver->value())); break;
        default: break;
    }
}

void cPEQDriverHolder::privateHpfInChanged() { emit BypassChanged(kHpfBand, mHpfInDriver->value() == 0); }
