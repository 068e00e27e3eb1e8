/* A call of the C library that fails on demand, for tests of what a save
 * does when the disk refuses it (a sync after a write-back error, a rename,
 * an unlink): preloaded into the test program (LD_PRELOAD, see
 * norvik_preload_failcall in tests/support/CMakeLists.txt), it lets every
 * call through until the environment asks otherwise.  Read at every call, so
 * a test sets and clears them around the one save it means:
 *
 *   NORVIK_FAILCALL        calls to fail, comma separated: write, fsync,
 *                          fdatasync, rename (rename, renameat, renameat2),
 *                          unlink (unlink, unlinkat), rmdir, mkdir (mkdir,
 *                          mkdirat), link (link, linkat), symlink (symlink,
 *                          symlinkat), fchmod, fchmodat, chmod, open
 *                          (open, openat), read, statx, ioctl (its
 *                          FS_IOC_GETFLAGS only: an inode's flags),
 *                          exchange (renameat2 with RENAME_EXCHANGE: a
 *                          swap of two names, also a "rename"); a call
 *                          may carry an error of its own after "="
 *                          ("exchange=EINVAL,unlink": no swap, as on a
 *                          file system without one, and unlinks failing
 *                          with NORVIK_FAILCALL_ERRNO)
 *   NORVIK_FAILCALL_PATH   a wildcard pattern (fnmatch, "*" crosses "/") the
 *                          path must match: the file's or folder's path for
 *                          write, read, the syncs and fchmod (as
 *                          /proc/self/fd tells it), the whole path for an
 *                          open, a fchmodat and a statx (one relative to
 *                          a folder joined to it; a fchmodat of a
 *                          descriptor's /proc/self/fd link the file's),
 *                          either name for a rename, the path as given for
 *                          the others (either name for a link)
 *   NORVIK_FAILCALL_ERRNO  the error: EIO, ENOSPC, EROFS, EACCES, EPERM,
 *                          EBUSY, EINVAL, EXDEV, ENOSYS (a call the system lacks, or a
 *                          sandbox blocks) or a number (EIO when unset)
 *   NORVIK_FAILCALL_KILL   n: instead of failing, let the calls through and
 *                          kill the process (SIGKILL) at the n-th of them
 *                          (from 1), as a kill at that point of a save would
 *   NORVIK_FAILCALL_KILL_CALLS, NORVIK_FAILCALL_KILL_PATH
 *                          when set, the kill counts these calls on these
 *                          paths instead (same forms as above), and the calls
 *                          of NORVIK_FAILCALL keep failing: a save that goes
 *                          on after one call failed, killed at a later one
 *
 * norvik_failcall_failures() counts the failures made, so that a test can
 * tell that its failure really happened.  Plain C with no sanitizer of its
 * own: it is also preloaded into the shell and the namespace tools CTest
 * starts the test through.
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <linux/fs.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

static unsigned long sFailures;

unsigned long norvik_failcall_failures(void) { return __atomic_load_n(&sFailures, __ATOMIC_SEQ_CST); }

/* The error named by `text` (up to `length` characters): EIO when none. */
static int ErrorNamed(const char* text, size_t length)
{
    static const struct
    {
        const char* name;
        int value;
    } kNames[] = {{"ENOSPC", ENOSPC}, {"EROFS", EROFS}, {"EACCES", EACCES}, {"EPERM", EPERM}, {"EBUSY", EBUSY},
                  {"EINVAL", EINVAL}, {"EXDEV", EXDEV}, {"ENOSYS", ENOSYS}};
    if (text == NULL || length == 0)
        return EIO;
    for (size_t i = 0; i < sizeof kNames / sizeof kNames[0]; ++i)
        if (strlen(kNames[i].name) == length && strncmp(text, kNames[i].name, length) == 0)
            return kNames[i].value;
    const int number = atoi(text);
    return number > 0 ? number : EIO;
}

/* The entry of `call` in the comma separated list ("call", or "call=ERROR"
 * with an error of its own): where it starts, or NULL. */
