// Access to the live state from the processing, FX, AMM and mixer
// configuration recipients.
#pragma once

#include "mirror/live/livestate.h"
#include "mirror/state/nvdata.h"

// The parsed state of the live state block.
inline sNVData& LiveState(cNVData* nvData) { return nvData->Data(); }
