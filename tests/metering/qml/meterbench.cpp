/*
 * Offers QML tests 48 input meters and a history meter under the context name "meters", and lets
 * them send codes and step the update timer by hand. Install() sets up the types and the hub
 * before the bench. The drivers belong to the hub's teardown, not to the bench.
 */
#include "meterbench.h"

#include <QQmlContext>
#include <QQmlEngine>

#include "services/update/globalupdate.h"
#include "support/qmlfixture.h"
#include "support/qmlmetering.h"

namespace
{
constexpr int kInputs = 48;
constexpr int kRecord = 22;
}  // namespace

cMeterBench::cMeterBench(QObject* parent, cQmlHubFixture* hub)
    : QObject(parent), mHub(hub), mPayload(ULONG(kInputs * kRecord), 6)
{
    mPayload.SetFramingFlag(1);
    mPayload.Clear();
    using eSource = cMeteringDriverBase::eMeterSource;
    using eSide = cMeteringDriverBase::eMeterSide;
    QList<cMeteringDriver*> drivers;
    cHistoryMeteringDriver* history = nullptr;
    {
        cCMNetLocker lock;
        for (int i = 0; i < kInputs; ++i)
            drivers.append(new cMeteringDriver(eSource::SOURCE_INPUT, i, 1, eSide::SIDE_LEFT));
        history = new cHistoryMeteringDriver(eSource::SOURCE_INPUT, 0, 10, eSide::SIDE_LEFT);
    }
    for (cMeteringDriver* d : drivers)
    {
        // Without this the QML engine could garbage-collect a driver that has no parent, and
        // teardown would delete it a second time.
        QQmlEngine::setObjectOwnership(d, QQmlEngine::CppOwnership);
        mInputs.append(QVariant::fromValue(static_cast<QObject*>(d)));
    }
    QQmlEngine::setObjectOwnership(history, QQmlEngine::CppOwnership);
    mHistory = history;
    hub->AtTeardown(
        [drivers, history]
        {
            qDeleteAll(drivers);
            delete history;
        });
}

cMeterBench* cMeterBench::Install(QQmlEngine& engine)
{
    qmltypes::RegisterMetering();
    cQmlHubFixture* hub = cQmlHubFixture::Install(engine);
    auto* bench = new cMeterBench(&engine, hub);
    engine.rootContext()->setContextProperty(QStringLiteral("meters"), bench);
    return bench;
}

void cMeterBench::deliverInput(int channel, int code)
{
    if (channel < 0 || channel >= kInputs)
        return;
    // Fills the whole record with one code, so the meter reads it at whatever offset its point
    // has. The payload is kept, so other channels repeat their last code.
    for (int b = 0; b < kRecord; b += 2)
        WriteLE16(mPayload.GetData() + kRecord * channel + b, UWORD(code));
    mHub->Fixture().FromConsole(mPayload);
}

void cMeterBench::tick() { cGlobalUpdate::Instance()->UpdateTimer(); }
