// Registers the meter types a QML test binds, under their "TDQml" 1.0 names
// and reasons (once per process), with the names of the meter list models.
// Link metering_drivers, metering_render and listmodels_objectlist.
#pragma once

#include <QMetaType>

#include "listmodels/objectlist/qqmlobjectlistmodel.h"
#include "metering/drivers/historymeteringdriver.h"
#include "metering/drivers/meteringdriver.h"
#include "metering/render/fadermeterclipitem.h"
#include "metering/render/meterclipitem.h"
#include "metering/render/renderbaseitem.h"
#include "support/qmltypes.h"

namespace qmltypes
{

inline void RegisterMetering()
{
    static const bool done = []
    {
        Uncreatable<cMeteringDriver>("MeteringDriver");
        qRegisterMetaType<QQmlObjectListModel<cMeteringDriver>*>("QQmlObjectListModel<cMeteringDriver>*");
        Creatable<cMeterClipItem>("MeterClipItem");
        Creatable<cFaderMeterClipItem>("FaderMeterClipItem");
        Uncreatable<cQMLPointList>("MBCPointList");
        Uncreatable<cHistoryMeteringDriver>("HistoryMeteringDriver");
        qRegisterMetaType<QQmlObjectListModel<cRtaHighestDriver>*>("QQmlObjectListModel<cRtaHighestDriver>*");
        Uncreatable<cQSGRenderBaseItem>("QSGRenderBaseItem");
        return true;
    }();
    (void)done;
}

}  // namespace qmltypes
