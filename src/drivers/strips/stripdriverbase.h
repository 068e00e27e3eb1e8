// What the strip drivers use of the driver core and the QML value faces.
#pragma once

#include "drivers/strips/pendingcore.h"
