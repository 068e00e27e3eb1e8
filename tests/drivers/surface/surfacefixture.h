// The surface driver tests' bench: the drivers' fixture, plus a scene (or
// show) recall as the console sends it.
#pragma once

#include <cstring>
#include <memory>
#include <utility>

#include "mirror/state/nvdata.h"
#include "support/driverfixture.h"
#include "support/hubfixture.h"

// Drivers are built and deleted under the global lock, as their owners do.
struct sLockedDelete
{
    template <class T>
    void operator()(T* driver) const
    {
        cCMNetLocker lock;
        delete driver;
    }
};
template <class T>
using tDriverPtr = std::unique_ptr<T, sLockedDelete>;

template <class T, class... Args>
tDriverPtr<T> MakeDriver(Args&&... args)
{
    cCMNetLocker lock;
    return tDriverPtr<T>(new T(std::forward<Args>(args)...));
}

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
