// A single file's save when one of its calls fails: the write on a small
// memory file system of the test's own filled to the last byte (a private
// mount namespace), and the write, the file's sync, the rename or the
// folder's sync made to fail by the failcall library preloaded into the
// test.  A failed call is a failed save: the old file stays byte for byte
// (but after a failed folder sync, when the new one is in place already),
// no temporary is left, and the reason is the failing call's.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <dlfcn.h>

#include "platform/share/filesharer.h"
#include "services/files/fileio.h"
#include "support/memoryfolder.h"

namespace
{
long FailuresMade()
{
    using tCount = unsigned long (*)();
    const auto count = reinterpret_cast<tCount>(::dlsym(RTLD_DEFAULT, "norvik_failcall_failures"));
    return count ? long(count()) : -1;
}

QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("missing");
}

void Arm(const QString& calls, const QString& path, const char* error)
{
    qputenv("NORVIK_FAILCALL", calls.toLatin1());
    qputenv("NORVIK_FAILCALL_PATH", QFile::encodeName(path));
    qputenv("NORVIK_FAILCALL_ERRNO", error);
}

void Disarm()
{
    qunsetenv("NORVIK_FAILCALL");
    qunsetenv("NORVIK_FAILCALL_PATH");
    qunsetenv("NORVIK_FAILCALL_ERRNO");
}
}  // namespace

class tst_stagedwrite : public QObject
{
    Q_OBJECT

    QTemporaryDir mRoot;
    std::unique_ptr<MemoryFolder::SmallFileSystem> mDisk;

    QString Folder() const { return mRoot.path() + "/disk/SCENES"; }
    QString Target() const { return Folder() + "/SCENE001.DAT"; }

private slots:
    void initTestCase()
    {
        QVERIFY(mRoot.isValid());
        QVERIFY2(FailuresMade() >= 0, "the failcall library is not preloaded");
        mDisk = std::make_unique<MemoryFolder::SmallFileSystem>(mRoot.path() + "/disk", 1 << 20);
        QVERIFY(QDir().mkpath(Folder()));
    }
    void cleanup()
    {
        Disarm();
        if (mDisk)
            mDisk->Unfill();
    }

    void failedCallKeepsTheOldFile_data()
    {
        QTest::addColumn<QString>("calls");  // "full": the disk is full for real
        QTest::addColumn<QString>("where");  // the failing call's path: "file", "temporary" or "folder"
        QTest::addColumn<QByteArray>("error");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("newInPlace");

        QTest::newRow("full disk") << "full"
                                   << "" << QByteArray() << -2 << "No space left on device" << false;
        QTest::newRow("write fails") << "write"
                                     << "temporary" << QByteArray("ENOSPC") << -2 << "No space left on device" << false;
        QTest::newRow("file sync fails") << "fsync,fdatasync"
                                         << "temporary" << QByteArray("EIO") << -2 << "Input/output error" << false;
        QTest::newRow("rename fails") << "rename"
                                      << "temporary" << QByteArray("EIO") << -3 << "Input/output error" << false;
        QTest::newRow("folder sync fails") << "fsync,fdatasync"
                                           << "folder" << QByteArray("EIO") << -3 << "Input/output error" << true;
    }
    void failedCallKeepsTheOldFile()
    {
        QFETCH(QString, calls);
        QFETCH(QString, where);
        QFETCH(QByteArray, error);
        QFETCH(int, result);
        QFETCH(QString, reason);
        QFETCH(bool, newInPlace);
        if (calls == "full" && !mDisk->IsMounted())
            QSKIP("Needs a private mount namespace (CTest runs this under unshare -m)");
        QByteArray old(3000, 'o');
        QCOMPARE(cFileIO::SaveToFile(old, Target()), 0);
        QCOMPARE(QDir(Folder()).entryList(QDir::Files | QDir::Hidden), QStringList{"SCENE001.DAT"});

        const long failures = FailuresMade();
        if (calls == "full")
            QVERIFY(mDisk->FillTo(0));
        else
            Arm(calls, where == "folder" ? Folder() : Folder() + "/.SCENE001.DAT-save-*", error.constData());
        cFileIO::ClearLastFailure();
        QByteArray data(5000, 'n');
        QCOMPARE(cFileIO::SaveToFile(data, Target()), result);
        QCOMPARE(cFileIO::LastFailure(), reason);
        if (calls != "full")
            QVERIFY(FailuresMade() > failures);
        Disarm();
        QCOMPARE(Read(Target()), newInPlace ? data : QByteArray(3000, 'o'));
        // No temporary left beside it.
        QCOMPARE(QDir(Folder()).entryList(QDir::Files | QDir::Hidden), QStringList{"SCENE001.DAT"});
    }

    // A folder copy (a show copied into SHOWS before its original goes) is
    // synced before it takes its name: a sync that fails is no copy.
    void folderCopyWithAFailedSyncIsNoCopy()
    {
        const QString source = mRoot.path() + "/SHOW0001";
        const QString destination = mRoot.path() + "/SHOWS/SHOW0001";
        QVERIFY(QDir().mkpath(source));
        QVERIFY(QDir().mkpath(mRoot.path() + "/SHOWS"));
        QByteArray bytes(2000, 's');
        QCOMPARE(cFileIO::SaveToFileInFolder(bytes, source, "SHOW.DAT"), 0);
        Arm("fsync,fdatasync", mRoot.path() + "/SHOWS/.SHOW0001-copy-*", "EIO");
        const long failures = FailuresMade();
        QVERIFY(!cFileIO::CopyDirectory(source, destination, 2));
        QVERIFY(FailuresMade() > failures);
        Disarm();
        QCOMPARE(QDir(mRoot.path() + "/SHOWS").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
        QVERIFY(cFileIO::CopyDirectory(source, destination, 2));
    }

    // The copy into the share folder: a sync that fails is no copy.
    void shareCopyWithAFailedSyncIsNotShared()
    {
        const QString source = mRoot.path() + "/Show.zip";
        QByteArray bytes(4000, 'z');
        QCOMPARE(cFileIO::SaveToFile(bytes, source), 0);
        const QString folder = cMacFileSharer::ShareFolder();
        QVERIFY(!folder.isEmpty());
        Arm("fsync,fdatasync", folder + "/.Show.zip-save-*", "EIO");
        const long failures = FailuresMade();
        QCOMPARE(cMacFileSharer::ShareFile(QFile::encodeName(source).constData(), nullptr),
                 cMacFileSharer::eShareOutcome::NotShared);
        QVERIFY(FailuresMade() > failures);
        Disarm();
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
};

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tst_stagedwrite"));
    // The share folder lies in the temporary folder, which is the test's.
    QTemporaryDir temp;
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    tst_stagedwrite test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_stagedwrite.moc"
