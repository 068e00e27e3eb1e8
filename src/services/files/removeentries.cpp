#include "services/files/removeentries.h"

#include "platform/rename/stagedfile.h"
#include "protocol/wire/log.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <fcntl.h>
#include <linux/fs.h>
#include <stdio.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/capability.h>
#endif

namespace
{
// Who removes: the owner the file system sees, and whether it may act as
// the owner of every file (CAP_FOWNER: chmod any folder, remove any entry
// of a sticky folder).
struct sRemover
{
    uid_t uid = ::geteuid();
    bool owner = false;

    sRemover()
    {
#ifdef __linux__
        __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[2] = {};
        owner = ::syscall(SYS_capget, &header, data) == 0 && (data[0].effective & (1u << CAP_FOWNER)) != 0;
#endif
    }
    // Whether this process may change the mode of the entry.
    bool Owns(const struct stat& info) const { return owner || info.st_uid == uid; }
};

// What stood in a removal's way: the errno of the first call that failed
// or of the first refusal, the entry as a path below the folder removed
// ("" for the folder itself), whether that is another drive mounted there;
// every drive met; and the modes that could not be put back.
struct sRemovalFailure
{
    int error = 0;
    std::string entry;
    bool mounted = false;
    std::vector<std::string> drives;
    std::vector<std::pair<std::string, int>> notPutBack;  // the entry and the errno of its chmod
};

// Notes a failure at `entry` unless one is noted already; every drive is
// noted.
void Note(sRemovalFailure& failure, int error, const std::string& entry, bool mounted = false)
{
    if (mounted)
        failure.drives.push_back(entry);
    if (failure.error != 0)
        return;
    failure.error = error != 0 ? error : EIO;
    failure.entry = entry;
    failure.mounted = mounted;
}

// The entry `name` below the path `below` ("" the top).
std::string Below(const std::string& below, const std::string& name)
{
    return below.empty() ? name : below + '/' + name;
}

QString Decoded(const std::string& entry) { return QFile::decodeName(QByteArray::fromStdString(entry)); }

// The steps of a look and a removal between their calls (SetLookStepHook).
tLookStepHook& LookHook()
{
    static tLookStepHook hook;
    return hook;
}

void LookStep(const char* step, const std::string& entry)
{
    if (LookHook())
        LookHook()(step, Decoded(entry));
}

// The folder `name` of the folder `parent`, opened as a path only and never
// through a link (a link there fails ENOTDIR): its descriptor, or -1
// (errno).  Its mode is changed through this descriptor and nothing else.
int OpenFolderPath(int parent, const char* name)
{
    return ::openat(parent, name, O_PATH | O_NOFOLLOW | O_DIRECTORY | O_CLOEXEC);
}

// Sets the mode of the folder open as `fd` (a path only, or open to read):
// 0, or the errno.  Through /proc/self/fd, which names the very folder
// opened, whatever its name names now; where /proc is missing, through a
// description read from it when it can be read, and else refused as it
// stands (EACCES: it cannot be opened).  Never by a path.
int SetModeOf(int fd, mode_t mode)
{
    char link[40];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    if (::fchmodat(AT_FDCWD, link, mode, 0) == 0)
        return 0;
    if (errno != ENOENT)
        return errno;
    const int readable = ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (readable < 0)
        return EACCES;
    const int result = ::fchmod(readable, mode);
    const int error = errno;
    ::close(readable);
    return result == 0 ? 0 : error;
}

// Whether the open folder `fd` is the one `info` describes.
bool SameFolder(int fd, const struct stat& info, struct stat& self)
{
    return ::fstat(fd, &self) == 0 && S_ISDIR(self.st_mode) && self.st_dev == info.st_dev && self.st_ino == info.st_ino;
}

// The failure in words, for the folder at `root`: where drives are mounted
// (each of them), or the entry and the reason of its call ("Photos/a.jpg:
// Permission denied"; the reason alone for the folder itself); and the
// modes that could not be put back.
QString Reason(const sRemovalFailure& failure, const QString& root)
{
    QString reason;
    if (failure.mounted)
    {
        QStringList drives;
        for (const std::string& drive : failure.drives)
            drives << (drive.empty() ? root : root + '/' + Decoded(drive));
        // In one order whatever order the walk met them in.
        drives.sort();
        reason = drives.size() == 1 ? QStringLiteral("another drive is mounted at ") + drives.first()
                                    : QStringLiteral("other drives are mounted at ") +
                                          drives.first(drives.size() - 1).join(QStringLiteral(", ")) +
                                          QStringLiteral(" and ") + drives.last();
    }
    else
    {
        const QString entry = Decoded(failure.entry);
        const QString why = QString::fromLocal8Bit(std::strerror(failure.error));
        reason = entry.isEmpty() ? why : entry + QStringLiteral(": ") + why;
    }
    if (!failure.notPutBack.empty())
    {
        QStringList modes;
        for (const auto& [entry, error] : failure.notPutBack)
            modes << (entry.empty() ? root : Decoded(entry)) + QStringLiteral(": ") +
                         QString::fromLocal8Bit(std::strerror(error));
        reason += QStringLiteral(" (the earlier mode could not be put back: ") + modes.join(QStringLiteral("; ")) + ')';
    }
    return reason;
}

// Whether the entry `name` of `folder` is immutable or append-only, by its
// inode flags read through an open file: 0 with `pinned` set, or the errno
// of the call that failed.  Only files and folders carry the flags (the
// call that sets them takes an open file or folder, and one opened on a
// link, a FIFO or a device node reaches the device, not the inode); a file
// system that keeps none has none set.  A folder this process may not open
// is taken as it is: the look opens it by a chmod, which either flag
// refuses.
int FlagsPinned(int folder, const char* name, bool& pinned)
{
    struct stat info = {};
    if (::fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode))
        return 0;
    const int fd =
        ::openat(folder, name,
                 O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (S_ISDIR(info.st_mode) ? O_DIRECTORY : 0));
    if (fd < 0)
        return errno == EACCES && S_ISDIR(info.st_mode) ? 0 : errno;
    int flags = 0;
    const int result = ::ioctl(fd, FS_IOC_GETFLAGS, &flags);
    const int error = errno;
    ::close(fd);
    if (result != 0)
        return error == ENOTTY || error == EOPNOTSUPP || error == EINVAL ? 0 : error;
    pinned = (flags & (FS_IMMUTABLE_FL | FS_APPEND_FL)) != 0;
    return 0;
}

