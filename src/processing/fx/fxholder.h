// The FX unit of the selected FX return or FX send (FX return n and FX send n
// belong to unit n - 1): the 48 program parameters, the program type with
// the program name, family (eUIFxType) and the name and range of each
// parameter, dry and wet, the preset name, the tap tempo of the delay
// programs, the de-esser meter, the unit's routing editor and the
// dynamic-EQ and multiband-compressor holders.
//
// For any other audio channel the holder keeps the bindings of the last FX
// unit and only drops its tap state and tap meters.
//
// GUI thread; constructed and retargeted under the global lock the owner
// holds (the tap state takes it itself); the destructor takes it.
#pragma once

#include <QColor>
#include <QList>
#include <QString>

#include "drivers/faces/paramdriverfaces.h"
#include "drivers/features/taptempotimer.h"
#include "drivers/ownership/driverholder.h"
#include "drivers/ownership/propertycleaner.h"
#include "listmodels/objectlist/qqmlobjectlistmodel.h"
#include "metering/drivers/meteringdriver.h"
#include "mirror/fx/fxtables.h"
#include "processing/fx/dyneqholder.h"
#include "processing/fx/fxpresetname.h"
#include "processing/fx/fxroutingeditor.h"
#include "processing/fx/mbcholder.h"

class cAudioChannel;

class cFXDriverHolder : public cDriverHolder
{
    Q_OBJECT
    Q_PROPERTY(QQmlObjectListModel<cParamDriver>* fxParamDriverList READ fxParamDriverList CONSTANT)
    Q_PROPERTY(QString progName READ progName NOTIFY progNameChanged)
    Q_PROPERTY(eUIFxType uiFxType READ uiFxType NOTIFY uiFxTypeChanged)
    Q_PROPERTY(cQtTapTempoTimer* globalTapTempoTimer READ globalTapTempoTimer CONSTANT)
    Q_PROPERTY(cQtTapTempoTimer* leftTapTempoTimer READ leftTapTempoTimer CONSTANT)
    Q_PROPERTY(cQtTapTempoTimer* rightTapTempoTimer READ rightTapTempoTimer CONSTANT)
    Q_PROPERTY(cParamDriver* leftBpmDriver READ leftBpmDriver NOTIFY leftBpmDriverChanged)
    Q_PROPERTY(cParamDriver* rightBpmDriver READ rightBpmDriver NOTIFY rightBpmDriverChanged)
    Q_PROPERTY(cParamDriver* progTypeDriver READ progTypeDriver NOTIFY progTypeDriverChanged)
    Q_PROPERTY(bool hasTapTempo READ hasTapTempo NOTIFY hasTapTempoChanged)
    Q_PROPERTY(bool leftTapTempoLedOn READ leftTapTempoLedOn NOTIFY leftTapTempoLedOnChanged)
    Q_PROPERTY(bool rightTapTempoLedOn READ rightTapTempoLedOn NOTIFY rightTapTempoLedOnChanged)
    Q_PROPERTY(bool globalTapTempoLedOn READ globalTapTempoLedOn NOTIFY globalTapTempoLedOnChanged)
    Q_PROPERTY(
        cMeteringDriver* leftTapTempoMeterDriver READ leftTapTempoMeterDriver NOTIFY leftTapTempoMeterDriverChanged)
    Q_PROPERTY(
        cMeteringDriver* rightTapTempoMeterDriver READ rightTapTempoMeterDriver NOTIFY rightTapTempoMeterDriverChanged)
    Q_PROPERTY(cMeteringDriver* deEsserMeterDriver READ deEsserMeterDriver NOTIFY deEsserMeterDriverChanged)
    Q_PROPERTY(cQtFXPresetNameDriver* presetNameDriver READ presetNameDriver NOTIFY presetNameDriverChanged)
    Q_PROPERTY(cParamDriver* dryLevelDriver READ dryLevelDriver NOTIFY dryLevelDriverChanged)
    Q_PROPERTY(cParamDriver* wetLevelDriver READ wetLevelDriver NOTIFY wetLevelDriverChanged)
    Q_PROPERTY(cFxRoutingEditorBase* fxBackPanelDriver READ fxBackPanelDriver NOTIFY fxBackPanelDriverChanged)
    Q_PROPERTY(cDynEQDriverHolder* dynamicEqDrivers READ dynamicEqDrivers NOTIFY dynamicEqDriversChanged)
    Q_PROPERTY(cMBCDriverHolder* multibandDrivers READ multibandDrivers NOTIFY multibandDriversChanged)
    Q_PROPERTY(QList<int> stdSwitchValues READ stdSwitchValues CONSTANT)

public:
    enum eUIFxType
    {
        NONE = 0,
        REVERB = 1,
        DELAY = 2,
        FLANGE = 3,
        CHORUS = 4,
        ADT = 5,
        SYMP_CHORUS = 6,
        GATED_VERB = 7,
        PHASER = 8,
        MULTI_BAND_3 = 9,
        MULTI_BAND_4 = 10,
        DE_ESSER = 11,
        DYN_EQ = 12,
        GRAVEX = 13,
        BUCKETBRIGADE = 14,
        ECHO = 15,
        NUMBER_OF_UI_FX_TYPES = 16,
    };
    Q_ENUM(eUIFxType)

