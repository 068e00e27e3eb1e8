// The dynamics bench: the offline family hub ("hub"), input 1 as a real
// strip ("input"), an empty owner of strips without audio, and "bench",
// which feeds gain reduction into a history driver and builds the console's
// parameter message for a driver.
#include <QQmlContext>
#include <QQmlEngine>

#include "drivers/responders/responderhub.h"
#include "metering/graphs/historygraphitem.h"
#include "metering/imagefx/imagefx.h"
#include "support/qmlchannels.h"
#include "support/qmlfixture.h"
#include "support/qmltest.h"

class cDynamicsBench : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // One sample of gain reduction (1/256 dB, 0 or below) as the dispatch
    // thread would store it.
    Q_INVOKABLE void reduce(QObject* driver, int gain)
    {
        if (auto* d = qobject_cast<cHistoryMeteringDriver*>(driver))
            d->SetGain(GAIN(gain));
    }
    // A ramp of samples from 0 dB down to `deepest` and back, `count` long.
    Q_INVOKABLE void ramp(QObject* driver, int deepest, int count)
    {
        for (int i = 0; i < count; ++i)
        {
            const int phase = i % 80;
            const int depth = phase < 40 ? phase : 80 - phase;
            reduce(driver, deepest * depth / 40);
        }
    }
    // "dd dd pp ch mx vl vh": the console's message setting the driver's
    // parameter to value.
    Q_INVOKABLE QString consoleParam(QObject* driver, int value) const
    {
        auto* d = dynamic_cast<cParamDriverBase*>(qobject_cast<cParamDriver*>(driver));
        if (!d)
            return {};
        const int bytes[7] = {d->GetDest(), d->GetDest(), d->GetParam(),      d->GetChannel(),
                              d->GetMix(),  value & 0xFF, (value >> 8) & 0xFF};
        QStringList hex;
        for (int b : bytes)
            hex << QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
        return hex.join(QLatin1Char(' '));
    }
};

void QmlTestSetup(QQmlEngine& engine)
{
    qmltypes::RegisterChannels();
    qmltypes::Creatable<cHistoryGraphItem>("HistoryGraphItem");
    RegisterImageFXSingleton();
    AddImageFXProvider(engine);
    cQmlHubFixture* hub = cQmlHubFixture::Install(engine);
    CreateLocalResponders(hub->Hub());
    auto* owner = new QObject;  // deleted under the global lock before the hub goes
    cCMNetLocker lock;
    auto* input = new cInputChannel(owner, 0);
    engine.rootContext()->setContextProperty(QStringLiteral("input"), input);
    engine.rootContext()->setContextProperty(QStringLiteral("bench"), new cDynamicsBench(&engine));
    hub->AtTeardown([=] { delete owner; });
}

#include "setup.moc"
