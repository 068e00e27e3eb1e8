// The bank selectors' bench: the application's QML registration and image
// provider, the offline family hub ("hub", RO-7 template, local responders),
// the channel manager ("manager") and the layer manager ("layers") over it,
// with a preference store of the test's own.  Layer B holds input 1, a
// spacer and DCA 2.
#include <QQmlContext>
#include <QQmlEngine>

#include "channels/layers/layermanager.h"
#include "channels/strips/channelmanager.h"
#include "drivers/responders/responderhub.h"
#include "metering/imagefx/imagefx.h"
#include "support/qmlapplication.h"
#include "support/qmlfixture.h"
#include "support/qmltest.h"

void QmlTestSetup(QQmlEngine& engine)
{
    UseApplicationTypes("NorvikBankSelectorTest", "tst_qml_bankselectors");
    AddImageFXProvider(engine);
    cQmlHubFixture* hub = cQmlHubFixture::Install(engine);
    CreateLocalResponders(hub->Hub());
    sNVData& live = hub->Hub().NVData().Data();
    for (auto& layer : live.layers)
        for (auto& strip : layer.strips)
            strip = sNVLayerStrip{};
    live.layers[1].strips[0] = sNVLayerStrip{1, 0, 0};
    live.layers[1].strips[2] = sNVLayerStrip{2, 1, 0};
    auto* manager = new cChannelManager(&hub->Hub().BoxInfo());
    auto* layers = new cQtLayerManager(manager, &hub->Hub().BoxInfo());
    engine.rootContext()->setContextProperty("manager", manager);
    engine.rootContext()->setContextProperty("layers", layers);
    hub->AtTeardown(
        [=]
        {
            delete layers;
            delete manager;
        });
}
