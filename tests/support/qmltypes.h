// QML registration of the types a test binds, in module "TDQml" 1.0, under
// the names and reasons the application registers them with:
//   qmltypes::Uncreatable<cParamDriver>("ParamDriver");
//   qmltypes::Creatable<cQmlFloatTranslator>("QmlFloatTranslator");
#pragma once

#include <QString>

#include "app/root/qmlmodule.h"

namespace qmltypes
{

inline constexpr const char* kModule = kQmlModule;

// The reason QML gives when a document tries to create an uncreatable type:
// the application's own table.
inline QString UncreatableReason(const char* name) { return QmlUncreatableReason(name); }

template <class T>
void Uncreatable(const char* name)
{
    QmlRegisterUncreatable<T>(name);
}

template <class T>
void Creatable(const char* name)
{
    QmlRegisterCreatable<T>(name);
}

}  // namespace qmltypes
