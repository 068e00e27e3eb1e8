// The show manager: store and list (numbers, names, the SHOW.DAT table),
// recall with every failure leaving everything as it was, the templates,
// the working copy, overwrite, rename and delete with their faults mended
// (a failed save keeps the old show, a linked folder is never emptied),
// and the start-up step that resolves an interrupted save.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <dlfcn.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/rename/stagedfile.h"
#include "services/files/removeentries.h"
#include "services/settings/persistentlocalsettings.h"
#include "services/workingfolder/folderlock.h"
#include "showfixture.h"
#include "shows/export/filesharer.h"
#include "shows/export/ziphelper.h"
#include "shows/manager/stagedfolder.h"
#include "support/logcapture.h"
#include "support/mounteddrive.h"
#include "support/withoutoverride.h"

class tst_showmanager : public QObject
{
    Q_OBJECT

    std::unique_ptr<ShowFixture> f;
    QTemporaryDir mWork;

    // A show stored (save "overwrite") or the working copy saved, with
    // three scenes and two libraries, then the user's entries laid in its
    // folder (PlantUsersEntries, links to `outside`).
    void SavedWithUsersEntries(const QString& save, const QString& outside, QString& folder)
    {
        f->FillScenes(3, "A");
        f->FillLibraries(2, "L");
        if (save == "overwrite")
        {
            QCOMPARE(m()->saveCurrentShowToWorkingFolder("Kept"), 0);
            Relist();
        }
        else
            QCOMPARE(m()->archiveCurrentShow(), 0);
        folder = save == "overwrite" ? Show(0) : Local();
        QVERIFY(LibraryFixture::Write(outside + "/file", "outside"));
        QVERIFY(PlantUsersEntries(folder, outside));
    }

    cShowManager* m() { return f->shows.get(); }
    QString Shows() const { return mWork.path() + "/SHOWS"; }
    QString Show(int n) const { return Shows() + '/' + cShowManager::ShowFolderName(n); }
    QString Local() const { return cFileIO::GetCurrentShowDirectory(); }
    void Relist() { m()->RebuildShowModelAtPath(Shows(), false); }
    QStringList Names()
    {
        QStringList out;
        for (iQtMenuItemInterface* item : m()->shows()->items()->items())
            out << item->buttonText();
        return out;
    }
    int Row(int number) { return m()->shows()->indexForValue(number); }
    static QByteArray Header(const QByteArray& name)
    {
        QByteArray bytes(512, '\0');
        bytes.replace(0, name.size(), name);
        return bytes;
    }
    // Makes every folder under `folder` writable again (a test may leave a
    // read-only one), so that it can be removed.
    static void MakeWritable(const QString& folder)
    {
        QDirIterator it(folder, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
        {
            const QString path = it.next();
            QFile::setPermissions(path,
                                  QFile::permissions(path) | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOwner);
        }
    }
    // What a user keeps in a show folder or the working copy beside the
    // application's files: "dir:" a folder, "link:" a link with its text
    // after "=", "fifo:" a FIFO, "locked:" a read-only folder holding a
    // file, else a file.  Names that look like the application's are the
    // user's all the same.
    static QStringList UsersEntries()
    {
        return {"My notes.txt",
                "SHOW.DAT.backup",
                "SCENE001.DAT.backup",
                "LIB0001.DAT",
                "NVDATA.DAT.abcdef",
                ".hidden",
                ".notes-save-AbCdEf",
                "dir:.SCENE001.DAT-save-FolDer",
                "dir:Photos",
                "Photos/a.jpg",
                "dir:Photos/.inner",
                "Photos/.inner/b.txt",
                "dir:Empty",
                "dir:SCENE003.DAT",
                "SCENE003.DAT/inside",
                "locked:Locked",
                "link:Link to notes=My notes.txt",
                "link:Photos/up=../My notes.txt",
                "link:Outside=<outside>",
                "link:Nowhere=missing",
                "link:.SCENE000.DAT-save-LinkAb=<outside>/file",
                "fifo:pipe"};
    }
    // Lays the user's entries in `folder`; `outside` is a folder out of it.
    static bool PlantUsersEntries(const QString& folder, const QString& outside)
    {
        for (QString entry : UsersEntries())
        {
            entry.replace("<outside>", outside);
            const QString kind = entry.contains(':') ? entry.section(':', 0, 0) : QString();
            const QString name = entry.section(':', kind.isEmpty() ? 0 : 1);
            const QString path = folder + '/' + name.section('=', 0, 0);
            bool made = false;
            if (kind == "dir")
                made = QDir().mkpath(path);
            else if (kind == "link")
                made = ::symlink(QFile::encodeName(name.section('=', 1)).constData(),
                                 QFile::encodeName(path).constData()) == 0;
            else if (kind == "fifo")
                made = ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
            else if (kind == "locked")
                made = QDir().mkpath(path) && LibraryFixture::Write(path + "/file", "locked away") &&
                       ::chmod(QFile::encodeName(path).constData(), 0555) == 0;
            else
                made = LibraryFixture::Write(path, "the user's " + name.toUtf8());
            if (!made)
                return false;
        }
        return true;
    }
    // The user's entries of `folder` as a tree (ShowFixture::Tree), the
    // application's own files left out.
    static ShowFixture::Snapshot UsersTree(const QString& folder, const QStringList& applications)
    {
        ShowFixture::Snapshot tree = ShowFixture::Tree(folder);
        for (const QString& name : applications)
            tree.remove(name);
        return tree;
    }
    static void FailCalls(const QString& calls, const QString& path, const QString& error)
    {
        qputenv("NORVIK_FAILCALL", calls.toUtf8());
        qputenv("NORVIK_FAILCALL_PATH", QFile::encodeName(path));
        qputenv("NORVIK_FAILCALL_ERRNO", error.toUtf8());
    }
    static void StopFailing()
    {
        qunsetenv("NORVIK_FAILCALL");
        qunsetenv("NORVIK_FAILCALL_PATH");
        qunsetenv("NORVIK_FAILCALL_ERRNO");
    }
    // Sets or clears the file's inode flag (FS_IMMUTABLE_FL, FS_APPEND_FL):
    // false where the file system keeps none.
    static bool Pin(const QString& path, int flag, bool on)
    {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        int flags = 0;
        const bool set = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                         (flags = on ? flags | flag : flags & ~flag, ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
        if (fd >= 0)
            ::close(fd);
        return set;
    }
    // The failures the preloaded failcall library made so far; -1 without it.
    static long FailuresMade()
    {
        using tCount = unsigned long (*)();
        const auto count = reinterpret_cast<tCount>(::dlsym(RTLD_DEFAULT, "norvik_failcall_failures"));
        return count ? long(count()) : -1;
    }

private slots:
    void initTestCase()
    {
        ShowFixture::UsePrivateFolders();
        QVERIFY(cFileIO::CreateWorkingFolder(mWork.path()));
        std::signal(SIGXFSZ, SIG_IGN);
    }
    void init()
    {
        MakeWritable(Local());
        MakeWritable(Shows());
        QDir(Local()).removeRecursively();
        QDir(Shows()).removeRecursively();
        QDir().mkpath(Shows());
        f = std::make_unique<ShowFixture>(mWork.path());
    }
    void cleanup()
    {
        StopFailing();
        f.reset();
    }

    void storeIntoEmptyShows()
    {
        QCOMPARE(m()->freeShowSlotAvailable(), 0);
        f->FillScenes(2, "S");
        f->FillLibraries(1, "L");
        QCOMPARE(m()->saveCurrentShowToWorkingFolder(QString()), 0);
        QCOMPARE(LibraryFixture::Read(Show(0) + "/SHOW.DAT"), Header("SHOW0000"));
        QCOMPARE(ShowFixture::Entries(Show(0)),
                 (QStringList{"LIB000.DAT", "NVDATA.DAT", "SCENE000.DAT", "SCENE001.DAT", "SHOW.DAT"}));
        const QByteArray state = LibraryFixture::Read(Show(0) + "/NVDATA.DAT");
        QCOMPARE(state.size(), 131072);
        QCOMPARE(UBYTE(state[0]), UBYTE(0xB5));
        // Nothing but the show: no staging folder is left.
        QCOMPARE(ShowFixture::Entries(Shows()), QStringList{"SHOW0000"});
    }

    void showNumbers_data()
    {
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<int>("free");
        QTest::addColumn<int>("stored");
        QTest::newRow("gap") << QStringList{"SHOW0000", "SHOW0001", "SHOW0003"} << 0 << 2;
        QStringList all;
        for (int i = 0; i < 100; ++i)
            all << cShowManager::ShowFolderName(i);
        QTest::newRow("full") << all << -5 << -5;
        QTest::newRow("not shows") << QStringList{"show0004", "SHOW4", "SHOWabcd", "SHOW0001"} << 0 << 0;
        // A number whose name another entry holds is not free: the store
        // goes to the next, the entry stays.
        QTest::newRow("a file and a dangling link at the first numbers")
            << QStringList{"SHOW0000", "file:SHOW0001", "link:SHOW0002", "SHOW0004"} << 0 << 3;
    }
    void showNumbers()
    {
        QFETCH(QStringList, folders);
        QFETCH(int, free);
        QFETCH(int, stored);
        for (const QString& entry : folders)
        {
            const QString path = Shows() + '/' + entry.section(':', -1);
            if (entry.startsWith("file:"))
                QVERIFY(LibraryFixture::Write(path, "in the way"));
            else if (entry.startsWith("link:"))
                QVERIFY(QFile::link(Shows() + "/missing", path));
            else
                QVERIFY(QDir().mkpath(path));
        }
        const QStringList before = ShowFixture::Entries(Shows());
        QCOMPARE(m()->freeShowSlotAvailable(), free);
        QCOMPARE(m()->saveCurrentShowToWorkingFolder("x"), stored);
        if (stored < 0)
            QCOMPARE(ShowFixture::Entries(Shows()), before);
        else
            QVERIFY(QFileInfo::exists(Show(stored) + "/SHOW.DAT"));
    }

    void unwritableShowsIsCannotWrite()
    {
        QVERIFY(QDir(Shows()).removeRecursively());
        QCOMPARE(m()->freeShowSlotAvailable(), -6);
        QCOMPARE(m()->saveCurrentShowToWorkingFolder("x"), -6);
        QCOMPARE(m()->stringFromShowResult(-6), QString("Cannot write to file path"));
        QCOMPARE(m()->stringFromShowResult(-99), QString("Unknown"));
    }

    void showFileName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("20 characters") << "ABCDEFGHIJKLMNOPQRST" << QByteArray("ABCDEFGHIJKLMNOP");
        QTest::newRow("16 characters") << "ABCDEFGHIJKLMNOP" << QByteArray("ABCDEFGHIJKLMNOP");
        QTest::newRow("latin-1 letter") << QString::fromUtf8("\xC3\x89t\xC3\xA9") << QByteArray("\x2Et\x2E");
        QTest::newRow("tab") << "a\tb"
                             << QByteArray("a\x2E"
                                           "b");
        QTest::newRow("outside latin-1") << QString::fromUtf8("\xE6\x97\xA5x") << QByteArray("\x3Fx");
    }
    void showFileName()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QCOMPARE(m()->saveCurrentShowToWorkingFolder(name), 0);
        QCOMPARE(LibraryFixture::Read(Show(0) + "/SHOW.DAT"), Header(bytes));
    }

    void listedByNameThenFolder()
    {
        QCOMPARE(m()->saveCurrentShowToWorkingFolder("beta"), 0);
        QCOMPARE(m()->saveCurrentShowToWorkingFolder("Alpha"), 1);
        QVERIFY(QDir().mkpath(Show(7)));  // no SHOW.DAT: listed by its folder
        QVERIFY(QDir().mkpath(Shows() + "/.SHOW0008-save-abcdef"));
        Relist();
        QCOMPARE(Names(), (QStringList{"SHOW0007", "Alpha", "beta"}));
        QCOMPARE(m()->shows()->ItemAt(1)->subtext(), Show(1));
        QCOMPARE(m()->shows()->ItemAt(1)->value(), 1);
    }

    void renameKeepsTheRest()
    {
        QVERIFY(QDir().mkpath(Show(3)));
        QByteArray bytes = Header("ElevenChars");
        for (int i = 17; i < 512; ++i)
            bytes[i] = char(i);
        QVERIFY(LibraryFixture::Write(Show(3) + "/SHOW.DAT", bytes));
        QVERIFY(QDir().mkpath(Show(4)));
        QVERIFY(LibraryFixture::Write(Show(4) + "/SHOW.DAT", "Short"));
        Relist();
        m()->renameShow("abc", Row(3));
        QByteArray expected = bytes;
        expected.replace(0, 17, QByteArray("abc").leftJustified(17, '\0'));
        QCOMPARE(LibraryFixture::Read(Show(3) + "/SHOW.DAT"), expected);
        QCOMPARE(m()->shows()->currentIndex(), Row(3));
        // A header too short to hold a name grows to a whole one.
        m()->renameShow("Longer name", Row(4));
        QCOMPARE(LibraryFixture::Read(Show(4) + "/SHOW.DAT"), Header("Longer name"));
        QCOMPARE(Names(), (QStringList{"abc", "Longer name"}));
        m()->renameShow("x", -1);
        m()->renameShow("x", 2);
        QCOMPARE(Names(), (QStringList{"abc", "Longer name"}));
    }

