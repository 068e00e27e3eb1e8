// The bench of the Setup page's mixer-wide entries: the routing pages' bench
// with, as "setupRoot", the two root objects the entries use (the master
// fader's mode driver and the mix reset behind `resetMixSettings`) over a
// connection manager that starts offline.  The other managers the page
// reads are null.
#include <QQmlContext>
#include <QQmlEngine>

#include "processing/qml/processingbench.h"
#include "routing/sends/mixswitches.h"
#include "routing/sends/routingmakers.h"
#include "services/connection/connectionmanager.h"

namespace
{
// What the Setup page's menu object offers it: no editor settings.
class cSetupMenu : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject* editorSettings READ none CONSTANT)
public:
    using QObject::QObject;
    QObject* none() const { return nullptr; }
};

class cSetupRoot : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject* menu READ menu CONSTANT)
    Q_PROPERTY(cConnectionManager* connectionManager READ connectionManager CONSTANT)
    Q_PROPERTY(cQtMonitorFaderModeDriver* monitorFaderModeDriver READ monitorFaderModeDriver CONSTANT)
    Q_PROPERTY(QObject* workingFSManager READ none CONSTANT)
    Q_PROPERTY(QObject* fileIO READ none CONSTANT)
    Q_PROPERTY(QObject* layerManager READ none CONSTANT)
    Q_PROPERTY(QObject* softKeyManager READ none CONSTANT)
    Q_PROPERTY(QObject* mixerConfigManager READ none CONSTANT)
    Q_PROPERTY(QObject* gangManager READ none CONSTANT)
    Q_PROPERTY(QObject* softRotaryManager READ none CONSTANT)
    Q_PROPERTY(QObject* surfaceOptionsDriver READ none CONSTANT)
    Q_PROPERTY(QObject* setupDriverModels READ none CONSTANT)
    Q_PROPERTY(QObject* channelManager READ none CONSTANT)
    Q_PROPERTY(QObject* indicators READ none CONSTANT)
    Q_PROPERTY(QVariantList lastReset READ lastReset CONSTANT)

public:
    cSetupRoot(cQmlHubFixture* hub, QObject* parent) : QObject(parent), mHub(hub), mConnections(nullptr, nullptr)
    {
        cCMNetLocker lock;
        mMonitor = new cQtMonitorFaderModeDriver(&mConnections);
        mReset = new cQtResetMixSettingsDriver();
    }
    // Under the global lock, before the hub goes.
    void DeleteDrivers()
    {
        delete mMonitor;
        delete mReset;
    }

    QObject* menu() { return &mMenu; }
    cConnectionManager* connectionManager() { return &mConnections; }
    cQtMonitorFaderModeDriver* monitorFaderModeDriver() const { return mMonitor; }
    QObject* none() const { return nullptr; }
    QVariantList lastReset() const { return mLastReset; }

    // As the root's: forwarded to the reset driver (the arguments kept).
    Q_INVOKABLE void resetMixSettings(UBYTE Type, UBYTE BoxId)
    {
        mLastReset = {int(Type), int(BoxId)};
        mReset->Reset(Type, BoxId);
    }
    Q_INVOKABLE void setOnline(bool online) { mConnections.normalConnection()->setIsOffline(!online); }
    // Bits 4-5 of the mirror's master fader word.
    Q_INVOKABLE int masterFaderBits() const
    {
        cCMNetLocker lock;
        return mHub->Fixture().Live().optionFlags.words.sceneManagerFlags & 0x30;
    }

private:
    cQmlHubFixture* mHub;
    cSetupMenu mMenu;
    cConnectionManager mConnections;
    cQtMonitorFaderModeDriver* mMonitor = nullptr;
    cQtResetMixSettingsDriver* mReset = nullptr;
    QVariantList mLastReset;
};

}  // namespace

void QmlTestSetup(QQmlEngine& engine)
{
    InstallEditorBench(engine, "NorvikSetupMixTest", "tst_qml_setupmix", RoutingChannelHolderMakers());
    auto* hub = qobject_cast<cQmlHubFixture*>(engine.rootContext()->contextProperty("hub").value<QObject*>());
    auto* root = new cSetupRoot(hub, nullptr);
    engine.rootContext()->setContextProperty("setupRoot", root);
    hub->AtTeardown(
        [root]
        {
            root->DeleteDrivers();
            delete root;
        });
}

#include "setupmix.moc"
