// A staged folder's swap and a folder's removal are durable only once the
// folder holding them is synced: with that sync made to fail (the failcall
// library preloaded into the test), both report failure with the sync's
// reason.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <dlfcn.h>

#include "services/files/fileio.h"
#include "shows/manager/stagedfolder.h"

namespace
{
// Each test works on a show folder under a temporary root: it arms a sync failure for the parent
// folder through environment variables, runs one operation, then checks its result, the failure
// counter and the recorded reason. The counter is looked up by symbol name at run time and reads
// -1 when the symbol is absent, which initTestCase turns into a failure before any test runs.
long FailuresMade()
{
    using tCount = unsigned long (*)();
    const auto count = reinterpret_cast<tCount>(::dlsym(RTLD_DEFAULT, "norvik_failcall_failures"));
    return count ? long(count()) : -1;
}

void FailFolderSync(const QString& folder)
{
    qputenv("NORVIK_FAILCALL", "fsync,fdatasync");
    qputenv("NORVIK_FAILCALL_PATH", QFile::encodeName(folder));
    qputenv("NORVIK_FAILCALL_ERRNO", "EIO");
}
}  // namespace

class tst_stagedfoldersync : public QObject
{
    Q_OBJECT

    QTemporaryDir mRoot;

    QString Shows() const { return mRoot.path() + "/SHOWS"; }
    QString Show() const { return Shows() + "/SHOW0001"; }

private slots:
    void initTestCase()
    {
        QVERIFY(mRoot.isValid());
        QVERIFY2(FailuresMade() >= 0, "the failcall library is not preloaded");
    }
    void init()
    {
        QVERIFY(QDir().mkpath(Show()));
        QByteArray old("old show");
        QCOMPARE(cFileIO::SaveToFileInFolder(old, Show(), "SHOW.DAT"), 0);
    }
    void cleanup()
    {
        // Qt Test calls cleanup even after a failed check, so the variables cannot stay set for
        // the next init, which saves a file.
        qunsetenv("NORVIK_FAILCALL");
        qunsetenv("NORVIK_FAILCALL_PATH");
        qunsetenv("NORVIK_FAILCALL_ERRNO");
        cStagedFolder::WaitForDiscards();
        QDir(Shows()).removeRecursively();
    }

    void swapWithAFailedFolderSyncFails()
    {
        cStagedFolder staged(Show());
        QVERIFY(staged.IsValid());
        QByteArray bytes("new show");
        QCOMPARE(cFileIO::SaveToFileInFolder(bytes, staged.Path(), "SHOW.DAT"), 0);
        // Armed only after the staged file is saved, so that the save above runs without the
        // injected failure.
        FailFolderSync(Shows());
        // A count above this value shows that the injected failure was really hit during Commit.
        const long failures = FailuresMade();
        cFileIO::ClearLastFailure();
        QVERIFY(!staged.Commit());
        QVERIFY(FailuresMade() > failures);
        QCOMPARE(cFileIO::LastFailure(), QString("Input/output error"));
    }

    void removalWithAFailedFolderSyncFails()
    {
        FailFolderSync(Shows());
        const long failures = FailuresMade();
        // Cleared so that the reason compared below cannot be left from an earlier call.
        cFileIO::ClearLastFailure();
        QCOMPARE(cFileIO::RemoveFolder(Show()), cFileIO::eRemoval::NotSynced);
        QVERIFY(FailuresMade() > failures);
        QCOMPARE(cFileIO::LastFailure(), QString("Input/output error"));
    }
};

QTEST_GUILESS_MAIN(tst_stagedfoldersync)
#include "tst_stagedfoldersync.moc"
