// cQtChannelMetersManager: the QML-facing editor of the console's five
// channel-meter thresholds (DEST_CHANNEL_METERS_MANAGER): one parameter
// driver per threshold for the level (12), the colour (13) and the intensity
// (14), the texts of colours and intensities, and the colour a meter of a
// given level takes.
//
// Threads: the drivers are made and deleted on the GUI thread under the
// global lock; the functions read their cached values on the GUI thread.
#pragma once

#include <QColor>
#include <QObject>
#include <QString>

#include "drivers/faces/paramdriverfaces.h"
#include "listmodels/objectlist/qqmlobjectlistmodel.h"
#include "protocol/wire/types.h"

class cQtChannelMetersManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QQmlObjectListModelBase* levelDrivers READ levelDriversBase CONSTANT)
    Q_PROPERTY(QQmlObjectListModelBase* colourDrivers READ colourDriversBase CONSTANT)
    Q_PROPERTY(QQmlObjectListModelBase* intensityDrivers READ intensityDriversBase CONSTANT)
    Q_PROPERTY(int maxColour READ maxColour CONSTANT)

public:
    static constexpr int kThresholds = 5;
    static constexpr UBYTE kParamLevel = 12;
    static constexpr UBYTE kParamColour = 13;
    static constexpr UBYTE kParamIntensity = 14;
    static constexpr int kMaxColour = 9;

    // Takes the global lock.
    Q_INVOKABLE explicit cQtChannelMetersManager(QObject* parent = nullptr);
    // Takes the global lock.
    ~cQtChannelMetersManager() override;

    QQmlObjectListModel<cParamDriver>* levelDrivers() const { return mLevels; }
    QQmlObjectListModel<cParamDriver>* colourDrivers() const { return mColours; }
    QQmlObjectListModel<cParamDriver>* intensityDrivers() const { return mIntensities; }
    int maxColour() const { return kMaxColour; }

    Q_INVOKABLE QString getColorStringFromMeterColour(UWORD MeterColour) const;
    Q_INVOKABLE QString getColorNameFromMeterColour(UWORD MeterColour) const;
    Q_INVOKABLE QString getContrastingTextColorStringFromMeterColour(UWORD MeterColour) const;
    Q_INVOKABLE QString getIntensityNameFromMeterIntensity(UWORD MeterIntensity) const;
    // The colour of a meter at gain code meterValue under the current
    // thresholds; opaque black below the lowest.
    Q_INVOKABLE QColor getMeterColour(UWORD meterValue) const;
    // Sends nothing: the console's reset is its own parameter 15.
    Q_INVOKABLE void restoreToDefaults() {}

private:
    QQmlObjectListModelBase* levelDriversBase() const { return mLevels; }
    QQmlObjectListModelBase* colourDriversBase() const { return mColours; }
    QQmlObjectListModelBase* intensityDriversBase() const { return mIntensities; }
    QQmlObjectListModel<cParamDriver>* MakeList(UBYTE param);
    UWORD Level(int index) const;
    UWORD Colour(int index) const;
    UWORD Intensity(int index) const;

    QQmlObjectListModel<cParamDriver>* mLevels = nullptr;
    QQmlObjectListModel<cParamDriver>* mColours = nullptr;
    QQmlObjectListModel<cParamDriver>* mIntensities = nullptr;
};
