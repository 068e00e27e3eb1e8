// The pages' bench: the application's QML registration, the offline family
// hub (as "hub", over the RO-7 template with the local responders), the
// channel manager over it (as "manager") and the copy, paste and reset
// driver (as "copyPasteResetDriver"), with a preference store of the test's
// own.  A held strip name opens its settings after a tenth of a second
// instead of the platform's hold time: the test checks that holding opens
// them, not for how long.
#include <QGuiApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QStyleHints>

#include "channels/strips/channelmanager.h"
#include "drivers/features/copypasteresetdriver.h"
#include "drivers/responders/responderhub.h"
#include "metering/imagefx/imagefx.h"
#include "support/qmlapplication.h"
#include "support/qmlfixture.h"
#include "support/qmltest.h"

void QmlTestSetup(QQmlEngine& engine)
{
    UseApplicationTypes("NorvikPagesTest", "tst_qml_pages");
    QGuiApplication::styleHints()->setMousePressAndHoldInterval(100);
    AddImageFXProvider(engine);
    cQmlHubFixture* hub = cQmlHubFixture::Install(engine);
    CreateLocalResponders(hub->Hub());
    auto* manager = new cChannelManager(&hub->Hub().BoxInfo());
    cCopyPasteResetDriver* copyPasteReset = nullptr;
    {
        cCMNetLocker lock;
        copyPasteReset = new cCopyPasteResetDriver;
    }
    QQmlEngine::setObjectOwnership(copyPasteReset, QQmlEngine::CppOwnership);
    engine.rootContext()->setContextProperty("manager", manager);
    engine.rootContext()->setContextProperty("copyPasteResetDriver", copyPasteReset);
    hub->AtTeardown(
        [=]
        {
            delete copyPasteReset;
            delete manager;
        });
}
