/*
 * Checks how a first start, or a direct call of upgradeSettingsFromVersion, brings an earlier
 * release's preferences and working copy into this release's own store and data folder. The tests
 * that touch the disk open with NORVIK_SCENARIO() and work below Scenario::Root(). What a start is
 * to find must be laid out before sApplicationFixture is made, because the import runs as the
 * application comes up. The outcome is then read three ways: through the settings singleton,
 * through a fresh QSettings on this release's store, and from the files and folders left behind.
 * app.Errors() gives what the user was told, as "title|text", and most tests compare it whole, so
 * an extra message fails them too.
 */
#include "services/support/applicationfixture.h"
#include "services/support/scenario.h"
#include "services/support/testfiles.h"
#include "support/logcapture.h"
#include "support/renamekill.h"
#include "support/withoutoverride.h"

#include "services/settings/persistentlocalsettings.h"
#include "services/settings/settingsupdaters.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace
{

// This release's name serves as the name of its store, of its .conf file and of its data folder.
// The other three must parse to earlier versions than this one, or the import tests would have
// nothing to import.
const QString kOurs = QStringLiteral("KX-Norvik V1.6.1 - Rev. 92418");
const QString k154 = QStringLiteral("KX-Norvik V1.5.4 - Rev. 77098");
const QString k151 = QStringLiteral("KX-Norvik V1.5.1 - Rev. 56771");
const QString k150 = QStringLiteral("KX-Norvik V1.5.0 - Rev. 56519");

// A release is spread over two places: its preferences in config/Tandrel/<name>.conf and its
// working copy in data/Tandrel/<name>/CurrentShow. A test can therefore make one without the
// other, as the missing data folder test does.
QString ConfigFolder() { return Scenario::Root() + "/config/Tandrel"; }
QString DataFolder(const QString& store) { return Scenario::Root() + "/data/Tandrel/" + store; }

// Writes an earlier release's store.
void MakeStore(const QString& store, const QVariantMap& keys)
{
    // With only an organization and a name, QSettings picks the platform's own format and the
    // user's folder. The object is destroyed on return, which writes the file, so the store is on
    // disk before a start looks for it. A slash in a key makes a group: "CustomStrip/1/Name" lies
    // in CustomStrip.
    QSettings settings(QStringLiteral("Tandrel"), store);
    for (auto it = keys.begin(); it != keys.end(); ++it)
        settings.setValue(it.key(), it.value());
}

// Takes the texts in the model's order, so a comparison with a list also checks how the stores are
// sorted in the menu.
QStringList ButtonTexts(const cMenuModel* model)
{
    QStringList texts;
    for (iQtMenuItemInterface* item : model->items()->items())
        texts.append(item->buttonText());
    return texts;
}

}  // namespace

