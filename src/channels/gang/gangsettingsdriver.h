// The gang drivers of the channel model.
//
// cQtGangSettingsDriver reads the gang the gang editor shows, sends a new
// definition of it and reports which inputs belong to any gang.  The console
// keeps eight gangs (DEST_GANG_MANAGER 47), each a selection of controls and
// up to twelve input members, and one gang index per input strip.
//
// cQtChannelGangIndexDriver follows the gang index of one input channel and
// shows it to QML; every input strip owns one.
//
// Threads: both live on the GUI thread and hear messages and ticks on the
// dispatch thread.  The settings driver guards its pending definition and
// masks with its own mutex; its signals reach GUI receivers queued.  The
// index driver hands every re-read to the GUI thread through a queued
// signal, so `value` changes there only.
#pragma once

#include <QObject>

#include "drivers/core/drivermutex.h"
#include "drivers/core/kodriverbase.h"
#include "drivers/surface/gangindexdriver.h"
#include "protocol/wire/types.h"

class cRecipientBase;

class cQtGangSettingsDriver : public QObject, public cKoDriverBase
{
    Q_OBJECT

public:
    static constexpr int kMaxMembers = 12;
    static constexpr int kGangs = 8;
    static constexpr ULONG kMessageLength = 27;
    static constexpr UBYTE kLastGangableInput = 62;

    // Builds the message, registers, reads gang 0 (gangSettingsInvalid is
    // emitted before anyone can connect) and the assigned inputs.  The
    // caller holds the global lock.
    cQtGangSettingsDriver(QObject* parent, eCMNetObjectScanStyle style);

    const char* GetName() const override { return "cQtGangSettingsDriver"; }
    // Recalls, the whole-state update and any gang definition: re-reads the
    // gang shown, then emits inputModelInvalid.
    void EntrypointMessage(cCMNetMessage& msg) override;
    // Sends the pending definition of the gang shown (once per request).
    void ActionTick() override;

    // GUI thread: shows another gang (0-7) and reads it.
    virtual void SetGangIndex(UBYTE gang);
    // GUI thread: the definition of the gang shown: the control selection,
    // the members as a mask of global input indexes and the first member
    // (255 none), sent at the next tick.  Second channels of stereo pairs
    // are left out; more than twelve members send nothing.
    virtual void SetGangSettings(ULONG settings, u64 members, UBYTE first);

    UBYTE GangIndex() const;
    u64 GetMembers() const;
    u64 GetAssignedInputs() const;

signals:
    void gangSettingsInvalid(UBYTE GangIndex, ULONG GangSettings, u64 Members);
    void inputModelInvalid();

private:
    // Inputs 0-62 of the mirror whose table type is input (mono, or the
    // first of a pair) and whose gang index is `gang` (255: in any gang).
    static u64 InputMask(UBYTE gang);
    // Reads the gang shown and emits gangSettingsInvalid.
    void ReadGang();
    // Recomputes the assigned inputs; true when they changed.
    bool UpdateAssignedInputs();

    cRecipientBase* mRecipient = nullptr;
    mutable cDriverMutex mMutex;  // everything below
    UBYTE mGangIndex = 0;
    ULONG mPendingSelection = 0;
    UBYTE mPendingCount = 0;
    UBYTE mPendingMembers[kMaxMembers] = {};
    bool mPending = false;
    u64 mMembers = 0;
    u64 mAssignedInputs = 0;
};

class cQtChannelGangIndexDriver : public QObject, public cChannelGangIndexDriver
{
    Q_OBJECT
    Q_PROPERTY(UWORD value READ value NOTIFY valueChanged)

public:
    // The caller holds the global lock.
    explicit cQtChannelGangIndexDriver(UBYTE inputChannel, QObject* parent = nullptr);

    const char* GetName() const override { return "cQtChannelGangIndexDriver"; }
    // The gang index on the GUI thread, 255 for none.
    UWORD value() const { return mValue; }

    // Dispatch thread (and once in the constructor): hands the index on.
    void GangIndexChanged(UBYTE gangIndex) override;

signals:
    void GangIndexInternalChangedSignal(UBYTE GangIndex);
    void valueChanged();

public slots:
    void UpdateGangIndexSlot(UBYTE gangIndex);

private:
    UWORD mValue = kNoGang;  // GUI thread only
};

// Registers the metatype names the channel model's queued signals carry
// ("UBYTE", "UWORD", "ULONG", "u64"); once per process, any thread.
void RegisterChannelMetaTypeNames();
