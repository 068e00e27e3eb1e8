/*
 * Tests that an image handed to the driver is cut into twelve queued messages that go out at the
 * next tick, and that screenshots land on the desktop. In the sending tests a DriverFixture
 * supplies the ticks and a network that records the frames; it is declared before the driver so
 * that it outlives it. MakeDriver() and Delete() bracket the driver's life under the global lock.
 * The screenshot tests use a driver on the stack inside a scenario, whose root must hold the
 * desktop folder.
 */
#include "services/support/scenario.h"
#include "support/driverfixture.h"
#include "support/logcapture.h"

#include "services/gui/devdriver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>
#include <memory>

namespace
{

// An 800 x 480 ARGB32 image whose bytes all differ from their neighbours'
// chunk positions: byte i holds (i * 7 + seed) & 0xFF.
QImage Pattern(int seed, QImage::Format format = QImage::Format_ARGB32, int w = 800, int h = 480)
{
    // At the default size and format the image has 800 * 480 * 4 = 1536000 bytes, exactly twelve
    // chunks of 128000. Byte 0 equals the seed, so images made with different small seeds can be
    // told apart.
    QImage image(w, h, format);
    uchar* bits = image.bits();
    for (qsizetype i = 0; i < image.sizeInBytes(); ++i)
        bits[i] = uchar(i * 7 + seed);
    return image;
}

// Created and deleted under the global lock, as the composition root does.
std::unique_ptr<cQtDevDriver> MakeDriver()
{
    // The returned object is built before the lock goes out of scope, so the whole constructor
    // runs under it.
    cCMNetLocker lock;
    return std::make_unique<cQtDevDriver>();
}

// Taking the pointer by reference lets reset() run the destructor while the lock is held; leaving
// it to the caller's unique_ptr would delete the driver without the lock.
void Delete(std::unique_ptr<cQtDevDriver>& driver)
{
    cCMNetLocker lock;
    driver.reset();
}

}  // namespace

class tst_devdriver : public QObject
{
    Q_OBJECT

private slots:
    void identity()
    {
        DriverFixture fx;
        auto driver = MakeDriver();
        QCOMPARE(driver->parent()->objectName(), QStringLiteral("QtDevDriver"));
        QCOMPARE(driver->GetScanStyle(), CMNET_OBJ_SCAN_ON_DEMAND);
        QVERIFY(driver->Registrations().empty());
        QVERIFY(fx.Listings(driver.get()).empty());
        Delete(driver);
    }

