// The sends of the channels: one package of drivers per (source channel,
// mix) pair that has a send, the send lists of every audio channel and the
// source lists of every matrix.
//
// A send lives on DEST_MIXER at channel = the source's global index and
// mix = the mix's global index - 72: parameter 13 on/off, 14 level, 15
// pre/post, 16 pan.  Which of them a pair has comes from the send capability
// table of the channel table (row: source kind, column: mix kind).
//
// GUI thread.  Construction and UpdateDrivers run under the global lock the
// caller holds; the mixer-configuration slots and the destructors take it.
#pragma once

#include "channels/strips/channel.h"
#include "drivers/faces/paramdriverfaces.h"
#include "drivers/ownership/driverholder.h"
#include "listmodels/objectlist/qqmlobjectlistmodel.h"

class cChannelManager;

namespace sends
{
// The capability bits of the pair (source channel, mix channel); 0 when
// either is null.
UBYTE PairCaps(const cChannel* channel, const cChannel* mix);
// The send's mix number of a mix channel.
UBYTE MixNumber(const cChannel* mix);
}  // namespace sends

class cRoutingDriverPackage : public QObject
{
    Q_OBJECT
    Q_PROPERTY(cNonLinearCCDriver* levelCCDriver READ levelCCDriver NOTIFY levelCCDriverChanged)
    Q_PROPERTY(cParamDriver* levelDriver READ levelDriver NOTIFY levelDriverChanged)
    Q_PROPERTY(cParamDriver* assignDriver READ assignDriver NOTIFY assignDriverChanged)
    Q_PROPERTY(cParamDriver* preDriver READ preDriver NOTIFY preDriverChanged)
    Q_PROPERTY(cParamDriver* panDriver READ panDriver NOTIFY panDriverChanged)
    Q_PROPERTY(cChannel* channel READ channel NOTIFY channelChanged)
    Q_PROPERTY(cChannel* mix READ mix NOTIFY mixChanged)
    Q_PROPERTY(bool hasLevel READ hasLevel NOTIFY hasLevelChanged)
    Q_PROPERTY(bool hasAssign READ hasAssign NOTIFY hasAssignChanged)
    Q_PROPERTY(bool hasPrePost READ hasPrePost NOTIFY hasPrePostChanged)

public:
    static constexpr UBYTE kParamAssign = 13;
    static constexpr UBYTE kParamLevel = 14;
    static constexpr UBYTE kParamPre = 15;
    static constexpr UBYTE kParamPan = 16;

    cRoutingDriverPackage(cChannel* channel, cChannel* mix, QObject* parent);
    // Takes the global lock and deletes the five drivers, each property null
    // when its notify signal fires.
    ~cRoutingDriverPackage() override;

    // Binds the package to a pair: nothing when either is null or the pair
    // is the current one; else every driver is retargeted (or made) to
    // (source index, mix number) with the mix number as inform index, so a
    // paste of the mix's sends refreshes it whichever channel it follows.
    void SetChannelAndMix(cChannel* channel, cChannel* mix);

    cNonLinearCCDriver* levelCCDriver() const { return mLevelCCDriver; }
    cParamDriver* levelDriver() const { return mLevelDriver; }
    cParamDriver* assignDriver() const { return mAssignDriver; }
    cParamDriver* preDriver() const { return mPreDriver; }
    cParamDriver* panDriver() const { return mPanDriver; }
    cChannel* channel() const { return mChannel; }
    cChannel* mix() const { return mMix; }
    bool hasLevel() const { return mHasLevel; }
    bool hasAssign() const { return mHasAssign; }
    bool hasPrePost() const { return mHasPrePost; }

signals:
    void levelCCDriverChanged();
    void levelDriverChanged();
    void assignDriverChanged();
    void preDriverChanged();
    void panDriverChanged();
    void channelChanged();
    void mixChanged();
    void hasLevelChanged();
    void hasAssignChanged();
    void hasPrePostChanged();

private:
    void SetFlag(bool* flag, bool value, void (cRoutingDriverPackage::*notify)());
    template <class D>
    void Release(D** slot, void (cRoutingDriverPackage::*notify)());

