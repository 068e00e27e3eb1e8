// Two block holders of the selected audio channel:
//
//   cRoutingSettingsDriverHolder  the tap point of the channel's source (the
//       console-wide direct-output source for inputs, the send source of an
//       aux mix or FX send), the console-wide follow switches of the direct
//       outputs and the all on/off/pre/post drivers of the selected mix
//   cInsertDriverHolder  the insert editor of the channel and its insert-in
//       switch (DEST_INSERT parameter 12)
//
// GUI thread, under the global lock the owner holds; the destructors take it.
#pragma once

#include "drivers/faces/paramdriverfaces.h"
#include "drivers/ownership/driverholder.h"
#include "drivers/ownership/propertycleaner.h"
#include "listmodels/menus/menumodel.h"
#include "routing/sends/insertdriver.h"
#include "routing/sends/mixswitches.h"

class cRoutingSettingsDriverHolder : public cDriverHolder
{
    Q_OBJECT
    Q_PROPERTY(cParamDriver* sourceMenuDriver READ sourceMenuDriver NOTIFY sourceMenuDriverChanged)
    Q_PROPERTY(cMenuModel* sourceMenuModel READ sourceMenuModel NOTIFY sourceMenuModelChanged)
    Q_PROPERTY(
        cParamDriver* directOutFollowMuteDriver READ directOutFollowMuteDriver NOTIFY directOutFollowMuteDriverChanged)
    Q_PROPERTY(cParamDriver* directOutFollowFaderDriver READ directOutFollowFaderDriver NOTIFY
                   directOutFollowFaderDriverChanged)
    Q_PROPERTY(cParamDriver* directOutFollowDcaMuteDriver READ directOutFollowDcaMuteDriver NOTIFY
                   directOutFollowDcaMuteDriverChanged)
    Q_PROPERTY(cParamDriver* directOutFollowDcaFaderDriver READ directOutFollowDcaFaderDriver NOTIFY
                   directOutFollowDcaFaderDriverChanged)
    Q_PROPERTY(cParamDriver* directOutFollowMuteGroupMuteDriver READ directOutFollowMuteGroupMuteDriver NOTIFY
                   directOutFollowMuteGroupMuteDriverChanged)
    Q_PROPERTY(iQtValueDriverInterface* allOnDriver READ allOnDriver NOTIFY allOnDriverChanged)
    Q_PROPERTY(iQtValueDriverInterface* allOffDriver READ allOffDriver NOTIFY allOffDriverChanged)
    Q_PROPERTY(iQtValueDriverInterface* allPreDriver READ allPreDriver NOTIFY allPreDriverChanged)
    Q_PROPERTY(iQtValueDriverInterface* allPostDriver READ allPostDriver NOTIFY allPostDriverChanged)

public:
    static constexpr UBYTE kParamChannelSource = 18;
    static constexpr UBYTE kParamDirectOutSource = 19;

    cRoutingSettingsDriverHolder(cChannel* channel, cChannelManager* owner, QObject* parent);
    ~cRoutingSettingsDriverHolder() override;

    // Inputs: "Direct Out Source" on parameter 19; aux mixes and FX sends:
    // "Channel Source" on the channel's parameter 18; groups, FX returns,
    // matrices and Main LR: none.  Mixes with all on/off (groups, aux mixes,
    // FX sends) and all pre/post (aux mixes, FX sends) move those drivers to
    // their mix; the others leave them where they are.
    void UpdateDrivers(cChannel* channel) override;

    cParamDriver* sourceMenuDriver() const { return mSourceMenuDriver; }
    cMenuModel* sourceMenuModel() const { return mSourceMenuModel; }
    cParamDriver* directOutFollowMuteDriver() const { return mFollow[0]; }
    cParamDriver* directOutFollowFaderDriver() const { return mFollow[1]; }
    cParamDriver* directOutFollowDcaMuteDriver() const { return mFollow[2]; }
    cParamDriver* directOutFollowDcaFaderDriver() const { return mFollow[3]; }
    cParamDriver* directOutFollowMuteGroupMuteDriver() const { return mFollow[4]; }
    iQtValueDriverInterface* allOnDriver() const { return mAllOn; }
    iQtValueDriverInterface* allOffDriver() const { return mAllOff; }
    iQtValueDriverInterface* allPreDriver() const { return mAllPre; }
    iQtValueDriverInterface* allPostDriver() const { return mAllPost; }

signals:
    void sourceMenuDriverChanged();
    void sourceMenuModelChanged();
    void directOutFollowMuteDriverChanged();
    void directOutFollowFaderDriverChanged();
    void directOutFollowDcaMuteDriverChanged();
    void directOutFollowDcaFaderDriverChanged();
    void directOutFollowMuteGroupMuteDriverChanged();
    void allOnDriverChanged();
    void allOffDriverChanged();
    void allPreDriverChanged();
    void allPostDriverChanged();

private:
    template <class D>
    void BindSwitch(D** slot, void (cRoutingSettingsDriverHolder::*notify)(), UBYTE mix, bool polarity);

    cDriverCleaner* mCleaner;
    cMenuModel* mDirectOutMenu;
    cMenuModel* mChannelSourceMenu;
    cParamDriver* mDirectOutSourceDriver = nullptr;
    cParamDriver* mChannelSourceDriver = nullptr;
    cParamDriver* mSourceMenuDriver = nullptr;
    cMenuModel* mSourceMenuModel = nullptr;
    cParamDriver* mFollow[5] = {};
    cQtAllOnOffDriver* mAllOn = nullptr;
    cQtAllOnOffDriver* mAllOff = nullptr;
    cQtAllPrePostDriver* mAllPre = nullptr;
    cQtAllPrePostDriver* mAllPost = nullptr;
};

class cInsertDriverHolder : public cDriverHolder
{
    Q_OBJECT
    Q_PROPERTY(cQtInsertDriver* insertDriver READ insertDriver CONSTANT)
    Q_PROPERTY(cParamDriver* insertInDriver READ insertInDriver NOTIFY insertInDriverChanged)

public:
    static constexpr UBYTE kParamInsertIn = 12;

    cInsertDriverHolder(cChannel* channel, cChannelManager* owner, QObject* parent);
    ~cInsertDriverHolder() override;

    // The editor is retargeted (made the first time, silently); the
    // insert-in driver made or moved to the channel.
    void UpdateDrivers(cChannel* channel) override;

    cQtInsertDriver* insertDriver() const { return mInsertDriver; }
    cParamDriver* insertInDriver() const { return mInsertInDriver; }

signals:
    void insertInDriverChanged();

private:
    cDriverCleaner* mCleaner;
    cQtInsertDriver* mInsertDriver = nullptr;
    cParamDriver* mInsertInDriver = nullptr;
};