    static constexpr UBYTE kParamProgType = 26;   // DEST_REGISTRY, channel = unit
    static constexpr UBYTE kParamGlobalTap = 34;  // DEST_MONITOR
    static constexpr UWORD kGlobalTapLongestMs = 2000;
    static constexpr int kTapMeterPoint = 13;
    static constexpr int kDeEsserMeterPoint = 48;
    static constexpr int kSwitchOff = 0x8000;
    static constexpr int kSwitchOn = 0x8010;

    // `routingEditor` makes the unit's routing editor at the first FX
    // selection; empty, the holder has none.
    cFXDriverHolder(cChannel* channel, cChannelManager* owner, QObject* parent,
                    tFxRoutingEditorMaker routingEditor = {});
    ~cFXDriverHolder() override;

    void UpdateDrivers(cChannel* channel) override;

    // The family of a program type (NONE for any type outside 2-36 without one).
    static eUIFxType UIFxTypeForProgram(int progType);

    // The descriptor of parameter fxParamIdx: "" and 0 outside 0-47 and for a
    // parameter the program does not have.
    Q_INVOKABLE QString fxParamName(int fxParamIdx) const;
    Q_INVOKABLE UWORD fxParamMin(int fxParamIdx) const;
    Q_INVOKABLE UWORD fxParamMax(int fxParamIdx) const;
    // The text a page shows for a parameter: words an engineer reads, with
    // its side or band ("Damping slope", "Delay left", "Band 2 attack");
    // for a type without words its name, followed by its sub-parameter's
    // name where another parameter of the program has the same name; empty
    // without a parameter.
    Q_INVOKABLE QString fxParamLabel(int fxParamIdx) const;
    // A value of parameter fxParamIdx in the unit its parameter type gives
    // ("30 %", "100 Hz", "454 ms", "3/4 beat", "On"); empty without a
    // parameter.
    Q_INVOKABLE QString fxParamText(int fxParamIdx, int value) const;
    // The step its control moves by (16 for the steps from 0x8000, 0 for
    // codes), and whether it is an on/off switch.
    Q_INVOKABLE int fxParamStep(int fxParamIdx) const;
    Q_INVOKABLE bool fxParamIsSwitch(int fxParamIdx) const;
    // Opaque colour of a family; transparent black for the multiband, de-esser
    // and dynamic-EQ families and for any value outside 1-15.
    Q_INVOKABLE QColor colorFromUIFxType(eUIFxType FxType) const;

    QQmlObjectListModel<cParamDriver>* fxParamDriverList() const { return mParamList; }
    QString progName() const { return mProgName; }
    eUIFxType uiFxType() const { return UIFxTypeForProgram(mProgType); }
    cQtTapTempoTimer* globalTapTempoTimer() const { return mGlobalTapTimer; }
    cQtTapTempoTimer* leftTapTempoTimer() const { return mLeftTapTimer; }
    cQtTapTempoTimer* rightTapTempoTimer() const { return mRightTapTimer; }
    cParamDriver* leftBpmDriver() const { return mLeftBpmDriver; }
    cParamDriver* rightBpmDriver() const { return mRightBpmDriver; }
    cParamDriver* progTypeDriver() const { return mProgTypeDriver; }
    bool hasTapTempo() const { return mHasTapTempo; }
    bool leftTapTempoLedOn() const { return LedOn(mLeftTapMeter); }
    bool rightTapTempoLedOn() const { return LedOn(mRightTapMeter); }
    bool globalTapTempoLedOn() const { return LedOn(mGlobalTapMeter); }
    cMeteringDriver* leftTapTempoMeterDriver() const { return mLeftTapMeter; }
    cMeteringDriver* rightTapTempoMeterDriver() const { return mRightTapMeter; }
    cMeteringDriver* deEsserMeterDriver() const { return mDeEsserMeter; }
    cQtFXPresetNameDriver* presetNameDriver() const { return mPresetNameDriver; }
    cParamDriver* dryLevelDriver() const { return mDryLevelDriver; }
    cParamDriver* wetLevelDriver() const { return mWetLevelDriver; }
    cFxRoutingEditorBase* fxBackPanelDriver() const { return mBackPanel; }
    cDynEQDriverHolder* dynamicEqDrivers() const { return mDynamicEqDrivers; }
    cMBCDriverHolder* multibandDrivers() const { return mMultibandDrivers; }
    QList<int> stdSwitchValues() const { return {kSwitchOff, kSwitchOn}; }

