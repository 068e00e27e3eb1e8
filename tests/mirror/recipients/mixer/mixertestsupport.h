// Helpers of the mixer, gang and copy/paste/reset tests: a live hub over a
// built-in-like default state with the three recipients in their slots, the
// registry's paste and gang-copy routing as the console family hub does it,
// a recording listener and message builders.
#pragma once

#include <cstring>
#include <initializer_list>

#include "mirror/recipients/mixer/channelfieldmask.h"
#include "mirror/recipients/mixer/copypastereset.h"
#include "mirror/recipients/mixer/gangmanagerrecipient.h"
#include "mirror/recipients/mixer/mixerrecipient.h"
#include "mirror/recipients/processing/comprecipient.h"
#include "support/hubfixture.h"

// The registry side of the console family hub that these recipients rely on:
// paste and reset data (parameter 5) go to the live state, gang copies
// (parameter 8) to the gang recipient, then the registry's listeners.
class cTestHub : public cCMNetLiveSystem
{
public:
    using cCMNetLiveSystem::cCMNetLiveSystem;

    void EntrypointMessage(cCMNetMessage& msg, cCMNetObject* sender) override
    {
        if (msg.mType == TD_MT_PARAM && msg.GetLength() >= 7)
        {
            if (msg[2] == 5)
            {
                if (msg[3] != CPR_TYPE_SCENE)
                    NVData().EntrypointMessage(msg);
                Inform(msg, sender);
            }
            else if (msg[2] == 8)
            {
                mRecipients[DEST_GANG_MANAGER]->EntrypointMessage(msg, sender);
                Inform(msg, sender);
            }
        }
        cCMNetLiveSystem::EntrypointMessage(msg, sender);
    }
};

// The standard layout: 48 inputs, 4 groups (72-75), 8 auxes (88-95), Main LR
// 104, PAFL 106, 4 FX sends (107-110), matrices from 115.
inline void StandardConfig(sNVMixerConfig& c)
{
    std::memset(&c, 0, sizeof c);
    const UBYTE cfg[10] = {0, 4, 4, 0, 0, 8, 0, 3, 1, 1};
    std::memcpy(c.config, cfg, sizeof cfg);
}

// A default-like state: every strip in no gang, sends at pan 37.
inline void FillDefaultState(sNVData& d)
{
    std::memset(&d, 0, sizeof d);
    d.version = {1, 6, 1, 1};
    d.format = 4;
    SetNVSentinels(d);
    StandardConfig(d.mixerConfig);
    for (int c = 0; c < NV_NUM_CHANNELS; ++c)
    {
        d.channels[c].gangIndex = 255;
        for (int m = 0; m < NV_NUM_SEND_SLOTS; ++m)
            d.sends[c][m].pan = 37;
    }
}

// The hub with the live state, the initial (built-in default) scene and the
// mixer, copy/paste/reset and gang recipients.  Heap only.
struct cMixerFixture : HubFixture<cTestHub>
{
    cMixerRecipient* mixer = nullptr;
    cCopyPasteResetRecipient* cpr = nullptr;
    cGangManagerRecipient* gang = nullptr;

    cMixerFixture() : HubFixture(*DefaultScene())
    {
        mixer = Install<cMixerRecipient>(DEST_MIXER);
        cpr = Install<cCopyPasteResetRecipient>(DEST_COPYPASTERESET);
        gang = Install<cGangManagerRecipient>(DEST_GANG_MANAGER);
        hub->mOffline = true;
    }

    // The built-in-like default scene, its channel table in place.
    static std::unique_ptr<cScene> DefaultScene()
    {
        auto initial = std::make_unique<cScene>();
        FillDefaultState(initial->Data());
        RebuildChannelTable(initial->Data());
        return initial;
    }

    // The hub's own copy of the built-in default state.
    sNVData& init() { return const_cast<cScene&>(hub->InitialScene()).Data(); }

    // Defines gang g with the given members and selection through a message.
    void defineGang(UBYTE g, ULONG selection, std::initializer_list<UBYTE> members)
    {
        const ULONG listed = ULONG(members.size() > 12 ? members.size() : 12);
        cCMNetMessage m = ParamMessage(DEST_GANG_MANAGER, {PARAM_GANG_MANAGER_DEFINITION, g}, 12 + listed);
        WriteLE32(m.GetData() + 7, selection);
        m[11] = UBYTE(members.size());
        std::memset(m.GetData() + 12, 255, listed);
        ULONG i = 12;
        for (UBYTE c : members)
            m[i++] = c;
        hub->SendLocalMessage(m, nullptr);
    }
};
