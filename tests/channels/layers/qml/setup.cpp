// The layers bench of the QML test and the screenshot: the offline family
// hub ("hub"), a channel manager and the layer manager over it ("layers"),
// with a preferences store in a temporary folder, and "bench" to start
// again with a new settings object and a new layer manager.  Layer B starts
// with four inputs, Custom 1 with a DCA and two inputs.
#include <QCoreApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSettings>
#include <QTemporaryDir>

#include "channels/layers/layermanager.h"
#include "channels/strips/channelmanager.h"
#include "services/settings/persistentlocalsettings.h"
#include "support/qmlchannels.h"
#include "support/qmlfixture.h"
#include "support/qmltest.h"
#include "support/qmltypes.h"

class cLayersBench : public QObject
{
    Q_OBJECT

public:
    cLayersBench(cQmlHubFixture* hub, QQmlEngine& engine) : QObject(&engine), mHub(hub), mEngine(engine) {}

    cChannelManager* channels = nullptr;
    cQtLayerManager* layers = nullptr;

    // Deletes the layer manager and the settings object, builds both anew
    // and hands the new manager to QML as "layers".
    Q_INVOKABLE QObject* restart()
    {
        {
            cCMNetLocker lock;
            delete layers;
        }
        delete cPersistentLocalSettings::Instance();
        layers = new cQtLayerManager(channels, &mHub->Hub().BoxInfo());
        QQmlEngine::setObjectOwnership(layers, QQmlEngine::CppOwnership);
        mEngine.rootContext()->setContextProperty(QStringLiteral("layers"), layers);
        return layers;
    }

private:
    cQmlHubFixture* mHub;
    QQmlEngine& mEngine;
};

void QmlTestSetup(QQmlEngine& engine)
{
    static QTemporaryDir store;
    qputenv("XDG_CONFIG_HOME", store.path().toLocal8Bit());
    QCoreApplication::setOrganizationName(QStringLiteral("NorvikLayersQmlTest"));
    QSettings().clear();

    qmltypes::RegisterChannels();
    static const bool registered = []
    {
        qRegisterMetaType<QQmlObjectListModel<cCustomStripType>*>("QQmlObjectListModel<cCustomStripType>*");
        qmltypes::Uncreatable<cCustomStripType>("CustomStripType");
        qRegisterMetaType<cCustomStripType::eCustomStripTypeId>("cCustomStripType::eCustomStripTypeId");
        qmltypes::Uncreatable<cQtLayerManager>("QtLayerManager");
        return true;
    }();
    Q_UNUSED(registered);

    cQmlHubFixture* hub = cQmlHubFixture::Install(engine);
    sNVData& live = hub->Hub().NVData().Data();
    for (auto& layer : live.layers)
        for (auto& strip : layer.strips)
            strip = sNVLayerStrip{};
    for (int s = 0; s < 4; ++s)
        live.layers[1].strips[s] = sNVLayerStrip{1, UBYTE(s), 0};
    std::memcpy(live.channels[0].name, "Kick", 5);
    std::memcpy(live.channels[1].name, "Snare", 6);

    auto* bench = new cLayersBench(hub, engine);
    bench->channels = new cChannelManager(&hub->Hub().BoxInfo());
    bench->layers = new cQtLayerManager(bench->channels, &hub->Hub().BoxInfo());
    bench->layers->insertChannelIntoLayer(0, 0, bench->channels->GetChannel(1, cChannel::DCA), true);
    bench->layers->insertChannelIntoLayer(0, 1, bench->channels->GetChannel(0, cChannel::INPUT), true);
    bench->layers->insertChannelIntoLayer(0, 2, bench->channels->GetChannel(1, cChannel::INPUT), true);
    engine.rootContext()->setContextProperty(QStringLiteral("bench"), bench);
    engine.rootContext()->setContextProperty(QStringLiteral("layers"), bench->layers);
    hub->AtTeardown(
        [bench]
        {
            delete bench->layers;
            bench->layers = nullptr;
            delete bench->channels;
            bench->channels = nullptr;
        });
}

#include "setup.moc"
