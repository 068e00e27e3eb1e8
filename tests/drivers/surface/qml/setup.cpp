// The soft key buttons' bench: the hub fixture, and one soft key button
// driver for each of keys 0 to 7 ("softKeys"; key 4 also as "softKey4").
#include <QQmlContext>
#include <QQmlEngine>
#include <QVariantList>

#include "drivers/surface/softkeydrivers.h"
#include "support/qmlfixture.h"
#include "support/qmltest.h"
#include "support/qmltypes.h"

void QmlTestSetup(QQmlEngine& engine)
{
    qmltypes::Uncreatable<cQtSoftKeyRecallDriver>("QtSoftKeyRecallDriver");
    qmltypes::Uncreatable<cQtSoftKeyDriver>("SoftKeyDriver");
    cQmlHubFixture* hub = cQmlHubFixture::Install(engine);
    QVariantList keys;
    {
        cCMNetLocker lock;
        for (UBYTE k = 0; k < 8; ++k)
        {
            auto* driver = new cQtSoftKeyRecallDriver(k, CMNET_OBJ_SCAN_ON_DEMAND);
            keys.append(QVariant::fromValue(static_cast<QObject*>(driver)));
            hub->AtTeardown([driver] { delete driver; });
        }
    }
    engine.rootContext()->setContextProperty(QStringLiteral("softKeys"), keys);
    engine.rootContext()->setContextProperty(QStringLiteral("softKey4"), keys[4]);
}
