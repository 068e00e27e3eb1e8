// What the holder tests share: the drivers' bench (the family hub over the
// KX7 template, offline, with a recording network hook), a private settings
// store, and a channel manager built with the real holder maker, so its
// selection manager owns the selected-channel holder from Main LR on.
#pragma once

#include <QCoreApplication>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "channels/strips/audiochannel.h"
#include "channels/strips/channelmanager.h"
#include "processing/holders/selectedaudiochannelholder.h"
#include "support/driverfixture.h"
#include "support/hubfixture.h"

class HolderBench
{
public:
    // `makers` empty: the processing layer's own selected-channel maker.
    explicit HolderBench(const QTemporaryDir& store, const char* name, sChannelHolderMakers makers = {})
    {
        qputenv("XDG_CONFIG_HOME", store.path().toLocal8Bit());
        QCoreApplication::setOrganizationName(QStringLiteral("NorvikHoldersTest"));
        QCoreApplication::setApplicationName(QString::fromLatin1(name));
        hub = std::make_unique<DriverFixture>();
        hub->Hub().SetBoxInfo(DriverFixture::kBoxKX7, 1, 6, 0, 0, 0);
        if (!makers.selectedChannel)
            makers.selectedChannel = &cSelectedAudioChannelDriverHolder::Make;
        channels = std::make_unique<cChannelManager>(&hub->Hub().BoxInfo(), nullptr, std::move(makers));
    }
    ~HolderBench()
    {
        channels.reset();
        hub.reset();
    }

    cSelectionManager* Selection() const { return channels->selected(); }
    cSelectedAudioChannelDriverHolder* Holder() const
    {
        return qobject_cast<cSelectedAudioChannelDriverHolder*>(Selection()->channelDrivers());
    }
    // Strip n (from 1) of a type.
    cAudioChannel* Audio(cChannel::eUIChannelType type, int n) const
    {
        const cChannelManager::tChannelList* list = channels->GetChannelList(type);
        return qobject_cast<cAudioChannel*>(list != nullptr && n <= list->count() ? list->items().at(n - 1) : nullptr);
    }
    void Select(cChannel* channel) const { Selection()->setChannel(channel); }
    // A parameter message from the console, drained here.
    void FromConsole(UBYTE dest, UBYTE param, UBYTE ch, UBYTE mix, UWORD value) const
    {
        hub->FromConsole(Param7(dest, param, ch, mix, value));
    }
    // The console patches a source (index, type) to a sink (index, type).
    void RouteFromConsole(UBYTE srcIndex, UBYTE srcType, UBYTE sinkIndex, UBYTE sinkType) const
    {
        hub->FromConsole(ParamLong(
            DEST_ROUTER, 13, ULONG(srcIndex) | ULONG(srcType) << 8 | ULONG(sinkIndex) << 16 | ULONG(sinkType) << 24));
    }
    // The frames the console would have received, "F7 0C ..." each.
    QStringList Frames() const
    {
        QStringList out;
        for (const QByteArray& frame : hub->network.frames())
            out << QString::fromLatin1(frame.toHex(' ').toUpper());
        return out;
    }

    std::unique_ptr<DriverFixture> hub;
    std::unique_ptr<cChannelManager> channels;
};
