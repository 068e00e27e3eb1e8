// Working without the rights that pass over a folder's permissions, for
// tests of read-only folders run as root.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <memory>

// While it lives, this thread and the threads it starts work without the
// rights that pass over a folder's permissions (as root the tests would
// remove a read-only folder's entries where a user cannot); as a user
// there is nothing to drop.
class cWithoutOverride
{
public:
    cWithoutOverride()
    {
        if (::syscall(SYS_capget, &mHeader, mSaved) != 0)
            return;
        __user_cap_data_struct dropped[2] = {mSaved[0], mSaved[1]};
        dropped[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        mDropped = ::syscall(SYS_capset, &mHeader, dropped) == 0;
    }
    ~cWithoutOverride()
    {
        if (mDropped)
            ::syscall(SYS_capset, &mHeader, mSaved);
    }
    cWithoutOverride(const cWithoutOverride&) = delete;
    cWithoutOverride& operator=(const cWithoutOverride&) = delete;

private:
    __user_cap_header_struct mHeader = {_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct mSaved[2] = {};
    bool mDropped = false;
};

// A folder made read-only with the rights that pass over it dropped (as a
// user, held in `user`), or writable again with them back.
inline void LockFolderAsUser(const QString& folder, bool locked, std::unique_ptr<cWithoutOverride>& user)
{
    const QByteArray path = QFile::encodeName(folder);
    if (locked)
    {
        ::chmod(path.constData(), 0555);
        user = std::make_unique<cWithoutOverride>();
        return;
    }
    user.reset();
    ::chmod(path.constData(), 0755);
}
