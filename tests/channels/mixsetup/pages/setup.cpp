// The setup pages' bench: the application's QML registration, the offline
// family hub (as "hub", with the local responders), the channel manager over
// it (as "channelManager") and the three setup managers fed from it as the
// application feeds them ("mixerConfig", "gang", "amm").
#include <QQmlContext>
#include <QQmlEngine>

#include "channels/mixsetup/channelmanagersources.h"
#include "channels/strips/channelmanager.h"
#include "drivers/responders/responderhub.h"
#include "support/qmlapplication.h"
#include "support/qmlfixture.h"
#include "support/qmltest.h"

void QmlTestSetup(QQmlEngine& engine)
{
    UseApplicationTypes("NorvikMixSetupTest", "tst_qml_mixsetup");
    cQmlHubFixture* hub = cQmlHubFixture::Install(engine);
    CreateLocalResponders(hub->Hub());
    auto* channels = new cChannelManager(&hub->Hub().BoxInfo());
    auto* mixerConfig = new cMixerConfigManager(MixChannelSourceOf(*channels));
    QObject::connect(channels, &cChannelManager::mixerConfigChanged, mixerConfig,
                     &cMixerConfigManager::BuildMixStereoModel);
    auto* amm = new cQtAmmManager(AudioChannelSourceOf(*channels));
    auto* gang = new cQtGangManager(GangChannelSourceOf(*channels), CMNET_OBJ_SCAN_ON_DEMAND);
    engine.rootContext()->setContextProperty("channelManager", channels);
    engine.rootContext()->setContextProperty("mixerConfig", mixerConfig);
    engine.rootContext()->setContextProperty("amm", amm);
    engine.rootContext()->setContextProperty("gang", gang);
    hub->AtTeardown(
        [=]
        {
            delete gang;
            delete amm;
            delete mixerConfig;
            delete channels;
        });
}
