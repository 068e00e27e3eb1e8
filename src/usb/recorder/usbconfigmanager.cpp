/*
 * Holds the menu models for the USB drive's settings and file lists, and ties them to the drivers.
 * The sample rate is edited as a pending choice: setSampleRateIndex moves only the model's
 * selection, applyCache hands it to the driver, and resetCache returns to the driver's value. The
 * modified flag tells whether selection and driver differ. The three file lists are rebuilt whole
 * from the recipients' caches when a driver signals a cache change.
 */
#include "usb/recorder/usbconfigmanager.h"

#include <string>
#include <utility>
#include <vector>

#include "protocol/core/endpoint.h"
#include "protocol/core/system.h"
#include "protocol/wire/destinations.h"

namespace
{
// The valid items of a cache as {slot, name}, read under the cache's mutex.
template <class tCache>
std::vector<std::pair<int, std::string>> ValidItems(const tCache& cache)
{
    std::vector<std::pair<int, std::string>> out;
    int slot = 0;
    cache.ForEach(
        [&](const typename tCache::Item& item)
        {
            if (item.IsValid())
                out.emplace_back(slot, item.Name());
            // Invalid items are counted too, so the number stays the item's place in the cache:
            // with only slots 0 and 2 valid, the result holds 0 and 2, not 0 and 1.
            ++slot;
        });
    return out;
}

// Empties the list and, while the key is in, fills it from the cache: one
// item per valid slot, valued with the slot, appended in one step.
template <class tCache>
void RebuildList(cMenuModel* list, const tCache* cache, bool keyIn)
{
    // Cleared before the check, so that a removed key or a missing recipient leaves an empty list
    // and no stale names.
    list->items()->clear();
    if (!keyIn || !cache)
        return;
    QList<iQtMenuItemInterface*> items;
    for (const auto& [slot, name] : ValidItems(*cache))
        items.append(
            new cMenuItem(QString::fromUtf8(name.data(), qsizetype(name.size())), QString(), 0, slot, list->items()));
    list->AppendItems(items);
}

template <class tRecipient>
tRecipient* RecipientAt(int dest)
{
    // The cast gives null for an empty entry as well as for a recipient of another type; the
    // callers pass that on as a null cache, which empties the list.
    return gCMNetSystem ? dynamic_cast<tRecipient*>(gCMNetSystem->mRecipients[dest]) : nullptr;
}
}  // namespace

cUSBConfigManager::cUSBConfigManager(cChannelManager* channels, QObject* parent) : QObject(parent)
{
    {
        cCMNetLocker lock;
        mStereoDriver = new cQtStereoUSBDriver();
        mMultiDriver = new cQtMultiUSBDriver();
        mSample48kDriver = new cParamDriver(PARAM_KXD_USB_DATA_RATE, DEST_KXUDRIVE_USB, CMNET_OBJ_SCAN_ON_DEMAND);
        mMeterModel = new cUSBMeterModel(channels, this);
    }
    mAudioModeModel =
        new cMenuModel(QStringLiteral("AudioModeModel"), {{tr("Stereo"), 0, 1}, {tr("Multitrack"), 0, 0}}, this);
    // The last number is the item's value, which is compared with the driver's: 1 stands for 48
    // kHz. It need not match the row, as Stereo above is row 0 with value 1.
    mSampleRateModel =
        new cMenuModel(QStringLiteral("DataRateModel"), {{tr("96 kHz"), 0, 0}, {tr("48 kHz"), 0, 1}}, this);
    mStereoPlaybackList = new cMenuModel(QStringLiteral("StereoPlaybackList"), this);
    mStereoRecordList = new cMenuModel(QStringLiteral("StereoRecordList"), this);
    mPlaybackMode = new cMenuModel(
        QStringLiteral("PlaybackModeModel"),
        {{tr("Play All"), 0, 0}, {tr("Play Single"), 0, 1}, {tr("Repeat All"), 0, 2}, {tr("Repeat Single"), 0, 3}},
        this);
    mMultiRecordList = new cMenuModel(QStringLiteral("MultiRecordList"), this);
    for (cMenuModel* model :
         {mAudioModeModel, mSampleRateModel, mStereoPlaybackList, mStereoRecordList, mPlaybackMode, mMultiRecordList})
        model->setCurrentIndex(0);

    connect(mSample48kDriver, &cParamDriver::valueChanged, this, [this] { Update48kCacheFromDriver(true); });
    connect(mStereoDriver, &cQtStereoUSBDriver::RecordingsCacheChanged, this,
            &cUSBConfigManager::UpdateStereoRecordingFileCacheFromDriver);
    connect(mStereoDriver, &cQtStereoUSBDriver::PlaybackCacheChanged, this,
            &cUSBConfigManager::UpdateStereoPlaylistFileCacheFromDriver);
    connect(mMultiDriver, &cQtMultiUSBDriver::RecordingsCacheChanged, this,
            &cUSBConfigManager::UpdateMultiRecordingFileCacheFromDriver);
    SelectDriverValue();
    // The selection has just been taken from the driver, so nothing is pending; the direct write
    // raises no signal.
    mCacheModified = false;
}

