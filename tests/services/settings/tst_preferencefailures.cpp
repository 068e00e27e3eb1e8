// The preferences file when its write fails for real: on a small memory file
// system of the test's own filled to the last byte (a private mount
// namespace), and with the sync or the rename of the file failing (the
// failcall library preloaded).  The earlier file stays byte for byte, no
// temporary is left beside it, every preference not saved is listed by its
// name with the reason (no alert for each), and "Try again" or the next
// change once there is room saves every one of them.  Then the same store killed in the middle of its saves: always
// the old file or the new one, whole.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <dlfcn.h>

#include "services/files/errorroute.h"
#include "services/settings/persistentlocalsettings.h"
#include "services/settings/preferencestore.h"
#include "support/crashsave.h"
#include "support/memoryfolder.h"
#include "support/splitmain.h"

namespace
{
QStringList gReports;

void Record(const QString& title, const QString& text) { gReports << title + QStringLiteral(": ") + text; }

// The failures the preloaded library made so far; -1 without it.
long FailuresMade()
{
    using tCount = unsigned long (*)();
    const auto count = reinterpret_cast<tCount>(::dlsym(RTLD_DEFAULT, "norvik_failcall_failures"));
    return count ? long(count()) : -1;
}

QString Folder() { return qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Tandrel"); }
QString StorePath() { return Folder() + QStringLiteral("/KX-Norvik V1.6.1 - Rev. 92418.conf"); }

QByteArray StoreText()
{
    QFile file(StorePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("missing");
}

QStringList FolderEntries() { return QDir(Folder()).entryList(QDir::Files | QDir::Hidden | QDir::System); }

// The preferences a user has made: the last console, tips off, a custom
// strip, the offline model.
void MakePreferences()
{
    cPersistentLocalSettings* s = cPersistentLocalSettings::Instance();
    s->eulaAccepted()->setValue(true);
    s->lastConnectedHost()->setValue(QStringLiteral("10.0.0.7"));
    s->setShowTips(false);
    s->setOfflineBoxID(7);
    s->storeCustomStrip(2, QStringLiteral("Drums"), 1, {{0, 4}, {0, 5}});
}

// What the next start reads.
void CheckPreferences(const char* showTips)
{
    QSettings store(StorePath(), QSettings::IniFormat);
    QCOMPARE(store.value("EULAAccepted").toString(), QString("true"));
    QCOMPARE(store.value("LastConnectedHost").toString(), QString("10.0.0.7"));
    QCOMPARE(store.value("ShowTips").toString(), QString(showTips));
    QCOMPARE(store.value("OfflineBoxID").toInt(), 7);
    QCOMPARE(store.value("CustomStrip/2/Name").toString(), QString("Drums"));
    QCOMPARE(store.value("CustomStrip/2/Channels/size").toInt(), 2);
    QCOMPARE(store.value("CustomStrip/2/Channels/2/ChannelIndex").toInt(), 5);
}
}  // namespace

class tst_preferencefailures : public QObject
{
    Q_OBJECT

    QTemporaryDir mRoot;
    std::unique_ptr<MemoryFolder::SmallFileSystem> mDisk;

private slots:
    void initTestCase()
    {
        ErrorRoute::SetHandler(&Record);
        if (CrashSave::InChild())
        {
            qputenv("XDG_CONFIG_HOME", CrashSave::Folder().toUtf8());
            return;
        }
        QVERIFY(mRoot.isValid());
        mDisk = std::make_unique<MemoryFolder::SmallFileSystem>(mRoot.path() + "/disk", 1 << 20);
        qputenv("XDG_CONFIG_HOME", (mRoot.path() + "/disk/config").toUtf8());
    }
    void cleanup()
    {
        qunsetenv("NORVIK_FAILCALL");
        qunsetenv("NORVIK_FAILCALL_PATH");
        qunsetenv("NORVIK_FAILCALL_ERRNO");
        if (mDisk)
            mDisk->Unfill();
    }

    // Each failure x how the unsaved preferences are written once there is
    // room: by "Try again" or by the next change.  A failing sync of the
    // folder alone lets every write rename the file into place: the file
    // reads the new values, yet none is saved whole, and each stays listed.
    void failedWritesAreEachNamedUntilSaved_data()
    {
        QTest::addColumn<QString>("failure");  // "full", or the call that fails
        QTest::addColumn<QString>("path");     // what the call fails on (the store's folder is */Tandrel)
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("retry");  // "Try again", else the next change
        QTest::newRow("full disk, try again") << "full"
                                              << ""
                                              << "No space left on device" << true;
        QTest::newRow("full disk, next change") << "full"
                                                << ""
                                                << "No space left on device" << false;
        QTest::newRow("file sync fails, try again") << "fsync,fdatasync"
                                                    << "*/Tandrel/*"
                                                    << "Input/output error" << true;
        QTest::newRow("rename fails, next change") << "rename"
                                                   << "*/Tandrel/*"
                                                   << "Input/output error" << false;
        QTest::newRow("folder sync fails, try again") << "fsync,fdatasync"
                                                      << "*/Tandrel"
                                                      << "Input/output error" << true;
    }
    void failedWritesAreEachNamedUntilSaved()
    {
        QFETCH(QString, failure);
        QFETCH(QString, path);
        QFETCH(QString, reason);
        QFETCH(bool, retry);
        if (!mDisk->IsMounted())
            QSKIP("Needs a private mount namespace (CTest runs this under unshare -m)");
        QVERIFY2(FailuresMade() >= 0, "the failcall library is not preloaded");
        QFile::remove(StorePath());
        cPersistentLocalSettings* s = cPersistentLocalSettings::Instance();
        s->resetSettings();
        MakePreferences();
        QVERIFY(s->unsavedPreferences().isEmpty());
        const QByteArray before = StoreText();
        const QStringList entries = FolderEntries();
        QVERIFY(before.contains("LastConnectedHost=10.0.0.7"));
        gReports.clear();
        QSignalSpy changed(s, &cPersistentLocalSettings::unsavedPreferencesChanged);

        const long failures = FailuresMade();
        if (failure == "full")
            QVERIFY(mDisk->FillTo(0));
        else
        {
            qputenv("NORVIK_FAILCALL", failure.toLatin1());
            qputenv("NORVIK_FAILCALL_PATH", path.toLatin1());
            qputenv("NORVIK_FAILCALL_ERRNO", "EIO");
        }
        const bool folderOnly = path == "*/Tandrel";
        // Five preferences one after another, each applying; a sixth turned
        // on and off again leaves the file as it was and is not missing.
        s->followSelectMix()->setValue(true);
        s->lockBankScrolling()->setValue(true);
        s->offlineMetering()->setValue(true);
        QCOMPARE(s->offlineMetering()->value(), true);
        s->lastConnectedHost()->setValue(QStringLiteral("10.0.0.9"));
        s->lastConnectedHost()->setValue(QStringLiteral("10.0.0.7"));
        s->setShowTips(true);
        QCOMPARE(s->storeCustomStrip(3, QStringLiteral("Keys"), 1, {{0, 9}}), false);
        s->numberOfChannelsInTray()->setValue(5);
        if (failure != "full")
            QVERIFY(FailuresMade() > failures);
        // Each named as its page names it, with the reason; no alert for
        // each change.
        const QStringList unsaved{
            "Follow the console's mix selection: " + reason,
            "Lock strip scrolling: " + reason,
            "Meters move offline: " + reason,
            "Tips: " + reason,
            "Keys: " + reason,
            "Strips in view: " + reason,
        };
        QCOMPARE(s->unsavedPreferences(), unsaved);
        QVERIFY(changed.count() > 0);
        QCOMPARE(gReports, QStringList());
        if (folderOnly)
            QVERIFY(StoreText().contains("NumChannelsInTray=5\n"));
        else
            QCOMPARE(StoreText(), before);
        QCOMPARE(FolderEntries(), entries);
        // Trying again while it still fails: still unsaved.
        QCOMPARE(s->saveUnsavedPreferences(), false);
        QCOMPARE(s->unsavedPreferences(), unsaved);
        if (!folderOnly)
            QCOMPARE(StoreText(), before);

        // Room again: one write saves every unsaved preference, and what
        // the file held.
        cleanup();
        changed.clear();
        if (retry)
            QCOMPARE(s->saveUnsavedPreferences(), true);
        else
            s->displayMixName()->setValue(true);
        QCOMPARE(s->unsavedPreferences(), QStringList());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(gReports, QStringList());
        // What the next start reads.
        QSettings store(StorePath(), QSettings::IniFormat);
        QCOMPARE(store.value("FollowMixSelect").toString(), QString("true"));
        QCOMPARE(store.value("LockBankScroll").toString(), QString("true"));
        QCOMPARE(store.value("OfflineMetering").toString(), QString("true"));
        QCOMPARE(store.value("ShowTips").toString(), QString("true"));
        QCOMPARE(store.value("NumChannelsInTray").toInt(), 5);
        QCOMPARE(store.value("CustomStrip/3/Name").toString(), QString("Keys"));
        QCOMPARE(store.value("CustomStrip/3/Channels/1/ChannelIndex").toInt(), 9);
        QCOMPARE(store.value("DisplayMixName").toString(), retry ? QString() : QString("true"));
        CheckPreferences("true");
    }

    // On a full disk, only a preference whose value differs from the file
    // as last saved is listed: one turned back is not, and neither is a key
    // the file lacks set to the value it reads as then (its default).
    void onlyWhatDiffersFromTheFileIsListed_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::newRow("a switch on then off") << "mix lock on, mix lock off";
        QTest::newRow("tips on then off") << "tips on, tips off";
        QTest::newRow("a missing key at its default") << "tip count 3";
        QTest::newRow("a number there and back") << "strips 5, strips 8";
        // The file holds no custom strip: Custom 1 filled channel by channel
        // and emptied again is the empty strip the next start shows.
        QTest::newRow("a custom strip filled and emptied")
            << "custom 1 holds 4, custom 1 holds 4 5, custom 1 holds 4, custom 1 empty";
    }
    void onlyWhatDiffersFromTheFileIsListed()
    {
        QFETCH(QString, steps);
        if (!mDisk->IsMounted())
            QSKIP("Needs a private mount namespace (CTest runs this under unshare -m)");
        // A start with tips off, and no key of the others in the file.
        delete cPersistentLocalSettings::Instance();
        QFile::remove(StorePath());
        {
            QSettings store(StorePath(), QSettings::IniFormat);
            store.setValue("EULAAccepted", true);
            store.setValue("ShowTips", false);
        }
        cPersistentLocalSettings* s = cPersistentLocalSettings::Instance();
        QVERIFY(s->unsavedPreferences().isEmpty());
        QVERIFY(!s->showTips() && !s->mixLock()->value());
        const QByteArray before = StoreText();
        QVERIFY(!before.contains("MixLock") && !before.contains("ShowTipCounter") &&
                !before.contains("NumChannelsInTray"));
        QVERIFY(mDisk->FillTo(0));
        for (const QString& step : steps.split(", "))
        {
            if (step == "mix lock on" || step == "mix lock off")
                s->mixLock()->setValue(step.endsWith("on"));
            else if (step == "tips on" || step == "tips off")
                s->setShowTips(step.endsWith("on"));
            else if (step == "tip count 3")
                s->setShowTipCount(3);
            else if (step.startsWith("strips "))
                s->numberOfChannelsInTray()->setValue(step.section(' ', 1).toInt());
            else if (step.startsWith("custom 1 "))
            {
                // As the layer manager stores it: its button text, type 0
                // (a custom strip) and input channels.
                QList<QPair<short, short>> channels;
                if (step != "custom 1 empty")
                    for (const QString& index : step.section(' ', 3, -1).split(' '))
                        channels.append({0, short(index.toInt())});
                QVERIFY(!s->storeCustomStrip(0, QStringLiteral("Custom 1"), 0, channels));
            }
            else
                QFAIL(qPrintable(step));
            // Every step's write failed.
            QCOMPARE(PreferenceStore::LastFailure(), QString("No space left on device"));
        }
        QCOMPARE(s->unsavedPreferences(), QStringList());
        QCOMPARE(StoreText(), before);
        // The next start reads what the user sees.
        QSettings store(StorePath(), QSettings::IniFormat);
        QCOMPARE(store.value("MixLock", false).toBool(), s->mixLock()->value());
        QCOMPARE(store.value("ShowTips", true).toBool(), s->showTips());
        QCOMPARE(store.value("NumChannelsInTray", 8).toInt(), s->numberOfChannelsInTray()->value());
        QString name;
        short typeId = -1;
        QList<QPair<short, short>> channels;
        QVERIFY(!s->retrieveCustomStrip(0, name, typeId, channels));
        mDisk->Unfill();
        QVERIFY(s->saveUnsavedPreferences());
    }

    // The store's folder gone, and making it again fails: the preference is
    // listed with the reason of the mkdir that failed.
    void folderThatCannotBeMadeIsNamedWithItsReason_data()
    {
        QTest::addColumn<QByteArray>("error");
        QTest::addColumn<QString>("reason");
        QTest::newRow("full disk") << QByteArray("ENOSPC") << "No space left on device";
        QTest::newRow("read-only") << QByteArray("EROFS") << "Read-only file system";
    }
    void folderThatCannotBeMadeIsNamedWithItsReason()
    {
        QFETCH(QByteArray, error);
        QFETCH(QString, reason);
        if (!mDisk->IsMounted())
            QSKIP("Needs a private mount namespace (CTest runs this under unshare -m)");
        QVERIFY2(FailuresMade() >= 0, "the failcall library is not preloaded");
        delete cPersistentLocalSettings::Instance();
        QVERIFY(QDir(Folder()).removeRecursively());
        cPersistentLocalSettings* s = cPersistentLocalSettings::Instance();
        QVERIFY(!s->mixLock()->value());
        const long failures = FailuresMade();
        qputenv("NORVIK_FAILCALL", "mkdir");
        qputenv("NORVIK_FAILCALL_PATH", "*/config/Tandrel");
        qputenv("NORVIK_FAILCALL_ERRNO", error);
        s->mixLock()->setValue(true);
        QVERIFY(FailuresMade() > failures);
        QCOMPARE(s->unsavedPreferences(), QStringList{"Mix lock: " + reason});
        QVERIFY(!QFileInfo::exists(Folder()));
        cleanup();
        QVERIFY(s->saveUnsavedPreferences());
        QVERIFY(StoreText().contains("MixLock=true\n"));
        s->mixLock()->setValue(false);
    }

    // Killed with SIGKILL while it changes preferences: the next start finds
    // the file of one state or of the other, whole.
    void killedMidSave()
    {
        if (CrashSave::InChild())
        {
            cPersistentLocalSettings* s = cPersistentLocalSettings::Instance();
            MakePreferences();
            CrashSave::Ready();
            for (int i = 0;; ++i)
            {
                const bool odd = (i & 1) != 0;
                s->lastConnectedHost()->setValue(odd ? QStringLiteral("10.0.0.8") : QStringLiteral("10.0.0.7"));
                s->storeCustomStrip(2, odd ? QStringLiteral("Drums B") : QStringLiteral("Drums"), 1, {{0, 4}, {0, 5}});
            }
        }
        const auto folder = CrashSave::MakeFolder();
        QVERIFY(folder->isValid());
        const QString store = folder->path() + "/Tandrel/KX-Norvik V1.6.1 - Rev. 92418.conf";
        const int kills = CrashSave::KillRepeatedly(
            folder->path(), 10, 4242, 200,
            [&]
            {
                QFile file(store);
                QVERIFY(file.open(QIODevice::ReadOnly));
                const QByteArray text = file.readAll();
                // Every line of a whole file, whichever state it holds.
                QVERIFY2(text.startsWith("[General]\n") && text.contains("EULAAccepted=true\n") &&
                             text.contains("OfflineBoxID=7\n") && text.contains("ShowTips=false\n") &&
                             (text.contains("LastConnectedHost=10.0.0.7\n") ||
                              text.contains("LastConnectedHost=10.0.0.8\n")) &&
                             text.contains("\n[CustomStrip]\n2\\Channels\\1\\ChannelIndex=4\n") &&
                             text.endsWith("2\\Version=V1.6.1 - Rev. 92418\n"),
                         text.constData());
            });
        QCOMPARE(kills, 10);
    }
};

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Tandrel"));
    QCoreApplication::setApplicationName(QStringLiteral("KX-Norvik V1.6.1 - Rev. 92418"));
    tst_preferencefailures test;
    return QTest::qExec(&test, splitmain::Arguments(test, app.arguments()));
}

#include "tst_preferencefailures.moc"
