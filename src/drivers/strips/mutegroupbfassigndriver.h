// A strip's membership of the eight DCAs or the eight mute groups, as a bit
// field QML shows and toggles one bit at a time.
#pragma once

#include <QObject>

#include "drivers/core/drivermutex.h"
#include "drivers/core/kodriverbase.h"

class cRecipientBase;

class cQtMuteGroupBfAssignDriver : public QObject, public cKoDriverBase
{
    Q_OBJECT
    Q_PROPERTY(UWORD value READ value NOTIFY valueChanged)

public:
    static constexpr UBYTE kGroups = 8;

    // param: 27 mute groups, 29 DCAs (of DEST_MIXER); channel: the global
    // channel index.  followDcaPastes also re-reads on paste and reset data
    // of DCA indexes 0 to 7.  Caller holds the global lock.
    cQtMuteGroupBfAssignDriver(UBYTE param, eRegistryDest dest, UBYTE channel, bool followDcaPastes);

    void EntrypointMessage(cCMNetMessage& msg) override;
    const char* GetName() const override { return "cQtMuteGroupBfAssignDriver"; }
    void ActionTick() override;

    // The low 16 bits of the bit field QML sees (bit n: group n + 1).
    UWORD value() const { return UWORD(mShown); }
    // GUI thread: sets or clears one group's bit; a change is shown at once
    // and sent at the next tick.  A group above 7 is refused with a log.
    Q_INVOKABLE void setAssignState(bool State, UBYTE GroupIndex);

signals:
    void valueChanged();
    void internalBfAssignChanged(ULONG BfAssign, bool firstTime);

public slots:
    // GUI thread: takes the mirror's field as shown and wanted; false when
    // it changes nothing (and firstTime is false).
    bool setInternalBfAssign(ULONG BfAssign, bool firstTime);

private:
    void OtherCMNetMessage(UBYTE dest, const UBYTE* data);
    // The mirror's field (0 when the mirror has none).
    ULONG MirrorField() const;
    void ReadAndAnnounce();

    UBYTE mParam;
    eRegistryDest mDest;
    UBYTE mChannel;
    ULONG mShown = 0;  // GUI thread only
    cRecipientBase* mRecipient;
    ULONG mWanted = 0;  // guarded by mMutex
    cDriverMutex mMutex;
};
