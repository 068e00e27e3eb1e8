/*
 * Exercises the locally stored preferences against a real INI file: defaults, stored and damaged
 * values, change signals, window geometry, reset, custom strips and the exact text on disk. A test
 * opens a scenario first, then seeds the store through QSettings where it needs to, and only
 * afterwards asks for the singleton, so that the seeded values are there to be read. Most values
 * reach the disk as soon as they change, but the window geometry is written when the singleton is
 * deleted, which is why several tests delete it and then look at the store.
 */
#include "services/support/scenario.h"
#include "support/logcapture.h"

#include "services/settings/persistentlocalsettings.h"
#include "services/settings/preferencestore.h"

#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMetaProperty>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <chrono>
#include <thread>

namespace
{

// The version is part of the file name, so this literal has to follow the application's name.
// emptyStoreGivesTheOtherDefaults compares it with the path QSettings itself uses.
QString StorePath() { return Scenario::Root() + "/config/Tandrel/KX-Norvik V1.6.1 - Rev. 92418.conf"; }

// The store as it is on disk.
QByteArray StoreText()
{
    // A file that cannot be opened gives the same empty result as an empty file, so a contains()
    // check on it simply fails.
    QFile file(StorePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A store that was not written yet gives an empty list, which is how the tests show that nothing
// was saved.
QStringList StoredKeys() { return QSettings(StorePath(), QSettings::IniFormat).allKeys(); }

// Builds the stored form of the window geometry: five 32-bit integers, 20 bytes, in QDataStream's
// default big-endian order. An x of 10 therefore begins 00 00 00 0a. The last integer is the
// window state: 0 normal, 1 minimised, 2 maximised.
QByteArray Geometry(qint32 x, qint32 y, qint32 w, qint32 h, qint32 state)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << x << y << w << h << state;
    return bytes;
}

// Looks the setting up by its property name, as QML would. The result is null if the property does
// not exist or holds something else, so callers check it before use.
cPersistentSetting* Setting(const char* property)
{
    return cPersistentLocalSettings::Instance()->property(property).value<cPersistentSetting*>();
}

// Records the order of the settings object's announcements.
struct sOrder
{
    // One list for all signals, because separate spies would show how often each came but not
    // which came first.
    QStringList names;
    // The lambdas keep a pointer to this recorder while the connections belong to the settings
    // objects. The recorder must therefore stay at its address for as long as the watched objects
    // can emit. Call it after the set-up changes, or clear names, if those should not be in the
    // list.
    void Watch(cPersistentLocalSettings* s)
    {
        const QMetaObject* meta = s->metaObject();
        // Starting at propertyOffset() leaves out what QObject declares. Properties that are not
        // settings convert to null and are skipped; the rest are recorded under their store key,
        // so mixLock appears as "MixLock".
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
            if (auto* setting = meta->property(i).read(s).value<cPersistentSetting*>())
                QObject::connect(setting, &cPersistentSetting::valueChanged, setting,
                                 [this, setting] { names.append(setting->key()); });
        // These values are plain properties without a cPersistentSetting of their own, so each
        // signal is connected by hand and gets a short name here.
        QObject::connect(s, &cPersistentLocalSettings::settingsReset, s, [this] { names.append("settingsReset"); });
        QObject::connect(s, &cPersistentLocalSettings::offlineBoxIDChanged, s,
                         [this] { names.append("offlineBoxID"); });
        QObject::connect(s, &cPersistentLocalSettings::windowXChanged, s, [this] { names.append("x"); });
        QObject::connect(s, &cPersistentLocalSettings::windowYChanged, s, [this] { names.append("y"); });
        QObject::connect(s, &cPersistentLocalSettings::windowWidthChanged, s, [this] { names.append("width"); });
        QObject::connect(s, &cPersistentLocalSettings::windowHeightChanged, s, [this] { names.append("height"); });
        QObject::connect(s, &cPersistentLocalSettings::showTipsChanged, s, [this] { names.append("showTips"); });
        QObject::connect(s, &cPersistentLocalSettings::showTipCountChanged, s,
                         [this] { names.append("showTipCount"); });
    }
};

}  // namespace

class tst_persistentsettings : public QObject
{
    Q_OBJECT

private slots:
    // Every setting of an empty store, in one scenario: the rows share the
    // empty store, and a process per row made the test's time grow with the
    // machine's load.
    void emptyStoreGivesTheDefaults()
    {
        NORVIK_SCENARIO();
        // Each row holds the property name, the key in the file and the default. The two names
        // often differ: otaHideMessage is stored as NewFWMsgFlag. Changing a key makes values
        // already saved under the old one unreachable.
        const QList<std::tuple<const char*, const char*, QVariant>> rows{
            {"eulaAccepted", "EULAAccepted", false},
            {"lockBankScrolling", "LockBankScroll", false},
            {"mixLock", "MixLock", false},
            {"peqLock", "PeqLock", false},
            {"geqLock", "GeqLock", false},
            {"compressorLock", "CompLock", false},
            {"followSelectChannel", "FollowChannelSelect", false},
            {"followSelectMix", "FollowMixSelect", false},
            {"displayMixName", "DisplayMixName", false},
            {"offlineMetering", "OfflineMetering", false},
            {"lastSessionWasOffline", "LastSessionWasOffline", true},
            {"lastSessionWasOther", "LastSessionWasOther", false},
            {"ioPatchButton", "IOPatchButton", true},
            {"showRTA", "ShowRTA", false},
            {"showLineRTA", "ShowLineRTA", false},
            {"rtaFollowMe", "RTAFollowMe", false},
            {"mixFaderLocked", "MixFaderLock", false},
            {"masterFaderListenMode", "MasterFaderListenMode", false},
            {"lastConnectedHost", "LastConnectedHost", QString()},
            {"workingShowDir", "WorkingShowDir", QString()},
            {"numberOfChannelsInTray", "NumChannelsInTray", 8},
            {"followDeskLayers", "FollowDeskLayers", false},
            {"otaHideMessage", "NewFWMsgFlag", false},
            {"otaHideTabIndicator", "NewFWTabFlag", false},
            {"doubleClickMenu", "DoubleClickMenu", false},
        };
        // These are not QtTest rows, so the property name is passed as the failure message. The
        // first failure leaves the function and the rows after it go unchecked.
        for (const auto& [property, key, value] : rows)
        {
            cPersistentSetting* setting = Setting(property);
            QVERIFY2(setting, property);
            QVERIFY2(setting->key() == QLatin1String(key), property);
            QVERIFY2(setting->property("value") == value, property);
            // The singleton owns its settings, so pointers to them end with it when a test deletes
            // it.
            QVERIFY2(setting->parent() == cPersistentLocalSettings::Instance(), property);
        }
    }