    // The commands of a question act on the show it named (its number and
    // the name it showed), looked up in SHOWS when they are called, even
    // while the list has not followed another program's change: on that
    // show wherever it is listed, or on nothing (NOT_AS_NAMED, and
    // lastChange says why).  Alpha SHOW0000 (1 scene), Gig SHOW0001 (2),
    // Zulu SHOW0002 (3); the live work holds 4 scenes.
    void commandsActOnTheShowNamed_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("why");  // "" when the command acts
        const QString moved = "\"Gig\" (SHOW0001) is no longer in SHOWS";
        const QString renamed = "SHOW0001 is now named \"Other\", no longer \"Gig\"";
        for (const char* command : {"delete", "overwrite", "recall", "rename"})
        {
            QTest::addRow("%s, the show named moved out", command) << command << "out" << moved;
            QTest::addRow("%s, the show named renamed", command) << command << "renamed" << renamed;
            QTest::addRow("%s, a show sorting first added", command) << command << "first"
                                                                     << "";
            QTest::addRow("%s, the first show moved out", command) << command << "firstOut"
                                                                   << "";
        }
        QTest::newRow("export, a number no show can have") << "export"
                                                           << "none"
                                                           << "\"Gig\" (show number 100) is no longer in SHOWS";
    }
    void commandsActOnTheShowNamed()
    {
        QFETCH(QString, command);
        QFETCH(QString, change);
        QFETCH(QString, why);
        const QStringList names{"Alpha", "Gig", "Zulu"};
        for (int i = 0; i < names.size(); ++i)
        {
            f->FillScenes(i + 1, "S");
            QCOMPARE(m()->saveCurrentShowToWorkingFolder(names[i]), i);
        }
        f->FillScenes(4, "Live");
        Relist();
        // Another program at work in SHOWS; the list has not followed.
        QTemporaryDir elsewhere;
        if (change == "out")
            QVERIFY(QDir().rename(Show(1), elsewhere.path() + "/Gig"));
        else if (change == "firstOut")
            QVERIFY(QDir().rename(Show(0), elsewhere.path() + "/Alpha"));
        else if (change == "renamed")
            QVERIFY(LibraryFixture::Write(Show(1) + "/SHOW.DAT", Header("Other")));
        else if (change == "first")
            QVERIFY(QDir().mkpath(Show(3)) && LibraryFixture::Write(Show(3) + "/SHOW.DAT", Header("Aardvark")));
        ShowFixture::Snapshot others = ShowFixture::Tree(Shows());
        ShowFixture::Snapshot gig = ShowFixture::Tree(Show(1));
        const int number = change == "none" ? 100 : 1;
        int result = 0;
        if (command == "delete")
            result = m()->deleteShowNamed(number, "Gig");
        else if (command == "overwrite")
            result = m()->overwriteShowNamed(number, "Gig");
        else if (command == "recall")
            result = m()->recallShowNamed(number, "Gig");
        else if (command == "rename")
            result = m()->renameShowNamed(number, "Gig", "Matinee");
        else
            result = m()->exportShowNamedTo(number, "Gig", QUrl::fromLocalFile(mWork.path()));
        QCOMPARE(result, why.isEmpty() ? int(cShowManager::SUCCESS) : int(cShowManager::NOT_AS_NAMED));
        QCOMPARE(m()->lastChange(), why);
        cStagedFolder::WaitForDiscards();
        if (why.isEmpty())
        {
            for (auto it = others.begin(); it != others.end();)
                it = it.key().startsWith("SHOW0001") ? others.erase(it) : std::next(it);
            ShowFixture::Snapshot now = ShowFixture::Tree(Shows());
            for (auto it = now.begin(); it != now.end();)
                it = it.key().startsWith("SHOW0001") ? now.erase(it) : std::next(it);
            QCOMPARE(now, others);
            if (command == "delete")
                QVERIFY(!QFileInfo::exists(Show(1)));
            else
                QCOMPARE(ShowFixture::Tree(Show(1)) == gig, command == "recall");
            if (command == "overwrite")
                QCOMPARE(cSceneManager::ListSceneFiles(Show(1)).size(), 4);
            if (command == "recall")
                QCOMPARE(f->StoredScenes(), 2);
            if (command == "rename")
                QCOMPARE(cShowManager::ShowNameFromFolder(Show(1)), QString("Matinee"));
        }
        else
        {
            QCOMPARE(ShowFixture::Tree(Shows()), others);
            QCOMPARE(f->StoredScenes(), 4);
        }
    }

    // Another program swaps the names SHOW0001 and SHOW0002 (one exchange
    // of the two names; while the command holds Gig aside, SHOW0002 takes
    // the free name SHOW0001) at a step of the command between its look at
    // the show and its act on it: the command acts on the show named,
    // whole, or on nothing and says what the folder holds; never on the
    // other show.  A show held aside whose name was taken meanwhile goes
    // to the free number, told.  Gig SHOW0001 (2 scenes, a library), Zulu
    // SHOW0002 (3 scenes, 2 libraries and a note of the user's); the live
    // work holds 4 scenes and 3 libraries.
    // Another program may also put the held folder back to its name at the
    // first step after the hold, or the held folder's SHOW.DAT may not be
    // readable (a failing open or read): the command acts on nothing, and
    // the line says what happened.
    void commandsActOnWhatTheyLookedAt_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("hand");  // "swap", "put back", "open EACCES", "read EIO"
        QTest::addColumn<QString>("why");   // "" when the command acts on Gig; <shows> SHOWS
        QTest::addColumn<QString>("told");  // lastChange when it acts
        const QString swapped = "SHOW0001 is now named \"Zulu\", no longer \"Gig\"";
        const struct
        {
            const char* command;
            int steps;
            int held;  // the steps from which the command holds Gig aside
            const char* back;
        } commands[] = {{"delete", 3, 1, ""},
                        {"overwrite", 5, 1, "Gig"},
                        {"recall", 7, 1, "Gig"},
                        {"rename", 3, 1, "Matinee"},
                        {"export", 3, 3, ""}};
        for (const auto& c : commands)
            for (int step = 0; step < c.steps; ++step)
                QTest::addRow("%s, swapped at step %d", c.command, step)
                    << c.command << step << "swap" << (step == 0 ? swapped : QString())
                    << (step >= c.held && *c.back != '\0'
                            ? QString("\"%1\" could not go back to SHOW0001 (File exists): it is now SHOW0002")
                                  .arg(c.back)
                            : QString());
        for (const char* command : {"delete", "overwrite", "recall", "rename"})
        {
            QTest::addRow("%s, put back while held", command)
                << command << 1 << "put back"
                << "Another program put SHOW0001 back while it was held" << QString();
            QTest::addRow("%s, the held header cannot be opened", command)
                << command << 1 << "open EACCES"
                << "<shows>/SHOW0001/SHOW.DAT cannot be read (Permission denied)" << QString();
            QTest::addRow("%s, the held header cannot be read", command)
                << command << 1 << "read EIO"
                << "<shows>/SHOW0001/SHOW.DAT cannot be read (Input/output error)" << QString();
        }
    }
    void commandsActOnWhatTheyLookedAt()
    {
        QFETCH(QString, command);
        QFETCH(int, step);
        QFETCH(QString, hand);
        QFETCH(QString, why);
        QFETCH(QString, told);
        why.replace("<shows>", Shows());
        // An earlier row's export.
        QFile::remove(mWork.path() + "/Gig.zip");
        const long failuresBefore = FailuresMade();
        if (hand.contains(' ') && hand != "put back" && failuresBefore < 0)
            QSKIP("The failcall library is not preloaded (CTest preloads it).");
        f->FillScenes(1, "S");
        QCOMPARE(m()->saveCurrentShowToWorkingFolder("Alpha"), 0);
        f->FillScenes(2, "G");
        f->FillLibraries(1, "G");
        QCOMPARE(m()->saveCurrentShowToWorkingFolder("Gig"), 1);
        f->FillScenes(3, "Z");
        f->FillLibraries(2, "Z");
        QCOMPARE(m()->saveCurrentShowToWorkingFolder("Zulu"), 2);
        QVERIFY(LibraryFixture::Write(Show(2) + "/zulu-note.txt", "Zulu's"));
        f->FillScenes(4, "Live");
        f->FillLibraries(3, "Live");
        Relist();
        const ShowFixture::Snapshot alpha = ShowFixture::Tree(Show(0));
        const ShowFixture::Snapshot gig = ShowFixture::Tree(Show(1));
        const ShowFixture::Snapshot zulu = ShowFixture::Tree(Show(2));
        // The show folder holding a name now ("" when none does).
        const auto folderOf = [&](const QString& name)
        {
            for (const QString& entry : ShowFixture::Entries(Shows()))
                if (cShowManager::ShowNameFromFolder(Shows() + '/' + entry) == name)
                    return Shows() + '/' + entry;
            return QString();
        };
        int steps = 0;
        bool exchanged = false;
        m()->SetStepHook(
            [&]
            {
                if (steps++ != step)
                    return;
                if (hand == "swap")
                {
                    const QByteArray one = QFile::encodeName(Show(1));
                    const QByteArray two = QFile::encodeName(Show(2));
                    exchanged =
                        QFileInfo::exists(Show(1))
                            ? ::renameat2(AT_FDCWD, one.constData(), AT_FDCWD, two.constData(), RENAME_EXCHANGE) == 0
                            : ::renameat2(AT_FDCWD, two.constData(), AT_FDCWD, one.constData(), RENAME_NOREPLACE) == 0;
                }
                else if (hand == "put back")
                    for (const QString& entry : ShowFixture::Entries(Shows()))
                        if (entry.startsWith(".SHOW0001-held-"))
                            exchanged = QDir().rename(Shows() + '/' + entry, Show(1));
            });
        if (hand.contains(' ') && hand != "put back")
            FailCalls(hand.section(' ', 0, 0), "*/.SHOW0001-held-*/SHOW.DAT", hand.section(' ', 1));
        QSignalSpy exported(m(), &cShowManager::exportDone);
        // The export's records folder goes again (the working copy's
        // folder holds nothing else).
        const auto records = qScopeGuard([] { QDir().rmdir(cFileIO::GetAppLocalDataPath() + "/ExportStaging"); });
        int result = 0;
        {
            LogCapture log;
            if (command == "delete")
                result = m()->deleteShowNamed(1, "Gig");
            else if (command == "overwrite")
                result = m()->overwriteShowNamed(1, "Gig");
            else if (command == "recall")
                result = m()->recallShowNamed(1, "Gig");
            else if (command == "rename")
                result = m()->renameShowNamed(1, "Gig", "Matinee");
            else
                result = m()->exportShowNamedTo(1, "Gig", QUrl::fromLocalFile(mWork.path()));
            m()->SetStepHook({});
            StopFailing();
            if (hand.contains(' ') && hand != "put back")
                exchanged = FailuresMade() > failuresBefore;
            if (command == "export" && result == int(cShowManager::SUCCESS))
                QVERIFY(exported.wait(10000));
        }
        cStagedFolder::WaitForDiscards();
        QVERIFY2(steps > step, "the command never came to this step");
        QVERIFY2(exchanged, "the names were never swapped");
        QCOMPARE(result, why.isEmpty() ? int(cShowManager::SUCCESS) : int(cShowManager::NOT_AS_NAMED));
        QCOMPARE(m()->lastChange(), why.isEmpty() ? told : why);
        // The other show is whole, wherever the swap left it, and nothing
        // hidden is left in SHOWS.
        QCOMPARE(ShowFixture::Tree(folderOf("Zulu")), zulu);
        QCOMPARE(ShowFixture::Tree(folderOf("Alpha")), alpha);
        for (const QString& entry : ShowFixture::Entries(Shows()))
            QVERIFY2(!entry.startsWith('.'), qPrintable(entry));
        const QByteArray archive = LibraryFixture::Read(mWork.path() + "/Gig.zip");
        if (!why.isEmpty())
        {
            QCOMPARE(ShowFixture::Tree(folderOf("Gig")), gig);
            QCOMPARE(f->StoredScenes(), 4);
            QCOMPARE(f->ValidLibraries(), 3);
            QVERIFY(!QFileInfo::exists(mWork.path() + "/Gig.zip"));
            return;
        }
        if (command == "delete")
            QCOMPARE(folderOf("Gig"), QString());
        else if (command == "overwrite")
            QCOMPARE(cSceneManager::ListSceneFiles(folderOf("Gig")).size(), 4);
        else if (command == "recall")
        {
            QCOMPARE(ShowFixture::Tree(folderOf("Gig")), gig);
            QCOMPARE(f->StoredScenes(), 2);
            QCOMPARE(f->ValidLibraries(), 1);
        }
        else if (command == "rename")
            QCOMPARE(ShowFixture::Tree(folderOf("Matinee")).size(), gig.size());
        else
        {
            QCOMPARE(ShowFixture::Tree(folderOf("Gig")), gig);
            QCOMPARE(m()->exportPath(), mWork.path() + "/Gig.zip");
            // Gig's two scenes; neither Zulu's third scene nor its note.
            QVERIFY(archive.contains("SCENE001.DAT"));
            QVERIFY(!archive.contains("SCENE002.DAT"));
            QVERIFY(!archive.contains("zulu-note.txt"));
        }
    }

    void recallFailureChangesNothing_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("failedSignals");
        QTest::newRow("missing") << "missing" << -2 << 0;
        QTest::newRow("flipped byte") << "flipped" << -3 << 0;
        QTest::newRow("100 bytes") << "100" << -3 << 0;
        QTest::newRow("131071 bytes") << "131071" << -3 << 0;
        QTest::newRow("unsupported version") << "version" << -4 << 1;
    }
    void recallFailureChangesNothing()
    {
        QFETCH(QString, damage);
        QFETCH(int, result);
        QFETCH(int, failedSignals);
        f->RenameLive("Stored");
        QCOMPARE(m()->saveCurrentShowToWorkingFolder("Broken"), 0);
        QByteArray state = LibraryFixture::Read(Show(0) + "/NVDATA.DAT");
        if (damage == "missing")
            QVERIFY(QFile::remove(Show(0) + "/NVDATA.DAT"));
        else if (damage == "flipped")
            state[70000] = char(state[70000] ^ 0x01);
        else if (damage == "version")
            state[16] = 5;  // the format word, outside the checksum
        else
            state.truncate(damage.toInt());
        if (damage != "missing")
            QVERIFY(LibraryFixture::Write(Show(0) + "/NVDATA.DAT", state));
        // The live work differs from the show: scenes, libraries, state and
        // its working copy.
        f->FillScenes(3, "Live");
        f->FillLibraries(2, "Lib");
        f->RenameLive("Live");
        m()->archiveCurrentShow();
        Relist();
        const QByteArray live = f->LiveImage();
        const auto local = ShowFixture::Snap(Local());
        QSignalSpy failed(m(), &cShowManager::recallFailedSignal);
        QSignalSpy succeeded(m(), &cShowManager::recallSuccessSignal);
        {
            LogCapture log;
            QCOMPARE(m()->recallShow(0), result);
        }
        QCOMPARE(failed.count(), failedSignals);
        QCOMPARE(succeeded.count(), 0);
        QVERIFY(f->LiveImage() == live);
        QCOMPARE(f->StoredScenes(), 3);
        QCOMPARE(f->ValidLibraries(), 2);
        QVERIFY(ShowFixture::Snap(Local()) == local);
        QCOMPARE(m()->stringFromShowResult(-3), QString("Current state invalid"));
    }

    void recallGoodShowLeavesDamagedFilesOut()
    {
        f->FillScenes(4, "Show");
        f->FillLibraries(3, "Lib");
        f->RenameLive("The show");
        QCOMPARE(m()->saveCurrentShowToWorkingFolder("Gig"), 0);
        for (const char* name : {"/SCENE001.DAT", "/SCENE002.DAT", "/LIB000.DAT"})
        {
            QByteArray bytes = LibraryFixture::Read(Show(0) + name);
            bytes[300] = char(bytes[300] ^ 0x40);
            QVERIFY(LibraryFixture::Write(Show(0) + name, bytes));
        }
        f->FillScenes(1, "Other");
        f->FillLibraries(0, "");
        f->RenameLive("Other");
        Relist();
        QSignalSpy succeeded(m(), &cShowManager::recallSuccessSignal);
        {
            LogCapture log;
            QCOMPARE(m()->recallShow(0), 0);
        }
        QCOMPARE(succeeded.count(), 1);
        QCOMPARE(f->LiveName(), std::string("The show"));
        QCOMPARE(f->StoredScenes(), 2);
        QCOMPARE(f->ValidLibraries(), 2);
        QCOMPARE(f->scenes->lastImportFailureCount(), 2);
        QCOMPARE(f->libraries->lastImportFailureCount(), 1);
        // The recalled show is the working copy now.
        QCOMPARE(ShowFixture::Entries(Local()),
                 (QStringList{"LIB001.DAT", "LIB002.DAT", "NVDATA.DAT", "SCENE000.DAT", "SCENE003.DAT"}));
        QCOMPARE(m()->recallShow(1), -1);
        QCOMPARE(m()->recallShow(-1), -1);
    }

    void templates()
    {
        QCOMPARE(m()->defaultShowTypes()->items()->count(), 4);
        QCOMPARE(m()->defaultShowTypes()->ItemAt(3)->buttonText(), QString("ZI-7 Zidaroze"));
        QCOMPARE(m()->defaultShowTypes()->ItemAt(0)->subtext(), QString("KXR.DAT"));
        cPersistentLocalSettings::Instance()->setOfflineBoxID(1);
        QCOMPARE(m()->defaultShowTypes()->currentIndex(), 1);
        f->FillScenes(2, "Work");
        f->FillLibraries(2, "Lib");
        f->RenameLive("Work");
        // KX-R has no template here: the recall fails and changes nothing.
        {
            LogCapture log;
            m()->recallDefaultShow(0);
            QVERIFY(log.contains("recallDefaultShow - Failed with result:-2"));
            m()->recallDefaultShow(4);
            QVERIFY(log.contains("recallDefaultShow - Failed with result:-1"));
        }
        QCOMPARE(f->StoredScenes(), 2);
        QCOMPARE(f->ValidLibraries(), 2);
        QCOMPARE(cPersistentLocalSettings::Instance()->offlineBoxID(), 1);
        m()->recallDefaultShow(3);
        QCOMPARE(cPersistentLocalSettings::Instance()->offlineBoxID(), 3);
        QCOMPARE(m()->defaultShowTypes()->currentIndex(), 3);
        QCOMPARE(f->StoredScenes(), 0);
        QCOMPARE(f->ValidLibraries(), 0);
        QCOMPARE(ShowFixture::Entries(Local()), QStringList{"NVDATA.DAT"});
        QCOMPARE(f->LiveName(), DriverFixture::Template().GetName());
        QVERIFY(LibraryFixture::Read(Local() + "/NVDATA.DAT").mid(1) == f->LiveImage().mid(1));
    }

    void workingCopy()
    {
        f->FillScenes(3, "A");
        f->FillLibraries(2, "L");
        m()->archiveCurrentShow();
        QCOMPARE(ShowFixture::Entries(Local()), (QStringList{"LIB000.DAT", "LIB001.DAT", "NVDATA.DAT", "SCENE000.DAT",
                                                             "SCENE001.DAT", "SCENE002.DAT"}));
        const QByteArray state = LibraryFixture::Read(Local() + "/NVDATA.DAT");
        QCOMPARE(state.size(), 131072);
        QCOMPARE(UBYTE(state[0]), UBYTE(0xB5));
        QVERIFY(cScene::TestCheckSum(reinterpret_cast<const UBYTE*>(state.constData()), size_t(state.size())));
        const auto scenes = ShowFixture::Snap(Local());
        // The state alone: the scene files stay as they were (the same
        // files), the libraries follow.
        f->FillScenes(1, "B");
        f->FillLibraries(1, "M");
        const qint64 before =
            QFileInfo(Local() + "/SCENE002.DAT").fileTime(QFileDevice::FileModificationTime).toMSecsSinceEpoch();
        m()->archiveCurrentState();
        QCOMPARE(ShowFixture::Entries(Local()),
                 (QStringList{"LIB000.DAT", "NVDATA.DAT", "SCENE000.DAT", "SCENE001.DAT", "SCENE002.DAT"}));
        QCOMPARE(LibraryFixture::Read(Local() + "/SCENE002.DAT"), scenes.value("SCENE002.DAT"));
        QCOMPARE(QFileInfo(Local() + "/SCENE002.DAT").fileTime(QFileDevice::FileModificationTime).toMSecsSinceEpoch(),
                 before);
        // The folder replaced goes on a thread of its own.
        cStagedFolder::WaitForDiscards();
        QCOMPARE(ShowFixture::Entries(QFileInfo(Local()).absolutePath()), QStringList{"CurrentShow"});

        // Offline start: the working copy's scenes and libraries, only with
        // its state.
        f->FillScenes(0, "");
        f->FillLibraries(0, "");
        m()->offlineModeConnectedSlot();
        QCOMPARE(f->StoredScenes(), 3);
        QCOMPARE(f->ValidLibraries(), 1);
        QVERIFY(QFile::remove(Local() + "/NVDATA.DAT"));
        m()->offlineModeConnectedSlot();
        QCOMPARE(f->StoredScenes(), 0);
        QCOMPARE(f->ValidLibraries(), 0);
    }

    void overwriteKeepsTheHeader()
    {
        f->FillScenes(3, "A");
        QCOMPARE(m()->saveCurrentShowToWorkingFolder("Kept"), 0);
        Relist();
        f->FillScenes(1, "B");
        QCOMPARE(m()->overwriteShow(0), 0);
        QCOMPARE(ShowFixture::Entries(Show(0)), (QStringList{"NVDATA.DAT", "SCENE000.DAT", "SHOW.DAT"}));
        QCOMPARE(LibraryFixture::Read(Show(0) + "/SHOW.DAT"), Header("Kept"));
        {
            LogCapture log;
            QCOMPARE(m()->overwriteShow(-1), -1);
            QVERIFY(log.contains("ShowNumberFromMenuIndex(-1) OUT_OF_RANGE"));
        }
        // A folder removed meanwhile comes back without a header.
        QVERIFY(QDir(Show(0)).removeRecursively());
        QCOMPARE(m()->overwriteShow(0), 0);
        QCOMPARE(ShowFixture::Entries(Show(0)), (QStringList{"NVDATA.DAT", "SCENE000.DAT"}));
        Relist();
        QCOMPARE(Names(), QStringList{"SHOW0000"});
    }

    // A write that fails (files limited to 100000 bytes: the state image
    // cannot be written) keeps the old show whole and says so.
    void failedSaveKeepsTheOldShow()
    {
        f->FillScenes(2, "A");
        QCOMPARE(m()->saveCurrentShowToWorkingFolder("Old"), 0);
        QVERIFY(LibraryFixture::Write(Shows() + "/SHOW0001", "in the way"));
        Relist();
        const auto old = ShowFixture::Snap(Show(0));
        f->FillScenes(1, "B");
        rlimit saved = {};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit small = saved;
        small.rlim_cur = 100000;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        int overwrite = 0;
        {
            LogCapture log;
            overwrite = m()->overwriteShow(0);
            m()->archiveCurrentShow();
        }
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &saved), 0);
        QCOMPARE(overwrite, -6);
        QCOMPARE(m()->LastSaveResult(), -6);
        QVERIFY(ShowFixture::Snap(Show(0)) == old);
        // A file at the first free number: the store takes the next, the
        // file stays.
        QCOMPARE(m()->saveCurrentShowToWorkingFolder("New"), 2);
        QCOMPARE(LibraryFixture::Read(Shows() + "/SHOW0001"), QByteArray("in the way"));
        QCOMPARE(ShowFixture::Entries(Shows()), (QStringList{"SHOW0000", "SHOW0001", "SHOW0002"}));
    }

    // A save that replaces a show folder or the working copy keeps every
    // entry it does not write, as it was: the user's files, folders (a
    // read-only one too), hidden names, links as links (never followed), a
    // FIFO, names that only look like the application's; files by hard
    // link, or copied where the file system refuses a link.  Only the
    // application's own files are replaced or go: the state, the scene and
    // library files (also one of a scene deleted since) and a save's
    // temporary a kill left.  The folder replaced goes whole.
    void saveKeepsTheUsersEntries_data()
    {
        QTest::addColumn<QString>("save");
        QTest::addColumn<bool>("linksRefused");    // a file system without hard links
        QTest::addColumn<bool>("asUser");          // without the rights that pass over permissions
        QTest::addColumn<QStringList>("written");  // the application's files after the save
        const QStringList overwritten{"LIB000.DAT", "NVDATA.DAT", "SCENE000.DAT", "SHOW.DAT"};
        const QStringList archived{"LIB000.DAT", "NVDATA.DAT", "SCENE000.DAT"};
        QTest::newRow("overwrite") << "overwrite" << false << false << overwritten;
        QTest::newRow("overwrite without hard links") << "overwrite" << true << false << overwritten;
        // The folder replaced holds the read-only folder, which must go too.
        QTest::newRow("overwrite, as a user") << "overwrite" << false << true << overwritten;
        QTest::newRow("working copy") << "working copy" << false << false << archived;
        QTest::newRow("working copy without hard links") << "working copy" << true << false << archived;
        QTest::newRow("working copy, as a user") << "working copy" << false << true << archived;
        // The scene files stay as they were, the one laid here too.
        QTest::newRow("working copy, state only")
            << "state" << false << false
            << QStringList{"LIB000.DAT", "NVDATA.DAT", "SCENE000.DAT", "SCENE001.DAT", "SCENE002.DAT", "SCENE007.DAT"};
        QTest::newRow("template recall") << "template" << false << false << QStringList{"NVDATA.DAT"};
    }
    void saveKeepsTheUsersEntries()
    {
        QFETCH(QString, save);
        QFETCH(bool, linksRefused);
        QFETCH(bool, asUser);
        QFETCH(QStringList, written);
        QVERIFY2(FailuresMade() >= 0, "the failcall library is not preloaded");
        QTemporaryDir outside;
        QString folder;
        SavedWithUsersEntries(save, outside.path(), folder);
        if (QTest::currentTestFailed())
            return;
        const bool show = save == "overwrite";
        // The application's own, of no use any more: an old scene file and
        // the temporary of a save that a kill cut short.
        QVERIFY(LibraryFixture::Write(folder + "/SCENE007.DAT", "an old scene"));
        QVERIFY(LibraryFixture::Write(folder + "/.NVDATA.DAT-save-Ab12Cd", "half a state"));
        const QStringList applications{"LIB000.DAT",   "LIB001.DAT",   "NVDATA.DAT",
                                       "SCENE000.DAT", "SCENE001.DAT", "SCENE002.DAT",
                                       "SCENE007.DAT", "SHOW.DAT",     ".NVDATA.DAT-save-Ab12Cd"};
        const ShowFixture::Snapshot users = UsersTree(folder, applications);
        QCOMPARE(users.size(), UsersEntries().size() + 1);  // and the locked folder's file
        const ShowFixture::Snapshot outsideBefore = ShowFixture::Tree(outside.path());
        const quint64 notes = ShowFixture::Inode(folder + "/My notes.txt");
        const quint64 photo = ShowFixture::Inode(folder + "/Photos/a.jpg");

        f->FillScenes(1, "B");
        f->FillLibraries(1, "M");
        if (linksRefused)
            FailCalls("link", "*", "EPERM");
        const long failures = FailuresMade();
        int result = -1;
        {
            LogCapture log;
            std::unique_ptr<cWithoutOverride> user;
            if (asUser)
            {
                user = std::make_unique<cWithoutOverride>();
                // The read-only folder takes no new name now.
                const int probe = ::open(QFile::encodeName(folder + "/Locked/probe").constData(),
                                         O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
                if (probe >= 0)
                    ::close(probe);
                QCOMPARE(probe, -1);
            }
            if (show)
                result = m()->overwriteShow(Row(0));
            else if (save == "working copy")
                result = m()->archiveCurrentShow();
            else if (save == "state")
                result = m()->archiveCurrentState();
            else
                result = m()->recallDefaultShow(1);
            // The folder replaced goes on threads this one starts.
            cStagedFolder::WaitForDiscards();
        }
        StopFailing();
        QCOMPARE(m()->lastSaveFailure(), QString());
        QCOMPARE(result, 0);
        QCOMPARE(FailuresMade() > failures, linksRefused);

        QStringList expected = written;
        for (const QString& path : users.keys())
            if (!path.contains('/'))
                expected << path;
        expected.sort();
        QStringList found = ShowFixture::Entries(folder);
        found.sort();
        QCOMPARE(found, expected);
        QCOMPARE(UsersTree(folder, written), users);
        QCOMPARE(ShowFixture::Tree(outside.path()), outsideBefore);
        QCOMPARE(ShowFixture::Inode(folder + "/My notes.txt") == notes, !linksRefused);
        QCOMPARE(ShowFixture::Inode(folder + "/Photos/a.jpg") == photo, !linksRefused);
        if (show)
            QCOMPARE(LibraryFixture::Read(folder + "/SHOW.DAT"), Header("Kept"));
        // The old folder went whole, its read-only folder too.
        cStagedFolder::WaitForDiscards();
        QCOMPARE(ShowFixture::Entries(QFileInfo(folder).absolutePath()), QStringList{QFileInfo(folder).fileName()});
        if (show)
        {
            Relist();
            QCOMPARE(Names(), QStringList{"Kept"});
        }
    }

    // A user's entry that cannot come through fails the save with the
    // reason of the call that failed, and the old folder stays exactly as
    // it was, nothing hidden left beside it.
    void carryFailureKeepsTheOldShow_data()
    {
        QTest::addColumn<QString>("save");   // "overwrite" or "working copy"
        QTest::addColumn<QString>("calls");  // the calls made to fail (failcall), "" none
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("reason");
        QTest::newRow("overwrite, a file's link, disk full") << "overwrite"
                                                             << "link"
                                                             << "*My notes.txt"
                                                             << "ENOSPC"
                                                             << "No space left on device";
        QTest::newRow("overwrite, a link inside a folder, I/O error") << "overwrite"
                                                                      << "link"
                                                                      << "*a.jpg"
                                                                      << "EIO"
                                                                      << "Input/output error";
        QTest::newRow("overwrite, a folder made, read-only") << "overwrite"
                                                             << "mkdir"
                                                             << "*Photos"
                                                             << "EROFS"
                                                             << "Read-only file system";
        QTest::newRow("overwrite, a symbolic link, disk full") << "overwrite"
                                                               << "symlink"
                                                               << "*Link to notes"
                                                               << "ENOSPC"
                                                               << "No space left on device";
        QTest::newRow("overwrite, a carried folder's sync, I/O error") << "overwrite"
                                                                       << "fsync"
                                                                       << "*/.SHOW0000-save-*/Photos"
                                                                       << "EIO"
                                                                       << "Input/output error";
        QTest::newRow("overwrite, no hard link, a copied file's write refused") << "overwrite"
                                                                                << "link,write"
                                                                                << "*My notes.txt"
                                                                                << "EPERM"
                                                                                << "Operation not permitted";
        QTest::newRow("working copy, a file's link, I/O error") << "working copy"
                                                                << "link"
                                                                << "*My notes.txt"
                                                                << "EIO"
                                                                << "Input/output error";
        QTest::newRow("working copy, a folder made, disk full") << "working copy"
                                                                << "mkdir"
                                                                << "*Photos"
                                                                << "ENOSPC"
                                                                << "No space left on device";
        // A read-only folder of the user's would come through writable.
        QTest::newRow("overwrite, a read-only folder's chmod refused") << "overwrite"
                                                                       << "fchmod"
                                                                       << "*/.SHOW0000-save-*/Locked"
                                                                       << "EPERM"
                                                                       << "Operation not permitted";
        // A folder of the user's closed to its owner (0000) cannot be read:
        // the save names it.
        QTest::newRow("overwrite, a folder closed to its owner, as a user") << "overwrite"
                                                                            << "closed"
                                                                            << "h/d184"
                                                                            << ""
                                                                            << "h/d184: Permission denied";
        // A folder of the user's where the save writes a scene file.
        QTest::newRow("overwrite, a folder in a scene file's place") << "overwrite"
                                                                     << ""
                                                                     << ""
                                                                     << ""
                                                                     << "Is a directory";
        QTest::newRow("working copy, a folder in a scene file's place") << "working copy"
                                                                        << ""
                                                                        << ""
                                                                        << ""
                                                                        << "Is a directory";
    }
    void carryFailureKeepsTheOldShow()
    {
        QFETCH(QString, save);
        QFETCH(QString, calls);
        QFETCH(QString, path);
        QFETCH(QString, error);
        QFETCH(QString, reason);
        QVERIFY2(FailuresMade() >= 0, "the failcall library is not preloaded");
        QTemporaryDir outside;
        QString folder;
        SavedWithUsersEntries(save, outside.path(), folder);
        if (QTest::currentTestFailed())
            return;
        const bool show = save == "overwrite";
        const bool closed = calls == "closed";
        const auto reopen = qScopeGuard(
            [&]
            {
                if (closed)
                    ::chmod(QFile::encodeName(folder + '/' + path).constData(), 0700);
            });
        if (closed)
        {
            QVERIFY(QDir().mkpath(folder + '/' + path) &&
                    LibraryFixture::Write(folder + '/' + path + "/take.wav", "the user's") &&
                    ::chmod(QFile::encodeName(folder + '/' + path).constData(), 0) == 0);
            calls.clear();
        }
        else if (calls.isEmpty())
        {
            QVERIFY(QFile::remove(folder + "/SCENE000.DAT"));
            QVERIFY(QDir().mkpath(folder + "/SCENE000.DAT"));
            QVERIFY(LibraryFixture::Write(folder + "/SCENE000.DAT/inside", "the user's"));
        }
        const ShowFixture::Snapshot before = ShowFixture::Tree(folder);
        f->FillScenes(1, "B");
        f->FillLibraries(1, "M");
        const long failures = FailuresMade();
        if (!calls.isEmpty())
            FailCalls(calls, path, error);
        int result = 0;
        {
            LogCapture log;
            std::unique_ptr<cWithoutOverride> user;
            if (closed)
                user = std::make_unique<cWithoutOverride>();
            result = show ? m()->overwriteShow(Row(0)) : m()->archiveCurrentShow();
        }
        StopFailing();
        QCOMPARE(result, -6);
        QCOMPARE(m()->lastSaveFailure(), reason);
        QCOMPARE(FailuresMade() > failures, !calls.isEmpty());
        QCOMPARE(ShowFixture::Tree(folder), before);
        cStagedFolder::WaitForDiscards();
        QCOMPARE(ShowFixture::Entries(QFileInfo(folder).absolutePath()), QStringList{QFileInfo(folder).fileName()});
    }

    // A save that replaces a folder keeps the folder's own mode and group
    // (a show folder shared with a group stays shared, a read-only one
    // read-only); a new show folder takes the mode any new folder takes.
    void saveKeepsTheFoldersOwnMode_data()
    {
        QTest::addColumn<QString>("save");  // "overwrite", "working copy" or "store"
        QTest::addColumn<int>("mode");      // the folder's before the save; the umask's result for "store"
        QTest::newRow("overwrite, shared with a group") << "overwrite" << 02775;
        QTest::newRow("overwrite, read-only") << "overwrite" << 0555;
        QTest::newRow("working copy") << "working copy" << 0750;
        QTest::newRow("store, a new folder") << "store" << 0755;
    }
    void saveKeepsTheFoldersOwnMode()
    {
        QFETCH(QString, save);
        QFETCH(int, mode);
        const mode_t mask = ::umask(022);
        f->FillScenes(2, "A");
        QCOMPARE(m()->saveCurrentShowToWorkingFolder("Shared"), 0);
        QCOMPARE(m()->archiveCurrentShow(), 0);
        Relist();
        const QString folder = save == "working copy" ? Local() : save == "store" ? Show(1) : Show(0);
        constexpr gid_t kGroup = 100;
        if (save != "store")
        {
            QCOMPARE(::chown(QFile::encodeName(folder).constData(), uid_t(-1), kGroup), 0);
            QCOMPARE(::chmod(QFile::encodeName(folder).constData(), mode_t(mode)), 0);
            // Shared, its files are the group's too.
            if (mode & S_ISGID)
                for (const QString& name : ShowFixture::Entries(folder))
                    QCOMPARE(::lchown(QFile::encodeName(folder + '/' + name).constData(), uid_t(-1), kGroup), 0);
        }
        f->FillScenes(1, "B");
        const int result = save == "overwrite"      ? m()->overwriteShow(Row(0))
                           : save == "working copy" ? m()->archiveCurrentShow()
                                                    : m()->saveCurrentShowToWorkingFolder("New");
        cStagedFolder::WaitForDiscards();
        ::umask(mask);
        QCOMPARE(result, save == "store" ? 1 : 0);
        struct stat info = {};
        QCOMPARE(::lstat(QFile::encodeName(folder).constData(), &info), 0);
        QCOMPARE(int(info.st_mode & 07777), mode);
        if (save != "store")
            QCOMPARE(info.st_gid, kGroup);
        // The files a save makes in a folder shared with a group take its
        // group, as every file made in it does.
        if (mode & S_ISGID)
            for (const QString& name : ShowFixture::Entries(folder))
            {
                QCOMPARE(::lstat(QFile::encodeName(folder + '/' + name).constData(), &info), 0);
                QVERIFY2(info.st_gid == kGroup, qPrintable(name));
            }
        QCOMPARE(ShowFixture::Entries(QFileInfo(folder).absolutePath()).filter(QRegularExpression("^\\.")),
                 QStringList());
    }

    // Another drive mounted inside a show folder or the working copy is not
    // the folder's: a save that would replace the folder refuses, naming
    // where it is mounted, and changes nothing; nothing on the drive is
    // copied or removed.  A memory file system is another device; a bind
    // mount of a folder of the same file system is the same device, a mount
    // of its own; a file bound on a file is a mount point that is no folder,
    // also where the save writes a file of that name.  A folder that is
    // itself a mount point is refused the same way.
    void saveNeverReachesOntoAMountedDrive_data()
    {
        QTest::addColumn<QString>("save");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("at");  // below the folder; "" the folder itself
        for (const char* save : {"overwrite", "working copy"})
        {
            QTest::addRow("%s, memory file system", save)
                << save << int(MountedDrive::MemoryFileSystem) << "Media/Drive";
            QTest::addRow("%s, bind mount", save) << save << int(MountedDrive::BindMount) << "Media/Drive";
            QTest::addRow("%s, a file bound on a file", save)
                << save << int(MountedDrive::FileBindMount) << "Media/take.wav";
            QTest::addRow("%s, a file bound on a scene file the save writes", save)
                << save << int(MountedDrive::FileBindMount) << "SCENE001.DAT";
            QTest::addRow("%s, the folder itself a mount point", save) << save << int(MountedDrive::BindMount) << "";
        }
    }
    void saveNeverReachesOntoAMountedDrive()
    {
        QFETCH(QString, save);
        QFETCH(int, kind);
        QFETCH(QString, at);
        f->FillScenes(2, "A");
        QCOMPARE(m()->saveCurrentShowToWorkingFolder("Kept"), 0);
        QCOMPARE(m()->archiveCurrentShow(), 0);
        Relist();
        const QString folder = save == "overwrite" ? Show(0) : Local();
        QTemporaryDir elsewhere;
        QVERIFY(LibraryFixture::Write(elsewhere.path() + "/.keep", ""));
        QVERIFY(LibraryFixture::Write(elsewhere.path() + "/take.wav", "on the drive"));
        const bool file = kind == MountedDrive::FileBindMount;
        const QString mount = at.isEmpty() ? folder : folder + '/' + at;
        MountedDrive drive(mount, MountedDrive::eKind(kind),
                           at.isEmpty() ? folder : elsewhere.path() + (file ? "/take.wav" : ""));
        if (!drive.IsMounted())
            QSKIP("Cannot mount here: run in a private mount namespace (CTest does).");
        const QString onDrive = file ? mount : mount + "/recording.wav";
        QVERIFY(LibraryFixture::Write(onDrive, "on the drive"));
        const ShowFixture::Snapshot before = ShowFixture::Tree(folder);
        f->FillScenes(1, "B");
        int result = 0;
        {
            LogCapture log;
            result = save == "overwrite" ? m()->overwriteShow(Row(0)) : m()->archiveCurrentShow();
            cStagedFolder::WaitForDiscards();
        }
        QCOMPARE(result, -6);
        QCOMPARE(m()->lastSaveFailure(), "another drive is mounted at " + mount);
        QCOMPARE(ShowFixture::Tree(folder), before);
        QCOMPARE(LibraryFixture::Read(onDrive), QByteArray("on the drive"));
        QCOMPARE(ShowFixture::Entries(QFileInfo(folder).absolutePath()), QStringList{QFileInfo(folder).fileName()});
        if (at.isEmpty())
            QVERIFY(QFile::remove(onDrive));
    }

    // A delete takes the whole show folder with the user's entries (their
    // read-only folder too), or hides nothing: it is refused before
    // anything is touched (another drive mounted at the folder or at an
    // entry in it, a folder another user owns that cannot be emptied), or,
    // when a removal fails part way, what is left comes back and stays
    // listed.  The failure names the entry.  "<show>" stands for the show's
    // folder; "whole" after: the folder as it was, listed.
    void deleteShow_data()
    {
        // "users", "foreign:", "file mount:", "folder mount:", "fail:" (an
        // unlink of that path fails), "sticky:" (another user's file in a
        // 1777 folder of a third), "closed:" (a folder closed to its owner,
        // 0000, holding another user's folder), "give-back fail:" (a folder
        // 0000 whose mode the look into the show held cannot put back),
        // "immutable:", "append-only:",
        // "chmod fail:" (a read-only folder whose chmod fails), "fail in
        // 0555:" (a file's unlink fails in a folder of that mode), "fail all
        // in 0500:" (every unlink fails), "look killed:" (Private/Inner/
        // take.wav, both folders 0000, a kill at the second open of that
        // folder to read it while the question looks: the next start finds
        // every mode as before);
        // after the kind ", statx ERRNO" (statx of that path fails; of every
        // path under SHOWS for ENOSYS), ", flags unread" (and the reading of
        // its inode flags, ENOSYS)
        QTest::addColumn<QString>("plant");
        QTest::addColumn<bool>("asUser");  // without the rights that pass over permissions
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QStringList>("after");  // the show folder's entries ("=mode" a folder's); none: gone
        QTest::newRow("the show alone") << "" << false << 0 << int(cShowManager::DELETED) << "" << QStringList{};
        QTest::newRow("the user's entries, a read-only folder among them, as a user")
            << "users" << true << 0 << int(cShowManager::DELETED) << "" << QStringList{};
        QTest::newRow("a read-only folder another user owns, as a user")
            << "foreign:Photos" << true << -6 << int(cShowManager::NOT_DELETED) << "Photos: Permission denied"
            << QStringList{"whole"};
        QTest::newRow("a file bound on a file inside")
            << "file mount:Media/take.wav" << false << -6 << int(cShowManager::NOT_DELETED)
            << "another drive is mounted at <show>/Media/take.wav" << QStringList{"whole"};
        QTest::newRow("a folder bound inside")
            << "folder mount:Media/Drive" << false << -6 << int(cShowManager::NOT_DELETED)
            << "another drive is mounted at <show>/Media/Drive" << QStringList{"whole"};
        QTest::newRow("the show folder itself a mount point")
            << "folder mount:" << false << -6 << int(cShowManager::NOT_DELETED) << "another drive is mounted at <show>"
            << QStringList{"whole"};
        QTest::newRow("a scene file's unlink fails, input/output error")
            << "fail:SCENE000.DAT" << false << -6 << int(cShowManager::PARTLY_DELETED)
            << "SCENE000.DAT: Input/output error" << QStringList{"SCENE000.DAT"};
        // What the removal would meet and not remove is seen before anything
        // is touched.
        QTest::newRow("another user's file in a sticky folder, as a user")
            << "sticky:Shared" << true << -6 << int(cShowManager::NOT_DELETED)
            << "Shared/take.wav: Operation not permitted" << QStringList{"whole"};
        QTest::newRow("a folder closed to its owner holding another user's folder, as a user")
            << "closed:Private" << true << -6 << int(cShowManager::NOT_DELETED) << "Private/Theirs: Permission denied"
            << QStringList{"whole"};
        QTest::newRow("an immutable file") << "immutable:notes.txt" << false << -6 << int(cShowManager::NOT_DELETED)
                                           << "notes.txt: Operation not permitted" << QStringList{"whole"};
        QTest::newRow("an append-only file")
            << "append-only:Logs/show.log" << false << -6 << int(cShowManager::NOT_DELETED)
            << "Logs/show.log: Operation not permitted" << QStringList{"whole"};
        // An entry whose flags cannot be read is refused with the reason,
        // never taken as removable; where statx is missing (a sandbox blocks
        // it) the inode's flags tell.
        QTest::newRow("statx fails on an immutable file, input/output error")
            << "immutable, statx EIO:notes.txt" << false << -6 << int(cShowManager::NOT_DELETED)
            << "notes.txt: Input/output error" << QStringList{"whole"};
        QTest::newRow("statx missing, an append-only file")
            << "append-only, statx ENOSYS:Logs/show.log" << false << -6 << int(cShowManager::NOT_DELETED)
            << "Logs/show.log: Operation not permitted" << QStringList{"whole"};
        QTest::newRow("statx missing and the flags unread, an immutable file")
            << "immutable, statx ENOSYS, flags unread:notes.txt" << false << -6 << int(cShowManager::NOT_DELETED)
            << "notes.txt: Function not implemented" << QStringList{"whole"};
        QTest::newRow("statx missing, a folder bound inside")
            << "folder mount, statx ENOSYS:Media/Drive" << false << -6 << int(cShowManager::NOT_DELETED)
            << "another drive is mounted at <show>/Media/Drive" << QStringList{"whole"};
        QTest::newRow("statx missing, the user's entries, as a user")
            << "users, statx ENOSYS" << true << 0 << int(cShowManager::DELETED) << "" << QStringList{};
        // A kill while the question looks into a folder closed to its owner.
        QTest::newRow("killed at the look into a 0000 folder, as a user")
            << "look killed:Private" << true << 0 << int(cShowManager::DELETED) << "" << QStringList{};
        QTest::newRow("killed at the look into a 0000 folder in a 0000 folder, as a user")
            << "look killed:Private/Inner" << true << 0 << int(cShowManager::DELETED) << "" << QStringList{};
        // Its mode is back as soon as its entries are read: killed while a
        // folder in it is read, it is as it was before any start.
        QTest::newRow("killed reading a folder in a 0000 folder, as a user")
            << "look killed:Private/Photos/." << true << 0 << int(cShowManager::DELETED) << "" << QStringList{};
        // A call that fails is told with its own reason, and every mode the
        // removal opened is put back.
        QTest::newRow("a read-only folder's chmod fails, input/output error, as a user")
            << "chmod fail:Photos" << true << -6 << int(cShowManager::NOT_DELETED) << "Photos: Input/output error"
            << QStringList{"whole"};
        QTest::newRow("an unlink fails in a read-only folder, as a user")
            << "fail in 0555:Photos/a.jpg" << true << -6 << int(cShowManager::PARTLY_DELETED)
            << "Photos/a.jpg: Input/output error" << QStringList{"Photos=555"};
        // The delete's look into the show it holds aside cannot give a
        // folder its mode back: the show comes back to its name, and the
        // next start finds the folder there and puts its mode back.
        QTest::newRow("a mode not put back in the show held, as a user")
            << "give-back fail:Private" << true << -6 << int(cShowManager::NOT_DELETED)
            << "Private: Input/output error (the earlier mode could not be put back: Private: Input/output error)"
            << QStringList{"back at the next start"};
        QTest::newRow("every unlink fails, a folder closed to others among them, as a user")
            << "fail all in 0500:Photos/a.jpg" << true << -6 << int(cShowManager::NOT_DELETED)
            << "NVDATA.DAT: Input/output error" << QStringList{"whole"};
    }
    void deleteShow()
    {
        QFETCH(QString, plant);
        QFETCH(bool, asUser);
        QFETCH(int, result);
        QFETCH(int, outcome);
        QFETCH(QString, failure);
        QFETCH(QStringList, after);
        f->FillScenes(1, "A");
        QCOMPARE(m()->saveCurrentShowToWorkingFolder("One"), 0);
        Relist();
        {
            LogCapture log;
            QCOMPARE(m()->deleteShow(2), -1);
        }
        QCOMPARE(m()->lastDeleteOutcome(), int(cShowManager::NOT_DELETED));
        const QString show = Show(0);
        const QStringList kinds = plant.section(':', 0, 0).split(", ");
        const QString kind = kinds.first();
        const QString statx = kinds.size() > 1 ? kinds.at(1).section(' ', 1) : QString();
        const auto failStatx = [&]
        {
            if (!statx.isEmpty())
                FailCalls(kinds.size() > 2 ? "statx,ioctl" : "statx",
                          statx == "ENOSYS" && kinds.size() == 2 ? Shows() + "/*" : '*' + plant.section(':', 1), statx);
        };
        const QString at = show + (plant.section(':', 1).isEmpty() ? QString() : '/' + plant.section(':', 1));
        QTemporaryDir outside;
        QVERIFY(LibraryFixture::Write(outside.path() + "/take.wav", "on the drive"));
        std::unique_ptr<MountedDrive> drive;
        if (kind == "users")
            QVERIFY(PlantUsersEntries(show, outside.path()));
        else if (kind == "foreign")
            QVERIFY(QDir().mkpath(at) && LibraryFixture::Write(at + "/a.jpg", "the user's") &&
                    ::chown(QFile::encodeName(at).constData(), 65534, 65534) == 0 &&
                    ::chmod(QFile::encodeName(at).constData(), 0555) == 0);
        else if (kind == "sticky")
            QVERIFY(QDir().mkpath(at) && LibraryFixture::Write(at + "/take.wav", "another user's") &&
                    ::chown(QFile::encodeName(at + "/take.wav").constData(), 65533, 65533) == 0 &&
                    ::chown(QFile::encodeName(at).constData(), 65534, 65534) == 0 &&
                    ::chmod(QFile::encodeName(at).constData(), 01777) == 0);
        else if (kind == "closed")
            QVERIFY(QDir().mkpath(at + "/Theirs") && LibraryFixture::Write(at + "/Theirs/take.wav", "theirs") &&
                    ::chown(QFile::encodeName(at + "/Theirs").constData(), 65534, 65534) == 0 &&
                    ::chmod(QFile::encodeName(at).constData(), 0) == 0);
        else if (kind == "look killed")
        {
            // Private/Inner, both 0000, or Private 0000 holding Photos.
            const QString inner = at.contains("Photos") ? "/Private/Photos" : "/Private/Inner";
            QVERIFY(QDir().mkpath(show + inner) && LibraryFixture::Write(show + inner + "/take.wav", "the user's") &&
                    (inner.endsWith("Photos") || ::chmod(QFile::encodeName(show + inner).constData(), 0) == 0) &&
                    ::chmod(QFile::encodeName(show + "/Private").constData(), 0) == 0);
        }
        else if (kind == "give-back fail")
            QVERIFY(QDir().mkpath(at) && LibraryFixture::Write(at + "/take.wav", "the user's") &&
                    ::chmod(QFile::encodeName(at).constData(), 0) == 0);
        else if (kind == "chmod fail" || kind.startsWith("fail in") || kind.startsWith("fail all in"))
        {
            const QString folder = kind == "chmod fail" ? at : QFileInfo(at).path();
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(LibraryFixture::Write(kind == "chmod fail" ? at + "/a.jpg" : at, "the user's"));
            const mode_t mode = kind == "chmod fail" ? 0555 : kind.section(' ', -1).toUInt(nullptr, 8);
            QVERIFY(::chmod(QFile::encodeName(folder).constData(), mode) == 0);
        }
        const int pin = kind == "immutable" ? FS_IMMUTABLE_FL : kind == "append-only" ? FS_APPEND_FL : 0;
        const auto unpin = qScopeGuard(
            [&]
            {
                StopFailing();
                if (pin != 0)
                    Pin(at, pin, false);
            });
        if (pin != 0)
        {
            QVERIFY(QDir().mkpath(QFileInfo(at).path()) && LibraryFixture::Write(at, "kept for good"));
            if (!Pin(at, pin, true))
                QSKIP("The file system here keeps no immutable or append-only flag.");
        }
        if (kind.endsWith("mount"))
        {
            drive = std::make_unique<MountedDrive>(
                at, kind == "file mount" ? MountedDrive::FileBindMount : MountedDrive::BindMount,
                kind == "file mount" ? outside.path() + "/take.wav"
                : at == show         ? show
                                     : outside.path());
            if (!drive->IsMounted())
                QSKIP("Cannot mount here: run in a private mount namespace (CTest does).");
        }
        const ShowFixture::Snapshot before = ShowFixture::Tree(show);
        if (kind == "look killed")
        {
            // The real look, ended as a kill ends it: a child killed at its
            // open of the folder, the mode changed.
            const pid_t child = ::fork();
            QVERIFY(child >= 0);
            if (child == 0)
            {
                cWithoutOverride user;
                // The second open of the folder to read it: the first
                // finds it closed, the second comes once it is opened.
                const QString folder = plant.section(':', 1);
                qputenv("NORVIK_FAILCALL", "open");
                qputenv("NORVIK_FAILCALL_PATH",
                        QFile::encodeName(show + '/' + folder + (folder.endsWith("/.") ? "" : "/.")));
                qputenv("NORVIK_FAILCALL_KILL", "2");
                m()->deleteRefusal(Row(0));
                ::_exit(0);
            }
            int status = -1;
            QCOMPARE(::waitpid(child, &status, 0), child);
            QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
            if (at.endsWith("Photos/."))
                QCOMPARE(ShowFixture::Tree(show), before);
            else
                QVERIFY(ShowFixture::Tree(show) != before);
            // The next start.
            f->Rebuild();
            QCOMPARE(ShowFixture::Tree(show), before);
            QCOMPARE(ShowFixture::Entries(Shows()), QStringList{"SHOW0000"});
            Relist();
        }
        const long made = FailuresMade();
        {
            LogCapture log;
            std::unique_ptr<cWithoutOverride> user;
            if (asUser)
                user = std::make_unique<cWithoutOverride>();
            failStatx();
            // The question asked before names what the delete will refuse.
            const bool upFront = outcome == int(cShowManager::NOT_DELETED) && !kind.contains("fail");
            QCOMPARE(m()->deleteRefusal(Row(0)), upFront ? QString(failure).replace("<show>", show) : QString());
            StopFailing();
        }
        // Asked, it leaves nothing changed: every mode its look opened is
        // back, its record gone.
        QCOMPARE(ShowFixture::Tree(show), before);
        QCOMPARE(ShowFixture::Entries(Shows()), QStringList{"SHOW0000"});
        int deleted = 0;
        {
            LogCapture log;
            std::unique_ptr<cWithoutOverride> user;
            if (asUser)
                user = std::make_unique<cWithoutOverride>();
            failStatx();
            if (kind == "fail" || kind.startsWith("fail in"))
                FailCalls("unlink", '*' + QFileInfo(plant.section(':', 1)).fileName(), "EIO");
            else if (kind.startsWith("fail all in"))
                FailCalls("unlink", "*", "EIO");
            else if (kind == "chmod fail")
                FailCalls("fchmodat", '*' + plant.section(':', 1), "EIO");
            else if (kind == "give-back fail")
                FailCalls("fchmod", "*/.SHOW0000-held-*/" + plant.section(':', 1), "EIO");
            deleted = m()->deleteShow(Row(0));
            const bool failed = FailuresMade() > made;
            StopFailing();
            QVERIFY(failed || (!kind.contains("fail") && statx.isEmpty()));
            // The log tells the true reason of a delete refused.
            if (outcome == int(cShowManager::NOT_DELETED))
                QCOMPARE(log.count("deleteShow Not deleted: " + show + ": " + QString(failure).replace("<show>", show)),
                         1);
            QCOMPARE(log.count("Invalid path"), 0);
        }
        QCOMPARE(deleted, result);
        QCOMPARE(m()->lastDeleteOutcome(), outcome);
        QCOMPARE(m()->lastSaveFailure(), QString(failure).replace("<show>", show));
        if (after.isEmpty())
        {
            QCOMPARE(ShowFixture::Entries(Shows()), QStringList{});
            QCOMPARE(Names(), QStringList{});
        }
        else if (after == QStringList{"back at the next start"})
        {
            // Left opened (0500), recorded; the next start puts it back.
            QCOMPARE(ShowFixture::Tree(show).value("Private"), QByteArray("folder 500"));
            f->Rebuild();
            QCOMPARE(ShowFixture::Tree(show), before);
            QCOMPARE(ShowFixture::Entries(Shows()), QStringList{"SHOW0000"});
        }
        else if (after == QStringList{"whole"})
        {
            QCOMPARE(ShowFixture::Tree(show), before);
            QCOMPARE(ShowFixture::Entries(Shows()), QStringList{"SHOW0000"});
            QCOMPARE(Names(), QStringList{"One"});
        }
        else
        {
            QStringList names;
            for (const QString& entry : after)
            {
                names << entry.section('=', 0, 0);
                if (entry.contains('='))
                    QCOMPARE(ShowFixture::Tree(show).value(names.last()), "folder " + entry.section('=', 1).toLatin1());
            }
            QCOMPARE(ShowFixture::Entries(show), names);
            QCOMPARE(ShowFixture::Entries(Shows()), QStringList{"SHOW0000"});
            QCOMPARE(Names(), QStringList{"SHOW0000"});
        }
        QCOMPARE(LibraryFixture::Read(outside.path() + "/take.wav"), QByteArray("on the drive"));
    }

    // A start puts back a mode a look's record names only for a folder it
    // can prove the look opened: reached from the show folder named (or the
    // one of the device and inode the record names: a show given another
    // number) without a link, the very folder (device and inode), its mode
    // the one the look left, and putting it back takes away no more than
    // the owner's read and search the look adds.  Anything else is left as
    // it is and said once.  A victim folder outside ("victim/.ssh", 0700)
    // keeps its mode.  SHOW0009 holds Private and Other; "{NAME}" in a line
    // stands for that folder's device and inode.
    void putBackLookedModes_data()
    {
        QTest::addColumn<QString>("plant");  // "folder", "link" (SHOW0009/l -> victim), "show link" (SHOW0009 ->
                                             // victim), "renumbered" (the record names SHOW0003)
        QTest::addColumn<bool>("root");      // the record names SHOW0009 by its device and inode
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("mode");         // Private's before the start
        QTest::addColumn<QString>("checked");  // the folder whose mode is checked after
        QTest::addColumn<int>("after");
        QTest::addColumn<int>("said");  // lines saying what was left as it is
        QTest::newRow("the look's own record")
            << "folder" << true << "0 500 {Private} Private" << 0500 << "Private" << 0 << 0;
        QTest::newRow("the show given another number")
            << "renumbered" << true << "0 500 {Private} Private" << 0500 << "Private" << 0 << 0;
        QTest::newRow("a planted record through a link")
            << "link" << true << "200 700 {.ssh} l/.ssh" << 0500 << "victim/.ssh" << 0700 << 1;
        QTest::newRow("a planted record, the show folder a link")
            << "show link" << false << "200 700 {.ssh} .ssh" << 0500 << "victim/.ssh" << 0700 << 1;
        QTest::newRow("a widened mode") << "folder" << true << "777 700 {Private} Private" << 0700 << "Private" << 0700
                                        << 1;
        QTest::newRow("a changed mode") << "folder" << true << "0 750 {Private} Private" << 0750 << "Private" << 0750
                                        << 1;
        QTest::newRow("another inode") << "folder" << true << "0 500 {Other} Private" << 0500 << "Private" << 0500 << 1;
        QTest::newRow("a bad line") << "folder" << true << "0 500 {Private} ./Private" << 0500 << "Private" << 0500
                                    << 1;
    }
    void putBackLookedModes()
    {
        QFETCH(QString, plant);
        QFETCH(bool, root);
        QFETCH(QString, line);
        QFETCH(int, mode);
        QFETCH(QString, checked);
        QFETCH(int, after);
        QFETCH(int, said);
        QTemporaryDir outside;
        const QString victim = outside.path() + "/victim";
        const QString show = Show(9);
        const auto chmod = [](const QString& path, int to)
        { return ::chmod(QFile::encodeName(path).constData(), mode_t(to)) == 0; };
        QVERIFY(QDir().mkpath(victim + "/.ssh") && LibraryFixture::Write(victim + "/.ssh/id", "the victim's"));
        QVERIFY(chmod(victim + "/.ssh", 0700) && chmod(victim, 0750));
        if (plant == "show link")
            QVERIFY(QFile::link(victim, show));
        else
            QVERIFY(QDir().mkpath(show + "/Private") && QDir().mkpath(show + "/Other") &&
                    LibraryFixture::Write(show + "/Private/take.wav", "the user's"));
        if (plant == "link")
            QVERIFY(QFile::link(victim, show + "/l"));
        const auto restore = qScopeGuard([&] { chmod(show + "/Private", 0700); });
        if (plant != "show link")
            QVERIFY(chmod(show + "/Private", mode));
        const auto id = [](const QString& path)
        {
            struct stat info = {};
            ::stat(QFile::encodeName(path).constData(), &info);
            return QString::number(qulonglong(info.st_dev)) + ' ' + QString::number(qulonglong(info.st_ino));
        };
        QString text = root ? "root " + id(show) + '\n' : QString();
        text += QString(line)
                    .replace("{Private}", id(show + "/Private"))
                    .replace("{Other}", id(show + "/Other"))
                    .replace("{.ssh}", id(victim + "/.ssh")) +
                '\n';
        const QString record = Shows() + (plant == "renumbered" ? "/.SHOW0003-look-AbCdEf" : "/.SHOW0009-look-AbCdEf");
        QVERIFY(LibraryFixture::Write(record, text.toUtf8()));
        const ShowFixture::Snapshot before = ShowFixture::Tree(outside.path());
        {
            LogCapture log;
            f->Rebuild();
            QCOMPARE(log.count("PutBackLookedModes Left as it is, not proved to be what a look opened"), said);
        }
        const QString folder = checked.startsWith("victim") ? outside.path() + '/' + checked : show + '/' + checked;
        struct stat info = {};
        QCOMPARE(::lstat(QFile::encodeName(folder).constData(), &info), 0);
        QCOMPARE(int(info.st_mode & 07777), after);
        if (checked.startsWith("victim"))
            QCOMPARE(ShowFixture::Tree(outside.path()), before);
        QVERIFY(!QFileInfo::exists(record));
        // Said once: the next start finds nothing to say.
        LogCapture log;
        f->Rebuild();
        QCOMPARE(log.count("PutBackLookedModes"), 0);
    }

    // Another program swaps a folder closed to its owner for a link to a
    // folder outside at a step of the look: the look changes nothing
    // through the link, and the folder it opened gets its mode back
    // wherever it went (Moved).  Private (0000) of SHOW0000; the victim
    // 0750.
    void lookChangesNothingThroughALink_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("once listed") << "listed"
                                     << "Private: Not a directory";
        QTest::newRow("once opened") << "opened"
                                     << "";
        QTest::newRow("once recorded") << "recorded"
                                       << "";
        QTest::newRow("once its mode changed") << "changed"
                                               << "";
        QTest::newRow("once read") << "read"
                                   << "";
    }
    void lookChangesNothingThroughALink()
    {
        QFETCH(QString, step);
        QFETCH(QString, refusal);
        f->FillScenes(1, "A");
        QCOMPARE(m()->saveCurrentShowToWorkingFolder("One"), 0);
        Relist();
        QTemporaryDir outside;
        const QString victim = outside.path() + "/victim";
        const QString show = Show(0);
        // Moved aside in its own folder: a folder closed to its owner cannot
        // be moved to another.
        const QString moved = show + "/Moved";
        QVERIFY(QDir().mkpath(victim) && LibraryFixture::Write(victim + "/keep.txt", "the victim's"));
        QVERIFY(::chmod(QFile::encodeName(victim).constData(), 0750) == 0);
        QVERIFY(QDir().mkpath(show + "/Private") && LibraryFixture::Write(show + "/Private/take.wav", "the user's"));
        QVERIFY(::chmod(QFile::encodeName(show + "/Private").constData(), 0) == 0);
        const auto restore = qScopeGuard(
            [&]
            {
                SetLookStepHook({});
                ::chmod(QFile::encodeName(moved).constData(), 0700);
                ::chmod(QFile::encodeName(show + "/Private").constData(), 0700);
            });
        const ShowFixture::Snapshot before = ShowFixture::Tree(victim);
        bool swapped = false;
        SetLookStepHook(
            [&](const char* at, const QString& entry)
            {
                if (swapped || step != at || entry != "Private")
                    return;
                swapped = QDir().rename(show + "/Private", moved) && QFile::link(victim, show + "/Private");
            });
        QString answer;
        {
            LogCapture log;
            cWithoutOverride user;
            answer = m()->deleteRefusal(Row(0));
        }
        SetLookStepHook({});
        QVERIFY(swapped);
        QCOMPARE(answer, refusal);
        QCOMPARE(ShowFixture::Tree(victim), before);
        struct stat info = {};
        QCOMPARE(::lstat(QFile::encodeName(victim).constData(), &info), 0);
        QCOMPARE(int(info.st_mode & 07777), 0750);
        QCOMPARE(::lstat(QFile::encodeName(moved).constData(), &info), 0);
        QCOMPARE(int(info.st_mode & 07777), 0);
        QCOMPARE(ShowFixture::Entries(Shows()), QStringList{"SHOW0000"});
    }

    // What a delete's question names beside the show: everything of its
    // folder but the application's files.
    void usersEntriesOfAShow()
    {
        f->FillScenes(2, "A");
        f->FillLibraries(1, "L");
        QCOMPARE(m()->saveCurrentShowToWorkingFolder("Tour Gig"), 0);
        Relist();
        QCOMPARE(m()->usersEntries(Row(0)), QStringList{});
        QTemporaryDir outside;
        QVERIFY(PlantUsersEntries(Show(0), outside.path()));
        QCOMPARE(m()->usersEntries(Row(0)),
                 (QStringList{".hidden", ".notes-save-AbCdEf", ".SCENE000.DAT-save-LinkAb",
                              ".SCENE001.DAT-save-FolDer/", "Empty/", "LIB0001.DAT", "Link to notes", "Locked/",
                              "My notes.txt", "Nowhere", "NVDATA.DAT.abcdef", "Outside", "Photos/", "pipe",
                              "SCENE001.DAT.backup", "SCENE003.DAT/", "SHOW.DAT.backup"}));
        QCOMPARE(m()->usersEntries(5), QStringList{});
    }

    // A show folder that is a link is not listed (its number stays taken),
    // and nothing is written through a link planted after the list was
    // read: not the rename's header, not an overwrite, not a delete.
    void linkedShowFolderIsNeverWritten()
    {
        QTemporaryDir outside;
        QVERIFY(LibraryFixture::Write(outside.path() + "/SHOW.DAT", Header("Outside")));
        QVERIFY(LibraryFixture::Write(outside.path() + "/keep.txt", "keep"));
        QVERIFY(QFile::link(outside.path(), Show(5)));
        LogCapture log;
        QCOMPARE(m()->saveCurrentShowToWorkingFolder("One"), 0);
        QCOMPARE(m()->saveCurrentShowToWorkingFolder("Two"), 1);
        log.clear();
        Relist();
        QCOMPARE(Names(), (QStringList{"One", "Two"}));
        QCOMPARE(log.count("GetShowDirsAndNames Linked show folder skipped: " + Show(5)), 1);

        QVERIFY(QDir().rename(Show(1), mWork.path() + "/moved"));
        QVERIFY(QFile::link(outside.path(), Show(1)));
        m()->renameShow("Renamed", Row(1));
        QCOMPARE(m()->overwriteShow(Row(1)), -6);
        QCOMPARE(m()->deleteShow(Row(1)), -6);
        QCOMPARE(ShowFixture::Entries(outside.path()), (QStringList{"SHOW.DAT", "keep.txt"}));
        QCOMPARE(LibraryFixture::Read(outside.path() + "/SHOW.DAT"), Header("Outside"));
        QVERIFY(QFileInfo(Show(1)).isSymLink());
        QVERIFY(QFileInfo(Show(5)).isSymLink());
        QCOMPARE(m()->saveCurrentShowToWorkingFolder("Three"), 2);
        QVERIFY(QDir(mWork.path() + "/moved").removeRecursively());
    }

    // Entries of a show folder that are not regular files are never opened
    // in a way that waits: the manager starts, lists the show by its folder
    // name and logs what it skipped.
    void nonRegularEntriesNeverBlock_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO") << "fifo";
        QTest::newRow("link to a FIFO") << "link to fifo";
        QTest::newRow("folder") << "folder";
        QTest::newRow("link to a device") << "link to device";
    }
    void nonRegularEntriesNeverBlock()
    {
        QFETCH(QString, kind);
        QTemporaryDir other;
        const auto plant = [&](const QString& path)
        {
            const QString fifo = other.path() + "/fifo";
            if (kind == "fifo")
                return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
            if (kind == "folder")
                return QDir().mkpath(path);
            if (kind == "link to device")
                return QFile::link("/dev/zero", path);
            return (QFileInfo::exists(fifo) || ::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0) &&
                   QFile::link(fifo, path);
        };
        QVERIFY(QDir().mkpath(Show(3)));
        QVERIFY(plant(Show(3) + "/SHOW.DAT"));
        QVERIFY(plant(Show(3) + "/NVDATA.DAT"));
        QVERIFY(QDir().mkpath(Local()));
        QVERIFY(plant(Local() + "/NVDATA.DAT"));
        LogCapture log;
        f->Rebuild();
        QCOMPARE(Names(), QStringList{"SHOW0003"});
        QCOMPARE(log.count("LoadFromFile Not a regular file, skipped: " + Show(3) + "/SHOW.DAT"), 1);
        QCOMPARE(m()->recallShow(Row(3)), -2);
        QVERIFY(QFileInfo::exists(Show(3) + "/SHOW.DAT"));
    }

    // What a save or delete cut short left: a folder moved aside whose
    // replacement never arrived comes back, the rest goes; none is listed.
    void startResolvesLeftovers()
    {
        f->FillScenes(2, "A");
        QCOMPARE(m()->saveCurrentShowToWorkingFolder("Aside"), 0);
        const auto show = ShowFixture::Snap(Show(0));
        QVERIFY(QDir().rename(Show(0), Shows() + "/.SHOW0000-old-Ab12Cd"));
        QVERIFY(QDir().mkpath(Shows() + "/.SHOW0001-save-Ef34Gh"));
        QVERIFY(QDir().mkpath(Shows() + "/.SHOW0002-delete-Ij56Kl"));
        QVERIFY(QDir().mkpath(QFileInfo(Local()).absolutePath() + "/.CurrentShow-save-Mn78Op"));
        Relist();
        QCOMPARE(Names(), QStringList{});
        {
            LogCapture log;
            f->Rebuild();
        }
        QCOMPARE(ShowFixture::Entries(Shows()), QStringList{"SHOW0000"});
        QVERIFY(ShowFixture::Snap(Show(0)) == show);
        QCOMPARE(ShowFixture::Entries(QFileInfo(Local()).absolutePath()), QStringList{"CurrentShow"});
        QCOMPARE(Names(), QStringList{"Aside"});
    }

    // A command killed while it held a show folder aside: the start brings
    // the show back to its name, after what the command left beside it (a
    // save's staging, the folder moved aside by a swap in two renames);
    // one whose name another show took goes to the first free number, told
    // as a command's give-back tells it; the empty folder that only
    // reserved a hidden name goes.
    void startBringsBackHeldShows()
    {
        const auto plant = [&](const QString& folder, const QByteArray& name)
        {
            return QDir().mkpath(Shows() + '/' + folder) &&
                   LibraryFixture::Write(Shows() + '/' + folder + "/SHOW.DAT", Header(name));
        };
        QVERIFY(plant(".SHOW0001-held-Ab12Cd", "Held"));
        QVERIFY(QDir().mkpath(Shows() + "/..SHOW0001-held-Ab12Cd-save-Ef34Gh"));
        QVERIFY(plant("..SHOW0002-held-Ij56Kl-old-Mn78Op", "Swapped"));
        QVERIFY(QDir().mkpath(Shows() + "/..SHOW0002-held-Ij56Kl-save-Op90Qr"));
        QVERIFY(plant("SHOW0003", "Taken"));
        QVERIFY(plant(".SHOW0003-held-St12Uv", "Waiting"));
        QVERIFY(QDir().mkpath(Shows() + "/.SHOW0004-held-Wx34Yz"));
        QVERIFY(plant("SHOW0004", "Four"));
        ReportedErrors errors;
        {
            LogCapture log;
            f->Rebuild();
        }
        QCOMPARE(ShowFixture::Entries(Shows()),
                 (QStringList{"SHOW0000", "SHOW0001", "SHOW0002", "SHOW0003", "SHOW0004"}));
        QCOMPARE(Names(), (QStringList{"Four", "Held", "Swapped", "Taken", "Waiting"}));
        QCOMPARE(cShowManager::ShowNameFromFolder(Show(0)), QString("Waiting"));
        QCOMPARE(errors.all(),
                 QStringList{"Shows|\"Waiting\" could not go back to SHOW0003 (File exists): it is now SHOW0000."});
    }

    // A command on SHOW0000 killed while it held the show aside, and a new
    // show stored at that number before the next start (the real code, a
    // child process killed at the step between its look and its act): the
    // start gives the held show the first free number and says so; nothing
    // stays hidden, and the next start says nothing.
    void startGivesAHeldShowWhoseNumberWasTakenAFreeOne()
    {
        f->FillScenes(2, "H");
        QCOMPARE(m()->saveCurrentShowToWorkingFolder("Held"), 0);
        Relist();
        const ShowFixture::Snapshot held = ShowFixture::Tree(Show(0));
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0)
        {
            // The first step comes before the hold, the second once held.
            int steps = 0;
            m()->SetStepHook(
                [&steps]
                {
                    if (++steps == 2)
                        ::kill(::getpid(), SIGKILL);
                });
            m()->recallShowNamed(0, "Held");
            ::_exit(1);
        }
        int status = -1;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFSIGNALED(status));
        QCOMPARE(ShowFixture::Entries(Shows()).filter(QRegularExpression("^\\.SHOW0000-held-[A-Za-z0-9]{6}$")).size(),
                 1);
        QVERIFY(!QFileInfo::exists(Show(0)));
        f->FillScenes(1, "N");
        QCOMPARE(m()->saveCurrentShowToWorkingFolder("New"), 0);
        ReportedErrors errors;
        {
            LogCapture log;
            f->Rebuild();
        }
        QCOMPARE(ShowFixture::Entries(Shows()), (QStringList{"SHOW0000", "SHOW0001"}));
        QCOMPARE(cShowManager::ShowNameFromFolder(Show(0)), QString("New"));
        QCOMPARE(ShowFixture::Tree(Show(1)), held);
        QCOMPARE(Names(), (QStringList{"Held", "New"}));
        QCOMPARE(errors.all(),
                 QStringList{"Shows|\"Held\" could not go back to SHOW0000 (File exists): it is now SHOW0001."});
        errors.clear();
        {
            LogCapture log;
            f->Rebuild();
        }
        QCOMPARE(errors.all(), QStringList{});
        QCOMPARE(ShowFixture::Entries(Shows()), (QStringList{"SHOW0000", "SHOW0001"}));
    }

    // Where two names cannot be swapped in one step (exFAT, NFS: a swap
    // refused as unsupported), an overwrite replaces the show in two
    // renames; when the removal of the folder it retired then fails (an
    // input/output error), the next start removes that folder as retired:
    // the show stays the one written, nothing hidden is brought back, and
    // nothing is told.
    void startRemovesAFolderAnOverwriteRetired()
    {
        f->FillScenes(1, "A");
        QCOMPARE(m()->saveCurrentShowToWorkingFolder("Gig"), 0);
        Relist();
        f->FillScenes(4, "B");
        const long before = FailuresMade();
        QVERIFY2(before >= 0, "the failcall library is not preloaded");
        // The swap of the staging and the held show refused as unsupported;
        // the unlink of the retired folder's SHOW.DAT (named in its folder)
        // failing.
        FailCalls("exchange=EINVAL,unlink", "*SHOW[.0]*", "EIO");
        {
            LogCapture log;
            QCOMPARE(m()->overwriteShowNamed(0, "Gig"), int(cShowManager::SUCCESS));
            cStagedFolder::WaitForDiscards();
        }
        StopFailing();
        QVERIFY(FailuresMade() > before + 1);
        const QStringList left = ShowFixture::Entries(Shows()).filter(QRegularExpression("^\\."));
        QCOMPARE(left.size(), 1);
        QCOMPARE(cSceneManager::ListSceneFiles(Show(0)).size(), 4);
        ReportedErrors errors;
        {
            LogCapture log;
            f->Rebuild();
        }
        QCOMPARE(ShowFixture::Entries(Shows()), QStringList{"SHOW0000"});
        QCOMPARE(cSceneManager::ListSceneFiles(Show(0)).size(), 4);
        QCOMPARE(Names(), QStringList{"Gig"});
        QCOMPARE(errors.all(), QStringList{});
    }

    // A read-only drive mounted over the working folder, then removed: once
    // the folder is valid again its shows are listed, whichever comes first,
    // the drive's notice or a rebuild of the list (a page's look at the
    // folder).
    void showsListedOnceADriveOverTheWorkingFolderGoes_data()
    {
        QTest::addColumn<bool>("noticeFirst");
        QTest::newRow("the drive's notice first") << true;
        QTest::newRow("the list's rebuild first") << false;
    }
    void showsListedOnceADriveOverTheWorkingFolderGoes()
    {
        QFETCH(bool, noticeFirst);
        f->FillScenes(1, "A");
        QCOMPARE(m()->saveCurrentShowToWorkingFolder("Alpha"), 0);
        QCOMPARE(m()->saveCurrentShowToWorkingFolder("Bravo"), 1);
        Relist();
        QCOMPARE(Names(), (QStringList{"Alpha", "Bravo"}));
        {
            MountedDrive drive(mWork.path(), MountedDrive::ReadOnlyMemoryFileSystem);
            if (!drive.IsMounted())
                QSKIP("Cannot mount here: run in a private mount namespace (CTest does).");
            emit f->io.volumeChanged(mWork.path(), true);
            QVERIFY(!f->working.workingDirIsValid());
            QCOMPARE(Names(), QStringList{});
            drive.Unmount();
            if (noticeFirst)
            {
                emit f->io.volumeChanged(mWork.path(), false);
                QCOMPARE(Names(), (QStringList{"Alpha", "Bravo"}));
                QVERIFY(m()->evaluateWorkingShowDirIsValid());
            }
            else
            {
                QVERIFY(m()->evaluateWorkingShowDirIsValid());
                emit f->io.volumeChanged(mWork.path(), false);
            }
        }
        QVERIFY(f->working.workingDirIsValid());
        QCOMPARE(f->working.workingDirProblem(), QString());
        QCOMPARE(Names(), (QStringList{"Alpha", "Bravo"}));
    }

    // Recall reads a show it cannot move aside where it is, as named: a
    // readable show of another user's in a shared sticky SHOWS (as a user),
    // a rename refused for another reason.  Gig SHOW0001 (2 scenes); the
    // live work holds 4.
    void recallReadsInPlaceWhatItCannotMove_data()
    {
        QTest::addColumn<QString>("refusal");  // "sticky", or the errno of the rename
        QTest::newRow("another user's show in a sticky SHOWS, as a user") << "sticky";
        QTest::newRow("the rename refused, permission denied") << "EACCES";
        QTest::newRow("the rename refused, another file system") << "EXDEV";
        QTest::newRow("the rename refused, read-only file system") << "EROFS";
    }
    void recallReadsInPlaceWhatItCannotMove()
    {
        QFETCH(QString, refusal);
        f->FillScenes(1, "A");
        QCOMPARE(m()->saveCurrentShowToWorkingFolder("Alpha"), 0);
        f->FillScenes(2, "G");
        QCOMPARE(m()->saveCurrentShowToWorkingFolder("Gig"), 1);
        f->FillScenes(4, "Live");
        Relist();
        const ShowFixture::Snapshot shows = ShowFixture::Tree(Shows());
        std::unique_ptr<cWithoutOverride> user;
        if (refusal == "sticky")
        {
            QDirIterator it(Show(1), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
            QCOMPARE(::chown(QFile::encodeName(Show(1)).constData(), 65534, 65534), 0);
            while (it.hasNext())
                QCOMPARE(::lchown(QFile::encodeName(it.next()).constData(), 65534, 65534), 0);
            QCOMPARE(::chown(QFile::encodeName(Shows()).constData(), 65534, 65534), 0);
            QCOMPARE(::chmod(QFile::encodeName(Shows()).constData(), 01777), 0);
            user = std::make_unique<cWithoutOverride>();
        }
        else
            FailCalls("rename", "*/SHOWS/SHOW0001", refusal);
        int result = 0;
        {
            LogCapture log;
            result = m()->recallShowNamed(1, "Gig");
        }
        user.reset();
        StopFailing();
        QCOMPARE(m()->lastChange(), QString());
        QCOMPARE(result, int(cShowManager::SUCCESS));
        QCOMPARE(f->StoredScenes(), 2);
        QCOMPARE(ShowFixture::Tree(Shows()), shows);
        QCOMPARE(::chmod(QFile::encodeName(Shows()).constData(), 0755), 0);
    }

    // A store refused part way (SHOWS made read-only while it writes, as a
    // user) cannot remove its staging then; the staging goes as soon as
    // SHOWS can be written again (its validity read again), before any
    // start.
    void refusedStoreRemovesItsStagingOnceWritable()
    {
        f->FillScenes(2, "A");
        std::unique_ptr<cWithoutOverride> user;
        int steps = 0;
        m()->SetStepHook(
            [&]
            {
                if (steps++ == 0)
                    LockFolderAsUser(Shows(), true, user);
            });
        int result = 0;
        {
            LogCapture log;
            result = m()->saveCurrentShowToWorkingFolder("Refused");
        }
        m()->SetStepHook({});
        QCOMPARE(result, int(cShowManager::CANNOT_WRITE));
        QVERIFY2(m()->lastSaveFailure().contains("Permission denied"), qPrintable(m()->lastSaveFailure()));
        const QStringList left = ShowFixture::Entries(Shows());
        QCOMPARE(left.size(), 1);
        QVERIFY2(QRegularExpression("^\\.SHOW0000-save-[A-Za-z0-9]{6}$").match(left.first()).hasMatch(),
                 qPrintable(left.first()));
        // The page reads the folder again after the command.
        QVERIFY(!f->working.evaluateWorkingDirIsValid());
        LockFolderAsUser(Shows(), false, user);
        QVERIFY(f->working.evaluateWorkingDirIsValid());
        QCOMPARE(ShowFixture::Entries(Shows()), QStringList{});
    }

    // A link of a staging leftover's name, in a working folder someone else
    // prepared, goes as a link at the start: the folder it points to stays.
    void startRemovesALeftoverLinkNotItsTarget()
    {
        QTemporaryDir outside;
        QVERIFY(LibraryFixture::Write(outside.path() + "/SHOW.DAT", "outside"));
        QVERIFY(QFile::link(outside.path(), Shows() + "/.SHOW0001-save-Ab12Cd"));
        QVERIFY(QFile::link(outside.path(), Shows() + "/.SHOW0002-delete-Ef34Gh"));
        {
            LogCapture log;
            f->Rebuild();
        }
        QCOMPARE(ShowFixture::Entries(Shows()), QStringList{});
        QCOMPARE(LibraryFixture::Read(outside.path() + "/SHOW.DAT"), QByteArray("outside"));
    }

    // A leftover the start cannot remove is told to the user, naming it and
    // why: a removal's leftover holding a read-only folder another user
    // owns, and leftovers holding another drive (a file bound on a file, as
    // an earlier version left them).  "<shows>" and "<work>" stand for the
    // folders.
    void startTellsWhatItCannotRemove_data()
    {
        // the hidden folder; "foreign:" or "mount:" the entry in it ("|" between several)
        QTest::addColumn<QString>("leftover");
        QTest::addColumn<QString>("told");
        const QString tail = ". It stays where it is; each start tries again.";
        const QString head =
            "Clean-up Error|A hidden leftover of an earlier delete, save or copy could not be removed: ";
        QTest::newRow("a removal's leftover in SHOWS, another user's read-only folder in it, as a user")
            << "foreign:<shows>/.SHOW0002-delete-Ab12Cd/Photos"
            << head + "<shows>/.SHOW0002-delete-Ab12Cd: Photos/a.jpg: Permission denied" + tail;
        QTest::newRow("a save's leftover in SHOWS holding a file bound on a file")
            << "mount:<shows>/.SHOW0001-save-Ef34Gh/take.wav"
            << head + "another drive is mounted at <shows>/.SHOW0001-save-Ef34Gh/take.wav" + tail;
        QTest::newRow("a removal's leftover in the working folder holding a file bound on a file")
            << "mount:<work>/.SHOW0004-delete-Ij56Kl/take.wav"
            << head + "another drive is mounted at <work>/.SHOW0004-delete-Ij56Kl/take.wav" + tail;
        QTest::newRow("a save's leftover in SHOWS holding two files bound on files, each named")
            << "mount:<shows>/.SHOW0003-save-Mn78Op/take.wav|<shows>/.SHOW0003-save-Mn78Op/Media/b.wav"
            << head +
                   "other drives are mounted at <shows>/.SHOW0003-save-Mn78Op/Media/b.wav and "
                   "<shows>/.SHOW0003-save-Mn78Op/take.wav" +
                   tail;
    }
    void startTellsWhatItCannotRemove()
    {
        QFETCH(QString, leftover);
        QFETCH(QString, told);
        const auto place = [&](QString path)
        { return path.replace("<shows>", Shows()).replace("<work>", mWork.path()); };
        const QStringList ats = place(leftover.section(':', 1)).split('|');
        const QString at = ats.first();
        QTemporaryDir outside;
        QVERIFY(LibraryFixture::Write(outside.path() + "/take.wav", "on the drive"));
        std::vector<std::unique_ptr<MountedDrive>> drives;
        if (leftover.startsWith("foreign:"))
            QVERIFY(QDir().mkpath(at) && LibraryFixture::Write(at + "/a.jpg", "the user's") &&
                    ::chown(QFile::encodeName(at).constData(), 65534, 65534) == 0 &&
                    ::chmod(QFile::encodeName(at).constData(), 0555) == 0);
        else
            for (const QString& path : ats)
            {
                drives.push_back(
                    std::make_unique<MountedDrive>(path, MountedDrive::FileBindMount, outside.path() + "/take.wav"));
                if (!drives.back()->IsMounted())
                    QSKIP("Cannot mount here: run in a private mount namespace (CTest does).");
            }
        ReportedErrors errors;
        {
            LogCapture log;
            cWithoutOverride user;
            f->Rebuild();
        }
        QCOMPARE(errors.all(), QStringList{place(told)});
        for (const QString& path : ats)
            QVERIFY(QFileInfo::exists(path));
        QCOMPARE(LibraryFixture::Read(outside.path() + "/take.wav"), QByteArray("on the drive"));
        drives.clear();
        QVERIFY(QDir(QFileInfo(at).absolutePath()).removeRecursively());
    }

    // What a start removes: only what the application made, of the exact
    // hidden forms that carry the kind of work, left by the real code as a
    // kill leaves it (a child process that ends in the middle of the save),
    // or written here under those names.  Every file of the user's, of any
    // look, stays, and so do links and folders of a leftover's look and the
    // leftovers of the earlier forms.  "<work>", "<shows>", "<show>" (SHOW0000,
    // saved), "<local>", "<scenes>", "<library>", "<share>" and "<prefs>" (the
    // preferences file) stand for the folders; "dir:" makes a folder,
    // "link:" a link to a file outside; "<killed>" each name the killed save
    // made (so "<killed>\n" a file of that name with a newline after it).
    // A name is the application's only whole: one with a newline after a
    // reserved name is the user's.
    void startRemovesOnlyWhatItMade_data()
    {
        QTest::addColumn<QString>("killed");  // "file", "folder", "carry" or "export" killed at this path
        QTest::addColumn<QStringList>("litter");
        QTest::addColumn<QStringList>("kept");
        QTest::addColumn<bool>("asUser");  // the start without the rights that pass over permissions
        QTest::newRow("working folder") << "export:<work>/Gig.zip" << QStringList{}
                                        << QStringList{"<work>/Holiday.zip.backup",
                                                       "<work>/Tour.zip.photos",
                                                       "<work>/.notes.zip-old",
                                                       "<work>/Gig.zip.AbCdEf",
                                                       "<work>/.Gig.zip-AbCdEf",
                                                       "<work>/.Gig.zip-export-AbC",
                                                       "<work>/.Gig.zip-save-AbCdEf",
                                                       "dir:<work>/.Tour.zip-export-AbCdEf",
                                                       "link:<work>/.Tour.zip-export-LinkAb"}
                                        << false;
        QTest::newRow("working folder, a newline after a reserved name")
            << "export:<work>/Tour.zip"
            << QStringList{"dir:<work>/.SHOW0001-delete-Ab12Cd", "dir:<work>/.SHOW0002-delete-Ef34Gh",
                           "<work>/.SHOW0002-delete-Ef34Gh/SCENE000.DAT"}
            << QStringList{"dir:<work>/.SHOW0001-delete-Ab12Cd\n",
                           "dir:<work>/.SHOW0003-delete-Ij56Kl\n",
                           "<work>/.SHOW0003-delete-Ij56Kl\n/notes.txt",
                           "dir:<work>/.SHOWabcd-delete-Ab12Cd",
                           "dir:<work>/.show0001-delete-Ab12Cd",
                           "dir:<work>/.Showreel-delete-Ab12Cd",
                           "<killed>\n"}
            << false;
        QTest::newRow("show folder") << "file:<show>/SHOW.DAT" << QStringList{"<show>/.NVDATA.DAT-save-Ab12Cd"}
                                     << QStringList{"<show>/SHOW.DAT.backup",
                                                    "<show>/NVDATA.DAT.abcdef",
                                                    "<show>/.SHOW.DAT-saved-AbCdEf",
                                                    "<show>/.SHOW.DAT-save-AbCdE",
                                                    "<show>/.SHOW.DAT-save-AbCdEf.x",
                                                    "<show>/.notes-save-AbCdEf",
                                                    "<show>/.SCENEabc.DAT-save-AbCdEf",
                                                    "link:<show>/.SCENE000.DAT-save-LinkAb",
                                                    "dir:<show>/.SCENE001.DAT-save-FolDer"}
                                     << false;
        // A save of the show cut short after it carried the user's
        // read-only folder into its staging folder: the start removes the
        // staging folder whole, as a user can.
        QTest::newRow("show folder carried, as a user")
            << "carry:<show>" << QStringList{} << QStringList{"<show>/My notes.txt", "locked:<show>/Locked"} << true;
        QTest::newRow("shows") << "folder:<shows>/SHOW0001" << QStringList{"dir:<shows>/.SHOW0002-delete-Ij56Kl"}
                               << QStringList{"dir:<shows>/My show",
                                              "dir:<shows>/.My show-notes",
                                              "dir:<shows>/.My show-old-x",
                                              "dir:<shows>/.SHOW0003-old-AbCdEfG",
                                              "dir:<shows>/.SHOW0004-older-AbCdEf",
                                              "<shows>/.SHOW0005-save-AbCdEf"}
                               << false;
        // A removal the user asked for, cut short: the start finishes it,
        // the user's read-only folders in it too, as a user can.
        QTest::newRow("removals' leftovers holding read-only folders, as a user")
            << "folder:<shows>/SHOW0001"
            << QStringList{"dir:<shows>/.SHOW0002-delete-Ij56Kl", "locked:<shows>/.SHOW0002-delete-Ij56Kl/Photos",
                           "dir:<work>/.SHOW0003-delete-Mn78Op", "locked:<work>/.SHOW0003-delete-Mn78Op/Photos"}
            << QStringList{} << true;
        // Hidden folders of the user's in SHOWS, of a leftover's form but
        // for no show folder's name (or of a kind never made there): kept
        // where they are, with what they hold.
        QTest::newRow("shows, the user's hidden folders")
            << "folder:<shows>/SHOW0001" << QStringList{}
            << QStringList{"dir:<shows>/.Notes-save-Ab12Cd",         "<shows>/.Notes-save-Ab12Cd/notes.txt",
                           "dir:<shows>/.Tour photos-delete-Ab12Cd", "<shows>/.Tour photos-delete-Ab12Cd/a.jpg",
                           "dir:<shows>/.My show-import-Ab12Cd",     "<shows>/.My show-import-Ab12Cd/SHOW.DAT",
                           "dir:<shows>/.Backup-old-Ab12Cd",         "<shows>/.Backup-old-Ab12Cd/SHOW.DAT",
                           "dir:<shows>/.SHOW0006-import-Ab12Cd",    "<shows>/.SHOW0006-import-Ab12Cd/SHOW.DAT"}
            << false;
        QTest::newRow("scenes, library, working copy, share, preferences")
            << "file:<scenes>/SCENE001.DAT"
            << QStringList{"<local>/.SCENE002.DAT-save-XTQvlU", "<library>/.LIB000.DAT-save-IjeBrb",
                           "<share>/.ShowB.zip-save-ZxCvBn", "<prefs-folder>/.<prefs-name>-save-HjKlMn"}
            << QStringList{"<scenes>/notes.backup",          "<scenes>/SCENE001.DAT.pMrVAZ",
                           "<library>/LIB000.DAT.IjeBrb",    "<scenes>/readme.txt.AbCdEf",
                           "<local>/SCENE002.DAT.XTQvlU",    "<share>/ShowB.zip",
                           "<share>/ShowB.zip.ZxCvBn",       "<prefs-folder>/<prefs-name>.HjKlMn",
                           "<scenes>/.readme-save-AbCdEf",   "<library>/.LIB0000.DAT-save-AbCdEf",
                           "<local>/.LIBxyz.DAT-save-AbCdEf"}
            << false;
    }
    void startRemovesOnlyWhatItMade()
    {
        QFETCH(QString, killed);
        QFETCH(QStringList, litter);
        QFETCH(QStringList, kept);
        QFETCH(bool, asUser);
        f->FillScenes(2, "A");
        QCOMPARE(m()->saveCurrentShowToWorkingFolder("Kept"), 0);
        const QString prefs = QSettings().fileName();
        QVERIFY(QDir().mkpath(QFileInfo(prefs).absolutePath()));
        QVERIFY(!cFileSharer::GetShareFolder().isEmpty());
        const auto place = [&](QString path)
        {
            return path.replace("<work>", mWork.path())
                .replace("<shows>", Shows())
                .replace("<show>", Show(0))
                .replace("<local>", Local())
                .replace("<scenes>", mWork.path() + "/SCENES")
                .replace("<library>", mWork.path() + "/LIBRARY")
                .replace("<share>", cFileSharer::GetShareFolder())
                .replace("<prefs-folder>", QFileInfo(prefs).absolutePath())
                .replace("<prefs-name>", QFileInfo(prefs).fileName());
        };
        QTemporaryDir outside;
        QVERIFY(LibraryFixture::Write(outside.filePath("target"), "outside"));
        const auto plant = [&](const QString& entry)
        {
            if (entry.startsWith("dir:"))
                return QDir().mkpath(place(entry.mid(4)));
            if (entry.startsWith("link:"))
                return QFile::link(outside.filePath("target"), place(entry.mid(5)));
            if (entry.startsWith("locked:"))
                return QDir().mkpath(place(entry.mid(7))) &&
                       LibraryFixture::Write(place(entry.mid(7)) + "/file", "locked away") &&
                       ::chmod(QFile::encodeName(place(entry.mid(7))).constData(), 0555) == 0;
            return LibraryFixture::Write(place(entry), "bytes");
        };
        const auto path = [&](const QString& entry) { return place(entry.mid(entry.indexOf(':') + 1)); };
        const auto there = [](const QString& at) { return QFileInfo(at).exists() || QFileInfo(at).isSymLink(); };
        for (const QString& entry : litter + kept)
            QVERIFY2(entry.startsWith("<killed>") || plant(entry), qPrintable(entry));
        // The real code, ended as a kill ends it: a child process that leaves
        // in the middle of the save without a step of clean-up.
        const QString target = place(killed.mid(killed.indexOf(':') + 1));
        const QString folder = QFileInfo(target).absolutePath();
        const QStringList before = ShowFixture::Entries(folder);
        const QStringList recordsBefore = ShowFixture::Entries(cFileIO::GetAppLocalDataPath() + "/ExportStaging");
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0)
        {
            if (killed.startsWith("file:"))
            {
                cStagedFile file(target);
                if (file.Open() && file.Write(QByteArray(4096, 'n')))
                    ::_exit(0);
            }
            else if (killed.startsWith("folder:"))
            {
                cStagedFolder staged(target);
                QByteArray bytes(4096, 'n');
                if (staged.IsValid() && cFileIO::SaveToFile(bytes, staged.Path() + "/SHOW.DAT") == 0)
                    ::_exit(0);
            }
            else if (killed.startsWith("carry:"))
            {
                // Killed after the user's entries came through.
                cStagedFolder staged(target);
                if (staged.IsValid() && staged.CarryRest([](const QString&, eEntryKind) { return false; }) &&
                    QFileInfo(staged.Path() + "/Locked/file").isFile())
                    ::_exit(0);
            }
            else if (killed.startsWith("export:"))
            {
                try
                {
                    cZipHelper::ZipDirectory(Show(0), target,
                                             [](double done)
                                             {
                                                 if (done > 0 && done < 1)
                                                     ::_exit(0);
                                             });
                }
                catch (...)
                {
                }
            }
            ::_exit(1);
        }
        int status = -1;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
        QStringList made = ShowFixture::Entries(folder);
        for (const QString& name : before)
            made.removeOne(name);
        QVERIFY2(!made.isEmpty(), "the killed save left nothing");
        for (const QString& name : made)
        {
            QVERIFY2(name.startsWith('.'), qPrintable(name));
            litter << folder + '/' + name;
        }
        // The user's files named like them, a character after.
        QStringList named;
        for (const QString& entry : kept)
            for (const QString& name : made)
                if (entry.startsWith("<killed>"))
                    named << folder + '/' + QString(entry).replace("<killed>", name);
        kept.removeIf([](const QString& entry) { return entry.startsWith("<killed>"); });
        for (const QString& entry : named)
            QVERIFY2(plant(entry), qPrintable(entry));
        kept << named;
        {
            LogCapture log;
            std::unique_ptr<cWithoutOverride> user;
            if (asUser)
                user = std::make_unique<cWithoutOverride>();
            f->Rebuild();
        }
        for (const QString& entry : litter)
            QVERIFY2(!there(path(entry)), qPrintable(entry));
        for (const QString& entry : kept)
            QVERIFY2(there(path(entry)), qPrintable(entry));
        QCOMPARE(ShowFixture::Entries(cFileIO::GetAppLocalDataPath() + "/ExportStaging"), recordsBefore);
        QDir().rmdir(cFileIO::GetAppLocalDataPath() + "/ExportStaging");
        QCOMPARE(Names(), QStringList{"Kept"});
        for (const QString& entry : kept)
        {
            const QString at = path(entry);
            if (QFileInfo(at).isDir() && !QFileInfo(at).isSymLink())
                QDir(at).removeRecursively();
            else
                QFile::remove(at);
        }
    }

    // Another live copy that holds the working folder's lock is at work
    // there: a start (every manager's recovery) leaves its held show, its
    // taken scene file, its save's staging and its look record alone, and
    // the folder is told as in use.  Once that copy is gone (killed: its
    // lock left behind), the next start takes the lock over and resolves
    // them.  "<shows>", "<scenes>", "<library>" stand for the folders.
    void startLeavesAnotherCopysWork_data()
    {
        QTest::addColumn<QStringList>("work");  // what the other copy has under way
        const QString held = "<shows>/.SHOW0000-held-AbCdEf";
        const QString taken = "<scenes>/.SCENE001.DAT-take-AbCdEf";
        const QString staged = "<library>/.LIB000.DAT-save-IjeBrb";
        const QString look = "<shows>/.SHOW0002-look-AbCdEf";
        QTest::newRow("a held show") << QStringList{held};
        QTest::newRow("a taken scene file") << QStringList{taken};
        QTest::newRow("a save's staging") << QStringList{staged};
        QTest::newRow("a look record") << QStringList{look};
        QTest::newRow("all four") << QStringList{held, taken, staged, look};
    }
    void startLeavesAnotherCopysWork()
    {
        QFETCH(QStringList, work);
        const auto place = [&](QString path)
        {
            return path.replace("<shows>", Shows())
                .replace("<scenes>", mWork.path() + "/SCENES")
                .replace("<library>", mWork.path() + "/LIBRARY");
        };
        // This copy's start is the next one: it holds nothing yet.
        f.reset();
        int ready[2] = {-1, -1};
        QVERIFY(::pipe(ready) == 0);
        const pid_t other = ::fork();
        QVERIFY(other >= 0);
        if (other == 0)
        {
            ::close(ready[0]);
            cFolderLock lock;
            if (lock.Take(mWork.path()) != cFolderLock::eTake::Held || ::write(ready[1], "1", 1) != 1)
                ::_exit(1);
            for (;;)
                ::pause();
        }
        ::close(ready[1]);
        char byte = 0;
        const bool locked = ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
        auto reap = qScopeGuard(
            [other]
            {
                ::kill(other, SIGKILL);
                ::waitpid(other, nullptr, 0);
            });
        QVERIFY(locked);

        for (const QString& entry : work)
        {
            const QString at = place(entry);
            if (entry.contains("-held-"))
                QVERIFY(QDir().mkpath(at) && LibraryFixture::Write(at + "/SHOW.DAT", Header("Gig")) &&
                        LibraryFixture::Write(at + "/notes.txt", "the show's"));
            else if (entry.contains("-look-"))
            {
                // The look opened SHOW0002/Private (0000 before) to 0500.
                const QString opened = Show(2) + "/Private";
                QVERIFY(QDir().mkpath(opened));
                QVERIFY(::chmod(QFile::encodeName(opened).constData(), 0500) == 0);
                struct stat show = {};
                struct stat info = {};
                QVERIFY(::lstat(QFile::encodeName(Show(2)).constData(), &show) == 0);
                QVERIFY(::lstat(QFile::encodeName(opened).constData(), &info) == 0);
                QVERIFY(LibraryFixture::Write(at, "root " + QByteArray::number(qulonglong(show.st_dev)) + ' ' +
                                                      QByteArray::number(qulonglong(show.st_ino)) + "\n0 500 " +
                                                      QByteArray::number(qulonglong(info.st_dev)) + ' ' +
                                                      QByteArray::number(qulonglong(info.st_ino)) + " Private\n"));
            }
            else
                QVERIFY(LibraryFixture::Write(at, "the other copy's " + entry.toUtf8()));
        }
        const ShowFixture::Snapshot before = ShowFixture::Tree(mWork.path());
        {
            LogCapture log;
            f = std::make_unique<ShowFixture>(mWork.path());
        }
        QCOMPARE(ShowFixture::Tree(mWork.path()), before);
        QVERIFY(!f->working.holdsWorkingDir());
        QCOMPARE(f->working.workingDirProblem(), "The working folder " + mWork.path() +
                                                     " is in use by another copy of KX-Norvik (process " +
                                                     QString::number(other) + " on " + QSysInfo::machineHostName() +
                                                     "). Quit that copy, or choose another folder in Setup.");

        // That copy killed, its lock is stale: the next start takes it over
        // and resolves what it left.
        f.reset();
        reap.dismiss();
        QCOMPARE(::kill(other, SIGKILL), 0);
        QCOMPARE(::waitpid(other, nullptr, 0), other);
        {
            LogCapture log;
            f = std::make_unique<ShowFixture>(mWork.path());
        }
        QVERIFY(f->working.holdsWorkingDir());
        QCOMPARE(f->working.workingDirProblem(), QString());
        for (const QString& entry : work)
            QVERIFY2(!QFileInfo::exists(place(entry)), qPrintable(entry));
        if (work.contains("<shows>/.SHOW0000-held-AbCdEf"))
            QCOMPARE(LibraryFixture::Read(Show(0) + "/notes.txt"), QByteArray("the show's"));
        if (work.contains("<scenes>/.SCENE001.DAT-take-AbCdEf"))
        {
            QCOMPARE(LibraryFixture::Read(mWork.path() + "/SCENES/SCENE001.DAT"),
                     QByteArray("the other copy's <scenes>/.SCENE001.DAT-take-AbCdEf"));
            QVERIFY(QFile::remove(mWork.path() + "/SCENES/SCENE001.DAT"));
        }
        if (work.contains("<shows>/.SHOW0002-look-AbCdEf"))
        {
            struct stat info = {};
            QVERIFY(::lstat(QFile::encodeName(Show(2) + "/Private").constData(), &info) == 0);
            QCOMPARE(info.st_mode & 07777, mode_t(0));
            QVERIFY(::chmod(QFile::encodeName(Show(2) + "/Private").constData(), 0700) == 0);
        }
    }
};

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    tst_showmanager test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_showmanager.moc"
