// The insert editor of one channel at a time: menus for the send (left and
// right), the return and the level, prepared by the user and sent as one
// DEST_INSERT parameter 13 message (typed framing, 23 bytes) on apply;
// cancel restores the menus to the insert in force, unassign clears it.
//
// Beside the menus: what the insert in force is (current texts) and what
// else already uses each chosen socket (assignment texts).
//
// GUI thread, except EntrypointMessage (dispatch thread), which only copies
// the channel's insert from the mirror under the driver's mutex and signals.
#pragma once

#include <QObject>
#include <QString>

#include "drivers/core/drivermutex.h"
#include "drivers/core/kodriverbase.h"
#include "listmodels/menus/menumodel.h"
#include "mirror/state/nvchannel.h"
#include "protocol/wire/message.h"

class cChannelManager;

class cQtInsertDriver : public QObject, public cKoDriverBase
{
    Q_OBJECT
    Q_PROPERTY(cMenuModel* returnTypeModel READ returnTypeModel CONSTANT)
    Q_PROPERTY(cMenuModel* sendLTypeModel READ sendLTypeModel CONSTANT)
    Q_PROPERTY(cMenuModel* sendRTypeModel READ sendRTypeModel CONSTANT)
    Q_PROPERTY(cMenuModel* insertLevelModel READ insertLevelModel CONSTANT)
    Q_PROPERTY(cMenuModel* returnIndexModel READ returnIndexModel NOTIFY returnIndexModelChanged)
    Q_PROPERTY(cMenuModel* sendLIndexModel READ sendLIndexModel NOTIFY sendLIndexModelChanged)
    Q_PROPERTY(cMenuModel* sendRIndexModel READ sendRIndexModel NOTIFY sendRIndexModelChanged)
    Q_PROPERTY(QString leftSendAssignment READ leftSendAssignment NOTIFY leftSendAssignmentChanged)
    Q_PROPERTY(QString rightSendAssignment READ rightSendAssignment NOTIFY rightSendAssignmentChanged)
    Q_PROPERTY(QString returnAssignment READ returnAssignment NOTIFY returnAssignmentChanged)
    Q_PROPERTY(QString currentLeftSend READ currentLeftSend NOTIFY currentLeftSendChanged)
    Q_PROPERTY(QString currentRightSend READ currentRightSend NOTIFY currentRightSendChanged)
    Q_PROPERTY(QString currentReturn READ currentReturn NOTIFY currentReturnChanged)
    Q_PROPERTY(bool isFxUnit READ isFxUnit NOTIFY isFxUnitChanged)
    Q_PROPERTY(bool isDirty READ isDirty NOTIFY isDirtyChanged)
    Q_PROPERTY(bool unassigned READ unassigned NOTIFY unassignedChanged)
    Q_PROPERTY(bool applyEnabled READ applyEnabled NOTIFY applyEnabledChanged)
    // While Apply is not offered: what the menus lack for it; empty while
    // it is.
    Q_PROPERTY(QString applyHint READ applyHint NOTIFY applyEnabledChanged)
    Q_PROPERTY(bool insertBroken READ insertBroken NOTIFY insertBrokenChanged)
    Q_PROPERTY(bool bypassEnabled READ bypassEnabled NOTIFY bypassEnabledChanged)

public:
    static constexpr UBYTE kParamInsertAssignment = 13;
    static constexpr UBYTE kParamInsertSinkChanged = 14;
    static constexpr ULONG kMessageLength = 23;
    // Routing types of the menus.
    static constexpr int kReturnFxUnit = 24;
    static constexpr int kSendFxUnit = 43;

    cQtInsertDriver(cChannelManager* channels, UBYTE channel, QObject* parent);
    ~cQtInsertDriver() override;

    // Points the editor at a channel: registrations, socket menus (rebuilt
    // when the stereo state changed or `force`), then the insert in force.
    void Retarget(UBYTE channel, bool force);
    UBYTE Channel() const { return mChannel; }

    cMenuModel* returnTypeModel() const { return mReturnType; }
    cMenuModel* sendLTypeModel() const { return mSendLType; }
    cMenuModel* sendRTypeModel() const { return mSendRType; }
    cMenuModel* insertLevelModel() const { return mLevel; }
    cMenuModel* returnIndexModel() const { return mReturnIndex; }
    cMenuModel* sendLIndexModel() const { return mSendLIndex; }
    cMenuModel* sendRIndexModel() const { return mSendRIndex; }
    QString leftSendAssignment() const { return mLeftSendAssignment; }
    QString rightSendAssignment() const { return mRightSendAssignment; }
    QString returnAssignment() const { return mReturnAssignment; }
    QString currentLeftSend() const { return mCurrentLeftSend; }
    QString currentRightSend() const { return mCurrentRightSend; }
    QString currentReturn() const { return mCurrentReturn; }
    bool isFxUnit() const { return mIsFxUnit; }
    bool isDirty() const;
    bool unassigned() const { return mApplied.sendLeft.type == 0; }
    bool applyEnabled() const;
    QString applyHint() const;
    bool insertBroken() const { return mInsertBroken; }
    bool bypassEnabled() const { return mBypassEnabled; }

