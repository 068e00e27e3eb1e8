// The QML faces of the recorder drivers ("StereoUSBDriver",
// "MultiUSBDriver"): the reports the console-side halves decode become
// properties, and the transport commands become invokables.
//
// Threads: a face lives on the GUI thread.  Its callbacks run on the
// dispatch thread and only emit "Internal" signals, connected (automatic
// type, so queued from there) to slots that write every property value on
// the GUI thread.  The list-changed signals are emitted straight from the
// dispatch thread; their receivers connect with the automatic type.
// Construct and delete a face with the global lock held; its QObject parent
// is its class's static dummy parent, so its owner deletes it.
#pragma once

#include <QObject>
#include <QString>

#include "usb/recorder/usbdriverbase.h"

// What both faces show the same way.
class cQtUSBDriverFace : public QObject
{
    Q_OBJECT
    Q_PROPERTY(float usbRecordLoad READ usbRecordLoad NOTIFY usbRecordLoadChanged)
    Q_PROPERTY(float usbPlaybackLoad READ usbPlaybackLoad NOTIFY usbPlaybackLoadChanged)
    Q_PROPERTY(quint32 totalPlayTime READ totalPlayTime NOTIFY totalPlayTimeChanged)
    Q_PROPERTY(quint32 currentPlayTime READ currentPlayTime NOTIFY currentPlayTimeChanged)
    Q_PROPERTY(QString currentPlayFilename READ currentPlayFilename NOTIFY currentPlayFilenameChanged)
    Q_PROPERTY(quint32 totalRecTime READ totalRecTime NOTIFY totalRecTimeChanged)
    Q_PROPERTY(quint32 currentRecTime READ currentRecTime NOTIFY currentRecTimeChanged)
    Q_PROPERTY(QString currentRecFilename READ currentRecFilename NOTIFY currentRecFilenameChanged)
    Q_PROPERTY(int playbackMode READ playbackMode NOTIFY playbackModeChanged)
    Q_PROPERTY(bool kxDriveUSBKey READ kxDriveUSBKey NOTIFY kxDriveUSBKeyChanged)
    Q_PROPERTY(bool kxDriveUSBFull READ kxDriveUSBFull NOTIFY kxDriveUSBFullChanged)
    Q_PROPERTY(QString errorString READ errorString NOTIFY errorStringChanged)
    Q_PROPERTY(int errorCount READ errorCount NOTIFY errorCountChanged)

public:
    ~cQtUSBDriverFace() override;

    // Not a property itself: QML sees the state through the four yes/no properties of the derived
    // class.
    eUsbAudioState playState() const { return mPlayState; }
    eUsbAudioState recordState() const { return mRecordState; }
    float usbRecordLoad() const { return mRecordLoad; }
    float usbPlaybackLoad() const { return mPlaybackLoad; }
    quint32 totalPlayTime() const { return mTotalPlayTime; }
    quint32 currentPlayTime() const { return mCurrentPlayTime; }
    QString currentPlayFilename() const { return mCurrentPlayFilename; }
    quint32 totalRecTime() const { return mTotalRecTime; }
    quint32 currentRecTime() const { return mCurrentRecTime; }
    QString currentRecFilename() const { return mCurrentRecFilename; }
    // KXDUA_MODE_INVALID until a report arrives or a mode is chosen.
    int playbackMode() const { return mPlaybackMode; }
    bool kxDriveUSBKey() const { return mUSBKey; }
    bool kxDriveUSBFull() const { return mUSBFull; }
    QString errorString() const { return mErrorString; }
    int errorCount() const { return mErrorCount; }
    // A reference to the stored record, which the next statistics report overwrites; read it on
    // the GUI thread and copy it to keep it. No signal announces the record as a whole, only the
    // two loads taken from it.
    const sUsbAudioStatistics& statistics() const { return mStatistics; }

signals:
    void usbRecordLoadChanged();
    void usbPlaybackLoadChanged();
    void totalPlayTimeChanged();
    void currentPlayTimeChanged();
    void currentPlayFilenameChanged();
    void totalRecTimeChanged();
    void currentRecTimeChanged();
    void currentRecFilenameChanged();
    void playbackModeChanged();
    void kxDriveUSBKeyChanged();
    void kxDriveUSBFullChanged();
    void errorStringChanged();
    void errorCountChanged();
    // A file list of this side changed (or the key went away): rebuild it.
    void RecordingsCacheChanged();

