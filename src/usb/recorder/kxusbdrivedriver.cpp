/*
 * Turns four kinds of USB drive status report into Qt properties, and transport commands into
 * queued seven-byte messages. A report enters through EntrypointMessage, which raises an internal
 * signal; the slot connected to it in the constructor writes the property's value on the object's
 * own thread and raises the property's signal. Commands go the other way: SendCommand queues the
 * bytes and asks for a scan, and ActionTick flushes the queue. Each transport state is held twice,
 * once for each thread, and ResetSlot has to clear both copies.
 */
#include "usb/recorder/kxusbdrivedriver.h"

#include "protocol/core/endpoint.h"
#include "protocol/wire/destinations.h"
#include "protocol/wire/log.h"
#include "protocol/wire/message.h"

namespace
{
constexpr UBYTE kAnyDevice = 0xFF;

// Writes the field only when the value differs and returns whether it did, so a caller can signal
// real changes alone: storing 5 over 5 returns false and raises nothing.
template <class T>
bool Store(T& field, const T& value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}
}  // namespace

cQtKXUSBDriveDriver::cQtKXUSBDriveDriver(QObject* parent) : QObject(parent), cKoDriverBase(CMNET_OBJ_SCAN_ON_DEMAND)
{
    // These are the same four params that EntrypointMessage switches on; a new status needs an
    // entry in both places.
    Register(DEST_KXUDRIVE_HOST, PARAM_KXD_HOST_STEREO_REC_STATUS, 0);
    Register(DEST_KXUDRIVE_HOST, PARAM_KXD_HOST_STEREO_PLAY_STATUS, 0);
    Register(DEST_KXUDRIVE_HOST, PARAM_KXD_HOST_MULTI_REC_STATUS, 0);
    Register(DEST_KXUDRIVE_HOST, PARAM_KXD_HOST_MULTI_PLAY_STATUS, 0);

    // The signals are emitted on the dispatch thread while this object lives on the GUI thread, so
    // the default connection type queues each slot call. A direct connection would write the
    // property values on the wrong thread.
    connect(this, &cQtKXUSBDriveDriver::StereoPlayStateChanged, this,
            &cQtKXUSBDriveDriver::StereoPlayStateChangedInternalSlot);
    connect(this, &cQtKXUSBDriveDriver::StereoRecordStateChanged, this,
            &cQtKXUSBDriveDriver::StereoRecordStateChangedInternalSlot);
    connect(this, &cQtKXUSBDriveDriver::MultiPlayStateChanged, this,
            &cQtKXUSBDriveDriver::MultiPlayStateChangedInternalSlot);
    connect(this, &cQtKXUSBDriveDriver::MultiRecordStateChanged, this,
            &cQtKXUSBDriveDriver::MultiRecordStateChangedInternalSlot);
    connect(this, &cQtKXUSBDriveDriver::NotifyCurrentPlayTime, this, &cQtKXUSBDriveDriver::NotifyCurrentPlayTimeSlot);
    connect(this, &cQtKXUSBDriveDriver::NotifyTotalPlayTime, this, &cQtKXUSBDriveDriver::NotifyTotalPlayTimeSlot);
    connect(this, &cQtKXUSBDriveDriver::NotifyCurrentRecTime, this, &cQtKXUSBDriveDriver::NotifyCurrentRecTimeSlot);
    connect(this, &cQtKXUSBDriveDriver::NotifyTotalRecTime, this, &cQtKXUSBDriveDriver::NotifyTotalRecTimeSlot);
    connect(this, &cQtKXUSBDriveDriver::NotifyCurrentRecFilename, this,
            &cQtKXUSBDriveDriver::NotifyCurrentRecFilenameSlot);
    connect(this, &cQtKXUSBDriveDriver::NotifyCurrentPlayFilename, this,
            &cQtKXUSBDriveDriver::NotifyCurrentPlayFilenameSlot);
}

cQtKXUSBDriveDriver::~cQtKXUSBDriveDriver() = default;

void cQtKXUSBDriveDriver::ActionTick() { mQueue.Flush(); }