    cNonLinearCCDriver* mLevelCCDriver = nullptr;
    cParamDriver* mLevelDriver = nullptr;
    cParamDriver* mAssignDriver = nullptr;
    cParamDriver* mPreDriver = nullptr;
    cParamDriver* mPanDriver = nullptr;
    cChannel* mChannel = nullptr;
    cChannel* mMix = nullptr;
    bool mHasLevel = false;
    bool mHasAssign = false;
    bool mHasPrePost = false;
};

using tRoutingPackageList = QQmlObjectListModel<cRoutingDriverPackage>;

// All sends of one source channel, in four owning lists and one list of
// them all (Main LR, aux mixes then groups, FX sends, matrices).  A new
// source channel or mixer configuration retargets the packages in place;
// only a list whose size changes is rebuilt (and `allSendList` with it).
class cRoutingChannelSendDriverHolder : public cDriverHolder
{
    Q_OBJECT
    Q_PROPERTY(tRoutingPackageList* lrSendList READ lrSendList CONSTANT)
    Q_PROPERTY(tRoutingPackageList* mixSendList READ mixSendList CONSTANT)
    Q_PROPERTY(tRoutingPackageList* fxSendList READ fxSendList CONSTANT)
    Q_PROPERTY(tRoutingPackageList* matrixSendList READ matrixSendList CONSTANT)
    Q_PROPERTY(tRoutingPackageList* allSendList READ allSendList CONSTANT)

public:
    cRoutingChannelSendDriverHolder(cChannel* channel, cChannelManager* owner, QObject* parent);
    ~cRoutingChannelSendDriverHolder() override;

    void UpdateDrivers(cChannel* channel) override;

    tRoutingPackageList* lrSendList() const { return mLists[kLR]; }
    tRoutingPackageList* mixSendList() const { return mLists[kMixes]; }
    tRoutingPackageList* fxSendList() const { return mLists[kFx]; }
    tRoutingPackageList* matrixSendList() const { return mLists[kMatrices]; }
    tRoutingPackageList* allSendList() const { return mAll; }

public slots:
    void MixerConfigChangedSlot();

private:
    enum eList
    {
        kLR,
        kMixes,
        kFx,
        kMatrices,
        kNumLists
    };
    // The mixes of a list in order (aux mixes before groups for kMixes).
    QList<cChannel*> Mixes(eList list) const;
    // The mixes of a list the current channel can send to.
    QList<cChannel*> Sendable(eList list) const;
    void Rebuild(eList list, const QList<cChannel*>& mixes);
    void RefillAll();

    tRoutingPackageList* mLists[kNumLists] = {};
    tRoutingPackageList* mAll = nullptr;
    cChannel* mChannel = nullptr;
};

// The sends into one matrix, seen from the matrix: Main LR apart, then one
// package per configured aux mix and group.  When the configured counts
// change the list is rebuilt, so a matrix never misses a source.
class cMatrixSourceDriverHolder : public cDriverHolder
{
    Q_OBJECT
    Q_PROPERTY(tRoutingPackageList* matrixSourceList READ matrixSourceList NOTIFY matrixSourceListChanged)
    Q_PROPERTY(cRoutingDriverPackage* matrixMainLR READ matrixMainLR NOTIFY matrixMainLRChanged)

public:
    cMatrixSourceDriverHolder(cChannel* matrix, cChannelManager* owner, QObject* parent);
    ~cMatrixSourceDriverHolder() override;

    void UpdateDrivers(cChannel* matrix) override;

    tRoutingPackageList* matrixSourceList() const { return mList; }
    cRoutingDriverPackage* matrixMainLR() const { return mMainLR; }

public slots:
    virtual void MixerConfigChangedSlot() {}

signals:
    void matrixSourceListChanged();
    void matrixMainLRChanged();

private:
    QList<cChannel*> Sources() const;

    tRoutingPackageList* mList = nullptr;
    cRoutingDriverPackage* mMainLR = nullptr;
};

// The source holder bound for good to one matrix: every matrix owns one.
class cFixedChannelMatrixSourceDriverHolder : public cMatrixSourceDriverHolder
{
    Q_OBJECT

public:
    cFixedChannelMatrixSourceDriverHolder(cChannel* matrix, cChannelManager* owner, QObject* parent);

    cChannel* matrix() const { return mMatrix; }

public slots:
    void MixerConfigChangedSlot() override;

private:
    cChannel* mMatrix;
};
