#include "services/support/applicationfixture.h"
#include "services/support/scenario.h"
#include "services/support/testfiles.h"
#include "support/fakemounttable.h"
#include "support/logcapture.h"
#include "support/mounteddrive.h"
#include "support/withoutoverride.h"

#include "services/files/fileio.h"
#include "services/workingfolder/workingfsmanager.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <dlfcn.h>
#include <memory>
#include <sys/mount.h>
#include <sys/stat.h>

namespace
{

QString Root() { return Scenario::Root(); }

// One failing call of a table row: the call, the paths it fails on, the
// errno's name and the system's words for it.
struct sFailure
{
    QByteArray call;
    QByteArray path;
    QByteArray error;
    QString reason;
};

void AddFailureColumns()
{
    QTest::addColumn<QByteArray>("call");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("error");
    QTest::addColumn<QString>("reason");
}

sFailure FetchFailure()
{
    QFETCH(QByteArray, call);
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, error);
    QFETCH(QString, reason);
    return {call, path, error, reason};
}

// Every signal of the manager, in order, as "name(path,clearOnly)".
struct sSignals
{
    QStringList names;
    explicit sSignals(cQtWorkingFSManager& m)
    {
        QObject::connect(&m, &cQtWorkingFSManager::workingDirUrlChanged, &m, [this] { names.append("url"); });
        QObject::connect(&m, &cQtWorkingFSManager::workingDirStringChanged, &m, [this] { names.append("string"); });
        QObject::connect(&m, &cQtWorkingFSManager::workingDirIsValidChanged, &m, [this] { names.append("valid"); });
        QObject::connect(&m, &cQtWorkingFSManager::RebuildShowsAtPath, &m,
                         [this](const QString& p, bool c) { Add("shows", p, c); });
        QObject::connect(&m, &cQtWorkingFSManager::RebuildScenesAtPath, &m,
                         [this](const QString& p, bool c) { Add("scenes", p, c); });
        QObject::connect(&m, &cQtWorkingFSManager::RebuildLibsAtPath, &m,
                         [this](const QString& p, bool c) { Add("libs", p, c); });
    }
    void Add(const char* what, const QString& path, bool clearOnly)
    {
        QString p = path;
        p.replace(Root(), "<root>");
        names.append(QStringLiteral("%1(%2,%3)").arg(what, p, clearOnly ? "true" : "false"));
    }
};

// Calls made to fail by the preloaded failcall library, until Clear.
struct sFailingCalls
{
    sFailingCalls(const QByteArray& calls, const QByteArray& path, const QByteArray& error)
    {
        qputenv("NORVIK_FAILCALL_PATH", path);
        qputenv("NORVIK_FAILCALL_ERRNO", error);
        qputenv("NORVIK_FAILCALL", calls);
    }
    ~sFailingCalls() { Clear(); }
    static void Clear()
    {
        qunsetenv("NORVIK_FAILCALL");
        qunsetenv("NORVIK_FAILCALL_PATH");
        qunsetenv("NORVIK_FAILCALL_ERRNO");
    }
    // How many calls the library has failed so far (-1: not preloaded).
    static long Made()
    {
        using tCount = unsigned long (*)();
        const auto count = reinterpret_cast<tCount>(::dlsym(RTLD_DEFAULT, "norvik_failcall_failures"));
        return count ? long(count()) : -1;
    }
};

// Every entry of a folder, hidden ones too.
QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QStringList Rebuilds(const QString& folder, bool clearOnly)
{
    const QString c = clearOnly ? "true" : "false";
    return {"shows(" + folder + "/SHOWS," + c + ")", "scenes(" + folder + "/SCENES," + c + ")",
            "libs(" + folder + "/LIBRARY," + c + ")"};
}

}  // namespace

class tst_workingfolder : public QObject
{
    Q_OBJECT

private slots:
    // Every function runs with the failing-call library preloaded.
    void initTestCase() { QVERIFY2(sFailingCalls::Made() >= 0, "the failcall library is not preloaded"); }

    void emptyWorkingFolder()
    {
        NORVIK_SCENARIO();
        cFileIO io(new cFakeMountTable(), nullptr);
        cQtWorkingFSManager manager(&io);
        QCOMPARE(manager.workingDirString(), QString());
        QCOMPARE(manager.workingDirUrl(), QUrl());
        QCOMPARE(manager.showsPath(), QString());
        QVERIFY(!manager.workingDirIsValid());
        QVERIFY(!manager.evaluateWorkingDirIsValid());
        QCOMPARE(io.fileSystemWatcher()->directories(), QStringList());
        sSignals seen(manager);
        emit cPersistentLocalSettings::Instance()->settingsReset();
        QCOMPARE(seen.names, (QStringList{"shows(,false)", "scenes(,false)", "libs(,false)"}));
        delete cPersistentLocalSettings::Instance();
    }

    void choosingAFolder()
    {
        NORVIK_SCENARIO();
        const QString folder = Root() + "/Work";
        QVERIFY(cFileIO::CreateWorkingFolder(folder));
        QDir().mkpath(folder + "/SHOWS/SHOW0003");
        cFileIO io(new cFakeMountTable(), nullptr);
        cQtWorkingFSManager manager(&io);
        sSignals seen(manager);
        manager.setWorkingDirUrl(QUrl::fromLocalFile(folder));
        QCOMPARE(seen.names, QStringList({"url", "string", "valid", "shows(<root>/Work/SHOWS,false)"}) +
                                 Rebuilds("<root>/Work", false));
        QVERIFY(manager.workingDirIsValid());
        QCOMPARE(manager.workingDirString(), folder);
        QCOMPARE(manager.scenesPath(), folder + "/SCENES");
        QCOMPARE(QSettings().value("WorkingShowDir").toString(), folder);
        QCOMPARE(cPersistentLocalSettings::Instance()->workingShowDir()->value(), folder);
        QStringList watched = io.fileSystemWatcher()->directories();
        watched.sort();
        QCOMPARE(watched, (QStringList{folder + "/LIBRARY", folder + "/SCENES", folder + "/SHOWS"}));

        seen.names.clear();
        manager.setWorkingDirUrl(QUrl::fromLocalFile(folder));
        QCOMPARE(seen.names, Rebuilds("<root>/Work", false));

        // Another folder: the old one is no longer watched.
        seen.names.clear();
        manager.setWorkingDirUrl(QUrl::fromLocalFile(Root() + "/Missing"));
        QCOMPARE(seen.names, QStringList({"url", "string", "valid"}) + Rebuilds("<root>/Missing", false));
        QVERIFY(!manager.workingDirIsValid());
        QCOMPARE(io.fileSystemWatcher()->directories(), QStringList());
        delete cPersistentLocalSettings::Instance();
    }