    void twelveChunksAtTheNextTick()
    {
        DriverFixture fx;
        auto driver = MakeDriver();
        const QImage image = Pattern(3);
        driver->sendImageData(image);
        QCOMPARE(driver->QueuedMessages(), size_t(12));
        QCOMPARE(fx.network.count(), 0);  // nothing before the tick
        fx.TickA();
        const QList<QByteArray> frames = fx.network.frames();
        QCOMPARE(frames.size(), 12);
        const QByteArray pixels(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
        for (int chunk = 0; chunk < 12; ++chunk)
        {
            const QByteArray& f = frames.at(chunk);
            // Six header bytes come first, then the 128007 bytes of the message: seven of its own
            // and 128000 of pixels.
            QCOMPARE(f.size(), 6 + 128007);
            // After 7f come the type 08 and the length 128007 = 0x1F407, low byte first, as 07 f4
            // 01 00. The next seven bytes carry the chunk number in the fourth, so chunk 11 reads
            // 2d 2d 30 0b 00 00 00.
            QCOMPARE(f.left(13).toHex(' '), QByteArray("7f 08 07 f4 01 00 2d 2d 30 ") +
                                                QByteArray::number(chunk, 16).rightJustified(2, '0') + " 00 00 00");
            QVERIFY2(f.mid(13) == pixels.mid(chunk * 128000, 128000), qPrintable(QString::number(chunk)));
        }
        QCOMPARE(driver->QueuedMessages(), size_t(0));
        fx.TickA();
        QCOMPARE(fx.network.count(), 12);  // sent once
        Delete(driver);
    }

    void twoCallsBeforeATickSendInCallOrder()
    {
        DriverFixture fx;
        auto driver = MakeDriver();
        const QImage first = Pattern(1);
        const QImage second = Pattern(2);
        driver->sendImageData(first);
        driver->sendImageData(second);
        fx.TickA();
        const QList<cCMNetMessage> messages = fx.network.messages();
        QCOMPARE(messages.size(), 24);
        // Messages 0 to 11 belong to the first image and 12 to 23 to the second. For n = 13 the
        // chunk is 1 of the second image, whose bytes 128000 and 255999 must match.
        for (int n = 0; n < 24; ++n)
        {
            const cCMNetMessage& m = messages.at(n);
            QCOMPARE(m.GetType(), UBYTE(8));
            QCOMPARE(m.GetLength(), ULONG(128007));
            QCOMPARE(int(m[3]), n % 12);
            const QImage& source = n < 12 ? first : second;
            // Message indices leave out the six frame header bytes, so the pixels run from index 7
            // to 128006.
            QCOMPARE(m[7], source.constBits()[(n % 12) * 128000]);
            QCOMPARE(m[128006], source.constBits()[(n % 12) * 128000 + 127999]);
        }
        Delete(driver);
    }

    void imageWithFewerBytesIsRefused_data()
    {
        QTest::addColumn<QImage>("image");
        // Pixels of 16 bits halve the data to 768000 bytes although width and height are right.
        QTest::newRow("16-bit pixels") << Pattern(0, QImage::Format_RGB16);
        QTest::newRow("smaller") << Pattern(0, QImage::Format_ARGB32, 640, 480);
        // One missing row leaves 1532800 bytes, 3200 short, so the twelfth chunk could not be
        // filled.
        QTest::newRow("one row short") << Pattern(0, QImage::Format_ARGB32, 800, 479);
        QTest::newRow("null") << QImage();
    }
    void imageWithFewerBytesIsRefused()
    {
        QFETCH(QImage, image);
        DriverFixture fx;
        auto driver = MakeDriver();
        LogCapture log;
        driver->sendImageData(image);
        // The image is refused as a whole: not even the chunks it could fill are queued.
        QCOMPARE(driver->QueuedMessages(), size_t(0));
        QCOMPARE(log.count("not sent"), 1);
        fx.TickA();
        QCOMPARE(fx.network.count(), 0);
        Delete(driver);
    }

    void sentFromTheDispatchThread()
    {
        DriverFixture fx;
        auto driver = MakeDriver();
        fx.StartThreads();
        driver->sendImageData(Pattern(5));
        // Ticks now come from the fixture's threads, so the test polls for up to five seconds
        // instead of calling TickA().
        QTRY_COMPARE_WITH_TIMEOUT(fx.network.count(), 12, 5000);
        // The threads stop first, so that none is still using the driver when it is deleted.
        fx.StopThreads();
        Delete(driver);
    }

    void screenShotOnTheDesktop()
    {
        NORVIK_SCENARIO();
        const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        // Guards the real desktop: the test goes no further unless the folder lies inside the
        // scenario's root.
        QVERIFY(desktop.startsWith(Scenario::Root()));
        QVERIFY(!QDir(desktop).exists());  // made by the first shot
        cQtDevDriver driver;
        // Two shots within one minute: the second replaces the first (tried
        // again when the minute turned in between).
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            // The file name holds the minute, so the path is taken before and after the two shots.
            // If it changed, they may have gone to different files and the attempt proves nothing.
            const QString before = cQtDevDriver::ScreenshotPath();
            QImage red(40, 30, QImage::Format_ARGB32);
            red.fill(Qt::red);
            driver.screenShot(red);
            QImage blue(40, 30, QImage::Format_ARGB32);
            blue.fill(Qt::blue);
            const QString saidPath = driver.screenShot(blue);
            if (cQtDevDriver::ScreenshotPath() != before)
                continue;
            QCOMPARE(saidPath, before);  // the page says where it went
            QVERIFY(before.startsWith(desktop + "/Screenshot_"));
            QCOMPARE(QFileInfo(before).fileName().size(), int(QStringLiteral("Screenshot_yyyyMMdd-hhmm.png").size()));
            const QImage saved(before);
            QCOMPARE(saved.size(), QSize(40, 30));
            // Blue shows that the second shot overwrote the red one.
            QCOMPARE(saved.pixelColor(5, 5), QColor(Qt::blue));
            return;
        }
        QFAIL("the minute kept turning");
    }

    // A shot that cannot be saved answers no path (the page says so).
    void unsavedScreenShotAnswersNoPath()
    {
        NORVIK_SCENARIO();
        const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        // Only the parent is made, which leaves the desktop's own name free for the blocking file.
        QVERIFY(QDir().mkpath(QFileInfo(desktop).absolutePath()));
        QFile blocker(desktop);  // a file where the folder should be
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        LogCapture log;
        cQtDevDriver driver;
        QImage red(40, 30, QImage::Format_ARGB32);
        red.fill(Qt::red);
        QCOMPARE(driver.screenShot(red), QString());
        QCOMPARE(log.count("Could not save the screenshot"), 1);
    }
};

NORVIK_SCENARIO_MAIN(tst_devdriver)
#include "tst_devdriver.moc"