    // From the dispatch thread to the slots below.
    void PlayStateChangedInternal(int state);
    // The state travels as a plain int, a type Qt can queue without registration; the slot checks
    // it and turns it back into the enum.
    void RecordStateChangedInternal(int state);
    void PlaybackModeChangedInternal(int mode);
    void CurrentPlayTimeInternal(quint32 time);
    void TotalPlayTimeInternal(quint32 time);
    void CurrentRecTimeInternal(quint32 time);
    void TotalRecTimeInternal(quint32 time);
    // Differs from currentPlayFilenameChanged only in its first letter: this one carries the name
    // to the slot, the other tells QML that the property has changed.
    void CurrentPlayFilenameChanged(const QString& name);
    void CurrentRecFilenameChanged(const QString& name);
    // Also raised for an unchanged key, since the slot has list work to do on every false.
    void USBKeyChangedInternal(bool ready);
    void USBFullChangedInternal(bool full);
    // Passed by value, so the queued slot works on its own copy after the dispatch thread's record
    // is gone.
    void USBStatisticsChangedInternal(sUsbAudioStatistics statistics);
    void ErrorInternal(const QString& text);
    void ErrorCountInternal(int count);

protected:
    // playbackLoadEntry: the statistics entry of this side's playback load
    // (its record load is the next); everyStateReport: the state signals
    // fire on every report, not only on a change.
    cQtUSBDriverFace(int playbackLoadEntry, bool everyStateReport, QObject* parent);

    // Stores the mode and announces it when it differs (GUI thread).
    void StorePlaybackMode(int mode);

    // Called after the new state is stored, so a signal raised here lets QML read the new value.
    // Each side has its own signals because the state properties carry different names.
    virtual void AnnouncePlayState() = 0;
    virtual void AnnounceRecordState() = 0;
    // The key is gone: every list of this side is to be rebuilt (empty).
    virtual void AnnounceListsChanged() { emit RecordingsCacheChanged(); }

private slots:
    // The state slots take an int and ignore one that is not a valid state, leaving the stored
    // state unchanged.
    void PlayStateChangedInternalSlot(int state);
    void RecordStateChangedInternalSlot(int state);
    void PlaybackModeChangedInternalSlot(int mode);
    void CurrentPlayTimeInternalSlot(quint32 time);
    void TotalPlayTimeInternalSlot(quint32 time);
    void CurrentRecTimeInternalSlot(quint32 time);
    void TotalRecTimeInternalSlot(quint32 time);
    void CurrentPlayFilenameInternalSlot(const QString& name);
    void CurrentRecFilenameInternalSlot(const QString& name);
    // With false it announces the lists too, even if the key was already gone.
    void KXDriveUSBKeyChangedInternalSlot(bool ready);
    void KXDriveUSBFullChangedInternalSlot(bool full);
    void USBStatisticsChangedInternalSlot(sUsbAudioStatistics statistics);
    void NotifyErrorSlot(const QString& text);
    void NotifyErrorCountSlot(int count);

private:
    // Stereo passes 0 and multitrack 2; the record load is read from the entry after it, so the
    // value must leave room for one more entry.
    const int mPlaybackLoadEntry;
    // True for stereo, false for multitrack. It affects only the play and record states; the other
    // values are announced on a change alone.
    const bool mEveryStateReport;
    // Starts as stopped, so a first report of UAS_STOPPED is no change: the stereo side still
    // announces it, the multitrack side does not.
    eUsbAudioState mPlayState = UAS_STOPPED;
    eUsbAudioState mRecordState = UAS_STOPPED;
    // Kept as an int because it is handed to QML as one; both a report and a choice in QML write
    // it.
    int mPlaybackMode = KXDUA_MODE_INVALID;
    sUsbAudioStatistics mStatistics;
    // Starts as false, so a first report without a key raises no key signal but still has the
    // lists rebuilt.
    bool mUSBKey = false;
    bool mUSBFull = false;
    // Between 0 and 1 for entry values from 0 to 65535; back to 0 when the statistics entry is not
    // valid.
    float mRecordLoad = 0;
    float mPlaybackLoad = 0;
    // The times are stored as the console reports them, with no conversion on the way.
    quint32 mTotalPlayTime = 0;
    quint32 mCurrentPlayTime = 0;
    QString mCurrentPlayFilename;
    quint32 mTotalRecTime = 0;
    quint32 mCurrentRecTime = 0;
    QString mCurrentRecFilename;
    // Holds the last error text until another one replaces it; nothing in this class clears it.
    QString mErrorString;
    int mErrorCount = 0;
};

