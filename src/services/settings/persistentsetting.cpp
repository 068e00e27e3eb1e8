#include "services/settings/persistentsetting.h"

#include <QFileInfo>
#include <QSettings>
#include <QTemporaryFile>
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

// QSettings tells only that its file could not be written: a file written
// beside it the same way finds the system's reason.
QString WhyNotSaved(const QString& settingsFile)
{
    QTemporaryFile probe(QFileInfo(settingsFile).absolutePath() + QStringLiteral("/.probe-XXXXXX"));
    errno = 0;
    if (!probe.open())
        return errno != 0 ? QString::fromLocal8Bit(std::strerror(errno)) : probe.errorString();
    const QByteArray page(4096, '\0');
    if (probe.write(page) != page.size() || !probe.flush())
        return probe.errorString();
    return QStringLiteral("The settings file cannot be written");
}
}  // namespace

void cPersistentSetting::Write(const QVariant& value) const
{
    QSettings store;
    store.setValue(mKey, value);
    store.sync();
    if (store.status() == QSettings::NoError)
    {
        sFailing = false;
        return;
    }
    const QString why = WhyNotSaved(store.fileName());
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
