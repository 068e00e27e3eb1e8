// The audio strips (inputs, aux mixes, groups, Main LR, matrices, FX returns
// and sends, and the "No Selection" strip) with the drivers that bind their
// controls to the console.
//
// Every audio strip owns its mute, PAFL, name, colour, assignment, safe and
// meter drivers from construction on.  Its fader, pan, assign and pre
// drivers depend on the mix selected for sends on faders: SetSelectedMix
// asks StripConfig what the strip shows for that mix, deletes and recreates
// the assign, pre and pan drivers and retargets the fader, fader value and
// pan value drivers (created once).  A driver that QML may hold leaves by
// the rule of every owner here: the property is cleared, its change signal
// emitted, and only then the driver deleted, all under the global lock.
//
// Mix number: the mix byte of send, assign, pre and fader parameters, a
// mix's global index minus 72; mix byte 32 is Main LR, which the strip's own
// fader and pan use.
//
// GUI thread.  Drivers are created, retargeted and deleted with the global
// lock held (the strip takes it; the lock is recursive).
#pragma once

#include <functional>

#include "channels/gang/gangsettingsdriver.h"
#include "channels/strips/channel.h"
#include "drivers/faces/paramdriverfaces.h"
#include "drivers/ownership/propertycleaner.h"
#include "drivers/strips/channelcolordriver.h"
#include "drivers/strips/channelnamedriver.h"
#include "drivers/strips/mutegroupbfassigndriver.h"
#include "metering/drivers/historymeteringdriver.h"
#include "metering/drivers/meteringdriver.h"

class cAudioChannel : public cKXuChannel
{
    Q_OBJECT
    Q_PROPERTY(cMeteringDriver* meterDriver READ meterDriver NOTIFY meterDriverChanged)
    Q_PROPERTY(cHistoryMeteringDriver* gateGRMeterDriver READ gateGRMeterDriver NOTIFY gateGRMeterDriverChanged)
    Q_PROPERTY(cParamDriver* gateInDriver READ gateInDriver NOTIFY gateInDriverChanged)
    Q_PROPERTY(cHistoryMeteringDriver* compGRMeterDriver READ compGRMeterDriver NOTIFY compGRMeterDriverChanged)
    Q_PROPERTY(cParamDriver* compInDriver READ compInDriver NOTIFY compInDriverChanged)
    Q_PROPERTY(cParamDriver* muteDriver READ muteDriver NOTIFY muteDriverChanged)
    Q_PROPERTY(cQtChannelNameDriver* channelNameDriver READ channelNameDriver CONSTANT)
    // The colour index as a value driver, for the colour picker.
    Q_PROPERTY(iQtValueDriverInterface* colorDriver READ colorDriver CONSTANT)
    Q_PROPERTY(cQtMuteGroupBfAssignDriver* dcaBfAssignDriver READ dcaBfAssignDriver CONSTANT)
    Q_PROPERTY(cQtMuteGroupBfAssignDriver* muteGroupBfAssignDriver READ muteGroupBfAssignDriver CONSTANT)
    Q_PROPERTY(iQtValueDriverInterface* paflDriver READ paflDriver CONSTANT)
    Q_PROPERTY(cParamDriver* safeDriver READ safeDriver NOTIFY safeDriverChanged)
    Q_PROPERTY(QObject* sends READ sends NOTIFY sendsChanged)
    Q_PROPERTY(cMeteringDriver* leftMeterDriver READ leftMeterDriver NOTIFY leftMeterDriverChanged)
    Q_PROPERTY(cMeteringDriver* rightMeterDriver READ rightMeterDriver NOTIFY rightMeterDriverChanged)
    Q_PROPERTY(cParamDriver* assignDriver READ assignDriver NOTIFY assignDriverChanged)
    Q_PROPERTY(cParamDriver* preDriver READ preDriver NOTIFY preDriverChanged)
    Q_PROPERTY(cNonLinearCCDriver* faderDriver READ faderDriver NOTIFY faderDriverChanged)
    Q_PROPERTY(cParamDriver* faderValueDriver READ faderValueDriver NOTIFY faderValueDriverChanged)
    Q_PROPERTY(cCCDriver* panDriver READ panDriver NOTIFY panDriverChanged)
    Q_PROPERTY(QString faderValueString READ faderValueString NOTIFY faderValueStringChanged)
    Q_PROPERTY(QString panValueString READ panValueString NOTIFY panValueStringChanged)
    Q_PROPERTY(int mixNumber READ mixNumber CONSTANT)
    Q_PROPERTY(bool isStereo READ isStereo NOTIFY isStereoChanged)
    Q_PROPERTY(bool preampEnabled READ preampEnabled CONSTANT)

public:
    static constexpr int kNoMix = 255;
    static constexpr int kMainMix = 32;  // Main LR's mix number: a strip's own fader and pan
    static constexpr UBYTE kPanMax = 74;
    static constexpr UBYTE kPanCentre = 37;

