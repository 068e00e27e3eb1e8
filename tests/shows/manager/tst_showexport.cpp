// Show export: the archive of a show folder (exactly its files, no prefix,
// UTF-8 names, byte-equal when read back with libzip), replaced by the next
// share, written on a worker thread with the busy indication and progress,
// shared on the GUI thread; only regular files and real folders; no partial
// archive; one safe archive name for every show name; nothing outside the
// share folder.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <dlfcn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include "showfixture.h"
#include "shows/export/filesharer.h"
#include "shows/export/ziphelper.h"
#include "support/logcapture.h"
#include "support/memoryfolder.h"
#include "support/urlrecorder.h"
#include "support/withoutoverride.h"

namespace
{
// Every entry of an archive with its bytes (directories with none).
QMap<QString, QByteArray> ReadArchive(const QString& path)
{
    QMap<QString, QByteArray> out;
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!archive)
        return out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i)
    {
        zip_stat_t stat;
        zip_stat_index(archive, zip_uint64_t(i), 0, &stat);
        QByteArray bytes(qsizetype(stat.size), '\0');
        if (zip_file_t* file = zip_fopen_index(archive, zip_uint64_t(i), 0))
        {
            zip_fread(file, bytes.data(), stat.size);
            zip_fclose(file);
        }
        out.insert(QString::fromUtf8(stat.name), bytes);
    }
    zip_close(archive);
    return out;
}

// Whether the archive's central directory flags the entry's name as UTF-8
// (general purpose bit 11).
bool FlaggedUtf8(const QString& archivePath, const QString& entry)
{
    const QByteArray bytes = LibraryFixture::Read(archivePath);
    const QByteArray name = entry.toUtf8();
    for (qsizetype at = bytes.indexOf("PK\x01\x02"); at >= 0; at = bytes.indexOf("PK\x01\x02", at + 4))
    {
        const int nameLength = UBYTE(bytes[at + 28]) | UBYTE(bytes[at + 29]) << 8;
        if (bytes.mid(at + 46, nameLength) == name)
            return (UBYTE(bytes[at + 9]) & 0x08) != 0;
    }
    return false;
}
// How many calls the preloaded failcall library has failed (-1: not
// preloaded).
long FailuresMade()
{
    using tCount = unsigned long (*)();
    const auto count = reinterpret_cast<tCount>(::dlsym(RTLD_DEFAULT, "norvik_failcall_failures"));
    return count ? long(count()) : -1;
}
}  // namespace

class tst_showexport : public QObject
{
    Q_OBJECT

    std::unique_ptr<ShowFixture> f;
    QTemporaryDir mWork;
    QTemporaryDir mSource;
    UrlRecorder mRecorder;

    QString Shows() const { return mWork.path() + "/SHOWS"; }
    QString Share() const { return cFileSharer::GetShareFolder(); }
    void Write(const QString& name, const QByteArray& bytes)
    {
        QVERIFY(QDir().mkpath(QFileInfo(mSource.filePath(name)).absolutePath()));
        QVERIFY(LibraryFixture::Write(mSource.filePath(name), bytes));
    }
    QMap<QString, QByteArray> Gig()
    {
        return {{"SHOW.DAT", QByteArray(512, 'h')},
                {"NVDATA.DAT", QByteArray(131072, 's')},
                {"SCENE000.DAT", QByteArray(131072, 'c')},
                {"LIB003.DAT", QByteArray(512, 'l')}};
    }

private slots:
    void initTestCase()
    {
        ShowFixture::UsePrivateFolders();
        QVERIFY(cFileIO::CreateWorkingFolder(mWork.path()));
    }
    void init()
    {
        mRecorder.opened.clear();
        QDir(Share()).removeRecursively();
        QDir(mSource.path()).removeRecursively();
        QDir().mkpath(mSource.path());
    }

