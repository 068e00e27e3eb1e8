// What the analyser QML tests and bench_meterpage share: the registration
// of the analyser types (with the strips, faces, meters and menus they bind)
// and an offline connection stand-in for the core drivers (its `isOffline`
// property reads true).  Link channels_rta, metering_rtagraph,
// channels_strips, metering_render and listmodels_objectlist.
#pragma once

#include <QObject>

#include "channels/rta/rtamanager.h"
#include "metering/rtagraph/rtabarsitem.h"
#include "metering/rtagraph/rtagraphitem.h"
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

// The connection manager as an analyser's core driver sees it, offline.
inline QObject* MakeOfflineConnection(QObject* parent)
{
    auto* connection = new QObject(parent);
    connection->setProperty("isOffline", true);
    return connection;
}
