// The back panel of an FX unit: where the unit takes its signal from
// (unassigned, a channel's insert, or a mix: a channel's direct output or an
// FX send bus, the unit's output then coming back on its FX return) and the
// level and on/off drivers shown beside it.  The user prepares a routing in
// the menus; Apply queues it for the next tick A, Cancel puts the menus back
// to the routing in force.
//
// Threads: QML calls, the slot and the driver binding run on the GUI thread
// (the binding under the global lock); ActionTick, EntrypointMessage and
// OtherCMNetMessage on the dispatch thread, which hands routing updates to
// the GUI thread through the queued UpdateFxRoute signal.  The queue of
// routes is the only data both threads touch, under the editor's mutex.
#pragma once

#include <QString>
#include <vector>

#include "channels/strips/channel.h"
#include "drivers/core/drivermutex.h"
#include "drivers/core/kodriverbase.h"
#include "drivers/faces/paramdriverfaces.h"
#include "drivers/ownership/propertycleaner.h"
#include "listmodels/menus/menumodel.h"
#include "processing/fx/fxroutingeditor.h"
#include "protocol/wire/message.h"

class cChannelManager;

class cQtFxBackPanelDriver : public cFxRoutingEditorBase, public cKoDriverBase
{
    Q_OBJECT
    Q_PROPERTY(cMenuModel* routingModeModel READ routingModeModel CONSTANT)
    Q_PROPERTY(cMenuModel* insertTypeModel READ insertTypeModel CONSTANT)
    Q_PROPERTY(cMenuModel* directOutModel READ directOutModel NOTIFY directOutModelChanged)
    Q_PROPERTY(cMenuModel* channelModel READ channelModel NOTIFY channelModelChanged)
    Q_PROPERTY(bool showApplyCancel READ showApplyCancel NOTIFY showApplyCancelChanged)
    // The menus differ from the applied route and name a whole one: a mode
    // that routes a channel has one chosen.
    Q_PROPERTY(bool applyEnabled READ applyEnabled NOTIFY applyEnabledChanged)
    Q_PROPERTY(QString insertInfoText READ insertInfoText NOTIFY insertInfoTextChanged)
    Q_PROPERTY(cParamDriver* sourceTrimDriver READ sourceTrimDriver NOTIFY sourceTrimDriverChanged)
    Q_PROPERTY(cParamDriver* sourceSendDriver READ sourceSendDriver NOTIFY sourceSendDriverChanged)
    Q_PROPERTY(cParamDriver* returnSendDriver READ returnSendDriver NOTIFY returnSendDriverChanged)
    Q_PROPERTY(cNonLinearCCDriver* sourceTrimCCDriver READ sourceTrimCCDriver NOTIFY sourceTrimCCDriverChanged)
    Q_PROPERTY(cNonLinearCCDriver* sourceSendCCDriver READ sourceSendCCDriver NOTIFY sourceSendCCDriverChanged)
    Q_PROPERTY(cNonLinearCCDriver* returnSendCCDriver READ returnSendCCDriver NOTIFY returnSendCCDriverChanged)
    Q_PROPERTY(cParamDriver* returnPeqInDriver READ returnPeqInDriver NOTIFY returnPeqInDriverChanged)
    Q_PROPERTY(cParamDriver* insertInDriver READ insertInDriver NOTIFY insertInDriverChanged)
    Q_PROPERTY(cChannel* sourceChannel READ sourceChannel NOTIFY sourceChannelChanged)
    Q_PROPERTY(cChannel* returnChannel READ returnChannel NOTIFY returnChannelChanged)
    Q_PROPERTY(cChannel* sendChannel READ sendChannel NOTIFY sendChannelChanged)
    Q_PROPERTY(UBYTE appliedChannelIndex READ appliedChannelIndex NOTIFY appliedChannelIndexChanged)
    Q_PROPERTY(UBYTE fxReturnChannelIndex READ fxReturnChannelIndex NOTIFY fxReturnChannelIndexChanged)
    Q_PROPERTY(eFXRoutingMode appliedRoutingMode READ appliedRoutingMode NOTIFY appliedRoutingModeChanged)

public:
    enum eFXRoutingMode
    {
        FX_ROUTING_MODE_UNASSIGNED = 0,
        FX_ROUTING_MODE_INSERT = 1,
        FX_ROUTING_MODE_MIX_RETURN = 2,
        NUMBER_OF_FX_ROUTING_MODES = 3,
    };
    Q_ENUM(eFXRoutingMode)
    enum eFXSourceType
    {
        FX_SOURCE_TYPE_UNASSIGNED = 0,
        FX_SOURCE_TYPE_INSERT_INPUT = 1,
        FX_SOURCE_TYPE_INSERT_GROUP = 2,
        FX_SOURCE_TYPE_INSERT_AUX = 3,
        FX_SOURCE_TYPE_INSERT_MAIN = 4,
        FX_SOURCE_TYPE_INSERT_MATRIX = 5,
        FX_SOURCE_TYPE_DIRECT_OUT_FX_SEND = 6,
        FX_SOURCE_TYPE_DIRECT_OUT_GROUP = 7,
        FX_SOURCE_TYPE_DIRECT_OUT_AUX = 8,
        FX_SOURCE_TYPE_DIRECT_OUT_MAIN = 9,
        FX_SOURCE_TYPE_DIRECT_OUT_MATRIX = 10,
        FX_SOURCE_TYPE_DIRECT_OUT_INPUT = 11,
        NUMBER_OF_FX_SOURCE_TYPES = 12,
    };
    Q_ENUM(eFXSourceType)

