#include "app/shell/cmnetsystemfactory.h"

#include <memory>

#include "app/shell/qtboxinfo.h"
#include "drivers/responders/responderhub.h"
#include "mirror/channels/channeltable.h"
#include "mirror/family/kxcmnet2system.h"
#include "mirror/recipients/scenes/scenemanagerrecipient.h"
#include "mirror/state/scene.h"
#include "mirror/templates/modeltemplates.h"
#include "protocol/core/endpoint.h"
#include "protocol/net/networkconnection.h"
#include "protocol/wire/destinations.h"

namespace
{
// The models whose default state the scene manager keeps, in the order they
// are registered.
constexpr UBYTE kDefaultStateModels[] = {BOX_TYPE_KXR, BOX_TYPE_DI5, BOX_TYPE_ZE6, BOX_TYPE_RO7};
}  // namespace

cCMNetSystem* CreateCMNetSystem()
{
    // A missing template is logged by the loader; start-up goes on.
    auto initial = std::make_unique<cScene>();
    LoadModelTemplate(BOX_TYPE_RO7, *initial);
    // The channel table holds the RO-7 layout before any recipient exists.
    RebuildChannelTable(initial->Data());

    auto* boxInfo = new cQtBoxInfo();
    auto* hub = new cKXCMNet2System(*initial, boxInfo);

    auto* sceneManager = dynamic_cast<cSceneManagerRecipient*>(hub->mRecipients[DEST_SCENEMANAGER]);
    for (UBYTE model : kDefaultStateModels)
    {
        auto* scene = new cScene();
        LoadModelTemplate(model, *scene);
        if (sceneManager)
            sceneManager->SetDefaultSceneForBox(scene, model);
        else
            delete scene;
    }

    cNetworkConnection::InstallFactory();
    CMNetSetSystem(hub);

    CreateLocalResponders(*hub);
    return hub;
}
