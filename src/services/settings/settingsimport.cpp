// The import of an earlier release's preferences and working copy.
#include "listmodels/menus/menumodel.h"
#include "platform/rename/stagedfile.h"
#include "protocol/wire/log.h"
#include "services/files/carryentries.h"
#include "services/files/errorroute.h"
#include "services/files/fileio.h"
#include "services/settings/persistentlocalsettings.h"
#include "services/settings/preferencestore.h"
#include "services/settings/settingsupdaters.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// This release, packed as ParseVersion gives it.
const quint32 kThisVersion = 1 | 6 << 8 | 1 << 16;

// The native store's file suffix.
#ifdef Q_OS_MACOS
const QLatin1String kStoreSuffix(".plist");
#else
const QLatin1String kStoreSuffix(".conf");
#endif

quint32 Order(quint32 packed) { return PersistentLocalSettingsVersionOrder(packed); }

QString OrganizationName() { return QCoreApplication::organizationName(); }

// Tells the user that an earlier release's store could not be read, and why.
void TellUnreadable(const QString& name, const QSettings& store)
{
    QString reason = QStringLiteral("its file is damaged");
    if (store.status() == QSettings::AccessError)
    {
        errno = 0;
        const int fd = ::open(QFile::encodeName(store.fileName()).constData(), O_RDONLY | O_CLOEXEC);
        const int failed = fd < 0 ? errno : 0;
        if (fd >= 0)
            ::close(fd);
        reason = failed != 0 ? QString::fromLocal8Bit(std::strerror(failed)) : QStringLiteral("it cannot be opened");
    }
    LOG_ERROR("%s: %s cannot be read: %s", "ImportPreviousVersionSettings", qPrintable(store.fileName()),
              qPrintable(reason));
    ErrorRoute::Report(QStringLiteral("Settings: Import Skipped"),
                       QStringLiteral("The settings of ") + name + QStringLiteral(" could not be read (") +
                           store.fileName() + QStringLiteral("): ") + reason +
                           QStringLiteral(". Nothing was imported from them."));
}

// The entries of a working copy that an import replaces: the files the show
// manager writes there (the state, the scene and the library files, by
// their whole names) and the temporaries of their saves that a kill left.
// Every other entry is someone's and stays.
bool ReplacedByImport(const QString& name, eEntryKind kind)
{
    static const QRegularExpression file(
        QRegularExpression::anchoredPattern(QStringLiteral("(NVDATA|SCENE[0-9]{3}|LIB[0-9]{3})\\.DAT")));
    static const QRegularExpression temporary(QRegularExpression::anchoredPattern(
        QStringLiteral("\\.(NVDATA|SCENE[0-9]{3}|LIB[0-9]{3})\\.DAT-save-[A-Za-z0-9]{6}")));
    if (kind == eEntryKind::Folder)
        return false;
    return file.match(name).hasMatch() || (kind == eEntryKind::File && temporary.match(name).hasMatch());
}

}  // namespace

quint32 cPersistentLocalSettings::ParseVersion(const QString& name)
{
    static const QRegularExpression version(QStringLiteral("V[0-9]{1}.[0-9]{1}.[0-9]{1}"));
    const QRegularExpressionMatch match = version.match(name);
    if (!match.hasMatch())
        return 0;
    const qsizetype start = match.capturedStart();
    const qsizetype space = name.indexOf(' ', start);
    const QString text = name.mid(start + 1, space < 0 ? -1 : space - start - 1);
    const QStringList parts = text.split('.', Qt::KeepEmptyParts);
    quint32 packed = 0;
    for (int i = 0; i < 3 && i < parts.size(); ++i)
    {
        bool ok = false;
        const int value = parts[i].toInt(&ok, 10);
        packed |= quint32(ok ? value & 0xFF : 0) << (8 * i);
    }
    return packed;
}

