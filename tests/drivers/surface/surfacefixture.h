// The surface driver tests' bench: the drivers' fixture, plus a scene (or
// show) recall as the console sends it.
#pragma once

#include <cstring>

#include "mirror/state/nvdata.h"
#include "support/driverfixture.h"
#include "support/hubfixture.h"

class cSurfaceFixture : public DriverFixture
{
public:
    // The template's image in a DEST_SCENEMANAGER parameter 3 (or 2) message
    // from the console.
    void RecallFromConsole(UBYTE param = PARAM_BASE_SCENE_RECALL)
    {
        cCMNetMessage m(ULONG(kParamMessageLength + NV_IMAGE_SIZE), TD_MT_PARAM);
        m.Clear();
        m.SetFramingFlag(1);
        m[0] = DEST_SCENEMANAGER;
        m[1] = DEST_SCENEMANAGER;
        m[2] = param;
        std::memcpy(m.GetData() + kParamMessageLength, Template().Image(), NV_IMAGE_SIZE);
        QVERIFY(FromConsole(m));
    }
};
