#include "protocol/util/unixsignalmanager.h"

#include "protocol/wire/log.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{

// The write end of the pair of the most recently constructed manager (its
// read end is watched by that manager's notifier).  -1 until a pair exists, so the handler
// writes nowhere before then.  Lock-free atomics are safe to read in a
// signal handler.
std::atomic<int> sSignalWriteFd{-1};
static_assert(std::atomic<int>::is_always_lock_free);

void UnixSignalHandler(int sig)
{
    if (sig == SIGUSR1)
        return;
    const int fd = sSignalWriteFd.load(std::memory_order_relaxed);
    if (fd < 0)
        return;
    const int savedErrno = errno;
    const int number = sig;
    ssize_t written = ::write(fd, &number, sizeof number);
    (void)written;
    errno = savedErrno;
}

}  // namespace

cUnixSignalManager::cUnixSignalManager(QObject* parent) : QObject(parent)
{
    int fds[2] = {-1, -1};
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0)
    {
        LOG_ERROR("Couldn't create signal socketpair");
        return;
    }
    // The handler must never block: when the pair is full a signal is already
    // pending, so a failed write loses nothing.
    const int flags = ::fcntl(fds[0], F_GETFL);
    if (flags != -1)
        ::fcntl(fds[0], F_SETFL, flags | O_NONBLOCK);

    sSignalWriteFd.store(fds[0], std::memory_order_release);

    mNotifier = new QSocketNotifier(fds[1], QSocketNotifier::Read, this);
    connect(mNotifier, &QSocketNotifier::activated, this, &cUnixSignalManager::HandleSigInt);
}

cUnixSignalManager::~cUnixSignalManager()
{
    // The pair stays open for the life of the process.
    delete mNotifier;
}

int cUnixSignalManager::SetUpUnixHandler()
{
    static const int handled[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1};
    for (int sig : handled)
    {
        struct sigaction action = {};
        action.sa_handler = UnixSignalHandler;
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;
        if (::sigaction(sig, &action, nullptr) != 0)
        {
            LOG_ERROR("Error setting up unix signal handler");
            return 1;
        }
    }
    return 0;
}

void cUnixSignalManager::HandleSigInt()
{
    if (!mNotifier)
        return;
    mNotifier->setEnabled(false);
    int number = 0;
    ssize_t got = ::read(int(mNotifier->socket()), &number, sizeof number);
    (void)got;
    QCoreApplication::quit();
    mNotifier->setEnabled(true);
}