    void archiveOfAShow()
    {
        const auto gig = Gig();
        for (auto it = gig.begin(); it != gig.end(); ++it)
            Write(it.key(), it.value());
        const cFileSharer::sExport first = cFileSharer::ShareFolder(mSource.path(), "Gig 1", nullptr);
        QCOMPARE(first.path, Share() + "/Gig 1.zip");
        QVERIFY(first.opened);
        QCOMPARE(ShowFixture::Entries(Share()), QStringList{"Gig 1.zip"});
        QVERIFY(ReadArchive(Share() + "/Gig 1.zip") == gig);
        QCOMPARE(mRecorder.opened.size(), 1);
        QCOMPARE(QFileInfo(mRecorder.opened[0].toLocalFile()).canonicalFilePath(),
                 QFileInfo(Share()).canonicalFilePath());
        // A second share replaces it.
        QVERIFY(QFile::remove(mSource.filePath("LIB003.DAT")));
        QVERIFY(cFileSharer::ShareFolder(mSource.path(), "Gig 1", nullptr).written());
        QCOMPARE(ReadArchive(Share() + "/Gig 1.zip").keys(), (QStringList{"NVDATA.DAT", "SCENE000.DAT", "SHOW.DAT"}));
        QCOMPARE(ShowFixture::Entries(Share()), QStringList{"Gig 1.zip"});
    }

    // Sub-folders as directory entries, names in UTF-8; links, pipes and
    // what they point to left out, and named as left out.
    void onlyRegularFilesAndRealFolders()
    {
        Write("SHOW.DAT", "h");
        Write(QString::fromUtf8("extra/Sc\xC3\xA8ne.txt"), "x");
        QTemporaryDir outside;
        QVERIFY(LibraryFixture::Write(outside.filePath("secret"), "secret"));
        QVERIFY(QFile::link(outside.filePath("secret"), mSource.filePath("link.DAT")));
        QVERIFY(QFile::link(outside.path(), mSource.filePath("linkdir")));
        QCOMPARE(::mkfifo(QFile::encodeName(mSource.filePath("pipe")).constData(), 0600), 0);
        QStringList leftOut;
        cZipHelper::ZipDirectory(mSource.path(), mSource.filePath("../out.zip"), {}, &leftOut);
        QCOMPARE(leftOut, (QStringList{"link.DAT", "linkdir", "pipe"}));
        const auto entries = ReadArchive(mSource.filePath("../out.zip"));
        // libzip flags a name as UTF-8 where it is not plain ASCII.
        QVERIFY(FlaggedUtf8(mSource.filePath("../out.zip"), QString::fromUtf8("extra/Sc\xC3\xA8ne.txt")));
        QFile::remove(mSource.filePath("../out.zip"));
        QCOMPARE(entries.keys(), (QStringList{"SHOW.DAT", "extra/", QString::fromUtf8("extra/Sc\xC3\xA8ne.txt")}));
    }

    // A folder of the user's closed to its owner (0000) cannot be read: the
    // export names it and writes nothing.
    void closedFolderIsNamed()
    {
        Write("SHOW.DAT", "h");
        Write("h/d184/take.wav", "the user's");
        const QByteArray closed = QFile::encodeName(mSource.filePath("h/d184"));
        QCOMPARE(::chmod(closed.constData(), 0), 0);
        const auto reopen = qScopeGuard([&] { ::chmod(closed.constData(), 0700); });
        LogCapture log;
        cFileSharer::sExport result;
        {
            cWithoutOverride user;
            result = cFileSharer::ShareFolder(mSource.path(), "Gig 1", nullptr);
        }
        QVERIFY(!result.written());
        QCOMPARE(result.failure, QString("h/d184: Permission denied"));
        QCOMPARE(ShowFixture::Entries(Share()), QStringList{});
    }

    void unlistableFolderSharesNothing()
    {
        QVERIFY(LibraryFixture::Write(Share() + "/Gig 1.zip", "earlier"));
        LogCapture log;
        QVERIFY(!cFileSharer::ShareFolder(mSource.filePath("missing"), "Gig 1", nullptr).written());
        QVERIFY(log.contains("SpiderDirectory Failed to open input directory:"));
        QCOMPARE(mRecorder.opened.size(), 0);
        QCOMPARE(ShowFixture::Entries(Share()), QStringList{"Gig 1.zip"});
        QCOMPARE(LibraryFixture::Read(Share() + "/Gig 1.zip"), QByteArray("earlier"));
    }

