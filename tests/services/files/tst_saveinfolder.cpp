// Saving a file by a name that came from a user, a file or the console:
// names that would leave the folder, empty or NUL-holding names and targets
// that are symbolic links are refused; a plain name is saved atomically.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "services/files/fileio.h"
#include "support/logcapture.h"

namespace
{
// An unreadable file gives a marker text rather than empty bytes, so a missing file cannot pass
// for an empty one in a comparison.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}
}  // namespace

class tst_saveinfolder : public QObject
{
    Q_OBJECT

private slots:
    void refusesNamesLeavingTheFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("../x") << "../x";
        QTest::newRow("a/b") << "a/b";
        QTest::newRow("..") << "..";
        QTest::newRow(".") << ".";
        QTest::newRow("empty") << "";
        // The NUL is appended as a QChar because a char literal would be cut at it. The name has
        // 14 characters, yet a C string made from it would end after the twelfth and name
        // SCENE001.DAT.
        QTest::newRow("NUL") << QString("SCENE001.DAT") + QChar(0) + "x";
    }
    void refusesNamesLeavingTheFolder()
    {
        QFETCH(QString, name);
        QTemporaryDir root;
        const QString folder = root.path() + "/folder";
        // The subfolder exists, so a/b has a real place to land and cannot fail merely for want of
        // a folder.
        QVERIFY(QDir().mkpath(folder + "/a"));
        QByteArray bytes("data");
        LogCapture log;
        QCOMPARE(cFileIO::SaveToFileInFolder(bytes, folder, name), -1);
        // The log line ties the -1 to the name check rather than to some other failure.
        QVERIFY(log.contains("SaveToFileInFolder Refused name"));
        // The three listings cover where a name let through would land: ../x in root, a name cut
        // at its NUL in folder, and a/b in folder/a.
        QCOMPARE(QDir(root.path()).entryList(QDir::Files), QStringList());
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList());
        QCOMPARE(QDir(folder + "/a").entryList(QDir::Files), QStringList());
    }

    void refusesALinkedTarget()
    {
        QTemporaryDir root;
        const QString outside = root.path() + "/outside.txt";
        QFile file(outside);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("keep") == 4);
        file.close();
        QVERIFY(QFile::link(outside, root.path() + "/SCENE004.DAT"));
        // QFileInfo::exists() is false for a dangling link, so this target looks absent although
        // writing through it would create the file it points to.
        QVERIFY(QFile::link(root.path() + "/nowhere", root.path() + "/SCENE005.DAT"));  // dangling
        QByteArray bytes("new");
        LogCapture log;
        QCOMPARE(cFileIO::SaveToFileInFolder(bytes, root.path(), "SCENE004.DAT"), -1);
        QCOMPARE(cFileIO::SaveToFileInFolder(bytes, root.path(), "SCENE005.DAT"), -1);
        QCOMPARE(log.count("SaveToFileInFolder Refused link"), 2);
        QCOMPARE(ReadAll(outside), QByteArray("keep"));
        QVERIFY(!QFileInfo::exists(root.path() + "/nowhere"));
    }

    void savesAPlainName()
    {
        QTemporaryDir root;
        QByteArray bytes("scene");
        // The folder is given with a trailing slash here and without one below; both must reach
        // the same file.
        QCOMPARE(cFileIO::SaveToFileInFolder(bytes, root.path() + "/", "SCENE001.DAT"), 0);
        QCOMPARE(ReadAll(root.path() + "/SCENE001.DAT"), QByteArray("scene"));
        QByteArray again("again");
        QCOMPARE(cFileIO::SaveToFileInFolder(again, root.path(), "SCENE001.DAT"), 0);
        QCOMPARE(ReadAll(root.path() + "/SCENE001.DAT"), QByteArray("again"));
        QCOMPARE(QDir(root.path()).entryList(QDir::Files), QStringList{"SCENE001.DAT"});
    }
};

QTEST_GUILESS_MAIN(tst_saveinfolder)
#include "tst_saveinfolder.moc"