    // What a strip shows for a selected mix.
    struct sStripConfig
    {
        int faderMix = kNoMix;  // mix byte of the fader, pre and fader value drivers; 255: no fader
        int panMix = kNoMix;    // mix byte of the pan drivers
        bool hasAssign = false;
        bool hasPan = false;
        bool hasPre = false;
    };

    // Builds the fixed drivers (global lock taken).
    cAudioChannel(QObject* parent, int channelIndex, int channelNumber, eUIChannelType type, const QString& typeName,
                  UWORD colorIndex);
    // Clears every driver property (signal first), then deletes the rest,
    // under the global lock.
    ~cAudioChannel() override;

    bool hasPreamp() const override;
    QString channelName() const override;
    void setChannelName(const QString& name) override;
    bool allowedInLayer() const override { return true; }
    bool canName() const override { return true; }
    bool canColor() const override { return true; }
    // The colour driver sends it at the next tick.
    void setColorIndex(UWORD index) override;

    // 0 here; a mix's global index minus 72 for mixes and FX sends.
    virtual int mixNumber() const { return 0; }
    // Stereo on: every meter of the list reads the larger side and the
    // left and right meters are created; off: the list reads the left side
    // and the left and right meters go (FX sends keep theirs).
    virtual void SetStereo(bool stereo);
    // What the strip shows when `mix` is the selected mix: no fader here.
    virtual sStripConfig StripConfig(cAudioChannel* mix);
    // Rebuilds and retargets the mix-dependent drivers for the mix.
    void SetSelectedMix(cAudioChannel* mix);
    // The meter source of the strip's type; false (logged) for a type that
    // has none.
    bool GetMeterSourceParameters(cMeteringDriverBase::eMeterSource& source, int& index) const;

    // The holder of the strip's send drivers, made by the channel manager:
    // the one held is cleared from the property, sendsChanged emitted and it
    // is deleted; then `holder` (null: none) takes its place, owned here.
    // A maker left by SetSendsMaker is dropped.
    void SetSends(QObject* holder);
    // The maker of the send holder, called (under the global lock) the first
    // time `sends` is read: most strips' sends are never shown.
    void SetSendsMaker(std::function<QObject*()> maker) { mSendsMaker = std::move(maker); }

    cMeteringDriver* meterDriver() const { return mMeterDriver; }
    cHistoryMeteringDriver* gateGRMeterDriver() const { return mGateGRMeterDriver; }
    cParamDriver* gateInDriver() const { return mGateInDriver; }
    cHistoryMeteringDriver* compGRMeterDriver() const { return mCompGRMeterDriver; }
    cParamDriver* compInDriver() const { return mCompInDriver; }
    cParamDriver* muteDriver() const { return mMuteDriver; }
    cQtChannelNameDriver* channelNameDriver() const { return mChannelNameDriver; }
    cQtMuteGroupBfAssignDriver* dcaBfAssignDriver() const { return mDcaBfAssignDriver; }
    cQtMuteGroupBfAssignDriver* muteGroupBfAssignDriver() const { return mMuteGroupBfAssignDriver; }
    iQtValueDriverInterface* paflDriver() const { return mPaflDriver; }
    cParamDriver* safeDriver() const { return mSafeDriver; }
    // Made on first read when a maker is left and nothing is held.
    QObject* sends() const;
    cMeteringDriver* leftMeterDriver() const { return mLeftMeterDriver; }
    cMeteringDriver* rightMeterDriver() const { return mRightMeterDriver; }
    cParamDriver* assignDriver() const { return mAssignDriver; }
    cParamDriver* preDriver() const { return mPreDriver; }
    cNonLinearCCDriver* faderDriver() const { return mFaderDriver; }
    cParamDriver* faderValueDriver() const { return mFaderValueDriver; }
    cCCDriver* panDriver() const { return mPanDriver; }
    cParamDriver* panValueDriver() const { return mPanValueDriver; }
    cQtChannelColorDriver* colorDriver() const { return mColorDriver; }
    QString faderValueString() const;
    QString panValueString() const;
    bool isStereo() const { return mIsStereo; }
    bool preampEnabled() const { return true; }