    // Routing types of the routes it reads and writes.
    static constexpr UBYTE kSinkFxInput = 43;
    static constexpr UBYTE kSinkFxInputRight = 44;
    static constexpr UBYTE kSinkChannelSource = 32;
    static constexpr UBYTE kSourceInsertSend = 5;
    static constexpr UBYTE kSourceDirectOut = 15;
    static constexpr UBYTE kSourceMixBus = 21;
    static constexpr UBYTE kSourceFxOutput = 22;
    static constexpr UBYTE kReturnFxUnit = 24;
    static constexpr UBYTE kParamConnect = 13;
    static constexpr UBYTE kParamDisconnect = 12;
    static constexpr UBYTE kNoChannel = 255;
    static constexpr UBYTE kFirstFxReturn = 64;
    static constexpr UBYTE kFirstFxSend = 107;
    static constexpr UBYTE kMainLR = 104;
    static constexpr int kUnitsWithFxSend = 4;

    // One queued routing.
    struct sFxRoute
    {
        int32_t unit;
        int32_t routingMode;
        int32_t sourceType;
        int32_t channel;
    };

    // No parent: the FX holder owns it.  Reads the unit's routing at once.
    cQtFxBackPanelDriver(UBYTE unit, cChannelManager* channels);
    ~cQtFxBackPanelDriver() override;

    void SetFxUnit(UBYTE unit, bool active) override;
    // Turns a route of the unit's input (source index, source routing type)
    // into (mode, channel) and emits UpdateFxRoute.
    void UpdateFXRouting(UWORD index, UBYTE type, bool force);

    cMenuModel* routingModeModel() const { return mRoutingModeMenu; }
    cMenuModel* insertTypeModel() const { return mInsertTypeMenu; }
    cMenuModel* directOutModel() const { return mDirectOutMenu; }
    cMenuModel* channelModel() const { return mChannelMenu; }
    bool showApplyCancel() const { return mShowApplyCancel; }
    bool applyEnabled() const { return mApplyEnabled; }
    QString insertInfoText() const { return mInsertInfoText; }
    cParamDriver* sourceTrimDriver() const { return mSourceTrimDriver; }
    cParamDriver* sourceSendDriver() const { return mSourceSendDriver; }
    cParamDriver* returnSendDriver() const { return mReturnSendDriver; }
    cNonLinearCCDriver* sourceTrimCCDriver() const { return mSourceTrimCCDriver; }
    cNonLinearCCDriver* sourceSendCCDriver() const { return mSourceSendCCDriver; }
    cNonLinearCCDriver* returnSendCCDriver() const { return mReturnSendCCDriver; }
    cParamDriver* returnPeqInDriver() const { return mReturnPeqInDriver; }
    cParamDriver* insertInDriver() const { return mInsertInDriver; }
    cChannel* sourceChannel() const { return mSourceChannel; }
    cChannel* returnChannel() const { return mReturnChannel; }
    cChannel* sendChannel() const { return mSendChannel; }
    UBYTE appliedChannelIndex() const { return mAppliedChannel; }
    UBYTE fxReturnChannelIndex() const { return UBYTE(kFirstFxReturn + mUnit); }
    eFXRoutingMode appliedRoutingMode() const { return eFXRoutingMode(mAppliedRoutingMode); }
    UBYTE Unit() const { return mUnit; }

