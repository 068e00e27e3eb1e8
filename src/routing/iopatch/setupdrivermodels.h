// The models behind the Listen and Signal generator setup pages: the
// console-wide listen (PAFL) switches, trims, delay and bus tap point, and
// the external input fed into the listen bus, whose source is chosen in two
// menus (source type, then socket) and patched only when applied; the
// signal generator's type, frequency, level, mute and meter.
//
// GUI thread.  Drivers are created and deleted under the global lock.
#pragma once

#include <QObject>

#include "drivers/faces/paramdriverfaces.h"
#include "drivers/ownership/propertycleaner.h"
#include "listmodels/menus/menumodel.h"
#include "metering/drivers/meteringdriver.h"
#include "processing/holders/channelsourceholder.h"

// A forward declaration is enough because the header only holds a pointer; the .cpp needs the full
// type for the cast and the model index.
class cBoxInfo;

// Owns five drivers, created in the constructor and kept until the destructor, where each pointer
// is nulled and announced before its driver is deleted. Pages may therefore see a null driver
// during shutdown.
class cSigGenDriverModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(cParamDriver* signalTypeDriver READ signalTypeDriver NOTIFY signalTypeDriverChanged)
    Q_PROPERTY(cParamDriver* freqDriver READ freqDriver NOTIFY freqDriverChanged)
    Q_PROPERTY(cParamDriver* levelDriver READ levelDriver NOTIFY levelDriverChanged)
    Q_PROPERTY(cParamDriver* muteDriver READ muteDriver NOTIFY muteDriverChanged)
    Q_PROPERTY(cMeteringDriver* meterDriver READ meterDriver NOTIFY meterDriverChanged)
    Q_PROPERTY(cMenuModel* signalTypeMenuModel READ signalTypeMenuModel CONSTANT)
    Q_PROPERTY(int freqMin READ freqMin CONSTANT)
    Q_PROPERTY(int freqMax READ freqMax CONSTANT)
    Q_PROPERTY(int levelMin READ levelMin CONSTANT)
    Q_PROPERTY(int levelMax READ levelMax CONSTANT)

public:
    // Frequency codes of 20 Hz and 20 kHz; gain codes of -72 dB and +18 dB.
    static constexpr int kFreqMin = 0x29CB;
    static constexpr int kFreqMax = 0xDD2E;
    // Both gain codes fit (dB + 128) * 256: -72 dB gives 56 * 256 = 0x3800 and +18 dB gives 146 *
    // 256 = 0x9200.
    static constexpr int kLevelMin = 0x3800;
    static constexpr int kLevelMax = 0x9200;

    explicit cSigGenDriverModel(QObject* parent = nullptr);
    ~cSigGenDriverModel() override;

    // The model keeps ownership of the returned drivers; callers must not delete them or hold on
    // to them after the change signal.
    cParamDriver* signalTypeDriver() const { return mSignalTypeDriver; }
    cParamDriver* freqDriver() const { return mFreqDriver; }
    cParamDriver* levelDriver() const { return mLevelDriver; }
    cParamDriver* muteDriver() const { return mMuteDriver; }
    cMeteringDriver* meterDriver() const { return mMeterDriver; }
    cMenuModel* signalTypeMenuModel() const { return mSignalTypeMenu; }
    // The limits are wrapped in getters because a Q_PROPERTY reads through one; they are raw
    // parameter codes, not hertz or decibels.
    int freqMin() const { return kFreqMin; }
    int freqMax() const { return kFreqMax; }
    int levelMin() const { return kLevelMin; }
    int levelMax() const { return kLevelMax; }

signals:
    // The constructor sets the drivers without emitting; these signals fire from the destructor,
    // once for each driver.
    void signalTypeDriverChanged();
    void freqDriverChanged();
    void levelDriverChanged();
    void muteDriverChanged();
    void meterDriverChanged();