    void emptyStoreGivesTheOtherDefaults()
    {
        NORVIK_SCENARIO();
        cPersistentLocalSettings* s = cPersistentLocalSettings::Instance();
        QCOMPARE(s, cPersistentLocalSettings::Instance());
        QCOMPARE(QSettings().fileName(), StorePath());
        QVERIFY(s->showTips());
        QCOMPARE(s->showTipCount(), 3);
        QCOMPARE(s->offlineBoxID(), 3);
        // 100, 100, 1024 x 768 brought onto the offscreen platform's 800 x 600.
        QCOMPARE(QList<int>({s->windowX(), s->windowY(), s->windowWidth(), s->windowHeight()}),
                 QList<int>({0, 32, 800, 568}));
        QCOMPARE(s->availableSettings()->modelName(), QStringLiteral("AvailableSettings"));
        QCOMPARE(s->availableSettings()->items()->count(), 0);
        // Reading defaults must not write them: the file still has no keys after all the getters
        // above.
        QCOMPARE(StoredKeys(), QStringList());
        // Counts the properties that hold a setting. The 25 matches the rows in
        // emptyStoreGivesTheDefaults, so a setting added to the class fails here until the number,
        // and with it the table, is brought up to date.
        int settings = 0;
        for (int i = s->metaObject()->propertyOffset(); i < s->metaObject()->propertyCount(); ++i)
            settings += s->metaObject()->property(i).read(s).value<cPersistentSetting*>() ? 1 : 0;
        QCOMPARE(settings, 25);
    }

    void storedValuesAreRead()
    {
        NORVIK_SCENARIO();
        {
            // The block ends the life of this QSettings, whose destructor writes pending changes,
            // before the singleton is created and reads them.
            QSettings store;
            store.setValue("NumChannelsInTray", 12);
            store.setValue("LastConnectedHost", "10.0.0.2");
            store.setValue("IOPatchButton", false);
            store.setValue("ShowTips", false);
        }
        cPersistentLocalSettings* s = cPersistentLocalSettings::Instance();
        QCOMPARE(s->numberOfChannelsInTray()->value(), 12);
        QCOMPARE(s->lastConnectedHost()->value(), QStringLiteral("10.0.0.2"));
        QCOMPARE(s->ioPatchButton()->value(), false);
        QVERIFY(!s->showTips());
        // Turning tips off in the store leaves the counter at its default; the two are separate
        // keys.
        QCOMPARE(s->showTipCount(), 3);
    }

    void aSettingWritesOnlyAChange()
    {
        NORVIK_SCENARIO();
        cPersistentLocalSettings* s = cPersistentLocalSettings::Instance();
        QSignalSpy mix(s->mixLock(), &cPersistentSetting::valueChanged);
        QSignalSpy host(s->lastConnectedHost(), &cPersistentSetting::valueChanged);
        // Both values equal the defaults, so there is no signal and no key appears in the file. An
        // absent key and a default value read the same.
        s->mixLock()->setValue(false);
        s->lastConnectedHost()->setValue(QString());
        QCOMPARE(mix.size(), 0);
        QCOMPARE(host.size(), 0);
        QCOMPARE(StoredKeys(), QStringList());

        s->mixLock()->setValue(true);
        QCOMPARE(mix.size(), 1);
        // The file is read straight after the setter, without running the event loop, so the write
        // has to happen inside setValue().
        QVERIFY(StoreText().contains("MixLock=true"));
        QCOMPARE(StoredKeys(), QStringList{"MixLock"});
        s->lastConnectedHost()->setValue("Console");
        // The comparison is case-sensitive: "Console" to "console" counts as a change, is
        // announced and is written.
        s->lastConnectedHost()->setValue("console");
        QCOMPARE(host.size(), 2);
        QVERIFY(StoreText().contains("LastConnectedHost=console"));
        // Writing through the property system must take the same path as the setter, with both the
        // signal and the write.
        s->mixLock()->setProperty("value", false);
        QCOMPARE(mix.size(), 2);
        QVERIFY(StoreText().contains("MixLock=false"));
    }