    Q_INVOKABLE void setRouteMode(int index);
    Q_INVOKABLE void setSourceType(int type);
    Q_INVOKABLE void setSourceModelIndex(int index);
    Q_INVOKABLE void setInsertSourceTypeIndex(int index);
    Q_INVOKABLE void setDirectOutSourceTypeIndex(int index);
    Q_INVOKABLE void cancelChanges();
    Q_INVOKABLE void applyChanges();

    const char* GetName() const override { return "cQtFxBackPanelDriver"; }
    void ActionTick() override;
    void EntrypointMessage(cCMNetMessage& msg) override;
    void OtherCMNetMessage(UBYTE dest, cCMNetMessage& msg);

signals:
    void directOutModelChanged();
    void channelModelChanged();
    void showApplyCancelChanged();
    void applyEnabledChanged();
    void insertInfoTextChanged();
    void sourceTrimDriverChanged();
    void sourceSendDriverChanged();
    void returnSendDriverChanged();
    void sourceTrimCCDriverChanged();
    void sourceSendCCDriverChanged();
    void returnSendCCDriverChanged();
    void returnPeqInDriverChanged();
    void insertInDriverChanged();
    void sourceChannelChanged();
    void returnChannelChanged();
    void sendChannelChanged();
    void appliedChannelIndexChanged();
    void fxReturnChannelIndexChanged();
    void appliedRoutingModeChanged();
    void DrvConfigChanged();
    void UpdateFxRoute(UBYTE RoutingMode, UBYTE Channel, bool bForceModelUpdate = false);

public slots:
    void UpdateFxRouteSlot(UBYTE RoutingMode, UBYTE Channel, bool bForceModelUpdate);

private:
    void SelectUnit(UBYTE unit);
    // The unit's input route from the mirror, then UpdateFXRouting.
    void ReadRouting(bool force);
    cMenuModel* UnitDirectOutMenu() const;
    void EnsureDirectOutMenu();
    // Lists the channels of the source's type; returns its UI type (-1: none).
    int SelectSourceChannel(int channelIndex, bool force);
    void UpdateShowApplyCancel();
    // Whether the menus name a source channel wherever the mode needs one.
    bool SourceChosen() const;
    void SetInsertInfoText(const QString& text);
    void BindDrivers();
    void SendRoute(const sFxRoute& route);
    void SendRouterMessage(UBYTE param, UBYTE srcIndex, UBYTE srcType, UBYTE sinkIndex, UBYTE sinkType);
    cChannel* MenuChannel() const;
    static int FirstChannelOfSourceType(int type);

    cChannelManager* mChannels;
    cDriverCleaner* mCleaner;
    UBYTE mUnit = kNoChannel;
    bool mActive = false;

    cMenuModel* mRoutingModeMenu;
    cMenuModel* mInsertTypeMenu;
    cMenuModel* mDirectOutFxMenu;
    cMenuModel* mDirectOutNoFxMenu;
    cMenuModel* mChannelMenu;
    cMenuModel* mDirectOutMenu = nullptr;
    int mListedType = -1;

    int mApplied[4] = {-1, -1, -1, -1};  // routing mode, insert type, direct out, channel
    UBYTE mAppliedChannel = kNoChannel;
    int mAppliedRoutingMode = FX_ROUTING_MODE_UNASSIGNED;
    QString mInsertInfoText;
    bool mShowApplyCancel = false;
    bool mApplyEnabled = false;

    cParamDriver* mSourceTrimDriver = nullptr;
    cParamDriver* mSourceSendDriver = nullptr;
    cParamDriver* mReturnSendDriver = nullptr;
    cNonLinearCCDriver* mSourceTrimCCDriver = nullptr;
    cNonLinearCCDriver* mSourceSendCCDriver = nullptr;
    cNonLinearCCDriver* mReturnSendCCDriver = nullptr;
    cParamDriver* mReturnPeqInDriver = nullptr;
    cParamDriver* mInsertInDriver = nullptr;
    cChannel* mSourceChannel = nullptr;
    cChannel* mReturnChannel = nullptr;
    cChannel* mSendChannel = nullptr;

    cCMNetMessage mMessage;        // 7-byte route messages
    cCMNetMessage mInsertMessage;  // the 23-byte insert message
    cDriverMutex mMutex;
    std::vector<sFxRoute> mQueue;  // under the mutex
    bool mPending = false;         // under the mutex
};
