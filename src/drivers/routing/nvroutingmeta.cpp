#include "drivers/routing/nvroutingmeta.h"

int RegisterNVRoutingMetaType() { return qRegisterMetaType<sNVRouting>("sNVRouting"); }

namespace
{
// Queued signals and properties may carry the type before any face exists.
const int gNVRoutingTypeId = RegisterNVRoutingMetaType();
}  // namespace
