// cQtKXUSBDriveDriver ("QtKXUSBDriveDriver"): the compact transport of the
// home page's status bar: the four transport states, the stereo play and
// record times and names, and the four basic commands (exactly 7 bytes each).
//
// Threads: lives on the GUI thread.  Commands push onto the deferred queue
// from any thread and ask for one scan; EntrypointMessage and ActionTick run
// on the dispatch thread under the global lock.  The last states seen there
// are kept apart from the property values, which only the slots write, on the
// GUI thread.  Construct and delete it with the global lock held.
#pragma once

#include <QObject>
#include <QString>

#include "drivers/core/deferredmessagequeue.h"
#include "drivers/core/kodriverbase.h"
#include "mirror/recipients/drive/kxdriverecipients.h"

class cQtKXUSBDriveDriver : public QObject, public cKoDriverBase
{
    Q_OBJECT
    Q_PROPERTY(KXDriveGlobal::eUsbAudioState stereoRecordState READ stereoRecordState NOTIFY stereoRecordStateChanged)
    Q_PROPERTY(KXDriveGlobal::eUsbAudioState stereoPlayState READ stereoPlayState NOTIFY stereoPlayStateChanged)
    Q_PROPERTY(KXDriveGlobal::eUsbAudioState multiRecordState READ multiRecordState NOTIFY multiRecordStateChanged)
    Q_PROPERTY(KXDriveGlobal::eUsbAudioState multiPlayState READ multiPlayState NOTIFY multiPlayStateChanged)
    Q_PROPERTY(quint32 totalPlayTime READ totalPlayTime NOTIFY totalPlayTimeChanged)
    Q_PROPERTY(quint32 currentPlayTime READ currentPlayTime NOTIFY currentPlayTimeChanged)
    Q_PROPERTY(QString currentPlayFilename READ currentPlayFilename NOTIFY currentPlayFilenameChanged)
    Q_PROPERTY(quint32 totalRecTime READ totalRecTime NOTIFY totalRecTimeChanged)
    Q_PROPERTY(quint32 currentRecTime READ currentRecTime NOTIFY currentRecTimeChanged)
    Q_PROPERTY(QString currentRecFilename READ currentRecFilename NOTIFY currentRecFilenameChanged)

public:
    explicit cQtKXUSBDriveDriver(QObject* parent = nullptr);
    ~cQtKXUSBDriveDriver() override;

    const char* GetName() const override { return "cQtKXUSBDriveDriver"; }
    void EntrypointMessage(cCMNetMessage& msg) override;
    void ActionTick() override;

    eUsbAudioState stereoRecordState() const { return mStereoRecordState; }
    eUsbAudioState stereoPlayState() const { return mStereoPlayState; }
    eUsbAudioState multiRecordState() const { return mMultiRecordState; }
    eUsbAudioState multiPlayState() const { return mMultiPlayState; }
    quint32 totalPlayTime() const { return mTotalPlayTime; }
    quint32 currentPlayTime() const { return mCurrentPlayTime; }
    QString currentPlayFilename() const { return mCurrentPlayFilename; }
    quint32 totalRecTime() const { return mTotalRecTime; }
    quint32 currentRecTime() const { return mCurrentRecTime; }
    QString currentRecFilename() const { return mCurrentRecFilename; }

    // Each sends {25, 25, param, command, 0xFF, 0, 0} at the next tick A.
    Q_INVOKABLE void sendStereoPlayCmd(int command);
    Q_INVOKABLE void sendStereoRecordCmd(int command);
    Q_INVOKABLE void sendMultiPlayCmd(int command);
    Q_INVOKABLE void sendMultiRecordCmd(int command);

public slots:
    // Another console (or none): every state stopped, times zero, names
    // empty, each signalled where it changed.  GUI thread; takes the global
    // lock for the states last seen, and signals after releasing it.
    void ResetSlot();

signals:
    void stereoRecordStateChanged();
    void stereoPlayStateChanged();
    void multiRecordStateChanged();
    void multiPlayStateChanged();
    void totalPlayTimeChanged();
    void currentPlayTimeChanged();
    void currentPlayFilenameChanged();
    void totalRecTimeChanged();
    void currentRecTimeChanged();
    void currentRecFilenameChanged();

    // From the dispatch thread to the slots below.
    void StereoPlayStateChanged(int state);
    void StereoRecordStateChanged(int state);
    void MultiPlayStateChanged(int state);
    void MultiRecordStateChanged(int state);
    void NotifyCurrentPlayTime(quint32 time);
    void NotifyTotalPlayTime(quint32 time);
    void NotifyCurrentRecTime(quint32 time);
    void NotifyTotalRecTime(quint32 time);
    void NotifyCurrentRecFilename(const QString& name);
    void NotifyCurrentPlayFilename(const QString& name);

private slots:
    void StereoPlayStateChangedInternalSlot(int state);
    void StereoRecordStateChangedInternalSlot(int state);
    void MultiPlayStateChangedInternalSlot(int state);
    void MultiRecordStateChangedInternalSlot(int state);
    void NotifyCurrentPlayTimeSlot(quint32 time);
    void NotifyTotalPlayTimeSlot(quint32 time);
    void NotifyCurrentRecTimeSlot(quint32 time);
    void NotifyTotalRecTimeSlot(quint32 time);
    void NotifyCurrentRecFilenameSlot(const QString& name);
    void NotifyCurrentPlayFilenameSlot(const QString& name);

private:
    void SendCommand(UBYTE param, int command);
    // Params 18 and 19: times and name (zero and empty for state 0).
    void StereoReport(const cCMNetMessage& msg, bool play);

    cDeferredMessageQueue mQueue;
    // Dispatch thread only.
    UBYTE mSeenStereoPlay = KXDriveGlobal::UAS_STOPPED;
    UBYTE mSeenStereoRecord = KXDriveGlobal::UAS_STOPPED;
    UBYTE mSeenMultiPlay = KXDriveGlobal::UAS_STOPPED;
    UBYTE mSeenMultiRecord = KXDriveGlobal::UAS_STOPPED;
    // GUI thread only.
    eUsbAudioState mStereoRecordState = KXDriveGlobal::UAS_STOPPED;
    eUsbAudioState mStereoPlayState = KXDriveGlobal::UAS_STOPPED;
    eUsbAudioState mMultiRecordState = KXDriveGlobal::UAS_STOPPED;
    eUsbAudioState mMultiPlayState = KXDriveGlobal::UAS_STOPPED;
    quint32 mTotalPlayTime = 0;
    quint32 mCurrentPlayTime = 0;
    QString mCurrentPlayFilename;
    quint32 mTotalRecTime = 0;
    quint32 mCurrentRecTime = 0;
    QString mCurrentRecFilename;
};