cUSBConfigManager::~cUSBConfigManager()
{
    // The drivers were created without a parent, so they are deleted here. The meter model has
    // one, but is deleted by hand as well: left to QObject, it would go only after this body had
    // ended and released the lock.
    cCMNetLocker lock;
    delete mStereoDriver;
    mStereoDriver = nullptr;
    delete mMultiDriver;
    mMultiDriver = nullptr;
    delete mMeterModel;
    mMeterModel = nullptr;
    delete mSample48kDriver;
    mSample48kDriver = nullptr;
}

void cUSBConfigManager::SetCacheModified(bool modified)
{
    if (mCacheModified == modified)
        return;
    mCacheModified = modified;
    emit cacheModifiedChanged();
}

void cUSBConfigManager::RecomputeCacheModified()
{
    // Worked out by comparison: with the driver at 1, choosing 96 kHz gives 0 against 1 and sets
    // the flag, and going back to 48 kHz clears it.
    SetCacheModified(mSampleRateModel->CurrentValue() != int(mSample48kDriver->value()));
}

void cUSBConfigManager::SelectDriverValue()
{
    mSampleRateModel->setCurrentIndex(mSampleRateModel->indexForValue(int(mSample48kDriver->value())));
}

void cUSBConfigManager::setSampleRateIndex(int index)
{
    mSampleRateModel->setCurrentIndex(index);
    RecomputeCacheModified();
}

void cUSBConfigManager::applyCache()
{
    mSample48kDriver->setValue(UWORD(mSampleRateModel->CurrentValue()));
    // The driver's value is read again, so the flag clears only if the driver now reports the
    // chosen rate.
    RecomputeCacheModified();
}

void cUSBConfigManager::resetCache()
{
    SelectDriverValue();
    SetCacheModified(false);
}

void cUSBConfigManager::Update48kCacheFromDriver(bool recompute)
{
    // A change from the driver replaces a pending choice, since the selection always moves to the
    // driver's value.
    SelectDriverValue();
    // Every time, not only when the selection moved: a pending choice that
    // the console itself has just taken selects nothing new, yet is no
    // longer pending.
    if (recompute)
        RecomputeCacheModified();
}

void cUSBConfigManager::UpdateStereoRecordingFileCacheFromDriver()
{
    const auto* stereo = RecipientAt<cKXDriveStereoRecipient>(DEST_KXDRIVE_STEREO);
    RebuildList(mStereoRecordList, stereo ? &stereo->mRecordings : nullptr, mStereoDriver->kxDriveUSBKey());
}

void cUSBConfigManager::UpdateStereoPlaylistFileCacheFromDriver()
{
    const auto* stereo = RecipientAt<cKXDriveStereoRecipient>(DEST_KXDRIVE_STEREO);
    RebuildList(mStereoPlaybackList, stereo ? &stereo->mPlaylist : nullptr, mStereoDriver->kxDriveUSBKey());
}

void cUSBConfigManager::UpdateMultiRecordingFileCacheFromDriver()
{
    // The multitrack list follows the key state of its own driver, not that of the stereo driver.
    const auto* multi = RecipientAt<cKXDriveMultitrackRecipient>(DEST_KXDRIVE_MULTITRACK);
    RebuildList(mMultiRecordList, multi ? &multi->mFiles : nullptr, mMultiDriver->kxDriveUSBKey());
}
