// The strip controls' bench: the offline family hub with the local
// responders, and the drivers of input 5 (name, colour, DCA and mute-group
// membership) with the colour table, as QML context properties.
#include <QQmlContext>
#include <QQmlEngine>

#include "drivers/responders/responderhub.h"
#include "drivers/strips/channelcolordriver.h"
#include "drivers/strips/channelcolorpalette.h"
#include "drivers/strips/channelnamedriver.h"
#include "drivers/strips/mutegroupbfassigndriver.h"
#include "mirror/family/kxcmnet2system.h"
#include "support/qmlfixture.h"
#include "support/qmltest.h"
#include "support/qmltypes.h"

void QmlTestSetup(QQmlEngine& engine)
{
    // Type registration lasts for the whole process, while this function may run again for another
    // engine, so it is done once.
    static bool registered = false;
    if (!registered)
    {
        qmltypes::Uncreatable<cQtMuteGroupBfAssignDriver>("QtMuteGroupBfAssignDriver");
        registered = true;
    }
    cQmlHubFixture* hub = cQmlHubFixture::Install(engine);
    CreateLocalResponders(hub->Hub());

    constexpr UBYTE kInput = 5;
    // The mirror is filled before the drivers are built, so they start from these values and need
    // no change message.
    sNVData& live = hub->Hub().NVData().Data();
    std::strncpy(live.channels[kInput].name, "Vox", 6);
    live.channels[kInput].colour = {0xFF, 1};  // red
    live.channels[kInput].dcaAssign = 0x05;    // DCAs 1 and 3
    // Counted as for the DCAs, where bit 0 is number 1, 0x80 is bit 7 and so mute group 8.
    live.channels[kInput].muteGroupAssign = 0x80;

    cCMNetLocker lock;
    auto* name = new cQtChannelNameDriver(12, DEST_NAMECOLOUR, kInput, 0, CMNET_OBJ_SCAN_ON_DEMAND);
    auto* colour = new cQtChannelColorDriver(13, DEST_NAMECOLOUR, kInput, 0, CMNET_OBJ_SCAN_ON_DEMAND);
    // The same class serves both memberships: the last argument and the parameter, 29 or 27, go
    // together and must be changed together.
    auto* dcas = new cQtMuteGroupBfAssignDriver(29, DEST_MIXER, kInput, true);
    auto* muteGroups = new cQtMuteGroupBfAssignDriver(27, DEST_MIXER, kInput, false);
    auto* palette = new cQtChannelColorPalette(&engine);
    QQmlContext* context = engine.rootContext();
    context->setContextProperty("nameDriver", name);
    context->setContextProperty("colourDriver", colour);
    context->setContextProperty("dcaDriver", dcas);
    context->setContextProperty("muteGroupDriver", muteGroups);
    context->setContextProperty("channelColours", palette);
    // Context properties do not take ownership, so the four drivers are deleted here. The palette
    // is left out because the engine is its parent. The pointers are captured by value, as the
    // locals are gone by teardown.
    hub->AtTeardown(
        [=]
        {
            delete name;
            delete colour;
            delete dcas;
            delete muteGroups;
        });
}
