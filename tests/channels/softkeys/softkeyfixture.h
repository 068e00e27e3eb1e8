// What the soft key editor tests share: the layer bench (family hub over the
// KX7 template, recording network hook, channel and layer managers), a small
// scene manager stand-in with 300 scene items, and the editor built over
// them.
#pragma once

#include <QSignalSpy>
#include <memory>

#include "../layers/layerfixture.h"
#include "channels/softkeys/softkeymanager.h"
#include "channels/strips/softchannels.h"
#include "listmodels/menus/menumodel.h"
#include "scenestandin.h"
#include "support/messagebytes.h"

namespace softkeys
{

inline QStringList Texts(const cMenuItemInterfaceModel* model)
{
    QStringList out;
    if (model)
        for (const iQtMenuItemInterface* item : model->items()->items())
            out << item->buttonText();
    return out;
}

inline QList<int> Values(const cMenuItemInterfaceModel* model)
{
    QList<int> out;
    if (model)
        for (const iQtMenuItemInterface* item : model->items()->items())
            out << item->value();
    return out;
}

inline sNVSoftKey Key(UBYTE type, UBYTE subtype, UWORD value)
{
    sNVSoftKey k{};
    k.type = type;
    k.subtype = subtype;
    k.index = value;
    return k;
}

struct Editor
{
    layers::Bench bench;
    std::unique_ptr<SceneStandIn> scenes;
    std::unique_ptr<cSoftKeyManager> keys;

    explicit Editor(UBYTE box = BOX_TYPE_RO7, bool withScenes = true) : bench(box)
    {
        for (auto& k : bench.hub.Live().softKeys)
            k = sNVSoftKey{};
        if (withScenes)
            scenes = std::make_unique<SceneStandIn>();
        bench.Build();
    }
    ~Editor()
    {
        keys.reset();
        scenes.reset();
    }
    cSoftKeyManager* Build()
    {
        keys = std::make_unique<cSoftKeyManager>(nullptr, bench.channels.get(), scenes.get(), bench.layers.get());
        return keys.get();
    }
    // Stored in the mirror (before Build, or followed by a buffer update).
    void Store(int key, const sNVSoftKey& record) { bench.hub.Live().softKeys[key] = record; }
    // Runs what the driver queued for the editor.
    static void Flush() { QCoreApplication::sendPostedEvents(); }
    // A key changed on the console, then handed to the editor.
    void ConsoleKey(UBYTE key, UBYTE type, UWORD word)
    {
        bench.hub.FromConsole(Param7(DEST_SOFTKEY, 12, key, type, word));
        Flush();
    }
    cSoftKeyChannel* Channel(int key) const
    {
        return qobject_cast<cSoftKeyChannel*>(bench.channels->softKeyChannels()->get(key));
    }
    cMenuModel* Model(const char* name) const { return keys->ModelNamed(QString::fromLatin1(name)); }
};

}  // namespace softkeys
