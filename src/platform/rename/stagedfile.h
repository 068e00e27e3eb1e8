// One file replaced whole or not at all, durably: the new content is written
// into a hidden temporary file beside the target (".NAME-save-XXXXXX", six
// letters A-Z, a-z: the form cFileIO::RemoveSaveLeftovers knows, and no
// other), synced, renamed over the target,
// and the folder holding both names is synced.  Every call is checked: a
// failed write, sync, close or rename removes the temporary and leaves the
// old file as it was; a failed sync of the folder after the rename is a
// failure too (the new file is in place, but may not be on the disk).  The
// call that failed and its errno are kept for the caller (Error(),
// FailedCall()); errno holds it too when a function returns failure.
//
// A target that is a symbolic link is followed: the file it points to is
// replaced, the link stays.  An existing target keeps its permissions; one
// that exists but may not be written is refused.  One object per save, any
// thread.
#pragma once

#include <QByteArray>
#include <QString>

class cStagedFile
{
public:
    explicit cStagedFile(const QString& target);
    // Removes the temporary file unless committed.
    ~cStagedFile();
    cStagedFile(const cStagedFile&) = delete;
    cStagedFile& operator=(const cStagedFile&) = delete;

    // Creates the temporary file; false (recorded) when it cannot be made.
    bool Open();
    // Appends all of data; false (recorded) on any error or short write.
    bool Write(const char* data, qint64 size);
    bool Write(const QByteArray& data) { return Write(data.constData(), data.size()); }
    // 0 done; -2 the sync or close of the file failed (old file kept); -3
    // the rename failed (old file kept) or the folder's sync after it.
    int Commit();
    // The first half of Commit, for a caller that puts the temporary in
    // place itself: the file synced and closed (0), else -2 as Commit.
    int Seal();
    // The caller moved the sealed temporary away: nothing is left to remove.
    void Placed() { mTemporary.clear(); }
    // Drops the temporary file; the target stays as it was.
    void Cancel();

    // The file that is replaced (a link's target) and the temporary.
    const QString& Target() const { return mTarget; }
    const QString& Temporary() const { return mTemporary; }
    // The call that failed ("open", "write", "fsync", "close", "rename",
    // "sync folder"), "" when none did, and its errno.
    const char* FailedCall() const { return mFailedCall; }
    int Error() const { return mError; }

    // Syncs a folder (its entries' names); a file system that cannot sync
    // folders counts as done.  false with errno set on failure.
    static bool SyncFolder(const QString& folder);
    // Syncs a file written by other means (fsync); false with errno set
    // when it cannot be opened or synced.
    static bool SyncFile(const QString& path);

private:
    bool Fail(const char* call, int error);

    QString mTarget;
    QString mTemporary;
    int mFd = -1;
    bool mFailed = false;
    int mError = 0;
    const char* mFailedCall = "";
};
