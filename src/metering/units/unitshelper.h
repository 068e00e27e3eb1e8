// cUnitsHelper: the texts shown beside controls and meters for raw console
// values (levels, frequencies, times, clock times, ratios), and a few
// conversions between value kinds for QML.  Stateless: every operation is a
// pure function of its arguments and may run on any thread.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include "protocol/wire/types.h"

class cUnitsHelper : public QObject
{
    Q_OBJECT

public:
    enum eUnit : int
    {
        NO_UNITS = 0,
        GAIN_OFFSET_DB = 1,
        GAIN_OFFSET_DB_NO_UNITS = 2,
        GAIN_OFFSET_DB_FORCE_ZERO = 3,
        PADDED_GAIN_OFFSET_DB_KX_ROUNDING = 4,
        GAIN_OFFSET_DB_KX_ROUNDING = 5,
        FREQ_HZ = 6,
        TIME_SEC = 7,
        TIME_SEC_ONLY = 8,
        TIME_HHMMSS = 9,
        DELAY_TIME_MS = 10,
        DELAY_TIME_SAMPLES = 11,
        DELAY_TIME_QUARTER_MS = 12,
        DISTANCE_FEET = 13,
        DISTANCE_METERS = 14,
        TEMP_CELCIUS = 15,
        TEMP_FARENHEIT = 16,
        STRING_ARRAY = 17,
        FX_LINEAR_OFFSET = 18,
        FX_LINEAR_OFFSET_HALFDB = 19,
        FX_LINEAR_OFFSET_TIME_MS = 20,
        FX_GAIN_M40DB_OFF = 21,
        FX_DYNEQ_WIDTHS = 22,
        FX_DYNEQ_WIDTHS_SHELF = 23,
        FX_FREQ_L20HZ_OFF = 24,
        FX_MULTI_B_COMP_RATIO = 25,
        SCENE_XFADE_TIME = 26,
        NUMBER_OF_UNIT_TYPES = 27,
    };
    Q_ENUM(eUnit)

    explicit cUnitsHelper(QObject* parent = nullptr) : QObject(parent) {}

    // The text of Value in Unit; Exponent is the number of decimals for most
    // units (the factor for the distances; unused for frequencies and
    // TIME_SEC).  A unit outside the table is logged and gives "".
    Q_INVOKABLE QString getStringForValue(int Value, cUnitsHelper::eUnit Unit, int Exponent) const;
    // STRING_ARRAY: entry Value of StringList ("" and logged outside it); any
    // other unit: the three-argument text.
    Q_INVOKABLE QString getStringForValue(int Value, cUnitsHelper::eUnit Unit, int Exponent,
                                          const QStringList& StringList) const;

    Q_INVOKABLE double uwordToTime(UWORD Value) const;
    Q_INVOKABLE UWORD timeToUWORD(double Time) const;
    // Seconds as samples at 96 kHz, truncated toward zero, low 16 bits (a
    // value that is not a number gives 0).
    Q_INVOKABLE UWORD delayTimeToUWORD(double Time) const;
    // The FX engine's linear word: 0x8000 at zero, 16 steps per unit.
    Q_INVOKABLE UWORD fxToOffset(SWORD SVal) const;
    Q_INVOKABLE SWORD fxToSigned(UWORD Value) const;
};
