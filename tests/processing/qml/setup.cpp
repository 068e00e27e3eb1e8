// The processing pages' bench (processingbench.h) with the real holder maker.
#include "processing/holders/selectedaudiochannelholder.h"
#include "processing/qml/processingbench.h"

void QmlTestSetup(QQmlEngine& engine)
{
    sChannelHolderMakers makers;
    makers.selectedChannel = &cSelectedAudioChannelDriverHolder::Make;
    InstallEditorBench(engine, "NorvikProcessingTest", "tst_qml_processing", std::move(makers));
}
