// The parametric EQ of the selected channel (DEST_PEQ: four bands, LF and HF
// with a type) with the channel's high-pass filter (DEST_HPF_LPF) as a
// fifth band, as band interface for the EQ graph and as driver lists for the
// PEQ tab; and the width slider of a shelving band, on which 0 reads
// "Shelf" while the band is set to its shelf.
//
// GUI thread; created, retargeted and destroyed inside the owner's locked
// work (the destructor takes the global lock itself).
#pragma once

#include <QStringList>

#include "drivers/faces/paramdriverfaces.h"
#include "drivers/ownership/driverholder.h"
#include "drivers/ownership/propertycleaner.h"
#include "listmodels/menus/menumodel.h"
#include "listmodels/objectlist/qqmlobjectlistmodel.h"
#include "metering/drivers/meteringdriver.h"
#include "processing/eq/peqdriverinterface.h"

class cAudioChannel;

class cQtPEQWidthSliderTranslator : public QObject
{
    Q_OBJECT
    Q_PROPERTY(UWORD value READ value WRITE setValue NOTIFY valueChanged)

public:
    cQtPEQWidthSliderTranslator(cParamDriver* typeDriver, cParamDriver* widthDriver, UBYTE shelfType, QObject* parent);

    UWORD value() const { return mValue; }
    // Stores v and writes max(v, 1) to the width driver.
    void setValue(UWORD value);

signals:
    void valueChanged();

public slots:
    // 0 while the band is at its shelf type, else the width index.
    void UpdateSliderValue();

private:
    UWORD Computed() const;

    cParamDriver* mTypeDriver;
    cParamDriver* mWidthDriver;
    UBYTE mShelfType;
    UWORD mValue = 0;
};

class cPEQDriverHolder : public cPEQScaledDriverInterface, public cDriverHolderInterface
{
    Q_OBJECT
    Q_PROPERTY(bool in READ in WRITE setIn NOTIFY inChanged)
    Q_PROPERTY(cMenuModel* inTypeModel READ inTypeModel CONSTANT)
    Q_PROPERTY(cMenuModel* outTypeModel READ outTypeModel CONSTANT)
    Q_PROPERTY(QQmlObjectListModel<cParamDriver>* gainDrivers READ gainDrivers CONSTANT)
    Q_PROPERTY(QQmlObjectListModel<cParamDriver>* freqDrivers READ freqDrivers CONSTANT)
    Q_PROPERTY(QQmlObjectListModel<cParamDriver>* widthDrivers READ widthDrivers CONSTANT)
    Q_PROPERTY(QQmlObjectListModel<cParamDriver>* typeDrivers READ typeDrivers CONSTANT)
    Q_PROPERTY(cParamDriver* hpfFreqDriver READ hpfFreqDriver NOTIFY hpfFreqDriverChanged)
    Q_PROPERTY(cParamDriver* hpfInDriver READ hpfInDriver NOTIFY hpfInDriverChanged)
    Q_PROPERTY(bool hasHPF READ hasHPF NOTIFY hasHPFChanged)
    Q_PROPERTY(cQtPEQWidthSliderTranslator* lfSliderTranslator READ lfSliderTranslator NOTIFY lfSliderTranslatorChanged)
    Q_PROPERTY(cQtPEQWidthSliderTranslator* hfSliderTranslator READ hfSliderTranslator NOTIFY hfSliderTranslatorChanged)
    Q_PROPERTY(QStringList widthStrings READ widthStrings CONSTANT)
    Q_PROPERTY(cMeteringDriver* peqLMeterDriver READ peqLMeterDriver NOTIFY peqLMeterDriverChanged)
    Q_PROPERTY(cMeteringDriver* peqRMeterDriver READ peqRMeterDriver NOTIFY peqRMeterDriverChanged)
    Q_PROPERTY(cMeteringDriver* peqHighestMeterDriver READ peqHighestMeterDriver NOTIFY peqHighestMeterDriverChanged)

public:
    static constexpr int kBands = 4;
    static constexpr uint kHpfBand = 4;
    static constexpr UBYTE kParamIn = 26;
    static constexpr int kMeterPoint = 6;

    struct sParam
    {
        eRegistryDest dest;
        UBYTE param;
    };

    cPEQDriverHolder(cChannel* channel, cChannelManager* owner, QObject* parent);
    ~cPEQDriverHolder() override;

    void UpdateDrivers(cChannel* channel) override;

    // The console's band types and the QML band types (cPEQQmlBand::eType).
    static UBYTE LocalTypeToQmlPEQType(UWORD consoleType);
    static UBYTE QmlPEQTypeToLocalType(UBYTE qmlType);

    GAIN GetMeter(uint band) override;
    GAIN GetGain(uint band) override;
    UWORD GetFreq(uint band) override;
    UWORD GetWidth(uint band) override;
    UWORD getFreqMin(uint band) override;
    UWORD getFreqMax(uint band) override;
    UBYTE GetType(uint band) override;
    bool GetBypassed(uint band) override;
    bool GetFullyBypassed() override;

