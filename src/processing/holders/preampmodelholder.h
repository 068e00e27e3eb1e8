// The valve preamp model of an input (DEST_PREMODEL): mode, valve type,
// drive, trim and in switch, a meter after the model, and the texts of the
// current valve type.
//
// GUI thread; created and destroyed inside its owner's locked work.
#pragma once

#include <QStringList>

#include "drivers/faces/paramdriverfaces.h"
#include "drivers/ownership/driverholder.h"
#include "drivers/ownership/propertycleaner.h"
#include "metering/drivers/meteringdriver.h"

class cPreampModelDriverHolder : public cDriverHolder
{
    Q_OBJECT
    Q_PROPERTY(
        cCCDriver* tubeStageValveDriveDriver READ tubeStageValveDriveDriver NOTIFY tubeStageValveDriveDriverChanged)
    Q_PROPERTY(cCCDriver* tubeStageValveTrimDriver READ tubeStageValveTrimDriver NOTIFY tubeStageValveTrimDriverChanged)
    Q_PROPERTY(
        cParamDriver* tubeStageValveTypeDriver READ tubeStageValveTypeDriver NOTIFY tubeStageValveTypeDriverChanged)
    Q_PROPERTY(cParamDriver* tubeStageValveInDriver READ tubeStageValveInDriver NOTIFY tubeStageValveInDriverChanged)
    Q_PROPERTY(cParamDriver* modeDriver READ modeDriver NOTIFY modeDriverChanged)
    Q_PROPERTY(cMeteringDriver* meterDriver READ meterDriver NOTIFY meterDriverChanged)
    Q_PROPERTY(QStringList tubeStageTypeStrings READ tubeStageTypeStrings CONSTANT)
    Q_PROPERTY(int tubeStageTypeStringCount READ tubeStageTypeStringCount CONSTANT)
    Q_PROPERTY(QString tubeStageTypeString READ tubeStageTypeString NOTIFY tubeStageTypeStringChanged)
    Q_PROPERTY(QString fineAdjString READ fineAdjString NOTIFY fineAdjStringChanged)
    Q_PROPERTY(bool showTubeStageValve READ showTubeStageValve NOTIFY showTubeStageValveChanged)

public:
    static constexpr UBYTE kParamIn = 12;
    static constexpr UBYTE kParamMode = 13;
    static constexpr UBYTE kParamTrim = 20;
    static constexpr UBYTE kParamType = 21;
    static constexpr UBYTE kParamDrive = 22;
    static constexpr UWORD kModeTubeStage = 2;
    static constexpr int kMeterPoint = 14;

    cPreampModelDriverHolder(cChannel* channel, cChannelManager* owner, QObject* parent);
    ~cPreampModelDriverHolder() override;

    // Binds an input that can run the model; any other channel leaves every
    // binding as it is.  The meter is replaced every time.
    void UpdateDrivers(cChannel* channel) override;

    cCCDriver* tubeStageValveDriveDriver() const { return mDriveDriver; }
    cCCDriver* tubeStageValveTrimDriver() const { return mTrimDriver; }
    cParamDriver* tubeStageValveTypeDriver() const { return mTypeDriver; }
    cParamDriver* tubeStageValveInDriver() const { return mInDriver; }
    cParamDriver* modeDriver() const { return mModeDriver; }
    cMeteringDriver* meterDriver() const { return mMeterDriver; }
    QStringList tubeStageTypeStrings() const { return mTypeStrings; }
    int tubeStageTypeStringCount() const { return int(mTypeStrings.size()); }
    // The current valve type's name and fine-adjust caption; "" for a type
    // of 6 or more and without a type driver.
    QString tubeStageTypeString() const;
    QString fineAdjString() const;
    bool showTubeStageValve() const;

signals:
    void tubeStageValveDriveDriverChanged();
    void tubeStageValveTrimDriverChanged();
    void tubeStageValveTypeDriverChanged();
    void tubeStageValveInDriverChanged();
    void modeDriverChanged();
    void meterDriverChanged();
    void tubeStageTypeStringChanged();
    void fineAdjStringChanged();
    void showTubeStageValveChanged();

private:
    // The row of the current valve type, -1 when there is none.
    int TypeRow() const;

    cDriverCleaner* mCleaner;
    const QStringList mTypeStrings;
    const QStringList mFineAdjStrings;
    cCCDriver* mDriveDriver = nullptr;
    cCCDriver* mTrimDriver = nullptr;
    cParamDriver* mTypeDriver = nullptr;
    cParamDriver* mInDriver = nullptr;
    cParamDriver* mModeDriver = nullptr;
    cMeteringDriver* mMeterDriver = nullptr;
};
