// Crash safety of show saves: a child saves show A and show B in turn (40
// scenes and 20 libraries each) and is killed with SIGKILL at seeded random
// moments; after every kill a fresh show manager finds the show exactly A
// or B (no file torn, missing or extra), recalls it with 0 and leaves no
// hidden leftover.  The same for a new store (absent or complete) and for
// the working copy, and for a file system without a swap of two names
// (two renames, the old folder restored at start).
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "showfixture.h"
#include "support/crashsave.h"
#include "support/logcapture.h"
#include "support/renamekill.h"

namespace
{
enum eKind
{
    kOverwrite,
    kStoreNew,
    kWorkingCopy,
};

// Shows A and B of the live work, and the one save of the scenario.
void Fill(ShowFixture& f, bool a)
{
    f.FillScenes(40, a ? "A" : "B");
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

    void killedMidSave_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("swap");
        QTest::newRow("overwrite") << int(kOverwrite) << true;
        QTest::newRow("overwrite, two renames") << int(kOverwrite) << false;
        QTest::newRow("new store") << int(kStoreNew) << true;
        QTest::newRow("working copy") << int(kWorkingCopy) << true;
    }
    void killedMidSave()
    {
        QFETCH(int, kind);
        QFETCH(bool, swap);
        if (CrashSave::InChild())
        {
            const QString work = CrashSave::Folder() + "/work";
            qputenv("XDG_DATA_HOME", (CrashSave::Folder() + "/data").toUtf8());
            ShowFixture f(work);
            const QString shows = work + "/SHOWS";
            for (;;)
                for (bool a : {true, false})
                {
                    Fill(f, a);
                    Save(f, kind, shows);
                    if (!a)
                        CrashSave::Ready();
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
        const int kills = CrashSave::KillRepeatedly(
            folder.path(), 10, 20261214 + unsigned(kind), 600,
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
                QCOMPARE(ShowFixture::Entries(shows).filter(QRegularExpression("^\\.")), QStringList{});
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

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    tst_showcrash test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_showcrash.moc"
