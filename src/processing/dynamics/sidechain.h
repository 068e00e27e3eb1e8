// The side chain of a dynamics block (gate or compressor): the key filter
// (type, frequency, in) and the choice of the key source.  The source is
// sent as a parameter of the block; which source is current is learnt from
// the console's route into the block's side-chain sink, so a choice comes
// back to the menu only through the route message that answers it.
//
// cSideChainDriverPackage lives on the GUI thread and is made, retargeted
// and destroyed inside its owner's locked work.  cSideChainRoutingDriver
// handles messages and ticks on the dispatch thread; its cached source is
// guarded by its own mutex and UpdateRoutingDataSignal is emitted with the
// mutex released (queued to the package when emitted there).
#pragma once

#include <QObject>

#include "drivers/core/drivermutex.h"
#include "drivers/core/kodriverbase.h"
#include "drivers/faces/paramdriverfaces.h"
#include "drivers/ownership/driverholder.h"
#include "drivers/ownership/propertycleaner.h"
#include "listmodels/menus/menumodel.h"

class cRoutingRecipient;

class cSideChainRoutingDriver : public QObject, public cKoDriverBase
{
    Q_OBJECT

public:
    static constexpr UBYTE kSourceTypeChannel = 13;

    // Global lock held.  Registers, builds the message and reads the route.
    cSideChainRoutingDriver(UBYTE ownChannel, eRegistryDest dest, UBYTE sinkType, UBYTE sourceParam,
                            eCMNetObjectScanStyle style);

    const char* GetName() const override { return "cSideChainRoutingDriver"; }
    // Sends the block's source parameter: the cached index for a channel
    // source, the own channel for an unassigned one (self keyed).
    void ActionTick() override;
    void EntrypointMessage(cCMNetMessage& msg) override;

    // Global lock held: moves the driver to another block channel, registers
    // again and reads the route.
    void SetChannel(UBYTE ownChannel);
    // A new source; one scan when it differs from the cached one.
    void SetSource(UWORD index, UBYTE type);
    // Reads the route into the sink, caches it and tells the package.
    void ReadRoute();

    UBYTE OwnChannel() const { return mOwnChannel; }
    UWORD CachedIndex() const;
    UBYTE CachedType() const;

signals:
    void UpdateRoutingDataSignal(UWORD Channel, UWORD Index, UBYTE Type);

private:
    void Attach();

    eRegistryDest mDest;
    UBYTE mSinkType;
    UBYTE mSourceParam;
    UBYTE mOwnChannel;
    cRoutingRecipient* mRouter;
    mutable cDriverMutex mMutex;
    UWORD mIndex = 0;                  // under mMutex
    UBYTE mType = kSourceTypeChannel;  // under mMutex
};

class cSideChainDriverPackage : public QObject, public cDriverHolderInterface
{
    Q_OBJECT
    Q_PROPERTY(cParamDriver* scFilterType READ scFilterType NOTIFY scFilterTypeChanged)
    Q_PROPERTY(cParamDriver* scFilterFreq READ scFilterFreq NOTIFY scFilterFreqChanged)
    Q_PROPERTY(cParamDriver* scFilterIn READ scFilterIn NOTIFY scFilterInChanged)
    Q_PROPERTY(cMenuModel* scRoutingModel READ scRoutingModel NOTIFY scRoutingModelChanged)

public:
    // Filter types of the key filter and their frequency codes.
    enum ePassFilterRange
    {
        HPF = 11,
        HPF_MIN = 10699,  // 20 Hz
        HPF_MAX = 47406,  // 5 kHz
        BPF = 8,
        BPF_MIN = 22611,  // 120 Hz
        BPF_MAX = 52014,  // 10 kHz
        LPF = 10,
        LPF_MIN = 22611,  // 120 Hz
        LPF_MAX = 56622,  // 20 kHz
    };
    Q_ENUM(ePassFilterRange)

    // Global lock held.
    cSideChainDriverPackage(cChannelManager* owner, eRegistryDest dest, UBYTE sinkType, UBYTE sourceParam,
                            UBYTE filterTypeParam, UBYTE filterFreqParam, UBYTE filterInParam, cChannel* channel,
                            QObject* parent);
    // Takes the global lock.
    ~cSideChainDriverPackage() override;

    // Retargets the filter drivers, rebuilds the source menu and reads the
    // route of the new channel.  Null or non-processing channels change nothing.
    void UpdateDrivers(cChannel* channel) override;
    // Chooses row `index` of the source menu; outside the rows ignored.
    Q_INVOKABLE void setRoutingIndex(int index);

    cParamDriver* scFilterType() const { return mFilterType; }
    cParamDriver* scFilterFreq() const { return mFilterFreq; }
    cParamDriver* scFilterIn() const { return mFilterIn; }
    cMenuModel* scRoutingModel() const { return mRoutingModel; }
    cSideChainRoutingDriver* RoutingDriver() const { return mRoutingDriver; }

signals:
    void scFilterTypeChanged();
    void scFilterFreqChanged();
    void scFilterInChanged();
    void scRoutingModelChanged();

public slots:
    // The current source of channel Channel's side chain: its row becomes
    // current; a source no row holds is logged and keeps the row.
    void UpdateRoutingDataSlot(UWORD Channel, UWORD Index, UBYTE Type);
    void MixerConfigChangedSlot();
    void RoutingSourceIndexChangedSlot() {}

private:
    void BuildSourceMenu();

    cChannelManager* mOwner;
    eRegistryDest mDest;
    UBYTE mFilterTypeParam;
    UBYTE mFilterFreqParam;
    UBYTE mFilterInParam;
    UBYTE mOwnChannel = 0;
    cDriverCleaner* mCleaner;
    cSideChainRoutingDriver* mRoutingDriver = nullptr;
    cMenuModel* mRoutingModel = nullptr;
    cParamDriver* mFilterType = nullptr;
    cParamDriver* mFilterFreq = nullptr;
    cParamDriver* mFilterIn = nullptr;
};
