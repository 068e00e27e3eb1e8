// The soft rotary page's bench: the application's QML registration, the
// offline family hub (as "hub", over the RO-7 template) and, over it, the
// channel manager (as "channels") and the soft rotary editor (as
// "rotaries"), with a preference store of the test's own.
#include <QQmlContext>
#include <QQmlEngine>

#include "channels/softrotary/softrotarymanager.h"
#include "channels/strips/channelmanager.h"
#include "support/qmlapplication.h"
#include "support/qmlfixture.h"
#include "support/qmltest.h"

void QmlTestSetup(QQmlEngine& engine)
{
    UseApplicationTypes("NorvikSoftRotaryPageTest", "tst_qml_softrotary");
    cQmlHubFixture* hub = cQmlHubFixture::Install(engine);
    auto* channels = new cChannelManager(&hub->Hub().BoxInfo());
    auto* rotaries = new cSoftRotaryManager(channels, nullptr);
    engine.rootContext()->setContextProperty("channels", channels);
    engine.rootContext()->setContextProperty("rotaries", rotaries);
    hub->AtTeardown(
        [=]
        {
            delete rotaries;
            delete channels;
        });
}
