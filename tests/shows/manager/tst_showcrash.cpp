// Crash safety of show saves: a child saves show A and show B in turn (40
// scenes and 20 libraries each) and is killed with SIGKILL at seeded random
// moments within one round of its saves; after every kill a fresh show
// manager finds the show exactly A or B (no file torn, missing or extra),
// recalls it with 0 and leaves no hidden leftover; the user's files, folder
// and link in the folder stay as they were.  The same for a new store
// (absent or complete) and for the working copy, and for a file system
// without a swap of two names (two renames, the old folder restored at
// start).  One function per kind of save, each a CTest entry of its own.
// And a table of the other folder work a kill may cut short: the removal
// of an original show folder (gone whole or whole in place, never half)
// and an export into a folder of the user's choice (nothing left there but
// the archive), each checked after the start's clean-up.
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "showfixture.h"
#include "shows/export/ziphelper.h"
#include "support/crashsave.h"
#include "support/logcapture.h"
#include "support/renamekill.h"
#include "support/splitmain.h"

namespace
{
enum eKind
{
    kOverwrite,
    kStoreNew,
    kWorkingCopy,
};

// The scenes of show A or B, made once: a child refills the live work
// from them before every save.
struct ShowScenes
{
    std::vector<std::unique_ptr<cScene>> scenes;
    explicit ShowScenes(bool a)
    {
        for (int i = 0; i < 40; ++i)
            scenes.push_back(ShowFixture::NamedScene(qPrintable(QString(a ? "A" : "B") + QString::number(i))));
    }
};

// Shows A and B of the live work, and the one save of the scenario.
void Fill(ShowFixture& f, bool a)
{
    static const ShowScenes showA(true), showB(false);
    const ShowScenes& show = a ? showA : showB;
    f.scenes->ClearSceneFlags();
    for (int i = 0; i < int(show.scenes.size()); ++i)
        f.scenes->StoreScene(*show.scenes[size_t(i)], i);
    f.FillLibraries(20, a ? "A" : "B");
    f.RenameLive(a ? "Show A" : "Show B");
}

void Save(ShowFixture& f, int kind, const QString& shows)
{
    switch (kind)
    {
        case kOverwrite: f.shows->overwriteShow(f.shows->shows()->indexForValue(1)); break;
        case kStoreNew:
            f.shows->saveCurrentShowToWorkingFolder("New");
            f.shows->RebuildShowModelAtPath(shows, false);
            f.shows->deleteShow(f.shows->shows()->indexForValue(1));
            break;
        case kWorkingCopy: f.shows->archiveCurrentShow(); break;
    }
}
}  // namespace

class tst_showcrash : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ShowFixture::UsePrivateFolders(); }

    void killedMidOverwrite() { KilledMidSave(kOverwrite, true); }
    void killedMidOverwriteWithTwoRenames() { KilledMidSave(kOverwrite, false); }
    void killedMidNewStore() { KilledMidSave(kStoreNew, true); }
    void killedMidWorkingCopy() { KilledMidSave(kWorkingCopy, true); }

    void killedMidFolderWork_data()
    {
        QTest::addColumn<QString>("work");
        QTest::newRow("removing an original show folder") << "originals";
        QTest::newRow("exporting to a chosen folder") << "export";
    }
    void killedMidFolderWork()
    {
        QFETCH(QString, work);
        const auto run = [&work](ShowFixture& f, const QString& folder)
        {
            const QString shows = folder + "/work/SHOWS";
            if (work == "originals")
            {
                // The original as a copy into the place of one makes it:
                // whole or not there (a kill may have left it whole).
                if (!QFileInfo::exists(folder + "/work/SHOW0000"))
                    cFileIO::CopyDirectory(shows + "/SHOW0000", folder + "/work/SHOW0000", 2);
                f.working.removeOriginalShows(QUrl::fromLocalFile(folder + "/work"));
            }
            else
                cZipHelper::ZipDirectory(shows + "/SHOW0000", folder + "/chosen/Show A.zip");
        };
        if (CrashSave::InChild())
        {
            qputenv("XDG_DATA_HOME", (CrashSave::Folder() + "/data").toUtf8());
            ShowFixture f(CrashSave::Folder() + "/work");
            QElapsedTimer round;
            round.start();
            run(f, CrashSave::Folder());
            CrashSave::Ready(round.elapsed());
            for (;;)
                run(f, CrashSave::Folder());
        }
        const auto made = CrashSave::MakeFolder();
        const QString folder = made->path();
        const QString shows = folder + "/work/SHOWS";
        QVERIFY(cFileIO::CreateWorkingFolder(folder + "/work"));
        QVERIFY(QDir().mkpath(folder + "/chosen"));
        qputenv("XDG_DATA_HOME", (folder + "/data").toUtf8());
        ShowFixture f(folder + "/work");
        Fill(f, true);
        QCOMPARE(f.shows->saveCurrentShowToWorkingFolder("New"), 0);
        const QStringList show = ShowFixture::Entries(shows + "/SHOW0000");
        QVERIFY(show.size() > 40);
        const int kills = CrashSave::KillRepeatedly(
            folder, 10, 20261216, CrashSave::kOneRound,
            [&]
            {
                {
                    LogCapture log;
                    f.Rebuild();
                }
                if (work == "originals")
                {
                    // Nothing hidden stays, and an original there is whole.
                    const QStringList left = ShowFixture::Entries(folder + "/work");
                    QCOMPARE(left.filter(QRegularExpression("^\\.SHOW0000-delete-")), QStringList());
                    if (left.contains("SHOW0000"))
                    {
                        QCOMPARE(ShowFixture::Entries(folder + "/work/SHOW0000"), show);
                        QVERIFY(cFileIO::CompareDirectories(folder + "/work/SHOW0000", shows + "/SHOW0000", true));
                    }
                }
                else
                {
                    const QStringList left = ShowFixture::Entries(folder + "/chosen");
                    QVERIFY2(left.isEmpty() || left == QStringList{"Show A.zip"}, qPrintable(left.join(' ')));
                }
            });
        QCOMPARE(kills, 10);
    }

