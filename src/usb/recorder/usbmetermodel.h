// cUSBMeterModel: the meters of the recorder page (two stereo pairs and 32
// multitrack record and playback meters), two lists of 32 meter-name items,
// and the two lists of 48 routed channel names the drive host reports
// (the page labels the playback meters with the input names and the record
// meters with the output names).
//
// Threads: GUI thread.  Construct it with the global lock held (it creates
// meter and notify drivers); its destructor takes the lock itself.  The name
// tables are copied under the global lock.
#pragma once

#include <QObject>
#include <QString>

#include "listmodels/menus/menumodel.h"
#include "listmodels/objectlist/qqmlobjectlistmodel.h"
#include "metering/drivers/meteringdriver.h"

class cChannelManager;
class cQtNotifyDriver;

class cUSBMeterModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(cMenuModel* playbackMeterNames READ playbackMeterNames CONSTANT)
    Q_PROPERTY(cMenuModel* recordMeterNames READ recordMeterNames CONSTANT)
    Q_PROPERTY(cMenuModel* inputRoutedNames READ inputRoutedNames CONSTANT)
    Q_PROPERTY(cMenuModel* outputRoutedNames READ outputRoutedNames CONSTANT)
    Q_PROPERTY(cMeteringDriver* stereoPlyMeter1 READ stereoPlyMeter1 CONSTANT)
    Q_PROPERTY(cMeteringDriver* stereoPlyMeter2 READ stereoPlyMeter2 CONSTANT)
    Q_PROPERTY(cMeteringDriver* stereoRecMeter1 READ stereoRecMeter1 CONSTANT)
    Q_PROPERTY(cMeteringDriver* stereoRecMeter2 READ stereoRecMeter2 CONSTANT)
    Q_PROPERTY(QQmlObjectListModel<cMeteringDriver>* multiTrackRecordMeters READ multiTrackRecordMeters CONSTANT)
    Q_PROPERTY(QQmlObjectListModel<cMeteringDriver>* multiTrackPlayMeters READ multiTrackPlayMeters CONSTANT)
    // Offered to QML; nothing sets it yet.
    Q_PROPERTY(int activeChannels READ activeChannels NOTIFY activeChannelsChanged)

public:
    static constexpr int kMultitrackMeters = 32;
    static constexpr int kRoutedNames = 48;
    static constexpr int kPlaybackPoint = 53;
    static constexpr int kRecordPoint = 54;

    // Global lock held.  channels may be null (no strip names, no retarget).
    cUSBMeterModel(cChannelManager* channels, QObject* parent = nullptr);
    ~cUSBMeterModel() override;

    cMenuModel* playbackMeterNames() const { return mPlaybackMeterNames; }
    cMenuModel* recordMeterNames() const { return mRecordMeterNames; }
    cMenuModel* inputRoutedNames() const { return mInputRoutedNames; }
    cMenuModel* outputRoutedNames() const { return mOutputRoutedNames; }
    cMeteringDriver* stereoPlyMeter1() const { return mStereoPlyMeter1; }
    cMeteringDriver* stereoPlyMeter2() const { return mStereoPlyMeter2; }
    cMeteringDriver* stereoRecMeter1() const { return mStereoRecMeter1; }
    cMeteringDriver* stereoRecMeter2() const { return mStereoRecMeter2; }
    QQmlObjectListModel<cMeteringDriver>* multiTrackRecordMeters() const { return mRecordMeters; }
    QQmlObjectListModel<cMeteringDriver>* multiTrackPlayMeters() const { return mPlayMeters; }
    int activeChannels() const { return mActiveChannels; }

    // The strip's name, or its default name when unnamed; logged and empty
    // when no audio strip has that global index.
    QString GetChannelName(int channel) const;
    // A name for the pair starting at channel: a stereo strip's name; two
    // mono strips' names "%1/%2", or "%1%2/%3" (prefix and both numbers)
    // when the first has no name.
    QString GetStereoChannelName(int channel) const;

signals:
    void activeChannelsChanged();

public slots:
    // Re-sets the four stereo meters' source (global lock taken), so that
    // they re-read the channel counts.
    void MixerConfigChangedSlot();
    void UpdateInputRoutingNamesSlot();
    void UpdateOutputRoutingNamesSlot();
    void maxChannelsChangedSlot() {}

private:
    // Copies one of the host's tables into the items' texts.
    void CopyNames(cMenuModel* model, bool inputs);

    cChannelManager* mChannels;
    cMenuModel* mPlaybackMeterNames;
    cMenuModel* mRecordMeterNames;
    cMenuModel* mInputRoutedNames;
    cMenuModel* mOutputRoutedNames;
    cMeteringDriver* mStereoPlyMeter1 = nullptr;
    cMeteringDriver* mStereoPlyMeter2 = nullptr;
    cMeteringDriver* mStereoRecMeter1 = nullptr;
    cMeteringDriver* mStereoRecMeter2 = nullptr;
    QQmlObjectListModel<cMeteringDriver>* mRecordMeters;
    QQmlObjectListModel<cMeteringDriver>* mPlayMeters;
    cQtNotifyDriver* mOutputNamesNotify = nullptr;
    cQtNotifyDriver* mInputNamesNotify = nullptr;
    int mActiveChannels = 0;
};
