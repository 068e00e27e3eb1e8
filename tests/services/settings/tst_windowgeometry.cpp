// Where the main window goes on a small and a large screen: the first start's
// geometry, and restored geometries larger than the screen or off it.
#include <QRect>
#include <QTest>

#include "services/settings/persistentlocalsettings.h"

class tst_windowgeometry : public QObject
{
    Q_OBJECT

private slots:
    void fit_data()
    {
        QTest::addColumn<QRect>("wanted");
        QTest::addColumn<QList<QRect>>("screens");
        QTest::addColumn<QRect>("placed");
        // 1280 x 800 with a 30 px panel at the top; 2560 x 1440 with a 40 px
        // panel at the bottom.  32 px stay free above a window brought inside;
        // a width or height of 0 or less is the default 1024 x 768.
        const QList<QRect> small{QRect(0, 30, 1280, 770)};
        const QList<QRect> large{QRect(0, 0, 2560, 1400)};
        const QList<QRect> both{QRect(0, 30, 1280, 770), QRect(1280, 0, 2560, 1400)};
        const QRect first(100, 100, 1024, 768);
        QTest::newRow("first start, small") << first << small << QRect(100, 62, 1024, 738);
        QTest::newRow("first start, large") << first << large << first;
        QTest::newRow("larger, small") << QRect(0, 0, 4000, 3000) << small << QRect(0, 62, 1280, 738);
        QTest::newRow("larger, large") << QRect(0, 0, 4000, 3000) << large << QRect(0, 32, 2560, 1368);
        QTest::newRow("off in x, small") << QRect(5000, 100, 800, 600) << small << QRect(480, 100, 800, 600);
        QTest::newRow("off in x, large") << QRect(-3000, 100, 800, 600) << large << QRect(0, 100, 800, 600);
        QTest::newRow("off in y, small") << QRect(100, -2000, 800, 600) << small << QRect(100, 62, 800, 600);
        QTest::newRow("off in y, large") << QRect(100, 9000, 800, 600) << large << QRect(100, 800, 800, 600);
        QTest::newRow("off in both, small") << QRect(-900, 4000, 2000, 900) << small << QRect(0, 62, 1280, 738);
        QTest::newRow("on the second screen") << QRect(1500, 100, 1024, 768) << both << QRect(1500, 100, 1024, 768);
        QTest::newRow("hanging off the second screen")
            << QRect(3500, 100, 1024, 768) << both << QRect(2816, 100, 1024, 768);
        QTest::newRow("second screen unplugged") << QRect(1500, 100, 1024, 768) << small << QRect(256, 62, 1024, 738);
        QTest::newRow("negative width") << QRect(10, 20, -5, 480) << large << QRect(10, 20, 1024, 768);
        QTest::newRow("zero height") << QRect(10, 20, 640, 0) << small << QRect(10, 62, 1024, 738);
        QTest::newRow("no screen") << QRect(5000, 5000, 640, 480) << QList<QRect>() << QRect(100, 100, 640, 480);
    }
    void fit()
    {
        QFETCH(QRect, wanted);
        QFETCH(QList<QRect>, screens);
        QFETCH(QRect, placed);
        QCOMPARE(cPersistentLocalSettings::FitWindowGeometry(wanted.x(), wanted.y(), wanted.width(), wanted.height(),
                                                             screens),
                 placed);
    }

    // Stored values at the ends of the 32-bit range, reckoned in 64 bits.
    void extremes_data()
    {
        QTest::addColumn<qint64>("x");
        QTest::addColumn<qint64>("y");
        QTest::addColumn<qint64>("width");
        QTest::addColumn<qint64>("height");
        QTest::addColumn<QRect>("placed");
        const qint64 max = 0x7FFFFFFF;
        const qint64 min = -max - 1;
        QTest::newRow("x max") << max << 100ll << 640ll << 480ll << QRect(640, 100, 640, 480);
        QTest::newRow("x min, width max") << min << 100ll << max << 480ll << QRect(0, 100, 1280, 480);
        QTest::newRow("all max") << max << max << max << max << QRect(0, 62, 1280, 738);
        QTest::newRow("all min") << min << min << min << min << QRect(0, 62, 1024, 738);
    }
    void extremes()
    {
        QFETCH(qint64, x);
        QFETCH(qint64, y);
        QFETCH(qint64, width);
        QFETCH(qint64, height);
        QFETCH(QRect, placed);
        QCOMPARE(cPersistentLocalSettings::FitWindowGeometry(x, y, width, height, {QRect(0, 30, 1280, 770)}), placed);
    }
};

QTEST_APPLESS_MAIN(tst_windowgeometry)
#include "tst_windowgeometry.moc"
