/*
 * Builds the USB meter drivers and name lists for the recorder page and keeps the routed names
 * current. Names flow one way: a notify driver signals, its slot calls CopyNames, and that reads
 * the drive host's table and writes the texts into the menu items. A mixer configuration change
 * instead re-sources the four stereo meters and leaves the multitrack meters as the constructor
 * made them. The channel name getters stand apart from this and look strips up afresh on each
 * call.
 */
#include "usb/recorder/usbmetermodel.h"

#include "channels/strips/audiochannel.h"
#include "channels/strips/channelmanager.h"
#include "drivers/surface/notifydriver.h"
#include "mirror/recipients/drive/kxdriverecipients.h"
#include "protocol/core/endpoint.h"
#include "protocol/core/system.h"
#include "protocol/wire/destinations.h"
#include "protocol/wire/log.h"

namespace
{
// Builds count items with empty texts that all carry the same value: 0 for playback names, 1 for
// record names. The parent owns the model, so the destructor has no delete for it.
cMenuModel* NameModel(const QString& name, int count, int value, QObject* parent)
{
    QList<sMenuEntry> entries;
    for (int i = 0; i < count; ++i)
        entries.append(sMenuEntry(QString(), 0, value));
    return new cMenuModel(name, entries, parent);
}

cMeteringDriver* UsbMeter(int channel, int point)
{
    return new cMeteringDriver(cMeteringDriverBase::SOURCE_USB, channel, point, cMeteringDriverBase::SIDE_LEFT);
}

// Gives null both when there is no system and when the recipient in that slot is of another type.
// CopyNames keeps the lock for as long as it uses the pointer.
const cKXDriveHost* Host()
{
    return gCMNetSystem ? dynamic_cast<const cKXDriveHost*>(gCMNetSystem->mRecipients[DEST_KXUDRIVE_HOST]) : nullptr;
}
}  // namespace

cUSBMeterModel::cUSBMeterModel(cChannelManager* channels, QObject* parent)
    : QObject(parent), mChannels(channels),
      mPlaybackMeterNames(NameModel(QStringLiteral("PlaybackMeterNames"), kMultitrackMeters, 0, this)),
      mRecordMeterNames(NameModel(QStringLiteral("RecordMeterNames"), kMultitrackMeters, 1, this)),
      mInputRoutedNames(NameModel(QStringLiteral("InputRoutedNames"), kRoutedNames, 0, this)),
      mOutputRoutedNames(NameModel(QStringLiteral("OutputRoutedNames"), kRoutedNames, 0, this)),
      mRecordMeters(new QQmlObjectListModel<cMeteringDriver>()), mPlayMeters(new QQmlObjectListModel<cMeteringDriver>())
{
    // These pairs read channels 0 and 1 at the same points as the first two multitrack meters, but
    // through drivers of their own.
    mStereoPlyMeter1 = UsbMeter(0, kPlaybackPoint);
    mStereoPlyMeter2 = UsbMeter(1, kPlaybackPoint);
    mStereoRecMeter1 = UsbMeter(0, kRecordPoint);
    mStereoRecMeter2 = UsbMeter(1, kRecordPoint);
    QList<cMeteringDriver*> record;
    QList<cMeteringDriver*> play;
    for (int channel = 0; channel < kMultitrackMeters; ++channel)
    {
        record.append(UsbMeter(channel, kRecordPoint));
        play.append(UsbMeter(channel, kPlaybackPoint));
    }
    mRecordMeters->append(record);
    mPlayMeters->append(play);

    mOutputNamesNotify = new cQtNotifyDriver(PARAM_KXD_HOST_ROUTED_OUTPUT_NAMES, DEST_KXUDRIVE_HOST, 0, true);
    mInputNamesNotify = new cQtNotifyDriver(PARAM_KXD_HOST_ROUTED_INPUT_NAMES, DEST_KXUDRIVE_HOST, 0, true);
    connect(mOutputNamesNotify, &cQtNotifyDriver::notify, this, &cUSBMeterModel::UpdateOutputRoutingNamesSlot);
    connect(mInputNamesNotify, &cQtNotifyDriver::notify, this, &cUSBMeterModel::UpdateInputRoutingNamesSlot);
    if (mChannels)
        connect(mChannels, &cChannelManager::mixerConfigChanged, this, &cUSBMeterModel::MixerConfigChangedSlot);
    // A first copy, so that the names need not wait for a notification; without a host the texts
    // stay empty. CopyNames takes the global lock which the constructor's caller already holds, so
    // the lock must allow nesting on one thread.
    CopyNames(mInputRoutedNames, true);
    CopyNames(mOutputRoutedNames, false);
}

