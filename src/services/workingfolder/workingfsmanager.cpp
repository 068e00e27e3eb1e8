#include "services/workingfolder/workingfsmanager.h"

#include "protocol/wire/log.h"
#include "services/files/carryentries.h"
#include "services/files/errorroute.h"
#include "services/files/fileio.h"
#include "services/settings/persistentlocalsettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QRegularExpression>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

QString NoFolderText() { return QStringLiteral("No working folder: choose one in Setup"); }

QStringList Files(const QString& path, const QString& pattern)
{
    return QDir(path).entryList({pattern}, QDir::Files, QDir::Name);
}

}  // namespace

cQtWorkingFSManager::cQtWorkingFSManager(cFileIO* fileIO, QObject* parent)
    : QObject(parent), mWorkingDirProblem(NoFolderText()), mFileIO(fileIO)
{
    connect(mFileIO->fileSystemWatcher(), &QFileSystemWatcher::directoryChanged, this,
            &cQtWorkingFSManager::WorkingDirModifiedSlot);
    connect(mFileIO, &cFileIO::volumeChanged, this, &cQtWorkingFSManager::DeviceVolumeChangedSlot);
    connect(cPersistentLocalSettings::Instance(), &cPersistentLocalSettings::settingsReset, this,
            &cQtWorkingFSManager::PersistentSettingsChangedSlot);
    PersistentSettingsChangedSlot();
}

void cQtWorkingFSManager::PersistentSettingsChangedSlot()
{
    const QString path = cPersistentLocalSettings::Instance()->workingShowDir()->value();
    setWorkingDirUrl(path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path));
}

void cQtWorkingFSManager::setWorkingDirUrl(const QUrl& url)
{
    if (url != mWorkingDirUrl)
    {
        mWorkingDirUrl = url;
        emit workingDirUrlChanged();

        // Every watch of the old folder goes, whichever of them existed: each
        // is removed on its own, so one that fails does not keep the others.
        QFileSystemWatcher* watcher = mFileIO->fileSystemWatcher();
        if (!mWorkingDirString.isEmpty())
            for (const QString& path : {mShowsPath, mLibraryPath, mScenesPath})
                if (watcher->directories().contains(path))
                    watcher->removePath(path);

        // The old folder's lock goes with it; the new one's is taken as
        // its validity is read.
        mLock.Release();
        mWorkingDirString = url.toLocalFile();
        const bool empty = mWorkingDirString.isEmpty();
        mShowsPath = empty ? QString() : mWorkingDirString + QStringLiteral("/SHOWS");
        mLibraryPath = empty ? QString() : mWorkingDirString + QStringLiteral("/LIBRARY");
        mScenesPath = empty ? QString() : mWorkingDirString + QStringLiteral("/SCENES");
        cPersistentLocalSettings::Instance()->workingShowDir()->setValue(mWorkingDirString);
        emit workingDirStringChanged();

        WatchSubFolders();
        mChoosing = true;
        WorkingDirModifiedSlot(mShowsPath);
        WorkingDirModifiedSlot(mLibraryPath);
        WorkingDirModifiedSlot(mScenesPath);
        evaluateWorkingDirIsValid();
        mChoosing = false;
    }
    mListedValid = mWorkingDirIsValid;
    emit RebuildShowsAtPath(mShowsPath, false);
    emit RebuildScenesAtPath(mScenesPath, false);
    emit RebuildLibsAtPath(mLibraryPath, false);
}

void cQtWorkingFSManager::WatchSubFolders()
{
    if (mWorkingDirString.isEmpty())
        return;
    QFileSystemWatcher* watcher = mFileIO->fileSystemWatcher();
    for (const QString& path : {mShowsPath, mLibraryPath, mScenesPath})
        if (QDir(path).exists() && !watcher->directories().contains(path))
            watcher->addPath(path);
}

void cQtWorkingFSManager::SetValid(bool valid)
{
    if (valid == mWorkingDirIsValid)
        return;
    mWorkingDirIsValid = valid;
    emit workingDirIsValidChanged();
}

