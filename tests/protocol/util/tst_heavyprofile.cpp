/*
 * Checks the duration texts, the start and end bookkeeping of a profile entry, the single shared
 * profile object and the two sleep functions. An entry matches each End to starts made on the
 * calling thread, and from that keeps its minimum, maximum, total and last duration. End takes the
 * end time as an argument, so the tests add large offsets to the current time instead of waiting.
 * Where threads take part, semaphores or a wait on the thread fix the order before the entry is
 * read.
 */
#include "protocol/util/heavyprofile.h"
#include "support/logcapture.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QSemaphore>
#include <QTest>
#include <QThread>

#include <limits>
#include <memory>

class tst_heavyprofile : public QObject
{
    Q_OBJECT
private slots:
    // Units whose count is zero are left out, except the milliseconds, which always close the
    // text.
    void formatDuration_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        // 90061001 is 86400000 + 3600000 + 60000 + 1000 + 1, one of each unit from days down.
        QTest::newRow("every unit but weeks") << qint64(90061001) << "1days 1hours 1min 1sec 1ms";
        QTest::newRow("one hour") << qint64(3600000) << "1hours 0ms";
        QTest::newRow("zero") << qint64(0) << "0ms";
        QTest::newRow("just below a second") << qint64(999) << "999ms";
        QTest::newRow("one second") << qint64(1000) << "1sec 0ms";
        QTest::newRow("one week") << qint64(604800000) << "1weeks 0ms";
        QTest::newRow("week and day skip hours") << qint64(604800000 + 86400000 + 60000) << "1weeks 1days 1min 0ms";
        QTest::newRow("largest") << std::numeric_limits<qint64>::max()
                                 << "15250284452weeks 3days 7hours 12min 55sec 807ms";
        // The sign stands once at the front and the parts follow as positive numbers: 1500 is one
        // second and 500 ms.
        QTest::newRow("negative") << qint64(-1500) << "-1sec 500ms";
        // The magnitude of this value is one more than the largest qint64, so it cannot simply be
        // negated. Hence 808 ms here against 807 above.
        QTest::newRow("smallest") << std::numeric_limits<qint64>::min()
                                  << "-15250284452weeks 3days 7hours 12min 55sec 808ms";
    }
    void formatDuration()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, text);
        QCOMPARE(cHeavyProfile::FormatDuration(ms), text);
    }

    void formatDurationNs_data()
    {
        QTest::addColumn<qint64>("ns");
        QTest::addColumn<QString>("text");
        QTest::newRow("every unit") << qint64(61001001001) << "1min 1sec 1ms 1us 1ns";
        QTest::newRow("zero") << qint64(0) << "0ns";
        QTest::newRow("one microsecond") << qint64(1000) << "1us 0ns";
        // Minutes are the largest unit in this format, so 3600 seconds are not turned into an
        // hour.
        QTest::newRow("an hour stays minutes") << qint64(3600000000000) << "60min 0ns";
        QTest::newRow("smallest") << std::numeric_limits<qint64>::min() << "-153722867min 16sec 854ms 775us 808ns";
    }
    void formatDurationNs()
    {
        QFETCH(qint64, ns);
        QFETCH(QString, text);
        QCOMPARE(cHeavyProfile::FormatDurationNs(ns), text);
    }

    void endBeforeStart()
    {
        cHeavyProfile::cHeavyProfileEntry entry;
        LogCapture log;
        entry.End(QDateTime::currentMSecsSinceEpoch());
        QCOMPARE(log.count("End called before start"), 1);
        QVERIFY(log.lines().first().startsWith("\x1b[0;31mERROR: "));
        // The minimum starts at the largest value so that the first real duration replaces it. An
        // End without a start must leave it there.
        QCOMPARE(entry.Min(), std::numeric_limits<int64_t>::max());
        QCOMPARE(entry.Max(), int64_t(0));
        QCOMPARE(entry.Total(), int64_t(0));
        QCOMPARE(entry.Last(), int64_t(0));
        QCOMPARE(entry.Starts(), u64(0));
    }

    void endOnAnotherThreadLeavesTheStartOpen()
    {
        cHeavyProfile::cHeavyProfileEntry entry;
        QThread* other = nullptr;
        // The QThread object outlives its run, so its address still identifies the thread when
        // HasOpenStart is asked below.
        std::unique_ptr<QThread> thread(QThread::create(
            [&]
            {
                other = QThread::currentThread();
                entry.Start();
            }));
        thread->start();
        QVERIFY(thread->wait(5000));
        LogCapture log;
        entry.End(QDateTime::currentMSecsSinceEpoch());
        QCOMPARE(log.count("End called before start"), 1);
        QVERIFY(entry.HasOpenStart(other));
        QCOMPARE(entry.OpenCount(), 1);
        QCOMPARE(entry.Total(), int64_t(0));
    }

    void startsOnTwoThreads()
    {
        cHeavyProfile::cHeavyProfileEntry entry;
        // These force one order: the first thread starts, the second starts, the first ends, the
        // second ends. Without them the overlap and the last duration would depend on scheduling.
        QSemaphore started1, started2, end1, end2, ended1;
        bool first = false, second = true;
        QThread* t1 = nullptr;
        QThread* t2 = nullptr;
        std::unique_ptr<QThread> a(QThread::create(
            [&]
            {
                t1 = QThread::currentThread();
                first = entry.Start();
                started1.release();
                end1.acquire();
                entry.End(QDateTime::currentMSecsSinceEpoch() + 100000);
                ended1.release();
            }));
        std::unique_ptr<QThread> b(QThread::create(
            [&]
            {
                t2 = QThread::currentThread();
                second = entry.Start();
                started2.release();
                end2.acquire();
                entry.End(QDateTime::currentMSecsSinceEpoch() + 300000);
            }));
        a->start();
        started1.acquire();
        b->start();
        started2.acquire();
        // Both threads are waiting on their semaphores here, so the count cannot change while it
        // is read.
        QCOMPARE(entry.OpenCount(), 2);
        end1.release();
        // The second thread may end only after the first has, which makes its 300000 ms the last
        // duration.
        ended1.acquire();
        end2.release();
        QVERIFY(a->wait(5000));
        QVERIFY(b->wait(5000));

        QVERIFY(first);
        // Start returns false when another start is still open, even one from a different thread,
        // and counts that as an overlap.
        QVERIFY(!second);
        QCOMPARE(entry.Overlaps(), u64(1));
        QCOMPARE(entry.Starts(), u64(2));
        QCOMPARE(entry.ThreadStarts(t1), u64(1));
        QCOMPARE(entry.ThreadStarts(t2), u64(1));
        QCOMPARE(entry.OpenCount(), 0);
        // Each duration is the offset given to End plus the time the thread
        // took between its Start and End; the offsets keep them apart.
        QVERIFY2(entry.Min() >= 100000 && entry.Min() < 200000, qPrintable(QString::number(entry.Min())));
        QVERIFY2(entry.Max() >= 300000 && entry.Max() < 400000, qPrintable(QString::number(entry.Max())));
        QCOMPARE(entry.Total(), entry.Min() + entry.Max());
        QCOMPARE(entry.Last(), entry.Max());  // the later End
    }

    void twoStartsOnOneThread()
    {
        cHeavyProfile::cHeavyProfileEntry entry;
        QVERIFY(entry.Start());
        QVERIFY(!entry.Start());
        QCOMPARE(entry.Overlaps(), u64(1));
        QCOMPARE(entry.OpenCount(), 2);
        // One End closes both starts of this thread, so the open count drops from 2 to 0.
        entry.End(QDateTime::currentMSecsSinceEpoch() + 50000);
        QCOMPARE(entry.OpenCount(), 0);
        QVERIFY(!entry.HasOpenStart(QThread::currentThread()));
        QVERIFY(entry.Last() >= 50000 && entry.Last() < 100000);
        // A fresh start is no longer an overlap.
        QVERIFY(entry.Start());
        QCOMPARE(entry.Overlaps(), u64(1));
        // Ending does not lower this number; it counts all three starts made so far.
        QCOMPARE(entry.ThreadStarts(QThread::currentThread()), u64(3));
        // A negative duration is kept as it is.
        entry.End(0);
        QVERIFY(entry.Min() < 0);
        QCOMPARE(entry.Last(), entry.Min());
    }

    void registry()
    {
        cHeavyProfile* p = cHeavyProfile::Instance();
        QVERIFY(p);
        QCOMPARE(cHeavyProfile::Instance(), p);
        // Holds only while nothing earlier in the process has recorded an owner; the first
        // SetOwnerThread call decides it.
        QVERIFY(!p->IsOwnerThread());
        p->SetOwnerThread();
        QVERIFY(p->IsOwnerThread());

        bool ownerElsewhere = true;
        std::unique_ptr<QThread> t(QThread::create(
            [&]
            {
                p->SetOwnerThread();  // already recorded: no change
                ownerElsewhere = p->IsOwnerThread();
            }));
        t->start();
        QVERIFY(t->wait(5000));
        QVERIFY(!ownerElsewhere);
        QVERIFY(p->IsOwnerThread());

        cHeavyProfile::Destroy();
        cHeavyProfile::Destroy();  // nothing left to delete
        cHeavyProfile* q = cHeavyProfile::Instance();
        QVERIFY(q);
        // The missing owner shows that this is a new object. Comparing pointers would not, since
        // it may get the old address.
        QVERIFY(!q->IsOwnerThread());
        cHeavyProfile::Destroy();
    }

    void sleeps()
    {
        QElapsedTimer timer;
        timer.start();
        // Negative times must return at once; taken as unsigned numbers they would become very
        // long sleeps.
        SleepMilliseconds(-5);
        SleepMicroseconds(-5);
        SleepMilliseconds(0);
        QVERIFY(timer.elapsed() < 1000);
        timer.restart();
        SleepMilliseconds(20);
        // One millisecond of slack allows for rounding to whole milliseconds.
        QVERIFY(timer.elapsed() >= 19);
        timer.restart();
        SleepMicroseconds(20000);
        QVERIFY(timer.elapsed() >= 19);
    }
};

QTEST_GUILESS_MAIN(tst_heavyprofile)
#include "tst_heavyprofile.moc"