    // "-Inf" for 0, else (v - 32768) / 256 with one decimal and "dB"; empty
    // without a driver.
    static QString FaderValueText(const iQtValueDriverInterface* driver);

signals:
    void isStereoChanged();
    void mixNumberChanged();
    void faderDriverChanged();
    void faderValueDriverChanged();
    void panDriverChanged();
    void muteDriverChanged();
    void assignDriverChanged();
    void preDriverChanged();
    void faderValueStringChanged();
    void panValueStringChanged();
    void meterDriverChanged();
    void leftMeterDriverChanged();
    void rightMeterDriverChanged();
    void gateGRMeterDriverChanged();
    void gateInDriverChanged();
    void compGRMeterDriverChanged();
    void compInDriverChanged();
    void safeDriverChanged();
    void sendsChanged();

public slots:
    // Applies the colour driver's index to the strip.
    void UpdateCurrentColorIndex();

protected:
    // For the derived strips' own drivers.
    cDriverCleaner* Cleaner() const { return mCleaner; }
    // Every driver the cleaner holds, signals first (global lock taken).
    void DeleteDrivers();
    // The left and right meters on metering point 1; logged when they exist.
    void CreateLeftRightMeters();
    // Clears, signals and deletes the object in *slot (global lock held).
    template <class T, class C>
    void ReleaseDriver(T** slot, void (C::*notify)());
    // Releases the holder in *slot, then holds `holder` (null: none).
    template <class C>
    void ReplaceHolder(QObject** slot, QObject* holder, void (C::*notify)());
    // The holder in *slot; when empty, made once by `maker` (which is then
    // dropped) and held without a notify signal: to its readers it was
    // always there.  Global lock taken.
    QObject* HolderMadeOnDemand(QObject** slot, std::function<QObject*()>* maker) const;

private:
    void UpdateMeterSides();
    void DeleteLeftRightMeters();

    cDriverCleaner* mCleaner;
    cMeteringDriver* mMeterDriver = nullptr;
    cHistoryMeteringDriver* mGateGRMeterDriver = nullptr;
    cParamDriver* mGateInDriver = nullptr;
    cHistoryMeteringDriver* mCompGRMeterDriver = nullptr;
    cParamDriver* mCompInDriver = nullptr;
    cParamDriver* mMuteDriver = nullptr;
    cQtChannelNameDriver* mChannelNameDriver = nullptr;
    cQtChannelColorDriver* mColorDriver = nullptr;
    cQtMuteGroupBfAssignDriver* mDcaBfAssignDriver = nullptr;
    cQtMuteGroupBfAssignDriver* mMuteGroupBfAssignDriver = nullptr;
    cQtScanOnlyParamDriver* mPaflDriver = nullptr;
    cParamDriver* mSafeDriver = nullptr;
    // Filled on first read (sends() is const to its readers).
    mutable QObject* mSends = nullptr;
    mutable std::function<QObject*()> mSendsMaker;
    cMeteringDriver* mLeftMeterDriver = nullptr;
    cMeteringDriver* mRightMeterDriver = nullptr;
    cParamDriver* mAssignDriver = nullptr;
    cParamDriver* mPreDriver = nullptr;
    cNonLinearCCDriver* mFaderDriver = nullptr;
    cParamDriver* mFaderValueDriver = nullptr;
    cCCDriver* mPanDriver = nullptr;
    cParamDriver* mPanValueDriver = nullptr;
    bool mIsStereo = false;
};