// Whether the entry `name` of `folder` is immutable or append-only: neither
// it nor (for a folder) what is in it can be removed, by anyone.  0 with
// `pinned` set, or the errno of the read that failed: an entry whose flags
// cannot be read is never guessed removable.  Read by statx where the file
// system tells them there, else (statx missing: ENOSYS, or EPERM as a
// sandbox's filter answers; a file system that does not tell them) by the
// flags of the inode.
int ReadPinned(int folder, const char* name, bool& pinned)
{
    pinned = false;
#if defined(STATX_ATTR_IMMUTABLE) && defined(STATX_ATTR_APPEND)
    struct statx info = {};
    const auto flags = static_cast<decltype(info.stx_attributes)>(STATX_ATTR_IMMUTABLE | STATX_ATTR_APPEND);
    if (::statx(folder, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, 0, &info) == 0)
    {
        if ((info.stx_attributes_mask & flags) == flags)
        {
            pinned = (info.stx_attributes & flags) != 0;
            return 0;
        }
    }
    else if (errno != ENOSYS && errno != EPERM)
        return errno;
#endif
    return FlagsPinned(folder, name, pinned);
}

// The mount the entry `name` of `folder` lies on ("" the folder itself),
// as name_to_handle_at tells it: 0 with `mount` set, or the errno.
int MountOf(int folder, const char* name, int& mount)
{
    struct file_handle handle = {};
    handle.handle_bytes = 0;
    // No room for the handle: only the mount is wanted.
    const int result = ::name_to_handle_at(folder, name, &handle, &mount, *name == '\0' ? AT_EMPTY_PATH : 0);
    return result == 0 || errno == EOVERFLOW ? 0 : errno;
}

// Whether the entry `name` of the open folder `folder` (on `folderDevice`),
// on `device`, is another drive mounted there (cFileIO::IsMountedDrive): 0
// with `mounted` set, or the errno of the read that failed: an entry that
// cannot be read is never guessed to be no drive.  Where statx is missing
// the mounts of the entry and of the folder are compared.
int ReadMounted(int folder, const char* name, dev_t device, dev_t folderDevice, bool& mounted)
{
    mounted = device != folderDevice;
    if (mounted)
        return 0;
#ifdef STATX_ATTR_MOUNT_ROOT
    struct statx info = {};
    if (::statx(folder, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, 0, &info) == 0)
    {
        if ((info.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0)
        {
            mounted = (info.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
            return 0;
        }
    }
    else if (errno != ENOSYS && errno != EPERM)
        return errno;
#endif
    int own = 0;
    int its = 0;
    if (const int error = MountOf(folder, "", own); error != 0)
        return error;
    if (const int error = MountOf(folder, name, its); error != 0)
        return error;
    mounted = own != its;
    return 0;
}

// ---------------------------------------------------------------------------
// The look's record.

// The kind of hidden name the record of a look takes beside the folder it
// looks into.
const QString& LookKind()
{
    static const QString kind = QStringLiteral("look");
    return kind;
}

// The folders of the owner's that a look opened (made readable to look
// inside) and has not given their mode back yet, recorded in a file of the
// application's beside the folder looked into (".NAME-look-XXXXXX", in
// SHOWS or the working folder), written anew whole (staged, synced) before
// each folder is opened and after each is given back, and removed once none
// is open: the next start gives back every mode a kill left changed
// (PutBackLookedModes).  First "root DEVICE INODE", the folder looked into;
// then a line a folder: its mode before, its mode opened, its device and
// inode, and its path below the folder looked into (percent-encoded; "" the
// folder itself).
class cLookRecord
{
public:
    explicit cLookRecord(const QString& root) : mRoot(root) {}
    ~cLookRecord()
    {
        // One still open stays recorded for the next start.
        if (!mFile.isEmpty() && mOpen.empty() && ::unlink(QFile::encodeName(mFile).constData()) != 0)
            LOG_ERROR("%s Cannot remove %s: %s", "RemoveFolder", qPrintable(mFile), std::strerror(errno));
    }
    cLookRecord(const cLookRecord&) = delete;
    cLookRecord& operator=(const cLookRecord&) = delete;

    // The folder looked into, as opened: the record names it by its device
    // and inode too, so that the next start finds it wherever it went (a
    // held folder given back to its name, a show given another number).
    void Root(const struct stat& self)
    {
        mRootDevice = self.st_dev;
        mRootInode = self.st_ino;
        mRootKnown = true;
    }
    // Before the folder `entry` (described by `info`) is opened to `opened`:
    // 0, or the errno of the record's write (the folder is then not opened).
    int Opening(const std::string& entry, const struct stat& info, mode_t opened)
    {
        mOpen.push_back({entry, mode_t(info.st_mode & 07777), opened, info.st_dev, info.st_ino});
        const int error = Write();
        if (error != 0)
            mOpen.pop_back();
        return error;
    }
    // The folder `entry` has its mode back.
    void GivenBack(const std::string& entry)
    {
        const auto it =
            std::find_if(mOpen.begin(), mOpen.end(), [&](const sOpen& open) { return open.entry == entry; });
        if (it == mOpen.end())
            return;
        mOpen.erase(it);
        // Where the record cannot be written, the next start finds the mode
        // given back already and leaves it.
        if (!mOpen.empty())
            Write();
    }

private:
    struct sOpen
    {
        std::string entry;
        mode_t mode;
        mode_t opened;
        dev_t device;
        ino_t inode;
    };
    int Write()
    {
        if (mFile.isEmpty())
        {
            // A free name: the record is replaced by rename.
            const QString prefix = cFileIO::StagingPrefix(mRoot, LookKind());
            static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
            for (int attempt = 0; attempt < 100 && mFile.isEmpty(); ++attempt)
            {
                QString name = prefix;
                for (int i = 0; i < 6; ++i)
                    name += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(52)]);
                struct stat there = {};
                if (::lstat(QFile::encodeName(name).constData(), &there) != 0 && errno == ENOENT)
                    mFile = name;
            }
            if (mFile.isEmpty())
                return EEXIST;
        }
        QByteArray text;
        if (mRootKnown)
            text += "root " + QByteArray::number(qulonglong(mRootDevice)) + ' ' +
                    QByteArray::number(qulonglong(mRootInode)) + '\n';
        for (const sOpen& open : mOpen)
            text += QByteArray::number(open.mode, 8) + ' ' + QByteArray::number(open.opened, 8) + ' ' +
                    QByteArray::number(qulonglong(open.device)) + ' ' + QByteArray::number(qulonglong(open.inode)) +
                    ' ' + QByteArray::fromStdString(open.entry).toPercentEncoding() + '\n';
        cStagedFile file(mFile);
        if (!file.Open() || !file.Write(text) || file.Commit() != 0)
        {
            LOG_ERROR("%s Cannot write %s (%s): %s", "RemoveFolder", qPrintable(mFile), file.FailedCall(),
                      std::strerror(file.Error()));
            return file.Error() != 0 ? file.Error() : EIO;
        }
        return 0;
    }

    QString mRoot;
    QString mFile;
    std::vector<sOpen> mOpen;
    dev_t mRootDevice = 0;
    ino_t mRootInode = 0;
    bool mRootKnown = false;
};

