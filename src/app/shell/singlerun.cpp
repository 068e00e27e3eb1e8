/*
 * Decides by a lock file whether this start runs or passes its request to the copy that already
 * runs. Start takes the lock and, with it, starts a server thread that listens on a socket beside
 * the lock file; a start that finds the lock held goes to HandOver, which connects to that socket,
 * sends one line and waits for one line back. The server thread answers by itself and only queues
 * raiseRequested for the owner's thread. The lock must be held before the server listens and given
 * up after it has closed.
 */
#include "app/shell/singlerun.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSemaphore>
#include <QSysInfo>
#include <QThread>
#include <QWindow>

#include "services/host/appidentity.h"

namespace
{
const QByteArray kRequest = "raise\n";
const QByteArray kAnswer = "raised\n";
constexpr qint64 kLongestLine = 64;
}  // namespace

// The running copy's end of the hand-over: listens in a thread of its own
// and answers every request at once, then has the GUI thread raise the window.
class cHandOverServer : public QThread
{
public:
    cHandOverServer(const QString& path, cSingleRun* owner) : mPath(path), mOwner(owner) {}
    // Ends the event loop and joins the thread; after a failed listen, run has already returned
    // and wait has nothing to wait for.
    ~cHandOverServer() override
    {
        quit();
        wait();
    }

    // Starts listening; "" or why it cannot.
    QString Listen()
    {
        start();
        // Blocks until run has either listened or failed. Both paths release mReady exactly once,
        // and mError is written before that, so reading it here needs no lock.
        mReady.acquire();
        return mError;
    }

protected:
    void run() override
    {
        QLocalServer server;
        server.setSocketOptions(QLocalServer::UserAccessOption);
        // Only the holder of the lock gets here: a socket file left at the
        // path is a killed copy's.
        QLocalServer::removeServer(mPath);
        if (!server.listen(mPath))
        {
            mError = server.errorString();
            mReady.release();
            return;
        }
        // A client can connect from here on. newConnection comes from this thread's event loop, so
        // a handler connected before exec misses none.
        mReady.release();
        QObject::connect(&server, &QLocalServer::newConnection, &server,
                         [this, &server]
                         {
                             while (QLocalSocket* socket = server.nextPendingConnection())
                             {
                                 QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
                                 QObject::connect(socket, &QLocalSocket::readyRead, socket,
                                                  [this, socket] { Answer(socket); });
                                 // Bytes that arrived before readyRead was connected may raise no
                                 // further signal, so they are looked at here.
                                 if (socket->bytesAvailable() > 0)
                                     Answer(socket);
                             }
                         });
        exec();
        server.close();
    }

private:
    void Answer(QLocalSocket* socket)
    {
        if (!socket->canReadLine())
        {
            // A part of a line waits for the next readyRead; more than 64 bytes without a line end
            // drop the connection, which bounds what a client can make this copy buffer.
            if (socket->bytesAvailable() > kLongestLine)
                socket->abort();
            return;
        }
        const QByteArray line = socket->readLine(kLongestLine + 1);
        if (line == kRequest)
        {
            // Queued, because this runs in the server thread while mOwner belongs to another. The
            // answer therefore means that the raise is queued, not that it is done.
            QMetaObject::invokeMethod(mOwner, &cSingleRun::raiseRequested, Qt::QueuedConnection);
            socket->write(kAnswer);
            socket->flush();
        }
        // Closes only after pending bytes are written, so the answer still goes out. A line other
        // than the request is closed without one.
        socket->disconnectFromServer();
    }

    QString mPath;
    cSingleRun* mOwner;
    QSemaphore mReady;
    QString mError;
};

cSingleRun::cSingleRun(const QString& folder, int answerTimeoutMs, QObject* parent)
    : QObject(parent), mFolder(folder), mAnswerTimeoutMs(answerTimeoutMs),
      mLock(QDir(folder).filePath(QStringLiteral("norvik.lock")))
{
    // Only a lock whose process is gone is stale, never one by its age: a
    // copy may run for days.
    mLock.setStaleLockTime(0);
}

cSingleRun::~cSingleRun()
{
    // The server goes first: with the lock released earlier, a new copy could listen at the same
    // path while this one is still closing its socket there.
    mServer.reset();
    if (mLock.isLocked())
        mLock.unlock();
}

