// The pages' bench: the application's QML registration, the offline family
// hub (as "hub", over the RO-7 template with the local responders) and the
// channel manager over it (as "manager"), with a preference store of
// the test's own.
#include <QCoreApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>

#include "app/root/qmlregistration.h"
#include "channels/strips/channelmanager.h"
#include "drivers/responders/responderhub.h"
#include "metering/imagefx/imagefx.h"
#include "support/qmlfixture.h"
#include "support/qmltest.h"

void QmlTestSetup(QQmlEngine& engine)
{
    static QTemporaryDir store;
    static const bool once = []
    {
        qputenv("XDG_CONFIG_HOME", store.path().toLocal8Bit());
        QCoreApplication::setOrganizationName(QStringLiteral("NorvikPagesTest"));
        QCoreApplication::setApplicationName(QStringLiteral("tst_qml_pages"));
        RegisterQmlTypes();
        return true;
    }();
    Q_UNUSED(once);
    AddImageFXProvider(engine);
    cQmlHubFixture* hub = cQmlHubFixture::Install(engine);
    CreateLocalResponders(hub->Hub());
    auto* manager = new cChannelManager(&hub->Hub().BoxInfo());
    engine.rootContext()->setContextProperty("manager", manager);
    hub->AtTeardown([=] { delete manager; });
}
