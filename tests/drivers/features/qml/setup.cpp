// The feature drivers on the offline family hub with its local responders,
// for the Quick Tests and the screenshot: "copyPasteResetDriver",
// "diagnosticsDriver", the tap timer "tapTimer" on the left tap delay of FX unit 2
// (running the Delay program) as "fxDelay", the timer's clock "tapClock"
// (tapClock.now, in ms, set by the test) and the hub fixture as "hub".
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlPropertyMap>

#include "drivers/features/copypasteresetdriver.h"
#include "drivers/features/diagnosticsdriver.h"
#include "drivers/features/fxtaphelper.h"
#include "drivers/features/taptempotimer.h"
#include "drivers/responders/responderhub.h"
#include "support/qmlfaces.h"
#include "support/qmlfixture.h"
#include "support/qmltest.h"

namespace
{
constexpr UBYTE kFXUnit = 2;
constexpr UBYTE kDelayProgram = 35;
constexpr UBYTE kFXParamValue = 12;  // DEST_FX: channel the unit, mix the position

void RegisterTypes()
{
    static const bool done = []
    {
        qmltypes::RegisterFaces();
        qmltypes::Uncreatable<cCopyPasteResetDriver>("CopyPasteResetDriver");
        qmltypes::Uncreatable<cQtDiagnosticsDriver>("QtDiagnosticsDriver");
        qmltypes::Uncreatable<cQtTapTempoTimer>("QtTapTempoTimer");
        return true;
    }();
    (void)done;
}

template <class T>
T* Keep(cQmlHubFixture* hub, T* object)
{
    QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
    hub->AtTeardown([object] { delete object; });
    return object;
}
}  // namespace

void QmlTestSetup(QQmlEngine& engine)
{
    RegisterTypes();
    cQmlHubFixture* hub = cQmlHubFixture::Install(engine);
    CreateLocalResponders(hub->Hub());

    auto* clock = new QQmlPropertyMap(&engine);
    clock->insert(QStringLiteral("now"), 0);

    cCopyPasteResetDriver* copyPasteReset = nullptr;
    cQtDiagnosticsDriver* diagnostics = nullptr;
    cParamDriver* delay = nullptr;
    cQtTapTempoTimer* timer = nullptr;
    {
        cCMNetLocker lock;
        hub->Fixture().Live().fx[kFXUnit].progType = kDelayProgram;
        hub->Fixture().Live().fx[kFXUnit].params[0] = 300;
        copyPasteReset = Keep(hub, new cCopyPasteResetDriver);
        diagnostics = Keep(hub, new cQtDiagnosticsDriver(nullptr));
        const UBYTE position = cFXTapHelper::GetTapDelayParameter(kDelayProgram, kFXUnit, true);
        delay = new cParamDriver(kFXParamValue, DEST_FX, kFXUnit, position, kNoInformIndex, true, true,
                                 CMNET_OBJ_SCAN_ON_DEMAND);
        QQmlEngine::setObjectOwnership(delay, QQmlEngine::CppOwnership);
        timer = new cQtTapTempoTimer(delay, cFXTapHelper::GetTapDelayMin(kDelayProgram, true),
                                     cFXTapHelper::GetTapDelayMax(kDelayProgram, true));
        QQmlEngine::setObjectOwnership(timer, QQmlEngine::CppOwnership);
        // The timer goes first: it points at the driver.
        hub->AtTeardown(
            [delay, timer]
            {
                delete timer;
                delete delay;
            });
    }
    timer->SetClock([clock] { return clock->value(QStringLiteral("now")).toLongLong(); });

    QQmlContext* context = engine.rootContext();
    context->setContextProperty(QStringLiteral("copyPasteResetDriver"), copyPasteReset);
    context->setContextProperty(QStringLiteral("diagnosticsDriver"), diagnostics);
    context->setContextProperty(QStringLiteral("fxDelay"), delay);
    context->setContextProperty(QStringLiteral("tapTimer"), timer);
    context->setContextProperty(QStringLiteral("tapClock"), clock);
}