// The callbacks both sides share, as the face's internal signals.
template <class tDriverBase>
class tQtUSBDriverFace : public cQtUSBDriverFace, public tDriverBase
{
public:
    // The template carries no Q_OBJECT, since Qt's moc does not process class templates; signals
    // and slots therefore sit in cQtUSBDriverFace and this layer only emits them. That QObject
    // base comes first in the list, as moc requires, and so it is built before the driver half and
    // destroyed after it.
    tQtUSBDriverFace(int playbackLoadEntry, bool everyStateReport, QObject* parent)
        : cQtUSBDriverFace(playbackLoadEntry, everyStateReport, parent)
    {
    }

    // No slot of the face stands in between: the signal goes from the dispatch thread directly to
    // whoever rebuilds the list.
    void RecordingsChanged() override { emit RecordingsCacheChanged(); }
    // Like the other callbacks here it touches no member, because the properties belong to the GUI
    // thread.
    void NotifyCurrentPlayTime(ULONG time) override { emit CurrentPlayTimeInternal(time); }
    void NotifyTotalPlayTime(ULONG time) override { emit TotalPlayTimeInternal(time); }
    // Text makes a QString before the emit. The pointer refers to a record or a temporary of
    // EntrypointMessage that is gone by the time the queued slot runs.
    void NotifyCurrentPlayFilename(const char* name) override { emit CurrentPlayFilenameChanged(Text(name)); }
    void NotifyCurrentRecTime(ULONG time) override { emit CurrentRecTimeInternal(time); }
    void NotifyTotalRecTime(ULONG time) override { emit TotalRecTimeInternal(time); }
    void NotifyCurrentRecFilename(const char* name) override { emit CurrentRecFilenameChanged(Text(name)); }
    void NotifyUSBKey(bool ready) override { emit USBKeyChangedInternal(ready); }
    void NotifyUSBFull(bool full) override { emit USBFullChangedInternal(full); }
    void NotifyUSBStatistics(sUsbAudioStatistics statistics) override { emit USBStatisticsChangedInternal(statistics); }
    void NotifyError(const std::string& text) override { emit ErrorInternal(QString::fromStdString(text)); }
    void NotifyErrorCount(int count) override { emit ErrorCountInternal(count); }

private:
    // Null and empty names end up alike: Qt compares a null QString as equal to an empty one, so
    // changing between them announces nothing.
    static QString Text(const char* name) { return name ? QString::fromUtf8(name) : QString(); }
};

// The stereo side: each of the two states is shown as four yes/no properties that share one
// notification, so QML reads all four again after a report. It is the side with a second list, the
// playlist, and so with a second list signal.
class cQtStereoUSBDriver : public tQtUSBDriverFace<cStereoUSBDriverBase>
{
    Q_OBJECT
    Q_PROPERTY(bool stereoRecordArmed READ stereoRecordArmed NOTIFY stereoRecordStateChanged)
    Q_PROPERTY(bool stereoRecordActive READ stereoRecordActive NOTIFY stereoRecordStateChanged)
    Q_PROPERTY(bool stereoRecordPaused READ stereoRecordPaused NOTIFY stereoRecordStateChanged)
    Q_PROPERTY(bool stereoRecordStopped READ stereoRecordStopped NOTIFY stereoRecordStateChanged)
    Q_PROPERTY(bool stereoPlayArmed READ stereoPlayArmed NOTIFY stereoPlayStateChanged)
    Q_PROPERTY(bool stereoPlayActive READ stereoPlayActive NOTIFY stereoPlayStateChanged)
    Q_PROPERTY(bool stereoPlayPaused READ stereoPlayPaused NOTIFY stereoPlayStateChanged)
    Q_PROPERTY(bool stereoPlayStopped READ stereoPlayStopped NOTIFY stereoPlayStateChanged)

public:
    cQtStereoUSBDriver();
    ~cQtStereoUSBDriver() override;

