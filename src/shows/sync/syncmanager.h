// cSyncManager: what the pages see of the editor sync.  It owns the sync run
// (cQtShowSyncDriver) with its six item drivers, starts and stops sync
// operations, merges the drivers' progress and current item names into a few
// properties, collects the items that arrived but failed their checks into a
// summary and a numbered list, and forwards the run's outcome as signals.
//
// Threads: the manager lives on the GUI thread; the drivers run on the
// dispatch thread and reach it only through queued signals, and it reaches
// the sync run only through the run's mutex-guarded operations.  The drivers
// are created and deleted under the global lock.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "protocol/wire/types.h"

class cSceneManager;
class cLibraryManager;
class cQtShowSyncDriver;
class cQtFileSyncDriver;

class cSyncManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(float currentProgress READ currentProgress NOTIFY currentProgressChanged)
    Q_PROPERTY(float sceneProgress READ sceneProgress NOTIFY sceneProgressChanged)
    Q_PROPERTY(float nvProgress READ nvProgress NOTIFY nvProgressChanged)
    Q_PROPERTY(bool isReady READ isReady NOTIFY isReadyChanged)
    Q_PROPERTY(bool isSyncing READ isSyncing NOTIFY isSyncingChanged)
    Q_PROPERTY(bool isPushComplete READ isPushComplete NOTIFY isPushCompleteChanged)
    Q_PROPERTY(bool isPullComplete READ isPullComplete NOTIFY isPullCompleteChanged)
    Q_PROPERTY(QString currentFile READ currentFile NOTIFY currentFileChanged)
    Q_PROPERTY(QString failedFileSummary READ failedFileSummary)
    Q_PROPERTY(QStringList failedFileDetails READ failedFileDetails)
    // Why the last pull, complete on the wire, is no pull after all (its show
    // could not be stored); "" for none.  Set before isPullCompleteChanged
    // reaches the pages, cleared when an operation is set.
    Q_PROPERTY(QString pullFailure READ pullFailure NOTIFY pullFailureChanged)
    // The last run sent or took every item, but the console never
    // acknowledged its end (it then ended timed out).  Cleared by the next
    // operation.
    Q_PROPERTY(bool endNotConfirmed READ endNotConfirmed NOTIFY endNotConfirmedChanged)
    // A pull complete on the wire whose show is being stored: set as the
    // store is about to begin and cleared just before isPullCompleteChanged
    // gives its outcome.  The run counts as syncing meanwhile, and what the
    // run reports after its end waits until the outcome is out.
    Q_PROPERTY(bool storingPull READ storingPull NOTIFY storingPullChanged)

public:
    // Either manager may be null (nothing to refresh after a pull then).
    cSyncManager(cSceneManager* sceneManager, cLibraryManager* libraryManager, QObject* parent = nullptr);
    ~cSyncManager() override;

    float currentProgress() const { return mCurrentProgress; }
    float sceneProgress() const { return mSceneProgress; }
    float nvProgress() const { return mNvProgress; }
    float libProgress() const { return mLibProgress; }
    bool isReady() const;
    bool isSyncing() const;
    bool isPushComplete() const;
    bool isPullComplete() const;
    QString currentFile() const { return mCurrentFile; }
    QString failedFileSummary() const;
    QStringList failedFileDetails() const { return mFailedFileDetails; }
    QString pullFailure() const { return mPullFailure; }
    void SetPullFailure(const QString& text);
    // Called once a pull has completed, before isPullCompleteChanged is
    // emitted: it stores the pulled show (and sets pullFailure when it
    // cannot).
    void SetPullStore(std::function<void()> store) { mPullStore = std::move(store); }
    bool endNotConfirmed() const { return mEndNotConfirmed; }
    bool storingPull() const { return mStoringPull; }
    // The store begins this long after storingPull is set: the store holds
    // the GUI thread, and the pages show that the show is being stored
    // before it does.
    static constexpr int kStoreAfterMs = 100;

    // The sync run (for the composition root's tests and the benchmarks).
    cQtShowSyncDriver* SyncDriver() const { return mSyncDriver; }

    Q_INVOKABLE void setSyncOperation(bool bNV, bool bScenes, bool bLibs, bool bDirectionToHost, UWORD StartIndex,
                                      UWORD Length);
    Q_INVOKABLE void resetSyncOperation();
    Q_INVOKABLE void resetDeskRdy();

public slots:
    void SetNvProgress(float Progress);
    void SetSceneProgress(float Progress);
    void SetLibProgress(float Progress);
    void SetCurrentProgress(float Progress);
    void currentFileSlot(QString currentFile);

signals:
    void currentProgressChanged();
    void sceneProgressChanged();
    void nvProgressChanged();
    void libProgressChanged();
    void isReadyChanged();
    void isSyncingChanged();
    void isPushCompleteChanged();
    void isPullCompleteChanged();
    void currentFileChanged();
    void recallFailSignal();
    void syncFailSignal(QString reason);
    void syncTimeOutSignal();
    void pullFailureChanged();
    void endNotConfirmedChanged();
    void storingPullChanged();
    // A run ended: push or pull, whether its items had begun to move, and
    // whether it completed.  The show manager puts the working copy back
    // after a pull that did not complete.
    void syncEndedSignal(bool push, bool itemsBegun, bool complete);

private:
    void AddFailedFile(const QString& text);
    void ClearFailedFiles();
    // Stores a detailed progress value and lets currentProgress follow it.
    void SetProgress(float& stored, float value, void (cSyncManager::*signal)());
    // The progress of the whole run over its items: each scene, the state
    // and each library is one step (300 scenes are 300 steps), a kind whole
    // once its driver completed.  Until a kind's driver starts, its count is
    // what the slots (push) or the console's lists (pull) hold now.
    float RunProgress() const;
    void EstimateItems(bool bNV, bool bScenes, bool bLibs, bool push);
    void SetEndNotConfirmed(bool value);
    enum eKind
    {
        KIND_SCENES,
        KIND_NV,
        KIND_LIBS,
        KIND_COUNT
    };
    void KindFinished(int kind);
    // What the run reports goes out at once, or after the pulled show's
    // store while one is pending (in the order it came).
    void Relay(std::function<void()> report);
    void StorePull();

    float mSceneProgress = 0;
    float mNvProgress = 0;
    float mLibProgress = 0;
    float mCurrentProgress = 0;
    cQtShowSyncDriver* mSyncDriver = nullptr;
    QString mCurrentFile;
    QStringList mFailedFileDetails;
    QString mPullFailure;
    std::function<void()> mPullStore;
    int mLibraryFailures = 0;
    int mSceneFailures = 0;
    int mStateFailures = 0;
    int mLineCounter = 0;
    bool mFailed = false;
    float mLastMoved = 0;
    bool mIncluded[KIND_COUNT] = {};
    bool mFinished[KIND_COUNT] = {};
    int mItemsDone[KIND_COUNT] = {};
    int mItemsTotal[KIND_COUNT] = {};
    bool mEndNotConfirmed = false;
    bool mStoringPull = false;
    // The pulled show is being stored or its outcome announced: the pull
    // reads complete, whatever the run has gone on to since.
    bool mPullStoring = false;
    std::vector<std::function<void()>> mHeldReports;
};
