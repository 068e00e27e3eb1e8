#include "services/settings/persistentsetting.h"

#include <QSettings>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "protocol/wire/log.h"
#include "services/files/errorroute.h"

namespace
{
// A failed write is told once, until a write works again: a full disk would
// otherwise raise an alert for every preference the user touches.
std::atomic<bool> sFailing{false};
}  // namespace

void cPersistentSetting::Write(const QVariant& value) const
{
    QSettings store;
    store.setValue(mKey, value);
    errno = 0;
    store.sync();
    const int error = errno;
    if (store.status() == QSettings::NoError)
    {
        sFailing = false;
        return;
    }
    const QString why = error != 0 ? QString::fromLocal8Bit(std::strerror(error))
                                   : QStringLiteral("The settings file cannot be written");
    LOG_ERROR("%s Cannot save %s: %s", "cPersistentSetting", mKey.toLatin1().constData(), why.toLatin1().constData());
    if (!sFailing.exchange(true))
        ErrorRoute::Report(QStringLiteral("Preferences"),
                           QStringLiteral("The preference \"") + mKey + QStringLiteral("\" was not saved: ") + why +
                               QStringLiteral(". It applies until the application quits."));
}

QVariant cPersistentSetting::Read(const QVariant& fallback) const
{
    QSettings store;
    return store.value(mKey, fallback);
}
