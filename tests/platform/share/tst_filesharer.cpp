// Sharing a file on this platform: a copy in the private share folder of the
// temporary location, that folder opened through the desktop URL handler (a
// recorder here, so no browser starts).
#include "platform/share/filesharer.h"

#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <sys/stat.h>

#include "support/urlrecorder.h"

namespace
{
// Calls cMacFileSharer::ShareFile and ShareFolder on real directories and judges them by what is
// left on disk and by the URLs the recorder holds. initTestCase points TMPDIR into mTemp before
// the first call, so the copies land in a directory that goes away with the test object. init then
// empties that area and the recorder before each test and data row. The tests write sources into
// mSource, share them, and compare bytes, inodes, modes and the number of opened URLs.
bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A file that can't be opened and an empty one both read as an empty array, so expecting non-empty
// bytes also proves that the file exists.
QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
}  // namespace

class tst_filesharer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void nothingWithoutPath_data();
    void nothingWithoutPath();
    void anchorIsOnlyAHint();
    void copiesAndOpensTheFolder_data();
    void copiesAndOpensTheFolder();
    void unreadableFileOffersNothing();
    void secondShareReplacesTheCopy();
    void fileInTheShareFolderIsOfferedAsItIs();
    void shareFolderIsPrivate();
    void linkedShareFolderIsRefused();
    void outcomes_data();
    void outcomes();

private:
    // Spelled out by hand instead of asking ShareFolder(), so that the tests can check its answer
    // and plant things at this path before the sharer has run.
    QString share() const { return mTemp.path() + "/tst_filesharer/TandrelFileSharer"; }

    QTemporaryDir mSource;
    QTemporaryDir mTemp;
    UrlRecorder mRecorder;
    QQuickItem mAnchor;
};

void tst_filesharer::initTestCase()
{
    QVERIFY(mSource.isValid() && mTemp.isValid());
    // QDir::tempPath() reads TMPDIR on Unix. mTemp was built earlier, with the fixture, so it sits
    // in the ordinary temporary location itself.
    qputenv("TMPDIR", QFile::encodeName(mTemp.path()));
    // Canonical paths on both sides, because the temporary location may be reached through a link.
    QCOMPARE(QDir(QDir::tempPath()).canonicalPath(), QDir(mTemp.path()).canonicalPath());
}

// QtTest runs this before every data row too, so an opened count of 1 refers to one row alone.
// mSource is not emptied: files written there stay for later tests.
void tst_filesharer::init()
{
    mRecorder.opened.clear();
    QDir(mTemp.path() + "/tst_filesharer").removeRecursively();
}

void tst_filesharer::nothingWithoutPath_data()
{
    QTest::addColumn<bool>("withAnchor");
    QTest::newRow("with anchor") << true;
    QTest::newRow("without anchor") << false;
}

void tst_filesharer::nothingWithoutPath()
{
    QFETCH(bool, withAnchor);
    cMacFileSharer::ShareFile(nullptr, withAnchor ? &mAnchor : nullptr);
    QVERIFY(mRecorder.opened.isEmpty());
    // A folder that doesn't exist also lists as empty, so this holds whether or not the sharer
    // created it.
    QVERIFY(QDir(share()).entryList(QDir::Files).isEmpty());
}

// Shares asked for without an item (from a list's invokable) still offer
// the file.
void tst_filesharer::anchorIsOnlyAHint()
{
    const QString path = mSource.filePath("SCENE004.DAT");
    QVERIFY(WriteFile(path, "scene"));
    cMacFileSharer::ShareFile(path.toUtf8().constData(), nullptr);
    QCOMPARE(ReadFile(QDir(share()).filePath("SCENE004.DAT")), QByteArray("scene"));
    QCOMPARE(mRecorder.opened.size(), 1);
}

