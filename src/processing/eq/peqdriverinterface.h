// The band interface of the EQ-like blocks (parametric EQ with its
// high-pass filter, the high-pass filter alone, the AMM side chain, the
// dynamic EQ): the EQ graph reads and writes bands by index through it and
// hears of band changes by its signals, without knowing which block it
// draws.
//
// Band values: gain in signed 1/256 dB (-32767 for none), frequency codes,
// width words, types in the drawing band's own numbering.  GUI thread.
#pragma once

#include <QObject>
#include <QString>

#include "protocol/wire/types.h"

class cPEQDriverInterface : public QObject
{
    Q_OBJECT

public:
    explicit cPEQDriverInterface(QObject* parent = nullptr) : QObject(parent) {}

    virtual GAIN GetMeter(uint band) = 0;
    virtual GAIN GetGain(uint band) = 0;
    virtual UWORD GetFreq(uint band) = 0;
    virtual UWORD GetWidth(uint band) = 0;
    Q_INVOKABLE virtual UWORD getFreqMin(uint band) = 0;
    Q_INVOKABLE virtual UWORD getFreqMax(uint band) = 0;
    virtual UBYTE GetType(uint band) = 0;
    virtual bool GetBypassed(uint band) = 0;
    virtual bool GetFullyBypassed() = 0;
    virtual UWORD GetNumberOfFreqScaleTexts() = 0;
    virtual float GetFreqScaleHz(UWORD n) = 0;
    virtual QString GetFreqScaleText(UWORD n) = 0;
    virtual UWORD GetNumberOfGainScaleTexts() = 0;
    virtual int GetGainScaleDb(UWORD n) = 0;
    virtual qint8 GetGainRangeMin() = 0;
    virtual qint8 GetGainRangeMax() = 0;
    virtual double GetFreqRangeMinHz() = 0;
    virtual double GetFreqRangeMaxHz() = 0;

    Q_INVOKABLE void setType(uint BandIndex, UBYTE Type) { SetBandType(BandIndex, Type); }

signals:
    void MeterChanged(uint BandIndex, GAIN Meter);
    void GainChanged(uint BandIndex, GAIN Gain);
    void FreqChanged(uint BandIndex, UWORD Freq);
    void WidthChanged(uint BandIndex, UWORD Width);
    void TypeChanged(uint BandIndex, UBYTE Type);
    void FreqRangeChanged(uint BandIndex, UWORD FreqMin, UWORD FreqMax);
    void BypassChanged(uint BandIndex, bool Bypass);
    void FullyBypassedChanged(bool Bypass);

public slots:
    virtual void SetBandMeter(uint BandIndex, GAIN Meter) = 0;
    virtual void SetBandGain(uint BandIndex, GAIN Gain) = 0;
    virtual void SetBandFreq(uint BandIndex, UWORD Freq) = 0;
    virtual void SetBandWidth(uint BandIndex, UWORD Width) = 0;
    virtual void SetBandFreqRange(uint BandIndex, UWORD FreqMin, UWORD FreqMax) = 0;
    virtual void SetBandType(uint BandIndex, UBYTE Type) = 0;
    virtual void SetBandBypassed(uint BandIndex, bool Bypassed) = 0;
};

// The scale of a block's graph: frequency labels (Hz and text), gain labels
// (whole dB), and the graph's gain and frequency ranges.
struct sPEQScale
{
    const float* freqHz;
    const char* const* freqTexts;
    UWORD freqCount;
    const int* gainDb;
    UWORD gainCount;
    qint8 gainMin;
    qint8 gainMax;
    double freqMinHz;
    double freqMaxHz;
};

// A driver interface whose scale is a fixed table: the scale getters answer
// from it (an index beyond it gives 0 and an empty text).  The band values a
// block does not have read 0 (not bypassed), and their setters do nothing,
// until a holder overrides them.
class cPEQScaledDriverInterface : public cPEQDriverInterface
{
    Q_OBJECT

public:
    cPEQScaledDriverInterface(const sPEQScale& scale, QObject* parent) : cPEQDriverInterface(parent), mScale(scale) {}

    GAIN GetMeter(uint) override { return 0; }
    GAIN GetGain(uint) override { return 0; }
    UWORD GetWidth(uint) override { return 0; }
    bool GetBypassed(uint) override { return false; }
    bool GetFullyBypassed() override { return false; }
    void SetBandMeter(uint, GAIN) override {}
    void SetBandGain(uint, GAIN) override {}
    void SetBandWidth(uint, UWORD) override {}
    void SetBandFreqRange(uint, UWORD, UWORD) override {}
    void SetBandType(uint, UBYTE) override {}
    void SetBandBypassed(uint, bool) override {}

    UWORD GetNumberOfFreqScaleTexts() override { return mScale.freqCount; }
    float GetFreqScaleHz(UWORD n) override { return n < mScale.freqCount ? mScale.freqHz[n] : 0.0f; }
    QString GetFreqScaleText(UWORD n) override
    {
        return n < mScale.freqCount ? QString::fromLatin1(mScale.freqTexts[n]) : QString();
    }
    UWORD GetNumberOfGainScaleTexts() override { return mScale.gainCount; }
    int GetGainScaleDb(UWORD n) override { return n < mScale.gainCount ? mScale.gainDb[n] : 0; }
    qint8 GetGainRangeMin() override { return mScale.gainMin; }
    qint8 GetGainRangeMax() override { return mScale.gainMax; }
    double GetFreqRangeMinHz() override { return mScale.freqMinHz; }
    double GetFreqRangeMaxHz() override { return mScale.freqMaxHz; }

private:
    sPEQScale mScale;
};

// The scale of the PEQ and dynamic-EQ graphs: eight labels 50 Hz ... 10 kHz,
// seven from +20 to -20 dB, -20 ... +20 dB over 20 Hz ... 20 kHz.
extern const sPEQScale kPEQBandScale;

// The ten labels 20 Hz ... 20 kHz of the high-pass and side-chain graphs.
extern const float kPEQWideScaleHz[10];
extern const char* const kPEQWideScaleTexts[10];
