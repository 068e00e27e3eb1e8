// The filter pages' bench: the application's QML registration, the offline
// family hub ("hub", with the local responders), and over it the users, a
// working folder, the scene manager ("sceneManager"), the channel manager
// ("channels") and the recall filter manager ("filters").  The
// model template's global filter starts empty.
#include <QDir>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>

#include "channels/strips/channelmanager.h"
#include "drivers/responders/responderhub.h"
#include "metering/units/unitshelper.h"
#include "scenes/filters/scenefilterholder.h"
#include "scenes/manager/scenemanager.h"
#include "services/files/fileio.h"
#include "services/users/userpermissionmanager.h"
#include "services/workingfolder/workingfsmanager.h"
#include "support/fakemounttable.h"
#include "support/qmlapplication.h"
#include "support/qmlfixture.h"
#include "support/qmltest.h"

void QmlTestSetup(QQmlEngine& engine)
{
    UseApplicationTypes("NorvikSceneFiltersTest", "tst_qml_scenefilters");
    static QTemporaryDir data;
    qputenv("XDG_DATA_HOME", (data.path() + "/data").toUtf8());
    QDir().mkpath(data.path() + "/tmp");
    qputenv("TMPDIR", (data.path() + "/tmp").toUtf8());
    cQmlHubFixture* hub = cQmlHubFixture::Install(engine);
    CreateLocalResponders(hub->Hub());
    {
        cCMNetLocker lock;
        hub->Hub().NVData().Data().globalFilter = sNVSceneFilter{};
    }
    auto* io = new cFileIO(new cFakeMountTable(), nullptr);
    auto* working = new cQtWorkingFSManager(io);
    working->setWorkingDirUrl(QUrl());
    auto* users = new cQtUserPermissionManager();
    auto* manager = new cSceneManager(working, users);
    auto* units = new cUnitsHelper();
    auto* channels = new cChannelManager(&hub->Hub().BoxInfo());
    auto* filters = new cQtSceneFilterManager(channels);
    engine.rootContext()->setContextProperty("sceneManager", manager);
    engine.rootContext()->setContextProperty("units", units);
    engine.rootContext()->setContextProperty("channels", channels);
    engine.rootContext()->setContextProperty("filters", filters);
    hub->AtTeardown(
        [=]
        {
            delete filters;
            {
                cCMNetLocker lock;
                delete channels;
            }
            delete manager;
            delete users;
            delete units;
            delete working;
            delete io;
        });
}
