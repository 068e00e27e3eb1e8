// What the analyser QML tests and bench_meterpage share: the registration
// of the analyser types (with the strips, faces, meters and menus they bind)
// and the offline connection manager the core drivers ask.  Link
// channels_rta, services_connection, metering_rtagraph, channels_strips,
// metering_render and listmodels_objectlist.
#pragma once

#include <QObject>

#include "channels/rta/rtamanager.h"
#include "metering/rtagraph/rtabarsitem.h"
#include "metering/rtagraph/rtagraphitem.h"
#include "services/connection/connectionmanager.h"
#include "support/qmlchannels.h"

namespace qmltypes
{

inline void RegisterAnalysers()
{
    static const bool done = []
    {
        RegisterChannels();
        Uncreatable<iQtMenuItemInterface>("MenuItemInterface");
        Uncreatable<cMenuItemInterfaceModel>("MenuItemInterfaceModel");
        Uncreatable<cMenuModel>("MenuModel");
        Uncreatable<cRTAManager>("RTAManager");
        Uncreatable<cRTACoreDriver>("RTACoreDriver");
        Creatable<cRTAGraphItemSTD>("RTAGraphItemSTD");
        Creatable<cRTAGraphItemPEQ>("RTAGraphItemPEQ");
        Creatable<cRTAGraphItemGEQ>("RTAGraphItemGEQ");
        Creatable<cRTABarsItem>("RTABars");
        return true;
    }();
    (void)done;
}

}  // namespace qmltypes

// A connection manager with no network: offline, as a new one starts.
inline cConnectionManager* MakeOfflineConnection(QObject* parent)
{
    return new cConnectionManager(nullptr, nullptr, parent);
}
