/*
 * Swaps two directory entries with a single renameat2 call and uses errno to tell missing support
 * from a refused swap.
 */
#include "platform/rename/exchange.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <stdio.h>
#include <sys/syscall.h>
#include <unistd.h>

#ifndef RENAME_EXCHANGE
#define RENAME_EXCHANGE (1 << 1)
#endif

eExchange ExchangePaths(const QString& a, const QString& b)
{
#ifdef SYS_renameat2
    const QByteArray from = QFile::encodeName(a);
    const QByteArray to = QFile::encodeName(b);
    // AT_FDCWD resolves relative paths against the working directory; errno is read straight
    // after, before another call can change it.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_EXCHANGE) == 0)
        return eExchange::Done;
    // EINVAL: the file system has no exchange; ENOSYS: the kernel has none.
    return errno == EINVAL || errno == ENOSYS ? eExchange::Unsupported : eExchange::Failed;
#else
    Q_UNUSED(a);
    Q_UNUSED(b);
    return eExchange::Unsupported;
#endif
}