    void storedFolderIsUsed()
    {
        NORVIK_SCENARIO();
        const QString folder = Root() + "/Stored";
        QVERIFY(cFileIO::CreateWorkingFolder(folder));
        QSettings().setValue("WorkingShowDir", folder);
        cFileIO io(new cFakeMountTable(), nullptr);
        cQtWorkingFSManager manager(&io);
        QCOMPARE(manager.workingDirUrl(), QUrl::fromLocalFile(folder));
        QVERIFY(manager.workingDirIsValid());
        delete cPersistentLocalSettings::Instance();
    }

    void listingChanges()
    {
        NORVIK_SCENARIO();
        const QString folder = Root() + "/Work";
        QVERIFY(cFileIO::CreateWorkingFolder(folder));
        cFileIO io(new cFakeMountTable(), nullptr);
        cQtWorkingFSManager manager(&io);
        manager.setWorkingDirUrl(QUrl::fromLocalFile(folder));
        QSignalSpy scenes(&manager, &cQtWorkingFSManager::RebuildScenesAtPath);
        QSignalSpy libs(&manager, &cQtWorkingFSManager::RebuildLibsAtPath);
        QSignalSpy shows(&manager, &cQtWorkingFSManager::RebuildShowsAtPath);
        QSignalSpy changed(io.fileSystemWatcher(), &QFileSystemWatcher::directoryChanged);

        Write(folder + "/SCENES/SCENE005.DAT", "scene");
        QTRY_COMPARE_WITH_TIMEOUT(scenes.size(), 1, 5000);
        QCOMPARE(scenes[0], (QList<QVariant>{folder + "/SCENES", false}));

        // Rewritten in place, and a file of another name: the names stay.
        Write(folder + "/SCENES/SCENE005.DAT", "scene, stored again");
        changed.clear();
        Write(folder + "/SCENES/notes.txt", "n");
        QTRY_VERIFY_WITH_TIMEOUT(changed.size() > 0, 5000);
        QCoreApplication::processEvents();
        QCOMPARE(scenes.size(), 1);

        Write(folder + "/SCENES/scene006.dat", "letter case does not matter");
        QTRY_COMPARE_WITH_TIMEOUT(scenes.size(), 2, 5000);
        Write(folder + "/LIBRARY/LIB001.DAT", "lib");
        QTRY_COMPARE_WITH_TIMEOUT(libs.size(), 1, 5000);
        QVERIFY(QDir().mkpath(folder + "/SHOWS/SHOW0001"));
        QTRY_COMPARE_WITH_TIMEOUT(shows.size(), 1, 5000);
        QCOMPARE(scenes.size(), 2);
        delete cPersistentLocalSettings::Instance();
    }

    void unmountingTheDrive_data()
    {
        QTest::addColumn<QString>("volume");  // the folder lies in <root>/media/u/<volume>/Work
        QTest::addColumn<bool>("affected");
        QTest::newRow("on the volume") << "Stick" << true;
        QTest::newRow("on a volume whose name begins the same") << "Stick2" << false;
    }

    void unmountingTheDrive()
    {
        NORVIK_SCENARIO();
        QFETCH(QString, volume);
        QFETCH(bool, affected);
        const QString stick = Root() + "/media/u/Stick";
        const QString folder = Root() + "/media/u/" + volume + "/Work";
        QVERIFY(cFileIO::CreateWorkingFolder(folder));
        auto* table = new cFakeMountTable({"/", stick, Root() + "/media/u/Stick2"});
        cFileIO io(table, nullptr);
        cQtWorkingFSManager manager(&io);
        manager.setWorkingDirUrl(QUrl::fromLocalFile(folder));
        QVERIFY(manager.workingDirIsValid());
        sSignals seen(manager);
        const QString shown = "<root>/media/u/" + volume + "/Work";

        // As the kernel unmounts it, the drive's folders go with it (its
        // mount point stays, empty).
        const bool onStick = QFileInfo::exists(stick);
        QVERIFY(!onStick || QDir().rename(stick, stick + ".away"));
        QVERIFY(!onStick || QDir().mkdir(stick));
        table->Unmount(stick);
        if (!affected)
        {
            QCOMPARE(seen.names, QStringList());
            QVERIFY(manager.workingDirIsValid());
            delete cPersistentLocalSettings::Instance();
            return;
        }
        QCOMPARE(seen.names, Rebuilds(shown, true) + QStringList{"valid"});
        QVERIFY(!manager.workingDirIsValid());

        // The kernel ends the watches of an unmounted file system.
        QFileSystemWatcher* watcher = io.fileSystemWatcher();
        watcher->removePaths(watcher->directories());
        seen.names.clear();
        QVERIFY(!onStick || (QDir().rmdir(stick) && QDir().rename(stick + ".away", stick)));
        table->Mount(stick);
        QCOMPARE(seen.names, Rebuilds(shown, false) + QStringList{"valid"});
        QVERIFY(manager.workingDirIsValid());
        QStringList watched = watcher->directories();
        watched.sort();
        QCOMPARE(watched, (QStringList{folder + "/LIBRARY", folder + "/SCENES", folder + "/SHOWS"}));
        QSignalSpy scenes(&manager, &cQtWorkingFSManager::RebuildScenesAtPath);
        Write(folder + "/SCENES/SCENE001.DAT", "s");
        QTRY_COMPARE_WITH_TIMEOUT(scenes.size(), 1, 5000);
        delete cPersistentLocalSettings::Instance();
    }

