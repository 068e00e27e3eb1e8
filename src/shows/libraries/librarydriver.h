// cQtLibraryManagerDriver: the one object through which the application asks
// the console's library manager (DEST_LIBRARYMANAGER) to recall, store,
// rename, overwrite and delete libraries, and through which the library
// manager hears the answers.  Requests are built on the GUI thread, queued
// and sent at the next tick A (scanned on demand); answers reach it from the
// library manager recipient after the recipient has updated its slots, and
// leave as signals.  It also asks for the user library cache again whenever a
// console in a normal online connection reports a completed show recall.
//
// Threads: requests from any thread touch only the queue (its own mutex);
// EntrypointMessage and ActionTick run on the dispatch thread under the
// global lock, so GUI-thread receivers get the signals queued.  Construct
// and delete it with the global lock held.
#pragma once

#include <QObject>
#include <QString>

#include "drivers/core/deferredmessagequeue.h"
#include "drivers/core/kodriverbase.h"
#include "mirror/state/library.h"
#include "protocol/wire/types.h"

class cLibraryManagerRecipient;

class cQtLibraryManagerDriver : public QObject, public cKoDriverBase
{
    Q_OBJECT

public:
    static constexpr int kNameBytes = 17;  // 16 characters and a terminator
    static constexpr ULONG kLongRequestLength = 24;

    cQtLibraryManagerDriver();
    ~cQtLibraryManagerDriver() override;

    const char* GetName() const override { return "cQtLibraryManagerDriver"; }
    void EntrypointMessage(cCMNetMessage& msg) override;
    void ActionTick() override;

    // Each request is queued and sent at the next tick A.  A recall of a type
    // outside 1-10 is logged and dropped.
    void SendLibraryRecall(UWORD index, UWORD channel, eLibraryType type, bool user);
    void SendLibraryStore(UWORD channel, eLibraryType type, const QString& name);
    void SendLibraryRename(UWORD index, const QString& name);
    void SendLibraryOverwrite(UWORD index, UWORD channel);
    void SendLibraryDelete(UWORD index);

    // The 17 name bytes of a request: Latin-1 ("?" for what is not), at most
    // 16 bytes, zero-padded, every byte that is neither 0 nor printable
    // ASCII as ".", the 17th byte 0.
    static void CopyLibraryName(const QString& name, char* out);
    // The recall parameter of a library type, 0 for a type outside 1-10.
    static UBYTE RecallParam(eLibraryType type, bool user);

signals:
    void LibraryStoreDoneSignal(UWORD Index, bool Success, QString Name);
    void LibraryClearSignal(UWORD Index, bool Success);
    void LibraryRecallStatusSignal(bool Success);
    void LibraryCachePullReplySignal();
    void FactoryLibraryCachePullReplySignal();

private:
    void QueueShort(UBYTE param, UBYTE byte3, UBYTE byte4, UWORD index);
    void QueueLong(UBYTE param, UBYTE byte3, UBYTE byte4, UWORD index, const QString& name);

    cDeferredMessageQueue mQueue;
    cLibraryManagerRecipient* mRecipient = nullptr;
};
