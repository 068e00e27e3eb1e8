// What the layer and custom strip tests share: the drivers' bench (family hub
// over the KX7 template, recording network hook, ticks by hand), a
// preferences store in a temporary folder, the channel manager and the layer
// manager built over them.
#pragma once

#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "channels/layers/layermanager.h"
#include "channels/strips/channelmanager.h"
#include "drivers/surface/layerconfigdriver.h"
#include "services/settings/persistentlocalsettings.h"
#include "support/driverfixture.h"
#include "support/hubfixture.h"
#include "support/logcapture.h"

namespace layers
{

// A row as "type:index" ("0:7" is input 8, "7:2" DCA 3), the spacer as "-".
inline QString Row(const cChannel* c)
{
    if (c == nullptr)
        return QStringLiteral("null");
    if (c->uiChannelType() == cChannel::SPACER)
        return QStringLiteral("-");
    return QStringLiteral("%1:%2").arg(int(c->uiChannelType())).arg(c->channelIndex());
}

inline QStringList Rows(const QQmlObjectListModel<cChannel>* list)
{
    QStringList out;
    if (list)
        for (const cChannel* c : list->items())
            out << Row(c);
    return out;
}

inline QString Hex(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex(' ').toUpper()); }

// Points the process's preferences at a temporary folder (call once, before
// the first use of cPersistentLocalSettings).
inline void UseTemporaryStore(const QTemporaryDir& dir, const char* app)
{
    qputenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit());
    QCoreApplication::setOrganizationName(QStringLiteral("NorvikLayersTest"));
    QCoreApplication::setApplicationName(QString::fromLatin1(app));
}

struct Bench
{
    DriverFixture hub;
    std::unique_ptr<cChannelManager> channels;
    std::unique_ptr<cQtLayerManager> layers;

    explicit Bench(UBYTE box = BOX_TYPE_RO7)
    {
        Model(box);
        // The template's layers are not the tests' business: all empty.
        for (auto& layer : hub.Live().layers)
            for (auto& strip : layer.strips)
                strip = sNVLayerStrip{};
        channels = std::make_unique<cChannelManager>(&hub.Hub().BoxInfo());
    }
    ~Bench()
    {
        layers.reset();
        channels.reset();
    }
    void Model(UBYTE box) { hub.Hub().SetBoxInfo(box, 1, 6, 0, 0, 0); }
    cQtLayerManager* Build()
    {
        layers = std::make_unique<cQtLayerManager>(channels.get(), &hub.Hub().BoxInfo());
        return layers.get();
    }
    // Sets strip entries of the mirror's layer table (before Build, or
    // followed by Reload).
    void SetStrip(int layer, int strip, ULONG kind, UBYTE index)
    {
        hub.Live().layers[layer].strips[strip].type = kind;
        hub.Live().layers[layer].strips[strip].index = index;
    }
    // A whole-state update announced to every driver registered for it.
    void Reload() { Announce(DEST_REGISTRY, PARAM_BASE_NV_UPDATE, 0); }
    void Announce(UBYTE dest, UBYTE param, UBYTE value)
    {
        cCMNetLocker lock;
        cCMNetMessage msg = Param7(dest, param, value, 0, 0);
        hub.Recipient(dest)->InformListeners(param, 0, msg, nullptr);
    }
    // One strip changed on the console.
    void ConsoleStrip(UBYTE strip, UBYTE layer, UBYTE kind, UBYTE index)
    {
        hub.FromConsole(ParamMessage(DEST_LAYER, {33, strip, layer, kind, index}, 7));
    }
    // Every frame sent at the next tick A.
    QStringList SentAtTick()
    {
        const int before = hub.network.count();
        hub.TickA();
        QStringList out;
        const QList<QByteArray> frames = hub.network.frames();
        for (int i = before; i < frames.size(); ++i)
            out << Hex(frames[i]);
        return out;
    }
    cChannel* Input(int index) const { return channels->GetChannel(index, cChannel::INPUT); }
    cChannel* Channel(cChannel::eUIChannelType type, int index) const { return channels->GetChannel(index, type); }
    QQmlObjectListModel<cChannel>* Layer(int i) const { return layers->LayerChannels(i, false); }
    QQmlObjectListModel<cChannel>* Custom(int i) const { return layers->LayerChannels(i, true); }
    cCustomStripType* CustomStrip(int i) const { return layers->customStripTypeList()->items().at(i); }
};

}  // namespace layers