    // A file gone while the archive is written (libzip reads it only then):
    // the write fails and no archive, not even a partial one, is left.
    void failedWriteLeavesNoArchive()
    {
        Write("SHOW.DAT", "h");
        Write("NVDATA.DAT", QByteArray(131072, 's'));
        const QString zip = Share() + "/Gig.zip";
        bool removed = false;
        LogCapture log;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 cZipHelper::ZipDirectory(mSource.path(), zip,
                                                          [&](double)
                                                          {
                                                              if (!removed)
                                                                  removed =
                                                                      QFile::remove(mSource.filePath("NVDATA.DAT"));
                                                          }));
        QVERIFY(removed);
        QCOMPARE(ShowFixture::Entries(Share()), QStringList{});
    }

    // An export into a folder of the user's choice with a call failing:
    // the failure names that call's reason, and the folder is left with
    // nothing but what it held - at once, or, where even the removal
    // failed, after the next start's clean-up.  An export whose staging file
    // cannot be recorded at home (a full home) does not go on: nothing is
    // written that a start could not find again, and the failure names the
    // folder that could not be written and why.  Killed then, it leaves
    // nothing, and the next export with room at home is written whole.  A
    // record whose folder is not there (a drive pulled, before the start or
    // while writing) stays until the folder is back; so does a record of the
    // earlier version, without the folder's identity, at an empty mount point.
    void failedExportLeavesNothing_data()
    {
        QTest::addColumn<QByteArray>("calls");
        QTest::addColumn<QString>("path");  // "<chosen>" the folder chosen, "<records>" the records' folder
        QTest::addColumn<QByteArray>("error");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("recorded");      // false: the record is what failed
        QTest::addColumn<QString>("away");       // when the folder chosen is away: "", "at the start", "while writing"
                                                 // ("..., an empty folder in its place": a mount point left; "..., the
                                                 // record of the earlier version": the record holds the path alone)
        QTest::addColumn<QByteArray>("killed");  // the calls on the staging file at whose first a child export is
                                                 // killed, while the calls above fail
        QTest::newRow("the writer's rename") << QByteArray("rename") << "<chosen>/.Gig.zip-*" << QByteArray("EROFS")
                                             << "Read-only file system" << true << "" << QByteArray();
        QTest::newRow("the writer's rename, no unlink")
            << QByteArray("rename,unlink") << "<chosen>/.Gig.zip-*" << QByteArray("ENOSPC") << "No space left on device"
            << true << "" << QByteArray();
        QTest::newRow("the archive's sync") << QByteArray("fsync,fdatasync") << "<chosen>/.Gig.zip-*"
                                            << QByteArray("EIO") << "Input/output error" << true << "" << QByteArray();
        QTest::newRow("the archive's sync, no unlink")
            << QByteArray("fsync,fdatasync,unlink") << "<chosen>/*" << QByteArray("EIO") << "Input/output error" << true
            << "" << QByteArray();
        QTest::newRow("the archive's rename") << QByteArray("rename") << "<chosen>/Gig.zip" << QByteArray("EROFS")
                                              << "Read-only file system" << true << "" << QByteArray();
        QTest::newRow("the records' folder, home full") << QByteArray("mkdir") << "<records>*" << QByteArray("ENOSPC")
                                                        << "No space left on device" << false << "" << QByteArray();
        QTest::newRow("the records' folder, home read-only")
            << QByteArray("mkdir") << "<records>*" << QByteArray("EROFS") << "Read-only file system" << false << ""
            << QByteArray();
        QTest::newRow("the record's write, home failing") << QByteArray("write") << "<records>/*" << QByteArray("EIO")
                                                          << "Input/output error" << false << "" << QByteArray();
        QTest::newRow("the records' folder, home full, killed at the archive's sync, then exported again")
            << QByteArray("mkdir") << "<records>*" << QByteArray("ENOSPC") << "No space left on device" << false << ""
            << QByteArray("fsync,fdatasync");
        QTest::newRow("the archive's sync, no unlink, the drive away at the start")
            << QByteArray("fsync,fdatasync,unlink") << "<chosen>/*" << QByteArray("EIO") << "Input/output error" << true
            << "at the start" << QByteArray();
        QTest::newRow("the archive's sync, no unlink, the drive away, its mount point left empty")
            << QByteArray("fsync,fdatasync,unlink") << "<chosen>/*" << QByteArray("EIO") << "Input/output error" << true
            << "at the start, an empty folder in its place" << QByteArray();
        QTest::newRow("the archive's sync, no unlink, the drive away, its mount point left empty, an earlier record")
            << QByteArray("fsync,fdatasync,unlink") << "<chosen>/*" << QByteArray("EIO") << "Input/output error" << true
            << "at the start, an empty folder in its place, the record of the earlier version" << QByteArray();
        QTest::newRow("the drive pulled while writing")
            << QByteArray() << QString() << QByteArray() << "No such file or directory" << true << "while writing"
            << QByteArray();
    }
    void failedExportLeavesNothing()
    {
        QFETCH(QByteArray, calls);
        QFETCH(QString, path);
        QFETCH(QByteArray, error);
        QFETCH(QString, reason);
        QFETCH(bool, recorded);
        QFETCH(QString, away);
        QFETCH(QByteArray, killed);
        QVERIFY2(FailuresMade() >= 0, "the failcall library is not preloaded");
        Write("SHOW.DAT", "h");
        Write("NVDATA.DAT", QByteArray(131072, 's'));
        QTemporaryDir chosen;
        QVERIFY(LibraryFixture::Write(chosen.filePath("notes.txt"), "the user's"));
        const QString records = cFileIO::GetAppLocalDataPath() + "/ExportStaging";
        // No record is left from before: the folder goes (it is made anew).
        QDir().rmdir(records);
        QVERIFY(!QFileInfo::exists(records));
        const QString aside = chosen.path() + ".away";
        bool moved = false;
        const long before = FailuresMade();
        const auto failing = [&]
        {
            qputenv("NORVIK_FAILCALL_PATH",
                    QFile::encodeName(QString(path).replace("<chosen>", chosen.path()).replace("<records>", records)));
            qputenv("NORVIK_FAILCALL_ERRNO", error);
            qputenv("NORVIK_FAILCALL", calls);
        };
        if (!killed.isEmpty())
        {
            // The export in a child, killed at the first of those calls on
            // its staging file (the real code, ended as a kill ends it).
            const pid_t child = ::fork();
            QVERIFY(child >= 0);
            if (child == 0)
            {
                failing();
                qputenv("NORVIK_FAILCALL_KILL_CALLS", killed);
                qputenv("NORVIK_FAILCALL_KILL_PATH", QFile::encodeName(chosen.path() + "/.Gig.zip-export-*"));
                qputenv("NORVIK_FAILCALL_KILL", "1");
                try
                {
                    cZipHelper::ZipDirectory(mSource.path(), chosen.filePath("Gig.zip"));
                }
                catch (const std::runtime_error& thrown)
                {
                    // Refused, with the record's folder and the reason.
                    const QString text = QString::fromUtf8(thrown.what());
                    ::_exit(text.contains(records) && text.endsWith(": " + reason) ? 3 : 2);
                }
                ::_exit(0);
            }
            int status = -1;
            QCOMPARE(::waitpid(child, &status, 0), child);
            QVERIFY2(WIFEXITED(status), "the export went on unrecorded and was killed");
            QCOMPARE(WEXITSTATUS(status), 3);
            // The next start, and the export again with room at home.
            cZipHelper::RemoveStagingLeftovers();
            cZipHelper::ZipDirectory(mSource.path(), chosen.filePath("Gig.zip"));
            QCOMPARE(ShowFixture::Entries(chosen.path()), (QStringList{"Gig.zip", "notes.txt"}));
            QCOMPARE(ReadArchive(chosen.filePath("Gig.zip")).keys(), (QStringList{"NVDATA.DAT", "SHOW.DAT"}));
            QCOMPARE(ShowFixture::Entries(records), QStringList{});
            return;
        }
        QString failure;
        {
            LogCapture log;
            failing();
            try
            {
                cZipHelper::ZipDirectory(mSource.path(), chosen.filePath("Gig.zip"),
                                         [&](double done)
                                         {
                                             if (away == "while writing" && !moved && done > 0)
                                                 moved = QDir().rename(chosen.path(), aside);
                                         });
            }
            catch (const std::runtime_error& thrown)
            {
                failure = QString::fromUtf8(thrown.what());
            }
            qunsetenv("NORVIK_FAILCALL");
            if (!recorded)
                QVERIFY2(log.contains("cannot be recorded in " + records + ": " + reason),
                         qPrintable(log.lines().join('\n')));
        }
        if (!calls.isEmpty())
            QVERIFY(FailuresMade() > before);
        QVERIFY2(failure.endsWith(": " + reason), qPrintable(failure));
        QVERIFY(!QFileInfo::exists(chosen.filePath("Gig.zip")));
        if (!recorded)
        {
            // Nothing was begun in the folder chosen; the user is told which
            // folder could not be written.
            QVERIFY2(failure.contains(records), qPrintable(failure));
            QCOMPARE(ShowFixture::Entries(chosen.path()), QStringList{"notes.txt"});
        }
        // A record as the earlier version wrote it: the staging file's path
        // alone.
        if (away.endsWith("the record of the earlier version"))
            for (const QString& name : ShowFixture::Entries(records))
            {
                const QByteArray bytes = LibraryFixture::Read(records + '/' + name);
                QVERIFY(bytes.contains('\0'));
                QVERIFY(LibraryFixture::Write(records + '/' + name, bytes.left(bytes.indexOf('\0'))));
            }
        if (away.startsWith("at the start"))
            moved = QDir().rename(chosen.path(), aside);
        // An unplugged drive's mount point stays as an empty folder.
        const bool emptyInPlace = away.contains("an empty folder in its place");
        if (emptyInPlace)
            QVERIFY(QDir().mkdir(chosen.path()));
        if (!away.isEmpty())
        {
            // A start while the folder is away keeps the record, and the
            // file stays for the start that finds the folder again.
            QVERIFY(moved);
            QCOMPARE(cZipHelper::RemoveStagingLeftovers(), 0);
            QCOMPARE(ShowFixture::Entries(records).size(), 1);
            if (emptyInPlace)
                QVERIFY(QDir().rmdir(chosen.path()));
            QVERIFY(QDir().rename(aside, chosen.path()));
            QCOMPARE(ShowFixture::Entries(chosen.path()).size(), 2);
            QCOMPARE(cZipHelper::RemoveStagingLeftovers(), 1);
        }
        // The next start removes what the export could not.
        cZipHelper::RemoveStagingLeftovers();
        QCOMPARE(ShowFixture::Entries(chosen.path()), QStringList{"notes.txt"});
        QCOMPARE(cZipHelper::RemoveStagingLeftovers(), 0);
        QCOMPARE(ShowFixture::Entries(records), QStringList{});
    }

    void archiveNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("parent") << "../x";
        QTest::newRow("absolute") << "/tmp/x";
        QTest::newRow("sub-folder") << "a/b";
        QTest::newRow("dot dot") << "..";
        QTest::newRow("dot") << ".";
        QTest::newRow("empty") << "";
        QTest::newRow("NUL") << QString("a") + QChar(0) + "b";
        QTest::newRow("control") << "a\x01"
                                    "b";
        QTest::newRow("too long") << QString(300, 'n');
    }
    void archiveNames()
    {
        QFETCH(QString, name);
        const QString folder = mSource.filePath("SHOW0004");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(LibraryFixture::Write(folder + "/SHOW.DAT", "h"));
        const auto outsideBefore = ShowFixture::Entries(QFileInfo(Share()).absolutePath());
        const auto tmpBefore = ShowFixture::Entries(QDir::tempPath());
        QVERIFY(cFileSharer::ShareFolder(folder, name, nullptr).written());
        QCOMPARE(ShowFixture::Entries(Share()), QStringList{"SHOW0004.zip"});
        QCOMPARE(ShowFixture::Entries(QFileInfo(Share()).absolutePath()), outsideBefore);
        QCOMPARE(ShowFixture::Entries(QDir::tempPath()), tmpBefore);
        QCOMPARE(ShowFixture::Entries(folder), QStringList{"SHOW.DAT"});
    }

    // From the show manager: written on a worker thread with "Exporting
    // show" and progress into the working folder, whose folder is then
    // opened on the GUI thread; never into the temporary folder.
    void shareShowInTheBackground()
    {
        f = std::make_unique<ShowFixture>(mWork.path());
        f->FillScenes(20, "S");
        QCOMPARE(f->shows->saveCurrentShowToWorkingFolder("Gig 1"), 0);
        f->shows->RebuildShowModelAtPath(Shows(), false);
        cShowManager* m = f->shows.get();
        QSignalSpy busy(m, &cShowManager::busyChanged);
        QList<double> progress;
        QList<bool> sharedOnGui;
        connect(m, &cShowManager::busyProgressChanged, this, [&] { progress << m->busyProgress(); });
        QCOMPARE(m->shareShow(1, nullptr), -1);
        QCOMPARE(m->shareShow(-1, nullptr), -1);
        QCOMPARE(m->shareShow(0, nullptr), 0);
        QVERIFY(m->busy());
        QCOMPARE(m->busyReason(), QString("Exporting show"));
        QCOMPARE(m->shareShow(0, nullptr), -7);  // one export at a time
        QTRY_VERIFY_WITH_TIMEOUT(!m->busy(), 30000);
        QCOMPARE(busy.count(), 2);
        QCOMPARE(m->busyReason(), QString());
        QVERIFY(!progress.isEmpty());
        QCOMPARE(progress.last(), 1.0);
        for (qsizetype i = 1; i < progress.size(); ++i)
            QVERIFY(progress[i] >= progress[i - 1]);
        QCOMPARE(mRecorder.opened.size(), 1);
        QCOMPARE(mRecorder.opened[0], QUrl::fromLocalFile(mWork.path()));
        QCOMPARE(ReadArchive(mWork.path() + "/Gig 1.zip").size(), 22);
        QCOMPARE(m->exportPath(), mWork.path() + "/Gig 1.zip");
        QVERIFY(!QFileInfo::exists(Share() + "/Gig 1.zip"));
        QVERIFY(m->exportFolderOpened());
        QVERIFY(m->openExportFolder());
        QCOMPARE(mRecorder.opened.size(), 2);
        // Without an application to open folders the archive is written and
        // the manager says the folder was not opened.
        QDesktopServices::unsetUrlHandler("file");
        QCOMPARE(m->shareShow(0, nullptr), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!m->busy(), 30000);
        QCOMPARE(m->exportPath(), mWork.path() + "/Gig 1.zip");
        QVERIFY(!m->exportFolderOpened());
        QVERIFY(!m->openExportFolder());
        QDesktopServices::setUrlHandler("file", &mRecorder, "open");
        QVERIFY(QFile::remove(mWork.path() + "/Gig 1.zip"));
        f.reset();
    }

    // Into a folder the user chose: the archive lands there, under a plain
    // name, written whole; a URL that is no local folder writes nothing.
    void exportShowToAChosenFolder()
    {
        for (const QString& name : ShowFixture::Entries(Shows()))
            QVERIFY(QDir(Shows() + '/' + name).removeRecursively());
        f = std::make_unique<ShowFixture>(mWork.path());
        f->FillScenes(2, "S");
        QVERIFY(f->shows->saveCurrentShowToWorkingFolder("../Gig") >= 0);
        f->shows->RebuildShowModelAtPath(Shows(), false);
        QCOMPARE(f->shows->shows()->items()->count(), 1);
        cShowManager* m = f->shows.get();
        QTemporaryDir outside;
        QVERIFY(QFile::link(outside.path(), f->shows->shows()->ItemAt(0)->subtext() + "/Photos"));
        QTemporaryDir chosen;
        const auto workBefore = ShowFixture::Entries(mWork.path());
        const auto tmpBefore = ShowFixture::Entries(QDir::tempPath());
        QCOMPARE(m->exportShowTo(0, QUrl::fromLocalFile(chosen.path())), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!m->busy(), 30000);
        QCOMPARE(ShowFixture::Entries(chosen.path()).size(), 1);
        QCOMPARE(m->exportPath(), chosen.path() + '/' + ShowFixture::Entries(chosen.path()).first());
        QVERIFY(!m->exportPath().contains(".."));
        QCOMPARE(ReadArchive(m->exportPath()).size(), 4);  // SHOW, NVDATA and the two scenes
        QCOMPARE(m->exportLeftOut(), QStringList{"Photos"});
        QCOMPARE(mRecorder.opened.last(), QUrl::fromLocalFile(chosen.path()));
        QCOMPARE(ShowFixture::Entries(mWork.path()), workBefore);
        QCOMPARE(ShowFixture::Entries(QDir::tempPath()), tmpBefore);
        for (const QUrl& url : {QUrl::fromLocalFile(chosen.filePath("missing")), QUrl("http://example.invalid/"),
                                QUrl::fromLocalFile(m->exportPath()), QUrl()})
            QCOMPARE(m->exportShowTo(0, url), int(cShowManager::NOT_FOUND));
        QVERIFY(!m->busy());
        f.reset();
    }

    // A show of 5,000 folders, a file in each, exports whole under the
    // usual limit of 1,024 open files: a folder's descriptor is not kept
    // until the archive closes.
    void exportOfAShowOfManyFolders()
    {
        // On a memory file system: 10,000 entries made and removed cost
        // nothing there however busy the machine's disk is.
        const auto work = MemoryFolder::Make();
        QVERIFY(cFileIO::CreateWorkingFolder(work->path()));
        f = std::make_unique<ShowFixture>(work->path());
        f->FillScenes(1, "S");
        QCOMPARE(f->shows->saveCurrentShowToWorkingFolder("Big"), 0);
        const QString show = work->path() + "/SHOWS/SHOW0000";
        for (int i = 0; i < 5000; ++i)
        {
            const QString folder = show + QStringLiteral("/F%1").arg(i, 4, 10, QLatin1Char('0'));
            QVERIFY(QDir().mkdir(folder));
            QVERIFY(LibraryFixture::Write(folder + "/note.txt", QByteArray::number(i)));
        }
        struct rlimit limit = {};
        QCOMPARE(::getrlimit(RLIMIT_NOFILE, &limit), 0);
        const struct rlimit saved = limit;
        const auto restore = qScopeGuard([&saved] { ::setrlimit(RLIMIT_NOFILE, &saved); });
        if (limit.rlim_cur > 1024)
        {
            limit.rlim_cur = 1024;
            QCOMPARE(::setrlimit(RLIMIT_NOFILE, &limit), 0);
        }
        f->shows->RebuildShowModelAtPath(work->path() + "/SHOWS", false);
        cShowManager* m = f->shows.get();
        const auto chosen = MemoryFolder::Make();
        QSignalSpy done(m, &cShowManager::exportDone);
        QCOMPARE(m->exportShowNamedTo(0, "Big", QUrl::fromLocalFile(chosen->path())), 0);
        QVERIFY(done.wait(30000));
        QCOMPARE(m->lastSaveFailure(), QString());
        QCOMPARE(m->exportPath(), chosen->path() + "/Big.zip");
        const auto entries = ReadArchive(m->exportPath());
        // Each folder with its file, beside the show's own files.
        qsizetype folders = 0;
        for (const QString& name : entries.keys())
            folders += name.startsWith('F') ? 1 : 0;
        QCOMPARE(folders, qsizetype(2 * 5000));
        QVERIFY(entries.contains("SHOW.DAT"));
        QCOMPARE(entries.value("F0000/note.txt"), QByteArray("0"));
        QCOMPARE(entries.value("F4999/note.txt"), QByteArray("4999"));
        QVERIFY(entries.contains("F2500/"));
        f.reset();
    }
};

QTEST_MAIN(tst_showexport)
#include "tst_showexport.moc"
