// The application's QML module "TDQml" 1.0: the reason QML gives when a
// document tries to create one of its uncreatable types, and the two ways a
// type joins it.  The registration and the tests that register single types
// share them.
#pragma once

#include <QString>
#include <QtQml/qqml.h>
#include <cstring>

// Both register helpers below pass this module name, so an import statement has to spell it
// exactly like this.
inline constexpr const char* kQmlModule = "TDQml";

// Looks the QML name up in a small table and falls back to a generic sentence. "PEQQmlBandBase" is
// listed and gives "Cannot instantiate base class"; "Channel" is not and gives "Cannot instantiate
// Channel objects from qml". The name goes straight to strcmp, so it must not be null.
inline QString QmlUncreatableReason(const char* name)
{
    struct sReason
    {
        // The key is the QML name, not the C++ class: cQtSoftKeyDriver is found as
        // "SoftKeyDriver". Renaming a type in the registration without changing its key here
        // silently brings back the generic sentence.
        const char* name;
        const char* reason;
    };
    static constexpr sReason kReasons[] = {
        {"QtUserPermissionManager", "Cannot instantiate UserPermissionDriver objects from qml"},
        {"QtUser", "Cannot instantiate UserPermissionDriver objects from qml"},
        {"FontSettings", "Cannot instantiate FontSetting objects from qml"},
        {"MenuItemInterfaceModel", "Cannot instantiate MenuModel objects from qml"},
        {"ChannelDragWrapper", "Cannot instantiate cChannelDragWrapper objects from qml"},
        {"ProcessingType", "Cannot instantiate cProcessingType objects from qml"},
        {"PEQQmlBandBase", "Cannot instantiate base class"},
        {"QtDiagnosticsDriver", "This type should not be used directly in qml"},
        {"QtKXUSBDriveDriver", "This type should not be used directly in qml"},
        {"SurfaceOptionsDriverHolder", "This type should not be used directly in qml"},
        {"QtSurfaceOptionsDriver", "This type should not be used directly in qml"},
        {"StereoUSBDriver", "This type should not be used directly in qml"},
        {"MultiUSBDriver", "This type should not be used directly in qml"},
        {"PEQScaleText", "This type should not be used directly in qml"},
        {"HistoryMeteringDriver", "This type should not be created in qml"},
        {"SoftKeyManager", "This type should not be created in qml"},
        {"SoftRotaryManager", "This type should not be created in qml"},
        {"SoftKeyDriver", "This type should not be created in qml"},
    };
    for (const sReason& r : kReasons)
        if (std::strcmp(name, r.name) == 0)
            return QString::fromLatin1(r.reason);
    return QStringLiteral("Cannot instantiate %1 objects from qml").arg(QLatin1String(name));
}

// T must be a QObject class, but needs no default constructor, so abstract classes can be
// registered too.
template <class T>
void QmlRegisterUncreatable(const char* name)
{
    qmlRegisterUncreatableType<T>(kQmlModule, 1, 0, name, QmlUncreatableReason(name));
}

// The engine builds T itself, so T needs a public default constructor as well as being a QObject
// class.
template <class T>
void QmlRegisterCreatable(const char* name)
{
    qmlRegisterType<T>(kQmlModule, 1, 0, name);
}