// Must name the same file as the constructor's mLock; the messages show this path.
QString cSingleRun::LockPath() const { return QDir(mFolder).filePath(QStringLiteral("norvik.lock")); }

QString cSingleRun::SocketPath() const { return QDir(mFolder).filePath(QStringLiteral("norvik.socket")); }

cSingleRun::eStart cSingleRun::Start()
{
    mLine.clear();
    if (!QDir().mkpath(mFolder))
    {
        mLine = QStringLiteral("The data folder %1 cannot be made: nothing guards against a second copy").arg(mFolder);
        return eStart::First;
    }
    // Does not wait. LockFailedError means that another copy holds the lock; other errors mean
    // that no lock could be made, and the start goes on unguarded.
    if (!mLock.tryLock(0))
    {
        if (mLock.error() == QLockFile::LockFailedError)
            return HandOver();
        mLine = QStringLiteral("The lock %1 cannot be made (%2): nothing guards against a second copy")
                    .arg(LockPath(), mLock.error() == QLockFile::PermissionError ? QStringLiteral("Permission denied")
                                                                                 : QStringLiteral("unknown error"));
        return eStart::First;
    }
    mServer = std::make_unique<cHandOverServer>(SocketPath(), this);
    const QString error = mServer->Listen();
    if (!error.isEmpty())
    {
        // Not fatal: the lock is still held, so a later start is still turned away, but only as
        // NotReached after its timeout.
        mServer.reset();
        mLine = QStringLiteral("A later start cannot reach this copy at %1: %2").arg(SocketPath(), error);
    }
    return eStart::First;
}

cSingleRun::eStart cSingleRun::HandOver()
{
    qint64 pid = 0;
    QString host;
    QString application;
    const bool known = mLock.getLockInfo(&pid, &host, &application);
    const QString running =
        known ? QStringLiteral("%1 is already running for this user (process %2 on %3)")
                    .arg(QLatin1String(kProductName), QString::number(pid), host)
              : QStringLiteral("%1 is already running for this user (%2)").arg(QLatin1String(kProductName), LockPath());
    // Another host's copy cannot be reached through a socket here.
    if (known && !host.isEmpty() && host != QSysInfo::machineHostName())
    {
        mLine = running;
        return eStart::NotReached;
    }
    // One deadline covers all attempts together: with 5000 ms allowed and 4990 used, the next wait
    // gets at most 10 ms.
    const QDeadlineTimer deadline(mAnswerTimeoutMs);
    QByteArray answer;
    // The running copy may not listen yet (it took the lock an instant ago).
    while (!deadline.hasExpired() && answer != kAnswer)
    {
        QLocalSocket socket;
        socket.connectToServer(SocketPath());
        if (!socket.waitForConnected(int(qMax<qint64>(1, deadline.remainingTime()))))
        {
            // Connecting fails at once while nobody listens, so the pause keeps the loop from
            // spinning.
            QThread::msleep(50);
            continue;
        }
        socket.write(kRequest);
        socket.waitForBytesWritten(int(qMax<qint64>(1, deadline.remainingTime())));
        while (!socket.canReadLine() && socket.state() == QLocalSocket::ConnectedState && !deadline.hasExpired())
            socket.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        // Checked again because a line that arrived before the connection closed is still
        // readable. Anything but the full answer leads to another attempt on a new socket.
        answer = socket.canReadLine() ? socket.readLine(kLongestLine + 1) : QByteArray();
        if (answer != kAnswer)
            QThread::msleep(50);
    }
    if (answer == kAnswer)
    {
        mLine = QStringLiteral("%1 is already running for this user: its window was brought forward")
                    .arg(QLatin1String(kProductName));
        return eStart::HandedOver;
    }
    mLine = running;
    return eStart::NotReached;
}

int RaiseTopLevelWindows()
{
    int raised = 0;
    for (QWindow* window : QGuiApplication::topLevelWindows())
    {
        if (!window->isVisible())
            continue;
        // Clears the minimised bit alone, so a window that is also maximised stays so.
        if (window->windowStates() & Qt::WindowMinimized)
            window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
        window->raise();
        window->requestActivate();
        ++raised;
    }
    return raised;
}