static const char* Entry(const char* list, const char* call)
{
    if (list == NULL || *list == '\0')
        return NULL;
    const size_t length = strlen(call);
    for (const char* p = list; *p;)
    {
        const char* end = strchr(p, ',');
        const size_t n = end ? (size_t)(end - p) : strlen(p);
        const char* equals = memchr(p, '=', n);
        const size_t name = equals ? (size_t)(equals - p) : n;
        if (name == length && strncmp(p, call, name) == 0)
            return p;
        if (!end)
            break;
        p = end + 1;
    }
    return NULL;
}

/* Whether `call` is in the comma separated list. */
static int Listed(const char* list, const char* call) { return Entry(list, call) != NULL; }

/* The error a failing `call` sets: its own, else NORVIK_FAILCALL_ERRNO's. */
static int ErrorWanted(const char* call)
{
    const char* entry = Entry(getenv("NORVIK_FAILCALL"), call);
    const char* own = entry ? strchr(entry, '=') : NULL;
    const char* next = entry ? strchr(entry, ',') : NULL;
    if (own != NULL && (next == NULL || own < next))
    {
        ++own;
        return ErrorNamed(own, next ? (size_t)(next - own) : strlen(own));
    }
    const char* text = getenv("NORVIK_FAILCALL_ERRNO");
    return ErrorNamed(text, text ? strlen(text) : 0);
}

static int CallWanted(const char* call) { return Listed(getenv("NORVIK_FAILCALL"), call); }

/* The calls the kill counts, when they are a list of their own. */
static const char* KillCalls(void)
{
    const char* kill = getenv("NORVIK_FAILCALL_KILL");
    const char* calls = getenv("NORVIK_FAILCALL_KILL_CALLS");
    return kill != NULL && *kill != '\0' && calls != NULL && *calls != '\0' ? calls : NULL;
}

static int Matches(const char* pattern, const char* path)
{
    if (pattern == NULL || *pattern == '\0')
        return 1;
    return path != NULL && fnmatch(pattern, path, 0) == 0;
}

static int PathWanted(const char* path) { return Matches(getenv("NORVIK_FAILCALL_PATH"), path); }

/* Counts a call toward the kill; the n-th ends the process. */
static void CountTowardKill(void)
{
    static unsigned long sSeen;
    if (__atomic_add_fetch(&sSeen, 1, __ATOMIC_SEQ_CST) == strtoul(getenv("NORVIK_FAILCALL_KILL"), NULL, 10))
        raise(SIGKILL);
}

/* Fails the call (errno set, counted) when asked to: 1, else 0.  In the
 * kill mode the n-th call asked for ends the process before it is made. */
static int Failing(const char* call, const char* path, const char* other)
{
    const char* killCalls = KillCalls();
    if (killCalls != NULL && Listed(killCalls, call))
    {
        const char* pattern = getenv("NORVIK_FAILCALL_KILL_PATH");
        if (Matches(pattern, path) || (other != NULL && Matches(pattern, other)))
            CountTowardKill();
    }
    if (!CallWanted(call) || !(PathWanted(path) || (other != NULL && PathWanted(other))))
        return 0;
    const char* kill = getenv("NORVIK_FAILCALL_KILL");
    if (killCalls == NULL && kill != NULL && *kill != '\0')
    {
        CountTowardKill();
        return 0;
    }
    __atomic_add_fetch(&sFailures, 1, __ATOMIC_SEQ_CST);
    errno = ErrorWanted(call);
    return 1;
}

