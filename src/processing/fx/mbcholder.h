// cMBCDriverHolder ("MBCDriverHolder"): the multiband-compressor programs of
// an FX unit (program types 29 "MultiBC Four" and 30 "MultiBCThree"): the
// FX program parameters the curves need (DEST_FX parameter 12, mix = the
// parameter index) and the unit's meters.
//
//   parameter index   0 to 3 threshold, 4 to 7 in, 8 to 11 make-up gain,
//                     12 to 15 ratio of bands 1 to 4; 20, 21, 22 crossover
//                     frequencies; 23 crossover slope
//   gainMeterDrivers       points 49 to 52 (band gain reduction)
//   thresholdMeterDrivers  points 42 to 45
//   left/rightMeterDriver  point 46
//
// Attack and release are edited on the unit's parameter list; the band
// controls of the page write these drivers.  The make-up drivers carry the
// range of the FX tables' "Gain" type (0x7f40 to 0x8240, -6 to +18 dB) as
// their own (min(), max()), the FX recipient giving none, and the threshold
// drivers -80 to 0 dB (0x7c20 to 0x8120, kThresholdMin and kThresholdMax).
// SPlaneUpdateSignal asks the graph to recompute its curves,
// BandUpdateSignal (crossover, in and slope changes) the bands' responses.
//
// The FX unit holder owns one and retargets it to the selected FX unit.
// GUI thread; created, retargeted and destroyed inside the owner's locked
// work (the destructor takes the global lock itself).
#pragma once

#include "drivers/faces/paramdriverfaces.h"
#include "drivers/ownership/driverholder.h"
#include "drivers/ownership/propertycleaner.h"
#include "listmodels/objectlist/qqmlobjectlistmodel.h"
#include "metering/drivers/meteringdriver.h"

class cMBCDriverHolder : public cDriverHolder
{
    Q_OBJECT
    Q_PROPERTY(QQmlObjectListModel<cMeteringDriver>* thresholdMeterDrivers READ thresholdMeterDrivers NOTIFY
                   thresholdMeterDriversChanged)
    Q_PROPERTY(
        QQmlObjectListModel<cMeteringDriver>* gainMeterDrivers READ gainMeterDrivers NOTIFY gainMeterDriversChanged)
    Q_PROPERTY(cMeteringDriver* leftMeterDriver READ leftMeterDriver NOTIFY leftMeterDriverChanged)
    Q_PROPERTY(cMeteringDriver* rightMeterDriver READ rightMeterDriver NOTIFY rightMeterDriverChanged)
    // False on firmware 1.4.0 and 1.4.1; read again on every selection.
    Q_PROPERTY(bool isLinkRelAvailable READ isLinkRelAvailable NOTIFY isLinkRelAvailableChanged)

public:
    static constexpr int kBands = 4;
    static constexpr int kCrossovers = 3;
    // Program parameter indexes.
    static constexpr UBYTE kThresholdIndex = 0;
    static constexpr UBYTE kInIndex = 4;
    static constexpr UBYTE kGainIndex = 8;
    static constexpr UBYTE kRatioIndex = 12;
    static constexpr UBYTE kFreqIndex = 20;
    static constexpr UBYTE kSlopeIndex = 23;
    // A band threshold's ends, whole dB (index - 18 dB): -80 dB, as low as
    // the dynamic EQ's thresholds go (0x8000 - 62 * 16), to 0 dB (index 18).
    static constexpr UWORD kThresholdMin = 0x7c20;
    static constexpr UWORD kThresholdMax = 0x8120;

    // channel: an FX return or send (any other binds nothing); owner: not
    // used; parent: the FX unit holder.
    cMBCDriverHolder(cChannel* channel, cChannelManager* owner, QObject* parent);
    ~cMBCDriverHolder() override;

    // Retargets every driver and meter to the channel's FX unit (created on
    // first use), then emits SPlaneUpdateSignal.  Global lock held.
    void UpdateDrivers(cChannel* channel) override;

    // Crossover 0 to 2; bands 0 to 3.  Out of range: logged, null.
    Q_INVOKABLE cParamDriver* GetFreqDriver(UWORD index) const;
    Q_INVOKABLE cParamDriver* GetGainDriver(UWORD index) const;
    Q_INVOKABLE cParamDriver* GetThresholdDriver(UWORD index) const;
    Q_INVOKABLE cParamDriver* GetRatioDriver(UWORD index) const;
    Q_INVOKABLE cParamDriver* GetInDriver(UWORD index) const;
    Q_INVOKABLE cParamDriver* GetSlopeDriver() const { return mSlopeDriver; }

    QQmlObjectListModel<cMeteringDriver>* thresholdMeterDrivers() const { return mThresholdMeterDrivers; }
    QQmlObjectListModel<cMeteringDriver>* gainMeterDrivers() const { return mGainMeterDrivers; }
    cMeteringDriver* leftMeterDriver() const { return mLeftMeterDriver; }
    cMeteringDriver* rightMeterDriver() const { return mRightMeterDriver; }
    bool isLinkRelAvailable() const;

signals:
    void thresholdMeterDriversChanged();
    void gainMeterDriversChanged();
    void leftMeterDriverChanged();
    void rightMeterDriverChanged();
    void isLinkRelAvailableChanged();
    void SPlaneUpdateSignal();
    void BandUpdateSignal();

private:
    cParamDriver* Band(cParamDriver* const (&drivers)[kBands], UWORD index, const char* function) const;
    void UpdateMeters(cChannel* channel);

    cDriverCleaner* mCleaner;
    cParamDriver* mFreqDrivers[kCrossovers] = {};
    cParamDriver* mGainDrivers[kBands] = {};
    cParamDriver* mThresholdDrivers[kBands] = {};
    cParamDriver* mRatioDrivers[kBands] = {};
    cParamDriver* mInDrivers[kBands] = {};
    cParamDriver* mSlopeDriver = nullptr;
    QQmlObjectListModel<cMeteringDriver>* mThresholdMeterDrivers = nullptr;
    QQmlObjectListModel<cMeteringDriver>* mGainMeterDrivers = nullptr;
    cMeteringDriver* mLeftMeterDriver = nullptr;
    cMeteringDriver* mRightMeterDriver = nullptr;
    bool mLinkRel = true;
};
