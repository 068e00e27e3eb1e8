// The routing pages' bench: the application's QML registration, the offline
// family hub (as "hub", over the RO-7 template with the local responders),
// the channel manager over it (as "manager"), the I/O patch manager (as
// "patch", filled by a whole-state update), the setup models (as "setup")
// and the PAFL and soft-key lamp driver over a flash timer (as "leds" and
// "flash"), with a preference store of the test's own.  "flashPhase"
// enters a phase of the flash timer at once (as its timer would when the
// phase comes), so that a blinking lamp is checked without waiting for it.
#include <QQmlContext>
#include <QQmlEngine>

#include "channels/strips/channelmanager.h"
#include "drivers/responders/responderhub.h"
#include "metering/imagefx/imagefx.h"
#include "protocol/core/endpoint.h"
#include "protocol/core/recipient.h"
#include "protocol/wire/destinations.h"
#include "routing/iopatch/iopatchmanager.h"
#include "routing/iopatch/paflsoftkeyleddriver.h"
#include "routing/iopatch/setupdrivermodels.h"
#include "services/update/globalflashtimer.h"
#include "support/hubfixture.h"
#include "support/qmlapplication.h"
#include "support/qmlfixture.h"
#include "support/qmltest.h"

namespace
{
class cFlashPhase : public QObject
{
    Q_OBJECT
public:
    cFlashPhase(cQtGlobalFlashTimer* flash, QObject* parent) : QObject(parent), mFlash(flash) {}
    Q_INVOKABLE void enter(int state) { mFlash->SetFlashState(state); }

private:
    cQtGlobalFlashTimer* mFlash;
};
}  // namespace

void QmlTestSetup(QQmlEngine& engine)
{
    UseApplicationTypes("NorvikRoutingTest", "tst_qml_routing");
    AddImageFXProvider(engine);
    cQmlHubFixture* hub = cQmlHubFixture::Install(engine);
    CreateLocalResponders(hub->Hub());
    auto* manager = new cChannelManager(&hub->Hub().BoxInfo(), nullptr);
    auto* patch = new cIOPatchManager(manager, &hub->Hub().BoxInfo());
    auto* setup = new cSetupDriverModels(nullptr);
    auto* flash = new cQtGlobalFlashTimer();
    cQtPaflSoftKeyLedDriver* leds = nullptr;
    {
        cCMNetLocker lock;
        leds = new cQtPaflSoftKeyLedDriver(0, 122, flash);
        cCMNetMessage update = Param7(DEST_REGISTRY, PARAM_BASE_NV_UPDATE, 0, 0, 0);
        hub->Hub().mRecipients[DEST_REGISTRY]->InformListeners(PARAM_BASE_NV_UPDATE, 0, update, nullptr);
    }
    engine.rootContext()->setContextProperty("manager", manager);
    engine.rootContext()->setContextProperty("patch", patch);
    engine.rootContext()->setContextProperty("setup", setup);
    engine.rootContext()->setContextProperty("leds", leds);
    engine.rootContext()->setContextProperty("flash", flash);
    engine.rootContext()->setContextProperty("flashPhase", new cFlashPhase(flash, &engine));
    hub->AtTeardown(
        [=]
        {
            delete patch;
            delete setup;
            {
                cCMNetLocker lock;
                delete leds;
            }
            delete flash;
            delete manager;
        });
}

#include "setup.moc"