void tst_filesharer::copiesAndOpensTheFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << QString("Gig 1.zip");
    QTest::newRow("latin-1") << QString::fromUtf8("Sc\xC3\xA8ne.DAT");
    QTest::newRow("outside latin-1") << QString::fromUtf8("\xE6\x97\xA5\xE6\x9C\xAC \xCE\xA9 Show.zip");
}

void tst_filesharer::copiesAndOpensTheFolder()
{
    QFETCH(QString, name);
    const QString path = mSource.filePath(name);
    // The length is explicit because the zero byte would otherwise end the array after 4 bytes; 2
    // letters, 3 control bytes and "bytes" make 10.
    const QByteArray bytes("PK\x03\x04\0bytes", 10);  // binary, with a zero byte
    QVERIFY(WriteFile(path, bytes));

    cMacFileSharer::ShareFile(path.toUtf8().constData(), &mAnchor);

    QCOMPARE(ReadFile(QDir(share()).filePath(name)), bytes);
    QCOMPARE(ReadFile(path), bytes);  // the original stays
    QCOMPARE(mRecorder.opened.size(), 1);
    QCOMPARE(QDir(mRecorder.opened[0].toLocalFile()).canonicalPath(), QDir(share()).canonicalPath());
}

void tst_filesharer::unreadableFileOffersNothing()
{
    // Kept in a named array so that the pointer passed on the next line stays valid.
    const QByteArray missing = mSource.filePath("missing.zip").toUtf8();
    cMacFileSharer::ShareFile(missing.constData(), &mAnchor);
    cMacFileSharer::ShareFile("", &mAnchor);
    QVERIFY(mRecorder.opened.isEmpty());
    QVERIFY(QDir(share()).entryList(QDir::Files).isEmpty());
}

void tst_filesharer::secondShareReplacesTheCopy()
{
    const QString path = mSource.filePath("SCENE001.DAT");
    QVERIFY(WriteFile(path, "a much longer first version"));
    cMacFileSharer::ShareFile(path.toUtf8().constData(), &mAnchor);
    // Shorter on purpose: 6 bytes after 27. A copy overwritten without truncation would keep 21
    // old bytes at its end and fail the comparison.
    QVERIFY(WriteFile(path, "second"));
    cMacFileSharer::ShareFile(path.toUtf8().constData(), &mAnchor);
    QCOMPARE(ReadFile(QDir(share()).filePath("SCENE001.DAT")), QByteArray("second"));
    QCOMPARE(mRecorder.opened.size(), 2);
}

// An archive written into the share folder is offered there, not copied.
void tst_filesharer::fileInTheShareFolderIsOfferedAsItIs()
{
    // This call also creates the folder, which init removed; WriteFile can't create missing
    // directories.
    const QString folder = cMacFileSharer::ShareFolder();
    QCOMPARE(folder, share());
    const QString path = QDir(folder).filePath("Gig 1.zip");
    QVERIFY(WriteFile(path, "archive"));
    struct stat before = {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &before), 0);
    cMacFileSharer::ShareFile(path.toUtf8().constData(), &mAnchor);
    struct stat after = {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &after), 0);
    // Equal bytes would not reveal a copy put in place of the archive, but a new file renamed over
    // it would have another inode.
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"Gig 1.zip"});
    QCOMPARE(mRecorder.opened.size(), 1);
}