private:
    cParamDriver* mSignalTypeDriver = nullptr;
    cParamDriver* mFreqDriver = nullptr;
    cParamDriver* mLevelDriver = nullptr;
    cParamDriver* mMuteDriver = nullptr;
    cMeteringDriver* mMeterDriver = nullptr;
    // Child of this object, so Qt deletes it and the destructor leaves it alone.
    cMenuModel* mSignalTypeMenu;
};

// Keeps two versions of the external-input source: the patched one in mPreampControls and the one
// chosen in the menus, held as mPendingType and mPendingIndex. Menu changes touch only the second
// until applyPendingExtInSource is called. The remaining members are drivers bound to fixed
// parameters, whose cleanup is left to mCleaner.
class cPaflSetupDriverModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(cParamDriver* additiveDriver READ additiveDriver NOTIFY additiveDriverChanged)
    Q_PROPERTY(cParamDriver* selFollowsPaflDriver READ selFollowsPaflDriver NOTIFY selFollowsPaflDriverChanged)
    Q_PROPERTY(cParamDriver* followsMixDriver READ followsMixDriver NOTIFY followsMixDriverChanged)
    Q_PROPERTY(cParamDriver* inputOverrideMixDriver READ inputOverrideMixDriver NOTIFY inputOverrideMixDriverChanged)
    Q_PROPERTY(cParamDriver* lrToPaflDriver READ lrToPaflDriver NOTIFY lrToPaflDriverChanged)
    Q_PROPERTY(cParamDriver* extInMuteDriver READ extInMuteDriver NOTIFY extInMuteDriverChanged)
    Q_PROPERTY(cParamDriver* outputAflDriver READ outputAflDriver NOTIFY outputAflDriverChanged)
    Q_PROPERTY(cParamDriver* inputAflDriver READ inputAflDriver NOTIFY inputAflDriverChanged)
    Q_PROPERTY(cParamDriver* paflTrimDriver READ paflTrimDriver NOTIFY paflTrimDriverChanged)
    Q_PROPERTY(cParamDriver* paflOutTrimDriver READ paflOutTrimDriver NOTIFY paflOutTrimDriverChanged)
    Q_PROPERTY(cNonLinearCCDriver* paflOutTrimCCDriver READ paflOutTrimCCDriver NOTIFY paflOutTrimCCDriverChanged)
    Q_PROPERTY(cParamDriver* extInTrim READ extInTrim NOTIFY extInTrimChanged)
    Q_PROPERTY(cParamDriver* delayPaflTime READ delayPaflTime NOTIFY delayPaflTimeChanged)
    Q_PROPERTY(cParamDriver* mixerSendSource READ mixerSendSource NOTIFY mixerSendSourceChanged)
    Q_PROPERTY(cMeteringDriver* preExtInMeterDriver READ preExtInMeterDriver NOTIFY preExtInMeterDriverChanged)
    Q_PROPERTY(cMenuModel* inputMixSendSourceMenuModel READ inputMixSendSourceMenuModel CONSTANT)
    Q_PROPERTY(cMenuModel* extInSourceTypeMenuModel READ extInSourceTypeMenuModel CONSTANT)
    Q_PROPERTY(cMenuModel* extInSourceMenuModel READ extInSourceMenuModel NOTIFY extInSourceMenuModelChanged)
    Q_PROPERTY(cChannelSourceDriverHolder* preampControls READ preampControls CONSTANT)
    Q_PROPERTY(bool extInSourceChangesPending READ extInSourceChangesPending NOTIFY extInSourceChangesPendingChanged)