// Has no fields, so tests hand nothing to each other through the object. What they do share is
// process-wide: the settings singleton, the environment and the limits of the process.
class tst_settingsimport : public QObject
{
    Q_OBJECT

private slots:
    void parseVersion_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<quint32>("packed");
        // The major number is in the lowest byte, the minor in the next and the patch in the
        // third: V1.5.4 gives 4 << 16 | 5 << 8 | 1 = 0x00040501. Packed values therefore do not
        // sort by age: V1.5.4 is the larger number beside this release's 0x00010601, though it is
        // the earlier release. Compare the parts, major first.
        QTest::newRow("V1.5.4") << k154 << quint32(0x00040501);
        QTest::newRow("ours") << kOurs << quint32(0x00010601);
        // Zero stands for a name without a version, so a caller can tell it from every release
        // listed here.
        QTest::newRow("no version") << "KX-Norvik" << quint32(0);
        QTest::newRow("nothing after the patch") << "KX-Norvik V1.3.0" << quint32(0x00000301);
        // The separators have to be dots. With other characters between the digits nothing matches
        // and the result is 0, not 0x00030201.
        QTest::newRow("any character between") << "V1x2y3 rest" << quint32(0);
        // Only the part that is no number turns to 0: "4abc" loses the patch, while 5 and 1 stay,
        // which leaves 0x00000501.
        QTest::newRow("a part that is no number") << "V1.5.4abc - Rev" << quint32(0x00000501);
        // A fourth part is ignored: 9, 8 and 7 are packed and the 6 is dropped.
        QTest::newRow("more parts") << "V9.8.7.6 x" << quint32(0x00070809);
        QTest::newRow("first match counts") << "V1.2.3 V4.5.6" << quint32(0x00030201);
    }

    void parseVersion()
    {
        QFETCH(QString, name);
        QFETCH(quint32, packed);
        QCOMPARE(cPersistentLocalSettings::ParseVersion(name), packed);
    }

    void startRows_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("row");
        // The row is where the conversions begin for a store of that version. Newer releases have
        // lower rows, so V1.5.4 starts at 0 and V1.3.0 at 7.
        QTest::newRow("V1.5.4") << k154 << 0;
        // V1.4.3 and V1.4.4 are neighbours on either side of a conversion: row 3 empties the
        // working folder and row 2 no longer does, as conversions() shows with real stores. V1.3.0
        // and V1.3.1 below are such a pair too.
        QTest::newRow("V1.4.3") << "KX-Norvik V1.4.3 - Rev. 51522" << 3;
        QTest::newRow("V1.4.4") << "KX-Norvik V1.4.4 - Rev. 1" << 2;
        QTest::newRow("V1.3.0") << "KX-Norvik V1.3.0 - Rev. 43737" << 7;
        QTest::newRow("V1.3.1") << "KX-Norvik V1.3.1 - Rev. 1" << 6;
        // -1 means no row fits. It is returned on both sides of the table, for a release newer
        // than its first row and for one older than its last.
        QTest::newRow("V1.6.0") << "KX-Norvik V1.6.0 - Rev. 1" << -1;
        QTest::newRow("V1.2.9") << "KX-Norvik V1.2.9 - Rev. 1" << -1;
    }

    void startRows()
    {
        QFETCH(QString, name);
        QFETCH(int, row);
        QCOMPARE(PersistentLocalSettingsStartRow(cPersistentLocalSettings::ParseVersion(name)), row);
    }

    void storeListHoldsOnlyEarlierStores()
    {
        NORVIK_SCENARIO();
        QDir().mkpath(ConfigFolder());
        // Each name tries one reason to be left out: the lock file beside a store, this release
        // itself, a newer release, a name without a version and a wrong suffix. Only three of the
        // eight may remain.
        for (const QString& file : {k154 + ".conf", k154 + ".conf.lock", k151 + ".conf", kOurs + ".conf",
                                    QStringLiteral("KX-Norvik V1.7.0 - Rev. 99999.conf"), QStringLiteral("Other.conf"),
                                    QStringLiteral("Old KX-Norvik V1.4.0 - Rev. 49949.conf"), k150 + ".plist"})
            Write(ConfigFolder() + '/' + file, "[General]\n");
        // The "Old " before the third name is gone: what is listed is the part that matches a
        // store name, not the file name. The list is not sorted by version either, as V1.4.0 comes
        // after V1.5.4.
        const QStringList expected{k151, k154, "KX-Norvik V1.4.0 - Rev. 49949"};
        QCOMPARE(cPersistentLocalSettings::FindPreviousVersionStores(), expected);
        sApplicationFixture app;
        // The menu on the preferences page must offer the same stores in the same order as the
        // search.
        QCOMPARE(ButtonTexts(cPersistentLocalSettings::Instance()->availableSettings()), expected);
    }

    void firstStartImportsTheNewestAcceptedStore_data()
    {
        QTest::addColumn<bool>("accepted154");
        QTest::addColumn<int>("tray");
        QTest::addColumn<bool>("unreadable154");  // its store (read without the rights that pass over it)
        QTest::addColumn<QStringList>("errors");
        // The number of strips tells which store was taken, since each holds its own: 16 is
        // V1.5.4, 4 is V1.5.1, 2 is V1.5.0 and 1 is V1.6.3. The default of 8 would mean that none
        // was imported.
        QTest::newRow("V1.5.4 accepted") << true << 16 << false << QStringList{};
        QTest::newRow("V1.5.4 never accepted") << false << 4 << false << QStringList{};
        // An unreadable store does not end the search. It is reported by name, path and reason,
        // and the next accepted one, V1.5.1 with 4, is imported instead.
        QTest::newRow("V1.5.4 unreadable")
            << true << 4 << true
            << QStringList{"Settings: Import Skipped|The settings of KX-Norvik V1.5.4 - Rev. 77098 could not be read "
                           "(<config>/KX-Norvik V1.5.4 - Rev. 77098.conf): Permission denied. "
                           "Nothing was imported from them."};
    }

    void firstStartImportsTheNewestAcceptedStore()
    {
        NORVIK_SCENARIO();
        QFETCH(bool, accepted154);
        QFETCH(int, tray);
        QFETCH(bool, unreadable154);
        QFETCH(QStringList, errors);
        // One that cannot be read is written by hand: a store this process
        // wrote would be read again from memory.
        const QString file154 = ConfigFolder() + '/' + k154 + ".conf";
        if (unreadable154)
        {
            Write(file154, "[General]\nEULAAccepted=true\nNumChannelsInTray=16\n");
            // Mode 0 shuts out even the owner, but a process with root's rights would still read
            // the file. That is why the start below runs under cWithoutOverride when this row is
            // tested.
            QCOMPARE(::chmod(QFile::encodeName(file154).constData(), 0), 0);
        }
        else
            MakeStore(k154, {{"EULAAccepted", accepted154}, {"NumChannelsInTray", 16}});
        MakeStore(k151, {{"EULAAccepted", true}, {"NumChannelsInTray", 4}});
        // Without an EULAAccepted key this store counts as never accepted, so its 2 must not be
        // chosen.
        MakeStore(k150, {{"NumChannelsInTray", 2}});
        // A newer release than this one, and accepted: it would win if only the highest version
        // counted, and the tray would then read 1.
        MakeStore("KX-Norvik V1.6.3 - Rev. 99999", {{"EULAAccepted", true}, {"NumChannelsInTray", 1}});
        // Without its data folder an import reports "Could not find the data directory", which
        // would add to the expected errors. An empty folder is enough to keep that message away.
        for (const QString& store : {k154, k151, k150})
            QDir().mkpath(DataFolder(store));
        // The start reads the stores as the application object comes up.
        std::unique_ptr<cWithoutOverride> user;
        if (unreadable154)
            user = std::make_unique<cWithoutOverride>();
        sApplicationFixture app;
        cPersistentLocalSettings* s = cPersistentLocalSettings::Instance();
        QCOMPARE(s->numberOfChannelsInTray()->value(), tray);
        // Accepting the licence in an earlier release does not carry over. The singleton and the
        // store on disk must both say false, so the user is asked again.
        QCOMPARE(s->eulaAccepted()->value(), false);
        QCOMPARE(QSettings().value("EULAAccepted").toBool(), false);
        QCOMPARE(app.Errors().replaceInStrings(ConfigFolder(), "<config>"), errors);
    }

    void noImportOnceAccepted()
    {
        NORVIK_SCENARIO();
        MakeStore(k154, {{"EULAAccepted", true}, {"NumChannelsInTray", 16}});
        // Accepted in this release's own store, so this is no first start. The 16 in the earlier
        // store must be left alone and the tray reads its default, 8.
        QSettings().setValue("EULAAccepted", true);
        sApplicationFixture app;
        QCOMPARE(cPersistentLocalSettings::Instance()->numberOfChannelsInTray()->value(), 8);
        // The start must not write defaults either: the one key set above is still the only one.
        QCOMPARE(QSettings().allKeys(), QStringList{"EULAAccepted"});
    }

    void firstStartWithoutEarlierStore()
    {
        NORVIK_SCENARIO();
        sApplicationFixture app;
        QCOMPARE(cPersistentLocalSettings::Instance()->eulaAccepted()->value(), false);
        // Looking for an earlier store and finding none leaves this release's store without a
        // single key.
        QCOMPARE(QSettings().allKeys(), QStringList());
        QCOMPARE(app.Errors(), QStringList());
    }

    void endToEnd()
    {
        NORVIK_SCENARIO();
        MakeStore(k154, {{"EULAAccepted", true}, {"WorkingShowDir", "/x"}});
        Write(DataFolder(k154) + "/CurrentShow/NVDATA.DAT", "the earlier working copy");
        // The working copy's own files go with it; what else it held is
        // someone's and stays.
        Write(DataFolder(kOurs) + "/CurrentShow/SCENE005.DAT", "replaced");
        Write(DataFolder(kOurs) + "/CurrentShow/OLD.DAT", "kept");
        sApplicationFixture app;
        // Attached once the singleton exists, so an import made while it came up is not counted.
        // The one signal checked further down belongs to the call of upgradeSettingsFromVersion.
        QSignalSpy reset(cPersistentLocalSettings::Instance(), &cPersistentLocalSettings::settingsReset);
        cPersistentLocalSettings* s = cPersistentLocalSettings::Instance();
        QCOMPARE(s->eulaAccepted()->value(), false);
        QCOMPARE(s->workingShowDir()->value(), QStringLiteral("/x"));
        QCOMPARE(QSettings().value("WorkingShowDir").toString(), QStringLiteral("/x"));
        QCOMPARE(Read(DataFolder(kOurs) + "/CurrentShow/NVDATA.DAT"), QByteArray("the earlier working copy"));
        // Hidden entries are listed too, so a staging folder left beside CurrentShow would show up
        // here.
        QCOMPARE(QDir(DataFolder(kOurs)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"CurrentShow"});
        QCOMPARE(QDir(DataFolder(kOurs) + "/CurrentShow").entryList(QDir::Files),
                 (QStringList{"NVDATA.DAT", "OLD.DAT"}));
        QCOMPARE(Read(DataFolder(kOurs) + "/CurrentShow/OLD.DAT"), QByteArray("kept"));
        // The earlier release's working copy is copied, not moved: that release can still be
        // started with its own files.
        QCOMPARE(Read(DataFolder(k154) + "/CurrentShow/NVDATA.DAT"), QByteArray("the earlier working copy"));
        QCOMPARE(app.Errors(), QStringList());

        // Again from the preferences page: announced by a full reload.
        QSignalSpy eula(s->eulaAccepted(), &cPersistentSetting::valueChanged);
        QVERIFY(s->upgradeSettingsFromVersion(k154));
        // Listeners are told once for the whole import, not once for each preference.
        QCOMPARE(reset.size(), 1);
        QCOMPARE(eula.size(), 0);  // written once: never a passing true
    }

    void conversions_data()
    {
        QTest::addColumn<QString>("store");
        QTest::addColumn<QVariantMap>("old");
        QTest::addColumn<QVariantMap>("expected");
        const QVariantMap dir{{"WorkingShowDir", "/shows"}};
        QTest::newRow("V1.4.3 empties the working folder")
            << "KX-Norvik V1.4.3 - Rev. 51522" << dir << QVariantMap{{"WorkingShowDir", ""}};
        QTest::newRow("V1.4.4 keeps it") << "KX-Norvik V1.4.4 - Rev. 1" << dir << dir;
        QTest::newRow("V1.3.0 empties it too")
            << "KX-Norvik V1.3.0 - Rev. 43737" << dir << QVariantMap{{"WorkingShowDir", ""}};
        // The old index is split into two flags and kept: 1 means another console, 0 means
        // offline. Exactly one of the flags is true in each of the two rows.
        QTest::newRow("V1.3.0, last connection another console")
            << "KX-Norvik V1.3.0 - Rev. 43737" << QVariantMap{{"LastConnectedIndex", 1}}
            << QVariantMap{{"LastSessionWasOffline", false}, {"LastSessionWasOther", true}, {"LastConnectedIndex", 1}};
        QTest::newRow("V1.3.0, last connection offline")
            << "KX-Norvik V1.3.0 - Rev. 43737" << QVariantMap{{"LastConnectedIndex", 0}}
            << QVariantMap{{"LastSessionWasOffline", true}, {"LastSessionWasOther", false}, {"LastConnectedIndex", 0}};
        QTest::newRow("V1.3.1 skips that conversion")
            << "KX-Norvik V1.3.1 - Rev. 1" << QVariantMap{{"LastConnectedIndex", 1}}
            << QVariantMap{{"LastConnectedIndex", 1}};
        // V1.2.9 has start row -1, so no conversion of the table applies: the working folder stays
        // "/s", where V1.3.0 would have it emptied. Only the acceptance is changed.
        QTest::newRow("V1.2.9: null updater only")
            << "KX-Norvik V1.2.9 - Rev. 1" << QVariantMap{{"EULAAccepted", true}, {"WorkingShowDir", "/s"}}
            << QVariantMap{{"EULAAccepted", false}, {"WorkingShowDir", "/s"}};
        // Nested keys must arrive under their full path, the size entry of the array included. A
        // copy of the top level alone would lose the strip.
        QTest::newRow("groups and arrays by their full keys")
            << k151 << QVariantMap{{"CustomStrip/1/Name", "Drums"}, {"CustomStrip/1/Channels/size", 1}}
            << QVariantMap{{"CustomStrip/1/Name", "Drums"}, {"CustomStrip/1/Channels/size", 1}};
    }

    void conversions()
    {
        NORVIK_SCENARIO();
        QFETCH(QString, store);
        QFETCH(QVariantMap, old);
        QFETCH(QVariantMap, expected);
        MakeStore(store, old);
        // Made empty so that the import finds a data folder and the check for no errors at the end
        // can hold.
        QDir().mkpath(DataFolder(store));
        sApplicationFixture app;
        cPersistentLocalSettings* s = cPersistentLocalSettings::Instance();
        QSettings().setValue("MixLock", true);  // cleared by the import
        QVERIFY(s->upgradeSettingsFromVersion(store));
        QSettings current;
        QVERIFY(!current.contains("MixLock"));
        // Only the keys named in the row are compared, and as text, because an INI store reads a
        // bool back as the string "false" or "true".
        for (auto it = expected.begin(); it != expected.end(); ++it)
            QCOMPARE(current.value(it.key()).toString(), it.value().toString());
        if (!old.contains("EULAAccepted"))
            QCOMPARE(current.value("EULAAccepted").toBool(), true);
        QCOMPARE(app.Errors(), QStringList());
    }

    void missingDataFolderIsReported()
    {
        NORVIK_SCENARIO();
        MakeStore(k154, {{"EULAAccepted", true}, {"MixLock", true}});
        sApplicationFixture app;
        cPersistentLocalSettings::Instance();
        QCOMPARE(app.Errors(), QStringList{"Show Data: Import Failed|Could not find the data directory"});
        // The preferences and the show data are imported independently: the failure of the second
        // does not undo the first.
        QCOMPARE(cPersistentLocalSettings::Instance()->mixLock()->value(), true);
        // Starts after the first import, so each count of 1 below comes from the second import
        // alone.
        LogCapture log;
        QVERIFY(cPersistentLocalSettings::Instance()->upgradeSettingsFromVersion(k154));
        QCOMPARE(log.count("Error copying previous version show data, could not find the data directory"), 1);
        QCOMPARE(log.count("ErrorMessage(Show Data: Import Failed,Could not find the data directory)"), 1);
    }

    void unreachableDataLocationIsReported()
    {
        NORVIK_SCENARIO();
        MakeStore(k154, {{"EULAAccepted", true}, {"MixLock", true}});
        // A plain file in the place of the folder makes every path below it unreachable. The user
        // gets a different message than for a folder that is merely missing.
        Write(Scenario::Root() + "/data/Tandrel", "a file where the data folders belong");
        sApplicationFixture app;
        cPersistentLocalSettings::Instance();
        QCOMPARE(app.Errors(), QStringList{"Show Data: Import Failed|File System Error: Check file permissions"});
        QCOMPARE(cPersistentLocalSettings::Instance()->mixLock()->value(), true);
    }

    // An earlier working copy that cannot be reached is told, naming it and
    // why; ours stays as it was.
    void unreadableWorkingCopyIsReported()
    {
        NORVIK_SCENARIO();
        MakeStore(k154, {{"EULAAccepted", true}, {"MixLock", true}});
        Write(DataFolder(k154) + "/CurrentShow/NVDATA.DAT", "theirs");
        Write(DataFolder(kOurs) + "/CurrentShow/NVDATA.DAT", "our working copy");
        // Without search permission on the release's folder not even the existence of CurrentShow
        // can be checked. That has to be told as a read error, not taken for an earlier release
        // without a working copy.
        QCOMPARE(::chmod(QFile::encodeName(DataFolder(k154)).constData(), 0), 0);
        std::unique_ptr<cWithoutOverride> user = std::make_unique<cWithoutOverride>();
        sApplicationFixture app;
        cPersistentLocalSettings::Instance();
        user.reset();
        QCOMPARE(app.Errors(), QStringList{"Show Data: Import Failed|The earlier working copy " + DataFolder(k154) +
                                           "/CurrentShow could not be read: Permission denied"});
        QCOMPARE(Read(DataFolder(kOurs) + "/CurrentShow/NVDATA.DAT"), QByteArray("our working copy"));
        // Opened again so that the scenario's folder can be entered and removed afterwards.
        QCOMPARE(::chmod(QFile::encodeName(DataFolder(k154)).constData(), 0755), 0);
    }

    void failedCopyKeepsTheWorkingCopy()
    {
        NORVIK_SCENARIO();
        MakeStore(k154, {{"EULAAccepted", true}, {"MixLock", true}});
        // Twice the limit set below, so the write stops after the first 4096 bytes. The file must
        // be written before the limit applies to this process as well.
        Write(DataFolder(k154) + "/CurrentShow/NVDATA.DAT", QByteArray(8192, 'n'));
        Write(DataFolder(kOurs) + "/CurrentShow/NVDATA.DAT", "our working copy");
        // Files of this process stop at 4096 bytes: the copy fails half way.
        std::signal(SIGXFSZ, SIG_IGN);
        // By default SIGXFSZ ends the process when a file passes the limit; ignored, the write
        // fails with EFBIG, "File too large". The hard limit is lowered as well, and an
        // unprivileged process cannot raise it again, so it lasts as long as the process.
        const rlimit limit{4096, 4096};
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limit), 0);
        sApplicationFixture app;
        cPersistentLocalSettings::Instance();
        QCOMPARE(app.Errors(),
                 QStringList{"Show Data:Import Failed|Failed to copy directory: NVDATA.DAT: File too large"});
        QCOMPARE(Read(DataFolder(kOurs) + "/CurrentShow/NVDATA.DAT"), QByteArray("our working copy"));
        // The half-written copy must be cleared away too: nothing but the working copy may remain,
        // hidden or not.
        QCOMPARE(QDir(DataFolder(kOurs)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"CurrentShow"});
        QCOMPARE(cPersistentLocalSettings::Instance()->mixLock()->value(), true);
    }

    // The working copy an import replaces goes whole, also where the user
    // has a read-only folder in it (carried into the new working copy): no
    // hidden folder stays beside it.  One that a start before left (killed,
    // or an earlier version) goes at the next start.
    void importLeavesNothingHidden_data()
    {
        QTest::addColumn<bool>("leftover");  // a hidden import folder already there, no import to make
        QTest::newRow("an import over a read-only folder") << false;
        QTest::newRow("a leftover import folder holding a read-only folder") << true;
    }
    void importLeavesNothingHidden()
    {
        NORVIK_SCENARIO();
        QFETCH(bool, leftover);
        const QString working = DataFolder(kOurs) + "/CurrentShow";
        Write(working + "/SCENE005.DAT", "our working copy");
        Write(working + "/Locked/setlist.txt", "the user's");
        // Deleting an entry needs write permission on the folder that holds it, so 0555 makes
        // setlist.txt undeletable until the folder's mode is changed. It is set after the file is
        // written, for the same reason.
        QCOMPARE(::chmod(QFile::encodeName(working + "/Locked").constData(), 0555), 0);
        const QString hidden = DataFolder(kOurs) + "/.CurrentShow-import-Ab12Cd";
        if (leftover)
        {
            Write(hidden + "/Locked/setlist.txt", "a copy carried before");
            QCOMPARE(::chmod(QFile::encodeName(hidden + "/Locked").constData(), 0555), 0);
        }
        else
        {
            // Only this case has an earlier store. In the leftover case there is nothing to
            // import, and the hidden folder must go all the same.
            MakeStore(k154, {{"EULAAccepted", true}});
            Write(DataFolder(k154) + "/CurrentShow/NVDATA.DAT", "the earlier working copy");
        }
        {
            sApplicationFixture app;
            const cWithoutOverride user;
            cPersistentLocalSettings::Instance();
            QCOMPARE(app.Errors(), QStringList());
        }
        QCOMPARE(QDir(DataFolder(kOurs)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"CurrentShow"});
        QCOMPARE(Read(working + "/Locked/setlist.txt"), QByteArray("the user's"));
        // The user's folder keeps its mode: a clean-up that made it writable in order to delete or
        // copy must not leave the new one that way.
        QCOMPARE(QFileInfo(working + "/Locked").permissions() & QFile::WriteOwner, QFile::Permissions());
        // With an import NVDATA.DAT arrives and our SCENE005.DAT goes; with only a leftover it is
        // the other way round, since the working copy is untouched.
        QCOMPARE(QFileInfo::exists(working + "/NVDATA.DAT"), !leftover);
        QCOMPARE(QFileInfo::exists(working + "/SCENE005.DAT"), leftover);
        // Gives back write permission so that the folder can be deleted with the rest of the
        // scenario.
        QFile::setPermissions(working + "/Locked", QFile::permissions(working + "/Locked") | QFile::WriteOwner);
    }

    // A start killed at any rename of the import (the swap of the working
    // copy, the commit of the store) leaves the earlier store untouched, and
    // the next start finds the import complete or runs it again, with no
    // hidden folder left beside the working copy.
    void killedImport_data()
    {
        // Three renames with the exchange and four without, each killed at and after the call,
        // give 3 * 2 + 4 * 2 = 14 rows. The counts must match the renames the import really makes:
        // with a number too high the kill never strikes, and the row fails because the start ends
        // normally.
        QTest::addColumn<QString>("variable");
        QTest::addColumn<int>("rename");
        QTest::addColumn<bool>("exchange");
        // With a swap in one step: the swap, the store's commit; without:
        // the working copy aside, the import in its place, the commit.  (The
        // copy writes its files in the staging folder in place: no rename.)
        // The renames past those are the commit's own.
        for (const bool exchange : {true, false})
            for (int n = 1; n <= (exchange ? 3 : 4); ++n)
                for (const char* when : {"AT", "AFTER"})
                    QTest::addRow("%s_rename_%d%s", when, n, exchange ? "" : "_no_exchange")
                        << QStringLiteral("NORVIK_KILL_%1_RENAME").arg(QLatin1String(when)) << n << exchange;
    }
    void killedImport()
    {
        NORVIK_SCENARIO();
        // The test runs itself as the start to be killed: the child takes this branch and does
        // nothing but start. Reaching the return means that the kill did not strike, which the
        // parent sees as a normal exit.
        if (qEnvironmentVariableIsSet("NORVIK_KILLED_START"))
        {
            sApplicationFixture app;
            cPersistentLocalSettings::Instance();
            return;
        }
        QFETCH(QString, variable);
        QFETCH(int, rename);
        QFETCH(bool, exchange);
        MakeStore(k154, {{"EULAAccepted", true}, {"NumChannelsInTray", 16}});
        Write(DataFolder(k154) + "/CurrentShow/NVDATA.DAT", "the earlier working copy");
        // Our working copy's own file, and a file of the user's there, which
        // every outcome keeps.
        Write(DataFolder(kOurs) + "/CurrentShow/SCENE005.DAT", "our working copy");
        Write(DataFolder(kOurs) + "/CurrentShow/My notes.txt", "the user's");
        const QByteArray before = Read(ConfigFolder() + "/" + k154 + ".conf");

        QProcess killed;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("NORVIK_KILLED_START", "1");
        // The killed start's temporary folders are made in one of ours.
        const QTemporaryDir childTemp;
        env.insert("TMPDIR", childTemp.path());
        // Set in the child's environment only, so the renames of this process, in the next start
        // below, are not counted or killed.
        env.insert(variable, QString::number(rename));
        if (!exchange)
            env.insert("NORVIK_NO_RENAME_EXCHANGE", "1");
        killed.setProcessEnvironment(env);
        killed.setProcessChannelMode(QProcess::ForwardedChannels);
        // Function and data tag are passed together, so the child runs this one row and no other
        // test.
        killed.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(QTest::currentTestFunction()) + ':' +
                                                               QString::fromLatin1(QTest::currentDataTag())});
        QVERIFY(killed.waitForFinished(30000));
        // QProcess reports an end by a signal as CrashExit, which proves that the child was really
        // killed during the import.
        QCOMPARE(killed.exitStatus(), QProcess::CrashExit);
        QCOMPARE(Read(ConfigFolder() + "/" + k154 + ".conf"), before);
        // The working copy is gone only between the two renames of a swap
        // without exchange; otherwise it is whole, the old or the new.
        const QStringList files = QDir(DataFolder(kOurs) + "/CurrentShow").entryList(QDir::Files);
        // The last case is the one gap: the old copy is aside and the new one not yet in place. A
        // kill after rename 1 and a kill at rename 2 both stop there, hence 1 for AFTER and 2 for
        // AT. A folder that is missing lists as empty.
        QVERIFY2(files == (QStringList{"My notes.txt", "SCENE005.DAT"}) ||
                     files == (QStringList{"My notes.txt", "NVDATA.DAT"}) ||
                     (!exchange && rename == (variable.contains("AFTER") ? 1 : 2) && files.isEmpty()),
                 qPrintable(files.join(',')));

        // The next start.
        sApplicationFixture app;
        cPersistentLocalSettings* s = cPersistentLocalSettings::Instance();
        // Holds whether the kill came before or after the commit of the store. As the licence is
        // still not accepted, this start counts as a first start again and can repeat the import.
        QCOMPARE(s->numberOfChannelsInTray()->value(), 16);
        QCOMPARE(QSettings().value("EULAAccepted").toBool(), false);
        QCOMPARE(Read(DataFolder(kOurs) + "/CurrentShow/NVDATA.DAT"), QByteArray("the earlier working copy"));
        QCOMPARE(QDir(DataFolder(kOurs) + "/CurrentShow").entryList(QDir::Files),
                 (QStringList{"My notes.txt", "NVDATA.DAT"}));
        QCOMPARE(Read(DataFolder(kOurs) + "/CurrentShow/My notes.txt"), QByteArray("the user's"));
        QCOMPARE(QDir(DataFolder(kOurs)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"CurrentShow"});
        QCOMPARE(Read(ConfigFolder() + "/" + k154 + ".conf"), before);
        QCOMPARE(app.Errors(), QStringList());
    }

    void thisAndNewerReleasesAreRefused_data()
    {
        QTest::addColumn<QString>("store");
        QTest::newRow("this release") << kOurs;
        QTest::newRow("a newer one") << "KX-Norvik V1.7.0 - Rev. 99999";
        // The version in this name is an earlier one and would pass by itself. The path in front
        // of it is the reason to refuse, as it would lead out of the folder of the stores.
        QTest::newRow("a name leaving the folder") << "../KX-Norvik V1.5.4 - Rev. 77098";
        QTest::newRow("dot dot") << "..";
        QTest::newRow("empty") << "";
    }

    void thisAndNewerReleasesAreRefused()
    {
        NORVIK_SCENARIO();
        QFETCH(QString, store);
        Write(DataFolder(kOurs) + "/CurrentShow/NVDATA.DAT", "ours");
        sApplicationFixture app;
        cPersistentLocalSettings* s = cPersistentLocalSettings::Instance();
        // An import clears the store first, as conversions() shows with the same key. That MixLock
        // is still there at the end proves that the refusal comes before the clearing.
        s->mixLock()->setValue(true);
        QSignalSpy reset(s, &cPersistentLocalSettings::settingsReset);
        LogCapture log;
        // A refusal still returns true. It shows only in the log line and in the absence of
        // settingsReset, and the user gets no error message.
        QVERIFY(s->upgradeSettingsFromVersion(store));
        QCOMPARE(log.count("upgradeSettingsFromVersion: " + store + " is not an earlier release, nothing imported"), 1);
        QCOMPARE(reset.size(), 0);
        QCOMPARE(QSettings().allKeys(), QStringList{"MixLock"});
        QCOMPARE(Read(DataFolder(kOurs) + "/CurrentShow/NVDATA.DAT"), QByteArray("ours"));
        QCOMPARE(app.Errors(), QStringList());
    }
};

NORVIK_SCENARIO_MAIN(tst_settingsimport)
#include "tst_settingsimport.moc"
