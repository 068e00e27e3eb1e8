// The analyser bench of the QML tests and the Meters page screenshot: the
// offline family hub ("hub") with its responders, the indicator manager
// (the three analyser band drivers), the channel manager ("channelManager"),
// the two analyser managers ("rtaManager", "rtaPEQManager") over an offline
// connection manager, and "feed", which hands
// synthetic type-6, type-7 and type-22 meter messages to the hub.
#include <QDir>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTimer>
#include <cmath>

#include "channels/rta/rtamanager.h"
#include "channels/strips/channelmanager.h"
#include "drivers/responders/responderhub.h"
#include "metering/indicators/indicatormanager.h"
#include "metering/rtagraph/rtagraphitem.h"
#include "services/settings/persistentlocalsettings.h"
#include "services/users/userpermissionmanager.h"
#include "support/qmlfixture.h"
#include "support/qmlrta.h"

// Synthetic meter streams: each step(n) posts one type-6, type-7 and
// type-22 message whose levels move with n; start() repeats it every 40 ms.
class cMeterFeed : public QObject
{
    Q_OBJECT
public:
    cMeterFeed(cQmlHubFixture* hub, QObject* parent) : QObject(parent), mHub(hub)
    {
        connect(&mTimer, &QTimer::timeout, this, [this] { step(mStep++); });
    }
    // The code of a level in dB.
    static UWORD Code(double db) { return UWORD(0x8000 + int(std::lround(db * 256.0))); }

    Q_INVOKABLE void step(int n)
    {
        cCMNetMessage inputs(1056, 6);
        inputs.SetFramingFlag(1);
        for (ULONG o = 0; o + 1 < 1056; o += 2)
            WriteLE16(inputs.GetData() + o, Code(-30.0 + 24.0 * std::sin(0.07 * double(o / 22) + 0.3 * n)));
        cCMNetMessage mixes(1300, 7);
        mixes.SetFramingFlag(1);
        for (ULONG o = 0; o + 1 < 1300; o += 2)
            WriteLE16(mixes.GetData() + o, Code(-20.0 + 14.0 * std::sin(0.11 * double(o / 18) + 0.2 * n)));
        cCMNetMessage analyser(1168, 22);
        analyser.SetFramingFlag(1);
        analyser.Clear();
        // Every block: a falling spectrum with a hump that drifts with n.
        for (int k = 0; k < 4; ++k)
        {
            for (int j = 0; j < 33; ++j)
            {
                const double band = double(2 * j + (k % 2));
                const double db =
                    -8.0 - 0.35 * band + 14.0 * std::exp(-std::pow((band - 18.0 - 6.0 * std::sin(0.1 * n)) / 6.0, 2.0));
                WriteLE16(analyser.GetData() + 640 + 66 * k + 2 * j, Code(db));
                WriteLE16(analyser.GetData() + 904 + 66 * k + 2 * j, Code(db + 4.0));
            }
        }
        for (ULONG o : {702, 768, 704, 834, 836})
            analyser[o] = 18;
        mHub->Fixture().FromConsole(inputs);
        mHub->Fixture().FromConsole(mixes);
        mHub->Fixture().FromConsole(analyser);
    }
    Q_INVOKABLE void start() { mTimer.start(40); }

private:
    cQmlHubFixture* mHub;
    QTimer mTimer;
    int mStep = 0;
};

void QmlTestSetup(QQmlEngine& engine)
{
    static const bool once = []
    {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(QDir::tempPath() + QStringLiteral("/norvik-rta-qml")));
        QCoreApplication::setOrganizationName(QStringLiteral("NorvikRtaQmlTest"));
        QCoreApplication::setApplicationName(QStringLiteral("tst_qml_rta"));
        qmltypes::RegisterAnalysers();
        return true;
    }();
    Q_UNUSED(once);
    cPersistentLocalSettings::Instance()->rtaFollowMe()->setValue(false);
    cQmlHubFixture* hub = cQmlHubFixture::Install(engine);
    CreateLocalResponders(hub->Hub());
    cConnectionManager* connection = MakeOfflineConnection(&engine);
    auto* users = new cQtUserPermissionManager(&engine);
    cCMNetLocker lock;
    auto* indicators = new cIndicatorManager(nullptr);
    auto* channels = new cChannelManager(&hub->Hub().BoxInfo());
    auto* rta0 = new cRTAManager(0, connection, channels, users);
    auto* rta1 = new cRTAManager(1, connection, channels, users);
    QQmlContext* context = engine.rootContext();
    context->setContextProperty("channelManager", channels);
    context->setContextProperty("rtaManager", rta0);
    context->setContextProperty("rtaPEQManager", rta1);
    context->setContextProperty("feed", new cMeterFeed(hub, &engine));
    hub->AtTeardown(
        [=]
        {
            delete rta1;
            delete rta0;
            delete channels;
            delete indicators;
        });
}

#include "setup.moc"
