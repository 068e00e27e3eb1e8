// QML registration of the types a test binds, in module "TDQml" 1.0, under
// the names and reasons the application registers them with:
//   qmltypes::Uncreatable<cParamDriver>("ParamDriver");
//   qmltypes::Creatable<cQmlFloatTranslator>("QmlFloatTranslator");
#pragma once

#include <QString>
#include <QtQml/qqml.h>
#include <cstring>

namespace qmltypes
{

inline constexpr const char* kModule = "TDQml";

// The reason QML gives when a document tries to create an uncreatable type.
inline QString UncreatableReason(const char* name)
{
    if (std::strcmp(name, "SoftKeyDriver") == 0 || std::strcmp(name, "HistoryMeteringDriver") == 0)
        return QStringLiteral("This type should not be created in qml");
    if (std::strcmp(name, "QtDiagnosticsDriver") == 0)
        return QStringLiteral("This type should not be used directly in qml");
    if (std::strcmp(name, "QtUserPermissionManager") == 0 || std::strcmp(name, "QtUser") == 0)
        return QStringLiteral("Cannot instantiate UserPermissionDriver objects from qml");
    if (std::strcmp(name, "ChannelDragWrapper") == 0)
        return QStringLiteral("Cannot instantiate cChannelDragWrapper objects from qml");
    return QStringLiteral("Cannot instantiate %1 objects from qml").arg(QLatin1String(name));
}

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