// ---------------------------------------------------------------------------
// The check, before anything is touched.  Each step answers whether to go
// on: false at a refusal that is no drive (noted); drives are noted and
// passed over, so that every one is named.  A folder of the owner's that
// this process cannot read (0000) is opened for the look, recorded first,
// and given its mode back as soon as its own entries are read; the folders
// in it are then looked into through descriptors opened meanwhile.  Only a
// folder holding another such folder stays open until that one is given
// back, so that the next start can reach every folder a kill left open.

struct sCheck
{
    sRemover who;
    cLookRecord record;
    sRemovalFailure& failure;
};

// A folder the look reads: its descriptor, what it is, its path below the
// folder removed, and whether the look opened it (its mode then put back).
struct sLook
{
    int fd = -1;
    struct stat self = {};
    std::string entry;
    bool opened = false;
};

// A folder met among the entries of the folder looked into.
struct sFound
{
    std::string name;
    struct stat info;
    std::string entry;
    bool shut;  // this process cannot read it as it is
};

// Gives the folder its mode back when the look opened it: false when that
// fails (noted, left in the record for the next start).
bool GiveBack(sLook& look, sCheck& check)
{
    if (!look.opened)
        return true;
    look.opened = false;
    LookStep("read", look.entry);
    if (::fchmod(look.fd, look.self.st_mode & 07777) != 0)
    {
        const int error = errno;
        LOG_ERROR("%s Cannot put back the mode of %s: %s", "RemoveFolder", look.entry.c_str(), std::strerror(error));
        check.failure.notPutBack.emplace_back(look.entry, error);
        Note(check.failure, error, look.entry);
        return false;
    }
    check.record.GivenBack(look.entry);
    return true;
}

// Ends the look into the folder: its mode back, its descriptor closed.
bool EndLook(sLook& look, sCheck& check)
{
    const bool back = GiveBack(look, check);
    if (look.fd >= 0)
        ::close(look.fd);
    look.fd = -1;
    return back;
}

