// The console side of the I/O patch page: a snapshot of every patch point of
// the state mirror (which socket feeds each channel, what feeds each output
// socket) in one flat record, the router's route changes as three typed
// signals, the option-port card changes, and the user's patch edits sent to
// the router at the next tick A.
//
// Threads: messages and ticks on the dispatch thread (global lock held);
// QueuePatch, UpdatePatchSync and PatchArray on the GUI thread.  The array
// mutex guards the staging and the public array, the queue mutex the edit
// queue; neither is held while a message is sent or a signal is emitted.
#pragma once

#include <QObject>
#include <vector>

#include "drivers/core/drivermutex.h"
#include "drivers/core/kodriverbase.h"
#include "protocol/wire/types.h"

class cQtIOPatchDriver : public QObject, public cKoDriverBase
{
    Q_OBJECT

public:
    enum eIOPatchSocketType
    {
        UNASSIGNED = 0,
        LOCAL = 1,
        TOVEL = 2,
        LU = 3,
        USB = 4,
        IOPORT = 5,
    };
    Q_ENUM(eIOPatchSocketType)

    enum eIOPatchChannelType
    {
        NONE = 0,
        INPUT = 1,
        MIX = 2,
        FX = 3,
        MONITOR = 4,
    };
    Q_ENUM(eIOPatchChannelType)

    // One patch point: a socket number or channel index, a socket or channel
    // type, the right half of a stereo channel output, a socket source.
    struct sIOPatchEntry
    {
        UWORD index;
        UBYTE type;
        UBYTE bRight;
        UBYTE bSocket;
    };
    static constexpr int kEntries = 255;
    struct sIOPatchTable
    {
        UWORD count;
        sIOPatchEntry entries[kEntries];
    };
    // The tables in order: channel sources, then the output sockets of
    // LOCAL, TOVEL, LU, USB and IOPORT.
    enum eTable
    {
        TABLE_CHANNELS = 0,
        TABLE_LOCAL,
        TABLE_TOVEL,
        TABLE_LU,
        TABLE_USB,
        TABLE_IOPORT,
        TABLE_COUNT
    };
    struct sIOPatchArray
    {
        sIOPatchTable tables[TABLE_COUNT];
    };
    // Output-socket counts of LOCAL, TOVEL, LU, USB and IOPORT.
    static constexpr UWORD kOutputCounts[TABLE_COUNT - 1] = {44, 128, 64, 48, 128};
    static constexpr int kFxUnits = 8;

    // No parent; registered for the route, recall, whole-state update,
    // library recall and option-port messages.  Caller holds the global lock.
    cQtIOPatchDriver();
    ~cQtIOPatchDriver() override;

    void EntrypointMessage(cCMNetMessage& msg) override;
    void ActionTick() override;
    const char* GetName() const override { return "cQtIOPatchDriver"; }

    // Fills `array` from the state mirror (dispatch thread or global lock held).
    void BuildPatchArray(sIOPatchArray& array);
    // Appends one edit (source word: index | routing type << 16, 0 type to
    // disconnect; sink word: index | routing type << 16) and asks for a scan.
    void QueuePatch(ULONG sourceWord, ULONG sinkWord);
    // A copy of the public array, taken under the array mutex.
    sIOPatchArray PatchArray() const;

    // The routing type of a socket type as a source (output false) or sink;
    // LU as a source and types outside 1 to 5 log and give 0.
    static UBYTE SocketRoutingTypeFromPatchSocketType(bool output, eIOPatchSocketType type);
    // The socket type of a source (1-4) or sink (26-30) routing type; 0 else.
    static eIOPatchSocketType PatchSocketTypeFromRoutingType(UBYTE routingType);
    // One output-socket entry from its route (source index, routing type).
    static sIOPatchEntry EntryFromRoute(UWORD srcIndex, UBYTE srcType);

signals:
    void sceneSync();
    void inputSocketPatched(UBYTE ChIdx, UBYTE Socket, UBYTE IOPatchSocketType);
    void outputSocketPatched(UBYTE ChIdx, UBYTE Socket, UBYTE SocketType, UBYTE ChannelType, bool bAssign,
                             bool bRight = false);
    void tieLinePatched(UBYTE SrcIndex, UBYTE SrcSocketType, UBYTE DstIndex, UBYTE DstSocketType, bool bAssign);
    void DrvConfigChanged();
    void AmbrexChanged();
    void RizeZEzedChanged();

public slots:
    // GUI thread: the staging array becomes the public one (under the array
    // mutex), then sceneSync, after the mutex is released.
    void UpdatePatchSync();

private:
    void RouteMessage(const UBYTE* m, bool connect);
    void OtherCMNetMessage(UBYTE dest, const UBYTE* m);

    mutable cDriverMutex mArrayMutex;
    sIOPatchArray mPatchArray{};
    sIOPatchArray mStagingArray{};
    cDriverMutex mQueueMutex;
    std::vector<u64> mQueue;
    bool mPending = false;
};
