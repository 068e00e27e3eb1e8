// Registers the value faces and translators a QML test binds, under their
// "TDQml" 1.0 names and reasons (once per process), and the rotary's
// painted face the shared controls draw with.  Link drivers_faces and
// metering_render.
#pragma once

#include "drivers/faces/paramdriverfaces.h"
#include "drivers/faces/translators.h"
#include "drivers/faces/valueinterfaces.h"
#include "metering/render/knobface.h"
#include "support/qmltypes.h"

namespace qmltypes
{

inline void RegisterFaces()
{
    static const bool done = []
    {
        Uncreatable<iQtValueDriverInterface>("QtValueDriverInterface");
        Uncreatable<iQtWideValueInterface>("QtWideValueInterface");
        Uncreatable<cParamDriver>("ParamDriver");
        Uncreatable<cCCDriver>("CCDriver");
        Uncreatable<cNonLinearCCDriver>("NonLinearCCDriver");
        Uncreatable<cQtDriverValueTranslator>("QtDriverValueTranslator");
        Creatable<cQmlFloatTranslator>("QmlFloatTranslator");
        Creatable<cKnobFaceItem>("KnobFace");
        return true;
    }();
    (void)done;
}

}  // namespace qmltypes