static int FdFailing(const char* call, int fd)
{
    if (!CallWanted(call) && !Listed(KillCalls(), call))
        return 0;
    char link[64];
    char path[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const int saved = errno;
    const ssize_t n = readlink(link, path, sizeof path - 1);
    errno = saved;
    if (n <= 0)
        return 0;
    path[n] = '\0';
    return Failing(call, path, NULL);
}

/* The C library's own function, looked up once. */
#define NEXT(name, ret, args)                       \
    static ret(*next_##name) args;                  \
    if (next_##name == NULL)                        \
        next_##name = (ret(*) args)dlsym(RTLD_NEXT, #name);

ssize_t write(int fd, const void* data, size_t size)
{
    NEXT(write, ssize_t, (int, const void*, size_t))
    /* The standard streams never fail: the test's own output goes there. */
    if (fd > 2 && FdFailing("write", fd))
        return -1;
    return next_write(fd, data, size);
}

int fsync(int fd)
{
    NEXT(fsync, int, (int))
    if (FdFailing("fsync", fd))
        return -1;
    return next_fsync(fd);
}

int fdatasync(int fd)
{
    NEXT(fdatasync, int, (int))
    if (FdFailing("fdatasync", fd))
        return -1;
    return next_fdatasync(fd);
}

int rename(const char* from, const char* to)
{
    NEXT(rename, int, (const char*, const char*))
    if (Failing("rename", from, to))
        return -1;
    return next_rename(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to)
{
    NEXT(renameat, int, (int, const char*, int, const char*))
    if (Failing("rename", from, to))
        return -1;
    return next_renameat(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags)
{
    NEXT(renameat2, int, (int, const char*, int, const char*, unsigned int))
    if (((flags & RENAME_EXCHANGE) != 0 && Failing("exchange", from, to)) || Failing("rename", from, to))
        return -1;
    if (next_renameat2 == NULL)
    {
        errno = ENOSYS;
        return -1;
    }
    return next_renameat2(fromDir, from, toDir, to, flags);
}

int unlink(const char* path)
{
    NEXT(unlink, int, (const char*))
    if (Failing("unlink", path, NULL))
        return -1;
    return next_unlink(path);
}

int unlinkat(int dir, const char* path, int flags)
{
    NEXT(unlinkat, int, (int, const char*, int))
    if (Failing((flags & AT_REMOVEDIR) ? "rmdir" : "unlink", path, NULL))
        return -1;
    return next_unlinkat(dir, path, flags);
}

int rmdir(const char* path)
{
    NEXT(rmdir, int, (const char*))
    if (Failing("rmdir", path, NULL))
        return -1;
    return next_rmdir(path);
}

int mkdir(const char* path, mode_t mode)
{
    NEXT(mkdir, int, (const char*, mode_t))
    if (Failing("mkdir", path, NULL))
        return -1;
    return next_mkdir(path, mode);
}

int mkdirat(int dir, const char* path, mode_t mode)
{
    NEXT(mkdirat, int, (int, const char*, mode_t))
    if (Failing("mkdir", path, NULL))
        return -1;
    return next_mkdirat(dir, path, mode);
}

int link(const char* from, const char* to)
{
    NEXT(link, int, (const char*, const char*))
    if (Failing("link", from, to))
        return -1;
    return next_link(from, to);
}

int linkat(int fromDir, const char* from, int toDir, const char* to, int flags)
{
    NEXT(linkat, int, (int, const char*, int, const char*, int))
    if (Failing("link", from, to))
        return -1;
    return next_linkat(fromDir, from, toDir, to, flags);
}

int symlink(const char* target, const char* path)
{
    NEXT(symlink, int, (const char*, const char*))
    if (Failing("symlink", path, NULL))
        return -1;
    return next_symlink(target, path);
}

int symlinkat(const char* target, int dir, const char* path)
{
    NEXT(symlinkat, int, (const char*, int, const char*))
    if (Failing("symlink", path, NULL))
        return -1;
    return next_symlinkat(target, dir, path);
}

int fchmod(int fd, mode_t mode)
{
    NEXT(fchmod, int, (int, mode_t))
    if (FdFailing("fchmod", fd))
        return -1;
    return next_fchmod(fd, mode);
}

ssize_t read(int fd, void* data, size_t size)
{
    NEXT(read, ssize_t, (int, void*, size_t))
    if (fd > 2 && FdFailing("read", fd))
        return -1;
    return next_read(fd, data, size);
}

/* Whether `call` of `path` (relative to the folder `dir`) fails. */
static int AtFailing(const char* call, int dir, const char* path)
{
    if (!CallWanted(call))
        return 0;
    /* A descriptor's own link names the file it was opened on. */
    if (path != NULL && strncmp(path, "/proc/self/fd/", 14) == 0)
    {
        char opened[4096];
        const int saved = errno;
        const ssize_t n = readlink(path, opened, sizeof opened - 1);
        errno = saved;
        if (n > 0)
        {
            opened[n] = '\0';
            return Failing(call, opened, NULL);
        }
    }
    if (path == NULL || path[0] == '/' || dir == AT_FDCWD)
        return Failing(call, path, NULL);
    char link[64];
    char folder[4096];
    char whole[8192];
    snprintf(link, sizeof link, "/proc/self/fd/%d", dir);
    const int saved = errno;
    const ssize_t n = readlink(link, folder, sizeof folder - 1);
    errno = saved;
    if (n <= 0)
        return Failing(call, path, NULL);
    folder[n] = '\0';
    snprintf(whole, sizeof whole, "%s/%s", folder, path);
    return Failing(call, whole, NULL);
}

static int OpenFailing(int dir, const char* path) { return AtFailing("open", dir, path); }

int fchmodat(int dir, const char* path, mode_t mode, int flags)
{
    NEXT(fchmodat, int, (int, const char*, mode_t, int))
    if (AtFailing("fchmodat", dir, path))
        return -1;
    return next_fchmodat(dir, path, mode, flags);
}

int chmod(const char* path, mode_t mode)
{
    NEXT(chmod, int, (const char*, mode_t))
    if (Failing("chmod", path, NULL))
        return -1;
    return next_chmod(path, mode);
}

/* The mode, when the flags ask for one. */
#define MODE_ARGUMENT(flags, mode)             \
    if ((flags) & (O_CREAT | O_TMPFILE))       \
    {                                          \
        va_list arguments;                     \
        va_start(arguments, flags);            \
        mode = (mode_t)va_arg(arguments, int); \
        va_end(arguments);                     \
    }

int open(const char* path, int flags, ...)
{
    NEXT(open, int, (const char*, int, ...))
    mode_t mode = 0;
    MODE_ARGUMENT(flags, mode)
    if (OpenFailing(AT_FDCWD, path))
        return -1;
    return next_open(path, flags, mode);
}

int open64(const char* path, int flags, ...)
{
    NEXT(open64, int, (const char*, int, ...))
    mode_t mode = 0;
    MODE_ARGUMENT(flags, mode)
    if (OpenFailing(AT_FDCWD, path))
        return -1;
    return next_open64(path, flags, mode);
}

int openat(int dir, const char* path, int flags, ...)
{
    NEXT(openat, int, (int, const char*, int, ...))
    mode_t mode = 0;
    MODE_ARGUMENT(flags, mode)
    if (OpenFailing(dir, path))
        return -1;
    return next_openat(dir, path, flags, mode);
}

int openat64(int dir, const char* path, int flags, ...)
{
    NEXT(openat64, int, (int, const char*, int, ...))
    mode_t mode = 0;
    MODE_ARGUMENT(flags, mode)
    if (OpenFailing(dir, path))
        return -1;
    return next_openat64(dir, path, flags, mode);
}

int statx(int dir, const char* path, int flags, unsigned int mask, struct statx* info)
{
    NEXT(statx, int, (int, const char*, int, unsigned int, struct statx*))
    if (AtFailing("statx", dir, path))
        return -1;
    return next_statx(dir, path, flags, mask, info);
}

int ioctl(int fd, unsigned long request, ...)
{
    NEXT(ioctl, int, (int, unsigned long, ...))
    va_list arguments;
    va_start(arguments, request);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    if (request == (unsigned long)FS_IOC_GETFLAGS && FdFailing("ioctl", fd))
        return -1;
    return next_ioctl(fd, request, argument);
}
