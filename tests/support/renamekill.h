// Kills the process with SIGKILL at a chosen rename, the step that commits a
// file or a folder: include in exactly one source of a test executable.  The
// executable's rename, renameat and renameat2 take the place of the C
// library's for every library of the process.
//
// NORVIK_KILL_AT_RENAME=n kills just before the n-th rename (from 1),
// NORVIK_KILL_AFTER_RENAME=n just after it; NORVIK_NO_RENAME_EXCHANGE makes
// a swap of two names fail as on a file system without one.
#pragma once

#include <QtGlobal>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <stdio.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace renamekill
{

inline int Counted(int dirA, const char* from, int dirB, const char* to, unsigned flags)
{
    // A swap refused as unsupported changes nothing and is not counted.
    if ((flags & RENAME_EXCHANGE) != 0 && qEnvironmentVariableIsSet("NORVIK_NO_RENAME_EXCHANGE"))
    {
        errno = EINVAL;
        return -1;
    }
    static int count = 0;
    const int n = ++count;
    if (qEnvironmentVariableIntValue("NORVIK_KILL_AT_RENAME") == n)
        ::kill(::getpid(), SIGKILL);
    const int result = int(::syscall(SYS_renameat2, dirA, from, dirB, to, flags));
    if (qEnvironmentVariableIntValue("NORVIK_KILL_AFTER_RENAME") == n)
        ::kill(::getpid(), SIGKILL);
    return result;
}

}  // namespace renamekill

extern "C" int rename(const char* from, const char* to) noexcept
{
    return renamekill::Counted(AT_FDCWD, from, AT_FDCWD, to, 0);
}

extern "C" int renameat(int dirA, const char* from, int dirB, const char* to) noexcept
{
    return renamekill::Counted(dirA, from, dirB, to, 0);
}

extern "C" int renameat2(int dirA, const char* from, int dirB, const char* to, unsigned flags) noexcept
{
    return renamekill::Counted(dirA, from, dirB, to, flags);
}
