// The PAFL and soft-key lamp driver: lamp states from the two PAFL bits,
// flashing with the matching phase, DCA lamps, soft-key colours, refused
// indexes, and the indicator manager's maker.
#include <QSignalSpy>
#include <QtTest>
#include <memory>

#include "metering/indicators/indicatormanager.h"
#include "patchfixture.h"
#include "routing/iopatch/paflsoftkeyleddriver.h"
#include "services/update/globalflashtimer.h"
#include "support/logcapture.h"

namespace
{
constexpr UBYTE kIndicatorType = 9;

// Starts from a cleared message, so a test states just the bytes it sets. The tests use byte 0 for
// the DCA bits, 4 onwards for the first PAFL block, 36 onwards for the second and 68 onwards for
// one colour code per soft key.
cCMNetMessage Indicator()
{
    cCMNetMessage m(100, kIndicatorType);
    m.Clear();
    m.SetFramingFlag(1);
    return m;
}
}  // namespace

class tst_paflsoftkeyleddriver : public QObject
{
    Q_OBJECT

    QTemporaryDir mStore;
    // The driver is given a raw pointer to the timer, so order matters: bench, timer, driver when
    // building, and the reverse in cleanup.
    std::unique_ptr<PatchBench> mBench;
    std::unique_ptr<cQtGlobalFlashTimer> mTimer;
    std::unique_ptr<cQtPaflSoftKeyLedDriver> mDriver;

    UWORD Pafl(int channel) const { return mDriver->paflProxies()->items().at(channel)->value(); }
    UWORD Dca(int dca) const { return mDriver->dcaPaflProxies()->items().at(dca)->value(); }
    QColor Key(int key) const { return mDriver->softKeyColorProxies()->items().at(key)->color(); }
    // The hub's threads are not running unless a test starts them. The tests compare proxies
    // straight after this call, so they rely on the message being handled before it returns.
    void Send(const cCMNetMessage& m) const { mBench->hub->FromConsole(m); }

private slots:
    void init()
    {
        mBench = std::make_unique<PatchBench>(mStore, "tst_paflsoftkeyleddriver");
        mTimer = std::make_unique<cQtGlobalFlashTimer>();
        cCMNetLocker lock;
        // Built under the lock, which is held until init returns. Starting from 0, the 122 gives
        // channels 0 to 121; index 122 is already refused.
        mDriver = std::make_unique<cQtPaflSoftKeyLedDriver>(0, 122, mTimer.get());
    }
    void cleanup()
    {
        {
            // The inner scope releases the lock once the driver is gone, before the timer and the
            // bench are destroyed.
            cCMNetLocker lock;
            mDriver.reset();
        }
        mTimer.reset();
        mBench.reset();
    }

    void proxiesAtStart()
    {
        QCOMPARE(mDriver->paflProxies()->count(), 122);
        QCOMPARE(mDriver->dcaPaflProxies()->count(), 8);
        QCOMPARE(mDriver->softKeyColorProxies()->count(), 32);
        QCOMPARE(Key(0), QColor(0, 0, 0, 0));
        QCOMPARE(Pafl(121), UWORD(0));
    }

    // Channel 9: bit 1 of byte 1 in the first block (byte 4 + 1) and in
    // the second (byte 36 + 1).
    void lampStatesAndFlashPhases()
    {
        cCMNetMessage m = Indicator();
        m[5] = 0x02;
        Send(m);
        QCOMPARE(Pafl(9), UWORD(1));
        // The first bit alone means a steady lamp, so a phase going off must leave it lit.
        mTimer->SetFlashState(1);  // short off, long on
        QCOMPARE(Pafl(9), UWORD(1));

        m[37] = 0x02;  // both bits: the long phase
        Send(m);
        QCOMPARE(Pafl(9), UWORD(0));
        mTimer->SetFlashState(0);  // both on
        QCOMPARE(Pafl(9), UWORD(1));
        mTimer->SetFlashState(2);  // both off
        QCOMPARE(Pafl(9), UWORD(0));

        m[5] = 0x00;  // the second bit alone: the short phase
        Send(m);
        // The timer still stands at 2 from the step above, so it goes back to 0 before the lamp
        // can be seen lit.
        mTimer->SetFlashState(0);
        QCOMPARE(Pafl(9), UWORD(1));
        mTimer->SetFlashState(1);
        QCOMPARE(Pafl(9), UWORD(0));
        // Channels 8 and 10 are bits 0 and 2 of the same byte; a mask shifted by one place would
        // light one of them.
        QCOMPARE(Pafl(8), UWORD(0));
        QCOMPARE(Pafl(10), UWORD(0));
    }

    void unchangedMessageEmitsNothing()
    {
        cCMNetMessage m = Indicator();
        m[0] = 0x05;
        m[4] = 0x01;
        m[68 + 2] = 3;
        Send(m);
        // The spies are made after the first send, so they count the repeat alone. The message
        // sets a DCA, a channel and a soft key, giving all three signals a chance to fire wrongly.
        QSignalSpy pafl(mDriver.get(), &cQtPaflSoftKeyLedDriver::PaflChangedSignal);
        QSignalSpy dca(mDriver.get(), &cQtPaflSoftKeyLedDriver::DcaPaflChangedSignal);
        QSignalSpy key(mDriver.get(), &cQtPaflSoftKeyLedDriver::SoftKeyChangedSignal);
        Send(m);
        QCOMPARE(pafl.count() + dca.count() + key.count(), 0);
    }