    // Only the folders the show list takes ("SHOW" and four digits, exactly)
    // are copied and removed: a user's "Showreel", "show0002" or "SHOW0003x"
    // beside them is neither copied into SHOWS nor touched.
    void copyShows()
    {
        NORVIK_SCENARIO();
        sApplicationFixture app;
        const QString source = Root() + "/Old";
        Write(source + "/SHOW0000/SHOW.DAT", "show 0");
        Write(source + "/SHOW0000/NVDATA.DAT", QByteArray(131072, '0'));
        Write(source + "/SHOW0001/SHOW.DAT", "show 1");
        Write(source + "/SHOWX/SHOW.DAT", "not a show folder");
        const QStringList users{"Showreel/clip.mov", "Showreel/notes.txt", "show0002/SHOW.DAT", "Show0004/SHOW.DAT",
                                "SHOW000a/SHOW.DAT"};
        for (const QString& file : users)
            Write(source + '/' + file, "the user's " + file.toUtf8());
        QVERIFY(QDir().mkpath(source + "/SHOWS"));
        cFileIO io(new cFakeMountTable(), nullptr);
        cQtWorkingFSManager manager(&io);
        QCOMPARE(manager.copyShowsToShowsDirectory(QUrl::fromLocalFile(source)), 2);
        QCOMPARE(manager.copiedShows(), (QStringList{"SHOW0000", "SHOW0001"}));
        QVERIFY(cFileIO::CompareDirectories(source + "/SHOW0000", source + "/SHOWS/SHOW0000", true));
        QVERIFY(cFileIO::CompareDirectories(source + "/SHOW0001", source + "/SHOWS/SHOW0001", true));
        QCOMPARE(Entries(source + "/SHOWS"), (QStringList{"SHOW0000", "SHOW0001"}));
        QCOMPARE(app.Errors(), QStringList());

        // A copy that differs from its original keeps the original, and the
        // user is told which and where.
        Write(source + "/SHOWS/SHOW0001/SHOW.DAT", "SHOW 1");
        LogCapture log;
        manager.removeOriginalShows(QUrl::fromLocalFile(source));
        QVERIFY(!QFileInfo::exists(source + "/SHOW0000"));
        QVERIFY(QFileInfo::exists(source + "/SHOW0001/SHOW.DAT"));
        QCOMPARE(log.count("removeOriginalShows: " + source + "/SHOW0001 differs from its copy, kept"), 1);
        QCOMPARE(app.Errors(), QStringList{"Remove Error|These original show folders were kept, as their copies in "
                                           "SHOWS differ from them: SHOW0001 at SHOW0001/SHOW.DAT."});
        QCOMPARE(Entries(source),
                 (QStringList{"SHOW0001", "SHOW000a", "SHOWS", "SHOWX", "Show0004", "Showreel", "show0002"}));
        for (const QString& file : users)
            QCOMPARE(Read(source + '/' + file), "the user's " + file.toUtf8());
        QCOMPARE(Entries(source + "/Showreel"), (QStringList{"clip.mov", "notes.txt"}));
    }