public:
    // The listen bus's global channel index.
    static constexpr UBYTE kListenChannel = 106;

    // boxInfo: the console identity object (a QObject with BoxInfoChanged()
    // that is a cBoxInfo); may be null.
    cPaflSetupDriverModel(QObject* boxInfo, QObject* parent = nullptr);
    // Under the global lock the cleaner releases every driver.
    ~cPaflSetupDriverModel() override;

    // The drivers belong to this model and go away in its destructor, so callers borrow the
    // pointers.
    cParamDriver* additiveDriver() const { return mAdditive; }
    cParamDriver* selFollowsPaflDriver() const { return mSelFollowsPafl; }
    cParamDriver* followsMixDriver() const { return mFollowsMix; }
    cParamDriver* inputOverrideMixDriver() const { return mInputOverrideMix; }
    cParamDriver* lrToPaflDriver() const { return mLrToPafl; }
    cParamDriver* extInMuteDriver() const { return mExtInMute; }
    cParamDriver* outputAflDriver() const { return mOutputAfl; }
    cParamDriver* inputAflDriver() const { return mInputAfl; }
    cParamDriver* paflTrimDriver() const { return mPaflTrim; }
    cParamDriver* paflOutTrimDriver() const { return mPaflOutTrim; }
    // Drives the same parameter as paflOutTrimDriver, but through the fader law, so a change made
    // by one concerns the other too.
    cNonLinearCCDriver* paflOutTrimCCDriver() const { return mPaflOutTrimCC; }
    cParamDriver* extInTrim() const { return mExtInTrim; }
    cParamDriver* delayPaflTime() const { return mDelayPaflTime; }
    cParamDriver* mixerSendSource() const { return mMixerSendSource; }
    cMeteringDriver* preExtInMeterDriver() const { return mPreExtInMeter; }
    cMenuModel* inputMixSendSourceMenuModel() const { return mInputMixSendSourceMenu; }
    cMenuModel* extInSourceTypeMenuModel() const { return mTypeMenu; }
    // Returns whichever socket menu fits the selected type, or the empty menu for types without
    // sockets. The pointer changes with the type, so it has a notify signal where the type menu is
    // constant.
    cMenuModel* extInSourceMenuModel() const { return mSourceMenu; }
    cChannelSourceDriverHolder* preampControls() const { return mPreampControls; }
    // True while the chosen type or index differs from the patched one.
    bool extInSourceChangesPending() const { return mPending; }

    // The socket menus, for the pages' tests: "ExtInLocalSource", "Empty", ...
    cMenuModel* LocalSourceMenu() const { return mLocalMenu; }
    cMenuModel* TovelSourceMenu() const { return mTovelMenu; }
    cMenuModel* USBSourceMenu() const { return mUSBMenu; }
    cMenuModel* IOPortSourceMenu() const { return mIOPortMenu; }
    cMenuModel* EmptyMenu() const { return mEmptyMenu; }
    // The pending pair is kept filled even when nothing is pending; it then equals the patched
    // source.
    UBYTE PendingType() const { return mPendingType; }
    UWORD PendingIndex() const { return mPendingIndex; }

    // Patches the pending source to both external-input sinks: true when the
    // route changed (its messages go at the next tick).
    Q_INVOKABLE bool applyPendingExtInSource();
    // Drops the menu choice by reloading every source menu from the patched route; nothing is
    // sent.
    Q_INVOKABLE void cancelPendingExtInSource();

signals:
    // The methods of this class emit none of the driver signals themselves; they emit only the
    // last two in this list, each after a real change of the value behind it.
    void additiveDriverChanged();
    void selFollowsPaflDriverChanged();
    void followsMixDriverChanged();
    void inputOverrideMixDriverChanged();
    void lrToPaflDriverChanged();
    void extInMuteDriverChanged();
    void outputAflDriverChanged();
    void inputAflDriverChanged();
    void paflTrimDriverChanged();
    void paflOutTrimDriverChanged();
    void paflOutTrimCCDriverChanged();
    void extInTrimChanged();
    void delayPaflTimeChanged();
    void mixerSendSourceChanged();
    void preExtInMeterDriverChanged();
    void extInSourceMenuModelChanged();
    void extInSourceChangesPendingChanged();

public slots:
    // Runs when the type row changes: stores the type, picks the matching socket menu, then calls
    // the selection slot so the index is taken from that menu.
    void ExtInSourceTypeSelectionChangedSlot();
    // Reads only the menu that belongs to the pending type, so a row change in another socket menu
    // leaves the pending source as it was.
    void ExtInSourceSelectionChangedSlot();
    // Serves the holder's source updates as well as cancel, so a route change arriving from
    // elsewhere also replaces an unapplied choice.
    void UpdateModelsForCurrentSourceSlot();
    void BoxInfoChangedSlot();
    // Can be called repeatedly: the first call creates the menu, later ones refill it.
    void BuildLocalSourceModelSlot();

