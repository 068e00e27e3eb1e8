// The ganging page's editor: one of the console's eight gangs, which of
// twelve control groups it links and up to twelve input members, edited as
// a pending definition that the page applies or cancels as a whole.  The
// console holds the gangs; this only edits a definition through the gang
// settings driver.
//
// Everything here runs on the GUI thread.
#pragma once

#include <QList>
#include <functional>

#include "channels/gang/gangsettingsdriver.h"
#include "channels/mixsetup/channeldragmanager.h"
#include "channels/strips/channel.h"
#include "drivers/core/kodriverbase.h"
#include "listmodels/menus/menumodel.h"
#include "listmodels/objectlist/qqmlobjectlistmodel.h"

// What the editor needs of the channel manager.
struct sGangChannelSource
{
    std::function<cChannel*()> spacerChannel;
    // The audio channel with that global index, or null.
    std::function<cChannel*(int)> audioChannelByIndex;
    std::function<QList<cChannel*>()> configuredInputChannels;
};

class cQtGangManager : public cChannelDragManagerInterface, public cKoDriverBase
{
    Q_OBJECT
    Q_PROPERTY(int gangIndex READ gangIndex WRITE setGangIndex NOTIFY gangIndexChanged)
    Q_PROPERTY(cMenuModel* gangSettingsModel READ gangSettingsModel CONSTANT)
    Q_PROPERTY(QQmlObjectListModelBase* gangMemberModel READ gangMemberModelBase CONSTANT)
    Q_PROPERTY(QQmlObjectListModelBase* sourceChannels READ sourceChannelsBase CONSTANT)
    Q_PROPERTY(bool isDirty READ isDirty NOTIFY isDirtyChanged)
    Q_PROPERTY(bool isFull READ isFull NOTIFY isFullChanged)

public:
    static constexpr int kGangs = 8;
    static constexpr int kSettings = 12;
    static constexpr int kMembers = 12;

    cQtGangManager(sGangChannelSource channels, eCMNetObjectScanStyle style);
    ~cQtGangManager() override;

    const char* GetName() const override { return "cQtGangManager"; }

    int gangIndex() const { return mGangIndex; }
    // 0 to 7; anything else is logged and changes nothing.
    void setGangIndex(int gangIndex);
    cMenuModel* gangSettingsModel() const { return mGangSettingsModel; }
    QQmlObjectListModel<cChannel>* gangMemberModel() const { return mGangMemberModel; }
    QQmlObjectListModel<cChannelDragWrapper>* sourceChannels() const { return mSourceChannels; }
    QQmlObjectListModelBase* gangMemberModelBase() const { return mGangMemberModel; }
    QQmlObjectListModelBase* sourceChannelsBase() const { return mSourceChannels; }
    bool isDirty() const;
    bool isFull() const { return mPendingMembers.size() >= kMembers; }
    cQtGangSettingsDriver* settingsDriver() const { return mDriver; }
    const QList<UBYTE>& pendingMembers() const { return mPendingMembers; }

    using cChannelDragManagerInterface::addChannel;
    using cChannelDragManagerInterface::removeChannel;
    void addChannel(UBYTE ListIndex, UBYTE ChannelIndex, UBYTE BankIndex) override;
    void removeChannel(UBYTE ListIndex, UBYTE BankIndex) override;
    // Index 0 to 11; anything else is logged and changes nothing.
    Q_INVOKABLE void setGangSetting(int Index, bool Setting);
    Q_INVOKABLE void apply();
    Q_INVOKABLE void cancel();

public slots:
    void UpdateInputChannelsSlot();
    void GangSettingsInvalidSlot(UBYTE GangIndex, ULONG GangSettings, u64 Members);

signals:
    void gangIndexChanged();
    void isDirtyChanged();
    void updateInputChannels();
    void isFullChanged();

private:
    void ResetMembers();
    void SetSourceInUse(UBYTE channelIndex, bool inUse);
    void SetItemsFromPending();

    sGangChannelSource mChannels;
    UBYTE mGangIndex = 0;
    ULONG mPendingSettings = 0;
    ULONG mAppliedSettings = 0;
    QList<UBYTE> mPendingMembers;
    QList<UBYTE> mAppliedMembers;
    cQtGangSettingsDriver* mDriver = nullptr;
    cMenuModel* mGangSettingsModel = nullptr;
    QQmlObjectListModel<cChannel>* mGangMemberModel = nullptr;
    QQmlObjectListModel<cChannelDragWrapper>* mSourceChannels = nullptr;
};