    void offlineBoxId()
    {
        NORVIK_SCENARIO();
        cPersistentLocalSettings* s = cPersistentLocalSettings::Instance();
        QSignalSpy changed(s, &cPersistentLocalSettings::offlineBoxIDChanged);
        LogCapture log;
        // 4 is not an accepted box ID. The call is logged and leaves the value, the signal count
        // and the file as they were.
        s->setOfflineBoxID(4);
        QCOMPARE(log.count("setOfflineBoxID(4) Cannot set BoxID"), 1);
        QCOMPARE(s->offlineBoxID(), 3);
        QCOMPARE(changed.size(), 0);
        QCOMPARE(StoredKeys(), QStringList());
        s->setOfflineBoxID(7);
        QCOMPARE(s->offlineBoxID(), 7);
        QCOMPARE(changed.size(), 1);
        QVERIFY(StoreText().contains("OfflineBoxID=7"));
        // Repeating the current ID is accepted but announces nothing, so the count stays at 1.
        s->setOfflineBoxID(7);
        QCOMPARE(changed.size(), 1);
    }

    void storedOfflineBoxId_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("reads");
        QTest::newRow("1") << 1 << 1;
        QTest::newRow("2") << 2 << 2;
        QTest::newRow("7") << 7 << 7;
        // An ID that is not accepted is replaced by the default 3 on reading, so 5 and 0 both read
        // as 3.
        QTest::newRow("5") << 5 << 3;
        QTest::newRow("0") << 0 << 3;
    }

    void storedOfflineBoxId()
    {
        NORVIK_SCENARIO();
        QFETCH(int, stored);
        QFETCH(int, reads);
        // The temporary QSettings is destroyed at the end of this statement and so has saved the
        // value before the singleton reads it.
        QSettings().setValue("OfflineBoxID", stored);
        QCOMPARE(cPersistentLocalSettings::Instance()->offlineBoxID(), reads);
    }

    void tips()
    {
        NORVIK_SCENARIO();
        cPersistentLocalSettings* s = cPersistentLocalSettings::Instance();
        sOrder order;
        order.Watch(s);
        // A count of 0 also turns the tips off. The dependent value is announced first: showTips,
        // then showTipCount, and both are saved.
        s->setShowTipCount(0);
        QVERIFY(!s->showTips());
        QCOMPARE(s->showTipCount(), 0);
        QCOMPARE(order.names, (QStringList{"showTips", "showTipCount"}));
        QCOMPARE(QSettings().value("ShowTips").toBool(), false);
        QCOMPARE(QSettings().value("ShowTipCounter").toInt(), 0);

        order.names.clear();
        // The opposite direction: turning tips on with a count of 0 refills it to 3. Again the
        // dependent value, now the count, is announced before the one that was set.
        s->setShowTips(true);
        QVERIFY(s->showTips());
        QCOMPARE(s->showTipCount(), 3);
        QCOMPARE(order.names, (QStringList{"showTipCount", "showTips"}));
        QVERIFY(StoreText().contains("ShowTipCounter=3"));
        QVERIFY(StoreText().contains("ShowTips=true"));
        order.names.clear();
        s->setShowTips(true);
        QCOMPARE(order.names, QStringList());
    }

    void noCounterLeftTurnsTipsOff()
    {
        NORVIK_SCENARIO();
        // Only the counter is stored here. A counter of 0 is enough to make showTips() false even
        // though no ShowTips key exists.
        QSettings().setValue("ShowTipCounter", 0);
        cPersistentLocalSettings* s = cPersistentLocalSettings::Instance();
        QVERIFY(!s->showTips());
        // The link works one way: a count of 0 switches the tips off, but a higher count does not
        // switch them on again. That takes setShowTips(true).
        s->setShowTipCount(2);
        QVERIFY(!s->showTips());  // the flag stays off
    }

