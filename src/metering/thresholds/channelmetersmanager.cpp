/*
 * Keeps three parallel lists of parameter drivers, one entry per threshold, and works out from
 * their cached values how a meter is drawn. The constructor fills the lists and the destructor
 * deletes their items, both under the global lock. The colour lookup picks the first threshold the
 * meter exceeds, takes that band's colour from a fixed table and scales it by the band's intensity
 * mode.
 */
#include "metering/thresholds/channelmetersmanager.h"

#include <algorithm>

#include "protocol/core/endpoint.h"
#include "protocol/wire/destinations.h"

namespace
{

struct sColour
{
    const char* hex;
    const char* name;
    const char* contrast;
};

constexpr sColour kColours[] = {
    {"#cccccc", "White", "black"},          {"#ff0000", "Red", "black"},
    {"#ff6600", "Orange", "black"},         {"#d29f00", "Orange/<br>Yellow", "black"},
    {"#cccc00", "Yellow", "black"},         {"#00d200", "Green", "black"},
    {"#009963", "Green/<br>Blue", "black"}, {"#0000ff", "Blue", "white"},
    {"#8000ff", "Blue/<br>Red", "white"},   {"#000000", "Off", "#7f7f7f"},
};

// A code past the table reads as its last entry, Off, so the index stays in bounds.
const sColour& ColourEntry(UWORD c) { return kColours[std::min<int>(c, cQtChannelMetersManager::kMaxColour)]; }

constexpr UWORD kTopOfScale = 0x9200;      // +18 dB
constexpr float kVariable2Bottom = 19968;  // 0x4E00, -50 dB
constexpr float kVariable2Span = 17408;    // -50 dB to +18 dB

UWORD DriverValue(const QQmlObjectListModel<cParamDriver>* list, int index)
{
    const auto* d = list ? static_cast<const cParamDriver*>(list->get(index)) : nullptr;
    return d ? d->value() : 0;
}

}  // namespace

cQtChannelMetersManager::cQtChannelMetersManager(QObject* parent) : QObject(parent)
{
    cCMNetLocker lock;
    mLevels = MakeList(kParamLevel);
    mColours = MakeList(kParamColour);
    mIntensities = MakeList(kParamIntensity);
}

// The items go here and not through QObject's child cleanup, which runs after this body, when the
// lock has been released.
cQtChannelMetersManager::~cQtChannelMetersManager()
{
    cCMNetLocker lock;
    DeleteModelItems(mLevels);
    DeleteModelItems(mColours);
    DeleteModelItems(mIntensities);
}

// List position and driver index are the same number, so one index addresses a band in all three
// lists.
QQmlObjectListModel<cParamDriver>* cQtChannelMetersManager::MakeList(UBYTE param)
{
    auto* list = new QQmlObjectListModel<cParamDriver>(this);
    for (int i = 0; i < kThresholds; ++i)
        list->append(new cParamDriver(param, DEST_CHANNEL_METERS_MANAGER, UBYTE(i), 0, kNoInformIndex, true, false,
                                      CMNET_OBJ_SCAN_ON_DEMAND));
    return list;
}

UWORD cQtChannelMetersManager::Level(int index) const { return DriverValue(mLevels, index); }
UWORD cQtChannelMetersManager::Colour(int index) const { return DriverValue(mColours, index); }
UWORD cQtChannelMetersManager::Intensity(int index) const { return DriverValue(mIntensities, index); }

QString cQtChannelMetersManager::getColorStringFromMeterColour(UWORD MeterColour) const
{
    return QLatin1String(ColourEntry(MeterColour).hex);
}

QString cQtChannelMetersManager::getColorNameFromMeterColour(UWORD MeterColour) const
{
    return QLatin1String(ColourEntry(MeterColour).name);
}

QString cQtChannelMetersManager::getContrastingTextColorStringFromMeterColour(UWORD MeterColour) const
{
    // The table's last entry has a grey contrast, so an unknown code is caught here and gets
    // black.
    if (MeterColour > kMaxColour)
        return QStringLiteral("black");
    return QLatin1String(kColours[MeterColour].contrast);
}

QString cQtChannelMetersManager::getIntensityNameFromMeterIntensity(UWORD MeterIntensity) const
{
    switch (MeterIntensity)
    {
        case 0: return QStringLiteral("Fixed");
        case 1: return QStringLiteral("Variable 1");
        case 2: return QStringLiteral("Variable 2");
        default: return {};
    }
}

QColor cQtChannelMetersManager::getMeterColour(UWORD meterValue) const
{
    // The comparison is strict and the first match wins, so the lookup relies on descending
    // thresholds: with 36000 and 33000 on top, 33000 itself falls to a lower band.
    int band = -1;
    for (int c = 0; c < kThresholds; ++c)
        if (Level(c) < meterValue)
        {
            band = c;
            break;
        }
    if (band < 0)
        return QColor(0, 0, 0);

    const QColor colour(QLatin1String(ColourEntry(Colour(band)).hex));
    float f = 0;
    switch (Intensity(band))
    {
        case 0: f = 0.5f; break;
        // Runs over the fixed scale whatever the thresholds: code 28672 gives 8704 / 17408 = 0.5.
        // Codes below the bottom go negative until the clamp.
        case 2: f = (float(meterValue) - kVariable2Bottom) / kVariable2Span; break;
        case 1:
        {
            // Neighbouring bands of one colour form a single ramp, so h and l walk to the ends of
            // that run. The ramp goes from 0.01 at lo to 0.90 at hi; halfway it is 0.455.
            int h = band;
            while (h > 0 && Colour(h - 1) == Colour(h))
                --h;
            const int hi = h == 0 ? kTopOfScale : int(Level(h - 1)) - 1;
            int l = band;
            while (l < kThresholds - 1 && Colour(l + 1) == Colour(l))
                ++l;
            const int lo = l == kThresholds - 1 ? int(Level(l)) : int(Level(l + 1)) + 1;
            // Equal or unsorted thresholds leave no span: full intensity.
            f = hi <= lo ? 1.0f : float(int(meterValue) - lo) / float(hi - lo) * 0.89f + 0.01f;
            break;
        }
        default: f = 0; break;
    }
    f = std::clamp(f, 0.0f, 1.0f);
    return QColor::fromRgbF(colour.redF() * f, colour.greenF() * f, colour.blueF() * f, 1.0f);
}
