// The faces of inputs 1 to 6 on the offline family hub, for the controls'
// Quick Tests and screenshot: per input (index = channel) a fader face on the
// fader law, a pan face, a mute face and a PAFL face, as the lists "faders",
// "pans", "mutes" and "pafls"; the hub fixture as "hub".
#include <QQmlContext>
#include <QQmlEngine>

#include "drivers/curves/faderlaw.h"
#include "drivers/faces/paramdriverfaces.h"
#include "support/qmlfaces.h"
#include "support/qmlfixture.h"
#include "support/qmltest.h"

namespace
{
constexpr UBYTE kMute = 12;        // DEST_MIXER, per channel
constexpr UBYTE kSendLevel = 14;   // DEST_MIXER: the fader is the send to Main LR
constexpr UBYTE kSendPan = 16;     // DEST_MIXER
constexpr UBYTE kMainLR = 32;      // mix of Main LR
constexpr UBYTE kPaflSelect = 12;  // DEST_MONITOR
constexpr UBYTE kInputs = 6;

template <class T>
QObject* Keep(cQmlHubFixture* hub, T* face)
{
    QQmlEngine::setObjectOwnership(face, QQmlEngine::CppOwnership);
    hub->AtTeardown([face] { delete face; });
    return face;
}
}  // namespace

void QmlTestSetup(QQmlEngine& engine)
{
    qmltypes::RegisterFaces();
    cQmlHubFixture* hub = cQmlHubFixture::Install(engine);
    QVariantList faders, pans, mutes, pafls;
    {
        cCMNetLocker lock;
        for (UBYTE ch = 0; ch < kInputs; ++ch)
        {
            faders.append(QVariant::fromValue(
                Keep(hub, new cNonLinearCCDriver(&gFaderLawLookup, kSendLevel, DEST_MIXER, ch, kMainLR, ch, true, true,
                                                 CMNET_OBJ_SCAN_ON_DEMAND))));
            pans.append(QVariant::fromValue(Keep(
                hub, new cParamDriver(kSendPan, DEST_MIXER, ch, kMainLR, ch, true, true, CMNET_OBJ_SCAN_ON_DEMAND))));
            mutes.append(QVariant::fromValue(
                Keep(hub, new cParamDriver(kMute, DEST_MIXER, ch, 0, ch, true, false, CMNET_OBJ_SCAN_ON_DEMAND))));
            pafls.append(QVariant::fromValue(Keep(
                hub, new cQtScanOnlyParamDriver(kPaflSelect, DEST_MONITOR, ch, 0, true, 0, CMNET_OBJ_SCAN_ON_DEMAND))));
        }
    }
    QQmlContext* context = engine.rootContext();
    context->setContextProperty(QStringLiteral("faders"), faders);
    context->setContextProperty(QStringLiteral("pans"), pans);
    context->setContextProperty(QStringLiteral("mutes"), mutes);
    context->setContextProperty(QStringLiteral("pafls"), pafls);
}