bool cQtWorkingFSManager::ReadValidity()
{
    // The folder and each of its sub-folders: the first that cannot be
    // written is named, with the system's reason.
    QString problem;
    if (mWorkingDirString.isEmpty())
        problem = NoFolderText();
    else
        for (const QString& path : {mWorkingDirString, mShowsPath, mScenesPath, mLibraryPath})
        {
            const QByteArray name = QFile::encodeName(path);
            struct stat info = {};
            int failed = 0;
            if (::stat(name.constData(), &info) != 0)
                failed = errno;
            else if (!S_ISDIR(info.st_mode))
                failed = ENOTDIR;
            // As this process may write it (its effective rights).
            else if (::faccessat(AT_FDCWD, name.constData(), W_OK | X_OK, AT_EACCESS) != 0)
                failed = errno;
            if (failed == 0)
                continue;
            problem =
                (path == mWorkingDirString ? QStringLiteral("The working folder ") + path
                                           : QStringLiteral("The working folder's ") + QFileInfo(path).fileName() +
                                                 QStringLiteral(" folder (") + path + ')') +
                QStringLiteral(" cannot be written: ") + QString::fromLocal8Bit(std::strerror(failed)) +
                QStringLiteral(". Make it writable, or choose another folder in Setup.");
            break;
        }
    // A folder another live copy uses is not this copy's to write.
    if (problem.isEmpty())
        switch (mLock.Take(mWorkingDirString))
        {
            case cFolderLock::eTake::Held: break;
            case cFolderLock::eTake::InUse:
                problem = QStringLiteral("The working folder ") + mWorkingDirString +
                          QStringLiteral(" is in use by another copy of KX-Norvik (") + mLock.Holder() +
                          QStringLiteral("). Quit that copy, or choose another folder in Setup.");
                break;
            case cFolderLock::eTake::Failed:
                problem = QStringLiteral("The working folder ") + mWorkingDirString +
                          QStringLiteral(" cannot be locked for this copy: ") + mLock.Reason() +
                          QStringLiteral(". Make it writable, or choose another folder in Setup.");
                break;
        }
    SetProblem(problem);
    return problem.isEmpty();
}

void cQtWorkingFSManager::SetProblem(const QString& problem)
{
    if (problem == mWorkingDirProblem)
        return;
    mWorkingDirProblem = problem;
    emit workingDirProblemChanged();
}

void cQtWorkingFSManager::Relist()
{
    // Lists built while the folder was not valid (or kept since, unread)
    // are built again once it is; a folder that stops being valid keeps its
    // lists (its shows can still be recalled) while the pages say why.
    if (!mWorkingDirIsValid)
        mListedValid = false;
    if (mChoosing || mNoticing || mListedValid || !mWorkingDirIsValid)
        return;
    mListedValid = true;
    emit RebuildShowsAtPath(mShowsPath, false);
    emit RebuildScenesAtPath(mScenesPath, false);
    emit RebuildLibsAtPath(mLibraryPath, false);
}

bool cQtWorkingFSManager::evaluateWorkingDirIsValid()
{
    SetValid(ReadValidity());
    Relist();
    return mWorkingDirIsValid;
}

void cQtWorkingFSManager::WorkingDirModifiedSlot(QString Path)
{
    if (!Path.startsWith(mWorkingDirString))
        return;
    // The whole folder's validity, as every other reading of it: a
    // sub-folder made writable again brings the lists back.
    SetValid(ReadValidity());
    // Valid again: every list is read anew.
    const bool again = !mChoosing && mWorkingDirIsValid && !mListedValid;
    Relist();
    if (again || !mWorkingDirIsValid)
        return;
    if (Path == mShowsPath)
    {
        const QStringList names = ShowFolderNames(mShowsPath);
        if (names != mShowNames)
        {
            mShowNames = names;
            emit RebuildShowsAtPath(mShowsPath, false);
        }
    }
    else if (Path == mLibraryPath)
    {
        const QStringList names = Files(mLibraryPath, QStringLiteral("LIB???.DAT"));
        if (names != mLibraryNames)
        {
            mLibraryNames = names;
            emit RebuildLibsAtPath(mLibraryPath, false);
        }
    }
    else if (Path == mScenesPath)
    {
        const QStringList names = Files(mScenesPath, QStringLiteral("SCENE???.DAT"));
        if (names != mSceneNames)
        {
            mSceneNames = names;
            emit RebuildScenesAtPath(mScenesPath, false);
        }
    }
}

