// What the strip drivers use of the driver core and the QML value faces.
#pragma once

#include "drivers/core/drivermutex.h"
#include "drivers/core/dummyparent.h"
#include "drivers/core/kodriverbase.h"
#include "drivers/strips/pendingcore.h"
