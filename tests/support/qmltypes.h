// QML registration of the types a test binds, in module "TDQml" 1.0, under
// the names and reasons the application registers them with:
//   qmltypes::Uncreatable<cParamDriver>("ParamDriver");
//   qmltypes::Creatable<cQmlFloatTranslator>("QmlFloatTranslator");
#pragma once

#include <QString>
#include <QtQml/qqml.h>
#include <cstring>

#include "app/root/qmlreasons.h"

namespace qmltypes
{

inline constexpr const char* kModule = "TDQml";

// The reason QML gives when a document tries to create an uncreatable type:
// the application's own table.
inline QString UncreatableReason(const char* name) { return QmlUncreatableReason(name); }

template <class T>
void Uncreatable(const char* name)
{
    qmlRegisterUncreatableType<T>(kModule, 1, 0, name, UncreatableReason(name));
}

template <class T>
void Creatable(const char* name)
{
    qmlRegisterType<T>(kModule, 1, 0, name);
}

}  // namespace qmltypes
