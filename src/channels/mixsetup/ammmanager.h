// The automatic mic mixers: 48 AMM channels, each showing the input assigned
// to it, laid out as one list of 48 (one AMM) or two of 24 (two AMMs), with
// the assignments sent through the AMM assign driver and the AMM switches.
//
// Everything here runs on the GUI thread; the assign driver's signals arrive
// queued from the dispatch thread.
#pragma once

#include <functional>

#include "channels/mixsetup/channeldragmanager.h"
#include "channels/strips/audiochannel.h"
#include "channels/strips/channel.h"
#include "drivers/faces/paramdriverfaces.h"
#include "listmodels/objectlist/qqmlobjectlistmodel.h"

class cQtAmmAssignDriver;

class cAmmChannel : public cChannel
{
    Q_OBJECT
    Q_PROPERTY(int priorityLevel READ priorityLevel WRITE setPriorityLevel NOTIFY priorityLevelChanged)
    Q_PROPERTY(cInputChannel* inputChannel READ inputChannel NOTIFY inputChannelChanged)
    Q_PROPERTY(cParamDriver* activeDriver READ activeDriver CONSTANT)
    Q_PROPERTY(cParamDriver* priorityLevelDriver READ priorityLevelDriver CONSTANT)

public:
    // Takes the global lock to create the drivers.
    cAmmChannel(int index, QObject* parent);
    ~cAmmChannel() override;

    QString channelName() const override;
    QString designator() const override;
    QString designatorTwoLine() const override;

    int priorityLevel() const { return mPriorityLevel; }
    void setPriorityLevel(int level);
    cInputChannel* inputChannel() const { return mInputChannel; }
    cParamDriver* activeDriver() const { return mActiveDriver; }
    cParamDriver* priorityLevelDriver() const { return mPriorityLevelDriver; }
    // The input follows: its AMM index becomes this channel's (the previous
    // one's -1) and its renames are this channel's.
    void setInputChannel(cInputChannel* input);

signals:
    void priorityLevelChanged();
    void inputChannelChanged();

private:
    void UpdatePriorityLevel();

    UWORD mPriorityLevel = 0;
    cParamDriver* mActiveDriver = nullptr;
    cParamDriver* mPriorityLevelDriver = nullptr;
    cInputChannel* mInputChannel = nullptr;  // not owned
};

class cQtAmmManager : public cChannelDragManagerInterface
{
    Q_OBJECT
    Q_PROPERTY(int ammCount READ ammCount WRITE setAmmCount NOTIFY ammCountChanged)
    Q_PROPERTY(QQmlObjectListModelBase* amm1ChannelModel READ amm1ChannelModelBase CONSTANT)
    Q_PROPERTY(QQmlObjectListModelBase* amm2ChannelModel READ amm2ChannelModelBase CONSTANT)
    Q_PROPERTY(cParamDriver* amm1BypassDriver READ amm1BypassDriver NOTIFY amm1BypassDriverChanged)
    Q_PROPERTY(cParamDriver* amm2BypassDriver READ amm2BypassDriver NOTIFY amm2BypassDriverChanged)
    Q_PROPERTY(cParamDriver* ammFollowFaderDriver READ ammFollowFaderDriver NOTIFY ammFollowFaderDriverChanged)

public:
    static constexpr int kAmmChannels = 48;
    static constexpr int kAmm2First = 24;

    // The audio channel with that global index, or null (the channel manager's).
    using tAudioChannelByIndex = std::function<cChannel*(int)>;

    explicit cQtAmmManager(tAudioChannelByIndex channels, QObject* parent = nullptr);
    ~cQtAmmManager() override;

    int ammCount() const;
    void setAmmCount(int count);
    QQmlObjectListModel<cChannel>* amm1ChannelModel() const { return mAmm1ChannelModel; }
    QQmlObjectListModel<cChannel>* amm2ChannelModel() const { return mAmm2ChannelModel; }
    QQmlObjectListModelBase* amm1ChannelModelBase() const { return mAmm1ChannelModel; }
    QQmlObjectListModelBase* amm2ChannelModelBase() const { return mAmm2ChannelModel; }
    cParamDriver* amm1BypassDriver() const { return mAmm1BypassDriver; }
    cParamDriver* amm2BypassDriver() const { return mAmm2BypassDriver; }
    cParamDriver* ammFollowFaderDriver() const { return mAmmFollowFaderDriver; }
    cQtAmmAssignDriver* assignDriver() const { return mAssignDriver; }

    Q_INVOKABLE cAmmChannel* getAmmChannel(int AmmChannel) const;
    using cChannelDragManagerInterface::addChannel;
    using cChannelDragManagerInterface::removeChannel;
    // AmmChannel: the position in AMM 1 (AmmNumber 0) or AMM 2.
    void addChannel(UBYTE AmmChannel, UBYTE ChannelIndex, UBYTE AmmNumber) override;
    void removeChannel(UBYTE AmmChannel, UBYTE AmmNumber) override;
    Q_INVOKABLE void clearAMMs(int AmmNumber);

public slots:
    void AssignSlot(int AmmChannel, int InputChannel);
    void UnassignSlot(int AmmChannel);
    void AssignResetSlot(int AmmCount);

signals:
    void ammCountChanged();
    void amm1BypassDriverChanged();
    void amm2BypassDriverChanged();
    void ammFollowFaderDriverChanged();

private:
    cInputChannel* InputByIndex(int index) const;
    cAmmChannel* AtPosition(int position) const;

    tAudioChannelByIndex mChannels;
    QList<cAmmChannel*> mAmmChannels;
    QQmlObjectListModel<cChannel>* mAmm1ChannelModel = nullptr;
    QQmlObjectListModel<cChannel>* mAmm2ChannelModel = nullptr;
    cQtAmmAssignDriver* mAssignDriver = nullptr;
    cParamDriver* mAmmCountDriver = nullptr;
    cParamDriver* mAmm1BypassDriver = nullptr;
    cParamDriver* mAmm2BypassDriver = nullptr;
    cParamDriver* mAmmFollowFaderDriver = nullptr;
};
