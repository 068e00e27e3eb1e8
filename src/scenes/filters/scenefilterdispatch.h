// The dispatches behind the filter holders.
//
// cQtSceneFilterDriverDispatch keeps the local copy of one stored scene's
// filter that the per-scene item drivers edit: it loads the stored filter
// when a scene is selected and whenever the scene's filter or the whole state
// changes, asks the console for the scene's current filter (a pull request),
// and on commit sends the whole new filter as one SceneFilterUpdate when it
// differs from the stored one.  cQtNullSceneFilterDriverDispatch stands
// behind the global holder, whose drivers send for themselves.
//
// Threads: the dispatch lives on the GUI thread (SetSceneIndex,
// CommitChanges, SetLocalBit, the two slots); ActionTick and
// EntrypointMessage run on the dispatch thread under the global lock.  The
// mutex guards the local filter and the request flags; the selected scene
// and the ready flag are read and written on both threads: atomics.  The
// values shown to QML change on the GUI thread only (RefreshLocalSlot).
// Construct and delete it with the global lock held.
#pragma once

#include <QObject>
#include <atomic>

#include "drivers/core/deferredmessagequeue.h"
#include "drivers/core/drivermutex.h"
#include "drivers/core/kodriverbase.h"
#include "mirror/recipients/scenes/scenefilterrecipient.h"
#include "protocol/wire/message.h"
#include "protocol/wire/types.h"
#include "scenes/filters/scenefilterdrivers.h"

struct sNVSceneFilter;

class cQtSceneFilterDriverDispatchBase : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool sceneFilterReady READ IsSceneFilterReady NOTIFY sceneFilterReadyChanged)

public:
    explicit cQtSceneFilterDriverDispatchBase(QObject* parent = nullptr) : QObject(parent) {}

    // Item drivers enter and leave it themselves.  GUI thread.
    tSceneFilterDriverTable& DriverTable() { return mDrivers; }

    virtual void SetLocalBit(UWORD item, UWORD value) = 0;
    virtual void SetSceneIndex(UWORD index) = 0;
    virtual void CommitChanges() = 0;
    virtual void RequestPull() = 0;
    virtual bool IsSceneFilterReady() const = 0;

signals:
    void sceneFilterReadyChanged();
    void sendMessageFailed();
    void sceneIndexOutOfRange();

protected:
    tSceneFilterDriverTable mDrivers{};
};

class cQtNullSceneFilterDriverDispatch : public cQtSceneFilterDriverDispatchBase
{
    Q_OBJECT

public:
    using cQtSceneFilterDriverDispatchBase::cQtSceneFilterDriverDispatchBase;

    void SetLocalBit(UWORD, UWORD) override {}
    void SetSceneIndex(UWORD) override {}
    void CommitChanges() override {}
    void RequestPull() override {}
    bool IsSceneFilterReady() const override { return true; }
};

class cQtSceneFilterDriverDispatch : public cQtSceneFilterDriverDispatchBase, public cKoDriverBase
{
    Q_OBJECT

public:
    static constexpr UWORD kNoScene = 0xFFFF;

    // Registers for show recall and the whole-state update; no scene is
    // selected.  Registers "SceneFilterBFF" for queued signals.
    explicit cQtSceneFilterDriverDispatch(QObject* parent = nullptr);

    const char* GetName() const override { return "cQtSceneFilterDriverDispatch"; }

    // Under the mutex: sets item's bit of the local filter for value 1,
    // clears it for any other value.
    void SetLocalBit(UWORD item, UWORD value) override;
    // Takes the global lock: registers anew for the scene, then shows its
    // stored filter (sceneIndexOutOfRange when there is none).
    void SetSceneIndex(UWORD index) override;
    // The whole local filter leaves at the next tick A when it differs from
    // the stored one.
    void CommitChanges() override;
    // Not ready until the console answers; the request leaves at the next
    // tick A.  Nothing while no scene is selected.
    void RequestPull() override;
    bool IsSceneFilterReady() const override { return mReady.load(); }

    UWORD SelectedScene() const { return mSelectedScene.load(); }
    SceneFilterBFF LocalFilter() const;

    void EntrypointMessage(cCMNetMessage& msg) override;
    void ActionTick() override;

    // The item form of a stored scene's filter block; false (and all 0) when
    // the scene is not 0-299 or holds no stored filter.  Global lock.
    static bool LoadStored(UWORD scene, SceneFilterBFF& out);

signals:
    void RefreshLocalSignal(SceneFilterBFF value);
    void UpdateSceneFilterReadySignal(UWORD index, bool ready);

public slots:
    // GUI thread: hands each item's bit to its driver, then keeps the value
    // as the local filter.
    void RefreshLocalSlot(SceneFilterBFF value);
    void UpdateSceneFilterReadySlot(UWORD index, bool ready);

private:
    static constexpr UBYTE kCommitRequested = 1;
    static constexpr UBYTE kPullQueued = 2;

    // Reloads the selected scene's stored filter and emits it.  Global lock.
    void Refresh();
    void ClearSelection() { mSelectedScene.store(kNoScene); }
    // A scene report (bytes 3-4) with the success bit naming the selected
    // scene.
    bool ReportMatches(const cCMNetMessage& msg) const;
    void Fail();

    cCMNetMessage mUpdate;  // the prebuilt SceneFilterUpdate (dispatch thread)
    mutable cDriverMutex mMutex;
    SceneFilterBFF mLocal;  // guarded by mMutex
    UBYTE mFlags = 0;       // guarded by mMutex
    cDeferredMessageQueue mQueue;
    std::atomic<UWORD> mSelectedScene{kNoScene};
    std::atomic<bool> mReady{false};
};

Q_DECLARE_METATYPE(SceneFilterBFF)