void cQtKXUSBDriveDriver::SendCommand(UBYTE param, int command)
{
    // A command from QML outside the command bytes would be cut to another
    // command: refused instead.
    if (command < 0 || command > 0xFF)
    {
        LOG_ERROR("USB drive command %d refused", command);
        return;
    }
    const UBYTE bytes[kParamMessageLength] = {
        DEST_KXUDRIVE_USB, DEST_KXUDRIVE_USB, param, UBYTE(command), kAnyDevice, 0, 0};
    // The constructor chose scanning on demand, so the push is followed by a request for the scan
    // that sends it.
    mQueue.PushData(bytes, kParamMessageLength, TD_MT_PARAM, this);
    CMNetRequestScan(this);
}

void cQtKXUSBDriveDriver::sendStereoPlayCmd(int command) { SendCommand(PARAM_KXD_USB_STEREO_PLAYER, command); }
void cQtKXUSBDriveDriver::sendStereoRecordCmd(int command) { SendCommand(PARAM_KXD_USB_STEREO_RECORDER, command); }
void cQtKXUSBDriveDriver::sendMultiPlayCmd(int command) { SendCommand(PARAM_KXD_USB_MULTI_PLAYER, command); }
void cQtKXUSBDriveDriver::sendMultiRecordCmd(int command) { SendCommand(PARAM_KXD_USB_MULTI_RECORDER, command); }

void cQtKXUSBDriveDriver::ResetSlot()
{
    {
        // The dispatch thread compares new reports with these values under the same lock. If they
        // kept the old state, a new console reporting that same state would be taken as unchanged,
        // and the property would stay at stopped.
        cCMNetLocker lock;
        mSeenStereoPlay = KXDriveGlobal::UAS_STOPPED;
        mSeenStereoRecord = KXDriveGlobal::UAS_STOPPED;
        mSeenMultiPlay = KXDriveGlobal::UAS_STOPPED;
        mSeenMultiRecord = KXDriveGlobal::UAS_STOPPED;
    }
    // The members are held by reference, so Store writes the properties themselves even though the
    // table is const.
    const struct
    {
        eUsbAudioState& state;
        void (cQtKXUSBDriveDriver::*changed)();
    } states[] = {{mStereoPlayState, &cQtKXUSBDriveDriver::stereoPlayStateChanged},
                  {mStereoRecordState, &cQtKXUSBDriveDriver::stereoRecordStateChanged},
                  {mMultiPlayState, &cQtKXUSBDriveDriver::multiPlayStateChanged},
                  {mMultiRecordState, &cQtKXUSBDriveDriver::multiRecordStateChanged}};
    // The state slots signal even when the value is the same, so the reset goes through Store
    // instead of calling them.
    for (const auto& s : states)
        if (Store(s.state, eUsbAudioState(KXDriveGlobal::UAS_STOPPED)))
            emit(this->*s.changed)();
    // These slots compare for themselves, so direct calls signal only what was not already zero or
    // empty.
    NotifyCurrentPlayTimeSlot(0);
    NotifyTotalPlayTimeSlot(0);
    NotifyCurrentRecTimeSlot(0);
    NotifyTotalRecTimeSlot(0);
    NotifyCurrentPlayFilenameSlot(QString());
    NotifyCurrentRecFilenameSlot(QString());
}

void cQtKXUSBDriveDriver::StereoReport(const cCMNetMessage& msg, bool play)
{
    const UBYTE state = msg.GetData()[3];
    sUsbAudioStatus status;
    // The status block starts right after the seven parameter bytes, so a 47-byte message offers
    // 40 bytes to the parser. State 0 skips the parse, which lets a bare seven-byte stop report
    // through. A failed parse returns before the seen state is updated, so the next good report
    // still counts as a change.
    if (state != 0 &&
        !DeserialiseUsbAudioStatus(msg.GetData() + kParamMessageLength, msg.GetLength() - kParamMessageLength, status))
        return;  // short: the drive host has logged it
    const QString name = QString::fromUtf8(status.name);
    if (play)
    {
        // Times and name go out before the state. Queued calls to one receiver arrive in the order
        // they were emitted, so the properties already hold the new times and name when the state
        // change is announced.
        emit NotifyCurrentPlayTime(status.currentTime);
        emit NotifyTotalPlayTime(status.totalTime);
        emit NotifyCurrentPlayFilename(name);
        if (Store(mSeenStereoPlay, state))
            emit StereoPlayStateChanged(state);
    }
    else
    {
        emit NotifyCurrentRecTime(status.currentTime);
        emit NotifyTotalRecTime(status.totalTime);
        emit NotifyCurrentRecFilename(name);
        if (Store(mSeenStereoRecord, state))
            emit StereoRecordStateChanged(state);
    }
}

