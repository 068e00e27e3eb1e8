// cDynEQDriverHolder ("DynEQDriverHolder"): the dynamic-EQ program of an FX
// unit (program type 28, "Dynamic EQ 4") as band interface for the EQ
// graph: four dynamic bands whose width, frequency, ratio, threshold,
// direction and in switch are FX program parameters of the unit (DEST_FX
// parameter 12, mix = parameter index), plus the unit's bypass.  The gain it
// reports per band is computed from threshold, ratio and direction, for
// drawing.  The graph edits only frequencies; everything else is edited on
// the unit's parameter controls.  Also the band gain-reduction and
// threshold meters and the unit's left and right meters.
//
// Program parameter index per band b (0 to 3): width b, frequency 4 + b,
// ratio 8 + b, threshold 12 + b, above/below 16 + b, band in 24 + b; bypass
// all 32.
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
#include "processing/eq/peqdriverinterface.h"

class cDynEQDriverHolder : public cPEQScaledDriverInterface, public cDriverHolderInterface
{
    Q_OBJECT
    Q_PROPERTY(
        QQmlObjectListModel<cMeteringDriver>* gainMeterDrivers READ gainMeterDrivers NOTIFY gainMeterDriversChanged)
    Q_PROPERTY(QQmlObjectListModel<cMeteringDriver>* thresholdMeterDrivers READ thresholdMeterDrivers NOTIFY
                   thresholdMeterDriversChanged)
    Q_PROPERTY(cMeteringDriver* leftMeterDriver READ leftMeterDriver NOTIFY leftMeterDriverChanged)
    Q_PROPERTY(cMeteringDriver* rightMeterDriver READ rightMeterDriver NOTIFY rightMeterDriverChanged)
    Q_PROPERTY(cParamDriver* bypassAllDriver READ bypassAllDriver NOTIFY bypassAllDriverChanged)

public:
    static constexpr int kBands = 4;
    static constexpr UWORD kFreqMin = 10699;     // 20 Hz
    static constexpr UWORD kFreqMax = 56622;     // 20 kHz
    static constexpr UWORD kHpfFreqMax = 41314;  // 2 kHz, the graph's high-pass band 4
    // Ratio indexes 0 to 48; 24 is 1 : 1.
    static constexpr int kRatios = 49;

    // The band's drivers, in the order the holder creates them.
    enum eBandParam
    {
        WIDTH = 0,
        FREQUENCY = 1,
        RATIO = 2,
        THRESHOLD = 3,
        ABOVE_BELOW = 4,
        BAND_IN = 5,
    };
    Q_ENUM(eBandParam)

    // channel: an FX return or send (any other binds nothing); owner: not
    // used; parent: the FX unit holder.
    cDynEQDriverHolder(cChannel* channel, cChannelManager* owner, QObject* parent);
    ~cDynEQDriverHolder() override;

    // Retargets every driver and meter to the channel's FX unit (created on
    // first use).  Global lock held.
    void UpdateDrivers(cChannel* channel) override;

    // 0 offline; else the band's gain-reduction meter (0 without one).
    GAIN GetMeter(uint band) override;
    // The computed band gain; 0 above band 3.
    GAIN GetGain(uint band) override;
    UWORD GetFreq(uint band) override;
    // The width index (0 to 32); 0 above band 3.
    UWORD GetWidth(uint band) override;
    UWORD getFreqMin(uint band) override;
    UWORD getFreqMax(uint band) override;
    // cDynEqBand's types: width index 0 gives 15 for band 0, 16 for bands 1
    // to 3; any other width 17.  Above band 3: logged, 17.
    UBYTE GetType(uint band) override;
    bool GetBypassed(uint band) override;
    bool GetFullyBypassed() override;

    // The gain of a band in 1/256 dB from the raw parameter values.
    static GAIN BandGain(UWORD threshold, UWORD aboveBelow, UWORD ratio);
    // k(n) of a ratio value: 1 - 1/R above index 24, -(1 - 1/R) below it; a
    // value below 0x8000 or above index 48 counts as index 0.
    static float RatioFactor(UWORD ratio);

    // A band's driver for the page's controls; null for another band.
    Q_INVOKABLE cParamDriver* bandDriver(int param, int band) const;

    QQmlObjectListModel<cMeteringDriver>* gainMeterDrivers() const { return mGainMeterDrivers; }
    QQmlObjectListModel<cMeteringDriver>* thresholdMeterDrivers() const { return mThresholdMeterDrivers; }
    cMeteringDriver* leftMeterDriver() const { return mLeftMeterDriver; }
    cMeteringDriver* rightMeterDriver() const { return mRightMeterDriver; }
    cParamDriver* bypassAllDriver() const { return mBypassAllDriver; }

signals:
    void gainMeterDriversChanged();
    void thresholdMeterDriversChanged();
    void leftMeterDriverChanged();
    void rightMeterDriverChanged();
    void bypassAllDriverChanged();

public slots:
    // Only the frequency of bands 0 to 3 is edited on the graph.
    void SetBandFreq(uint BandIndex, UWORD Freq) override;

private:
    static constexpr int kParams = 6;
    static constexpr UBYTE kBypassAllIndex = 32;

    // The driver of a band parameter; null outside bands 0 to 3.
    cParamDriver* Driver(eBandParam param, uint band) const;
    UWORD Index(eBandParam param, uint band) const;
    void BandParamChanged(eBandParam param, uint band);
    void UpdateBandGain(uint band);
    void UpdateMeters(cChannel* channel);

    cDriverCleaner* mCleaner;
    cParamDriver* mDrivers[kParams][kBands] = {};
    cParamDriver* mBypassAllDriver = nullptr;
    GAIN mBandGains[kBands] = {};
    QQmlObjectListModel<cMeteringDriver>* mGainMeterDrivers = nullptr;
    QQmlObjectListModel<cMeteringDriver>* mThresholdMeterDrivers = nullptr;
    cMeteringDriver* mLeftMeterDriver = nullptr;
    cMeteringDriver* mRightMeterDriver = nullptr;
};
