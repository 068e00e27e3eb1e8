/*
 * Creates the one cMainActivity on first request and relays its appMayTerminate signal to the
 * installed application host. That relay is connected only when the event loop delivers the queued
 * waitForEventLoop. The help methods all build on HelpPagePath, so the check, the shown location
 * and the opened page agree.
 */
#include "services/gui/mainactivity.h"

#include "protocol/wire/log.h"
#include "services/host/applicationhost.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QUrl>

namespace
{

QMutex gMainActivityMutex;
cMainActivity* gMainActivity = nullptr;

}  // namespace

cMainActivity* cMainActivity::QmlInstance(QQmlEngine*, QJSEngine*)
{
    QMutexLocker lock(&gMainActivityMutex);
    if (!gMainActivity)
    {
        gMainActivity = new cMainActivity();
        // Queued, because the signal is emitted just below with the mutex still held: the slot
        // must run later, from the event loop.
        connect(gMainActivity, &cMainActivity::waitForEventLoop, gMainActivity, &cMainActivity::eventLoopInitialize,
                Qt::QueuedConnection);
        emit gMainActivity->waitForEventLoop();
    }
    return gMainActivity;
}

cMainActivity::cMainActivity() = default;

cMainActivity::~cMainActivity()
{
    QMutexLocker lock(&gMainActivityMutex);
    if (gMainActivity == this)
        gMainActivity = nullptr;
}

QString cMainActivity::notificationMessage() const
{
    // The string is copied while the lock is held.
    QMutexLocker lock(&mNotificationMutex);
    return mNotificationMessage;
}

void cMainActivity::eventLoopInitialize()
{
    // Unique: a second waitForEventLoop() must not connect twice.
    connect(this, &cMainActivity::appMayTerminate, this, &cMainActivity::ForwardMayTerminate, Qt::UniqueConnection);
}

void cMainActivity::ForwardMayTerminate()
{
    // Looked up at each signal, so a host installed late is still found; without one the signal is
    // dropped.
    if (iApplicationHost* host = iApplicationHost::Installed())
        host->AppMayTerminate();
}

QString cMainActivity::HelpPagePath() { return QCoreApplication::applicationDirPath() + QLatin1String(kHelpPath); }

QString cMainActivity::helpPageLocation() const { return QDir::cleanPath(HelpPagePath()); }

bool cMainActivity::helpInstalled() const { return QFileInfo(HelpPagePath()).isFile(); }

bool cMainActivity::openHelp(int X, int Y, int Width, int Height)
{
    LogError(__FILE__, __LINE__, __func__, "Opening help(%d,%d,%d,%d)", X, Y, Width, Height);
    const QString path = HelpPagePath();
    const QUrl url = QUrl::fromLocalFile(path);
    // The file test comes first, so a missing page is never passed to the desktop.
    if (!QFileInfo(path).isFile() || !QDesktopServices::openUrl(url))
    {
        qDebug() << "Failed to open help from URL:" << url;
        return false;
    }
    return true;
}
