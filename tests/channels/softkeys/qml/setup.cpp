// The soft keys page's bench: the application's QML registration, the
// offline family hub ("hub", RO-7 template, recording hook), the channel
// manager ("channelManager"), the layer manager, a scene manager stand-in with
// scenes 3 "Intro" and 260 "Finale" stored, and the soft key editor
// ("softKeys") over them.  Key 1 recalls scene 3, key 2 mutes DCA 2.
#include <QQmlContext>
#include <QQmlEngine>

#include "../scenestandin.h"
#include "channels/layers/layermanager.h"
#include "channels/softkeys/softkeymanager.h"
#include "channels/strips/channelmanager.h"
#include "support/qmlapplication.h"
#include "support/qmlfixture.h"
#include "support/qmltest.h"

void QmlTestSetup(QQmlEngine& engine)
{
    UseApplicationTypes("NorvikSoftKeysTest", "tst_qml_softkeys");
    cQmlHubFixture* hub = cQmlHubFixture::Install(engine);
    sNVData& live = hub->Hub().NVData().Data();
    for (auto& key : live.softKeys)
        key = sNVSoftKey{};
    live.softKeys[0] = sNVSoftKey{3, 5, 0, 0};
    live.softKeys[1] = sNVSoftKey{1, 3, 0, 0};

    auto* scenes = new softkeys::SceneStandIn;
    scenes->Store(3, QStringLiteral("Intro"));
    scenes->Store(260, QStringLiteral("Finale"));
    auto* channels = new cChannelManager(&hub->Hub().BoxInfo());
    auto* layers = new cQtLayerManager(channels, &hub->Hub().BoxInfo());
    auto* keys = new cSoftKeyManager(nullptr, channels, scenes, layers);
    engine.rootContext()->setContextProperty("channelManager", channels);
    engine.rootContext()->setContextProperty("softKeys", keys);
    hub->AtTeardown(
        [=]
        {
            delete keys;
            delete scenes;
            delete layers;
            delete channels;
        });
}
