/*
 * Runs the file operations of cFileIO on real files and checks what they leave on disk, then
 * checks where ErrorRoute sends a message with and without a handler. A typical case enters a
 * scenario, builds a small tree under Root(), calls one operation and compares the return value,
 * the remaining entries and the log or the last failure text. Copies and removals are also tried
 * against links, FIFOs, mounted drives and a process killed midway, where the entries beside the
 * target matter as much as the target. The instance methods of cFileIO get a fake mount table,
 * which also lets a case announce volumes.
 */
#include "services/support/scenario.h"
#include "services/support/testfiles.h"
#include "support/fakemounttable.h"
#include "support/logcapture.h"
#include "support/mounteddrive.h"
#include "support/renamekill.h"
#include "support/urlrecorder.h"

#include "services/files/errorroute.h"
#include "services/files/fileio.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>

namespace
{

QString Root() { return Scenario::Root(); }

// A row's kind beside MountedDrive's: two files bound on files.
constexpr int kTwoFileBinds = 100;

// Makes content that can be rebuilt for comparison: byte i is the low byte of seed + i * 7, so
// seed 1 gives 1, 8, 15. Two different seeds used here differ at every position, so old and new
// content cannot be mistaken for each other.
QByteArray Pattern(int size, char seed)
{
    // Leaving the bytes unset is fine because the loop writes each of them before the array is
    // returned.
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char(seed + i * 7);
    return bytes;
}

void SinkError(const QString& title, const QString& text);
// SinkError is a plain function with no object to store into, so it records "title|text" here for
// the error route case to read.
QStringList gErrors;
void SinkError(const QString& title, const QString& text) { gErrors.append(title + '|' + text); }

}  // namespace

class tst_fileio : public QObject
{
    Q_OBJECT

private slots:
    void saveWritesTheWholeFile()
    {
        NORVIK_SCENARIO();
        const QString path = Root() + "/a/SHOW.DAT";
        QDir().mkpath(Root() + "/a");
        QByteArray first = Pattern(512, 1);
        QCOMPARE(cFileIO::SaveToFile(first, path), 0);
        QCOMPARE(Read(path), first);
        // The path exists by now, so this save has to replace the 512 bytes as a whole.
        QByteArray second = Pattern(131072, 2);
        QCOMPARE(cFileIO::SaveToFile(second, path), 0);
        QCOMPARE(Read(path), second);
        // Nothing of the save file's temporary is left behind.
        QCOMPARE(QDir(Root() + "/a").entryList(QDir::Files | QDir::Hidden), QStringList{"SHOW.DAT"});
    }

    void saveIntoMissingFolderFails()
    {
        NORVIK_SCENARIO();
        const QString path = Root() + "/missing/SHOW.DAT";
        LogCapture log;
        QByteArray data = Pattern(16, 3);
        // The return value tells the failing step: -1 for opening, -2 for writing and -3 for
        // committing, as the next case shows.
        QCOMPARE(cFileIO::SaveToFile(data, path), -1);
        QCOMPARE(log.count("SaveToFile Cannot open file: " + path), 1);
        // The missing folder is not made on the way, so no file can appear.
        QVERIFY(!QFileInfo::exists(path));
    }

