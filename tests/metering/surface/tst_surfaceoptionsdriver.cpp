// The surface options driver: a slider value 0..1 becomes the 32-bit value
// of a DEST_SURF_OPTS parameter, sent at the next tick.
#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <limits>

#include "metering/surface/surfaceoptionsdriver.h"
#include "support/driverfixture.h"
#include "support/messagebytes.h"

// Follows a slider value from setValue to the frame on the network. Setting a value clamps it to
// 0..1, emits valueChanged and queues a parameter; the frame goes out when the fixture runs TickA.
// Each test gets a fresh fixture and driver from init, and cleanup deletes the driver before the
// fixture it works in.
class tst_surfaceoptionsdriver : public QObject
{
    Q_OBJECT

    std::unique_ptr<DriverFixture> f;
    // Owned by the test between init and cleanup. It is a plain pointer because the delete has to
    // happen inside a locked scope.
    cQtSurfaceOptionsDriver* driver = nullptr;

private slots:
    void init()
    {
        f = std::make_unique<DriverFixture>();
        cCMNetLocker lock;
        driver = new cQtSurfaceOptionsDriver(cQtSurfaceOptionsDriver::kTouchBrightness);
    }
    void cleanup()
    {
        {
            // The inner braces end the lock before the fixture is torn down.
            cCMNetLocker lock;
            delete driver;
        }
        f.reset();
    }

    void scansOnDemandAndStartsAtZero()
    {
        QCOMPARE(driver->GetScanStyle(), CMNET_OBJ_SCAN_ON_DEMAND);
        QCOMPARE(driver->value(), 0.0f);
        // Not read back from the console: nothing set yet.
        QVERIFY(!driver->isSet());
        // A tick with nothing set sends nothing, so the starting 0 never overwrites the console's
        // own setting.
        f->TickA();
        QCOMPARE(f->network.count(), 0);
        // Writing the value it already has still counts as setting it; there is no comparison with
        // the old value.
        driver->setValue(0.0f);
        QVERIFY(driver->isSet());
    }

    void valueBecomesTheParameter_data()
    {
        QTest::addColumn<float>("value");
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<float>("kept");
        const float nan = std::numeric_limits<float>::quiet_NaN();
        QTest::newRow("full") << 1.0f << Bytes({0xF7, 0x24, 0x24, 0x0C, 0xFF, 0xFF, 0x00, 0x00}) << 1.0f;
        // The last four bytes are the value, low byte first. 0.5 x 65535 = 32767.5 is cut to
        // 0x7FFF, hence FF 7F.
        QTest::newRow("half") << 0.5f << Bytes({0xF7, 0x24, 0x24, 0x0C, 0xFF, 0x7F, 0x00, 0x00}) << 0.5f;
        QTest::newRow("zero") << 0.0f << Bytes({0xF7, 0x24, 0x24, 0x0C, 0x00, 0x00, 0x00, 0x00}) << 0.0f;
        QTest::newRow("above one clamps") << 7.5f << Bytes({0xF7, 0x24, 0x24, 0x0C, 0xFF, 0xFF, 0x00, 0x00}) << 1.0f;
        // A float this large does not fit the integer, so the clamp has to come before the
        // conversion.
        QTest::newRow("huge clamps") << 1e30f << Bytes({0xF7, 0x24, 0x24, 0x0C, 0xFF, 0xFF, 0x00, 0x00}) << 1.0f;
        QTest::newRow("negative clamps") << -0.25f << Bytes({0xF7, 0x24, 0x24, 0x0C, 0x00, 0x00, 0x00, 0x00}) << 0.0f;
        // NaN fails every ordinary comparison and could slip through a simple clamp. It must end
        // up as 0 in both the frame and the kept value.
        QTest::newRow("not a number sends 0") << nan << Bytes({0xF7, 0x24, 0x24, 0x0C, 0x00, 0x00, 0x00, 0x00}) << 0.0f;
    }
    void valueBecomesTheParameter()
    {
        QFETCH(float, value);
        QFETCH(QByteArray, frame);
        QFETCH(float, kept);
        QSignalSpy changed(driver, &cQtSurfaceOptionsDriver::valueChanged);
        driver->setValue(value);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(driver->value(), kept);
        QCOMPARE(f->network.count(), 0);  // only at the tick
        f->TickA();
        QCOMPARE(f->network.frames(), QList<QByteArray>({frame}));
        // The first tick used up the pending write, so a second one adds no frame.
        f->TickA();
        QCOMPARE(f->network.count(), 1);
    }

    void sameValueTwiceSendsTwice()
    {
        QSignalSpy changed(driver, &cQtSurfaceOptionsDriver::valueChanged);
        // Goes through the Qt property by name, the way QML writes it. Neither the signal nor the
        // frame is dropped for an unchanged value.
        driver->setProperty("value", 0.5f);
        f->TickA();
        driver->setProperty("value", 0.5f);
        f->TickA();
        QCOMPARE(changed.count(), 2);
        QCOMPARE(f->network.count(), 2);
    }

    void writesBetweenTicksAllGoInOrder()
    {
        driver->setValue(0.0f);
        driver->setValue(1.0f);
        driver->setValue(0.25f);
        driver->setValue(0.5f);
        f->TickA();
        // Four writes before one tick give four frames in the order written; the last does not
        // replace the others. 0.25 x 65535 = 16383.75 is cut to 0x3FFF.
        QCOMPARE(f->network.frames(), QList<QByteArray>({
                                          Bytes({0xF7, 0x24, 0x24, 0x0C, 0x00, 0x00, 0x00, 0x00}),
                                          Bytes({0xF7, 0x24, 0x24, 0x0C, 0xFF, 0xFF, 0x00, 0x00}),
                                          Bytes({0xF7, 0x24, 0x24, 0x0C, 0xFF, 0x3F, 0x00, 0x00}),
                                          Bytes({0xF7, 0x24, 0x24, 0x0C, 0xFF, 0x7F, 0x00, 0x00}),
                                      }));
    }
};

QTEST_GUILESS_MAIN(tst_surfaceoptionsdriver)
#include "tst_surfaceoptionsdriver.moc"