    // Replaces the name given by cStereoUSBDriverBase.
    const char* GetName() const override { return "cQtStereoUSBDriver"; }

    // Worked out from the stored state on each read, so the four can never contradict one another.
    bool stereoRecordArmed() const { return recordState() == UAS_ARMED; }
    bool stereoRecordActive() const { return recordState() == UAS_ACTIVE; }
    bool stereoRecordPaused() const { return recordState() == UAS_PAUSED; }
    bool stereoRecordStopped() const { return recordState() == UAS_STOPPED; }
    bool stereoPlayArmed() const { return playState() == UAS_ARMED; }
    bool stereoPlayActive() const { return playState() == UAS_ACTIVE; }
    bool stereoPlayPaused() const { return playState() == UAS_PAUSED; }
    bool stereoPlayStopped() const { return playState() == UAS_STOPPED; }

    // The command buttons only queue a message; the state properties change when the console
    // reports back, not when the button is pressed.
    Q_INVOKABLE void stereoPlayCmdPrev() { SendStereoPlayCmd(KXDUA_CMD_PREVIOUS); }
    Q_INVOKABLE void stereoPlayCmdStop() { SendStereoPlayCmd(KXDUA_CMD_STOP); }
    // One command serves for both play and pause, so the caller does not say which of them is
    // meant.
    Q_INVOKABLE void stereoPlayCmdPlayPause() { SendStereoPlayCmd(KXDUA_CMD_PLAY_PAUSE); }
    Q_INVOKABLE void stereoPlayCmdNext() { SendStereoPlayCmd(KXDUA_CMD_NEXT); }
    Q_INVOKABLE void stereoRecordCmdStop() { SendStereoRecordCmd(KXDUA_CMD_STOP); }
    // Sends the same play/pause command byte as stereoPlayCmdPlayPause, but to the recorder's
    // parameter.
    Q_INVOKABLE void stereoRecordCmdPlay() { SendStereoRecordCmd(KXDUA_CMD_PLAY_PAUSE); }
    Q_INVOKABLE void stereoRecordCmdRecord() { SendStereoRecordCmd(KXDUA_CMD_RECORD); }
    // index: the cache slot of the chosen file; playlist: from the playlist.
    Q_INVOKABLE void sendStereoPlayOpenCmd(bool playlist, int index);
    // The position is neither checked nor stored; currentPlayTime follows with the next play
    // report.
    Q_INVOKABLE void setPlaybackPosition(quint32 position) { SetPlaybackPosition(position); }
    // Shows the mode at once and then queues it; a value outside the four modes changes nothing
    // and sends nothing.
    Q_INVOKABLE void sendPlaybackMode(int mode);

    // The enum turns into the signal's int without a cast, and the slot on the GUI thread checks
    // it again.
    void NotifyStereoPlayState(eUsbAudioState state) override { emit PlayStateChangedInternal(state); }
    void NotifyStereoRecordState(eUsbAudioState state) override { emit RecordStateChangedInternal(state); }
    void NotifyStereoPlaybackMode(eKXuDrivePlaybackMode mode) override { emit PlaybackModeChangedInternal(mode); }
    // The playlist's counterpart to RecordingsChanged, emitted from the dispatch thread without a
    // slot in between.
    void PlaylistChanged() override { emit PlaybackCacheChanged(); }

signals:
    // Can fire without a change, because the stereo face is built to announce every state report.
    void stereoRecordStateChanged();
    void stereoPlayStateChanged();
    // Raised when the playlist changes and when the key is gone, in the second case together with
    // RecordingsCacheChanged.
    void PlaybackCacheChanged();

protected:
    void AnnouncePlayState() override { emit stereoPlayStateChanged(); }
    void AnnounceRecordState() override { emit stereoRecordStateChanged(); }
    // Replaces the default, which announces only the recordings, because this side has the
    // playlist to empty as well.
    void AnnounceListsChanged() override;
};

