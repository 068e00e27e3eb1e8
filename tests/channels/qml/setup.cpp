// The strip bench of the QML tests and the screenshot: the offline family
// hub (as "hub") and hand-built strips as context properties: a mono input
// ("input", Ip6), a stereo pair ("pair", Ip7/8), aux 3 ("aux"), aux 5 linked
// with aux 6 ("stereoAux"), group 1 ("group"), Main LR ("mainLR"), DCA 1
// ("dca"), MIDI strip 1 ("midi") and mute group 1 ("muteGroup"); "bench"
// selects the mix for sends on faders on every audio strip.
#include <QQmlContext>
#include <QQmlEngine>
#include <cstring>

#include "drivers/responders/responderhub.h"
#include "metering/imagefx/imagefx.h"
#include "support/qmlchannels.h"
#include "support/qmlfixture.h"
#include "support/qmltest.h"

class cStripBench : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Every audio strip shows `mix` (null: none).
    Q_INVOKABLE void selectMix(QObject* mix)
    {
        auto* selected = qobject_cast<cAudioChannel*>(mix);
        for (cAudioChannel* strip : strips)
        {
            strip->SetSelectedMix(selected);
            strip->setMixSelected(strip == selected);
        }
    }

    QList<cAudioChannel*> strips;
};

void QmlTestSetup(QQmlEngine& engine)
{
    qmltypes::RegisterChannels();
    RegisterImageFXSingleton();
    AddImageFXProvider(engine);
    cQmlHubFixture* hub = cQmlHubFixture::Install(engine);
    CreateLocalResponders(hub->Hub());
    sNVData& live = hub->Hub().NVData().Data();
    std::memcpy(live.channels[0].name, "Kick", 5);
    std::memcpy(live.channels[6].name, "Keys", 5);
    std::memcpy(live.channels[72].name, "Drums", 6);
    live.channels[5].colour = {0, 0};  // no colour: the input default
    live.channels[6].colour = {0, 0};

    auto* bench = new cStripBench(&engine);
    auto* owner = new QObject;  // deleted under the global lock before the hub goes
    cCMNetLocker lock;
    auto* input = new cInputChannel(owner, 5);
    auto* pair = new cInputChannel(owner, 6);
    pair->SetStereo(true);
    auto* aux = new cMixChannel(owner, 2);
    auto* stereoAux = new cMixChannel(owner, 4);
    stereoAux->SetStereo(true);
    auto* group = new cGroupChannel(owner, 0);
    auto* mainLR = new cMainLRChannel(owner);
    auto* dca = new cDCAChannel(owner, 0);
    auto* midi = new cMidiChannel(owner, 0);
    auto* muteGroup = new cMuteGroupChannel(owner, 0);
    bench->strips = {input, pair, aux, stereoAux, group, mainLR};
    bench->selectMix(mainLR);

    QQmlContext* context = engine.rootContext();
    context->setContextProperty("bench", bench);
    context->setContextProperty("input", input);
    context->setContextProperty("pair", pair);
    context->setContextProperty("aux", aux);
    context->setContextProperty("stereoAux", stereoAux);
    context->setContextProperty("group", group);
    context->setContextProperty("mainLR", mainLR);
    context->setContextProperty("dca", dca);
    context->setContextProperty("midi", midi);
    context->setContextProperty("muteGroup", muteGroup);
    hub->AtTeardown([=] { delete owner; });
}

#include "setup.moc"
