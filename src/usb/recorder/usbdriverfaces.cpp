/*
 * Carries reports from the driver half into stored properties, and choices from QML back to the
 * driver half. The constructor connects each internal signal to a slot of the same object; the
 * slot stores the value and, as a rule, announces it only when it differs. Play and record states
 * end in AnnouncePlayState and AnnounceRecordState, through which each side raises its own signal.
 * On the way out, the invokables here first bring an int from QML into the range a command can
 * carry and then call the driver half, which queues the message.
 */
#include "usb/recorder/usbdriverfaces.h"

#include <QtGlobal>

#include "drivers/core/dummyparent.h"
#include "protocol/wire/log.h"

namespace
{
constexpr float kFullLoad = 65535.0f;

float Load(const sUsbAudioStatistics& statistics, int entry)
{
    const sUsbAudioStatistics::sEntry& e = statistics.entries[size_t(entry)];
    // An entry not marked valid counts as no load. A value of 65535 gives 1.0 and 13107 gives 0.2.
    return e.valid ? float(e.value) / kFullLoad : 0.0f;
}

// A file index from QML as the 16-bit index of the command; anything that
// does not fit is out of range rather than wrapped onto another file.
UWORD FileIndex(int index) { return index >= 0 && index <= 0xFFFF ? UWORD(index) : UWORD(0xFFFF); }

// A playback mode from QML: one of the four modes, anything else refused
// (logged) rather than cut to a byte and sent as another mode.
bool IsPlaybackMode(int mode)
{
    // Relies on the four modes having consecutive values in the enum; a mode added outside this
    // range would be refused.
    if (mode >= KXDUA_MODE_PLAY_ALL && mode <= KXDUA_MODE_REPEAT_SINGLE)
        return true;
    LOG_ERROR("USB playback mode %d refused", mode);
    return false;
}

// Stores value and answers whether it changed.
template <class T>
bool Store(T& field, const T& value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

// A load moves only when it is not fuzzily equal to the stored one.
bool StoreLoad(float& field, float value)
{
    // The comparison is relative, so 0 equals only 0 and a load that falls to zero is still
    // announced. Near full load 65534 and 65535 still differ: their distance of 0.0000153 times
    // 100000 is about 1.5, more than the smaller load.
    if (qFuzzyCompare(field, value))
        return false;
    field = value;
    return true;
}
}  // namespace

cQtUSBDriverFace::cQtUSBDriverFace(int playbackLoadEntry, bool everyStateReport, QObject* parent)
    : QObject(parent), mPlaybackLoadEntry(playbackLoadEntry), mEveryStateReport(everyStateReport)
{
    // Sender and receiver are the same object, so the thread that emits decides: from the dispatch
    // thread the slot is queued to the GUI thread, from the GUI thread it runs at once.
    connect(this, &cQtUSBDriverFace::PlayStateChangedInternal, this, &cQtUSBDriverFace::PlayStateChangedInternalSlot);
    connect(this, &cQtUSBDriverFace::RecordStateChangedInternal, this,
            &cQtUSBDriverFace::RecordStateChangedInternalSlot);
    connect(this, &cQtUSBDriverFace::PlaybackModeChangedInternal, this,
            &cQtUSBDriverFace::PlaybackModeChangedInternalSlot);
    connect(this, &cQtUSBDriverFace::CurrentPlayTimeInternal, this, &cQtUSBDriverFace::CurrentPlayTimeInternalSlot);
    connect(this, &cQtUSBDriverFace::TotalPlayTimeInternal, this, &cQtUSBDriverFace::TotalPlayTimeInternalSlot);
    connect(this, &cQtUSBDriverFace::CurrentRecTimeInternal, this, &cQtUSBDriverFace::CurrentRecTimeInternalSlot);
    connect(this, &cQtUSBDriverFace::TotalRecTimeInternal, this, &cQtUSBDriverFace::TotalRecTimeInternalSlot);
    // The signal with the capital C carries the name across threads; currentPlayFilenameChanged is
    // the property's notification, raised later by the slot.
    connect(this, &cQtUSBDriverFace::CurrentPlayFilenameChanged, this,
            &cQtUSBDriverFace::CurrentPlayFilenameInternalSlot);
    connect(this, &cQtUSBDriverFace::CurrentRecFilenameChanged, this,
            &cQtUSBDriverFace::CurrentRecFilenameInternalSlot);
    connect(this, &cQtUSBDriverFace::USBKeyChangedInternal, this, &cQtUSBDriverFace::KXDriveUSBKeyChangedInternalSlot);
    connect(this, &cQtUSBDriverFace::USBFullChangedInternal, this,
            &cQtUSBDriverFace::KXDriveUSBFullChangedInternalSlot);
    connect(this, &cQtUSBDriverFace::USBStatisticsChangedInternal, this,
            &cQtUSBDriverFace::USBStatisticsChangedInternalSlot);
    connect(this, &cQtUSBDriverFace::ErrorInternal, this, &cQtUSBDriverFace::NotifyErrorSlot);
    connect(this, &cQtUSBDriverFace::ErrorCountInternal, this, &cQtUSBDriverFace::NotifyErrorCountSlot);
}

cQtUSBDriverFace::~cQtUSBDriverFace() = default;

// Reached from a report and from sendPlaybackMode, so a report that confirms the mode just chosen
// raises no second signal.
void cQtUSBDriverFace::StorePlaybackMode(int mode)
{
    if (Store(mPlaybackMode, mode))
        emit playbackModeChanged();
}

void cQtUSBDriverFace::PlayStateChangedInternalSlot(int state)
{
    if (!IsUsbAudioState(state))  // the signal can be raised from QML too
        return;
    // Store must stay on the left: with the operands swapped, a true mEveryStateReport would skip
    // it and the new state would never be stored.
    if (Store(mPlayState, eUsbAudioState(state)) || mEveryStateReport)
        AnnouncePlayState();
}

void cQtUSBDriverFace::RecordStateChangedInternalSlot(int state)
{
    if (!IsUsbAudioState(state))  // the signal can be raised from QML too
        return;
    if (Store(mRecordState, eUsbAudioState(state)) || mEveryStateReport)
        AnnounceRecordState();
}

// A reported mode replaces the one sendPlaybackMode stored ahead of the console's answer.
void cQtUSBDriverFace::PlaybackModeChangedInternalSlot(int mode) { StorePlaybackMode(mode); }

void cQtUSBDriverFace::CurrentPlayTimeInternalSlot(quint32 time)
{
    if (Store(mCurrentPlayTime, time))
        emit currentPlayTimeChanged();
}

void cQtUSBDriverFace::TotalPlayTimeInternalSlot(quint32 time)
{
    if (Store(mTotalPlayTime, time))
        emit totalPlayTimeChanged();
}

void cQtUSBDriverFace::CurrentRecTimeInternalSlot(quint32 time)
{
    if (Store(mCurrentRecTime, time))
        emit currentRecTimeChanged();
}

void cQtUSBDriverFace::TotalRecTimeInternalSlot(quint32 time)
{
    if (Store(mTotalRecTime, time))
        emit totalRecTimeChanged();
}

void cQtUSBDriverFace::CurrentPlayFilenameInternalSlot(const QString& name)
{
    if (Store(mCurrentPlayFilename, name))
        emit currentPlayFilenameChanged();
}

void cQtUSBDriverFace::CurrentRecFilenameInternalSlot(const QString& name)
{
    if (Store(mCurrentRecFilename, name))
        emit currentRecFilenameChanged();
}

void cQtUSBDriverFace::KXDriveUSBKeyChangedInternalSlot(bool ready)
{
    // The key is stored before the lists are announced, so a receiver that rebuilds a list already
    // reads the new key state.
    if (Store(mUSBKey, ready))
        emit kxDriveUSBKeyChanged();
    // The caches are emptied whenever the key is gone, announced or not.
    if (!ready)
        AnnounceListsChanged();
}

void cQtUSBDriverFace::KXDriveUSBFullChangedInternalSlot(bool full)
{
    if (Store(mUSBFull, full))
        emit kxDriveUSBFullChanged();
}

void cQtUSBDriverFace::USBStatisticsChangedInternalSlot(sUsbAudioStatistics statistics)
{
    // The whole record is kept even when neither load moves. The loads come from two neighbouring
    // entries: 0 and 1 for stereo, 2 and 3 for multitrack.
    mStatistics = statistics;
    if (StoreLoad(mPlaybackLoad, Load(statistics, mPlaybackLoadEntry)))
        emit usbPlaybackLoadChanged();
    if (StoreLoad(mRecordLoad, Load(statistics, mPlaybackLoadEntry + 1)))
        emit usbRecordLoadChanged();
}

void cQtUSBDriverFace::NotifyErrorSlot(const QString& text)
{
    // The same text twice in a row raises only one signal.
    if (Store(mErrorString, text))
        emit errorStringChanged();
}

void cQtUSBDriverFace::NotifyErrorCountSlot(int count)
{
    if (Store(mErrorCount, count))
        emit errorCountChanged();
}

// ---------------------------------------------------------------------------

cQtStereoUSBDriver::cQtStereoUSBDriver() : tQtUSBDriverFace(0, true, &gQtStereoUSBDriverDummyParent) {}

cQtStereoUSBDriver::~cQtStereoUSBDriver() = default;

void cQtStereoUSBDriver::sendStereoPlayOpenCmd(bool playlist, int index)
{
    // An index of -1 becomes 65535, which QueueOpen refuses because it is above 998; the user is
    // then shown 65535 and not -1.
    SendStereoPlayOpenCmd(playlist, FileIndex(index));
}

void cQtStereoUSBDriver::sendPlaybackMode(int mode)
{
    if (!IsPlaybackMode(mode))
        return;
    // Storing first lets the property follow the choice at once, while the command still waits in
    // the queue. The store writes a property, so this belongs on the GUI thread.
    StorePlaybackMode(mode);
    SendPlaybackMode(UBYTE(mode));
}

void cQtStereoUSBDriver::AnnounceListsChanged()
{
    emit RecordingsCacheChanged();
    emit PlaybackCacheChanged();
}

// Entry 2 is the playback load and entry 3 the record load; with false, a repeated state raises no
// signal.
cQtMultiUSBDriver::cQtMultiUSBDriver() : tQtUSBDriverFace(2, false, &gQtMultiUSBDriverDummyParent) {}

cQtMultiUSBDriver::~cQtMultiUSBDriver() = default;

void cQtMultiUSBDriver::sendMultiPlayOpenCmd(int index) { SendMultiPlayOpenCmd(FileIndex(index)); }

void cQtMultiUSBDriver::sendPlaybackMode(int mode)
{
    if (!IsPlaybackMode(mode))
        return;
    // As on the stereo side, the choice is shown before the console has answered, and a later
    // report can still change it.
    StorePlaybackMode(mode);
    SendPlaybackMode(UBYTE(mode));
}