    void failedSaveLeavesTheOldContent()
    {
        NORVIK_SCENARIO();
        // This process may write files of at most 4096 bytes: the save of a
        // scene image fails half way.
        const QString path = Root() + "/show/NVDATA.DAT";
        const QByteArray old = Pattern(2048, 4);
        Write(path, old);
        // By default SIGXFSZ ends the process. Ignored, it turns the write past the limit into an
        // ordinary error that SaveToFile can report.
        std::signal(SIGXFSZ, SIG_IGN);
        // Set after the old file is written. Its 2048 bytes would fit, but the image of 131072
        // bytes is 32 times the limit.
        const rlimit limit{4096, 4096};
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limit), 0);
        LogCapture log;
        QByteArray image = Pattern(131072, 5);
        const int result = cFileIO::SaveToFile(image, path);
        // Buffering decides whether the write or the commit meets the limit first, so both codes
        // pass. The logged verb must then agree with the code returned.
        QVERIFY2(result == -2 || result == -3, qPrintable(QString::number(result)));
        QVERIFY(log.contains(QStringLiteral("SaveToFile Cannot %1 file: ").arg(result == -2 ? "write" : "commit")));
        // The old 2048 bytes must be intact and no temporary may lie beside them, so a failed save
        // costs the user nothing already stored.
        QCOMPARE(Read(path), old);
        QCOMPARE(QDir(Root() + "/show").entryList(QDir::Files | QDir::Hidden), QStringList{"NVDATA.DAT"});
    }

    void loadReadsAtMostMaxSize()
    {
        NORVIK_SCENARIO();
        const QString path = Root() + "/NVDATA.DAT";
        const QByteArray image = Pattern(131072, 6);
        Write(path, image);
        // Starts with other content to show that loading replaces the buffer and does not append
        // to it.
        QByteArray data = "old";
        // The size is a cap, not a demand: a file of 131072 bytes loads as its first 512 with
        // result 0.
        QCOMPARE(cFileIO::LoadFromFile(data, path, 512), 0);
        QCOMPARE(data.size(), 512);
        QCOMPARE(data, image.left(512));
        // A cap of 0 means no cap, so the whole file is read.
        QCOMPARE(cFileIO::LoadFromFile(data, path, 0), 0);
        QCOMPARE(data, image);

        LogCapture log;
        // A load that cannot open its file must leave the caller's buffer as it was.
        data = "untouched";
        QCOMPARE(cFileIO::LoadFromFile(data, Root() + "/none.DAT", 512), -1);
        QCOMPARE(data, QByteArray("untouched"));
        QCOMPARE(log.count("LoadFromFile Cannot open path: " + Root() + "/none.DAT"), 1);
    }

    void deleteFile()
    {
        NORVIK_SCENARIO();
        Write(Root() + "/x.DAT", "x");
        QCOMPARE(cFileIO::DeleteFile(Root() + "/x.DAT"), 0);
        QVERIFY(!QFileInfo::exists(Root() + "/x.DAT"));
        LogCapture log;
        // The file is already gone, and deleting a missing file counts as a failure: -1 and one
        // log line.
        QCOMPARE(cFileIO::DeleteFile(Root() + "/x.DAT"), -1);
        QCOMPARE(log.count("DeleteFile Cannot delete path: " + Root() + "/x.DAT"), 1);
    }

    void removeDirectory()
    {
        NORVIK_SCENARIO();
        Write(Root() + "/tree/SHOW0000/SHOW.DAT", "s");
        // A second level below SHOW0000 makes the removal go down more than one folder.
        Write(Root() + "/tree/SHOW0000/deeper/x", "x");
        QCOMPARE(cFileIO::RemoveDirectory(Root() + "/tree"), 0);
        QVERIFY(!QFileInfo::exists(Root() + "/tree"));
    }

    void removeDirectoryRefusesEmptyAndRoot_data()
    {
        QTest::addColumn<QString>("path");
        // QDir takes an empty path as the current folder, so without the refusal a path that was
        // never set would wipe the working folder.
        QTest::newRow("empty names the current folder") << QString();
        QTest::newRow("root") << QStringLiteral("/");
        // This cleans to "/", so comparing the text as given with "/" would not be enough to catch
        // it.
        QTest::newRow("root spelt longer") << QStringLiteral("//.");
    }

    void removeDirectoryRefusesEmptyAndRoot()
    {
        NORVIK_SCENARIO();
        QFETCH(QString, path);
        Write(Root() + "/cwd/keep.DAT", "keep");
        // The current folder is a scratch one with a file in it, so that an accepted empty path
        // would show as a lost keep.DAT.
        QVERIFY(QDir::setCurrent(Root() + "/cwd"));
        LogCapture log;
        QCOMPARE(cFileIO::RemoveDirectory(path), -1);
        // The log names the path as it was passed, not its cleaned form.
        QCOMPARE(log.count("RemoveDirectory Cannot delete path: " + path), 1);
        QCOMPARE(Read(Root() + "/cwd/keep.DAT"), QByteArray("keep"));
    }

    void workingFolderLayout()
    {
        NORVIK_SCENARIO();
        const QString folder = Root() + "/deep/Working";
        QVERIFY(!cFileIO::IsValidWorkingFolder(folder));
        // The parent "deep" does not exist either, so the whole path has to be made.
        QVERIFY(cFileIO::CreateWorkingFolder(folder));
        QVERIFY(cFileIO::IsValidWorkingFolder(folder));
        QVERIFY(cFileIO::IsWritableDirectory(folder + "/SHOWS"));
        QVERIFY(cFileIO::IsReadableDirectory(folder + "/SCENES"));
        // One missing sub-folder is enough to make the layout invalid. Creating it again on the
        // same folder then repairs the layout instead of failing because the folder exists.
        QVERIFY(QDir(folder + "/SCENES").removeRecursively());
        QVERIFY(!cFileIO::IsValidWorkingFolder(folder));
        QVERIFY(cFileIO::CreateWorkingFolder(folder));
        QVERIFY(cFileIO::IsValidWorkingFolder(folder));
        // A file where a sub-folder belongs cannot be turned into the layout.
        QVERIFY(QDir(folder + "/LIBRARY").removeRecursively());
        // IsWritableDirectory must refuse this path as well, even though a file can be writable.
        Write(folder + "/LIBRARY", "file");
        QVERIFY(!cFileIO::CreateWorkingFolder(folder));
        QVERIFY(!cFileIO::IsValidWorkingFolder(folder));
        QVERIFY(!cFileIO::IsWritableDirectory(folder + "/LIBRARY"));
        // An empty path must not be taken for the current folder here.
        QVERIFY(!cFileIO::IsValidWorkingFolder(QString()));
    }

    void compareDirectories_data()
    {
        QTest::addColumn<QStringList>("a");  // "name=content", "name/" for a folder
        QTest::addColumn<QStringList>("b");
        QTest::addColumn<bool>("withFiles");
        QTest::addColumn<bool>("expected");
        QTest::newRow("two empty folders") << QStringList{} << QStringList{} << true << true;
        QTest::newRow("same names and bytes") << QStringList{"A=1", "B=2"} << QStringList{"A=1", "B=2"} << true << true;
        QTest::newRow("one entry more") << QStringList{"A=1"} << QStringList{"A=1", "B=2"} << false << false;
        QTest::newRow("other name") << QStringList{"A=1"} << QStringList{"C=1"} << false << false;
        QTest::newRow("names compare case-sensitive") << QStringList{"a=1"} << QStringList{"A=1"} << false << false;
        // Together with the next row this pins the flag: A=1 against A=2 is equal by names and
        // different once contents count.
        QTest::newRow("same size, other byte, names only") << QStringList{"A=1"} << QStringList{"A=2"} << false << true;
        QTest::newRow("same size, other byte") << QStringList{"A=1"} << QStringList{"A=2"} << true << false;
        // The first byte is equal and the second file is longer, so a comparison of the common
        // length alone would pass wrongly.
        QTest::newRow("other size") << QStringList{"A=1"} << QStringList{"A=12"} << true << false;
        QTest::newRow("file against folder") << QStringList{"A=1"} << QStringList{"A/"} << true << false;
        // The left side has one entry more, yet the two are equal, because .x is hidden and left
        // out.
        QTest::newRow("hidden entries do not count")
            << QStringList{"A=1", ".x=9"} << QStringList{"A=1"} << true << true;
    }

    void compareDirectories()
    {
        NORVIK_SCENARIO();
        QFETCH(QStringList, a);
        QFETCH(QStringList, b);
        QFETCH(bool, withFiles);
        QFETCH(bool, expected);
        // Builds one side from its list. "A=1" becomes a file A holding "1", "A/" becomes a
        // folder, and an empty list still leaves an empty folder to compare.
        const auto make = [](const QString& folder, const QStringList& entries)
        {
            QDir().mkpath(folder);
            for (const QString& entry : entries)
            {
                if (entry.endsWith('/'))
                    QDir().mkpath(folder + '/' + entry);
                else
                    Write(folder + '/' + entry.section('=', 0, 0), entry.section('=', 1).toLatin1());
            }
        };
        make(Root() + "/a", a);
        make(Root() + "/b", b);
        QCOMPARE(cFileIO::CompareDirectories(Root() + "/a", Root() + "/b", withFiles), expected);
        // Compared the other way round as well: with one extra entry, a check that walks the first
        // folder alone would succeed in one direction.
        QCOMPARE(cFileIO::CompareDirectories(Root() + "/b", Root() + "/a", withFiles), expected);
    }

    void compareFiles()
    {
        NORVIK_SCENARIO();
        const QByteArray big = Pattern(200000, 7);
        QByteArray changed = big;
        // Only the last of 200000 bytes differs and the sizes are equal, so a comparison that
        // stops early or looks at sizes would miss it.
        changed[199999] = char(changed[199999] + 1);
        Write(Root() + "/a", big);
        Write(Root() + "/b", big);
        Write(Root() + "/c", changed);
        QVERIFY(cFileIO::CompareFiles(Root() + "/a", Root() + "/b"));
        QVERIFY(!cFileIO::CompareFiles(Root() + "/a", Root() + "/c"));
        QVERIFY(!cFileIO::CompareFiles(Root() + "/a", Root() + "/missing"));
        // Two files that cannot be read are not equal, although neither has any content to differ
        // in.
        QVERIFY(!cFileIO::CompareFiles(Root() + "/missing", Root() + "/missing2"));
    }

    // A copy takes every entry of the folder, all the way down: hidden
    // files, folders (a read-only one too), links as links (never
    // followed), a FIFO made anew; each file a copy of its own (never a hard
    // link to the original), every mode kept, the folder's own too.
    void copyDirectoryCopiesEveryEntry()
    {
        NORVIK_SCENARIO();
        const QString src = Root() + "/src";
        Write(src + "/SHOW.DAT", Pattern(512, 8));
        Write(src + "/NVDATA.DAT", Pattern(131072, 9));
        Write(src + "/.notes", "hidden");
        Write(src + "/Photos/stage.jpg", Pattern(4096, 3));
        Write(src + "/Photos/.thumbs/stage.jpg", "thumb");
        Write(src + "/Locked/setlist.txt", "read-only");
        Write(Root() + "/outside/file", "not the application's");
        // The target is relative, so the copied link must lead to the copy's own SHOW.DAT.
        QVERIFY(QFile::link("SHOW.DAT", src + "/show link"));
        // This target is absolute and lies outside the source. The copy must repeat the link and
        // take nothing from the folder behind it.
        QVERIFY(QFile::link(Root() + "/outside", src + "/out"));
        // mkfifo applies the umask to the mode. The usual 022 takes nothing from 0640, which is
        // the mode checked on the copy.
        QCOMPARE(::mkfifo(QFile::encodeName(src + "/pipe").constData(), 0640), 0);
        // Done after setlist.txt is written, since a folder of mode 0555 takes no new entries from
        // an ordinary user. A copy has the same order to keep: fill the folder first, then set its
        // mode.
        QCOMPARE(::chmod(QFile::encodeName(src + "/Locked").constData(), 0555), 0);
        // The leading 2 is the set-group-ID bit, so the copy has to carry more than the nine
        // permission bits.
        QCOMPARE(::chmod(QFile::encodeName(src).constData(), 02750), 0);
        // Neither "new" nor "deep" exists, so the copy also makes the parents of its destination.
        const QString dst = Root() + "/new/deep/dst";
        QVERIFY(cFileIO::CopyDirectory(src, dst, 2));
        // QDir lists FIFOs and dangling links only with System, and dot files only with Hidden.
        // Without these flags a missing or surplus entry of that sort would go unseen.
        const auto all = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
        QCOMPARE(QDir(dst).entryList(all, QDir::Name),
                 (QStringList{".notes", "Locked", "NVDATA.DAT", "Photos", "SHOW.DAT", "out", "pipe", "show link"}));
        QCOMPARE(QDir(dst + "/Photos").entryList(all, QDir::Name), (QStringList{".thumbs", "stage.jpg"}));
        QCOMPARE(Read(dst + "/NVDATA.DAT"), Pattern(131072, 9));
        QCOMPARE(Read(dst + "/Photos/stage.jpg"), Pattern(4096, 3));
        QCOMPARE(Read(dst + "/Photos/.thumbs/stage.jpg"), QByteArray("thumb"));
        QCOMPARE(Read(dst + "/.notes"), QByteArray("hidden"));
        // Qt reports the target as an absolute path resolved from the link's own folder. A link
        // rewritten to point at the source would give src/SHOW.DAT here.
        QCOMPARE(QFileInfo(dst + "/show link").symLinkTarget(), dst + "/SHOW.DAT");
        QCOMPARE(QFile(dst + "/out").symLinkTarget(), Root() + "/outside");
        // Still one file: nothing was written through the copied link.
        QCOMPARE(QDir(Root() + "/outside").entryList(all), QStringList{"file"});
        struct stat info = {};
        // lstat looks at the entry itself, without following a link or opening the FIFO.
        QCOMPARE(::lstat(QFile::encodeName(dst + "/pipe").constData(), &info), 0);
        QVERIFY(S_ISFIFO(info.st_mode));
        QCOMPARE(info.st_mode & 07777, mode_t(0640));
        QCOMPARE(::lstat(QFile::encodeName(dst + "/Locked").constData(), &info), 0);
        QCOMPARE(info.st_mode & 07777, mode_t(0555));
        QCOMPARE(::lstat(QFile::encodeName(dst).constData(), &info), 0);
        // The mask 07777 keeps the special bits in the comparison; with 0777 the set-group-ID bit
        // could be lost unnoticed.
        QCOMPARE(info.st_mode & 07777, mode_t(02750));
        // A file of its own: the original's link count is one.
        QCOMPARE(::lstat(QFile::encodeName(src + "/NVDATA.DAT").constData(), &info), 0);
        QCOMPARE(info.st_nlink, nlink_t(1));
        // Nothing hidden of the copy's staging stays beside it.
        QCOMPARE(QDir(Root() + "/new/deep").entryList(all), QStringList{"dst"});
        // A missing source fails and must not leave an empty destination that looks like a copy.
        QVERIFY(!cFileIO::CopyDirectory(Root() + "/none", Root() + "/dst2", 0));
        QVERIFY(!QFileInfo::exists(Root() + "/dst2"));
    }

    void copyDirectoryFailures_data()
    {
        QTest::addColumn<int>("verifyMode");
        QTest::addColumn<QString>("existing");  // "name=content" already in the destination
        QTest::addColumn<bool>("expected");
        // A name clash fails even with verification off, and the file already there keeps its
        // content.
        QTest::newRow("same-named file in the destination") << 0 << "SHOW.DAT=old" << false;
        // An existing destination may be added to: with mode 0 the copy ends with EXTRA and
        // SHOW.DAT and counts as a success.
        QTest::newRow("extra file, no verification") << 0 << "EXTRA=1" << true;
        // Mode 1 compares the names of both folders afterwards, and EXTRA has no partner in the
        // source. Mode 2 compares contents as well and fails for the same reason.
        QTest::newRow("extra file, verify names") << 1 << "EXTRA=1" << false;
        QTest::newRow("extra file, verify contents") << 2 << "EXTRA=1" << false;
        // A destination that exists but is empty is no obstacle, even under the strictest mode
        // used here.
        QTest::newRow("empty destination, verify contents") << 2 << "" << true;
    }

    void copyDirectoryFailures()
    {
        NORVIK_SCENARIO();
        QFETCH(int, verifyMode);
        QFETCH(QString, existing);
        QFETCH(bool, expected);
        Write(Root() + "/src/SHOW.DAT", "show");
        QDir().mkpath(Root() + "/dst");
        if (!existing.isEmpty())
            Write(Root() + "/dst/" + existing.section('=', 0, 0), existing.section('=', 1).toLatin1());
        QCOMPARE(cFileIO::CopyDirectory(Root() + "/src", Root() + "/dst", verifyMode), expected);
        // The refused copy must not have overwritten the user's file on its way to failing.
        if (existing.startsWith("SHOW.DAT"))
            QCOMPARE(Read(Root() + "/dst/SHOW.DAT"), QByteArray("old"));
    }

    // What is not a regular file in the source is never read (a read of a
    // FIFO would wait for ever): a FIFO is made anew, a link is copied as a
    // link.  A destination that is a link, or holds one under a name copied,
    // is refused: nothing is written where it points.
    void copyDirectoryRefusesWhatIsNotAFile_data()
    {
        QTest::addColumn<QString>("plant");
        QTest::addColumn<bool>("copied");
        QTest::newRow("a FIFO in the source") << "fifo" << true;
        QTest::newRow("a link to a FIFO in the source") << "link to fifo" << true;
        QTest::newRow("a folder in the place of the destination file") << "folder" << false;
        QTest::newRow("the destination a link to a folder") << "destination link" << false;
        QTest::newRow("a destination file a dangling link") << "dangling link" << false;
    }
    void copyDirectoryRefusesWhatIsNotAFile()
    {
        NORVIK_SCENARIO();
        QFETCH(QString, plant);
        QFETCH(bool, copied);
        // The links below point in here, so a write that follows one shows up as a changed listing
        // or a changed file.
        const QString outside = Root() + "/outside";
        Write(outside + "/file", "not the application's");
        QCOMPARE(::mkfifo(QFile::encodeName(outside + "/fifo").constData(), 0600), 0);
        Write(Root() + "/src/SHOW.DAT", "show");
        Write(Root() + "/src/NVDATA.DAT", "state");
        const QString destination = Root() + "/SHOWS/SHOW0001";
        QDir().mkpath(Root() + "/SHOWS");
        // One obstacle is planted per row. The two FIFO rows put it in the source as SCENE000.DAT;
        // the other three put it at the destination or at a name about to be copied.
        if (plant == "fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(Root() + "/src/SCENE000.DAT").constData(), 0600), 0);
        else if (plant == "link to fifo")
            QVERIFY(QFile::link(outside + "/fifo", Root() + "/src/SCENE000.DAT"));
        else if (plant == "folder")
            QVERIFY(QDir().mkpath(destination + "/SHOW.DAT"));
        else if (plant == "destination link")
            QVERIFY(QFile::link(outside, destination));
        else
        {
            QDir().mkpath(destination);
            // The target does not exist, so creating NVDATA.DAT through this link would make a
            // file "nothing" in the outside folder.
            QVERIFY(QFile::link(outside + "/nothing", destination + "/NVDATA.DAT"));
        }
        QCOMPARE(cFileIO::CopyDirectory(Root() + "/src", destination, 2), copied);
        // Checked for the refused and the successful rows alike: the outside folder holds its two
        // entries and no third.
        QCOMPARE(
            QDir(outside).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
            (QStringList{"fifo", "file"}));
        QCOMPARE(Read(outside + "/file"), QByteArray("not the application's"));
        if (!copied)
            return;
        QCOMPARE(QDir(destination)
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
                 (QStringList{"NVDATA.DAT", "SCENE000.DAT", "SHOW.DAT"}));
        struct stat info = {};
        // lstat again, because stat would follow the copied link and report the FIFO behind it,
        // and the two rows could not be told apart.
        QCOMPARE(::lstat(QFile::encodeName(destination + "/SCENE000.DAT").constData(), &info), 0);
        QVERIFY(plant == "fifo" ? S_ISFIFO(info.st_mode) : S_ISLNK(info.st_mode));
        if (plant == "link to fifo")
            QCOMPARE(QFile(destination + "/SCENE000.DAT").symLinkTarget(), outside + "/fifo");
    }

    // Another drive mounted inside a folder is never entered: a removal of
    // the folder (a show the user deletes) is refused naming where it is
    // mounted and changes nothing; a removal of a hidden folder of the
    // application's own leaves the drive whole, naming it; a copy is refused
    // naming it.  A memory file system is another device; a bind mount of a
    // folder of the same file system is the same device, a mount of its
    // own; a file bound on a file is a mount point that is no folder.
    void nothingReachesOntoAMountedDrive_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("operation");
        // Three operations with three kinds of mount give nine rows; the loop after this one adds
        // two more.
        for (const QString operation : {"remove", "remove own", "copy"})
        {
            QTest::addRow("%s, memory file system", qPrintable(operation))
                << int(MountedDrive::MemoryFileSystem) << operation;
            QTest::addRow("%s, bind mount", qPrintable(operation)) << int(MountedDrive::BindMount) << operation;
            QTest::addRow("%s, a file bound on a file", qPrintable(operation))
                << int(MountedDrive::FileBindMount) << operation;
        }
        // Every drive is named, not the first alone.
        for (const QString operation : {"remove", "remove own"})
            QTest::addRow("%s, two files bound on files", qPrintable(operation)) << kTwoFileBinds << operation;
    }
    void nothingReachesOntoAMountedDrive()
    {
        NORVIK_SCENARIO();
        QFETCH(int, kind);
        QFETCH(QString, operation);
        const QString show = Root() + "/SHOWS/SHOW0000";
        Write(show + "/SHOW.DAT", "show");
        Write(show + "/Media/clip.txt", "beside the drive");
        Write(Root() + "/Elsewhere/.keep", "");
        Write(Root() + "/Elsewhere/take.wav", "");
        // kTwoFileBinds is not a value of MountedDrive's enum, so it is turned into FileBindMount
        // before the cast below is reached.
        const bool two = kind == kTwoFileBinds;
        const bool file = kind == MountedDrive::FileBindMount || two;
        // A file bind needs a file as its mount point, the other kinds a folder, so both the place
        // and the bound source depend on the kind.
        const QString at = show + (file ? "/Media/take.wav" : "/Media/Drive");
        const QString second = show + "/Media/Zoom/b.wav";
        const MountedDrive drive(at, file ? MountedDrive::FileBindMount : MountedDrive::eKind(kind),
                                 Root() + (file ? "/Elsewhere/take.wav" : "/Elsewhere"));
        // Declared after the first drive, so it is destroyed before it and the mounts go in
        // reverse order.
        std::unique_ptr<MountedDrive> secondDrive;
        if (two)
            secondDrive =
                std::make_unique<MountedDrive>(second, MountedDrive::FileBindMount, Root() + "/Elsewhere/take.wav");
        // Mounting needs rights that an ordinary run may lack, so the row is skipped and not
        // counted as a failure.
        if (!drive.IsMounted() || (secondDrive && !secondDrive->IsMounted()))
            QSKIP("Cannot mount here: run in a private mount namespace (CTest does).");
        // With a bound file the mount point itself is the content to protect; with a folder it is
        // a file inside the mount.
        const QString onDrive = file ? at : at + "/recording.wav";
        // Written once the mount is in place, so the bytes land on the drive and not in the folder
        // beneath it.
        Write(onDrive, "on the drive");
        // The failure text outlives the call that set it, so it is cleared to be sure that the
        // text read below comes from this operation.
        cFileIO::ClearLastFailure();
        if (operation == "remove")
        {
            // Kept means refused with nothing changed. The files beside the drive are read back
            // for that reason, and the listing shows that the show was not left renamed or joined
            // by a hidden sibling.
            QCOMPARE(cFileIO::RemoveFolder(show), cFileIO::eRemoval::Kept);
            QCOMPARE(Read(show + "/SHOW.DAT"), QByteArray("show"));
            QCOMPARE(Read(show + "/Media/clip.txt"), QByteArray("beside the drive"));
            QCOMPARE(QDir(Root() + "/SHOWS").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                     QStringList{"SHOW0000"});
        }
        else if (operation == "remove own")
            QVERIFY(!cFileIO::RemoveOwnFolder(show));
        else
        {
            // The copy fails as a whole: neither a partial SHOW0000 nor a hidden staging folder
            // may remain in Copy.
            QVERIFY(!cFileIO::CopyDirectory(show, Root() + "/Copy/SHOW0000", 2));
            QCOMPARE(QDir(Root() + "/Copy").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                     QStringList());
        }
        // With two mounts the text lists both, the Zoom path before take.wav, and uses the plural
        // form. The order is part of what is compared.
        QCOMPARE(cFileIO::LastFailure(),
                 two ? "other drives are mounted at " + second + " and " + at : "another drive is mounted at " + at);
        // The rule shared by the three operations: whatever happens to the folder around it, the
        // content of the drive stays.
        QCOMPARE(Read(onDrive), QByteArray("on the drive"));
    }

    // A copy killed half way through a file or at its last step, the rename
    // into place, leaves no destination; the next copy cleans up beside it
    // and succeeds.
    void killedCopyLeavesNoDestination_data()
    {
        QTest::addColumn<QString>("variable");
        QTest::newRow("half way through a file") << "NORVIK_FILE_SIZE_LIMIT";
        QTest::newRow("at the rename into place") << "NORVIK_KILL_AT_RENAME";
    }
    // The test starts its own program a second time. The child takes the first branch and dies
    // inside the copy; the parent prepares the source, waits for the child and inspects what it
    // left.
    void killedCopyLeavesNoDestination()
    {
        NORVIK_SCENARIO();
        const QString destination = Root() + "/SHOWS/SHOW0001";
        // Set by the parent alone, further down. This branch must come before the source is
        // written, as the child works on the tree the parent has already made.
        if (qEnvironmentVariableIsSet("NORVIK_KILLED_COPY"))
        {
            // Writing past the limit ends the process (SIGXFSZ) as a kill would.
            const rlimit limit{1024, 1024};
            // SHOW.DAT with 512 bytes fits under the limit and NVDATA.DAT with 4096 does not, so
            // the child dies with part of the copy written. SIGXFSZ keeps its default action here,
            // unlike in the failed save case.
            if (qEnvironmentVariableIsSet("NORVIK_FILE_SIZE_LIMIT"))
                QCOMPARE(setrlimit(RLIMIT_FSIZE, &limit), 0);
            // The result is ignored because the child should not live to see it. If the copy does
            // return, the child ends normally and the parent's check of the exit status fails.
            cFileIO::CopyDirectory(Root() + "/src", destination, 2);
            return;
        }
        QFETCH(QString, variable);
        Write(Root() + "/src/SHOW.DAT", Pattern(512, 8));
        Write(Root() + "/src/NVDATA.DAT", Pattern(4096, 9));
        QDir().mkpath(Root() + "/SHOWS");
        QProcess killed;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Two variables go to the child: this one selects the child branch, the row's own one
        // selects where the copy is killed.
        env.insert("NORVIK_KILLED_COPY", "1");
        env.insert(variable, "1");
        killed.setProcessEnvironment(env);
        // "function:tag" makes Qt Test run that single row. The tag may hold spaces because the
        // arguments go as a list, without a shell.
        killed.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(QTest::currentTestFunction()) + ':' +
                                                               QString::fromLatin1(QTest::currentDataTag())});
        QVERIFY(killed.waitForFinished(30000));
        // CrashExit means that a signal ended the child. A child that merely failed a check would
        // report a normal exit and prove nothing about a kill.
        QCOMPARE(killed.exitStatus(), QProcess::CrashExit);
        QVERIFY(!QFileInfo::exists(destination));
        // Same source and destination, now in the parent, which has neither the limit nor the kill
        // variable set.
        QVERIFY(cFileIO::CopyDirectory(Root() + "/src", destination, 2));
        // Hidden entries are listed too, so leftovers of the killed copy would be seen beside
        // SHOW0001.
        QCOMPARE(QDir(Root() + "/SHOWS").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"SHOW0001"});
        QCOMPARE(Read(destination + "/NVDATA.DAT"), Pattern(4096, 9));
    }

    void parentDirectory()
    {
        NORVIK_SCENARIO();
        QDir().mkpath(Root() + "/A/SHOWS");
        Write(Root() + "/A/file.DAT", "f");
        cFileIO io(new cFakeMountTable(), nullptr);
        QCOMPARE(io.getParentDirectory(QUrl::fromLocalFile(Root() + "/A/SHOWS")), QUrl::fromLocalFile(Root() + "/A"));
        // Only an existing folder has a parent to go to: a file, the root, an empty URL and a
        // missing path all give an empty URL.
        QCOMPARE(io.getParentDirectory(QUrl::fromLocalFile(Root() + "/A/file.DAT")), QUrl());
        QCOMPARE(io.getParentDirectory(QUrl::fromLocalFile("/")), QUrl());
        QCOMPARE(io.getParentDirectory(QUrl()), QUrl());
        QCOMPARE(io.getParentDirectory(QUrl::fromLocalFile(Root() + "/missing")), QUrl());
    }

    // The folder chooser's "New folder": a plain name inside the folder
    // shown, or why not.
    void makeFolder_data()
    {
        QTest::addColumn<QString>("parent");  // under Root()
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("made");  // under Root(), "" when nothing is
        QTest::addColumn<QString>("why");
        QTest::newRow("plain") << "/A"
                               << "Gigs 2027"
                               << "/A/Gigs 2027"
                               << "";
        // Blanks at the ends are trimmed before the folder is made, but the blank inside "Gigs
        // 2027" above stays.
        QTest::newRow("spaces at the ends") << "/A"
                                            << "  Tour  "
                                            << "/A/Tour"
                                            << "";
        // Three blanks trim to nothing, so this counts as no name.
        QTest::newRow("empty") << "/A"
                               << "   "
                               << ""
                               << "Type a name for the new folder.";
        QTest::newRow("slash") << "/A"
                               << "x/y"
                               << ""
                               << "A folder name cannot hold \"/\" or be \".\" or \"..\".";
        // ".." also starts with a dot, but it gets the message about forbidden names and not the
        // one about hidden folders, so that check has to come first.
        QTest::newRow("dot dot") << "/A"
                                 << ".."
                                 << ""
                                 << "A folder name cannot hold \"/\" or be \".\" or \"..\".";
        QTest::newRow("hidden") << "/A"
                                << ".cache"
                                << ""
                                << "A name starting with a dot makes a hidden folder: choose another.";
        QTest::newRow("there") << "/A"
                               << "B"
                               << ""
                               << "\"B\" is already there.";
        // L is a link to a folder elsewhere. The name is taken all the same, and nothing may be
        // made behind the link.
        QTest::newRow("a link at the name") << "/A"
                                            << "L"
                                            << ""
                                            << "\"L\" is already there.";
        QTest::newRow("no parent") << "/missing"
                                   << "C"
                                   << ""
                                   << "The folder shown is not there any more.";
        // Never cut to fit: a name the file system takes is made whole, a
        // longer one is refused with the reason.
        QTest::newRow("longest name") << "/A" << QString(255, 'L') << "/A/" + QString(255, 'L') << "";
        // One byte over the limit of 255. The message gives the limit and the length found, so the
        // user knows how much to cut.
        QTest::newRow("too long") << "/A" << QString(256, 'T') << ""
                                  << "The name is too long: a folder name here takes at most 255 bytes, this one has "
                                     "256.";
        // The limit counts bytes, not characters: U+00F8 takes two bytes in UTF-8, so 128 of them
        // make 256.
        QTest::newRow("too long in bytes") << "/A" << QString(128, QChar(0x00F8)) << ""
                                           << "The name is too long: a folder name here takes at most 255 bytes, this "
                                              "one has 256.";
        // A file where the parent should be gets the same answer as a missing parent.
        QTest::newRow("parent a file") << "/A/file.DAT"
                                       << "C"
                                       << ""
                                       << "The folder shown is not there any more.";
    }
    void makeFolder()
    {
        NORVIK_SCENARIO();
        QFETCH(QString, parent);
        QFETCH(QString, name);
        QFETCH(QString, made);
        QFETCH(QString, why);
        QDir().mkpath(Root() + "/A/B");
        QDir().mkpath(Root() + "/elsewhere");
        Write(Root() + "/A/file.DAT", "f");
        QVERIFY(QFile::link(Root() + "/elsewhere", Root() + "/A/L"));
        // Taken before the call, so that the listing afterwards shows exactly what makeFolder
        // added.
        const QStringList before =
            QDir(Root() + "/A").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        cFileIO io(new cFakeMountTable(), nullptr);
        // The returned text is the reason for a refusal, and it is empty on success.
        QCOMPARE(io.makeFolder(QUrl::fromLocalFile(Root() + parent), name), why);
        QStringList after = QDir(Root() + "/A").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        if (made.isEmpty())
        {
            QCOMPARE(after, before);
            return;
        }
        QVERIFY(QFileInfo(Root() + made).isDir());
        // With the new name taken out, the listing must equal the earlier one. If the folder were
        // made under another name, nothing would be removed here and the comparison would fail.
        after.removeOne(QFileInfo(made).fileName());
        QCOMPARE(after, before);
    }

    void directoryName()
    {
        NORVIK_SCENARIO();
        QDir().mkpath(Root() + "/A/shows");
        QDir().mkpath(Root() + "/B/SHOWS");
        Write(Root() + "/C/SHOWS", "a file");
        cFileIO io(new cFakeMountTable(), nullptr);
        // The name must match in case as well, so "shows" is not "SHOWS".
        QVERIFY(!io.compareDirectoryName(QUrl::fromLocalFile(Root() + "/A/shows"), "SHOWS"));
        QVERIFY(io.compareDirectoryName(QUrl::fromLocalFile(Root() + "/B/SHOWS"), "SHOWS"));
        // A trailing slash must not turn the last part of the path into an empty name.
        QVERIFY(io.compareDirectoryName(QUrl::fromLocalFile(Root() + "/B/SHOWS/"), "SHOWS"));
        // The name fits, but the entry is a file and not a folder.
        QVERIFY(!io.compareDirectoryName(QUrl::fromLocalFile(Root() + "/C/SHOWS"), "SHOWS"));
    }

    void revealOpensTheFolder()
    {
        NORVIK_SCENARIO();
        Write(Root() + "/A/SHOW0000/SHOW.DAT", "s");
        // Has to exist before the calls below, since it collects the URLs they open.
        UrlRecorder receiver;
        cFileIO io(new cFakeMountTable(), nullptr);
        // For a file its folder is opened. With true as the second argument the path is itself the
        // folder, so both calls end at SHOW0000.
        io.revealInFileBrowser(Root() + "/A/SHOW0000/SHOW.DAT");
        io.revealInFileBrowser(Root() + "/A/SHOW0000", true);
        QCOMPARE(receiver.opened, (QList<QUrl>{QUrl::fromLocalFile(Root() + "/A/SHOW0000"),
                                               QUrl::fromLocalFile(Root() + "/A/SHOW0000")}));
        QCOMPARE(io.revealFileString(), QStringLiteral("Show in Finder"));
    }

    void applicationFolders()
    {
        NORVIK_SCENARIO();
        const QString data = Root() + "/data/Tandrel/KX-Norvik V1.6.1 - Rev. 92418";
        QCOMPARE(cFileIO::GetAppLocalDataPath(), data);
        // Asking for the data path does not create it. This must be checked before
        // GetCurrentShowDirectory, which makes the folder below it.
        QVERIFY(!QFileInfo::exists(data));
        QCOMPARE(cFileIO::GetCurrentShowDirectory(), data + "/CurrentShow");
        QVERIFY(cFileIO::IsWritableDirectory(data + "/CurrentShow"));
        QCOMPARE(cFileIO::GetTempAppDirectory(), Root() + "/tmp/KX-Norvik V1.6.1 - Rev. 92418");
        // The folder for temporary files, like the one for the current show, exists and is
        // writable once its path has been returned.
        QVERIFY(cFileIO::IsWritableDirectory(Root() + "/tmp/KX-Norvik V1.6.1 - Rev. 92418"));
    }

    void plainEntryNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("plain");
        QTest::newRow("show") << "SHOW0000" << true;
        QTest::newRow("store") << "KX-Norvik V1.5.4 - Rev. 77098" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("dot") << "." << false;
        QTest::newRow("dot dot") << ".." << false;
        // Contains ".." without being equal to it; the slash is what rules it out, as it does for
        // the absolute path below.
        QTest::newRow("slash") << "../x" << false;
        QTest::newRow("absolute") << "/etc" << false;
    }

    void plainEntryNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, plain);
        // A plain name stands for one entry directly inside a folder, so joining it to a path
        // cannot lead to the folder itself, to its parent or deeper down.
        QCOMPARE(cFileIO::IsPlainEntryName(name), plain);
    }

    void volumeNotificationsAreRelayed()
    {
        NORVIK_SCENARIO();
        // The pointer is kept after the table is handed to cFileIO, because the case uses it to
        // mount and unmount.
        auto* table = new cFakeMountTable({"/"});
        cFileIO io(table, nullptr);
        QSignalSpy spy(&io, &cFileIO::volumeChanged);
        table->Mount("/media/u/Stick");
        table->Unmount("/media/u/Stick");
        // Two signals for two changes: the "/" that was in the table from the start is not
        // announced.
        QCOMPARE(spy.size(), 2);
        // The flag is true for a mount and false for an unmount, and the path is passed on
        // unchanged.
        QCOMPARE(spy[0], (QList<QVariant>{"/media/u/Stick", true}));
        QCOMPARE(spy[1], (QList<QVariant>{"/media/u/Stick", false}));
    }

    void errorRouteWithoutHandlerLogs()
    {
        LogCapture log;
        // The handler is shared by the whole process, so the former one is kept and put back at
        // the end. Without a handler the message goes to the log.
        const ErrorRoute::tHandler previous = ErrorRoute::SetHandler(nullptr);
        ErrorRoute::Report("Copy Error", "Failed");
        QCOMPARE(log.count("ErrorMessage(Copy Error,Failed)"), 1);
        ErrorRoute::SetHandler(&SinkError);
        ErrorRoute::Report("T", "x");
        QCOMPARE(gErrors, QStringList{"T|x"});
        // A handler takes the place of the log: the second message reaches SinkError and is not
        // logged as well.
        QCOMPARE(log.count("ErrorMessage(T,x)"), 0);
        ErrorRoute::SetHandler(previous);
    }
};

NORVIK_SCENARIO_MAIN(tst_fileio)
#include "tst_fileio.moc"
