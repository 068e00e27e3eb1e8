// What the I/O patch tests share: the drivers' bench (the family hub over
// the KX7 template, offline, a recording network hook, ticks by hand), a
// private settings store, and a channel manager on the hub's identity.
#pragma once

#include <QCoreApplication>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "channels/strips/audiochannel.h"
#include "channels/strips/channelmanager.h"
#include "support/driverfixture.h"
#include "support/hubfixture.h"

class PatchBench
{
public:
    PatchBench(const QTemporaryDir& store, const char* name)
    {
        qputenv("XDG_CONFIG_HOME", store.path().toLocal8Bit());
        QCoreApplication::setOrganizationName(QStringLiteral("NorvikIOPatchTest"));
        QCoreApplication::setApplicationName(QString::fromLatin1(name));
        hub = std::make_unique<DriverFixture>();
        hub->Hub().SetBoxInfo(DriverFixture::kBoxKX7, 1, 6, 0, 0, 0);
        channels = std::make_unique<cChannelManager>(&hub->Hub().BoxInfo(), nullptr);
    }
    ~PatchBench()
    {
        channels.reset();
        hub.reset();
    }

    // What the recipients tell their listeners after a recall or a
    // whole-state update (dest, param, key 0), without its payload.
    void Broadcast(UBYTE dest, UBYTE param, UBYTE byte4 = 0) const
    {
        cCMNetLocker lock;
        cCMNetMessage msg = Param7(dest, param, 0, byte4, 0);
        hub->Recipient(dest)->InformListeners(param, 0, msg, nullptr);
    }
    void WholeStateUpdate() const { Broadcast(DEST_REGISTRY, PARAM_BASE_NV_UPDATE); }
    // The console patches a source (index, type) to a sink (index, type).
    void RouteFromConsole(UBYTE srcIndex, UBYTE srcType, UBYTE sinkIndex, UBYTE sinkType) const
    {
        hub->FromConsole(ParamLong(
            DEST_ROUTER, 13, ULONG(srcIndex) | ULONG(srcType) << 8 | ULONG(sinkIndex) << 16 | ULONG(sinkType) << 24));
    }
    cAudioChannel* Input(int n) const { return channels->GetAudioChannelByIndex(n - 1); }
    // The frames the console would have received, "F7 0B ..." each; cleared.
    QStringList TakeFrames() const
    {
        QStringList out;
        for (const QByteArray& frame : hub->network.frames())
            out << QString::fromLatin1(frame.toHex(' ').toUpper());
        hub->network.clear();
        return out;
    }

    std::unique_ptr<DriverFixture> hub;
    std::unique_ptr<cChannelManager> channels;
};