    Q_INVOKABLE int getGainMin(uint band) const;
    Q_INVOKABLE int getGainMax(uint band) const;
    Q_INVOKABLE int getSliderWidthValueMin(uint band) const;
    Q_INVOKABLE int getSliderWidthValueMax(uint band) const;
    Q_INVOKABLE QObject* getSliderWidthDriver(uint band) const;
    Q_INVOKABLE int getHpfFreqMin() const;
    Q_INVOKABLE int getHpfFreqMax() const;
    // Every band to 0 dB, bells of width "0.5" at 63 Hz, 220 Hz, 2.5 kHz and
    // 10 kHz; the high-pass filter stays.
    Q_INVOKABLE void flat();

    bool in() const;
    void setIn(bool value);
    cMenuModel* inTypeModel() const { return mInTypeModel; }
    cMenuModel* outTypeModel() const { return mOutTypeModel; }
    QQmlObjectListModel<cParamDriver>* gainDrivers() const { return mGainDrivers; }
    QQmlObjectListModel<cParamDriver>* freqDrivers() const { return mFreqDrivers; }
    QQmlObjectListModel<cParamDriver>* widthDrivers() const { return mWidthDrivers; }
    QQmlObjectListModel<cParamDriver>* typeDrivers() const { return mTypeDrivers; }
    cParamDriver* hpfFreqDriver() const { return mHpfFreqDriver; }
    cParamDriver* hpfInDriver() const { return mHpfInDriver; }
    bool hasHPF() const { return mHasHPF; }
    cQtPEQWidthSliderTranslator* lfSliderTranslator() const { return mLfSliderTranslator; }
    cQtPEQWidthSliderTranslator* hfSliderTranslator() const { return mHfSliderTranslator; }
    QStringList widthStrings() const { return mWidthStrings; }
    cMeteringDriver* peqLMeterDriver() const { return mPeqLMeterDriver; }
    cMeteringDriver* peqRMeterDriver() const { return mPeqRMeterDriver; }
    cMeteringDriver* peqHighestMeterDriver() const { return mPeqHighestMeterDriver; }

signals:
    void inChanged();
    void hpfFreqDriverChanged();
    void hpfInDriverChanged();
    void hasHPFChanged();
    void lfSliderTranslatorChanged();
    void hfSliderTranslatorChanged();
    void peqLMeterDriverChanged();
    void peqRMeterDriverChanged();
    void peqHighestMeterDriverChanged();

public slots:
    void SetBandMeter(uint BandIndex, GAIN Meter) override;
    void SetBandGain(uint BandIndex, GAIN Gain) override;
    void SetBandFreq(uint BandIndex, UWORD Freq) override;
    void SetBandWidth(uint BandIndex, UWORD Width) override;
    void SetBandFreqRange(uint BandIndex, UWORD FreqMin, UWORD FreqMax) override;
    void SetBandType(uint BandIndex, UBYTE Type) override;
    void SetBandBypassed(uint BandIndex, bool Bypassed) override;

private slots:
    void privateInChanged();
    void privateGainChanged();
    void privateFreqChanged();
    void privateWidthChanged();
    void privateTypeChanged();
    void privateHpfInChanged();

private:
    // The driver at a row, null (with the log line) outside the list.
    cParamDriver* Row(QQmlObjectListModel<cParamDriver>* list, uint band) const;
    // The row of the signal's sender in a list, -1 when it is not there.
    uint SenderRow(QQmlObjectListModel<cParamDriver>* list) const;
    void UpdateList(QQmlObjectListModel<cParamDriver>*& list, const QList<sParam>& params, UBYTE ch);
    void UpdateTypeMenus();
    void UpdateMeterDrivers(cAudioChannel* channel);
    void ReplaceMeter(cMeteringDriver** slot, void (cPEQDriverHolder::*notify)(), bool wanted, int source, int index,
                      int side);

    cDriverCleaner* mCleaner;
    cMenuModel* mInTypeModel;
    cMenuModel* mOutTypeModel;
    bool mConstructing = false;
    cParamDriver* mInDriver = nullptr;
    cParamDriver* mHpfFreqDriver = nullptr;
    cParamDriver* mHpfInDriver = nullptr;
    cParamDriver* mHpfTypeDriver = nullptr;  // typeDrivers row 2
    bool mHasHPF = false;
    QQmlObjectListModel<cParamDriver>* mGainDrivers = nullptr;
    QQmlObjectListModel<cParamDriver>* mFreqDrivers = nullptr;
    QQmlObjectListModel<cParamDriver>* mWidthDrivers = nullptr;
    QQmlObjectListModel<cParamDriver>* mTypeDrivers = nullptr;
    cQtPEQWidthSliderTranslator* mLfSliderTranslator = nullptr;
    cQtPEQWidthSliderTranslator* mHfSliderTranslator = nullptr;
    QStringList mWidthStrings;
    cMeteringDriver* mPeqLMeterDriver = nullptr;
    cMeteringDriver* mPeqRMeterDriver = nullptr;
    cMeteringDriver* mPeqHighestMeterDriver = nullptr;
};