// The multitrack side: built like the stereo one, but with a single file list, so it keeps the
// default AnnounceListsChanged. Its states are announced only when they change.
class cQtMultiUSBDriver : public tQtUSBDriverFace<cMultiUSBDriverBase>
{
    Q_OBJECT
    Q_PROPERTY(bool multiRecordArmed READ multiRecordArmed NOTIFY multiRecordStateChanged)
    Q_PROPERTY(bool multiRecordActive READ multiRecordActive NOTIFY multiRecordStateChanged)
    Q_PROPERTY(bool multiRecordPaused READ multiRecordPaused NOTIFY multiRecordStateChanged)
    Q_PROPERTY(bool multiRecordStopped READ multiRecordStopped NOTIFY multiRecordStateChanged)
    Q_PROPERTY(bool multiPlayArmed READ multiPlayArmed NOTIFY multiPlayStateChanged)
    Q_PROPERTY(bool multiPlayActive READ multiPlayActive NOTIFY multiPlayStateChanged)
    Q_PROPERTY(bool multiPlayPaused READ multiPlayPaused NOTIFY multiPlayStateChanged)
    Q_PROPERTY(bool multiPlayStopped READ multiPlayStopped NOTIFY multiPlayStateChanged)

public:
    cQtMultiUSBDriver();
    ~cQtMultiUSBDriver() override;

    const char* GetName() const override { return "cQtMultiUSBDriver"; }

    // The four record properties compare the same stored state, which a record status report or
    // the combined modes report sets.
    bool multiRecordArmed() const { return recordState() == UAS_ARMED; }
    bool multiRecordActive() const { return recordState() == UAS_ACTIVE; }
    bool multiRecordPaused() const { return recordState() == UAS_PAUSED; }
    bool multiRecordStopped() const { return recordState() == UAS_STOPPED; }
    // An armed report for a file with a number does not set this: EntrypointMessage passes on
    // UAS_INVALID in its place.
    bool multiPlayArmed() const { return playState() == UAS_ARMED; }
    bool multiPlayActive() const { return playState() == UAS_ACTIVE; }
    bool multiPlayPaused() const { return playState() == UAS_PAUSED; }
    bool multiPlayStopped() const { return playState() == UAS_STOPPED; }

    // As on the stereo side, the call returns once the command is queued, and what QML shows waits
    // for the console's report.
    Q_INVOKABLE void multiPlayCmdPrev() { SendMultiPlayCmd(KXDUA_CMD_PREVIOUS); }
    Q_INVOKABLE void multiPlayCmdStop() { SendMultiPlayCmd(KXDUA_CMD_STOP); }
    Q_INVOKABLE void multiPlayCmdPlayPause() { SendMultiPlayCmd(KXDUA_CMD_PLAY_PAUSE); }
    Q_INVOKABLE void multiPlayCmdNext() { SendMultiPlayCmd(KXDUA_CMD_NEXT); }
    // The recorder takes stop, play/pause and record; previous and next are offered for the player
    // alone.
    Q_INVOKABLE void multiRecordCmdStop() { SendMultiRecordCmd(KXDUA_CMD_STOP); }
    Q_INVOKABLE void multiRecordCmdPlayPause() { SendMultiRecordCmd(KXDUA_CMD_PLAY_PAUSE); }
    Q_INVOKABLE void multiRecordCmdRecord() { SendMultiRecordCmd(KXDUA_CMD_RECORD); }
    // Takes a recordings slot from 0 to 998. Any other index sends nothing, and the user is shown
    // an error.
    Q_INVOKABLE void sendMultiPlayOpenCmd(int index);
    // Passed straight to the queue, so the time shown moves only when the console reports it.
    Q_INVOKABLE void setPlaybackPosition(quint32 position) { SetPlaybackPosition(position); }
    Q_INVOKABLE void sendPlaybackMode(int mode);

    // Runs on the dispatch thread and may carry UAS_INVALID for an armed player whose file has a
    // number.
    void NotifyMultiPlayState(eUsbAudioState state) override { emit PlayStateChangedInternal(state); }
    void NotifyMultiRecordState(eUsbAudioState state) override { emit RecordStateChangedInternal(state); }
    void NotifyMultiPlaybackMode(eKXuDrivePlaybackMode mode) override { emit PlaybackModeChangedInternal(mode); }

signals:
    // Fires once for a change of state, however often the console repeats the same report.
    void multiRecordStateChanged();
    void multiPlayStateChanged();

protected:
    // Called by the base slot only after a changed state is stored, since this face is built with
    // everyStateReport false.
    void AnnouncePlayState() override { emit multiPlayStateChanged(); }
    void AnnounceRecordState() override { emit multiRecordStateChanged(); }
};
