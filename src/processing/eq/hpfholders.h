// Two one-purpose band interfaces of the selected channel:
//
//   cHPFDriverHolder           the channel's high-pass filter (DEST_HPF_LPF:
//                              in, frequency, slope) as band 0, with the
//                              slope menu "HPFSlopeModel"
//   cAMMSideChainDriverHolder  the automatic mic mixer's side-chain filters
//                              (DEST_AMM 18 and 19, wide parameters on
//                              channel 0): band 0 the high pass, band 1 the
//                              low pass; only their frequencies change
//
// GUI thread; created, retargeted and destroyed inside the owner's locked
// work (the destructors take the global lock themselves).
#pragma once

#include "drivers/faces/paramdriverfaces.h"
#include "drivers/ownership/driverholder.h"
#include "drivers/ownership/propertycleaner.h"
#include "listmodels/menus/menumodel.h"
#include "processing/eq/peqdriverinterface.h"

class cHPFDriverHolder : public cPEQScaledDriverInterface, public cDriverHolderInterface
{
    Q_OBJECT
    Q_PROPERTY(cParamDriver* hpfTypeDriver READ hpfTypeDriver NOTIFY hpfTypeDriverChanged)
    Q_PROPERTY(cParamDriver* hpfFreqDriver READ hpfFreqDriver NOTIFY hpfFreqDriverChanged)
    Q_PROPERTY(cParamDriver* hpfInDriver READ hpfInDriver NOTIFY hpfInDriverChanged)
    Q_PROPERTY(cMenuModel* slopeModel READ slopeModel CONSTANT)
    Q_PROPERTY(bool hasHPF READ hasHPF NOTIFY hasHPFChanged)

public:
    cHPFDriverHolder(cChannel* channel, cChannelManager* owner, QObject* parent);
    ~cHPFDriverHolder() override;

    void UpdateDrivers(cChannel* channel) override;

    UWORD GetFreq(uint band) override;
    UWORD getFreqMin(uint band) override;
    UWORD getFreqMax(uint band) override;
    UBYTE GetType(uint band) override;
    bool GetBypassed(uint band) override;
    Q_INVOKABLE int getHpfFreqMin() const;
    Q_INVOKABLE int getHpfFreqMax() const;

    cParamDriver* hpfTypeDriver() const { return mHpfTypeDriver; }
    cParamDriver* hpfFreqDriver() const { return mHpfFreqDriver; }
    cParamDriver* hpfInDriver() const { return mHpfInDriver; }
    cMenuModel* slopeModel() const { return mSlopeModel; }
    bool hasHPF() const { return mHasHPF; }

signals:
    void hpfTypeDriverChanged();
    void hpfFreqDriverChanged();
    void hpfInDriverChanged();
    void hasHPFChanged();

public slots:
    void SetBandFreq(uint BandIndex, UWORD Freq) override;
    void SetBandType(uint BandIndex, UBYTE Type) override;

private slots:
    virtual void privateFreqChanged();
    virtual void privateTypeChanged();
    void privateInChanged();

private:
    cDriverCleaner* mCleaner;
    cMenuModel* mSlopeModel;
    cParamDriver* mHpfTypeDriver = nullptr;
    cParamDriver* mHpfFreqDriver = nullptr;
    cParamDriver* mHpfInDriver = nullptr;
    bool mHasHPF = false;
};

class cAMMSideChainDriverHolder : public cPEQScaledDriverInterface, public cDriverHolderInterface
{
    Q_OBJECT
    Q_PROPERTY(cParamDriver* hpfFreqDriver READ hpfFreqDriver NOTIFY hpfFreqDriverChanged)
    Q_PROPERTY(cParamDriver* lpfFreqDriver READ lpfFreqDriver NOTIFY lpfFreqDriverChanged)

public:
    cAMMSideChainDriverHolder(cChannel* channel, cChannelManager* owner, QObject* parent);
    ~cAMMSideChainDriverHolder() override;

    void UpdateDrivers(cChannel* channel) override;

    UWORD GetFreq(uint band) override;
    UWORD getFreqMin(uint band) override;
    UWORD getFreqMax(uint band) override;
    // HPF_BESSEL_18_DB for band 0, LPASS for band 1.
    UBYTE GetType(uint band) override;

    cParamDriver* hpfFreqDriver() const { return mHpfFreqDriver; }
    cParamDriver* lpfFreqDriver() const { return mLpfFreqDriver; }

signals:
    void hpfFreqDriverChanged();
    void lpfFreqDriverChanged();

public slots:
    void SetBandFreq(uint BandIndex, UWORD Freq) override;

private slots:
    void privateHpfFreqChanged();
    void privateLpfFreqChanged();

private:
    cDriverCleaner* mCleaner;
    cParamDriver* mHpfFreqDriver = nullptr;
    cParamDriver* mLpfFreqDriver = nullptr;
};