    // The unit of the last FX channel (255 before the first).
    UBYTE Unit() const { return mUnit; }
    UBYTE ProgType() const { return mProgType; }

public slots:
    void ProgTypeChanged();

signals:
    void progNameChanged();
    void uiFxTypeChanged();
    void leftBpmDriverChanged();
    void rightBpmDriverChanged();
    void progTypeDriverChanged();
    void hasTapTempoChanged();
    void leftTapTempoLedOnChanged();
    void rightTapTempoLedOnChanged();
    void globalTapTempoLedOnChanged();
    void leftTapTempoMeterDriverChanged();
    void rightTapTempoMeterDriverChanged();
    void deEsserMeterDriverChanged();
    void presetNameDriverChanged();
    void dryLevelDriverChanged();
    void wetLevelDriverChanged();
    void fxBackPanelDriverChanged();
    void dynamicEqDriversChanged();
    void multibandDriversChanged();

private:
    struct sDescriptor
    {
        bool valid = false;
        QString name;
        int subType = 0;
        int paramType = 0;
        UWORD min = 0;
        UWORD max = 0;
    };

    static bool LedOn(const cMeteringDriver* meter);
    const sDescriptor* Descriptor(int index) const;
    void UpdateFxBindings(cAudioChannel* channel);
    void UpdateParamList();
    void UpdateTapState();
    void UpdateTapTempoMeterDrivers(cAudioChannel* channel);
    void ReplaceTapMeter(cMeteringDriver** slot, void (cFXDriverHolder::*led)(), void (cFXDriverHolder::*notify)(),
                         bool wanted, cMeteringDriverBase::eMeterSource source, int index,
                         cMeteringDriverBase::eMeterSide side);
    bool CreateOrRetargetUnitDriver(cParamDriver** slot, UBYTE param, UBYTE mix);

    cDriverCleaner* mCleaner;
    tFxRoutingEditorMaker mMakeRoutingEditor;
    QQmlObjectListModel<cParamDriver>* mParamList;
    cChannel* mChannel = nullptr;
    bool mIsFx = false;
    UBYTE mUnit = 255;
    UBYTE mProgType = 0;
    QString mProgName;
    bool mHasTapTempo = false;
    sDescriptor mDescriptors[FX_RACK_PARAM_COUNT];

    cParamDriver* mGlobalTapDriver = nullptr;
    cParamDriver* mLeftTapDelayDriver = nullptr;
    cParamDriver* mRightTapDelayDriver = nullptr;
    cParamDriver* mLeftBpmDriver = nullptr;
    cParamDriver* mRightBpmDriver = nullptr;
    cParamDriver* mProgTypeDriver = nullptr;
    cParamDriver* mDryLevelDriver = nullptr;
    cParamDriver* mWetLevelDriver = nullptr;
    cQtTapTempoTimer* mGlobalTapTimer = nullptr;
    cQtTapTempoTimer* mLeftTapTimer = nullptr;
    cQtTapTempoTimer* mRightTapTimer = nullptr;
    cMeteringDriver* mGlobalTapMeter = nullptr;
    cMeteringDriver* mLeftTapMeter = nullptr;
    cMeteringDriver* mRightTapMeter = nullptr;
    cMeteringDriver* mDeEsserMeter = nullptr;
    cQtFXPresetNameDriver* mPresetNameDriver = nullptr;
    cFxRoutingEditorBase* mBackPanel = nullptr;
    cDynEQDriverHolder* mDynamicEqDrivers = nullptr;
    cMBCDriverHolder* mMultibandDrivers = nullptr;
};
