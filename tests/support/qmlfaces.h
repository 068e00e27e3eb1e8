// Registers the value faces and translators a QML test binds, under their
// "TDQml" 1.0 names and reasons (once per process).  Link drivers_faces.
#pragma once

#include "drivers/faces/paramdriverfaces.h"
#include "drivers/faces/translators.h"
#include "drivers/faces/valueinterfaces.h"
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
        return true;
    }();
    (void)done;
}

}  // namespace qmltypes
