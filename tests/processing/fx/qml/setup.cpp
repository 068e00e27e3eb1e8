// The processing pages' bench (processingbench.h) with the dynamic-EQ and
// multiband holders of FX return 2 (unit 1), as the FX unit holder makes
// them, in QML as "dynEq" and "mbc".
#include "channels/strips/channelmanager.h"
#include "processing/fx/dyneqholder.h"
#include "processing/fx/mbcholder.h"
#include "processing/holders/selectedaudiochannelholder.h"
#include "processing/qml/processingbench.h"

void QmlTestSetup(QQmlEngine& engine)
{
    sChannelHolderMakers makers;
    makers.selectedChannel = &cSelectedAudioChannelDriverHolder::Make;
    InstallEditorBench(engine, "NorvikFxUnitTest", "tst_qml_fxunit", std::move(makers));
    QQmlContext* context = engine.rootContext();
    auto* manager = qobject_cast<cChannelManager*>(context->contextProperty("manager").value<QObject*>());
    auto* hub = qobject_cast<cQmlHubFixture*>(context->contextProperty("hub").value<QObject*>());
    cCMNetLocker lock;
    cChannel* fxReturn2 = manager->GetChannelList(cChannel::FX_RETURN)->items().at(1);
    auto* dynEq = new cDynEQDriverHolder(fxReturn2, manager, nullptr);
    auto* mbc = new cMBCDriverHolder(fxReturn2, manager, nullptr);
    context->setContextProperty("dynEq", dynEq);
    context->setContextProperty("mbc", mbc);
    hub->AtTeardown(
        [=]
        {
            delete mbc;
            delete dynEq;
        });
}
