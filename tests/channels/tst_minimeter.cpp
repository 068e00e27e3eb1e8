// The mini meter group item over the channel manager's lists: columns and
// rows of the geometry, lit and dim blocks, disabled meters, columns that
// lose their driver and groups that run past the list.
#include <QSGGeometryNode>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <limits>
#include <memory>

#include "channelfixture.h"
#include "channels/strips/audiochannel.h"
#include "channels/strips/channelmanager.h"
#include "metering/render/minimetergroupitem.h"
#include "support/logcapture.h"

namespace
{
// Exposes the geometry build.
class tMiniMeter : public cMiniMeterGroupItem
{
public:
    QSGGeometryNode* Paint(QSGNode* old = nullptr)
    {
        return static_cast<QSGGeometryNode*>(updatePaintNode(old, nullptr));
    }
};

// The first vertex of block (column k, row j).
const QSGGeometry::ColoredPoint2D& Block(QSGGeometryNode* node, int k, int j)
{
    return node->geometry()->vertexDataAsColoredPoint2D()[k * 60 + j * 6];
}

// A row that is an input strip by its properties, with a meter the test owns.
class tFakeStrip : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int uiChannelType READ uiChannelType CONSTANT)
    Q_PROPERTY(cMeteringDriver* meterDriver READ meterDriver CONSTANT)

public:
    explicit tFakeStrip(cMeteringDriver* meter) : mMeter(meter) {}
    int uiChannelType() const { return 0; }
    cMeteringDriver* meterDriver() const { return mMeter; }

private:
    cMeteringDriver* mMeter;
};

void Publish(cMeteringDriver* driver, GAIN gain)
{
    driver->SetGain(gain);
    QMetaObject::invokeMethod(driver, "UpdateTimer", Qt::DirectConnection);
}
}  // namespace

class tst_minimeter : public QObject
{
    Q_OBJECT

    QTemporaryDir mStore;
    std::unique_ptr<DriverFixture> mHub;
    std::unique_ptr<cChannelManager> mManager;

    cMeteringDriver* Meter(int input)
    {
        return static_cast<cAudioChannel*>(mManager->inputChannels()->items().at(input))->meterDriver();
    }

private slots:
    void initTestCase()
    {
        qputenv("XDG_CONFIG_HOME", mStore.path().toLocal8Bit());
        QCoreApplication::setOrganizationName(QStringLiteral("NorvikChannelsTest"));
        QCoreApplication::setApplicationName(QStringLiteral("tst_minimeter"));
    }
    void init()
    {
        mHub = std::make_unique<DriverFixture>();
        mManager = std::make_unique<cChannelManager>(&mHub->Hub().BoxInfo());
    }
    void cleanup()
    {
        mManager.reset();
        mHub.reset();
    }

    void geometryOfBlocks()
    {
        tMiniMeter item;
        item.setSize(QSizeF(400, 125));
        item.setBlockWidth(20);
        item.setBlockHeight(4);
        item.setEnabled(true);
        item.setChannels(mManager->inputChannels(), 0, 8);
        QSGGeometryNode* node = item.Paint();
        QCOMPARE(node->geometry()->vertexCount(), 8 * 60);
        // Columns on eighths of the width plus one; block height
        // floor(125 / 10 - 2) = 10, pitch 12, y0 = trunc((125 - 120 - 4) / 2 + 4) = 4.
        QCOMPARE(Block(node, 0, 0).x, 1.0f);
        QCOMPARE(Block(node, 3, 0).x, 151.0f);
        QCOMPARE(Block(node, 0, 0).y, 4.0f);
        QCOMPARE(Block(node, 0, 9).y, 112.0f);
        const QSGGeometry::ColoredPoint2D* v = node->geometry()->vertexDataAsColoredPoint2D();
        QCOMPARE(v[2].x, 21.0f);  // x + blockWidth
        QCOMPARE(v[2].y, 14.0f);  // y + block height
        QCOMPARE(v[4].x, 1.0f);
        QCOMPARE(v[4].y, 14.0f);
        delete node;
    }

    void litAndDimRows()
    {
        tMiniMeter item;
        item.setSize(QSizeF(400, 125));
        item.setEnabled(true);
        item.setChannels(mManager->inputChannels(), 0, 8);
        Publish(Meter(0), GAIN(-2074));   // v just under 0.55
        Publish(Meter(1), GAIN(-10240));  // exactly minDb: v = 0
        Publish(Meter(2), GAIN(4608));    // maxDb: v = 1
        QVERIFY(item.updatePending());
        QSGGeometryNode* node = item.Paint();
        for (int j = 0; j < 10; ++j)
        {
            const auto& b = Block(node, 0, j);
            QCOMPARE(int(b.a), j >= 5 ? 255 : 84);
            QCOMPARE(int(b.r), j <= 2 ? int(b.a) : 0);
            QCOMPARE(int(b.g), j >= 1 ? int(b.a) : 0);
            QCOMPARE(int(b.b), 0);
            QCOMPARE(int(Block(node, 1, j).a), 84);
            QCOMPARE(int(Block(node, 2, j).a), 255);
        }
        delete node;
    }

    void disabledZeroesAndAlwaysSignals()
    {
        tMiniMeter item;
        item.setChannels(mManager->inputChannels(), 0, 8);
        QCOMPARE(item.values(), QList<float>(8, 0.0f));  // disabled at first
        item.setEnabled(true);
        Publish(Meter(0), GAIN(0));
        QVERIFY(item.values().at(0) > 0.0f);
        QSignalSpy enabled(&item, &cMiniMeterGroupItem::enabledChanged);
        item.UpdateTimer();
        item.setEnabled(false);
        item.setEnabled(false);
        QCOMPARE(enabled.count(), 2);
        QCOMPARE(item.values(), QList<float>(8, 0.0f));
        QVERIFY(item.updatePending());
        Publish(Meter(0), GAIN(100));  // ignored while disabled
        QCOMPARE(item.values().at(0), 0.0f);
    }