void cQtKXUSBDriveDriver::EntrypointMessage(cCMNetMessage& msg)
{
    // The length check must come first: the code below reads up to byte 3, and StereoReport
    // subtracts the seven bytes from the length without checking again.
    if (msg.GetType() != TD_MT_PARAM || msg.GetLength() < kParamMessageLength)
        return;
    const UBYTE* m = msg.GetData();
    if (m[0] != DEST_KXUDRIVE_HOST)
        return;
    // Refused before anything is stored, so a bad state byte leaves both the seen state and the
    // property as they were.
    if (!IsUsbAudioState(m[3]))
    {
        LOG_ERROR("USB drive report (param %d) with state %d refused", int(m[2]), int(m[3]));
        return;
    }
    switch (m[2])
    {
        case PARAM_KXD_HOST_STEREO_PLAY_STATUS: StereoReport(msg, true); break;
        case PARAM_KXD_HOST_STEREO_REC_STATUS: StereoReport(msg, false); break;
        // For the multitrack reports only the state byte is used, so a repeated state has no
        // effect at all.
        case PARAM_KXD_HOST_MULTI_PLAY_STATUS:
            if (Store(mSeenMultiPlay, m[3]))
                emit MultiPlayStateChanged(m[3]);
            break;
        case PARAM_KXD_HOST_MULTI_REC_STATUS:
            if (Store(mSeenMultiRecord, m[3]))
                emit MultiRecordStateChanged(m[3]);
            break;
        default: break;
    }
}

// Repeated reports were already dropped on the dispatch side, so this slot signals on every valid
// call. The cast to the enum relies on the range check before it.
void cQtKXUSBDriveDriver::StereoPlayStateChangedInternalSlot(int state)
{
    if (!IsUsbAudioState(state))  // the signal can be raised from QML too
        return;
    mStereoPlayState = eUsbAudioState(state);
    emit stereoPlayStateChanged();
}

void cQtKXUSBDriveDriver::StereoRecordStateChangedInternalSlot(int state)
{
    if (!IsUsbAudioState(state))  // the signal can be raised from QML too
        return;
    mStereoRecordState = eUsbAudioState(state);
    emit stereoRecordStateChanged();
}

void cQtKXUSBDriveDriver::MultiPlayStateChangedInternalSlot(int state)
{
    if (!IsUsbAudioState(state))  // the signal can be raised from QML too
        return;
    mMultiPlayState = eUsbAudioState(state);
    emit multiPlayStateChanged();
}

void cQtKXUSBDriveDriver::MultiRecordStateChangedInternalSlot(int state)
{
    if (!IsUsbAudioState(state))  // the signal can be raised from QML too
        return;
    mMultiRecordState = eUsbAudioState(state);
    emit multiRecordStateChanged();
}

// StereoReport passes the time on with every report it accepts; the comparison here keeps an
// unchanged time from signalling.
void cQtKXUSBDriveDriver::NotifyCurrentPlayTimeSlot(quint32 time)
{
    if (Store(mCurrentPlayTime, time))
        emit currentPlayTimeChanged();
}

void cQtKXUSBDriveDriver::NotifyTotalPlayTimeSlot(quint32 time)
{
    if (Store(mTotalPlayTime, time))
        emit totalPlayTimeChanged();
}

void cQtKXUSBDriveDriver::NotifyCurrentRecTimeSlot(quint32 time)
{
    if (Store(mCurrentRecTime, time))
        emit currentRecTimeChanged();
}

void cQtKXUSBDriveDriver::NotifyTotalRecTimeSlot(quint32 time)
{
    if (Store(mTotalRecTime, time))
        emit totalRecTimeChanged();
}

// Qt compares a null string equal to an empty one, so a reset while no name is shown stays silent.
void cQtKXUSBDriveDriver::NotifyCurrentRecFilenameSlot(const QString& name)
{
    if (Store(mCurrentRecFilename, name))
        emit currentRecFilenameChanged();
}

void cQtKXUSBDriveDriver::NotifyCurrentPlayFilenameSlot(const QString& name)
{
    if (Store(mCurrentPlayFilename, name))
        emit currentPlayFilenameChanged();
}
