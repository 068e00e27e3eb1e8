// Helpers of the mixer, gang and copy/paste/reset tests: a live hub over a
// built-in-like default state with the three recipients in their slots, the
// registry's paste and gang-copy routing as the console family hub does it,
// a recording listener and message builders.
#pragma once

#include <QByteArray>
#include <QList>
#include <cstring>
#include <memory>

#include "mirror/channels/channeltable.h"
#include "mirror/live/livestate.h"
#include "mirror/live/livesystem.h"
#include "mirror/recipients/channelfieldmask.h"
#include "mirror/recipients/comprecipient.h"
#include "mirror/recipients/copypastereset.h"
#include "mirror/recipients/gangmanagerrecipient.h"
#include "mirror/recipients/mixerrecipient.h"
#include "mirror/state/nvdata.h"
#include "mirror/state/scene.h"
#include "protocol/core/endpoint.h"
#include "protocol/core/system.h"
#include "protocol/wire/destinations.h"
#include "protocol/wire/message.h"

// The registry side of the console family hub that these recipients rely on:
// paste and reset data (parameter 5) go to the live state, gang copies
// (parameter 8) to the gang recipient, then the registry's listeners.
class cTestHub : public cCMNetLiveSystem
{
public:
    using cCMNetLiveSystem::cCMNetLiveSystem;

    void EntrypointMessage(cCMNetMessage& msg, cCMNetObject* sender) override
    {
        if (msg.mType == TD_MT_PARAM && msg.GetLength() >= 7) {
            if (msg[2] == 5) {
                if (msg[3] != CPR_TYPE_SCENE)
                    NVData().EntrypointMessage(msg);
                Inform(msg, sender);
            } else if (msg[2] == 8) {
                mRecipients[DEST_GANG_MANAGER]->EntrypointMessage(msg, sender);
                Inform(msg, sender);
            }
        }
        cCMNetLiveSystem::EntrypointMessage(msg, sender);
    }
};

// Keeps every message it is told.
class cSpy : public cCMNetObject
{
public:
    void EntrypointMessage(cCMNetMessage& msg) override
    {
        got.append(QByteArray(reinterpret_cast<const char*>(msg.GetData()), int(msg.GetLength())));
    }
    const char* GetName() const override { return "cSpy"; }
    QList<QByteArray> got;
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
    for (int c = 0; c < NV_NUM_CHANNELS; ++c) {
        d.channels[c].gangIndex = 255;
        for (int m = 0; m < NV_NUM_SEND_SLOTS; ++m)
            d.sends[c][m].pan = 37;
    }
}

// The hub with the live state, the initial (built-in default) scene and the
// mixer, copy/paste/reset and gang recipients.  Heap only.
struct cMixerFixture
{
    std::unique_ptr<cScene> initial;
    cTestHub* hub = nullptr;
    cMixerRecipient* mixer = nullptr;
    cCopyPasteResetRecipient* cpr = nullptr;
    cGangManagerRecipient* gang = nullptr;

    cMixerFixture()
    {
        initial = std::make_unique<cScene>();
        FillDefaultState(initial->Data());
        RebuildChannelTable(initial->Data());
        hub = new cTestHub(*initial, nullptr);
        CMNetSetSystem(hub);
        cNVData* nv = &hub->NVData();
        mixer = new cMixerRecipient(nv);
        cpr = new cCopyPasteResetRecipient(nv);
        gang = new cGangManagerRecipient(nv);
        hub->mRecipients[DEST_MIXER] = mixer;
        hub->mRecipients[DEST_COPYPASTERESET] = cpr;
        hub->mRecipients[DEST_GANG_MANAGER] = gang;
        hub->mOffline = true;
    }
    ~cMixerFixture()
    {
        CMNetSetSystem(nullptr);
        delete hub;
        ResetChannelTable();
    }
    cMixerFixture(const cMixerFixture&) = delete;
    cMixerFixture& operator=(const cMixerFixture&) = delete;

    sNVData& live() { return hub->NVData().Data(); }
    // The hub's own copy of the built-in default state.
    sNVData& init() { return const_cast<cScene&>(hub->InitialScene()).Data(); }

    // Defines gang g with the given members and selection through a message.
    void defineGang(UBYTE g, ULONG selection, std::initializer_list<UBYTE> members)
    {
        const ULONG listed = ULONG(members.size() > 12 ? members.size() : 12);
        cCMNetMessage m(12 + listed, TD_MT_PARAM);
        m[0] = DEST_GANG_MANAGER;
        m[1] = DEST_GANG_MANAGER;
        m[2] = PARAM_GANG_MANAGER_DEFINITION;
        m[3] = g;
        WriteLE32(m.GetData() + 7, selection);
        m[11] = UBYTE(members.size());
        std::memset(m.GetData() + 12, 255, listed);
        ULONG i = 12;
        for (UBYTE c : members)
            m[i++] = c;
        hub->SendLocalMessage(m, nullptr);
    }
};

inline QByteArray Snapshot(const sNVData& d)
{
    return QByteArray(reinterpret_cast<const char*>(&d), int(sizeof d));
}

// A 7-byte parameter message with a 16-bit value.
inline cCMNetMessage Param7(UBYTE dest, UBYTE param, UBYTE channel, UBYTE mix, UWORD value)
{
    cCMNetMessage m(7, TD_MT_PARAM);
    m[0] = dest;
    m[1] = dest;
    m[2] = param;
    m[3] = channel;
    m[4] = mix;
    WriteLE16(m.GetData() + 5, value);
    return m;
}

// The hub's base-parameter broadcast form: type 0, byte 2 the parameter,
// bytes 3-6 the value.
inline cCMNetMessage BaseParam(UBYTE param, ULONG value)
{
    cCMNetMessage m(7, 0);
    m[2] = param;
    WriteLE32(m.GetData() + 3, value);
    return m;
}