// Opens the folder `found` of the open folder `parent` for the look: it
// must be written and searched by this process, or by its owner once the
// removal has opened it (a user's read-only folder; another user's is
// not).  Opened as a path first, never through a link, and only the very
// folder listed: whatever takes its name meanwhile is neither read nor
// changed.  One of the owner's it cannot read is made readable for the look
// through that descriptor, recorded first.  false: refused or failed
// (noted).
bool OpenLook(int parent, const sFound& found, sCheck& check, sLook& look)
{
    look.entry = found.entry;
    LookStep("listed", found.entry);
    const int path = OpenFolderPath(parent, found.name.c_str());
    struct stat self = {};
    if (path < 0 || !SameFolder(path, found.info, self))
    {
        // Another entry in its place since it was listed: the one listed
        // is not there.
        Note(check.failure, path < 0 ? errno : ENOENT, found.entry);
        if (path >= 0)
            ::close(path);
        return false;
    }
    if (found.entry.empty())
        check.record.Root(self);
    look.self = self;
    LookStep("opened", found.entry);
    const int closed = ::faccessat(path, ".", R_OK | W_OK | X_OK, AT_EACCESS) == 0 ? 0 : errno;
    if (closed != 0 && (closed == EROFS || !check.who.Owns(self)))
    {
        Note(check.failure, closed, found.entry);
        ::close(path);
        return false;
    }
    look.fd = ::openat(path, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (look.fd < 0 && errno == EACCES)
    {
        const mode_t opened = (self.st_mode & 07777) | S_IRUSR | S_IXUSR;
        if (const int error = check.record.Opening(found.entry, self, opened); error != 0)
        {
            Note(check.failure, error, found.entry);
            ::close(path);
            return false;
        }
        LookStep("recorded", found.entry);
        if (const int error = SetModeOf(path, opened); error != 0)
        {
            Note(check.failure, error, found.entry);
            check.record.GivenBack(found.entry);
            ::close(path);
            return false;
        }
        look.opened = true;
        LookStep("changed", found.entry);
        look.fd = ::openat(path, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    if (look.fd < 0)
    {
        Note(check.failure, errno, found.entry);
        // Given back through the descriptor it was opened by.
        if (look.opened)
        {
            if (const int error = SetModeOf(path, self.st_mode & 07777); error != 0)
                check.failure.notPutBack.emplace_back(found.entry, error);
            else
                check.record.GivenBack(found.entry);
        }
        look.opened = false;
    }
    ::close(path);
    return look.fd >= 0;
}

// Whether every entry of the folder looked into can be removed, the
// folders in it put into `found` to be looked into after.
bool EntriesRemovable(const sLook& look, sCheck& check, std::vector<sFound>& found)
{
    std::vector<std::string> names;
    if (const int error = cFileIO::ListNames(look.fd, names); error != 0)
    {
        Note(check.failure, error, look.entry);
        return false;
    }
    std::sort(names.begin(), names.end());
    // In a sticky folder only the entry's owner, the folder's owner (or one
    // who may act as every owner) removes an entry.
    const bool sticky = (look.self.st_mode & S_ISVTX) != 0 && look.self.st_uid != check.who.uid && !check.who.owner;
    for (const std::string& name : names)
    {
        const std::string entry = Below(look.entry, name);
        struct stat info = {};
        if (::fstatat(look.fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        {
            if (errno == ENOENT)
                continue;
            Note(check.failure, errno, entry);
            return false;
        }
        bool mounted = false;
        if (const int error = ReadMounted(look.fd, name.c_str(), info.st_dev, look.self.st_dev, mounted); error != 0)
        {
            Note(check.failure, error, entry);
            return false;
        }
        if (mounted)
        {
            Note(check.failure, EBUSY, entry, true);
            continue;
        }
        bool pinned = false;
        if (const int error = ReadPinned(look.fd, name.c_str(), pinned); error != 0)
        {
            Note(check.failure, error, entry);
            return false;
        }
        if (pinned || (sticky && info.st_uid != check.who.uid))
        {
            Note(check.failure, EPERM, entry);
            return false;
        }
        if (S_ISDIR(info.st_mode))
            found.push_back({name, info, entry, ::faccessat(look.fd, name.c_str(), R_OK | X_OK, AT_EACCESS) != 0});
    }
    return true;
}

// Whether the folder looked into can be emptied: every entry in it
// removable, and the folders in it too.  Ends the look (EndLook).
bool LookInto(sLook& look, sCheck& check)
{
    std::vector<sFound> found;
    bool goOn = EntriesRemovable(look, check, found);
    // Its mode back now, when no folder in it is to be opened for the look
    // too (reached through it by the next start): the folders in it are
    // opened while it can still be searched.
    std::vector<sLook> ready;
    if (goOn && look.opened &&
        std::none_of(found.begin(), found.end(), [](const sFound& folder) { return folder.shut; }))
    {
        for (const sFound& folder : found)
        {
            sLook sub;
            goOn = OpenLook(look.fd, folder, check, sub);
            if (!goOn)
                break;
            ready.push_back(sub);
        }
        goOn = GiveBack(look, check) && goOn;
        for (sLook& sub : ready)
            goOn = goOn ? LookInto(sub, check) : (EndLook(sub, check), false);
    }
    else
        for (const sFound& folder : found)
        {
            if (!goOn)
                break;
            sLook sub;
            goOn = OpenLook(look.fd, folder, check, sub) && LookInto(sub, check);
        }
    return EndLook(look, check) && goOn;
}

// Whether the folder at `path` (a real folder, not a link) can be removed
// whole, itself too: false with why in `failure`.
bool TreeRemovable(const QString& path, sRemovalFailure& failure)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info = {};
    bool pinned = false;
    if (::lstat(name.constData(), &info) != 0)
        Note(failure, errno, std::string());
    else if (!S_ISDIR(info.st_mode))
        Note(failure, ENOTDIR, std::string());
    else if (cFileIO::IsMountPoint(path))
        Note(failure, EBUSY, std::string(), true);
    else if (const int error = ReadPinned(AT_FDCWD, name.constData(), pinned); error != 0 || pinned)
        Note(failure, pinned ? EPERM : error, std::string());
    else
    {
        sCheck check{sRemover(), cLookRecord(path), failure};
        sLook look;
        if (OpenLook(AT_FDCWD, {name.toStdString(), info, std::string(), false}, check, look))
            LookInto(look, check);
    }
    return failure.error == 0;
}

// ---------------------------------------------------------------------------
// The removal.

// A folder the removal opened for its owner, its mode before, and what it
// is (its device and inode).
struct sOpened
{
    std::string entry;
    mode_t mode;
    dev_t device;
    ino_t inode;
};

// Makes the folder `name` of `folder` writable and searchable for its owner
// where it is not and `readOnly` says so, when this process may (another
// user's folder is left as it is: the removal meets it and tells why).  The
// mode is changed through a descriptor of the very folder `info` describes,
// never through a link.  false: the chmod failed (noted).
bool OpenUp(int folder, const char* name, const struct stat& info, const std::string& entry, eReadOnly readOnly,
            const sRemover& who, std::vector<sOpened>& opened, sRemovalFailure& failure)
{
    if (readOnly != eReadOnly::MakeWritable || (info.st_mode & S_IRWXU) == S_IRWXU || !who.Owns(info))
        return true;
    const mode_t mode = info.st_mode & 07777;
    const int path = OpenFolderPath(folder, name);
    struct stat self = {};
    int error = path < 0 ? errno : !SameFolder(path, info, self) ? ENOENT : 0;
    if (error == 0)
    {
        LookStep("opened", entry);
        error = SetModeOf(path, mode | S_IRWXU);
    }
    if (path >= 0)
        ::close(path);
    if (error != 0)
    {
        Note(failure, error, entry);
        return false;
    }
    opened.push_back({entry, mode, info.st_dev, info.st_ino});
    return true;
}

// Opens every folder inside the open folder `folder` (on `device`, at the
// path `below`) for its owner before anything is removed: a call that fails
// here leaves all of it in place.  Drives are passed over (the removal
// meets them).  false: a call failed (noted).
bool OpenUpAll(int folder, dev_t device, const std::string& below, eReadOnly readOnly, const sRemover& who,
               std::vector<sOpened>& opened, sRemovalFailure& failure)
{
    std::vector<std::string> names;
    if (const int error = cFileIO::ListNames(folder, names); error != 0)
    {
        Note(failure, error, below);
        return false;
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
    {
        const std::string entry = Below(below, name);
        struct stat info = {};
        if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        {
            if (errno == ENOENT)
                continue;
            Note(failure, errno, entry);
            return false;
        }
        if (!S_ISDIR(info.st_mode) || cFileIO::IsMountedDrive(folder, name.c_str(), info.st_dev, device))
            continue;
        if (!OpenUp(folder, name.c_str(), info, entry, readOnly, who, opened, failure))
            return false;
        // One that cannot be opened is met by the removal, which tells why.
        const int sub = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (sub < 0)
            continue;
        const bool done = OpenUpAll(sub, info.st_dev, entry, readOnly, who, opened, failure);
        ::close(sub);
        if (!done)
            return false;
    }
    return true;
}

// The folder at the path `entry` below the open folder `top`, each of its
// names opened in turn as a path only, never through a link nor by "..":
// its descriptor, or -1 (errno).
int OpenBelow(int top, const std::string& entry)
{
    int at = ::fcntl(top, F_DUPFD_CLOEXEC, 0);
    size_t from = 0;
    while (at >= 0 && from <= entry.size() && !entry.empty())
    {
        const size_t end = std::min(entry.find('/', from), entry.size());
        const std::string name = entry.substr(from, end - from);
        if (name.empty() || name == "." || name == "..")
        {
            ::close(at);
            errno = EINVAL;
            return -1;
        }
        const int next = OpenFolderPath(at, name.c_str());
        const int error = errno;
        ::close(at);
        errno = error;
        at = next;
        from = end + 1;
    }
    return at;
}

// Gives each folder opened still there its mode before, the innermost
// first, through a descriptor of that very folder (one gone or replaced is
// left as it is); `top` is the folder removed (its path `path`, or -1 when
// it could not be opened).  What cannot be put back is noted.
void PutBack(int top, const QByteArray& path, const std::vector<sOpened>& opened, sRemovalFailure& failure)
{
    for (auto it = opened.crbegin(); it != opened.crend(); ++it)
    {
        // Only the folder itself is reached without `top`.
        if (top < 0 && !it->entry.empty())
            continue;
        const int folder = top >= 0 ? OpenBelow(top, it->entry) : OpenFolderPath(AT_FDCWD, path.constData());
        struct stat self = {};
        struct stat was = {};
        was.st_dev = it->device;
        was.st_ino = it->inode;
        int error = folder < 0 ? errno : 0;
        if (folder >= 0 && !SameFolder(folder, was, self))
            error = ENOENT;
        else if (folder >= 0)
            error = SetModeOf(folder, it->mode);
        if (folder >= 0)
            ::close(folder);
        if (error == 0 || error == ENOENT)
            continue;
        LOG_ERROR("%s Cannot put back the mode of %s in %s: %s", "RemoveDirectory", it->entry.c_str(), path.constData(),
                  std::strerror(error));
        failure.notPutBack.emplace_back(it->entry, error);
    }
}

// Removes everything inside the open folder `folder` (on the device
// `device`, at the path `below` under the folder removed), never following
// a link nor entering another drive mounted inside (a folder or a file,
// left whole), and goes on past a failure so that as little as possible
// stays; the first failure goes to `failure`, each entry removed counts in
// `removed`.
void RemoveContents(int folder, dev_t device, const std::string& below, sRemovalFailure& failure, int& removed)
{
    // The names first: entries removed while the folder is read may be
    // listed or not.
    std::vector<std::string> names;
    if (const int error = cFileIO::ListNames(folder, names); error != 0)
        Note(failure, error, below);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
    {
        const std::string entry = Below(below, name);
        struct stat info = {};
        if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        {
            if (errno != ENOENT)
                Note(failure, errno, entry);
            continue;
        }
        if (cFileIO::IsMountedDrive(folder, name.c_str(), info.st_dev, device))
        {
            LOG_ERROR("%s Another drive is mounted at %s: left whole", "RemoveDirectory", entry.c_str());
            Note(failure, EBUSY, entry, true);
            continue;
        }
        if (S_ISDIR(info.st_mode))
        {
            const int sub = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub < 0)
            {
                Note(failure, errno, entry);
                continue;
            }
            RemoveContents(sub, info.st_dev, entry, failure, removed);
            ::close(sub);
            if (::unlinkat(folder, name.c_str(), AT_REMOVEDIR) != 0)
                Note(failure, errno, entry);
            else
                ++removed;
        }
        else if (::unlinkat(folder, name.c_str(), 0) != 0)
            Note(failure, errno, entry);
        else
            ++removed;
    }
}

// Removes the folder at path with everything in it: its folders opened for
// their owner first (OpenUpAll), then emptied (RemoveContents) and removed.
// With `whole` nothing is removed once a call of the opening failed; else
// the removal goes on so that as little as possible stays.  What could not
// go is in the answer (error 0 when all went), every mode opened put back;
// `removed` counts the entries that went.
sRemovalFailure RemoveTree(const QString& path, eReadOnly readOnly, bool whole, int& removed)
{
    sRemovalFailure failure;
    const sRemover who;
    std::vector<sOpened> opened;
    const QByteArray name = QFile::encodeName(path);
    struct stat info = {};
    if (::lstat(name.constData(), &info) != 0)
        Note(failure, errno, std::string());
    else if (S_ISDIR(info.st_mode))
        OpenUp(AT_FDCWD, name.constData(), info, std::string(), readOnly, who, opened, failure);
    int folder = -1;
    struct stat self = {};
    bool usable = false;
    if (failure.error == 0)
    {
        folder = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        usable = folder >= 0 && ::fstat(folder, &self) == 0;
        if (!usable)
            Note(failure, errno, std::string());
    }
    const bool openedUp = usable && (readOnly == eReadOnly::Fail ||
                                     OpenUpAll(folder, self.st_dev, std::string(), readOnly, who, opened, failure));
    if (usable && (openedUp || !whole))
    {
        RemoveContents(folder, self.st_dev, std::string(), failure, removed);
        // Gone whole after all (an entry that failed went meanwhile).
        if (::rmdir(name.constData()) == 0)
            failure = sRemovalFailure();
        else
            Note(failure, errno, std::string());
    }
    if (failure.error != 0)
        PutBack(folder, name, opened, failure);
    if (folder >= 0)
        ::close(folder);
    return failure;
}

// ---------------------------------------------------------------------------
// The start's reading of a look's record.

// A folder a record says a look opened.
struct sRecordLine
{
    mode_t mode;
    mode_t opened;
    dev_t device;
    ino_t inode;
    std::string entry;
};

// A record as read: the folder looked into (when it is named), the folders
// opened, and what was dropped as no record of ours, in words.
struct sRecordRead
{
    bool rootKnown = false;
    dev_t rootDevice = 0;
    ino_t rootInode = 0;
    std::vector<sRecordLine> lines;
    QStringList dropped;
};

// Reads the record `name` of the open folder `folder` (a file, never
// through a link; one much larger than a few lines a folder is none of
// ours): 0, or the errno.
int ReadRecord(int folder, const QByteArray& name, QByteArray& text)
{
    const int fd = ::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    struct stat info = {};
    int error = ::fstat(fd, &info) != 0    ? errno
                : !S_ISREG(info.st_mode)   ? EINVAL
                : info.st_size > (1 << 20) ? EFBIG
                                           : 0;
    char buffer[4096];
    while (error == 0)
    {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            error = errno;
        else if (got == 0)
            break;
        else if (text.size() + got > (1 << 20))
            error = EFBIG;
        else
            text.append(buffer, got);
    }
    ::close(fd);
    return error;
}

// The record's lines; a line that is none of ours is dropped.  Putting a
// mode back may only take away what a look adds (the owner's read and
// search): one that would add a bit is none of ours.
void ParseRecord(const QByteArray& text, sRecordRead& record)
{
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i)
    {
        const QByteArray& line = lines[i];
        if (line.isEmpty() && i == lines.size() - 1)
            break;
        const QList<QByteArray> fields = line.split(' ');
        bool ok[4] = {};
        if (i == 0 && fields.size() == 3 && fields[0] == "root")
        {
            const qulonglong device = fields[1].toULongLong(&ok[0]);
            const qulonglong inode = fields[2].toULongLong(&ok[1]);
            if (ok[0] && ok[1])
            {
                record.rootKnown = true;
                record.rootDevice = dev_t(device);
                record.rootInode = ino_t(inode);
                continue;
            }
        }
        const QString shown = QString::fromLatin1(line.left(80).toPercentEncoding(" /"));
        if (fields.size() != 5)
        {
            record.dropped << QStringLiteral("a line that is none of a look's: ") + shown;
            continue;
        }
        const uint mode = fields[0].toUInt(&ok[0], 8);
        const uint opened = fields[1].toUInt(&ok[1], 8);
        const qulonglong device = fields[2].toULongLong(&ok[2]);
        const qulonglong inode = fields[3].toULongLong(&ok[3]);
        const QByteArray entry = QByteArray::fromPercentEncoding(fields[4]);
        const bool named = !entry.startsWith('/') && !entry.endsWith('/') && !entry.contains("//") &&
                           !entry.contains('\0') &&
                           !(entry.split('/').contains(QByteArray("..")) || entry.split('/').contains(QByteArray(".")));
        if (!ok[0] || !ok[1] || !ok[2] || !ok[3] || mode > 07777 || opened > 07777 || !named)
        {
            record.dropped << QStringLiteral("a line that is none of a look's: ") + shown;
            continue;
        }
        if ((mode & ~opened) != 0 || (opened & ~mode & ~mode_t(S_IRUSR | S_IXUSR)) != 0)
        {
            record.dropped << Decoded(entry.toStdString()) + QStringLiteral(": its mode ") + QString::number(mode, 8) +
                                  QStringLiteral(" is not ") + QString::number(opened, 8) +
                                  QStringLiteral(" less what a look adds");
            continue;
        }
        record.lines.push_back({mode_t(mode), mode_t(opened), dev_t(device), ino_t(inode), entry.toStdString()});
    }
}

// The folder a record's look looked into, opened as a path only from the
// open folder `base` and never through a link: the one of the record's
// name when it is the folder the record names, else the one `isTarget`
// takes that is (a held folder given back to its name, a show given
// another number), its name in `found`; -1 when none is.  A record that
// names no folder (of an earlier version) is taken to name the one of its
// name.
int FindLookedFolder(int base, const QByteArray& looked, const sRecordRead& record, const cFileIO::tNameRule& isTarget,
                     QString& found)
{
    const auto named = [&](int fd)
    {
        struct stat info = {};
        return fd >= 0 && ::fstat(fd, &info) == 0 &&
               (!record.rootKnown || (info.st_dev == record.rootDevice && info.st_ino == record.rootInode));
    };
    const int there = OpenFolderPath(base, looked.constData());
    if (named(there))
    {
        found = QFile::decodeName(looked);
        return there;
    }
    if (there >= 0)
        ::close(there);
    if (!record.rootKnown)
        return -1;
    std::vector<std::string> names;
    cFileIO::ListNames(base, names);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
    {
        if (!isTarget(Decoded(name)))
            continue;
        const int fd = OpenFolderPath(base, name.c_str());
        if (named(fd))
        {
            found = Decoded(name);
            return fd;
        }
        if (fd >= 0)
            ::close(fd);
    }
    return -1;
}

// Writes the record at `path` anew with the folders `left` alone.
void RewriteRecord(const QString& path, const sRecordRead& record, const std::vector<const sRecordLine*>& left)
{
    QByteArray text;
    if (record.rootKnown)
        text += "root " + QByteArray::number(qulonglong(record.rootDevice)) + ' ' +
                QByteArray::number(qulonglong(record.rootInode)) + '\n';
    for (const sRecordLine* line : left)
        text += QByteArray::number(line->mode, 8) + ' ' + QByteArray::number(line->opened, 8) + ' ' +
                QByteArray::number(qulonglong(line->device)) + ' ' + QByteArray::number(qulonglong(line->inode)) + ' ' +
                QByteArray::fromStdString(line->entry).toPercentEncoding() + '\n';
    cStagedFile file(path);
    if (!file.Open() || !file.Write(text) || file.Commit() != 0)
        LOG_ERROR("%s Cannot write %s (%s): %s", "PutBackLookedModes", qPrintable(path), file.FailedCall(),
                  std::strerror(file.Error()));
}

// The kind of hidden name a removal moves its folder to.
const QString& DeleteKind()
{
    static const QString kind = QStringLiteral("delete");
    return kind;
}
}  // namespace

QString WhyNotRemovable(const QString& path)
{
    sRemovalFailure failure;
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    return TreeRemovable(clean, failure) ? QString() : Reason(failure, clean);
}

cFileIO::eRemoval RemoveWhole(const QString& target)
{
    using eRemoval = cFileIO::eRemoval;
    const QString clean = QDir::cleanPath(QFileInfo(target).absoluteFilePath());
    // An empty path would name the current folder, and the root everything.
    if (target.isEmpty() || clean == QDir::rootPath())
    {
        cFileIO::SetLastFailure(QStringLiteral("Invalid path"));
        LOG_ERROR("%s Cannot delete path: %s", "RemoveDirectory", target.toLatin1().constData());
        return eRemoval::Kept;
    }
    const QByteArray from = QFile::encodeName(clean);
    // Nothing is moved or removed unless all of it can go.
    sRemovalFailure refused;
    if (!TreeRemovable(clean, refused))
    {
        cFileIO::SetLastFailure(Reason(refused, clean));
        LOG_ERROR("%s Cannot delete path: %s: %s", "RemoveFolder", from.constData(),
                  qPrintable(cFileIO::LastFailure()));
        return eRemoval::Kept;
    }
    // "delete": a start after a kill finishes the removal.  The name is
    // reserved by an empty folder made for it, which the rename takes the
    // place of.
    QTemporaryDir reserved(cFileIO::StagingPrefix(clean, DeleteKind()) + QStringLiteral("XXXXXX"));
    if (!reserved.isValid())
    {
        cFileIO::SetLastFailure(reserved.errorString());
        LOG_ERROR("%s Cannot delete path: %s", "RemoveFolder", from.constData());
        return eRemoval::Kept;
    }
    reserved.setAutoRemove(false);
    const QString aside = reserved.path();
    const QByteArray to = QFile::encodeName(aside);
    if (::rmdir(to.constData()) != 0 || ::rename(from.constData(), to.constData()) != 0)
    {
        const int failed = errno;
        cFileIO::SetLastFailure(QString::fromLocal8Bit(std::strerror(failed)));
        // The reserved name goes again when it is still there.
        ::rmdir(to.constData());
        LOG_ERROR("%s Cannot delete path: %s: %s", "RemoveFolder", from.constData(), std::strerror(failed));
        return eRemoval::Kept;
    }
    // The user's read-only folders in it go too: the user asked for all of
    // it to go.
    int removed = 0;
    const sRemovalFailure left = RemoveTree(aside, eReadOnly::MakeWritable, true, removed);
    if (left.error != 0)
    {
        // What could not go comes back to its place rather than stay
        // hidden: the user sees what is left, and why.
        const int notBack = RenameToFreeName(aside, clean);
        const bool back = notBack == 0;
        cFileIO::SetLastFailure(Reason(left, clean) + (back
                                                           ? QString()
                                                           : QStringLiteral(" (it could not come back to its place: ") +
                                                                 QString::fromLocal8Bit(std::strerror(notBack)) + ')'));
        cStagedFile::SyncFolder(QFileInfo(clean).absolutePath());
        LOG_ERROR("%s %s: %s: %s", "RemoveFolder",
                  !back          ? "Left to the next start"
                  : removed == 0 ? "Not removed"
                                 : "Not removed whole",
                  back ? from.constData() : to.constData(), qPrintable(cFileIO::LastFailure()));
        return !back ? eRemoval::LeftAside : removed == 0 ? eRemoval::Kept : eRemoval::Partly;
    }
    // Gone for good only once its parent folder is synced; until then a
    // power cut may leave the hidden name, which the next start removes.
    if (!cStagedFile::SyncFolder(QFileInfo(clean).absolutePath()))
    {
        cFileIO::SetLastFailure();
        LOG_ERROR("%s Cannot sync the folder of: %s", "RemoveFolder", from.constData());
        return eRemoval::NotSynced;
    }
    return eRemoval::Removed;
}

bool RemoveHiddenFolder(const QString& path, eReadOnly readOnly)
{
    int removed = 0;
    const sRemovalFailure failed = RemoveTree(path, readOnly, false, removed);
    if (failed.error == 0)
        return true;
    cFileIO::SetLastFailure(Reason(failed, path));
    LOG_ERROR("%s Cannot delete path: %s: %s", "RemoveDirectory", path.toLatin1().constData(),
              qPrintable(cFileIO::LastFailure()));
    // Where drives are mounted names the leftover already.
    cFileIO::cUnremovedLeftovers::Add(failed.mounted ? cFileIO::LastFailure()
                                                     : path + QStringLiteral(": ") + cFileIO::LastFailure());
    return false;
}

int PutBackLookedModes(const QString& folder, const cFileIO::tNameRule& isTarget)
{
    if (folder.isEmpty() || !isTarget)
        return 0;
    // ".NAME-look-XXXXXX": the target's name lies between the dot and the
    // kind.  Its staged write cut short leaves "..NAME-look-XXXXXX-save-XXXXXX".
    const qsizetype tail = 1 + LookKind().size() + 1 + 6;
    const QDir dir(folder);
    const auto target = [&](const QString& name)
    {
        const QString named = name.size() > 1 + tail ? name.mid(1, name.size() - 1 - tail) : QString();
        return !named.isEmpty() && cFileIO::IsStagingName(name, named, LookKind()) && isTarget(named) ? named
                                                                                                      : QString();
    };
    const int base = ::open(QFile::encodeName(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (base < 0)
        return 0;
    const sRemover who;
    int putBack = 0;
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks))
    {
        const QString path = dir.filePath(name);
        const QString saved = name.size() > 1 + 12 ? name.mid(1, name.size() - 1 - 12) : QString();
        if (!saved.isEmpty() && cFileIO::IsStagingName(name, saved, QStringLiteral("save")) && !target(saved).isEmpty())
        {
            if (!QFile::remove(path))
                LOG_ERROR("%s Cannot remove %s", "PutBackLookedModes", qPrintable(path));
            continue;
        }
        const QString looked = target(name);
        if (looked.isEmpty())
            continue;
        QByteArray text;
        if (const int error = ReadRecord(base, QFile::encodeName(name), text); error != 0)
        {
            const QString why = QString::fromLocal8Bit(std::strerror(error));
            LOG_ERROR("%s Cannot read %s: %s", "PutBackLookedModes", qPrintable(path), qPrintable(why));
            cFileIO::cUnremovedLeftovers::Add(path + QStringLiteral(": ") + why);
            continue;
        }
        sRecordRead record;
        ParseRecord(text, record);
        QString at = looked;
        const int root = FindLookedFolder(base, QFile::encodeName(looked), record, isTarget, at);
        // Each folder proved to be the one the look opened, as it left it,
        // before any is changed: the innermost is reached through the ones
        // above it, open still.
        std::vector<std::pair<const sRecordLine*, int>> proved;
        for (const sRecordLine& line : record.lines)
        {
            const QString shown = at + (line.entry.empty() ? QString() : '/' + Decoded(line.entry));
            if (root < 0)
            {
                record.dropped << shown + QStringLiteral(": the folder looked into is not there");
                continue;
            }
            const int opened = OpenBelow(root, line.entry);
            struct stat info = {};
            QString why;
            if (opened < 0)
                why = QString::fromLocal8Bit(std::strerror(errno));
            else if (::fstat(opened, &info) != 0 || !S_ISDIR(info.st_mode) || info.st_dev != line.device ||
                     info.st_ino != line.inode)
                why = QStringLiteral("not the folder the look opened");
            else if ((info.st_mode & 07777) != line.opened || !who.Owns(info))
                why = QStringLiteral("its mode is not the one the look left");
            if (!why.isEmpty())
            {
                if (opened >= 0)
                    ::close(opened);
                record.dropped << shown + QStringLiteral(": ") + why;
                continue;
            }
            proved.emplace_back(&line, opened);
        }
        std::vector<const sRecordLine*> left;
        for (auto it = proved.rbegin(); it != proved.rend(); ++it)
        {
            const sRecordLine& line = *it->first;
            const QString shown = dir.filePath(at) + (line.entry.empty() ? QString() : '/' + Decoded(line.entry));
            const int error = SetModeOf(it->second, line.mode);
            ::close(it->second);
            if (error != 0)
            {
                const QString why = QString::fromLocal8Bit(std::strerror(error));
                LOG_ERROR("%s Cannot put back the mode of %s: %s", "PutBackLookedModes", qPrintable(shown),
                          qPrintable(why));
                cFileIO::cUnremovedLeftovers::Add(shown + QStringLiteral(": its mode ") +
                                                  QString::number(line.mode, 8) +
                                                  QStringLiteral(" could not be put back: ") + why);
                left.insert(left.begin(), &line);
                continue;
            }
            LOG_INFO("Put back the mode %o of %s, left opened by an interrupted look", unsigned(line.mode),
                     qPrintable(shown));
            ++putBack;
        }
        if (root >= 0)
            ::close(root);
        // Said once: what is dropped is not in the record kept.
        if (!record.dropped.isEmpty())
            LOG_ERROR("%s Left as it is, not proved to be what a look opened (%s): %s", "PutBackLookedModes",
                      qPrintable(path), qPrintable(record.dropped.join(QStringLiteral("; "))));
        // Kept for the next start while a mode is not back, with those
        // folders alone.
        if (left.empty())
        {
            if (!QFile::remove(path))
                LOG_ERROR("%s Cannot remove %s", "PutBackLookedModes", qPrintable(path));
        }
        else if (!record.dropped.isEmpty() || record.lines.size() != left.size())
            RewriteRecord(path, record, left);
    }
    ::close(base);
    return putBack;
}

void SetLookStepHook(tLookStepHook hook) { LookHook() = std::move(hook); }

int FinishHiddenRemovals(const QString& folder, const cFileIO::tNameRule& isTarget)
{
    if (folder.isEmpty() || !isTarget)
        return 0;
    PutBackLookedModes(folder, isTarget);
    // ".NAME-delete-XXXXXX": the target's name lies between the dot and the
    // kind, and the whole name is of that form exactly.
    const qsizetype tail = 1 + DeleteKind().size() + 1 + 6;
    const QDir dir(folder);
    int removed = 0;
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks))
    {
        if (name.size() <= 1 + tail || !name.startsWith(QLatin1Char('.')))
            continue;
        const QString target = name.mid(1, name.size() - 1 - tail);
        if (!cFileIO::IsStagingName(name, target, DeleteKind()) || !isTarget(target))
            continue;
        LOG_INFO("Removing %s, left by an interrupted removal", qPrintable(dir.filePath(name)));
        // The user asked for all of it to go, read-only folders too.
        if (RemoveHiddenFolder(dir.filePath(name), eReadOnly::MakeWritable))
            ++removed;
    }
    return removed;
}

int RenameToFreeName(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
#ifdef SYS_renameat2
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    // EINVAL: the file system cannot refuse to replace; ENOSYS: the kernel.
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
#endif
    struct stat taken = {};
    if (::lstat(target.constData(), &taken) == 0)
        return EEXIST;
    return ::rename(source.constData(), target.constData()) == 0 ? 0 : errno;
}