private:
    void KilledMidSave(int kind, bool swap)
    {
        if (CrashSave::InChild())
        {
            const QString work = CrashSave::Folder() + "/work";
            qputenv("XDG_DATA_HOME", (CrashSave::Folder() + "/data").toUtf8());
            ShowFixture f(work);
            const QString shows = work + "/SHOWS";
            QElapsedTimer round;
            round.start();
            for (;;)
                for (bool a : {true, false})
                {
                    Fill(f, a);
                    Save(f, kind, shows);
                    if (!a && round.isValid())
                    {
                        CrashSave::Ready(round.elapsed());
                        round.invalidate();
                    }
                }
        }
        // The two shows as a whole save writes them, in the parent.
        const auto made = CrashSave::MakeFolder();
        QTemporaryDir& folder = *made;
        const QString work = folder.path() + "/work";
        const QString shows = work + "/SHOWS";
        QVERIFY(cFileIO::CreateWorkingFolder(work));
        qputenv("XDG_DATA_HOME", (folder.path() + "/data").toUtf8());
        const QString current = cFileIO::GetCurrentShowDirectory();
        ShowFixture f(work);
        ShowFixture::Snapshot snaps[2];
        for (bool a : {true, false})
        {
            Fill(f, a);
            QCOMPARE(f.shows->saveCurrentShowToWorkingFolder("New"), a ? 0 : 1);
            f.shows->archiveCurrentShow();
            snaps[a ? 0 : 1] =
                ShowFixture::Snap(kind == kWorkingCopy ? current : shows + "/SHOW000" + QString::number(a ? 0 : 1));
        }
        // SHOW0000 stays; SHOW0001 is the show under test.
        if (kind == kStoreNew)
            QVERIFY(QDir(shows + "/SHOW0001").removeRecursively());
        if (kind == kOverwrite)
        {
            QVERIFY(QDir(shows + "/SHOW0001").removeRecursively());
            QVERIFY(QDir().rename(shows + "/SHOW0000", shows + "/SHOW0001"));
            QVERIFY(QDir().mkpath(shows + "/SHOW0000"));
        }
        if (!swap)
            qputenv("NORVIK_NO_RENAME_EXCHANGE", "1");
        const QString target = kind == kWorkingCopy ? current : shows + "/SHOW0001";
        // The user's entries in the folder saved over: every kill leaves
        // them there as they were, in the old folder or the new.
        ShowFixture::Snapshot users;
        if (kind != kStoreNew)
        {
            const ShowFixture::Snapshot show = ShowFixture::Snap(target);
            QVERIFY(LibraryFixture::Write(target + "/My notes.txt", "the user's notes"));
            QVERIFY(LibraryFixture::Write(target + "/SHOW.DAT.backup", "the user's backup"));
            QVERIFY(LibraryFixture::Write(target + "/.hidden", "the user's hidden file"));
            QVERIFY(QDir().mkpath(target + "/Photos/.inner"));
            for (int i = 0; i < 20; ++i)
                QVERIFY(LibraryFixture::Write(target + "/Photos/" + QString::number(i) + ".jpg", "a photo"));
            QVERIFY(LibraryFixture::Write(target + "/Photos/.inner/b.txt", "deeper"));
            QVERIFY(QFile::link("My notes.txt", target + "/Link to notes"));
            const ShowFixture::Snapshot with = ShowFixture::Snap(target);
            for (auto it = with.cbegin(); it != with.cend(); ++it)
                if (!show.contains(it.key()))
                    for (ShowFixture::Snapshot& snap : snaps)
                        snap.insert(it.key(), it.value());
            users = ShowFixture::Tree(target);
            for (const QString& name : show.keys())
                users.remove(name);
        }
        const int kills = CrashSave::KillRepeatedly(
            folder.path(), 10, 20261214 + unsigned(kind), CrashSave::kOneRound,
            [&]
            {
                {
                    LogCapture log;
                    f.Rebuild();
                }
                if (kind == kStoreNew && !QFileInfo::exists(target))
                    return;
                const auto found = ShowFixture::Snap(target);
                QVERIFY2(found == snaps[0] || found == snaps[1], qPrintable(ShowFixture::Entries(target).join(' ')));
                const ShowFixture::Snapshot tree = ShowFixture::Tree(target);
                for (auto it = users.cbegin(); it != users.cend(); ++it)
                    QCOMPARE(tree.value(it.key()), it.value());
                QCOMPARE(ShowFixture::Entries(shows).filter(QRegularExpression("^\\.")).join(" "), QString());
                if (kind != kWorkingCopy)
                {
                    f.shows->RebuildShowModelAtPath(shows, false);
                    LogCapture log;
                    QCOMPARE(f.shows->recallShow(f.shows->shows()->indexForValue(1)), 0);
                }
            });
        qunsetenv("NORVIK_NO_RENAME_EXCHANGE");
        QCOMPARE(kills, 10);
    }
};

NORVIK_SPLIT_TEST_MAIN(tst_showcrash)
#include "tst_showcrash.moc"