QStringList cPersistentLocalSettings::FindPreviousVersionStores()
{
    static const QRegularExpression storeName(QStringLiteral("KX-Norvik V[0-9]{1}.[0-9]{1}.[0-9]{1} - Rev"));
    const QString folder = QFileInfo(QSettings().fileName()).absolutePath();
    QStringList names;
    // Only the stores themselves: QSettings keeps ".lock" files beside them.
    for (const QString& file : QDir(folder).entryList(QDir::Files, QDir::Name))
    {
        if (!file.contains(storeName) || !file.endsWith(kStoreSuffix))
            continue;
        QString name = file.chopped(kStoreSuffix.size());
        name = name.mid(name.indexOf(QLatin1String("KX-Norvik")));
        // This release's own store and newer ones are not earlier releases.
        if (Order(ParseVersion(name)) >= Order(kThisVersion))
            continue;
        names.append(name);
    }
    return names;
}

void cPersistentLocalSettings::FillAvailableSettings()
{
    for (const QString& name : FindPreviousVersionStores())
        mAvailableSettings->AddItem(name, QString(), 0, 0);
}

void cPersistentLocalSettings::ImportPreviousVersionSettings()
{
    // A working copy swap cut short by a kill is undone first.
    if (const QString data = cFileIO::GetAppLocalDataPath(); !data.isEmpty())
        cFileIO::RecoverDirectory(data + QStringLiteral("/CurrentShow"));
    if (QSettings().value(QStringLiteral("EULAAccepted"), false).toBool())
        return;
    QString best;
    quint32 bestVersion = 0;
    for (const QString& name : FindPreviousVersionStores())
    {
        const quint32 version = ParseVersion(name);
        // Releases up to V1.6.0.
        if (Order(version) > Order(1 | 6 << 8))
            continue;
        const QSettings store(OrganizationName(), name);
        // A store that cannot be read is passed over, and the user told.
        if (store.status() != QSettings::NoError)
        {
            TellUnreadable(name, store);
            continue;
        }
        if (store.value(QStringLiteral("EULAAccepted"), false).toBool() && Order(version) > Order(bestVersion))
        {
            best = name;
            bestVersion = version;
        }
    }
    if (!best.isEmpty())
        upgradeSettingsFromVersion(best);
}

bool cPersistentLocalSettings::upgradeSettingsFromVersion(QString SettingsString)
{
    // The name becomes a store name and a folder beside our data folder: it
    // must name an earlier release and stay inside that parent folder.
    if (!cFileIO::IsPlainEntryName(SettingsString) || SettingsString.contains('\\') ||
        Order(ParseVersion(SettingsString)) >= Order(kThisVersion))
    {
        LOG_ERROR("%s: %s is not an earlier release, nothing imported", "upgradeSettingsFromVersion",
                  SettingsString.toLatin1().constData());
        return true;
    }

    // The whole new store is built first and written in one commit, after the
    // working copy: a start after a kill at any point finds either the import
    // complete or the store untouched, and then imports again.
    QVariantMap store{{QStringLiteral("EULAAccepted"), true}};
    const int start = PersistentLocalSettingsStartRow(ParseVersion(SettingsString));
    const QList<sPersistentLocalSettingsUpdaterRow>& table = PersistentLocalSettingsUpdaterTable();
    {
        const QSettings old(OrganizationName(), SettingsString);
        // Nothing is imported from a store that cannot be read.
        if (old.status() != QSettings::NoError)
        {
            TellUnreadable(SettingsString, old);
            return false;
        }
        for (const QString& key : old.allKeys())
        {
            QVariant value = old.value(key);
            if (start < 0)
                value = PersistentLocalSettingsNullUpdater().transform(key, value, store);
            for (int row = start; row >= 0; --row)
                value = table[row].updater->transform(key, value, store);
            store.insert(key, value);
        }
    }

    ImportWorkingCopy(SettingsString);
    if (!PreferenceStore::Replace(store, QStringLiteral("The imported preferences were not saved")))
        LOG_ERROR("%s: the imported preferences could not be written", "upgradeSettingsFromVersion");
    ReloadAll();
    return true;
}

