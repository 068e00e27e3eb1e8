// "drivers": a list of three fader faces (mixer destination, channels 5 to 7,
// main mix) over the hub fixture "hub"; the list empties and deletes them
// under the global lock before the hub goes.
#include "support/qmlfixture.h"
#include "support/qmltest.h"
#include "support/qmltypes.h"

#include "drivers/faces/paramdriverfaces.h"
#include "listmodels/objectlist/qqmlobjectlistmodel.h"
#include "protocol/core/endpoint.h"

#include <QQmlContext>
#include <QQmlEngine>

void QmlTestSetup(QQmlEngine& engine)
{
    constexpr UBYTE kFader = 14;
    constexpr UBYTE kMain = 32;
    qmltypes::Uncreatable<cParamDriver>("ParamDriver");
    cQmlHubFixture* hub = cQmlHubFixture::Install(engine);
    auto* list = new QQmlObjectListModel<cParamDriver>(&engine);
    QList<cParamDriver*> faces;
    {
        cCMNetLocker lock;
        for (UBYTE channel : {5, 6, 7})
            faces.append(
                new cParamDriver(kFader, DEST_MIXER, channel, kMain, channel, true, true, CMNET_OBJ_SCAN_ON_DEMAND));
    }
    list->append(faces);
    hub->AtTeardown([list] { DeleteModelItems(list); });
    engine.rootContext()->setContextProperty(QStringLiteral("drivers"), list);
}