void cQtWorkingFSManager::DeviceVolumeChangedSlot(QString Volume, bool bIsMounted)
{
    if (Volume.size() > 1 && Volume.endsWith('/'))
        Volume.chop(1);
    if (Volume.isEmpty() || !mWorkingDirString.startsWith(Volume))
        return;
    // The folder lies on this volume, not on one whose name merely begins
    // the same way ("Stick" and "Stick2").
    const QStringList volumeParts = Volume.split('/', Qt::KeepEmptyParts);
    const QStringList folderParts = mWorkingDirString.split('/', Qt::KeepEmptyParts);
    const qsizetype n = volumeParts.size();
    if (n > folderParts.size() || volumeParts[n - 1] != folderParts[n - 1])
        return;
    // The folder as it reads now: gone with the drive (the lists cleared),
    // or, where the drive was mounted over it (or over a folder above it),
    // the folder there now, listed when it is valid.  The rebuilds this
    // asks for read the folder again; none of them lists or clears on its
    // own meanwhile, whatever it reads, so that the lists end as this
    // reading says.
    const bool valid = ReadValidity();
    const bool clearOnly = !bIsMounted && !valid;
    if (clearOnly)
        SetProblem(QStringLiteral("The drive holding the working folder ") + mWorkingDirString +
                   QStringLiteral(" is not mounted."));
    mListedValid = valid;
    const bool noticing = mNoticing;
    mNoticing = true;
    emit RebuildShowsAtPath(mShowsPath, clearOnly);
    emit RebuildScenesAtPath(mScenesPath, clearOnly);
    emit RebuildLibsAtPath(mLibraryPath, clearOnly);
    mNoticing = noticing;
    mListedValid = valid;
    SetValid(valid);
    if (bIsMounted || valid)
    {
        // The kernel ends every watch on a file system when it is unmounted:
        // watch the sub-folders of the mounted volume (or of the folder
        // there now) anew.
        WatchSubFolders();
    }
}

bool cQtWorkingFSManager::isValidWorkingDirectory(QUrl Path)
{
    return cFileIO::IsValidWorkingFolder(Path.toLocalFile());
}

bool cQtWorkingFSManager::createValidWorkingDirectory(QUrl Path)
{
    const QString path = Path.isLocalFile() ? Path.toLocalFile() : QString();
    cFileIO::ClearLastFailure();
    if (cFileIO::CreateWorkingFolder(path))
        return true;
    // None of the three was made (or each made went again): the user is
    // told why, and the working folder stays what it was.
    ErrorRoute::Report(QStringLiteral("Folder Error"),
                       QStringLiteral("The SHOWS, SCENES and LIBRARY folders could not be made in ") + path +
                           QStringLiteral(": ") + cFileIO::LastFailure() +
                           QStringLiteral(". The working folder was not changed."));
    return false;
}

bool cQtWorkingFSManager::CheckFolders(const QString& source, const QString& shows)
{
    if (!cFileIO::IsReadableDirectory(source))
    {
        ErrorRoute::Report(QStringLiteral("Copy Error"), QStringLiteral("Can not read source directory ") + source);
        return false;
    }
    if (!cFileIO::IsReadableDirectory(shows))
    {
        ErrorRoute::Report(QStringLiteral("Copy Error"), QStringLiteral("Can not read destination directory ") + shows);
        return false;
    }
    return true;
}