class cInputChannel : public cAudioChannel
{
    Q_OBJECT
    Q_PROPERTY(int ammIndex READ ammIndex WRITE setAmmIndex NOTIFY ammIndexChanged)
    Q_PROPERTY(int gangIndex READ gangIndex NOTIFY gangIndexChanged)
    Q_PROPERTY(cParamDriver* sourceTrimDriver READ sourceTrimDriver NOTIFY sourceTrimDriverChanged)
    Q_PROPERTY(cNonLinearCCDriver* sourceTrimCCDriver READ sourceTrimCCDriver NOTIFY sourceTrimCCDriverChanged)
    Q_PROPERTY(cMeteringDriver* ammSendMeterDriver READ ammSendMeterDriver NOTIFY ammSendMeterDriverChanged)

public:
    // Input i: index i, number i + 1.
    cInputChannel(QObject* parent, int index);
    ~cInputChannel() override;

    bool hasPreamp() const override { return true; }
    // The pair ("3/4") while stereo and valid, else the number.
    QString channelNumberString() const override;
    float delayMax() const override { return 0.3413f; }
    bool canPreampModel() const override { return isValid(); }
    void SetStereo(bool stereo) override;
    sStripConfig StripConfig(cAudioChannel* mix) override;

    int ammIndex() const { return mAmmIndex; }
    void setAmmIndex(int index);
    int gangIndex() const;
    cQtChannelGangIndexDriver* gangIndexDriver() const { return mGangIndexDriver; }
    cParamDriver* sourceTrimDriver() const { return mSourceTrimDriver; }
    cNonLinearCCDriver* sourceTrimCCDriver() const { return mSourceTrimCCDriver; }
    cMeteringDriver* ammSendMeterDriver() const { return mAmmSendMeterDriver; }

signals:
    void ammIndexChanged();
    void gangIndexChanged();
    void sourceTrimDriverChanged();
    void sourceTrimCCDriverChanged();
    void ammSendMeterDriverChanged();

private:
    int mAmmIndex = -1;
    cQtChannelGangIndexDriver* mGangIndexDriver = nullptr;
    cParamDriver* mSourceTrimDriver = nullptr;
    cNonLinearCCDriver* mSourceTrimCCDriver = nullptr;
    cMeteringDriver* mAmmSendMeterDriver = nullptr;
};

// Aux mixes, and the base of groups, matrices and Main LR.
class cMixChannel : public cAudioChannel
{
    Q_OBJECT
    Q_PROPERTY(cParamDriver* sigGenInDriver READ sigGenInDriver NOTIFY sigGenInDriverChanged)
    Q_PROPERTY(cParamDriver* outputBalanceDriver READ outputBalanceDriver NOTIFY outputBalanceDriverChanged)

public:
    // Aux mix i: index 88 + i, number i + 1, colour 4.
    cMixChannel(QObject* parent, int index);
    ~cMixChannel() override;

    bool hasPreamp() const override { return true; }
    float delayMax() const override { return 0.6826f; }
    int mixNumber() const override { return channelIndex() - 72; }
    sStripConfig StripConfig(cAudioChannel* mix) override;

    cParamDriver* sigGenInDriver() const { return mSigGenInDriver; }
    cParamDriver* outputBalanceDriver() const { return mOutputBalanceDriver; }

signals:
    void sigGenInDriverChanged();
    void outputBalanceDriverChanged();

protected:
    cMixChannel(QObject* parent, int channelIndex, int channelNumber, eUIChannelType type, const QString& typeName,
                UWORD colorIndex);
    // The log text's class name of StripConfig.
    sStripConfig MainMixConfig(cAudioChannel* mix, const char* className);

private:
    cParamDriver* mSigGenInDriver = nullptr;
    cParamDriver* mOutputBalanceDriver = nullptr;
};

class cGroupChannel : public cMixChannel
{
    Q_OBJECT
    Q_PROPERTY(int mixNumber READ mixNumber CONSTANT)

public:
    // Group i: index 72 + i, number i + 1, colour 3, stereo.
    cGroupChannel(QObject* parent, int index);
    ~cGroupChannel() override;

