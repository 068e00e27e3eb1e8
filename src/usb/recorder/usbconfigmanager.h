// cUSBConfigManager ("USBConfigManager"): what the recorder page sees of the
// USB recorder: the stereo and multitrack recorder drivers, the data rate as
// a two-step edit (a choice marks cacheModified; applyCache sends it,
// resetCache or a new value from the console drops it), the playback-mode
// menu, the three file lists built from the drive's caches, and the USB
// meter model.
//
// Threads: GUI thread.  Drivers are created and deleted with the global lock
// held; a list rebuild holds only the cache's own mutex while it walks the
// cache, and builds the menu items after releasing it.
#pragma once

#include <QObject>

#include "drivers/faces/paramdriverfaces.h"
#include "listmodels/menus/menumodel.h"
#include "usb/recorder/usbdriverfaces.h"
#include "usb/recorder/usbmetermodel.h"

class cChannelManager;

class cUSBConfigManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(cMenuModel* sampleRateModel READ sampleRateModel CONSTANT)
    Q_PROPERTY(cMenuModel* stereoRecordList READ stereoRecordList CONSTANT)
    Q_PROPERTY(cMenuModel* stereoPlaybackList READ stereoPlaybackList CONSTANT)
    Q_PROPERTY(cMenuModel* playbackMode READ playbackMode CONSTANT)
    Q_PROPERTY(cMenuModel* multiRecordList READ multiRecordList CONSTANT)
    Q_PROPERTY(bool cacheModified READ cacheModified NOTIFY cacheModifiedChanged)
    Q_PROPERTY(cQtStereoUSBDriver* kxDriveStereoDriver READ kxDriveStereoDriver CONSTANT)
    Q_PROPERTY(cQtMultiUSBDriver* kxDriveMultiDriver READ kxDriveMultiDriver CONSTANT)
    Q_PROPERTY(cUSBMeterModel* meterDriverHolder READ meterDriverHolder CONSTANT)
    Q_PROPERTY(cParamDriver* sample48kDriver READ sample48kDriver CONSTANT)

public:
    // Takes the global lock to create its drivers.
    explicit cUSBConfigManager(cChannelManager* channels, QObject* parent = nullptr);
    // Deletes the drivers and the meter model under the global lock.
    ~cUSBConfigManager() override;

    cMenuModel* sampleRateModel() const { return mSampleRateModel; }
    cMenuModel* stereoRecordList() const { return mStereoRecordList; }
    cMenuModel* stereoPlaybackList() const { return mStereoPlaybackList; }
    cMenuModel* playbackMode() const { return mPlaybackMode; }
    cMenuModel* multiRecordList() const { return mMultiRecordList; }
    bool cacheModified() const { return mCacheModified; }
    cQtStereoUSBDriver* kxDriveStereoDriver() const { return mStereoDriver; }
    cQtMultiUSBDriver* kxDriveMultiDriver() const { return mMultiDriver; }
    cUSBMeterModel* meterDriverHolder() const { return mMeterModel; }
    cParamDriver* sample48kDriver() const { return mSample48kDriver; }

    // Selects a data-rate entry; cacheModified when it differs from the
    // console's value.
    Q_INVOKABLE void setSampleRateIndex(int index);
    // Sends the selected data rate.
    Q_INVOKABLE void applyCache();
    // Drops the pending choice: the console's value is selected again.
    Q_INVOKABLE void resetCache();
    Q_INVOKABLE void setModeIndex(int) {}

public slots:
    // The console's data rate is selected; with recompute, cacheModified
    // follows (a pending choice the console has now taken clears it).
    void Update48kCacheFromDriver(bool recompute = true);
    void UpdateModeCacheFromDriver() {}
    void UpdateModeCacheFromDriver(bool) {}
    void UpdateStereoRecordingFileCacheFromDriver();
    void UpdateStereoPlaylistFileCacheFromDriver();
    void UpdateMultiRecordingFileCacheFromDriver();

signals:
    void cacheModifiedChanged();

private:
    void SetCacheModified(bool modified);
    void RecomputeCacheModified();
    void SelectDriverValue();

    cMenuModel* mAudioModeModel = nullptr;  // not offered to QML
    cMenuModel* mSampleRateModel = nullptr;
    cMenuModel* mStereoPlaybackList = nullptr;
    cMenuModel* mStereoRecordList = nullptr;
    cMenuModel* mPlaybackMode = nullptr;
    cMenuModel* mMultiRecordList = nullptr;
    bool mCacheModified = false;
    cQtStereoUSBDriver* mStereoDriver = nullptr;
    cQtMultiUSBDriver* mMultiDriver = nullptr;
    cUSBMeterModel* mMeterModel = nullptr;
    cParamDriver* mSample48kDriver = nullptr;
};
