// Drivers that act on many console values at once or on console-wide modes:
//
//   cQtAllOnOffDriver    whether every send to a mix is on (or off), and the
//                        one message (DEST_MIXER 31) that switches them all
//   cQtAllPrePostDriver  the same for pre/post of an aux mix or FX send
//                        (DEST_MIXER 32)
//   cQtMonitorFaderModeDriver  whether the master fader is the listen level
//                        (bits 4-5 of the scene-manager flag word of the
//                        mirror offline, the local setting online)
//   cQtResetMixSettingsDriver  resets the whole mix to a role's defaults
//                        (DEST_SCENEMANAGER 29, the console model in the tag)
//
// Values are cached under each driver's own mutex: QML writes them on the
// GUI thread, ticks and console messages read them on the dispatch thread.
#pragma once

#include <QObject>

#include "drivers/core/drivermutex.h"
#include "drivers/core/kodriverbase.h"
#include "drivers/faces/valueinterfaces.h"
#include "protocol/wire/message.h"

class cConnectionManager;

class cQtAllOnOffDriver : public iQtValueDriverInterface, public cKoDriverBase
{
    Q_OBJECT

public:
    static constexpr UBYTE kCommandAllOnOff = 31;
    static constexpr UBYTE kCommandAllPrePost = 32;

    // The all on (on = true) or all off driver of mix number `mix`.
    cQtAllOnOffDriver(UBYTE mix, bool on);

    // Points the driver at another mix and re-reads the value.
    void Retarget(UBYTE mix);
    UBYTE Mix() const { return mMix; }

    UWORD value() const override;
    // Any value: the command is sent at the next tick.
    void setValue(UWORD value) override;

    const char* GetName() const override { return "cQtAllOnOffDriver"; }
    void ActionTick() override;
    void EntrypointMessage(cCMNetMessage& msg) override;

    // Walks the mirror's sends to the mix and stores the result; emits
    // valueChanged on a change.
    void Evaluate();

protected:
    cQtAllOnOffDriver(UBYTE mix, UBYTE command, UBYTE watched, bool polarity);
    // The value of the mirror's sends to the mix.
    virtual bool Read() const;

    UBYTE mMix;
    const UBYTE mCommand;
    const UBYTE mWatched;
    const bool mPolarity;

private:
    cCMNetMessage mMessage;
    mutable cDriverMutex mMutex;
    bool mValue = false;
};

class cQtAllPrePostDriver : public cQtAllOnOffDriver
{
    Q_OBJECT

public:
    // The all pre (pre = true) or all post driver of mix number `mix`.
    cQtAllPrePostDriver(UBYTE mix, bool pre);

    const char* GetName() const override { return "cQtAllPrePostDriver"; }

protected:
    bool Read() const override;
};

class cQtMonitorFaderModeDriver : public QObject, public cKoDriverBase
{
    Q_OBJECT
    Q_PROPERTY(bool modeIsListenLevel READ modeIsListenLevel WRITE setModeIsListenLevel NOTIFY modeIsListenLevelChanged)

public:
    // The mode word of the mirror: bits 4-5 read 01 for the listen level.
    static constexpr UWORD kModeMask = 0x0030;
    static constexpr UWORD kModeListenLevel = 0x0010;

    explicit cQtMonitorFaderModeDriver(cConnectionManager* connections);

    bool modeIsListenLevel() const { return mModeIsListenLevel; }
    // Offline: written into the mirror word at the next tick, nothing sent;
    // online: stored in the local setting.
    void setModeIsListenLevel(bool listen);

    const char* GetName() const override { return "cQtMonitorFaderModeDriver"; }
    void ActionTick() override;
    void EntrypointMessage(cCMNetMessage& msg) override;

signals:
    void modeIsListenLevelChanged();
    void EvaluateModeSignal();

public slots:
    void EvaluateModeSlot();

private:
    static bool ReadMirror();

    cConnectionManager* mConnections;
    mutable cDriverMutex mMutex;
    bool mMirrorMode = false;   // under the mutex
    bool mWriteMirror = false;  // under the mutex
    bool mModeIsListenLevel = false;
};

class cQtResetMixSettingsDriver : public QObject, public cKoDriverBase
{
    Q_OBJECT

public:
    static constexpr UBYTE kParamResetMix = 29;

    cQtResetMixSettingsDriver();

    // type 0 standard, 1 monitor role; boxId 1, 2, 3 or 7 (else logged and
    // nothing sent).
    void Reset(UBYTE type, UBYTE boxId);

    const char* GetName() const override { return "cQtResetMixSettingsDriver"; }
    void ActionTick() override;

private:
    cCMNetMessage mMessage;
    cDriverMutex mMutex;
    UBYTE mType = 0;
    UBYTE mBoxId = 0;
    bool mPending = false;
};