    Q_INVOKABLE void apply();
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void unassign();

    const char* GetName() const override { return "cQtInsertDriver"; }
    void ActionTick() override;
    void EntrypointMessage(cCMNetMessage& msg) override;

signals:
    void returnIndexModelChanged();
    void sendLIndexModelChanged();
    void sendRIndexModelChanged();
    void leftSendAssignmentChanged();
    void rightSendAssignmentChanged();
    void returnAssignmentChanged();
    void currentLeftSendChanged();
    void currentRightSendChanged();
    void currentReturnChanged();
    void isFxUnitChanged();
    void isDirtyChanged();
    void unassignedChanged();
    void applyEnabledChanged();
    void insertBrokenChanged();
    void bypassEnabledChanged();
    void InsertNVDataChangedSignal();
    void InvalidateMenuSignal();

public slots:
    void ReturnTypeChangedSlot();
    void SendLTypeChangedSlot();
    void SendRTypeChangedSlot();
    void dirtyStateInvalidSlot();
    void InsertNVDataChangedSlot();
    void InvalidateMenuSlot();

private:
    struct sInsert
    {
        sNVRouting ret{};
        sNVRouting sendLeft{};
        sNVRouting sendRight{};
        UBYTE level = 0;
    };
    enum eSocketMenu
    {
        kReturnLocal,
        kReturnTovel,
        kReturnUsb,
        kReturnIo,
        kSendLLocal,
        kSendLTovel,
        kSendLUsb,
        kSendLIo,
        kFxUnits,
        kSendRLocal,
        kSendRTovel,
        kSendRUsb,
        kSendRIo,
        kNumSocketMenus
    };

    void RebuildSocketMenus(bool force);
    void ReadMirror();
    // The socket menu of a routing type, or the empty menu.
    cMenuModel* ReturnMenuFor(int type) const;
    cMenuModel* SendMenuFor(int type, bool left) const;
    void SetMenu(cMenuModel** slot, cMenuModel* menu, void (cQtInsertDriver::*notify)());
    void UpdateRoute(cMenuModel* typeMenu, cMenuModel** socketMenu, const sNVRouting& route);
    void UpdateFxUnitState(bool fromSend);
    void SetFxUnit(bool fx);
    void NotifyDirty();
    void UpdateCurrentTexts();
    void UpdateUsageTexts();
    void SetText(QString* text, const QString& value, void (cQtInsertDriver::*notify)());
    void SetBool(bool* flag, bool value, void (cQtInsertDriver::*notify)());
    void UpdateBypassAndBroken(const sInsert& insert);
    QString ChannelText(int globalIndex, bool pairName) const;
    QString SinkUsage(int type, int index) const;
    bool Stereo() const { return mStereo; }

    static int Value(const cMenuModel* menu);

    cChannelManager* mChannels;
    UBYTE mChannel = 0;
    bool mStereo = false;
    bool mMenusBuilt = false;
    cDriverMutex mMutex;
    sInsert mNV;  // under the mutex
    sInsert mApplied;

    cMenuModel* mReturnType;
    cMenuModel* mSendLType;
    cMenuModel* mSendRType;
    cMenuModel* mLevel;
    cMenuModel* mEmpty;
    cMenuModel* mSockets[kNumSocketMenus] = {};
    // The return menus of a stereo channel (socket pairs), beside the mono
    // ones at kReturnLocal..kReturnIo: a move between mono and stereo
    // channels only switches between the two.
    cMenuModel* mStereoReturns[kReturnIo + 1] = {};
    cMenuModel* mReturnIndex;
    cMenuModel* mSendLIndex;
    cMenuModel* mSendRIndex;

    QString mLeftSendAssignment;
    QString mRightSendAssignment;
    QString mReturnAssignment;
    QString mCurrentLeftSend;
    QString mCurrentRightSend;
    QString mCurrentReturn;
    bool mIsFxUnit = false;
    bool mInsertBroken = false;
    bool mBypassEnabled = false;
    bool mNotifyDirty = false;
    bool mFxLink = true;

    cCMNetMessage mMessage;
};