// Mode 0700 for the folder and the application's folder holding it, also
// when one was there before with wider rights.
void tst_filesharer::shareFolderIsPrivate()
{
    QVERIFY(QDir().mkpath(share()));
    // Gives 0705, so ShareFolder() has to take rights away from a folder that already exists.
    QVERIFY(QFile::setPermissions(share(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                               QFileDevice::ReadOther | QFileDevice::ExeOther));
    QCOMPARE(cMacFileSharer::ShareFolder(), share());
    for (const QString& path : {share(), mTemp.path() + "/tst_filesharer"})
    {
        struct stat info = {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
        // The mask drops the file type bits, leaving the permissions to compare with 0700.
        QCOMPARE(int(info.st_mode & 0777), 0700);
    }
}

// A share folder planted as a link elsewhere is not used: nothing lands
// outside.
void tst_filesharer::linkedShareFolderIsRefused()
{
    QTemporaryDir elsewhere;
    // Only the parent is made, since QFile::link fails if the share folder's own name is already
    // taken.
    QVERIFY(QDir().mkpath(mTemp.path() + "/tst_filesharer"));
    QVERIFY(QFile::link(elsewhere.path(), share()));
    QCOMPARE(cMacFileSharer::ShareFolder(), QString());
    const QString path = mSource.filePath("SCENE002.DAT");
    QVERIFY(WriteFile(path, "scene"));
    cMacFileSharer::ShareFile(path.toUtf8().constData(), &mAnchor);
    QVERIFY(QDir(elsewhere.path()).entryList(QDir::Files).isEmpty());
    QVERIFY(mRecorder.opened.isEmpty());
}

// What a share did: opened; copied but no launcher for the folder; refused
// where a link or a folder sits at the copy's name (nothing written through
// it, nothing opened).
void tst_filesharer::outcomes_data()
{
    QTest::addColumn<bool>("launcher");
    QTest::addColumn<QString>("planted");  // at the copy's name: "", "link", "folder"
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QByteArray>("atTarget");  // read at the copy's name afterwards
    QTest::newRow("opened") << true << "" << int(cMacFileSharer::eShareOutcome::Opened) << QByteArray("scene");
    QTest::newRow("no launcher") << false << "" << int(cMacFileSharer::eShareOutcome::NoLauncher)
                                 << QByteArray("scene");
    QTest::newRow("link at the name") << true << "link" << int(cMacFileSharer::eShareOutcome::NotShared)
                                      << QByteArray("keep");
    // A folder can't be opened as a file, so ReadFile returns an empty array here.
    QTest::newRow("folder at the name") << true << "folder" << int(cMacFileSharer::eShareOutcome::NotShared)
                                        << QByteArray();
}

void tst_filesharer::outcomes()
{
    QFETCH(bool, launcher);
    QFETCH(QString, planted);
    QFETCH(int, outcome);
    QFETCH(QByteArray, atTarget);
    const QString path = mSource.filePath("SCENE003.DAT");
    QVERIFY(WriteFile(path, "scene"));
    QTemporaryDir elsewhere;
    const QString victim = elsewhere.filePath("victim");
    QVERIFY(WriteFile(victim, "keep"));
    // Creates the share folder first, so that a link or folder can be planted inside it.
    QVERIFY(!cMacFileSharer::ShareFolder().isEmpty());
    const QString target = share() + "/SCENE003.DAT";
    if (planted == "link")
        QVERIFY(QFile::link(victim, target));
    if (planted == "folder")
        QVERIFY(QDir().mkpath(target));
    if (!launcher)
        QDesktopServices::unsetUrlHandler("file");
    const auto result = cMacFileSharer::ShareFile(path.toUtf8().constData(), &mAnchor);
    // Restored before the checks below: a failing QCOMPARE returns at once and would leave later
    // tests without the recorder.
    if (!launcher)
        QDesktopServices::setUrlHandler("file", &mRecorder, "open");
    QCOMPARE(int(result), outcome);
    // Holds in every row; in the link row it shows that the share did not write through the link.
    QCOMPARE(ReadFile(victim), QByteArray("keep"));
    QCOMPARE(ReadFile(target), atTarget);
    QCOMPARE(QFileInfo(target).isSymLink(), planted == "link");
    // One URL only in the "opened" row; the others lack a launcher or have something planted.
    QCOMPARE(mRecorder.opened.size(), launcher && planted.isEmpty() ? 1 : 0);
}

// Creates the application object before the fixture, which a QQuickItem member needs. The moc
// include follows because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(tst_filesharer)
#include "tst_filesharer.moc"
