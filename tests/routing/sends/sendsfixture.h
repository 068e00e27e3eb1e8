// The routing tests' bench: the holder bench of the processing tests with
// the full channel makers, so every audio channel owns its send holder,
// every matrix its source holder, and the selected-channel holder its
// insert and routing-settings blocks.
#pragma once

#include "processing/holders/holderfixture.h"
#include "routing/sends/routingholders.h"
#include "routing/sends/routingmakers.h"
#include "routing/sends/sendpackages.h"

class SendsBench : public HolderBench
{
public:
    SendsBench(const QTemporaryDir& store, const char* name) : HolderBench(store, name, RoutingChannelHolderMakers()) {}

    cRoutingChannelSendDriverHolder* Sends(cChannel::eUIChannelType type, int n) const
    {
        cChannel* channel = type == cChannel::MAIN_LR ? static_cast<cChannel*>(channels->mainLRChannel())
                                                      : static_cast<cChannel*>(Audio(type, n));
        auto* audio = qobject_cast<cAudioChannel*>(channel);
        return audio != nullptr ? qobject_cast<cRoutingChannelSendDriverHolder*>(audio->sends()) : nullptr;
    }
    cMatrixSourceDriverHolder* Sources(int n) const
    {
        auto* matrix = qobject_cast<cMatrixChannel*>(Audio(cChannel::MATRIX, n));
        return matrix != nullptr ? qobject_cast<cMatrixSourceDriverHolder*>(matrix->sources()) : nullptr;
    }
    cRoutingSettingsDriverHolder* Settings() const
    {
        return qobject_cast<cRoutingSettingsDriverHolder*>(Holder()->routingSettingsDriverHolder());
    }
    cInsertDriverHolder* Insert() const { return qobject_cast<cInsertDriverHolder*>(Holder()->insertDriverHolder()); }
    // A notice to the listeners of (dest, param) on channel 0, as the mirror
    // gives it after a recall or whole-state update.
    void Announce(UBYTE dest, UBYTE param, UBYTE value = 0)
    {
        cCMNetLocker lock;
        cCMNetMessage msg = Param7(dest, param, value, 0, 0);
        hub->Recipient(dest)->InformListeners(param, 0, msg, nullptr);
    }
    // The mixer configuration announced as the console would after a change.
    void AnnounceConfig()
    {
        {
            cCMNetLocker lock;
            RebuildChannelTable(hub->Live());
        }
        Announce(DEST_REGISTRY, PARAM_BASE_NV_UPDATE, NV_UPDATE_MIXERCONFIG);
    }
    // Frames sent since the last call.
    QStringList Sent()
    {
        const QStringList out = Frames();
        hub->network.clear();
        return out;
    }
};