    sStripConfig StripConfig(cAudioChannel* mix) override;
};

class cMainLRChannel : public cMixChannel
{
    Q_OBJECT
    Q_PROPERTY(cNonLinearCCDriver* monitorFaderDriver READ monitorFaderDriver NOTIFY monitorFaderDriverChanged)
    Q_PROPERTY(QString monitorFaderValueString READ monitorFaderValueString NOTIFY monitorFaderValueStringChanged)

public:
    // Index 104, number 1, colour 5, stereo.
    explicit cMainLRChannel(QObject* parent);
    ~cMainLRChannel() override;

    QString channelNumberString() const override { return QString(); }
    QString designatorTwoLine() const override { return QStringLiteral("Main\nLR"); }
    sStripConfig StripConfig(cAudioChannel* mix) override;

    cNonLinearCCDriver* monitorFaderDriver() const { return mMonitorFaderDriver; }
    cParamDriver* monitorFaderValueDriver() const { return mMonitorFaderValueDriver; }
    QString monitorFaderValueString() const { return FaderValueText(mMonitorFaderValueDriver); }

signals:
    void monitorFaderDriverChanged();
    void monitorFaderValueStringChanged();

private:
    cNonLinearCCDriver* mMonitorFaderDriver = nullptr;
    cParamDriver* mMonitorFaderValueDriver = nullptr;
};

class cMatrixChannel : public cMixChannel
{
    Q_OBJECT
    Q_PROPERTY(QObject* sources READ sources NOTIFY sourcesChanged)

public:
    // Matrix i: index 115 + i, number i + 1, colour 6.
    cMatrixChannel(QObject* parent, int index);
    ~cMatrixChannel() override;

    sStripConfig StripConfig(cAudioChannel* mix) override;

    // As SetSends, SetSendsMaker and sends, for the holder of the matrix's
    // source drivers.
    void SetSources(QObject* holder);
    void SetSourcesMaker(std::function<QObject*()> maker) { mSourcesMaker = std::move(maker); }
    QObject* sources() const;

signals:
    void sourcesChanged();

private:
    mutable QObject* mSources = nullptr;
    mutable std::function<QObject*()> mSourcesMaker;
};

// FX returns and FX sends.
class cFXChannel : public cAudioChannel
{
    Q_OBJECT
    Q_PROPERTY(bool stripIsVisible READ stripIsVisible NOTIFY stripIsVisibleChanged)
    Q_PROPERTY(int returnIndex READ returnIndex CONSTANT)

public:
    bool stripIsVisible() const { return mStripIsVisible; }
    void setStripIsVisible(bool visible);
    // The global index of the FX return with the same number.
    int returnIndex() const { return channelNumber() + 63; }

signals:
    void stripIsVisibleChanged();

protected:
    using cAudioChannel::cAudioChannel;

private:
    bool mStripIsVisible = true;
};

class cFXReturnChannel : public cFXChannel
{
    Q_OBJECT

public:
    // FX return i: index 64 + i, number i + 1, colour 2, stereo.
    cFXReturnChannel(QObject* parent, int index);

    QString shortDesignator() const override;
    QString designator() const override;
    QString designatorTwoLine() const override;
    sStripConfig StripConfig(cAudioChannel* mix) override;
};

class cFXSendChannel : public cFXChannel
{
    Q_OBJECT

public:
    // FX send i: index 107 + i, number i + 1, colour 4; left and right
    // meters from creation.
    cFXSendChannel(QObject* parent, int index);

    QString shortDesignator() const override;
    QString designator() const override;
    QString designatorTwoLine() const override;
    int mixNumber() const override { return channelIndex() - 72; }
    sStripConfig StripConfig(cAudioChannel* mix) override;
};

// "No Selection": the strip the console's selection of no channel maps to.
class cUnselectedChannel : public cAudioChannel
{
    Q_OBJECT

public:
    explicit cUnselectedChannel(QObject* parent);

    bool hasPreamp() const override { return true; }
    QString shortDesignator() const override { return QStringLiteral("No Selection"); }
    QString designator() const override { return QStringLiteral("No Selection"); }
    QString designatorTwoLine() const override { return QStringLiteral("No\nSelection"); }
};
