/*
 * Formats raw console values as display text. One switch picks a formatter by unit; the formatters
 * decode the raw number to decibels, hertz, seconds or FX steps, choose a precision, then round
 * and print. The rounding direction belongs to the unit: floor, truncation toward zero and half
 * away from zero all occur, and they differ below zero. The small conversions at the end work on
 * numbers alone and share no state with the text code.
 */
#include "metering/units/unitshelper.h"

#include <cmath>

#include "protocol/wire/codes.h"
#include "protocol/wire/log.h"

namespace
{

constexpr double kSampleRate = 96000.0;

// Position is the FX step, so the order must hold: word 32944 is (32944 - 32768) / 16 = 11, which
// reads "1 oct".
const QStringList kDynEqWidths = {"2.25 oct", "2.1 oct",  "1.9 oct", "1.7 oct",  "1.5 oct", "1.4 oct", "1.27 oct",
                                  "1.2 oct",  "1.12 oct", "1.1 oct", "1.05 oct", "1 oct",   ".97 oct", ".94 oct",
                                  ".9 oct",   ".88 oct",  ".86 oct", ".8 oct",   ".78 oct", "3/4 oct", ".7 oct",
                                  "2/3 oct",  ".62 oct",  ".55 oct", ".45 oct",  ".38 oct", "1/3 oct", ".28 oct",
                                  "1/4 oct",  ".2 oct",   "1/6 oct", ".15 oct",  "1/9 oct"};

const QStringList kCompRatios = {"1 :1",   "1.02 :1", "1.05 :1", "1.07 :1", "1.1 :1", "1.12 :1", "1.15 :1", "1.17 :1",
                                 "1.2 :1", "1.25 :1", "1.3 :1",  "1.35 :1", "1.4 :1", "1.45 :1", "1.5 :1",  "1.55 :1",
                                 "1.6 :1", "1.65 :1", "1.7 :1",  "1.75 :1", "1.8 :1", "1.9 :1",  "2.0 :1",  "2.1 :1",
                                 "2.2 :1", "2.3 :1",  "2.4 :1",  "2.5 :1",  "2.6 :1", "2.8 :1",  "3.0 :1",  "3.2 :1",
                                 "3.4 :1", "3.6 :1",  "3.8 :1",  "4.0 :1",  "4.2 :1", "4.4 :1",  "4.6 :1",  "4.8 :1",
                                 "5.0 :1", "5.2 :1",  "5.5 :1",  "6 :1",    "6.5 :1", "7 :1",    "7.5 :1",  "8 :1",
                                 "9 :1",   "10 :1",   "12 :1",   "16 :1",   "20 :1"};

// Decimals as printed: a negative count prints none, and more than 15 adds
// nothing a double holds.
int Places(int e) { return e < 0 ? 0 : (e > 15 ? 15 : e); }

double Pow10(int e) { return std::pow(10.0, double(Places(e))); }

// The console gain code in dB: the no-signal code 0 is -32767/256.
double GainDb(int value)
{
    const UWORD low = UWORD(value);
    // Codes count 1/256 dB around 0x8000: 0x7F00 is -1 dB and 0x9200 is +18 dB. The cast to a
    // signed word supplies the sign.
    const int g = low == 0 ? -32767 : int(SWORD(UWORD(low - 0x8000u)));
    return g / 256.0;
}

// The FX engine's step: 16 per unit, truncated toward zero.
int FxStep(int value) { return int((qint64(value) - 32768) / 16); }

// Floors toward minus infinity, so -3.25 with one decimal becomes -3.3.
double RoundDown(double x, int e)
{
    const double scale = Pow10(e);
    return std::floor(x * scale) / scale;
}

// Cuts toward zero, so -3.25 with one decimal becomes -3.2. Beyond three decimals the value passes
// unchanged.
float TruncateSingle(float x, int e)
{
    if (e <= 0)
        return std::trunc(x);
    if (e > 3)
        return x;
    const float scale = float(Pow10(e));
    return std::trunc(x * scale) / scale;
}

// Halves move away from zero: at no decimals 2.5 gives 3 and -2.5 gives -3.
float RoundHalfAwaySingle(float x, int e)
{
    const float scale = float(Pow10(e));
    const float y = x * scale;
    return (y < 0 ? std::ceil(y - 0.5f) : std::floor(y + 0.5f)) / scale;
}

QString Number(double x, int e) { return QString::number(x, 'f', Places(e)); }

// Gain texts never print a minus sign before a zero.
QString GainNumber(double x, int e) { return Number(x == 0 ? 0.0 : x, e); }

QString GainText(int value, int exponent, bool units, bool forceZero)
{
    if (exponent < 0)
        return QStringLiteral("INVALID");
    if (UWORD(value) == 0)
        return units ? QStringLiteral("-Inf dB") : QStringLiteral("-Inf");
    double db = GainDb(value);
    // Flooring would turn code 32767, about -0.004 dB, into -0.1 at one decimal. The window makes
    // codes 32715 to 32821, up to 53/256 dB either side, read as 0.
    if (forceZero && db > -0.21 && db < 0.21)
        db = 0;
    const QString number = GainNumber(RoundDown(db, exponent), exponent);
    return units ? QStringLiteral("%1 dB").arg(number) : number;
}

QString KXGainText(int value, int exponent, float offset)
{
    if (exponent < 0)
        return QStringLiteral("INVALID");
    if (UWORD(value) == 0)
        return QStringLiteral("-Inf dB");
    // The offset comes off after truncation; with 20, as the padded unit passes, code 0x8000 shows
    // as -20 dB.
    const float db = TruncateSingle(float(GainDb(value)), exponent) - offset;
    return QStringLiteral("%1 dB").arg(GainNumber(db, exponent));
}

QString FrequencyText(int value)
{
    const double hz = FreqCodeToHz(SLONG(UWORD(value)));
    // The whole Hz chooses the form: 9995.8 Hz, 9996 whole, reads "10.00 kHz"
    // (the pages' own rule gives it one decimal, as 10 kHz has).
    const float whole = RoundHalfAwaySingle(float(hz), 0);
    if (whole >= 10000)
        return QStringLiteral("%1 kHz").arg(Number(hz / 1000, 1));
    // Testing the rounded value keeps a text from outgrowing its form: 99.6 Hz counts as 100 and
    // prints "100 Hz", and 999.6 Hz prints "1.00 kHz".
    if (whole >= 1000)
        return QStringLiteral("%1 kHz").arg(Number(hz / 1000, 2));
    if (whole >= 100)
        return QStringLiteral("%1 Hz").arg(Number(hz, 0));
    return QStringLiteral("%1 Hz").arg(Number(hz, 1));
}

QString TimeText(int value)
{
    const UWORD code = UWORD(value);
    const double s = TimeCodeToSeconds(code);
    struct sRow
    {
        UWORD from;
        const char* pattern;
        double scale;
        int decimals;
    };
    // Rows go from the highest start down and the first one reached wins, so 30000 takes the 29790
    // row, whole milliseconds. The last row starts at 0 and catches every remaining code.
    static constexpr sRow kRows[] = {
        {47663, "%1 s", 1, 0},         {41705, "%1 s", 1, 1},        {35747, "%1 s", 1, 2},
        {29790, "%1 ms", 1e3, 0},      {23832, "%1 ms", 1e3, 1},     {17874, "%1 ms", 1e3, 2},
        {11916, "%1 \u00b5s", 1e6, 0}, {5958, "%1 \u00b5s", 1e6, 1}, {0, "%1 \u00b5s", 1e6, 2},
    };
    for (const sRow& row : kRows)
        if (code >= row.from)
            return QString::fromUtf8(row.pattern).arg(Number(s * row.scale, row.decimals));
    return {};
}

QString ClockText(int value)
{
    // Half a second is added before splitting, so the carry reaches the minutes: 59600 ms reads
    // 00:01:00. The 64-bit sum cannot overflow near the top of int.
    const qint64 t = qint64(value) + 500;
    const auto two = [](qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    return QStringLiteral("%1:%2:%3").arg(two(t / 3600000), two(t / 60000 % 60), two(t / 1000 % 60));
}

QString ListEntry(const QStringList& list, int n) { return n < 0 || n >= list.size() ? QString() : list.at(n); }

}  // namespace

QString cUnitsHelper::getStringForValue(int Value, eUnit Unit, int Exponent) const
{
    const int e = Exponent;
    switch (Unit)
    {
        case NO_UNITS: return QString::number(Value);
        case GAIN_OFFSET_DB: return GainText(Value, e, true, false);
        case GAIN_OFFSET_DB_NO_UNITS: return GainText(Value, e, false, false);
        case GAIN_OFFSET_DB_FORCE_ZERO: return GainText(Value, e, true, true);
        case GAIN_OFFSET_DB_KX_ROUNDING: return KXGainText(Value, e, 0);
        case PADDED_GAIN_OFFSET_DB_KX_ROUNDING: return KXGainText(Value, e, 20);
        case FREQ_HZ: return FrequencyText(Value);
        case TIME_SEC: return TimeText(Value);
        case TIME_SEC_ONLY: return QStringLiteral("%1 s").arg(Number(TimeCodeToSeconds(UWORD(Value)), e));
        case TIME_HHMMSS: return ClockText(Value);
        case DELAY_TIME_MS: return QStringLiteral("%1 ms").arg(Number(RoundDown(Value / kSampleRate * 1000, e), e));
        case DELAY_TIME_SAMPLES: return QStringLiteral("%1 S").arg(Value);
        case DELAY_TIME_QUARTER_MS:
        {
            // Snaps to the nearest quarter, 24 samples, before cutting decimals: 100 samples are
            // 4.17 quarters, hence 4 quarters and 1 ms.
            const float quarters = RoundHalfAwaySingle(float(Value / kSampleRate * 1000 * 4), 0);
            return QStringLiteral("%1 ms").arg(Number(TruncateSingle(quarters * 0.25f, e), e));
        }
        // Exponent acts as a speed in metres per second for the distances: 48000 samples at 340
        // are 0.5 s and 170 m. The factor 3.28 turns metres into feet.
        case DISTANCE_FEET: return QStringLiteral("%1 ft").arg(Number(RoundDown(Value / kSampleRate * e * 3.28, 2), 2));
        case DISTANCE_METERS: return QStringLiteral("%1 m").arg(Number(RoundDown(Value / kSampleRate * e, 2), 2));
        case TEMP_CELCIUS:
            return QString::fromUtf8("%1\u00b0C").arg(Number(std::floor((double(Value) - 32768) / 256.0), 1));
        case TEMP_FARENHEIT:
            return QString::fromUtf8("%1\u00b0F")
                .arg(Number(std::floor((double(Value) - 32768) / 256.0 * 1.8 + 32), 1));
        // The entries come only with the overload that takes a list; here the text is empty and
        // nothing is logged.
        case STRING_ARRAY: return {};
        case FX_LINEAR_OFFSET:
            // Without decimals the step is cut toward zero, with decimals it is floored: word
            // 32767 prints "0", or "-0.1" at one decimal.
            if (e == 0)
                return QString::number(FxStep(Value));
            return Number(RoundDown(float(double(Value) - 32768) * 0.0625f, e), e);
        case FX_LINEAR_OFFSET_HALFDB:
            if (e == 0)
                return QString::number(FxStep(Value) / 2);
            return Number(RoundDown(FxStep(Value) * 0.5, e), e);
        case FX_LINEAR_OFFSET_TIME_MS: return QStringLiteral("%1 ms").arg(Number(RoundDown(FxStep(Value), e), e));
        case FX_GAIN_M40DB_OFF:
        {
            const float db = float(GainDb(Value));
            // Exact comparison works because codes are multiples of 1/256: code 22528 is Off,
            // while 22529 prints "-40.0 dB" at one decimal.
            if (db == -40.0f)
                return QStringLiteral("Off");
            return QStringLiteral("%1 dB").arg(GainNumber(RoundHalfAwaySingle(db, e), e));
        }
        case FX_DYNEQ_WIDTHS: return ListEntry(kDynEqWidths, FxStep(Value));
        case FX_DYNEQ_WIDTHS_SHELF:
        {
            const int n = FxStep(Value);
            return n == 0 ? QStringLiteral("Shelf") : ListEntry(kDynEqWidths, n);
        }
        // Compares the full int, so a negative value is Off, while FrequencyText would keep just
        // its low 16 bits.
        case FX_FREQ_L20HZ_OFF: return Value <= 10698 ? QStringLiteral("Off") : FrequencyText(Value);
        case FX_MULTI_B_COMP_RATIO: return ListEntry(kCompRatios, FxStep(Value));
        case SCENE_XFADE_TIME: return QStringLiteral("%1 s").arg(Number(float(Value) / 1000, e));
        case NUMBER_OF_UNIT_TYPES: break;
    }
    LOG_ERROR("KoUnitsHelper unhandled unit: %d", int(Unit));
    return {};
}

QString cUnitsHelper::getStringForValue(int Value, eUnit Unit, int Exponent, const QStringList& StringList) const
{
    if (Unit != STRING_ARRAY)
        return getStringForValue(Value, Unit, Exponent);
    if (Value < 0 || Value >= StringList.size())
    {
        LOG_ERROR("STRING_ARRAY - Out of range");
        return {};
    }
    return StringList.at(Value);
}

double cUnitsHelper::uwordToTime(UWORD Value) const { return TimeCodeToSeconds(Value); }

UWORD cUnitsHelper::timeToUWORD(double Time) const { return SecondsToTimeCode(Time); }

UWORD cUnitsHelper::delayTimeToUWORD(double Time) const
{
    const double samples = std::trunc(Time * kSampleRate);
    // Beyond 2^63 (or not a number) the integer conversion is undefined; the
    // low 16 bits of such a count are 0 anyway.
    if (!std::isfinite(samples) || std::fabs(samples) >= 9.2e18)
        return 0;
    // Long times wrap: 1 s is 96000 samples and yields 30464. Negative times wrap too, -1 sample
    // giving 65535.
    return UWORD(qint64(samples) & 0xFFFF);
}

// Exact for -2048 to 2047; 2048 already wraps to 0, the word of -2048.
UWORD cUnitsHelper::fxToOffset(SWORD SVal) const { return UWORD((int(SVal) * 16 + 32768) & 0xFFFF); }

// Undoes fxToOffset over its exact range; a word between two steps is cut toward zero, 32783
// giving 0.
SWORD cUnitsHelper::fxToSigned(UWORD Value) const { return SWORD((int(Value) - 32768) / 16); }