cUSBMeterModel::~cUSBMeterModel()
{
    cCMNetLocker lock;
    // The items go first, while the lists that lead to them still exist. The menu models are
    // children and go later, in the QObject destructor, after this lock is released.
    DeleteModelItems(mRecordMeters);
    DeleteModelItems(mPlayMeters);
    delete mRecordMeters;
    delete mPlayMeters;
    delete mStereoPlyMeter1;
    delete mStereoPlyMeter2;
    delete mStereoRecMeter1;
    delete mStereoRecMeter2;
    delete mOutputNamesNotify;
    delete mInputNamesNotify;
}

void cUSBMeterModel::MixerConfigChangedSlot()
{
    cCMNetLocker lock;
    const auto usb = cMeteringDriverBase::SOURCE_USB;
    const auto left = cMeteringDriverBase::SIDE_LEFT;
    // The arguments equal those of the constructor: the repeated call is what matters, not a new
    // value.
    mStereoPlyMeter1->SetMeterSource(usb, 0, kPlaybackPoint, left);
    mStereoPlyMeter2->SetMeterSource(usb, 1, kPlaybackPoint, left);
    mStereoRecMeter1->SetMeterSource(usb, 0, kRecordPoint, left);
    mStereoRecMeter2->SetMeterSource(usb, 1, kRecordPoint, left);
}

void cUSBMeterModel::UpdateInputRoutingNamesSlot() { CopyNames(mInputRoutedNames, true); }

void cUSBMeterModel::UpdateOutputRoutingNamesSlot() { CopyNames(mOutputRoutedNames, false); }

void cUSBMeterModel::CopyNames(cMenuModel* model, bool inputs)
{
    // Works in two steps: the host's table is copied to a local list under the lock, then the
    // items are set after this block has released it. With no host it returns early and the items
    // keep their previous texts.
    QStringList names;
    {
        cCMNetLocker lock;
        const cKXDriveHost* host = Host();
        if (!host)
            return;
        for (int i = 0; i < kRoutedNames; ++i)
            names.append(inputs ? host->RoutedInputName(i) : host->RoutedOutputName(i));
    }
    for (int i = 0; i < kRoutedNames; ++i)
        if (iQtMenuItemInterface* item = model->ItemAt(i))
            item->setButtonText(names.at(i));
}

QString cUSBMeterModel::GetChannelName(int channel) const
{
    const cAudioChannel* strip = mChannels ? mChannels->GetAudioChannelByIndex(channel) : nullptr;
    if (!strip)
    {
        LOG_ERROR("cUSBMeterModel::%s - No AudioChannel for Ch=%d", "GetChannelName", channel);
        return QString();
    }
    return strip->displayName();
}

QString cUSBMeterModel::GetStereoChannelName(int channel) const
{
    // Clears the lowest bit, so either half names the same pair: 4 and 5 both give first = 4.
    const int first = channel & ~1;
    const cAudioChannel* left = mChannels ? mChannels->GetAudioChannelByIndex(first) : nullptr;
    if (!left)
    {
        LOG_ERROR("cUSBMeterModel::%s - No AudioChannel for Ch=%d", "GetStereoChannelName", channel);
        return QString();
    }
    if (left->isStereo())
        return left->displayName();
    // mChannels needs no second null check, since a non-null left can only have come from it.
    const cAudioChannel* right = mChannels->GetAudioChannelByIndex(first + 1);
    if (!right)
    {
        LOG_ERROR("cUSBMeterModel::%s - No AudioChannel for Ch=%d", "GetStereoChannelName", first + 1);
        return QString();
    }
    // Only the left strip's own name decides. Type name "Ch" with numbers 1 and 2 gives "Ch1/2";
    // if just the right one is unnamed, the display names below are used.
    if (left->channelName().isEmpty())
        return QStringLiteral("%1%2/%3")
            .arg(left->channelTypeName())
            .arg(left->channelNumber())
            .arg(right->channelNumber());
    // The two-argument arg() replaces both places in one pass, so a "%2" inside the left name
    // stays as text.
    return QStringLiteral("%1/%2").arg(left->displayName(), right->displayName());
}
