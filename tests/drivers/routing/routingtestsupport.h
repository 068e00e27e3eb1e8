// What the routing driver tests share: the drivers' test bench (family hub
// over the KX7 state, recording network hook, ticks by hand), console
// messages written as hex, and direct access to the stored routes, the
// preamps and the channel table.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

#include "drivers/core/kodriverbase.h"
#include "mirror/channels/channeltable.h"
#include "mirror/state/nvdata.h"
#include "protocol/wire/destinations.h"
#include "support/driverfixture.h"

// A message from hex bytes ("0B 0B 0D 03 01 28 20": from byte 0 on).
inline cCMNetMessage Msg(const QString& hex, int type = TD_MT_PARAM)
{
    const QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
    return cCMNetMessage(reinterpret_cast<const UBYTE*>(bytes.constData()), ULONG(bytes.size()), UBYTE(type));
}

// A registration of one (parameter, channel) list, as a driver records it.
inline sDriverRegistration Entry(eRegistryDest dest, int param, int channel)
{
    sDriverRegistration r;
    r.destination = dest;
    r.parameter = UBYTE(param);
    r.channel = UWORD(channel);
    return r;
}

struct RoutingFixture
{
    DriverFixture bench;

    cKXCMNet2System& hub() { return bench.Hub(); }
    sNVData& live() { return bench.Live(); }
    void tickA() { bench.TickA(); }
    void clearFrames() { bench.network.clear(); }
    // Every frame handed to the console link, as hex.
    QStringList frames() const
    {
        QStringList out;
        for (const QByteArray& f : bench.network.frames())
            out.append(QString::fromLatin1(f.toHex(' ').toUpper()));
        return out;
    }

    // A console message given as hex bytes from byte 0.
    void console(const QString& hex) { bench.FromConsole(Msg(hex)); }
    // A route message from the console: parameter 13 (connect) or 12, source
    // and sink.  Online, so the router passes it on whatever it stores.
    void consoleRoute(int srcIndex, int srcType, int sinkIndex, int sinkType, int param = 13)
    {
        hub().mOffline = false;
        console(QStringLiteral("0B 0B %1 %2 %3 %4 %5")
                    .arg(Hex(param), Hex(srcIndex), Hex(srcType), Hex(sinkIndex), Hex(sinkType)));
    }
    // The scene manager's notice after a show (2) or scene (3) recall, as it
    // informs its listeners once the recalled image is applied.
    void recall(int param = 3)
    {
        cCMNetMessage msg = Msg(QStringLiteral("02 02 %1 00 00 00 00").arg(Hex(param)));
        hub().mRecipients[DEST_SCENEMANAGER]->InformListeners(UBYTE(param), 0, msg, nullptr);
    }
    // The whole-state update.
    void nvUpdate() { console(QStringLiteral("00 00 13 00 00 00 00")); }
    // The registry's notice of a library recalled into a channel (byte 4 the
    // library type), as the registry informs it once the record is applied.
    void libraryRecalled(int channel, int libraryType)
    {
        cCMNetMessage msg = Msg(QStringLiteral("00 00 04 %1 %2 00 00").arg(Hex(channel), Hex(libraryType)));
        hub().InformListeners(PARAM_BASE_LIB_RECALL, UWORD(channel), msg, nullptr);
    }

    // Writes a channel's input patch straight into the mirror.
    void patch(int channel, int srcIndex, int srcType, int flags = 0)
    {
        live().channels[channel].inputSource = sNVRouting{UWORD(srcIndex), UBYTE(srcType), UBYTE(flags)};
    }
    // The preamp gain word of a socket in the mirror.
    UWORD& gain(int socket, int type = 1) { return GetPreampForSocket(live(), ULONG(type), ULONG(socket))->gain; }
    // Links input channel (even) with the next one, or splits the pair, and
    // lays the channel table out again.
    void linkInputPair(int leftChannel, bool linked = true)
    {
        const ULONG bit = ULONG(1) << ((leftChannel / 2) % 32);
        ULONG& word = live().mixerConfig.stereo[leftChannel / 64];
        word = linked ? (word | bit) : (word & ~bit);
        RebuildChannelTable(live());
    }
    // The recipient of dest lists obj for (param, channel).
    bool listed(const cCMNetObject* obj, int dest, int param, int channel)
    {
        return hub().mRecipients[dest]->InformList(UBYTE(param), UWORD(channel)).Count(obj) != 0;
    }

    static QString Hex(int b) { return QStringLiteral("%1").arg(b & 0xFF, 2, 16, QLatin1Char('0')).toUpper(); }
};
