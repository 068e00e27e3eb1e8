// The store of a save failure test on a small memory file system of its own
// (CTest runs such tests under unshare -m): the main world prepared on it, its
// temporary files and working folder on it, the QML engine's cache apart.
#pragma once

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "mainworld.h"
#include "services/files/fileio.h"
#include "services/settings/persistentlocalsettings.h"
#include "support/memoryfolder.h"

namespace SmallStore
{

// Mounts `disk` (32 MiB) on `store` and prepares it, the working folder
// `work` chosen in fresh settings.  Reports through QTest: the caller
// returns unless Ready(disk).
inline void Prepare(QTemporaryDir& store, const QTemporaryDir& cache,
                    std::unique_ptr<MemoryFolder::SmallFileSystem>& disk, const QString& work)
{
    QVERIFY(store.isValid());
    disk = std::make_unique<MemoryFolder::SmallFileSystem>(store.path(), 32 << 20);
    if (!disk->IsMounted())
        QSKIP("Needs a private mount namespace (CTest runs this under unshare -m)");
    QVERIFY(QDir().mkpath(store.path() + "/tmp"));
    qputenv("TMPDIR", (store.path() + "/tmp").toUtf8());
    QVERIFY(MainWorld::Prepare(store));
    // The QML engine's cache of compiled documents stays mapped after its
    // files are replaced, and a file system holding such a file cannot be
    // made read-only: the cache lies elsewhere.
    QVERIFY(cache.isValid());
    qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
    QVERIFY(cFileIO::CreateWorkingFolder(work));
    QSettings().clear();
    QSettings().setValue("EULAAccepted", true);
    cPersistentLocalSettings::Instance()->workingShowDir()->setValue(work);
}

// Whether Prepare went through (not failed, not skipped).
inline bool Ready(const std::unique_ptr<MemoryFolder::SmallFileSystem>& disk)
{
    return disk && disk->IsMounted() && !QTest::currentTestFailed();
}

}  // namespace SmallStore
