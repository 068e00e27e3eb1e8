// A band interface without a console: five bands of stored values with the
// PEQ page's scale, recording every write the graph makes.
#pragma once

#include <QStringList>

#include "processing/eq/peqdriverinterface.h"

// Stands in for the console behind the PEQ graph: a test sets the public fields, the graph reads
// them through the getters, and its gain, frequency, width and type writes end up as text lines in
// a list. A write does not touch the stored bands, so a getter goes on returning what the test
// set.
class FakePEQDriver : public cPEQDriverInterface
{
public:
    struct sBand
    {
        GAIN gain = 0;
        UWORD freq = 36706;  // 1 kHz
        UWORD width = 0x0F00;
        UBYTE type = 0;
        bool bypassed = false;
    };
    sBand bands[5];
    bool fullyBypassed = false;
    qint8 gainMin = -20;
    qint8 gainMax = 20;
    // One line per recorded write in call order, as kind, band and raw value: SetBandFreq(2,
    // 36706) adds "freq 2 36706".
    QStringList writes;

    GAIN GetMeter(uint) override { return 0; }
    // A band number past the fifth reads as 0 here and in the other getters for a band's stored
    // values, instead of reaching past the array.
    GAIN GetGain(uint b) override { return b < 5 ? bands[b].gain : GAIN(0); }
    UWORD GetFreq(uint b) override { return b < 5 ? bands[b].freq : UWORD(0); }
    UWORD GetWidth(uint b) override { return b < 5 ? bands[b].width : UWORD(0); }
    UWORD getFreqMin(uint) override { return 10699; }
    UWORD getFreqMax(uint) override { return 56622; }
    UBYTE GetType(uint b) override { return b < 5 ? bands[b].type : UBYTE(0); }
    bool GetBypassed(uint b) override { return b < 5 && bands[b].bypassed; }
    bool GetFullyBypassed() override { return fullyBypassed; }
    UWORD GetNumberOfFreqScaleTexts() override { return 2; }
    float GetFreqScaleHz(UWORD n) override { return n == 0 ? 100.0f : 1000.0f; }
    QString GetFreqScaleText(UWORD n) override { return n == 0 ? QStringLiteral("100") : QStringLiteral("1k"); }
    UWORD GetNumberOfGainScaleTexts() override { return 3; }
    int GetGainScaleDb(UWORD n) override { return n == 0 ? 6 : n == 1 ? 0 : -6; }
    qint8 GetGainRangeMin() override { return gainMin; }
    qint8 GetGainRangeMax() override { return gainMax; }
    double GetFreqRangeMinHz() override { return 20.0; }
    double GetFreqRangeMaxHz() override { return 20000.0; }

    // Meter, range and bypass writes leave no line in the list, so a test cannot tell from it that
    // they were made.
    void SetBandMeter(uint, GAIN) override {}
    void SetBandGain(uint b, GAIN g) override { writes << QStringLiteral("gain %1 %2").arg(b).arg(g); }
    void SetBandFreq(uint b, UWORD f) override { writes << QStringLiteral("freq %1 %2").arg(b).arg(f); }
    void SetBandWidth(uint b, UWORD w) override { writes << QStringLiteral("width %1 %2").arg(b).arg(w); }
    void SetBandFreqRange(uint, UWORD, UWORD) override {}
    void SetBandType(uint b, UBYTE t) override { writes << QStringLiteral("type %1 %2").arg(b).arg(t); }
    void SetBandBypassed(uint, bool) override {}
};