private:
    // Has to follow every change of the pending pair; otherwise the flag shown to the pages goes
    // stale.
    void UpdatePending();
    void SelectSourceMenu(cMenuModel* menu);
    UBYTE ConsoleModel() const;

    // The same object held twice: as a QObject for connecting by signal name, and as a cBoxInfo
    // for its model index. The second is null when the cast fails. Neither is owned here.
    QObject* mBoxInfoObject;
    cBoxInfo* mBoxInfo;
    // Model index at the last build of the local menu, compared in BoxInfoChangedSlot to skip
    // needless rebuilds.
    UBYTE mModel = 0;
    // Works on the addresses of the driver members below, so a new driver has to be created
    // through it or registered with it to be released.
    cDriverCleaner* mCleaner;
    cMenuModel* mInputMixSendSourceMenu;
    cMenuModel* mTypeMenu;
    // Starts null because BuildLocalSourceModelSlot uses that to tell the first call from a
    // rebuild.
    cMenuModel* mLocalMenu = nullptr;
    cMenuModel* mTovelMenu;
    cMenuModel* mUSBMenu;
    cMenuModel* mIOPortMenu;
    cMenuModel* mEmptyMenu;
    // Points at one of the socket menus or the empty one and owns nothing; null until the type
    // slot first runs in the constructor.
    cMenuModel* mSourceMenu = nullptr;
    UBYTE mPendingType = 0;
    // A source index, not a menu row. The two are equal for Tovel, USB and IO port but can differ
    // for local sockets.
    UWORD mPendingIndex = 0;
    bool mPending = false;
    // Created late in the constructor; until then it is null and UpdatePending returns early.
    cChannelSourceDriverHolder* mPreampControls = nullptr;

    // The driver pointers must start as null, since the constructor passes their addresses to
    // calls that create or retarget, and a garbage pointer could be taken for an existing driver.
    cParamDriver* mAdditive = nullptr;
    cParamDriver* mSelFollowsPafl = nullptr;
    cParamDriver* mFollowsMix = nullptr;
    cParamDriver* mInputOverrideMix = nullptr;
    cParamDriver* mLrToPafl = nullptr;
    cParamDriver* mExtInMute = nullptr;
    cParamDriver* mOutputAfl = nullptr;
    cParamDriver* mInputAfl = nullptr;
    cParamDriver* mPaflTrim = nullptr;
    cParamDriver* mPaflOutTrim = nullptr;
    cNonLinearCCDriver* mPaflOutTrimCC = nullptr;
    cParamDriver* mExtInTrim = nullptr;
    cParamDriver* mDelayPaflTime = nullptr;
    cParamDriver* mMixerSendSource = nullptr;
    // Created directly instead of through the cleaner, hence the separate Register call in the
    // constructor.
    cMeteringDriver* mPreExtInMeter = nullptr;
};

// Gives QML one object holding both page models. They are created with it and exposed as
// constants, so bindings need no change signal.
class cSetupDriverModels : public QObject
{
    Q_OBJECT
    Q_PROPERTY(cSigGenDriverModel* sigGen READ sigGen CONSTANT)
    Q_PROPERTY(cPaflSetupDriverModel* pafl READ pafl CONSTANT)

public:
    // boxInfo goes to the listen model only and may be null; the signal generator does not depend
    // on the console model.
    cSetupDriverModels(QObject* boxInfo, QObject* parent = nullptr);

    cSigGenDriverModel* sigGen() const { return mSigGen; }
    cPaflSetupDriverModel* pafl() const { return mPafl; }

private:
    // Both models are children of this object and are deleted by Qt along with it.
    cSigGenDriverModel* mSigGen;
    cPaflSetupDriverModel* mPafl;
};
