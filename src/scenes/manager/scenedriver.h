// cQtSceneDriver: the one object through which the scene manager talks to the
// console's scene manager (DEST_SCENEMANAGER).  It builds every request,
// queues it and sends it on its own tick (scanned on demand); and it listens
// to the scene manager recipient, the scene filter recipient and the
// registry's broadcasts, turning each notice into a signal with plain
// arguments.  It also keeps the application's view of the next scene and
// the next cue, which the user sets and the console confirms.
//
// Threads: the driver lives on the GUI thread.  Requests and RequestRefresh
// may come from any thread (the queue and the refresh flag have their own
// mutexes); EntrypointMessage and ActionTick run on the dispatch thread under
// the global lock, so every notice signal reaches a GUI-thread receiver
// queued.  The next scene and cue are written on both threads: atomics.
// Construct and delete it with the global lock held.
#pragma once

#include <QObject>
#include <QString>
#include <atomic>

#include "drivers/core/deferredmessagequeue.h"
#include "drivers/core/drivermutex.h"
#include "drivers/core/kodriverbase.h"
#include "protocol/wire/types.h"

class cSceneManagerRecipient;

class cQtSceneDriver : public QObject, public cKoDriverBase
{
    Q_OBJECT

public:
    explicit cQtSceneDriver(QObject* parent = nullptr);
    ~cQtSceneDriver() override;

    const char* GetName() const override { return "cQtSceneDriver"; }
    void EntrypointMessage(cCMNetMessage& msg) override;
    void ActionTick() override;

    // Requests, each queued and sent at the next tick A.  Indexes are not
    // checked here (the scene manager checks them).
    void StoreScene(UWORD index);
    void RecallSpecificScene(UWORD index);
    void RecallScene(UWORD index, bool autoIncrement);
    void DeleteScene(UWORD index);
    // At most 16 Latin-1 characters are sent.
    void RenameScene(UWORD index, const QString& name);
    // The stored next scene and next cue.
    void SendNextScene();
    void SendCueListActive(UBYTE active);
    void InsertCue(UWORD scene, UWORD cue);
    void AddCue(UWORD cue);
    void RemoveCue(UWORD cue);
    void RemoveAllCues();
    void MoveCueUp(UWORD cue);
    void MoveCueDown(UWORD cue);
    // Both numbers are cue numbers (hundredths, tenths, major as one ULONG).
    void RenumberCues(UWORD firstCue, UWORD lastCue, ULONG firstNumber, ULONG step);
    void SendCrossFade(UWORD index, UWORD time);
    void SendAutoIncrement(UBYTE on);

    // A new value is stored, announced and sent with the other one; an
    // unchanged value does nothing.  GUI thread.
    void SetNextScene(UWORD index);
    void SetNextCue(UWORD cue);
    UWORD NextScene() const { return mNextScene.load(); }
    UWORD NextCue() const { return mNextCue.load(); }

    // A typed DEST_SCENEMANAGER message of `length` bytes, all zero but the
    // destination twice and the parameter (the form of the long requests
    // and of the console's long replies).
    static cCMNetMessage TypedRequest(UBYTE param, ULONG length);

    // The local whole-state update (DEST_REGISTRY 19) with no sender: every
    // driver re-reads the mirror.
    void SendLocalInitFromNv(UBYTE NVUpdateType);
    // Offline, the next tick asks the responder for the current scene.
    void RequestRefresh();

signals:
    void SceneChanged(int Index);
    void CachePullCompleteSignal(bool IsOnlineIgnoreSceneData);
    void CueDataUpdated(int Index);
    void SceneStoreDoneSignal(UWORD Index, bool Success, bool Rename, bool HasFilter, QString Name);
    void SceneStoreClearSignal(UWORD Index, bool Success);
    void CueListAddedSignal(UWORD Index, UWORD SceneIndex);
    void CueListRemovedSignal(UWORD Index);
    void SceneFilterChangedSignal(UWORD Index, bool FilterIn);
    void CueListActiveSignal(UBYTE ActiveState);
    void AutoIncrementSignal(UBYTE ActiveState);
    void CrossFadeSignal(int SceneIndex, UWORD FadeValue);
    void CurrentSceneIndexChanged(UWORD Index, QString Name);
    void NextSceneChanged(UWORD Index, QString Name);
    void NextSceneIndexChangedInternalSignal(UWORD Index);
    void NextCueIndexChangedInternalSignal(UWORD Index);
    void NextSceneIndexChanged(UWORD Index);
    void NextCueIndexChanged(UWORD Index);

private:
    cSceneManagerRecipient* Recipient() const;
    // A 7-byte short request: destination twice, param, bytes 3-6.
    void QueueShort(UBYTE param, UWORD low, UWORD high);
    // bytes 3-4: index bits 0-11, flag bits, `nibble` in the high nibble.
    static UWORD SceneWord(UWORD index, UWORD flag, UBYTE nibble = 0);
    // Copies the recipient's next scene and cue, then announces its switches
    // and online-ignore flag.
    void RefreshFromRecipient();
    // The recipient's slot name, empty for an empty slot or index above 299.
    QString SlotName(UWORD index) const;
    void StoredNotice(const cCMNetMessage& msg);
    void NextSceneNotice();

    cDeferredMessageQueue mQueue;
    std::atomic<UWORD> mNextScene{0};
    std::atomic<UWORD> mNextCue{0};
    mutable cDriverMutex mRefreshMutex;
    bool mRefreshWanted = false;  // guarded by mRefreshMutex
};
