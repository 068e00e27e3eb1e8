// The offline responders of processing and mixer destinations: side-chain
// sources, inserts, names, the mixer configuration, all sends of a mix, the
// global tap tempo, RTA status and copy/paste/reset.  Each answers the
// requests of its destination as the console would: it changes the mirror and
// delivers locally (no sender) what the console would broadcast.  All but the
// mixer responder and the copy part of copy/paste/reset act only while the
// hub's offline flag is set.
#pragma once

#include "drivers/responders/responderhub.h"
#include "protocol/wire/message.h"
#include "protocol/wire/types.h"

// A side-chain source (byte 5) chosen for channel byte 3 becomes a DEST_ROUTER
// connect (13) or, for the channel itself, a disconnect (12) of the channel's
// side-chain sink.
class cSideChainResponder : public cDestinationResponder
{
public:
    void EntrypointMessage(cCMNetMessage& msg) override;

protected:
    cSideChainResponder(eRegistryDest dest, UBYTE sourceParam, UBYTE sinkType);

private:
    UBYTE mSourceParam;
};

// DEST_COMP parameter 42, sink type 36; and the model change (parameter
// 13): the console's record gives the level amplifier (8) and the bus
// compressor (9) no values of their own, so offline each of their controls
// is set to its start value (kLevelAmpStart, kBusStart), stored through the
// recipient in the model's own places and announced without a sender.  As
// every other model's record, the start values switch the compressor out.
class cCompResponder : public cSideChainResponder
{
public:
    // A start value: a DEST_COMP parameter and its value.
    struct sStart
    {
        UBYTE param;
        UWORD value;
    };
    static constexpr int kStartCount = 6;
    // Level Amp: gain 50, peak 50, limit 0, R37 50 (each of 0 to 100), A/B on
    // A; compressor out.
    static const sStart kLevelAmpStart[kStartCount];
    // Bus: threshold step 60 of 0-120, ratio 4 : 1 (row 24), attack step 2
    // of 0-5, release step 2 of 0-4, make-up 0 dB; compressor out.
    static const sStart kBusStart[kStartCount];

    cCompResponder();
    void EntrypointMessage(cCMNetMessage& msg) override;

private:
    cCMNetMessage mStartMessage;
};

// DEST_GATE parameter 19, sink type 34.
class cGateResponder : public cSideChainResponder
{
public:
    cGateResponder();
};

// DEST_INSERT parameter 13: delivered once more without a sender, so that
// every listener, the requester included, is told.
class cInsertResponder : public cDestinationResponder
{
public:
    cInsertResponder();
    void EntrypointMessage(cCMNetMessage& msg) override;
};

// DEST_NAMECOLOUR parameter 12 (a name request): delivered as the name
// broadcast, DEST_REGISTRY parameter 7.
class cNameAndColourResponder : public cDestinationResponder
{
public:
    cNameAndColourResponder();
    void EntrypointMessage(cCMNetMessage& msg) override;
};

// DEST_MIXER_CONFIG parameters 12-14: the mixer-configuration broadcasts and
// the whole-state update.
class cMixerConfigResponder : public cDestinationResponder
{
public:
    cMixerConfigResponder();
    void EntrypointMessage(cCMNetMessage& msg) override;
};

// DEST_MIXER parameters 31 (all sends of a mix on or off) and 32 (all pre or
// post), online and offline: every capable send is written and announced.
class cMixerResponder : public cDestinationResponder
{
public:
    cMixerResponder();
    void EntrypointMessage(cCMNetMessage& msg) override;
};

// What the tap-tempo responders share: the "LockGlobal" parameter of the
// Delay program, its locked value and the push of a tempo to a unit.
class cTapTempoResponder : public cDestinationResponder
{
protected:
    explicit cTapTempoResponder(eRegistryDest dest);
    // Program type of a unit is Delay and its lock parameter holds the lock value.
    bool IsLockedDelay(UBYTE unit) const;
    // Sends tempo to delay times 0 and 1 of unit, with this responder as sender.
    void PushTempo(UBYTE unit, UWORD tempo);

    UBYTE mLockIndex;    // "LockGlobal" parameter of the Delay program
    UWORD mLockedValue;  // the upper bound of its range: locked
    cCMNetMessage mFXMessage;
};

// DEST_MONITOR parameter 34, the global tap tempo: every locked Delay unit
// takes it.
class cMonitorResponder : public cTapTempoResponder
{
public:
    cMonitorResponder();
    void EntrypointMessage(cCMNetMessage& msg) override;
};

// DEST_FX parameter 12: locking a Delay unit copies the global tempo in.
class cFXResponder : public cTapTempoResponder
{
public:
    cFXResponder();
    void EntrypointMessage(cCMNetMessage& msg) override;
};

// DEST_RTA parameter 27, the status request: the stored status as
// parameter 12.
class cRTAResponder : public cDestinationResponder
{
public:
    cRTAResponder();
    void EntrypointMessage(cCMNetMessage& msg) override;
    void SendRTAStatus(UBYTE rta);
};

// DEST_COPYPASTERESET 15 (copy), 16 (paste) and 17 (reset).  A copy always
// fills the local buffer; offline every request gets its reply (19, 20, 21)
// and a successful paste or reset delivers its data as DEST_REGISTRY 5.
class cCopyPasteResetResponder : public cDestinationResponder
{
public:
    cCopyPasteResetResponder();
    void EntrypointMessage(cCMNetMessage& msg) override;
    // Bytes 2-6 of the reply (parameter, type, result, index), delivered locally.
    void SendReply(UBYTE param, UBYTE type, bool result, UWORD index);

private:
    void PasteOrReset(bool paste, UBYTE type, UWORD index);

    cCMNetMessage mReply;
};
