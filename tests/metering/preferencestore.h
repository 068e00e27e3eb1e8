// A preference store of the metering test's own.
#pragma once

#include <QCoreApplication>
#include <QTemporaryDir>

namespace meteringtest
{

// Points the preference store into the folder, under names of the test's
// own; call before anything opens the store.
inline void UsePreferenceStore(const QTemporaryDir& folder, const QString& application)
{
    qputenv("XDG_CONFIG_HOME", folder.path().toLocal8Bit());
    QCoreApplication::setOrganizationName(QStringLiteral("NorvikMeteringTest"));
    QCoreApplication::setApplicationName(application);
}

}  // namespace meteringtest