    void windowGeometryFromTheStore_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QList<int>>("geometry");
        // The offscreen platform has one screen of 800 x 600; a window brought
        // onto it keeps 32 px above it for its title bar.
        QTest::newRow("off every screen") << Geometry(-5000, 100, 1024, 768, 0) << QList<int>{0, 32, 800, 568};
        // A window that is too low moves up until it just fits: 600 - 200 gives y = 400. Its size
        // and x are kept.
        QTest::newRow("below the screen") << Geometry(10, 5000, 300, 200, 0) << QList<int>{10, 400, 300, 200};
        // A window already on the screen is left alone, even at y = 20, which is inside the 32 px
        // kept free when a window has to be brought back from above.
        QTest::newRow("on screen") << Geometry(10, 20, 640, 480, 0) << QList<int>{10, 20, 640, 480};
        // From x = -300 a width of 500 still reaches 200 px into the screen. The window is
        // nonetheless moved to x = 0, with its size and y unchanged.
        QTest::newRow("partly off to the left") << Geometry(-300, 50, 500, 400, 0) << QList<int>{0, 50, 500, 400};
        // Adding the width to this x would overflow an int. The window has to end at the right
        // edge, 800 - 640 = 160, and here y moves from 10 to 32 as well.
        QTest::newRow("x at the largest int") << Geometry(0x7FFFFFFF, 10, 640, 480, 0) << QList<int>{160, 32, 640, 480};
        QTest::newRow("y at the smallest int")
            << Geometry(10, -0x7FFFFFFF - 1, 640, 480, 0) << QList<int>{10, 32, 640, 480};
        // A size that is not positive makes the stored rectangle unusable as a whole: x = 10 and y
        // = 20 are not kept, and the result is the same as for an empty store.
        QTest::newRow("negative width") << Geometry(10, 20, -5, 480, 0) << QList<int>{0, 32, 800, 568};
        QTest::newRow("zero height") << Geometry(10, 20, 640, 0, 0) << QList<int>{0, 32, 800, 568};
        // Too large in both directions: the width is cut to 800 and the height to 600 - 32 = 568.
        QTest::newRow("larger than the screen") << Geometry(0, 0, 5000, 4000, 0) << QList<int>{0, 32, 800, 568};
        // Four bytes instead of twenty, so the geometry is treated as if none were stored. The
        // length is given because the literal contains zero bytes.
        QTest::newRow("too short") << QByteArray("\0\0\0\1", 4) << QList<int>{0, 32, 800, 568};
    }

    void windowGeometryFromTheStore()
    {
        NORVIK_SCENARIO();
        QFETCH(QByteArray, stored);
        QFETCH(QList<int>, geometry);
        // The expected rectangles hold for an 800 x 600 screen, so a platform with another size
        // fails here with a clear cause.
        QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 800, 600));
        QSettings().setValue("WindowGeometry", stored);
        cPersistentLocalSettings* s = cPersistentLocalSettings::Instance();
        QCOMPARE(QList<int>({s->windowX(), s->windowY(), s->windowWidth(), s->windowHeight()}), geometry);
    }

    // A damaged or hand-edited store: start-up goes on with what it can read
    // and the window lands on the screen.
    void damagedStoreStillStarts_data()
    {
        QTest::addColumn<QByteArray>("text");
        // The explicit length matters: without it the byte array would end at the first zero byte.
        QTest::newRow("binary junk") << QByteArray("\xff\xfe\x00[[General\x01=\x80\n\x00\x00", 16);
        QTest::newRow("geometry of the wrong type")
            << QByteArray("[General]\nWindowGeometry=@Variant(\\0\\0\\0\\x7f)\nOfflineBoxID=x\n");
        // The x and width are the largest int, the y and height the smallest, so plain sums of
        // position and size would overflow. The tip counter is the smallest int too.
        QTest::newRow("huge geometry") << QByteArray(
            "[General]\nWindowGeometry=@ByteArray(\\x7f\\xff\\xff\\xff\\x80\\0\\0\\0\\x7f\\xff\\xff\\xff"
            "\\x80\\0\\0\\0\\x7f\\xff\\xff\\xff)\nShowTipCounter=-2147483648\n");
    }
    void damagedStoreStillStarts()
    {
        NORVIK_SCENARIO();
        QFETCH(QByteArray, text);
        // QFile creates a file but not its directories, and nothing has written to the store in
        // this scenario yet.
        QVERIFY(QDir().mkpath(QFileInfo(StorePath()).path()));
        QFile file(StorePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
        // Closing flushes the text, so the singleton finds all of it on disk.
        file.close();
        cPersistentLocalSettings* s = cPersistentLocalSettings::Instance();
        const QRect window(s->windowX(), s->windowY(), s->windowWidth(), s->windowHeight());
        // The exact position is left open; the window only has to lie wholly on the screen. The
        // message prints the rectangle if it does not.
        QVERIFY2(QRect(0, 0, 800, 600).contains(window),
                 qPrintable(
                     QString("%1 %2 %3 %4").arg(window.x()).arg(window.y()).arg(window.width()).arg(window.height())));
        // None of the three texts holds a usable OfflineBoxID: one has the letter x and the others
        // have no such entry. The default applies to all.
        QCOMPARE(s->offlineBoxID(), 3);
        // Deleting writes the geometry, so this also runs the save on top of a damaged file.
        delete s;
    }

    void geometryIsWrittenWhenTheObjectGoes_data()
    {
        QTest::addColumn<QByteArray>("stored");
        // The expected bytes are spelled out in hex instead of being built with Geometry(), so
        // that a mistake in that helper cannot hide in both. For the first row 0x20 is 32, 0x320
        // is 800 and 0x238 is 568.
        QTest::addColumn<QByteArray>("written");
        // 100, 100, 1024 x 768 brought onto the 800 x 600 screen.
        QTest::newRow("nothing stored") << QByteArray()
                                        << QByteArray::fromHex("00000000"
                                                               "00000020"
                                                               "00000320"
                                                               "00000238"
                                                               "00000000");
        // State 1 goes in and state 0 comes out, so the next start does not open a minimised
        // window. Position and size pass through unchanged.
        QTest::newRow("minimised reads as normal") << Geometry(10, 20, 640, 480, 1)
                                                   << QByteArray::fromHex("0000000a"
                                                                          "00000014"
                                                                          "00000280"
                                                                          "000001e0"
                                                                          "00000000");
        QTest::newRow("maximised stays") << Geometry(10, 20, 640, 480, 2)
                                         << QByteArray::fromHex("0000000a"
                                                                "00000014"
                                                                "00000280"
                                                                "000001e0"
                                                                "00000002");
    }

    void geometryIsWrittenWhenTheObjectGoes()
    {
        NORVIK_SCENARIO();
        QFETCH(QByteArray, stored);
        QFETCH(QByteArray, written);
        // An empty array stands for no key at all, which is not the same as a stored empty value.
        if (!stored.isEmpty())
            QSettings().setValue("WindowGeometry", stored);
        cPersistentLocalSettings* s = cPersistentLocalSettings::Instance();
        // Creating the singleton must not rewrite the geometry, even where it had to correct it.
        // The store changes only at the delete below.
        QCOMPARE(QSettings().value("WindowGeometry").toByteArray(), stored);
        delete s;
        QCOMPARE(QSettings().value("WindowGeometry").toByteArray().size(), 20);
        QCOMPARE(QSettings().value("WindowGeometry").toByteArray(), written);
    }

    // The settings' half-second timer between the last change and the commit.
    static QTimer* CommitTimer(cPersistentLocalSettings* s)
    {
        // The timer is found by its object name, which is therefore part of what these tests rely
        // on. Null means either that it is absent or that it is not a single-shot timer of 500 ms,
        // so the callers' QVERIFY covers both.
        auto* timer = s->findChild<QTimer*>(QStringLiteral("geometryCommitTimer"));
        if (timer && (timer->interval() != 500 || !timer->isSingleShot()))
            return nullptr;
        return timer;
    }

    void movesCommitHalfASecondAfterTheLastChange()
    {
        NORVIK_SCENARIO();
        QWindow window;
        window.setGeometry(100, 100, 1024, 768);
        cPersistentLocalSettings* s = cPersistentLocalSettings::Instance();
        QTimer* timer = CommitTimer(s);
        QVERIFY(timer);
        // Window changes are ignored until the state has been restored, so this has to come before
        // the moves the test wants to see.
        s->restoreWindowState();
        sOrder order;
        order.Watch(s);
        QSignalSpy commits(timer, &QTimer::timeout);
        window.setX(40);
        // The timer already runs when setX() returns: the change reaches the settings without the
        // event loop.
        QVERIFY(timer->isActive());
        // A second change, a while later, starts the half second again.  The
        // while passes without running the event loop, so that the first
        // period cannot end in it however late a busy machine runs this
        // thread; and the restart is told from the time since the second
        // change alone (a bound from below), never from how quickly the next
        // line runs.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        QElapsedTimer clock;
        // The clock starts before the change, so it never shows less than the time since the
        // restart. That makes the bounds below hold on a slow machine too.
        clock.start();
        window.setGeometry(40, 50, 600, 400);
        // Not restarted, at most 350 ms would be left of the first period.
        const int left = timer->remainingTime();
        // The 50 ms between 450 and the full period allow for timer rounding. With 10 ms elapsed
        // more than 440 must be left, which the 350 of an unrestarted period cannot reach.
        QVERIFY2(left > 450 - clock.elapsed(), qPrintable(QString::number(left)));
        QVERIFY(order.names.isEmpty());
        // The 10 seconds are only an upper limit; wait() returns with the first timeout.
        QVERIFY(commits.wait(10000));
        QCOMPARE(commits.size(), 1);
        QVERIFY2(clock.elapsed() >= 450, qPrintable(QString::number(clock.elapsed())));
        // All four values differ from the 0, 32, 800 x 568 of the empty store, so all four are
        // announced, once each, although there were two window changes.
        QCOMPARE(order.names, (QStringList{"x", "y", "width", "height"}));
        QCOMPARE(QList<int>({s->windowX(), s->windowY(), s->windowWidth(), s->windowHeight()}),
                 QList<int>({40, 50, 600, 400}));
        // The commit updates the object and not the file. The geometry is saved on deletion, as
        // the next two lines show.
        QVERIFY(!QSettings().contains("WindowGeometry"));
        delete s;
        QCOMPARE(QSettings().value("WindowGeometry").toByteArray(), Geometry(40, 50, 600, 400, 0));
    }

    void changesWhileMaximisedAreDropped()
    {
        NORVIK_SCENARIO();
        QWindow window;
        window.setGeometry(100, 100, 1024, 768);
        cPersistentLocalSettings* s = cPersistentLocalSettings::Instance();
        QTimer* timer = CommitTimer(s);
        QVERIFY(timer);
        s->restoreWindowState();
        // The state changes before the geometry does, so the new rectangle is that of a maximised
        // window and must not replace the normal one.
        window.setWindowState(Qt::WindowMaximized);
        QSignalSpy x(s, &cPersistentLocalSettings::windowXChanged);
        QSignalSpy commits(timer, &QTimer::timeout);
        // If this rectangle were taken over, it would show in y and height: 0 and 600 in place of
        // 32 and 568.
        window.setGeometry(0, 0, 800, 600);
        // The commit comes and goes without a change.
        QVERIFY(commits.wait(10000));
        QCOMPARE(x.size(), 0);
        QCOMPARE(QList<int>({s->windowX(), s->windowY(), s->windowWidth(), s->windowHeight()}),
                 QList<int>({0, 32, 800, 568}));
        delete s;
        // The state is saved as maximised together with the normal geometry, so the window has a
        // size to return to when it is restored.
        QCOMPARE(QSettings().value("WindowGeometry").toByteArray(), Geometry(0, 32, 800, 568, 2));
    }

    void aWindowMadeLaterIsFollowed()
    {
        NORVIK_SCENARIO();
        QSettings().setValue("WindowGeometry", Geometry(10, 20, 640, 480, 0));
        cPersistentLocalSettings* s = cPersistentLocalSettings::Instance();
        QWindow window;
        // The window is given the stored rectangle first, so that the height set below is the only
        // difference left to commit.
        window.setGeometry(s->windowX(), s->windowY(), s->windowWidth(), s->windowHeight());
        s->restoreWindowState();
        QCOMPARE(window.windowState(), Qt::WindowNoState);
        QSignalSpy height(s, &cPersistentLocalSettings::windowHeightChanged);
        window.setHeight(300);
        // The signal arrives with the delayed commit, so the test waits for it instead of reading
        // the height at once.
        QVERIFY(height.wait(10000));
        QCOMPARE(s->windowHeight(), 300);
        QCOMPARE(s->windowX(), 10);
    }

    void restoreSetsTheStoredState()
    {
        NORVIK_SCENARIO();
        QSettings().setValue("WindowGeometry", Geometry(10, 20, 640, 480, 2));
        QWindow window;
        cPersistentLocalSettings* s = cPersistentLocalSettings::Instance();
        window.setWindowState(Qt::WindowFullScreen);  // ignored while restoring
        s->restoreWindowState();
        // The stored state 2 wins over the full-screen state set before restoring.
        QCOMPARE(window.windowState(), Qt::WindowMaximized);
        // After the restore, state changes count: the 2 in the store becomes 0, while the geometry
        // read from it is written back unchanged.
        window.setWindowState(Qt::WindowNoState);
        delete s;
        QCOMPARE(QSettings().value("WindowGeometry").toByteArray(), Geometry(10, 20, 640, 480, 0));
    }

    void resetLeavesOnlyTheAgreement()
    {
        NORVIK_SCENARIO();
        cPersistentLocalSettings* s = cPersistentLocalSettings::Instance();
        s->eulaAccepted()->setValue(true);
        s->mixLock()->setValue(true);
        s->numberOfChannelsInTray()->setValue(12);
        s->setOfflineBoxID(7);
        s->setShowTipCount(1);
        // Recording starts after the set-up, so the list holds just what the reset itself
        // announces.
        sOrder order;
        order.Watch(s);
        s->resetSettings();
        // The box ID comes first, then the settings that differed from their defaults, in property
        // order; unchanged ones stay silent. EULAAccepted appears twice: it falls to false with
        // the others and is set back to true after settingsReset. A listener in between sees it as
        // not accepted.
        QCOMPARE(order.names, (QStringList{"offlineBoxID", "EULAAccepted", "MixLock", "NumChannelsInTray",
                                           "settingsReset", "EULAAccepted"}));
        // The restored agreement is the one key in the file. The tip counter written in the set-up
        // is gone from it, even though the object still holds 1.
        QCOMPARE(StoredKeys(), QStringList{"EULAAccepted"});
        QCOMPARE(QSettings().value("EULAAccepted").toBool(), true);
        QCOMPARE(s->offlineBoxID(), 3);
        QCOMPARE(s->numberOfChannelsInTray()->value(), 8);
        QCOMPARE(s->showTipCount(), 1);  // not read again
    }

    void resetWithoutReloadEmptiesTheStore()
    {
        NORVIK_SCENARIO();
        cPersistentLocalSettings* s = cPersistentLocalSettings::Instance();
        s->eulaAccepted()->setValue(true);
        s->mixLock()->setValue(true);
        QSignalSpy reset(s, &cPersistentLocalSettings::settingsReset);
        // Without the reload the agreement is removed as well and nothing is announced. The
        // objects keep their old values, so until they are set again or created anew they differ
        // from the empty store.
        s->resetSettings(false);
        QCOMPARE(reset.size(), 0);
        QCOMPARE(StoredKeys(), QStringList());
        QVERIFY(s->mixLock()->value());  // not reloaded
    }

    void customStripsRoundTrip()
    {
        NORVIK_SCENARIO();
        cPersistentLocalSettings* s = cPersistentLocalSettings::Instance();
        s->storeCustomStrip(2, "Drums", 3, {{0, 1}, {0, 2}, {7, 0}});
        QCOMPARE(QSettings().value("CustomStrip/2/Version").toString(), QStringLiteral("V1.6.1 - Rev. 92418"));
        QCOMPARE(QSettings().value("CustomStrip/2/Size").toInt(), 3);
        // The array's own count is stored next to the strip's Size key. Both must agree when the
        // strip is read, see damagedCustomStrips.
        QCOMPARE(QSettings().value("CustomStrip/2/Channels/size").toInt(), 3);
        // QSettings numbers array elements from 1, so the third pair {7, 0} is element 3, and its
        // first number is the UIChannelType.
        QCOMPARE(QSettings().value("CustomStrip/2/Channels/3/UIChannelType").toInt(), 7);
        QString name;
        short typeId = 0;
        // The list starts with a pair of its own to show that reading appends. A caller who wants
        // just the strip's channels clears the list first, as done below.
        QList<QPair<short, short>> channels{{9, 9}};
        QVERIFY(s->retrieveCustomStrip(2, name, typeId, channels));
        QCOMPARE(name, QStringLiteral("Drums"));
        QCOMPARE(typeId, short(3));
        QCOMPARE(channels, (QList<QPair<short, short>>{{9, 9}, {0, 1}, {0, 2}, {7, 0}}));  // appended

        // A shorter list later: the array keeps its own count.
        s->storeCustomStrip(2, "Drums", 3, {{1, 4}});
        channels.clear();
        // The earlier list had three pairs and the new one has one. None of the former second and
        // third elements may come back.
        QVERIFY(s->retrieveCustomStrip(2, name, typeId, channels));
        QCOMPARE(channels, (QList<QPair<short, short>>{{1, 4}}));

        // A strip without channels is valid and differs from one that was not stored, for which
        // the call returns false. The type of -1 shows that the sign survives the text form.
        s->storeCustomStrip(5, "Empty", -1, {});
        channels.clear();
        QVERIFY(s->retrieveCustomStrip(5, name, typeId, channels));
        QCOMPARE(typeId, short(-1));
        QCOMPARE(channels.size(), 0);

        QVERIFY(!s->retrieveCustomStrip(4, name, typeId, channels));
    }

    // The store's file as QSettings writes it (the text below is what it
    // wrote for these values), so that the preferences of earlier and later
    // releases read the same; and QSettings reads every value back.
    void storeTextIsWhatQSettingsWrites()
    {
        NORVIK_SCENARIO();
        QByteArray geometry;
        {
            QDataStream stream(&geometry, QIODevice::WriteOnly);
            stream << qint32(100) << qint32(-5) << qint32(1024) << qint32(768) << qint32(0);
        }
        // The map sorts its entries by key, which fixes their order in the text. The values cover
        // the cases that need special treatment: leading blanks, separators, quotes, control
        // characters, text outside Latin-1 and a group named like the default section.
        const QVariantMap values{
            {"EULAAccepted", true},
            {"NumChannelsInTray", 8},
            {"LastConnectedHost", QString("192.168.1.5")},
            {"WorkingShowDir", QString::fromUtf8("/home/\xc3\xbc ser/a,b;c=d \"q\" \\x\t\n end ")},
            {"Lead", QString(" lead")},
            {"At", QString("@at")},
            {"Empty", QString()},
            {"Ctl", QString::fromUtf8("a\x01"
                                      "b\x01"
                                      "9z\x7f")},
            {"Big", QString::fromUtf8("\xe6\x97\xa5\xe6\x9c\xac\xe2\x82\xac")},
            {"WindowGeometry", geometry},
            {"List", QStringList{"a", "b c"}},
            {"Dbl", 1.5},
            {"general/x", 1},
            {"Weird Key/a b%c", 2},
            {"CustomStrip/2/Name", QString("Drums")},
            {"CustomStrip/2/Channels/1/UIChannelType", 1},
            {"CustomStrip/2/Channels/2/UIChannelType", 7},
            {"CustomStrip/2/Channels/size", 2},
        };
        // After a hex escape, a following hex digit must be escaped too, or it would be read as
        // part of the number: b becomes \x62 and 9 becomes \x39, while z stays. A leading @ is
        // doubled because @ introduces typed values. In the geometry, -5 appears as ff ff ff fb.
        // Keys without a group go to [General], so a real group called general has to be written
        // as [%General].
        const QByteArray expected =
            "[General]\n"
            "At=@@at\n"
            "Big=\xe6\x97\xa5\xe6\x9c\xac\xe2\x82\xac\n"
            "Ctl=a\\x1\\x62\\x1\\x39z\x7f\n"
            "Dbl=1.5\n"
            "EULAAccepted=true\n"
            "Empty=\n"
            "LastConnectedHost=192.168.1.5\n"
            "Lead=\" lead\"\n"
            "List=a, b c\n"
            "NumChannelsInTray=8\n"
            "WindowGeometry=@ByteArray(\\0\\0\\0\\x64\\xff\\xff\\xff\\xfb\\0\\0\\x4\\0\\0\\0\\x3\\0\\0"
            "\\0\\0\\0)\n"
            "WorkingShowDir=\"/home/\xc3\xbc ser/a,b;c=d \\\"q\\\" \\\\x\\t\\n end \"\n"
            "\n"
            "[CustomStrip]\n"
            "2\\Channels\\1\\UIChannelType=1\n"
            "2\\Channels\\2\\UIChannelType=7\n"
            "2\\Channels\\size=2\n"
            "2\\Name=Drums\n"
            "\n"
            "[Weird%20Key]\n"
            "a%20b%25c=2\n"
            "\n"
            "[%General]\n"
            "x=1\n";
        QCOMPARE(PreferenceStore::Serialize(values), expected);

        // Through the store, with a byte array of every byte and a value
        // QSettings keeps as a variant.
        QByteArray bytes;
        for (int i = 0; i < 256; ++i)
            bytes.append(char(i));
        // The additions are left out of the text comparison above and are checked only by reading
        // them back.
        QVariantMap more = values;
        more.remove("general/x");  // read back as "General/x"
        more.insert("Bytes", bytes);
        more.insert("When", QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58), Qt::UTC));
        // The first character lies outside the 16-bit range and takes two UTF-16 units, and the
        // comma would split the text into a list if it were not quoted.
        more.insert("Pair", QString::fromUtf8("\xf0\x9f\x8e\x9a, a fader"));
        QVERIFY(PreferenceStore::Replace(more, "not saved"));
        QSettings store(StorePath(), QSettings::IniFormat);
        // With the loop below, equal counts mean that the store holds these keys and no others.
        QCOMPARE(store.allKeys().size(), more.size());
        for (auto it = more.cbegin(); it != more.cend(); ++it)
        {
            const QVariant read = store.value(it.key());
            // The file keeps no type for numbers and booleans, so 8 reads back as the text "8" and
            // is compared as text. Byte arrays and dates carry their type in the file and are
            // compared as such; lists are compared element by element.
            if (it.value().typeId() == QMetaType::QStringList)
                QCOMPARE(read.toStringList(), it.value().toStringList());
            else if (it.value().typeId() == QMetaType::QByteArray || it.value().typeId() == QMetaType::QDateTime)
                QCOMPARE(read, it.value());
            else
                QCOMPARE(read.toString(), it.value().toString());
        }
        // Written again from what QSettings reads, the same text.
        QVariantMap reread;
        for (const QString& key : store.allKeys())
            reread.insert(key, store.value(key));
        // Most values are now strings instead of numbers or booleans, but the text must not depend
        // on that. Otherwise a load and save would alter the file.
        QCOMPARE(PreferenceStore::Serialize(reread), StoreText());
    }

    void damagedCustomStrips_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("logged");
        QTest::addColumn<int>("appended");
        // The strip has two channels, so a Size of 3 contradicts the array. This is found before
        // any channel is appended.
        QTest::newRow("size differs from the array")
            << "CustomStrip/1/Size" << QVariant(3) << "Archive Corrupt - Size != ArraySize (3 != 2)" << 0;
        // An invalid value means that the key is removed. The log counts from 0, so element 2 is
        // index 1. The first pair has been appended by then and stays in the caller's list in
        // spite of the failure.
        QTest::newRow("element without index")
            << "CustomStrip/1/Channels/2/ChannelIndex" << QVariant() << "Archive Corrupt at index:1" << 1;
        QTest::newRow("no name") << "CustomStrip/1/Name" << QVariant() << "" << 0;
        QTest::newRow("no type") << "CustomStrip/1/TypeId" << QVariant() << "" << 0;
    }

    void damagedCustomStrips()
    {
        NORVIK_SCENARIO();
        QFETCH(QString, damage);
        QFETCH(QVariant, value);
        QFETCH(QString, logged);
        QFETCH(int, appended);
        cPersistentLocalSettings* s = cPersistentLocalSettings::Instance();
        s->storeCustomStrip(1, "Vocals", 1, {{0, 10}, {0, 11}});
        if (value.isValid())
            QSettings().setValue(damage, value);
        else
            QSettings().remove(damage);
        LogCapture log;
        QString name;
        short typeId = 0;
        QList<QPair<short, short>> channels;
        QVERIFY(!s->retrieveCustomStrip(1, name, typeId, channels));
        // An empty text means that the row makes no statement about the log, not that nothing may
        // be logged.
        if (!logged.isEmpty())
            QCOMPARE(log.count(logged), 1);
        QCOMPARE(channels.size(), appended);
    }
};

NORVIK_SCENARIO_MAIN(tst_persistentsettings)
#include "tst_persistentsettings.moc"
