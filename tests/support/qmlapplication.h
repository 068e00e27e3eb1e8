// For QML test setups that bind the application's own types: once per test
// binary, a preference store of the test's own (a temporary
// XDG_CONFIG_HOME), the given organisation and application names, and the
// application's QML registration.
#pragma once

#include <QCoreApplication>
#include <QTemporaryDir>

#include "app/root/qmlregistration.h"

inline void UseApplicationTypes(const char* organization, const char* application)
{
    static QTemporaryDir store;
    static const bool once = [&]
    {
        qputenv("XDG_CONFIG_HOME", store.path().toLocal8Bit());
        QCoreApplication::setOrganizationName(QString::fromLatin1(organization));
        QCoreApplication::setApplicationName(QString::fromLatin1(application));
        RegisterQmlTypes();
        return true;
    }();
    Q_UNUSED(once);
}