void cPersistentLocalSettings::ImportWorkingCopy(const QString& SettingsString)
{
    const QString data = cFileIO::GetAppLocalDataPath();
    // The releases' data folders lie side by side; a parent that does not
    // exist yet simply holds no earlier one.
    const QString parent = QFileInfo(data).absolutePath();
    const QFileInfo parentInfo(parent);
    if (data.isEmpty() || (parentInfo.exists() && !(parentInfo.isDir() && parentInfo.isReadable())))
    {
        LOG_ERROR("FileSystem Error copying previous version show data, Possibly Permission Based Issue");
        ErrorRoute::Report(QStringLiteral("Show Data: Import Failed"),
                           QStringLiteral("File System Error: Check file permissions"));
        return;
    }
    const QString old = parent + '/' + SettingsString;
    if (!QFileInfo(old).isDir())
    {
        LOG_ERROR("Error copying previous version show data, could not find the data directory");
        ErrorRoute::Report(QStringLiteral("Show Data: Import Failed"),
                           QStringLiteral("Could not find the data directory"));
        return;
    }
    // An earlier release without a working copy has none to import; one
    // that cannot be reached is told, naming it and why.
    const QString source = old + QStringLiteral("/CurrentShow");
    struct stat info = {};
    int failed = 0;
    if (::stat(QFile::encodeName(source).constData(), &info) != 0)
        failed = errno;
    else if (!S_ISDIR(info.st_mode))
        failed = ENOTDIR;
    if (failed == ENOENT)
        return;
    if (failed != 0)
    {
        LOG_ERROR("Error copying previous version show data: %s: %s", qPrintable(source), std::strerror(failed));
        ErrorRoute::Report(QStringLiteral("Show Data: Import Failed"),
                           QStringLiteral("The earlier working copy ") + source +
                               QStringLiteral(" could not be read: ") + QString::fromLocal8Bit(std::strerror(failed)));
        return;
    }

    // Copy beside the working copy first and swap only when the copy is
    // whole: a failed copy leaves the working copy as it was.  What else
    // the working copy held comes through.
    const QString target = data + QStringLiteral("/CurrentShow");
    QDir().mkpath(data);
    QTemporaryDir staging(cFileIO::StagingPrefix(target, QStringLiteral("import")) + QStringLiteral("XXXXXX"));
    // Removed as every folder of the application's own is
    // (cFileIO::RemoveOwnFolder), also where a folder in it is read-only.
    staging.setAutoRemove(false);
    // The swap is on the disk once the folder holding it is synced.
    QString retired;
    cFileIO::ClearLastFailure();
    if (!staging.isValid())
        cFileIO::SetLastFailure(staging.errorString());
    const bool swapped =
        staging.isValid() && cFileIO::CopyDirectory(source, staging.path(), 2) &&
        CarryEntries(target, staging.path(), ReplacedByImport) && TakeFolderMode(target, staging.path()) &&
        (cFileIO::ReplaceDirectory(staging.path(), target, &retired) || (cFileIO::SetLastFailure(), false));
    const bool done = swapped && (cStagedFile::SyncFolder(data) || (cFileIO::SetLastFailure(), false));
    // The failing call's reason, whatever the removal below meets.
    const QString reason = cFileIO::LastFailure();
    // The working copy replaced, its user's entries carried into the new one
    // already; or the staging folder of an import that did not happen.  What
    // cannot go now goes at the next start (cFileIO::RecoverDirectory).
    if (swapped && !retired.isEmpty())
        cFileIO::RemoveOwnFolder(retired);
    else if (!swapped && staging.isValid())
        cFileIO::RemoveOwnFolder(staging.path());
    if (!done)
    {
        LOG_ERROR("Error copying previous version show data, Directory exists but failed to copy");
        ErrorRoute::Report(QStringLiteral("Show Data:Import Failed"),
                           QStringLiteral("Failed to copy directory: ") + reason);
    }
}