    void dcaLampsFollowTheWord()
    {
        cCMNetMessage m = Indicator();
        m[0] = 0x85;  // DCAs 1, 3 and 8
        Send(m);
        // 0x85 is 1000 0101 in binary, so bits 0, 2 and 7 are set; the proxy indexes count from 0,
        // the DCA numbers from 1.
        QCOMPARE((QList<int>{Dca(0), Dca(1), Dca(2), Dca(7)}), (QList<int>{1, 0, 1, 1}));
        // The byte holds the whole DCA state, not a change to it: lamps 0 and 7 go out because
        // their bits are now clear.
        m[0] = 0x04;
        Send(m);
        QCOMPARE((QList<int>{Dca(0), Dca(2), Dca(7)}), (QList<int>{0, 1, 0}));
    }

    void softKeyColours_data()
    {
        QTest::addColumn<int>("led");
        QTest::addColumn<QColor>("color");
        // The codes read as three bits that each take a primary away from white: bit 0 red, bit 1
        // green, bit 2 blue. Code 5 drops red and blue and leaves green; code 7 drops all three
        // and is transparent. Qt's named "green" is the darker 0x008000, not full green.
        QTest::newRow("0") << 0 << QColor("white");
        QTest::newRow("1") << 1 << QColor("cyan");
        QTest::newRow("2") << 2 << QColor("magenta");
        QTest::newRow("3") << 3 << QColor("blue");
        QTest::newRow("4") << 4 << QColor("yellow");
        QTest::newRow("5") << 5 << QColor("green");
        QTest::newRow("6") << 6 << QColor("red");
        QTest::newRow("7") << 7 << QColor(0, 0, 0, 0);
        QTest::newRow("9 leaves it") << 9 << QColor("green");
    }
    void softKeyColours()
    {
        QFETCH(int, led);
        QFETCH(QColor, color);
        cCMNetMessage m = Indicator();
        // Code 5 goes first so that the key already shows green; the row with the unknown code 9
        // passes only if that colour survives.
        m[68 + 4] = 5;
        Send(m);
        m[68 + 4] = UBYTE(led);
        Send(m);
        QCOMPARE(Key(4), color);
    }

    // The last group (elements 120 to 127) reaches past the 122 channels.
    void lastGroupLogsEveryElementPastTheChannels()
    {
        cCMNetMessage m = Indicator();
        // Byte 15 of the second block starts at element 15 * 8 = 120, which is still a real
        // channel.
        m[36 + 15] = 0x01;  // element 120: the short phase
        Send(m);
        LogCapture logs;
        // Emitting the signal directly runs the driver's phase handler without moving the timer's
        // state.
        emit mTimer->shortFlashOnChanged();
        for (int element = 122; element < 128; ++element)
            QCOMPARE(logs.count(QString("FlashChannelMatchingState Offset too large! (%1)").arg(element)), 1);
        // The total of 6 shows that elements 120 and 121, which share the byte, are not reported.
        QCOMPARE(logs.count("Offset too large!"), 6);
    }

    void refusedIndexes()
    {
        LogCapture logs;
        // Each call uses the first index past the end: 122 channels, 8 DCAs, 32 soft keys.
        mDriver->UpdatePaflSlot(122, 1, 15, 0);
        mDriver->UpdateDcaPaflSlot(8, true);
        mDriver->UpdateSoftKeySlot(32, 2);
        QCOMPARE(logs.count("UpdatePaflSlot Channel too high! Ch:122 PaflState:1)"), 1);
        QCOMPARE(logs.count("UpdateDcaPaflSlot DcaChannel too high! Ch:8 PaflState:1)"), 1);
        QCOMPARE(logs.count("UpdateSoftKeySlot Index too high! SoftKey:32 LedState:2)"), 1);
        QCOMPARE(logs.lines().size(), 3);
    }

    // Reported on the dispatch thread, shown on the GUI thread.
    void proxiesChangeOnTheGuiThread()
    {
        QThread* changedOn = nullptr;
        connect(mDriver->paflProxies()->items().at(3), &iQtValueDriverInterface::valueChanged, this,
                [&] { changedOn = QThread::currentThread(); });
        // From here the message is handled on another thread, so the value arrives later and
        // QTRY_COMPARE has to run the event loop while it waits.
        mBench->hub->StartThreads();
        cCMNetMessage m = Indicator();
        m[4] = 0x08;
        QVERIFY(mBench->hub->FromConsole(m));
        QTRY_COMPARE(Pafl(3), UWORD(1));
        QCOMPARE(changedOn, QThread::currentThread());
        // The threads stop before cleanup destroys the driver they report to.
        mBench->hub->StopThreads();
    }

    void indicatorManagerMakesTheDriver()
    {
        // The -1 values cannot come from a UBYTE, so they would show that the maker was not
        // called.
        std::tuple<int, int, cQtGlobalFlashTimer*> args{-1, -1, nullptr};
        cIndicatorManager manager(nullptr,
                                  [&](UBYTE first, UBYTE last, cQtGlobalFlashTimer* timer) -> QObject*
                                  {
                                      args = {first, last, timer};
                                      return cQtPaflSoftKeyLedDriver::Make(first, last, timer);
                                  });
        QCOMPARE(std::get<0>(args), 0);
        QCOMPARE(std::get<1>(args), 122);
        // The driver must get the manager's own timer, so that its lamps flash in step with
        // whatever else uses that timer.
        QCOMPARE(std::get<2>(args), manager.globalFlashTimer());
        QVERIFY(qobject_cast<cQtPaflSoftKeyLedDriver*>(manager.paflSoftKeyLedDriver()));
        cIndicatorManager without(nullptr);
        QCOMPARE(without.paflSoftKeyLedDriver(), nullptr);
    }
};

QTEST_MAIN(tst_paflsoftkeyleddriver)
#include "tst_paflsoftkeyleddriver.moc"
