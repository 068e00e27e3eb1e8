// Which input channel sits on each of the automatic mic mixer's 48 AMM
// channels: the user's assignments go to the console on the tick, the
// console's (and recalls') come back as signals to the AMM manager.
#pragma once

#include <QObject>
#include <vector>

#include "drivers/core/drivermutex.h"
#include "drivers/core/kodriverbase.h"

class cQtAmmAssignDriver : public QObject, public cKoDriverBase
{
    Q_OBJECT

public:
    static constexpr int kAmmChannels = 48;
    static constexpr UBYTE kNoInput = 255;

    // Registers and reads the table from the mirror.  Caller holds the global
    // lock.
    cQtAmmAssignDriver();

    void EntrypointMessage(cCMNetMessage& msg) override;
    void ActionTick() override;

    // Copies the table (48 entries, 255 for none) under the global lock.
    void GetAssignments(UBYTE out[kAmmChannels]);
    // Queue an assignment or un-assignment for the next tick; an AMM channel
    // above 47 is refused with a log.  GUI thread.
    void PushAssign(UBYTE ammChannel, UBYTE inputChannel);
    void PushUnassign(UBYTE ammChannel);

    // The number of AMMs as last read (global lock).
    UBYTE GetAmmCount() const { return mAmmCount; }

signals:
    void AssignSignal(int AmmChannel, int InputChannel);
    void UnassignSignal(int AmmChannel);
    void ResetSignal(int AmmCount);

private:
    struct sPendingEdit
    {
        UBYTE ammChannel;
        UBYTE input;  // kNoInput: unassign
    };

    void Push(UBYTE ammChannel, UBYTE input, const char* function);
    void OtherCMNetMessage(UBYTE dest, const UBYTE* data);
    // The mirror's assignment of an AMM channel, 255 for none.
    static UBYTE MirrorAssignment(int ammChannel);
    static UBYTE MirrorCount();
    // Takes the mirror's table and count; true when anything changed.
    bool Refresh();

    UBYTE mTable[kAmmChannels];          // global lock
    UBYTE mAmmCount = 0;                 // global lock
    std::vector<sPendingEdit> mPending;  // guarded by mMutex
    cDriverMutex mMutex;
};