namespace
{
// The folder a show folder's copy is taken from: one that is a link to a
// folder is copied as the folder it points to.
QString FolderOf(const QString& path)
{
    const QFileInfo info(path);
    return info.isSymLink() ? info.canonicalFilePath() : path;
}

// "SHOW0000", "SHOW0000 and SHOW0001", "SHOW0000, SHOW0001 and SHOW0002".
QString NameList(const QStringList& names)
{
    if (names.size() < 2)
        return names.join(QString());
    return names.first(names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + names.last();
}
}  // namespace

int cQtWorkingFSManager::copyShowsToShowsDirectory(QUrl Path)
{
    SetCopiedShows({});
    SetWholeShows({});
    const QString source = Path.toLocalFile();
    const QString shows = source + QStringLiteral("/SHOWS");
    if (!CheckFolders(source, shows))
        return -1;
    // Only what the show list takes: a user's "Showreel" or "show0002"
    // beside them is not a show, and stays where it is.
    const QStringList names = ShowFolderNames(source);
    QStringList copied;     // copied now
    QStringList there;      // copied at an earlier choice, the same all the way down
    QStringList failed;     // "SHOW0001: SHOW.DAT: Permission denied"
    QStringList differs;    // a folder of its name in SHOWS that is not its copy
    QStringList unchecked;  // a copy in SHOWS whose check met a failing call
    for (const QString& name : names)
    {
        const QString original = source + '/' + name;
        const QString copy = shows + '/' + name;
        // The user is told why: the reason of the call that failed.
        cFileIO::ClearLastFailure();
        if (!cFileIO::IsPlainEntryName(name))
        {
            failed << name + QStringLiteral(": Invalid file name");
            continue;
        }
        // A folder of its name in SHOWS already (the folder chosen again,
        // its original kept as a backup) is never copied over: the same is
        // passed over, one that differs stays as it is, and so does the
        // original.  Any other entry of the name (a file, a link) refuses the
        // copy below.
        const QFileInfo copyInfo(copy);
        const bool copiedBefore = copyInfo.isDir() && !copyInfo.isSymLink();
        if (!copiedBefore && !cFileIO::CopyDirectory(original, copy, 2))
        {
            failed << name + QStringLiteral(": ") + cFileIO::LastFailure();
            continue;
        }
        // Each copy once more, whole, before the original is offered for
        // removal.
        QString differing;
        switch (CompareEntries(FolderOf(original), copy, true, &differing))
        {
            case eCompared::Same: (copiedBefore ? there : copied) << name; break;
            case eCompared::Different:
                if (copiedBefore)
                    differs << name + QStringLiteral(" was not copied: SHOWS holds a different ") + name +
                                   (differing.isEmpty() ? QString()
                                                        : QStringLiteral(" (it differs at ") + differing + ')') +
                                   QStringLiteral("; both stay as they are");
                else
                    failed << name + QStringLiteral(": The copy differs from the original") +
                                  (differing.isEmpty() ? QString() : QStringLiteral(" at ") + differing);
                break;
            // The copy is in SHOWS, whole as far as the copy's own check
            // went: told as such, its original kept, not offered for removal.
            case eCompared::Failed:
                unchecked << name +
                                 (copiedBefore ? QStringLiteral(" is in SHOWS already")
                                               : QStringLiteral(" was copied into SHOWS")) +
                                 QStringLiteral(" but could not be compared with its original: ") +
                                 CompareFailure(differing) + QStringLiteral("; the original ") + name +
                                 QStringLiteral(" is kept");
                break;
        }
    }
    SetCopiedShows(copied);
    QStringList whole = copied + there;
    whole.sort();
    SetWholeShows(whole);
    if (failed.isEmpty() && differs.isEmpty() && unchecked.isEmpty())
        return int(copied.size());
    // Which came in and which did not, and why.
    QStringList told;
    if (!failed.isEmpty())
        told << (failed.size() == 1 ? QStringLiteral("Failed to copy Show directory ")
                                    : QStringLiteral("Failed to copy Show directories ")) +
                    failed.join(QStringLiteral("; "));
    told << differs << unchecked;
    if (!copied.isEmpty())
        told << NameList(copied) + (copied.size() == 1 ? QStringLiteral(" was") : QStringLiteral(" were")) +
                    QStringLiteral(" copied into SHOWS");
    if (!there.isEmpty())
        told << NameList(there) + (there.size() == 1 ? QStringLiteral(" is") : QStringLiteral(" are")) +
                    QStringLiteral(" in SHOWS already");
    ErrorRoute::Report(QStringLiteral("Copy Error"), told.join(QStringLiteral(". ")) + '.');
    return -1;
}

void cQtWorkingFSManager::SetCopiedShows(const QStringList& names)
{
    if (names == mCopiedShows)
        return;
    mCopiedShows = names;
    emit copiedShowsChanged();
}

void cQtWorkingFSManager::SetWholeShows(const QStringList& names)
{
    if (names == mWholeShows)
        return;
    mWholeShows = names;
    emit wholeShowsChanged();
}

void cQtWorkingFSManager::removeOriginalShows(QUrl Path, const QStringList& names)
{
    const QString source = Path.toLocalFile();
    const QString shows = source + QStringLiteral("/SHOWS");
    if (!CheckFolders(source, shows))
        return;
    // Each original the removal could not take, with the system's reason,
    // and each kept because its copy is not the same: the user asked for
    // them to go and is told which stay, and why.
    QStringList failed;
    QStringList kept;
    QStringList unchecked;
    const auto fail = [&failed](const QString& name)
    { failed << name + QStringLiteral(": ") + cFileIO::LastFailure(); };
    for (const QString& name : ShowFolderNames(shows))
    {
        // Only those the user was asked about, when named.
        if (!names.isEmpty() && !names.contains(name))
            continue;
        const QString original = source + '/' + name;
        const QFileInfo info(original);
        if (!cFileIO::IsPlainEntryName(name) || !info.isDir())
            continue;
        // Only an original whose copy holds every entry of it, the same all
        // the way down (hidden files, folders, links), goes.  A check that a
        // failing call (a disk error) cut short is no difference: the
        // original stays, told with the entry and the call's reason.
        QString differing;
        cFileIO::ClearLastFailure();
        const eCompared compared = CompareEntries(FolderOf(original), shows + '/' + name, true, &differing);
        if (compared == eCompared::Different)
        {
            LOG_ERROR("%s: %s differs from its copy, kept", "removeOriginalShows", original.toLatin1().constData());
            kept << name + QStringLiteral(" at ") + (differing.isEmpty() ? name : name + '/' + differing);
            continue;
        }
        if (compared == eCompared::Failed)
        {
            unchecked << name + QStringLiteral(": ") + CompareFailure(differing);
            continue;
        }
        // A show folder that is a link goes as a link: what it points to
        // lies outside the folder the user chose and stays.
        if (info.isSymLink())
        {
            errno = 0;
            if (::unlink(QFile::encodeName(original).constData()) != 0)
            {
                cFileIO::SetLastFailure();
                fail(name);
                LOG_ERROR("%s Cannot delete path: %s", "removeOriginalShows", original.toLatin1().constData());
            }
            continue;
        }
        // Moved aside first, then removed: what a failure leaves comes back
        // to its place, what a kill leaves hidden goes at the next start.
        cFileIO::ClearLastFailure();
        if (cFileIO::RemoveDirectory(original) != 0)
            fail(name);
    }
    QStringList told;
    if (!failed.isEmpty())
        told << QStringLiteral("The original show folders were not all removed: ") + failed.join(QStringLiteral("; ")) +
                    QStringLiteral(". Their copies in SHOWS are whole.");
    if (!kept.isEmpty())
        told << QStringLiteral("These original show folders were kept, as their copies in SHOWS differ from them: ") +
                    kept.join(QStringLiteral("; ")) + '.';
    if (!unchecked.isEmpty())
        told << QStringLiteral("These original show folders were kept, as their copies in SHOWS could not be compared "
                               "with them: ") +
                    unchecked.join(QStringLiteral("; ")) + '.';
    if (!told.isEmpty())
        ErrorRoute::Report(QStringLiteral("Remove Error"), told.join(' '));
}

bool cQtWorkingFSManager::IsShowFolderName(const QString& name)
{
    static const QLatin1String kPrefix("SHOW");
    if (name.size() != kPrefix.size() + 4 || !name.startsWith(kPrefix, Qt::CaseSensitive))
        return false;
    for (qsizetype i = kPrefix.size(); i < name.size(); ++i)
        if (name.at(i) < QLatin1Char('0') || name.at(i) > QLatin1Char('9'))
            return false;
    return true;
}

QStringList cQtWorkingFSManager::ShowFolderNames(const QString& folder)
{
    if (folder.isEmpty())
        return {};
    QStringList names = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    names.removeIf([](const QString& name) { return !IsShowFolderName(name); });
    return names;
}

int cQtWorkingFSManager::NumberFromName(QString name)
{
    static const QRegularExpression nonDigits(QStringLiteral("[^0-9]"));
    bool ok = false;
    const int number = name.remove(nonDigits).toInt(&ok, 10);
    return ok ? number : 0;
}
