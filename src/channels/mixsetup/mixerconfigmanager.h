// The mixer configuration page's manager: how many of the twelve mix buses
// are groups, and the stereo links of input pairs and of mix buses.  Stereo
// links are edited as a pending word that the page applies or cancels as a
// whole; the bus configuration is edited directly through its driver.
//
// Everything here runs on the GUI thread.
#pragma once

#include <QList>
#include <QObject>
#include <functional>

#include "drivers/faces/paramdriverfaces.h"
#include "drivers/faces/valueinterfaces.h"
#include "listmodels/menus/menumodel.h"

class cChannel;
class cDriverCleaner;

// The channels the mix stereo list is made of, as the channel manager holds
// them: configured groups, configured auxes and the matrices with their
// stereo flags, each in order.
struct sMixBusChannels
{
    struct sMatrix
    {
        cChannel* channel = nullptr;
        bool isStereo = false;
    };
    QList<cChannel*> groups;
    QList<cChannel*> auxes;
    QList<sMatrix> matrices;
};

// One entry of the mix stereo list: the channel and its item type (0 enabled,
// -1 shown disabled).
struct sMixStereoEntry
{
    cChannel* channel = nullptr;
    int type = 0;
};

// The mix stereo list: the groups, the auxes, then the matrices while they
// fit in six matrix slots (each listed matrix takes one, each of the first
// three that is stereo one more); only the first three matrices are enabled.
QList<sMixStereoEntry> MixStereoList(const sMixBusChannels& channels);

class cMixerConfigManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(cParamDriver* mixerConfigDriver READ mixerConfigDriver NOTIFY mixerConfigDriverChanged)
    Q_PROPERTY(iQtWideValueInterface* inputStereoDriver READ inputStereoDriver NOTIFY mixerConfigDriverChanged)
    Q_PROPERTY(iQtWideValueInterface* mixStereoDriver READ mixStereoDriver NOTIFY mixerConfigDriverChanged)
    Q_PROPERTY(cMenuModel* inputMenuModel READ inputMenuModel NOTIFY mixerConfigDriverChanged)
    Q_PROPERTY(cMenuModel* mixMenuModel READ mixMenuModel NOTIFY mixerConfigDriverChanged)
    Q_PROPERTY(bool ipStConfigDiff READ ipStConfigDiff NOTIFY ipStConfigDiffChanged)
    Q_PROPERTY(bool mixStConfigDiff READ mixStConfigDiff NOTIFY mixStConfigDiffChanged)

public:
    static constexpr int kInputPairs = 24;

    // Reads the mix bus channels whenever the mix list is built; the owner
    // connects the channel manager's mixerConfigChanged to BuildMixStereoModel.
    using tMixChannelSource = std::function<sMixBusChannels()>;

    // Takes the global lock to create the drivers.
    explicit cMixerConfigManager(tMixChannelSource mixChannels, QObject* parent = nullptr);
    // Deletes the drivers under the global lock.
    ~cMixerConfigManager() override;

    cParamDriver* mixerConfigDriver() const { return mMixerConfigDriver; }
    iQtWideValueInterface* inputStereoDriver() const;
    iQtWideValueInterface* mixStereoDriver() const;
    cMenuModel* inputMenuModel() const { return mInputMenuModel; }
    cMenuModel* mixMenuModel() const { return mMixMenuModel; }
    bool ipStConfigDiff() const { return mIpStConfigDiff; }
    bool mixStConfigDiff() const { return mMixStConfigDiff; }

    // Flip the pending link of input pair / mix list entry Index; an index
    // outside the list changes no bit.  The diff flag is re-evaluated always.
    Q_INVOKABLE void toggleInputStereo(int Index);
    Q_INVOKABLE void applyInputStereo();
    Q_INVOKABLE void toggleMixStereo(int Index);
    Q_INVOKABLE void applyMixStereo();

    uint64_t pendingInputLinks() const { return mPendingInputLinks; }
    uint64_t pendingMixLinks() const { return mPendingMixLinks; }

public slots:
    // Discard the pending links (Cancel, and every change of the driver's value).
    void refreshInputStereoStatus();
    void refreshMixStereoStatus();
    void BuildMixStereoModel();

signals:
    void mixerConfigDriverChanged();
    void ipStConfigDiffChanged();
    void mixStConfigDiffChanged();

private:
    struct sSide
    {
        cQtWideValueDriver* driver;
        cMenuModel* model;
        uint64_t* pending;
        bool* diff;
        void (cMixerConfigManager::*diffChanged)();
    };
    sSide InputSide();
    sSide MixSide();
    void Toggle(const sSide& side, int index);
    void Apply(const sSide& side);
    void Refresh(const sSide& side);
    void SetDiff(const sSide& side, bool diff);

    tMixChannelSource mMixChannels;
    cDriverCleaner* mCleaner = nullptr;
    cParamDriver* mMixerConfigDriver = nullptr;
    cQtWideValueDriver* mInputStereoDriver = nullptr;
    cQtWideValueDriver* mMixStereoDriver = nullptr;
    cMenuModel* mInputMenuModel = nullptr;
    cMenuModel* mMixMenuModel = nullptr;
    bool mIpStConfigDiff = false;
    bool mMixStConfigDiff = false;
    uint64_t mPendingInputLinks = 0;
    uint64_t mPendingMixLinks = 0;
};