    // An old show folder comes into SHOWS whole: a folder of the user's in
    // it (a read-only one too), hidden files and links (as links) are
    // copied, and the original goes once its copy is the same all the way
    // down, its read-only folder too, as a user (the removal makes it
    // writable first).  A show folder that is a link goes as a link, what
    // it points to stays.
    void removeOriginalsTakesWholeCopies()
    {
        NORVIK_SCENARIO();
        sApplicationFixture app;
        const QString source = Root() + "/Old";
        Write(source + "/SHOW0000/SHOW.DAT", "show 0");
        Write(source + "/SHOW0000/Photos/stage.jpg", "a photo");
        Write(source + "/SHOW0000/.notes", "hidden");
        Write(source + "/SHOW0000/Locked/setlist.txt", "read-only");
        QCOMPARE(::chmod(QFile::encodeName(source + "/SHOW0000/Locked").constData(), 0555), 0);
        QVERIFY(QFile::link("Photos/stage.jpg", source + "/SHOW0000/cover.jpg"));
        Write(source + "/SHOW0001/SHOW.DAT", "show 1");
        Write(Root() + "/Outside/SHOW.DAT", "outside");
        QVERIFY(QFile::link(Root() + "/Outside", source + "/SHOW0002"));
        QVERIFY(QDir().mkpath(source + "/SHOWS"));
        cFileIO io(new cFakeMountTable(), nullptr);
        cQtWorkingFSManager manager(&io);
        QCOMPARE(manager.copyShowsToShowsDirectory(QUrl::fromLocalFile(source)), 3);
        QCOMPARE(manager.copiedShows(), (QStringList{"SHOW0000", "SHOW0001", "SHOW0002"}));
        const QString copy = source + "/SHOWS/SHOW0000";
        QCOMPARE(
            QDir(copy).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
            (QStringList{".notes", "Locked", "Photos", "SHOW.DAT", "cover.jpg"}));
        QCOMPARE(Read(copy + "/Photos/stage.jpg"), QByteArray("a photo"));
        QCOMPARE(Read(copy + "/Locked/setlist.txt"), QByteArray("read-only"));
        QCOMPARE(QFileInfo(copy + "/Locked").permissions() & QFile::WriteOwner, QFile::Permissions());
        QCOMPARE(QFileInfo(copy + "/cover.jpg").symLinkTarget(), copy + "/Photos/stage.jpg");
        {
            const cWithoutOverride user;
            manager.removeOriginalShows(QUrl::fromLocalFile(source));
        }
        QCOMPARE(app.Errors(), QStringList());
        QCOMPARE(QDir(source).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList{"SHOWS"});
        QCOMPARE(QDir(Root() + "/Outside").entryList(QDir::Files), QStringList{"SHOW.DAT"});
        QCOMPARE(QDir(source + "/SHOWS").entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name),
                 (QStringList{"SHOW0000", "SHOW0001", "SHOW0002"}));
        QCOMPARE(Read(source + "/SHOWS/SHOW0002/SHOW.DAT"), QByteArray("outside"));
    }

    // An original the removal cannot take is told, naming the drive; the
    // others go.  A folder mounted on itself is another drive mounted
    // there, and cannot be removed, even by root (the test runs in a
    // private mount namespace).
    void removeOriginalsThatCannotGoAreTold()
    {
        NORVIK_SCENARIO();
        sApplicationFixture app;
        const QString source = Root() + "/Old";
        Write(source + "/SHOW0000/SHOW.DAT", "show 0");
        Write(source + "/SHOW0001/SHOW.DAT", "show 1");
        Write(source + "/SHOW0002/SHOW.DAT", "show 2");
        QVERIFY(QDir().mkpath(source + "/SHOW0002/Drive"));
        QVERIFY(QDir().mkpath(source + "/SHOWS"));
        cFileIO io(new cFakeMountTable(), nullptr);
        cQtWorkingFSManager manager(&io);
        QCOMPARE(manager.copyShowsToShowsDirectory(QUrl::fromLocalFile(source)), 3);
        const QByteArray busy = QFile::encodeName(source + "/SHOW0001");
        QVERIFY(::mount(busy.constData(), busy.constData(), nullptr, MS_BIND, nullptr) == 0);
        // A drive mounted inside an original (empty: the copy is the same)
        // keeps the original whole; nothing on the drive is touched.
        const MountedDrive drive(source + "/SHOW0002/Drive", MountedDrive::MemoryFileSystem);
        QVERIFY(drive.IsMounted());
        manager.removeOriginalShows(QUrl::fromLocalFile(source));
        ::umount2(busy.constData(), MNT_DETACH);
        QVERIFY(!QFileInfo::exists(source + "/SHOW0000"));
        QVERIFY(QFileInfo::exists(source + "/SHOW0001"));
        QCOMPARE(Read(source + "/SHOW0002/SHOW.DAT"), QByteArray("show 2"));
        QCOMPARE(app.Errors(), QStringList{"Remove Error|The original show folders were not all removed: SHOW0001: "
                                           "another drive is mounted at " +
                                           source + "/SHOW0001; SHOW0002: another drive is mounted at " + source +
                                           "/SHOW0002/Drive. Their copies in SHOWS are whole."});
        QCOMPARE(Read(source + "/SHOWS/SHOW0001/SHOW.DAT"), QByteArray("show 1"));
        QCOMPARE(QDir(source + "/SHOWS").entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name),
                 (QStringList{"SHOW0000", "SHOW0001", "SHOW0002"}));
    }

    // The folder chosen again while its originals stay beside SHOWS (the
    // user kept them): a copy in SHOWS the same all the way down is passed
    // over, a new original comes in, one whose folder in SHOWS differs is
    // neither copied over nor lost, and one the first choice could not read
    // comes in at the next.  Every original whose copy is whole is offered
    // for removal, and goes when asked.
    void originalsChosenAgain_data()
    {
        QTest::addColumn<QStringList>("files");      // under <root>/Old at the first choice
        QTest::addColumn<QByteArray>("unreadable");  // a file the first choice cannot open
        QTest::addColumn<QStringList>("changes");    // written under <root>/Old before the second
        QTest::addColumn<int>("count");              // what the second choice returns
        QTest::addColumn<QStringList>("copied");     // ... copies
        QTest::addColumn<QStringList>("whole");      // ... offers for removal
        QTest::addColumn<QStringList>("errors");     // both choices' messages
        const QStringList show{"SHOW0000/SHOW.DAT", "SHOW0000/.notes", "SHOW0000/Photos/stage.jpg"};
        QTest::newRow("the same") << show << QByteArray() << QStringList{} << 0 << QStringList{}
                                  << QStringList{"SHOW0000"} << QStringList{};
        QTest::newRow("a new one beside")
            << show << QByteArray() << QStringList{"SHOW0001/SHOW.DAT"} << 1 << QStringList{"SHOW0001"}
            << QStringList{"SHOW0000", "SHOW0001"} << QStringList{};
        QTest::newRow("a differing one")
            << show << QByteArray() << QStringList{"SHOWS/SHOW0000/SHOW.DAT", "SHOW0001/SHOW.DAT"} << -1
            << QStringList{"SHOW0001"} << QStringList{"SHOW0001"}
            << QStringList{"Copy Error|SHOW0000 was not copied: SHOWS holds a different SHOW0000 (it differs at "
                           "SHOW.DAT); both stay as they are. SHOW0001 was copied into SHOWS."};
        QTest::newRow("an unreadable one, then readable")
            << show + QStringList{"SHOW0001/SHOW.DAT"} << QByteArray("/SHOW0001/SHOW.DAT") << QStringList{} << 1
            << QStringList{"SHOW0001"} << QStringList{"SHOW0000", "SHOW0001"}
            << QStringList{"Copy Error|Failed to copy Show directory SHOW0001: SHOW.DAT: Permission denied. SHOW0000 "
                           "was copied into SHOWS."};
    }
    void originalsChosenAgain()
    {
        NORVIK_SCENARIO();
        QFETCH(QStringList, files);
        QFETCH(QByteArray, unreadable);
        QFETCH(QStringList, changes);
        QFETCH(int, count);
        QFETCH(QStringList, copied);
        QFETCH(QStringList, whole);
        QFETCH(QStringList, errors);
        sApplicationFixture app;
        const QString source = Root() + "/Old";
        for (const QString& file : files)
            Write(source + '/' + file, file.toUtf8());
        QVERIFY(QDir().mkpath(source + "/SHOWS"));
        cFileIO io(new cFakeMountTable(), nullptr);
        cQtWorkingFSManager manager(&io);
        const QUrl url = QUrl::fromLocalFile(source);
        {
            const sFailingCalls failing(unreadable.isEmpty() ? QByteArray() : QByteArray("open"),
                                        QFile::encodeName(source) + unreadable, "EACCES");
            QCOMPARE(manager.copyShowsToShowsDirectory(url), unreadable.isEmpty() ? 1 : -1);
        }
        QCOMPARE(manager.copiedShows(), QStringList{"SHOW0000"});
        QCOMPARE(manager.wholeShows(), QStringList{"SHOW0000"});
        // "Remove the original?" No: it stays beside SHOWS.
        for (const QString& file : changes)
            Write(source + '/' + file, "changed: " + file.toUtf8());
        QCOMPARE(manager.copyShowsToShowsDirectory(url), count);
        QCOMPARE(manager.copiedShows(), copied);
        QCOMPARE(manager.wholeShows(), whole);
        QCOMPARE(app.Errors(), errors);
        // Nothing copied over, nothing lost.
        for (const QString& file : files + changes)
            QCOMPARE(Read(source + '/' + file), (changes.contains(file) ? "changed: " : "") + file.toUtf8());
        for (const QString& name : whole)
            QCOMPARE(Read(source + "/SHOWS/" + name + "/SHOW.DAT"), Read(source + '/' + name + "/SHOW.DAT"));
        QCOMPARE(Read(source + "/SHOWS/SHOW0000/.notes"), QByteArray("SHOW0000/.notes"));
        QCOMPARE(Entries(source + "/SHOWS"), QStringList{"SHOW0000"} + copied);
        // Asked to remove those offered: they go, the others stay untold.
        QStringList kept = cQtWorkingFSManager::ShowFolderNames(source);
        kept.removeIf([&whole](const QString& name) { return whole.contains(name); });
        app.errors.clear();
        manager.removeOriginalShows(url, whole);
        QCOMPARE(cQtWorkingFSManager::ShowFolderNames(source), kept);
        QCOMPARE(app.Errors(), QStringList());
    }

    // Copying the originals, refused or with a call of it failing (the
    // failcall library): the user is told the reason and which came in
    // all the same, the originals stay, and nothing half made is left in
    // SHOWS.  A call of the check of a copy that fails is told as what it
    // is, not as a difference.
    void copyShowsFailures_data()
    {
        // Under <root>/Old; "path@fifo" is a link to a FIFO, "path@outside" a
        // link to the folder <root>/Outside (which holds one file).
        QTest::addColumn<QStringList>("files");
        AddFailureColumns();  // no call: none fails; the path a wildcard under <root>/Old/SHOWS
        QTest::addColumn<QString>("message");
        // the others, copied whole all the same ("?" after: in SHOWS, but not compared)
        QTest::addColumn<QStringList>("copied");
        const QStringList two{"SHOW0000/SHOW.DAT", "SHOW0000/NVDATA.DAT", "SHOW0001/SHOW.DAT",
                              "SHOWS/SHOW0009/SHOW.DAT"};
        QTest::newRow("a show of that name holds the same file")
            << QStringList{"SHOW0000/SHOW.DAT", "SHOW0001/SHOW.DAT", "SHOWS/SHOW0000/SHOW.DAT"} << QByteArray()
            << QByteArray() << QByteArray() << QString()
            << "Copy Error|SHOW0000 was not copied: SHOWS holds a different SHOW0000 (it differs at SHOW.DAT); both "
               "stay as they are. SHOW0001 was copied into SHOWS."
            << QStringList{"SHOW0001"};
        // Copied, the drive's files would be taken for the show's (and
        // removed with the original); copied into, the link would take the
        // show's files outside.
        QTest::newRow("a drive mounted in a show")
            << QStringList{"SHOW0000/SHOW.DAT", "SHOW0000/Drive@drive", "SHOWS/SHOW0009/SHOW.DAT"} << QByteArray()
            << QByteArray() << QByteArray() << QString()
            << "Copy Error|Failed to copy Show directory SHOW0000: another drive is mounted at "
               "<root>/Old/SHOW0000/Drive."
            << QStringList{};
        QTest::newRow("a show of that name a link out")
            << QStringList{"SHOW0000/SHOW.DAT", "SHOWS/SHOW0000@outside"} << QByteArray() << QByteArray()
            << QByteArray() << QString()
            << "Copy Error|Failed to copy Show directory SHOW0000: The destination is a link." << QStringList{};
        QTest::newRow("no SHOWS folder") << QStringList{"SHOW0000/SHOW.DAT"} << QByteArray() << QByteArray()
                                         << QByteArray() << QString()
                                         << "Copy Error|Can not read destination directory <root>/Old/SHOWS"
                                         << QStringList{};
        QTest::newRow("no source folder") << QStringList{} << QByteArray() << QByteArray() << QByteArray() << QString()
                                          << "Copy Error|Can not read source directory <root>/Old" << QStringList{};
        // A failure in the copy names the entry (the first by name) and the
        // reason.
        QTest::newRow("write, full disk") << two << QByteArray("write") << QByteArray("/.SHOW0000-copy-*")
                                          << QByteArray("ENOSPC") << "No space left on device"
                                          << "Copy Error|Failed to copy Show directory SHOW0000: NVDATA.DAT: <reason>. "
                                             "SHOW0001 was copied into SHOWS."
                                          << QStringList{"SHOW0001"};
        QTest::newRow("write in a folder of the user's, full disk")
            << QStringList{"SHOW0000/SHOW.DAT", "SHOW0000/Photos/stage.jpg", "SHOWS/SHOW0009/SHOW.DAT"}
            << QByteArray("write") << QByteArray("/.SHOW0000-copy-*/Photos/stage.jpg") << QByteArray("ENOSPC")
            << "No space left on device"
            << "Copy Error|Failed to copy Show directory SHOW0000: Photos/stage.jpg: <reason>." << QStringList{};
        QTest::newRow("sync, input/output") << two << QByteArray("fsync,fdatasync") << QByteArray("/.SHOW0000-copy-*")
                                            << QByteArray("EIO") << "Input/output error"
                                            << "Copy Error|Failed to copy Show directory SHOW0000: NVDATA.DAT: "
                                               "<reason>. SHOW0001 was copied into SHOWS."
                                            << QStringList{"SHOW0001"};
        // The copy is whole, but its check cannot read it: the reason, not a
        // difference.
        QTest::newRow("read of the check, input/output")
            << two << QByteArray("read") << QByteArray("/.SHOW0000-copy-*/NVDATA.DAT") << QByteArray("EIO")
            << "Input/output error"
            << "Copy Error|Failed to copy Show directory SHOW0000: NVDATA.DAT: <reason>. SHOW0001 was copied into "
               "SHOWS."
            << QStringList{"SHOW0001"};
        QTest::newRow("read of the check, full disk")
            << two << QByteArray("read") << QByteArray("/.SHOW0000-copy-*/SHOW.DAT") << QByteArray("ENOSPC")
            << "No space left on device"
            << "Copy Error|Failed to copy Show directory SHOW0000: SHOW.DAT: <reason>. SHOW0001 was copied into SHOWS."
            << QStringList{"SHOW0001"};
        // The copy is whole in SHOWS, but its second comparison there cannot
        // read it: told as copied and not compared, its original kept.
        QTest::newRow("read of the second check in SHOWS, input/output")
            << two << QByteArray("read") << QByteArray("/SHOW0000/NVDATA.DAT") << QByteArray("EIO")
            << "Input/output error"
            << "Copy Error|SHOW0000 was copied into SHOWS but could not be compared with its original: NVDATA.DAT: "
               "<reason>; the original SHOW0000 is kept. SHOW0001 was copied into SHOWS."
            << QStringList{"SHOW0000?", "SHOW0001"};
        QTest::newRow("rename, read-only")
            << two << QByteArray("rename") << QByteArray("/SHOW0000") << QByteArray("EROFS") << "Read-only file system"
            << "Copy Error|Failed to copy Show directory SHOW0000: <reason>. SHOW0001 was copied into SHOWS."
            << QStringList{"SHOW0001"};
        QTest::newRow("mkdir, full disk") << two << QByteArray("mkdir") << QByteArray("/.SHOW0000-copy-*")
                                          << QByteArray("ENOSPC") << "No space left on device"
                                          << "Copy Error|Failed to copy Show directory SHOW0000: <reason>. SHOW0001 "
                                             "was copied into SHOWS."
                                          << QStringList{"SHOW0001"};
    }

    void copyShowsFailures()
    {
        NORVIK_SCENARIO();
        QFETCH(QStringList, files);
        const sFailure failure = FetchFailure();
        QFETCH(QString, message);
        QFETCH(QStringList, copied);
        sApplicationFixture app;
        Write(Root() + "/Outside/file", "not the application's");
        QCOMPARE(::mkfifo(QFile::encodeName(Root() + "/fifo").constData(), 0600), 0);
        std::unique_ptr<MountedDrive> drive;
        for (QString& file : files)
        {
            const QString kind = file.section('@', 1);
            file = file.section('@', 0, 0);
            const QString path = Root() + "/Old/" + file;
            if (kind.isEmpty())
                Write(path, file.toUtf8());
            else if (kind == "drive")
            {
                drive = std::make_unique<MountedDrive>(path, MountedDrive::MemoryFileSystem);
                QVERIFY(drive->IsMounted());
                Write(path + "/recording.wav", "on the drive");
            }
            else
                QVERIFY(QDir().mkpath(QFileInfo(path).path()) &&
                        QFile::link(Root() + (kind == "fifo" ? "/fifo" : "/Outside"), path));
        }
        const QString error = message.replace("<root>", Root()).replace("<reason>", failure.reason);
        cFileIO io(new cFakeMountTable(), nullptr);
        cQtWorkingFSManager manager(&io);
        const QStringList shows = Entries(Root() + "/Old/SHOWS");
        const long before = sFailingCalls::Made();
        int count = 0;
        {
            const sFailingCalls failing(failure.call, QFile::encodeName(Root() + "/Old/SHOWS") + failure.path,
                                        failure.error);
            count = manager.copyShowsToShowsDirectory(QUrl::fromLocalFile(Root() + "/Old"));
        }
        QStringList inShows;  // copied
        QStringList whole;    // copied and compared
        for (const QString& name : copied)
        {
            inShows << name.section('?', 0, 0);
            if (!name.endsWith('?'))
                whole << name;
        }
        QCOMPARE(count, -1);
        QCOMPARE(manager.copiedShows(), whole);
        QCOMPARE(manager.wholeShows(), whole);
        if (!failure.call.isEmpty())
            QVERIFY(sFailingCalls::Made() > before);
        QCOMPARE(QDir(Root() + "/Outside").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"file"});
        QCOMPARE(app.Errors(), QStringList{error});
        // Nothing hidden or half copied stays in SHOWS, nothing on a drive
        // is touched.
        if (!failure.call.isEmpty() || drive)
        {
            QStringList there = shows + inShows;
            there.sort();
            QCOMPARE(Entries(Root() + "/Old/SHOWS"), there);
        }
        if (drive)
            QCOMPARE(Read(Root() + "/Old/SHOW0000/Drive/recording.wav"), QByteArray("on the drive"));
        // The originals stay where they are.
        for (const QString& file : files)
            QVERIFY(QFileInfo::exists(Root() + "/Old/" + file));
        app.errors.clear();
        manager.removeOriginalShows(QUrl::fromLocalFile(Root() + "/Old"));
        // Only the originals whose copies are whole go.
        for (const QString& file : files)
            QCOMPARE(QFileInfo::exists(Root() + "/Old/" + file), !inShows.contains(file.section('/', 0, 0)));
        if (!QFileInfo::exists(Root() + "/Old/SHOWS"))
            QCOMPARE(app.Errors(), QStringList{error});
    }

    // The folder chosen in the dialog, also with a name that holds what a
    // URL would read as its own parts ("#", "?", "%") or non-Latin letters.
    void foldersFromTheDialog_data()
    {
        QTest::addColumn<QString>("name");
        for (const char* name :
             {"Chosen", "Tour #3", "What?", "100% live", "S\xC3\xB8nderborg \xD0\x97\xD0\xB0\xD0\xBB"})
            QTest::newRow(name) << QString::fromUtf8(name);
    }
    void foldersFromTheDialog()
    {
        NORVIK_SCENARIO();
        QFETCH(QString, name);
        const QString folder = Root() + "/" + name;
        QVERIFY(QDir().mkpath(folder));
        cFileIO io(new cFakeMountTable(), nullptr);
        cQtWorkingFSManager manager(&io);
        const QUrl url = QUrl::fromLocalFile(folder);
        QVERIFY(!manager.isValidWorkingDirectory(url));
        QVERIFY(manager.createValidWorkingDirectory(url));
        QVERIFY(manager.isValidWorkingDirectory(url));
        QCOMPARE(Entries(folder), (QStringList{"LIBRARY", "SCENES", "SHOWS"}));
        manager.setWorkingDirUrl(url);
        QCOMPARE(manager.workingDirString(), folder);
        QCOMPARE(manager.showsPath(), folder + "/SHOWS");
        QVERIFY(manager.workingDirIsValid());
        delete cPersistentLocalSettings::Instance();
    }

    // "Create them?" with a call of it failing: none of the three folders
    // stays, the user is told why, and the working folder is what it was.
    void createLayoutFailures_data()
    {
        AddFailureColumns();  // the path under the folder chosen
        QTest::newRow("first folder, full disk")
            << QByteArray("mkdir") << QByteArray("/LIBRARY") << QByteArray("ENOSPC") << "No space left on device";
        QTest::newRow("second folder, read-only")
            << QByteArray("mkdir") << QByteArray("/SCENES") << QByteArray("EROFS") << "Read-only file system";
        QTest::newRow("last folder, input/output")
            << QByteArray("mkdir") << QByteArray("/SHOWS") << QByteArray("EIO") << "Input/output error";
        QTest::newRow("the folder's sync")
            << QByteArray("fsync") << QByteArray("") << QByteArray("EIO") << "Input/output error";
    }
    void createLayoutFailures()
    {
        NORVIK_SCENARIO();
        const sFailure failure = FetchFailure();
        sApplicationFixture app;
        const QString earlier = Root() + "/Earlier";
        QVERIFY(cFileIO::CreateWorkingFolder(earlier));
        const QString chosen = Root() + "/New folder";
        QVERIFY(QDir().mkpath(chosen));
        cFileIO io(new cFakeMountTable(), nullptr);
        cQtWorkingFSManager manager(&io);
        manager.setWorkingDirUrl(QUrl::fromLocalFile(earlier));
        const long before = sFailingCalls::Made();
        bool made = true;
        {
            const sFailingCalls failing(failure.call, QFile::encodeName(chosen) + failure.path, failure.error);
            made = manager.createValidWorkingDirectory(QUrl::fromLocalFile(chosen));
        }
        QVERIFY(sFailingCalls::Made() > before);
        QVERIFY(!made);
        QCOMPARE(Entries(chosen), QStringList());
        QCOMPARE(app.Errors(), QStringList{"Folder Error|The SHOWS, SCENES and LIBRARY folders could not be made in " +
                                           chosen + ": " + failure.reason + ". The working folder was not changed."});
        QCOMPARE(manager.workingDirString(), earlier);
        QVERIFY(manager.workingDirIsValid());
        QVERIFY(!manager.isValidWorkingDirectory(QUrl::fromLocalFile(chosen)));
        delete cPersistentLocalSettings::Instance();
    }

    // Removing the originals with a call of it failing: the user is told
    // the failing call's reason, naming the entry; a folder is either gone
    // whole or stays in its place, whole when it could not be moved aside,
    // else holding what could not be removed: nothing of it is hidden.
    void removeOriginalsFailures_data()
    {
        AddFailureColumns();                    // the path a wildcard over the paths of the call
        QTest::addColumn<QString>("message");   // <reason> the call's reason
        QTest::addColumn<QStringList>("left");  // SHOW0000's entries after
        const QStringList whole{"NVDATA.DAT", "SCENE000.DAT", "SCENE001.DAT", "SHOW.DAT"};
        const QString notRemoved =
            "Remove Error|The original show folders were not all removed: SHOW0000: %1<reason>. Their copies in SHOWS "
            "are whole.";
        QTest::newRow("unlink, full disk")
            << QByteArray("unlink") << QByteArray("*SCENE000.DAT") << QByteArray("ENOSPC") << "No space left on device"
            << notRemoved.arg("SCENE000.DAT: ") << QStringList{"SCENE000.DAT"};
        QTest::newRow("unlink, input/output")
            << QByteArray("unlink") << QByteArray("*SCENE000.DAT") << QByteArray("EIO") << "Input/output error"
            << notRemoved.arg("SCENE000.DAT: ") << QStringList{"SCENE000.DAT"};
        QTest::newRow("unlink, read-only")
            << QByteArray("unlink") << QByteArray("*SHOW.DAT") << QByteArray("EROFS") << "Read-only file system"
            << notRemoved.arg("SHOW.DAT: ") << QStringList{"SHOW.DAT"};
        QTest::newRow("rename, read-only") << QByteArray("rename") << QByteArray("*/SHOW0000") << QByteArray("EROFS")
                                           << "Read-only file system" << notRemoved.arg("") << whole;
        // The check of the copy cannot read it: the original stays, told
        // with the entry and the reason, not as a difference.
        const QString unchecked = "Remove Error|These original show folders were kept, as their copies in SHOWS could "
                                  "not be compared with them: SHOW0000: SCENE001.DAT: <reason>.";
        QTest::newRow("open of the check, input/output")
            << QByteArray("open") << QByteArray("*/SHOWS/*/SCENE001.DAT") << QByteArray("EIO") << "Input/output error"
            << unchecked << whole;
        QTest::newRow("read of the check, full disk")
            << QByteArray("read") << QByteArray("*/SHOWS/*/SCENE001.DAT") << QByteArray("ENOSPC")
            << "No space left on device" << unchecked << whole;
    }
    void removeOriginalsFailures()
    {
        NORVIK_SCENARIO();
        const sFailure failure = FetchFailure();
        QFETCH(QString, message);
        QFETCH(QStringList, left);
        sApplicationFixture app;
        const QString source = Root() + "/Old";
        for (const char* file : {"SHOW.DAT", "NVDATA.DAT", "SCENE000.DAT", "SCENE001.DAT"})
            Write(source + "/SHOW0000/" + file, file);
        QVERIFY(QDir().mkpath(source + "/SHOWS"));
        cFileIO io(new cFakeMountTable(), nullptr);
        cQtWorkingFSManager manager(&io);
        QCOMPARE(manager.copyShowsToShowsDirectory(QUrl::fromLocalFile(source)), 1);
        const long before = sFailingCalls::Made();
        {
            const sFailingCalls failing(failure.call, failure.path, failure.error);
            manager.removeOriginalShows(QUrl::fromLocalFile(source));
        }
        QVERIFY(sFailingCalls::Made() > before);
        QCOMPARE(app.Errors(), QStringList{message.replace("<reason>", failure.reason)});
        QCOMPARE(Entries(source), (QStringList{"SHOW0000", "SHOWS"}));
        QCOMPARE(Entries(source + "/SHOW0000"), left);
        QCOMPARE(Entries(source + "/SHOWS/SHOW0000"),
                 (QStringList{"NVDATA.DAT", "SCENE000.DAT", "SCENE001.DAT", "SHOW.DAT"}));
    }

    // Removing the originals killed at each of its unlinks: the folder is
    // whole in its place or gone from it, and what stays hidden goes at
    // the next start.  A user's folders beside the shows ("Showreel",
    // "show0002") are never part of the removal: a kill after the show's
    // own unlinks finds nothing of theirs moved aside or half removed.
    void killedRemovingOriginals_data()
    {
        QTest::addColumn<int>("unlink");
        QTest::addColumn<bool>("beside");  // Showreel and show0002 beside SHOW0000
        for (int n = 1; n <= 4; ++n)
            QTest::addRow("at unlink %d", n) << n << false;
        for (int n : {2, 5, 6})
            QTest::addRow("at unlink %d, the user's Showreel and show0002 beside", n) << n << true;
    }
    void killedRemovingOriginals()
    {
        NORVIK_SCENARIO();
        QFETCH(int, unlink);
        QFETCH(bool, beside);
        const QString source = Root() + "/Old";
        if (qEnvironmentVariableIsSet("NORVIK_KILLED_REMOVAL"))
        {
            cFileIO io(new cFakeMountTable(), nullptr);
            cQtWorkingFSManager manager(&io);
            qputenv("NORVIK_FAILCALL_PATH", "*");
            qputenv("NORVIK_FAILCALL_KILL", QByteArray::number(unlink));
            qputenv("NORVIK_FAILCALL", "unlink");
            manager.removeOriginalShows(QUrl::fromLocalFile(source));
            return;
        }
        const QStringList files{"NVDATA.DAT", "SCENE000.DAT", "SCENE001.DAT", "SHOW.DAT"};
        for (const QString& file : files)
            Write(source + "/SHOW0000/" + file, file.toLatin1());
        const QStringList users =
            beside ? QStringList{"Showreel/clip.mov", "Showreel/notes.txt", "show0002/SHOW.DAT"} : QStringList{};
        for (const QString& file : users)
            Write(source + '/' + file, "the user's " + file.toUtf8());
        QVERIFY(QDir().mkpath(source + "/SHOWS"));
        {
            sApplicationFixture app;
            cFileIO io(new cFakeMountTable(), nullptr);
            cQtWorkingFSManager manager(&io);
            QCOMPARE(manager.copyShowsToShowsDirectory(QUrl::fromLocalFile(source)), 1);
        }
        QProcess killed;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("NORVIK_KILLED_REMOVAL", "1");
        killed.setProcessEnvironment(env);
        killed.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(QTest::currentTestFunction()) + ':' +
                                                               QString::fromLatin1(QTest::currentDataTag())});
        QVERIFY(killed.waitForFinished(30000));
        // The show has four files: a kill after them is never reached.
        QCOMPARE(killed.exitStatus(), unlink <= files.size() ? QProcess::CrashExit : QProcess::NormalExit);
        const QStringList left = Entries(source);
        if (left.contains("SHOW0000"))
            QCOMPARE(Entries(source + "/SHOW0000"), files);
        // The next start.
        cFileIO::FinishRemovals(source, &cQtWorkingFSManager::IsShowFolderName);
        QStringList after = Entries(source);
        after.removeAll("Showreel");
        after.removeAll("show0002");
        QVERIFY2(after == QStringList{"SHOWS"} || after == (QStringList{"SHOW0000", "SHOWS"}),
                 qPrintable(Entries(source).join(' ')));
        QCOMPARE(Entries(source + "/SHOWS/SHOW0000"), files);
        for (const QString& file : users)
            QCOMPARE(Read(source + '/' + file), "the user's " + file.toUtf8());
        QCOMPARE(Entries(source + "/SHOWS"), QStringList{"SHOW0000"});
    }

    void numberFromName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("number");
        QTest::newRow("scene") << "SCENE042.DAT" << 42;
        QTest::newRow("no digits") << "LIB.DAT" << 0;
        QTest::newRow("show") << "SHOW0099" << 99;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("too large") << "SCENE99999999999.DAT" << 0;
        QTest::newRow("digits apart") << "A1B2" << 12;
    }

    void numberFromName()
    {
        QFETCH(QString, name);
        QFETCH(int, number);
        QCOMPARE(cQtWorkingFSManager::NumberFromName(name), number);
    }

    // The one rule of a show folder's name: "SHOW" and four digits, whole,
    // in upper case.
    void showFolderName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("show");
        QTest::newRow("first") << "SHOW0000" << true;
        QTest::newRow("last number") << "SHOW9999" << true;
        QTest::newRow("lower case") << "show0002" << false;
        QTest::newRow("a word") << "Showreel" << false;
        QTest::newRow("mixed case") << "Show0004" << false;
        QTest::newRow("three digits") << "SHOW000" << false;
        QTest::newRow("five digits") << "SHOW00000" << false;
        QTest::newRow("a letter") << "SHOW000a" << false;
        QTest::newRow("a newline after") << "SHOW0001\n" << false;
        QTest::newRow("a space after") << "SHOW0001 " << false;
        QTest::newRow("other digits") << QString::fromUtf8("SHOW\xD9\xA0\xD9\xA1\xD9\xA2\xD9\xA3") << false;
        QTest::newRow("hidden") << ".SHOW0001" << false;
        QTest::newRow("empty") << "" << false;
    }
    void showFolderName()
    {
        QFETCH(QString, name);
        QFETCH(bool, show);
        QCOMPARE(cQtWorkingFSManager::IsShowFolderName(name), show);
    }
};

NORVIK_SCENARIO_MAIN(tst_workingfolder)
#include "tst_workingfolder.moc"
