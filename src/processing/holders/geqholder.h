// The graphic EQ of the selected channel (DEST_GEQ): type, in switch, the
// 31 band gains as fader positions (-12 dB to +12 dB, 0.5 is 0 dB), three
// meters, and flatten.  Each band driver takes only its own band's messages.
//
// GUI thread; created and destroyed inside its owner's locked work.
#pragma once

#include "drivers/faces/paramdriverfaces.h"
#include "drivers/ownership/driverholder.h"
#include "drivers/ownership/propertycleaner.h"
#include "listmodels/objectlist/qqmlobjectlistmodel.h"
#include "metering/drivers/meteringdriver.h"

class cAudioChannel;

class cGEQDriverHolder : public cDriverHolder
{
    Q_OBJECT
    Q_PROPERTY(cParamDriver* typeDriver READ typeDriver NOTIFY typeDriverChanged)
    Q_PROPERTY(cParamDriver* inDriver READ inDriver NOTIFY inDriverChanged)
    Q_PROPERTY(QQmlObjectListModel<cCCDriver>* bandGainDrivers READ bandGainDrivers NOTIFY bandGainDriversChanged)
    Q_PROPERTY(cMeteringDriver* geqLMeterDriver READ geqLMeterDriver NOTIFY geqLMeterDriverChanged)
    Q_PROPERTY(cMeteringDriver* geqRMeterDriver READ geqRMeterDriver NOTIFY geqRMeterDriverChanged)
    Q_PROPERTY(cMeteringDriver* geqHighestMeterDriver READ geqHighestMeterDriver NOTIFY geqHighestMeterDriverChanged)

public:
    enum eGEQType
    {
        GEQ_TYPE_CONST_Q = 0,
        GEQ_TYPE_NON_CONST_Q = 1,
        GEQ_TYPE_WYSIWYG = 2,
        GEQ_TYPE_HYBRID = 3,
        NUMBER_OF_GEQ_TYPES = 4,
    };
    Q_ENUM(eGEQType)

    static constexpr UBYTE kParamIn = 12;
    static constexpr UBYTE kParamType = 13;
    static constexpr UBYTE kParamBandGain = 14;
    static constexpr int kBandCount = 31;
    static constexpr UWORD kBandGainMin = 0x7400;  // -12 dB
    static constexpr UWORD kBandGainMax = 0x8C00;  // +12 dB
    static constexpr int kMeterPoint = 7;

    cGEQDriverHolder(cChannel* channel, cChannelManager* owner, QObject* parent);
    ~cGEQDriverHolder() override;

    // Binds every audio channel, with or without a graphic EQ; the meters
    // exist only where it has one.
    void UpdateDrivers(cChannel* channel) override;
    void UpdateMeterDrivers(cAudioChannel* channel);
    // Every band to 0 dB; only the bands that were not there are sent.
    Q_INVOKABLE void flatten();

    cParamDriver* typeDriver() const { return mTypeDriver; }
    cParamDriver* inDriver() const { return mInDriver; }
    QQmlObjectListModel<cCCDriver>* bandGainDrivers() const { return mBandGainDrivers; }
    cMeteringDriver* geqLMeterDriver() const { return mGeqLMeterDriver; }
    cMeteringDriver* geqRMeterDriver() const { return mGeqRMeterDriver; }
    cMeteringDriver* geqHighestMeterDriver() const { return mGeqHighestMeterDriver; }

signals:
    void typeDriverChanged();
    void inDriverChanged();
    void bandGainDriversChanged();
    void geqLMeterDriverChanged();
    void geqRMeterDriverChanged();
    void geqHighestMeterDriverChanged();

private:
    cDriverCleaner* mCleaner;
    cParamDriver* mTypeDriver = nullptr;
    cParamDriver* mInDriver = nullptr;
    QQmlObjectListModel<cCCDriver>* mBandGainDrivers = nullptr;  // child; its drivers owned here
    cMeteringDriver* mGeqLMeterDriver = nullptr;
    cMeteringDriver* mGeqRMeterDriver = nullptr;
    cMeteringDriver* mGeqHighestMeterDriver = nullptr;
};
