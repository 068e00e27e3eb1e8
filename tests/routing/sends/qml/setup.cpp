// The routing pages' bench (the processing pages' one) with the full channel
// makers.
#include "processing/qml/processingbench.h"
#include "routing/sends/routingmakers.h"

void QmlTestSetup(QQmlEngine& engine)
{
    InstallEditorBench(engine, "NorvikRoutingTest", "tst_qml_routing", RoutingChannelHolderMakers());
}
