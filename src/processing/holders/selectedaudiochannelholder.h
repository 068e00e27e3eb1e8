// The processing drivers of the selected audio channel: one holder per
// processing block, each made at the first selection and retargeted at
// every later one, so that the pages stay bound to the same objects while
// only the values change.  The selection manager owns the one instance.
//
// The blocks whose holders are not in the tree yet keep their property
// (typed QObject* until their class comes) and stay null.
//
// GUI thread.  The owner holds the global lock around construction and
// UpdateDrivers; the destructor takes it and releases every block holder in
// declaration order, each property null when its notify signal fires.
#pragma once

#include <functional>

#include "drivers/ownership/driverholder.h"
#include "drivers/ownership/propertycleaner.h"
#include "processing/dynamics/compholder.h"
#include "processing/dynamics/gateholder.h"
#include "processing/eq/hpfholders.h"
#include "processing/eq/peqholder.h"
#include "processing/fx/fxholder.h"
#include "processing/holders/geqholder.h"
#include "processing/holders/preampholder.h"
#include "processing/holders/preampmodelholder.h"

// The makers of the block holders whose classes live in the routing layer
// above: each is called with (channel, channel manager as owner, parent)
// under the global lock.  A maker left empty leaves its block null.
struct sRoutingBlockMakers
{
    std::function<cDriverHolder*(cChannel*, cChannelManager*, QObject*)> insertHolder;
    std::function<cDriverHolder*(cChannel*, cChannelManager*, QObject*)> routingSettingsHolder;
    // The FX unit's routing editor, handed to the FX holder.
    tFxRoutingEditorMaker fxRoutingEditor;
};

class cSelectedAudioChannelDriverHolder : public cDriverHolder
{
    Q_OBJECT
    Q_PROPERTY(cPreampDriverHolder* preampDriverHolder READ preampDriverHolder NOTIFY preampDriverHolderChanged)
    Q_PROPERTY(cCompDriverHolder* compDriverHolder READ compDriverHolder NOTIFY compDriverHolderChanged)
    Q_PROPERTY(cGateDriverHolder* gateDriverHolder READ gateDriverHolder NOTIFY gateDriverHolderChanged)
    Q_PROPERTY(cGEQDriverHolder* geqDriverHolder READ geqDriverHolder NOTIFY geqDriverHolderChanged)
    Q_PROPERTY(cPEQDriverHolder* peqDriverHolder READ peqDriverHolder NOTIFY peqDriverHolderChanged)
    Q_PROPERTY(cHPFDriverHolder* hpfDriverHolder READ hpfDriverHolder NOTIFY hpfDriverHolderChanged)
    Q_PROPERTY(cAMMSideChainDriverHolder* ammSideChainDriverHolder READ ammSideChainDriverHolder NOTIFY
                   ammSideChainDriverHolderChanged)
    Q_PROPERTY(QObject* insertDriverHolder READ insertDriverHolder NOTIFY insertDriverHolderChanged)
    Q_PROPERTY(cFXDriverHolder* fxDriverHolder READ fxDriverHolder NOTIFY fxDriverHolderChanged)
    Q_PROPERTY(cPreampModelDriverHolder* preampModelDriverHolder READ preampModelDriverHolder NOTIFY
                   preampModelDriverHolderChanged)
    Q_PROPERTY(
        QObject* routingSettingsDriverHolder READ routingSettingsDriverHolder NOTIFY routingSettingsDriverHolderChanged)

public:
    // No parent: the selection manager owns it.
    cSelectedAudioChannelDriverHolder(cChannel* channel, cChannelManager* owner, QObject* parent = nullptr,
                                      sRoutingBlockMakers routingMakers = {});
    ~cSelectedAudioChannelDriverHolder() override;

    // For an input, mix, FX or Main LR strip: each block holder in the order
    // preamp, comp, gate, geq, peq, hpf, insert, fx, preampModel,
    // ammSideChain, routingSettings is retargeted, or made (and announced)
    // the first time.  Any other channel, or none, changes nothing.
    void UpdateDrivers(cChannel* channel) override;

    // The maker the composition root hands to the channel model.
    static cDriverHolder* Make(cChannel* channel, cChannelManager* owner);

    cPreampDriverHolder* preampDriverHolder() const { return mPreampDriverHolder; }
    cCompDriverHolder* compDriverHolder() const { return mCompDriverHolder; }
    cGateDriverHolder* gateDriverHolder() const { return mGateDriverHolder; }
    cGEQDriverHolder* geqDriverHolder() const { return mGeqDriverHolder; }
    cPEQDriverHolder* peqDriverHolder() const { return mPeqDriverHolder; }
    cHPFDriverHolder* hpfDriverHolder() const { return mHpfDriverHolder; }
    cAMMSideChainDriverHolder* ammSideChainDriverHolder() const { return mAmmSideChainDriverHolder; }
    QObject* insertDriverHolder() const { return mInsertDriverHolder; }
    cFXDriverHolder* fxDriverHolder() const { return mFxDriverHolder; }
    cPreampModelDriverHolder* preampModelDriverHolder() const { return mPreampModelDriverHolder; }
    QObject* routingSettingsDriverHolder() const { return mRoutingSettingsDriverHolder; }

signals:
    void preampDriverHolderChanged();
    void compDriverHolderChanged();
    void gateDriverHolderChanged();
    void geqDriverHolderChanged();
    void peqDriverHolderChanged();
    void hpfDriverHolderChanged();
    void ammSideChainDriverHolderChanged();
    void insertDriverHolderChanged();
    void fxDriverHolderChanged();
    void preampModelDriverHolderChanged();
    void routingSettingsDriverHolderChanged();

private:
    // Retargets the block holder in *slot, or makes it, registers it and
    // emits `notify`.
    template <class H>
    void UpdateBlock(H** slot, void (cSelectedAudioChannelDriverHolder::*notify)(), cChannel* channel);
    // The same for a block made through a routing maker.
    void UpdateRoutingBlock(cDriverHolder** slot, void (cSelectedAudioChannelDriverHolder::*notify)(),
                            const std::function<cDriverHolder*(cChannel*, cChannelManager*, QObject*)>& make,
                            cChannel* channel);

    cPropertyCleaner* mCleaner;
    cPreampDriverHolder* mPreampDriverHolder = nullptr;
    cCompDriverHolder* mCompDriverHolder = nullptr;
    cGateDriverHolder* mGateDriverHolder = nullptr;
    cGEQDriverHolder* mGeqDriverHolder = nullptr;
    cPEQDriverHolder* mPeqDriverHolder = nullptr;
    cHPFDriverHolder* mHpfDriverHolder = nullptr;
    cPreampModelDriverHolder* mPreampModelDriverHolder = nullptr;
    cAMMSideChainDriverHolder* mAmmSideChainDriverHolder = nullptr;
    cDriverHolder* mInsertDriverHolder = nullptr;
    cFXDriverHolder* mFxDriverHolder = nullptr;
    cDriverHolder* mRoutingSettingsDriverHolder = nullptr;
    sRoutingBlockMakers mRoutingMakers;
};