    void noMeterIsInvisible()
    {
        tMiniMeter item;
        item.setSize(QSizeF(400, 125));
        item.setEnabled(true);
        // Main LR, then past the list.
        item.setChannels(mManager->mainLRChannels(), 0, 8);
        QCOMPARE(item.values().size(), 8);
        QVERIFY(item.values().at(0) >= 0.0f);
        QCOMPARE(item.values().mid(1), QList<float>(7, -1.0f));
        QSGGeometryNode* node = item.Paint();
        for (int j = 0; j < 10; ++j)
            QCOMPARE(int(Block(node, 1, j).a), 0);
        delete node;
        // Strips without a meter of their own.
        item.setChannels(mManager->dcaChannels(), 0, 8);
        QCOMPARE(item.values(), QList<float>(8, -1.0f));
        item.setChannels(mManager->inputChannels(), 44, 8);
        QCOMPARE(item.values().mid(4), QList<float>(4, -1.0f));
        item.setChannels(mManager->inputChannels(), 60, 8);
        QCOMPARE(item.values(), QList<float>(8, -1.0f));
    }

    // A start near the end of int and a count past any page: no overflow,
    // the count is cut down with a log.
    void hostileRange_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("logs");
        QTest::newRow("start INT_MAX") << std::numeric_limits<int>::max() << 8 << 8 << 0;
        QTest::newRow("start INT_MAX - 1, count INT_MAX")
            << std::numeric_limits<int>::max() - 1 << std::numeric_limits<int>::max() << 64 << 1;
        QTest::newRow("start INT_MIN") << std::numeric_limits<int>::min() << 8 << 8 << 0;
        QTest::newRow("count INT_MIN") << 0 << std::numeric_limits<int>::min() << 0 << 1;
    }
    void hostileRange()
    {
        QFETCH(int, start);
        QFETCH(int, count);
        tMiniMeter item;
        LogCapture log;
        item.setChannels(mManager->inputChannels(), start, count);
        QTEST(int(item.values().size()), "columns");
        QTEST(log.count(QStringLiteral("Column count")), "logs");
    }

    // A height from a layout and a block height from QML may be anything:
    // both are limited to -2^24 ... 2^24 pixels (not a number is 0) before
    // any becomes an int (UBSan halts on one out of range).  The first
    // block's top, y0 = trunc((h - 10 * pitch - block) / 2 + block), with
    // pitch floor(h / 10 - 2) + 2.
    void hostileSizes_data()
    {
        QTest::addColumn<double>("height");
        QTest::addColumn<float>("block");
        QTest::addColumn<float>("blockHeight");
        QTest::addColumn<float>("top");
        const double inf = std::numeric_limits<double>::infinity();
        const float nan = std::numeric_limits<float>::quiet_NaN();
        QTest::newRow("infinitely high") << inf << 4.0f << 4.0f << 5.0f;
        QTest::newRow("1e300 high") << 1e300 << 4.0f << 4.0f << 5.0f;
        QTest::newRow("block not a number") << 125.0 << nan << 0.0f << 2.0f;
        QTest::newRow("block infinite") << 125.0 << std::numeric_limits<float>::infinity() << 16777216.0f << 8388610.0f;
        QTest::newRow("block 3e38") << 125.0 << 3e38f << 16777216.0f << 8388610.0f;
    }
    void hostileSizes()
    {
        QFETCH(double, height);
        QFETCH(float, block);
        tMiniMeter item;
        item.setSize(QSizeF(400, height));
        item.setBlockWidth(20);
        item.setBlockHeight(block);
        QTEST(item.blockHeight(), "blockHeight");
        item.setEnabled(true);
        item.setChannels(mManager->inputChannels(), 0, 8);
        QSGGeometryNode* node = item.Paint();
        QCOMPARE(node->geometry()->vertexCount(), 8 * 60);
        QTEST(Block(node, 0, 0).y, "top");
        delete node;
    }

    void deletedDriverEmptiesItsColumn()
    {
        cMeteringDriver* meter = nullptr;
        {
            cCMNetLocker lock;
            meter = new cMeteringDriver(cMeteringDriverBase::SOURCE_INPUT, 0, 1, cMeteringDriverBase::SIDE_HIGHEST);
        }
        QQmlObjectListModel<tFakeStrip> list;
        list.append(new tFakeStrip(meter));  // the list owns the row
        tMiniMeter item;
        item.setEnabled(true);
        item.setChannels(&list, 0, 2);
        QVERIFY(item.values().at(0) >= 0.0f);
        item.UpdateTimer();
        {
            cCMNetLocker lock;
            delete meter;
        }
        QCOMPARE(item.values(), QList<float>({-1.0f, -1.0f}));
        QVERIFY(item.updatePending());
    }

    void rowsFollowTheList()
    {
        tMiniMeter item;
        item.setEnabled(true);
        item.setChannels(mManager->configuredInputChannels(), 0, 8);
        QCOMPARE(item.values().size(), 8);
        mHub->Live().mixerConfig.stereo[0] = 1u;
        {
            cCMNetLocker lock;
            cCMNetMessage msg = Param7(DEST_SCENEMANAGER, PARAM_BASE_SCENE_RECALL, 0, 0, 0);
            mHub->Recipient(DEST_SCENEMANAGER)->InformListeners(PARAM_BASE_SCENE_RECALL, 0, msg, nullptr);
        }
        QCOMPARE(item.values().size(), 8);
        QVERIFY(item.updatePending());
    }
};

QTEST_MAIN(tst_minimeter)
#include "tst_minimeter.moc"
