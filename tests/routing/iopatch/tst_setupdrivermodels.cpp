// The listen and signal-generator setup models: their drivers and ranges,
// the menus, choosing, cancelling and applying the listen bus's external
// input, and the local socket menu of another console model.
#include <QtTest>
#include <memory>

#include "mirror/sockets/routingtype.h"
#include "patchfixture.h"
#include "routing/iopatch/setupdrivermodels.h"

// cBoxInfo declares the notification as a virtual function; overriding it as a signal lets moc
// supply the body, so a test can change the box info and have connected objects hear of it.
class cIdentity : public QObject, public cBoxInfo
{
    Q_OBJECT
signals:
    void BoxInfoChanged() override;
};

class tst_setupdrivermodels : public QObject
{
    Q_OBJECT

    QTemporaryDir mStore;
    std::unique_ptr<PatchBench> mBench;
    std::unique_ptr<cSetupDriverModels> mModels;
    // Lives as long as the test object, not one test, so init sets it back after
    // localMenuFollowsTheConsoleModel has changed it.
    cIdentity mIdentity;

    cPaflSetupDriverModel* Pafl() const { return mModels->pafl(); }
    static QStringList Texts(const cMenuModel* menu)
    {
        QStringList out;
        for (iQtMenuItemInterface* item : menu->items()->items())
            out << item->buttonText();
        return out;
    }
    // Packs a driver's address into one list in the order destination, parameter, channel, mix, so
    // one comparison checks all four.
    static QList<int> Driver(const cParamDriverBase* d)
    {
        return {d->GetDest(), d->GetParam(), d->GetChannel(), d->GetMix()};
    }

private slots:
    void init()
    {
        mBench = std::make_unique<PatchBench>(mStore, "tst_setupdrivermodels");
        mIdentity.SetBoxInfo(3, 1, 6, 0, 0, 0);
        mModels = std::make_unique<cSetupDriverModels>(&mIdentity);
        // Empties the frame list, so later checks see just the frames their own test causes.
        mBench->TakeFrames();
    }
    void cleanup()
    {
        mModels.reset();
        mBench.reset();
    }

    void signalGenerator()
    {
        cSigGenDriverModel* sig = mModels->sigGen();
        QCOMPARE(Driver(sig->signalTypeDriver()), (QList<int>{21, 27, 0, 0}));
        QCOMPARE(Driver(sig->freqDriver()), (QList<int>{21, 28, 0, 0}));
        QCOMPARE(Driver(sig->levelDriver()), (QList<int>{21, 29, 0, 0}));
        QCOMPARE(Driver(sig->muteDriver()), (QList<int>{21, 30, 0, 0}));
        // The frequency codes fit a logarithmic scale that starts at 4 Hz with 4608 codes per
        // octave. 0x29CB is 10699, or 2.32 octaves, which gives 20 Hz; 0xDD2E is 56622, or 12.29
        // octaves, which gives 20 kHz.
        QCOMPARE(sig->freqMin(), 0x29CB);
        QCOMPARE(sig->freqMax(), 0xDD2E);
        // Level codes run at 256 per dB with 0 at -128 dB. The high byte 0x38 is 56, so the
        // minimum is -72 dB; 0x92 is 146, so the maximum is +18 dB.
        QCOMPARE(sig->levelMin(), 0x3800);
        QCOMPARE(sig->levelMax(), 0x9200);
        QCOMPARE(int(sig->meterDriver()->MeterSource()), 11);
        QCOMPARE(Texts(sig->signalTypeMenuModel()),
                 (QStringList{"Sine", "White noise", "Pink noise", "Band-pass noise"}));
        QCOMPARE(sig->signalTypeMenuModel()->currentIndex(), 0);
        sig->levelDriver()->setValue(0x9200);
        mBench->hub->TickA();
        // 15 is destination 21 and 1D is parameter 29 in hex. Channel and mix are 0, and the value
        // 0x9200 goes out low byte first, as 00 92.
        QCOMPARE(mBench->TakeFrames(), QStringList{"F7 15 15 1D 00 00 00 92"});
    }

    // The page opens on what the console holds (1 kHz at -20 dB, pink
    // noise), not on codes of nothing (4 Hz, -128 dB), and follows it.
    void signalGeneratorOpensOnTheConsoleState()
    {
        // The models made by init go first: the console values have to be in place before the new
        // ones are built, because this checks what they pick up on construction.
        mModels.reset();
        QVERIFY(mBench->hub->FromConsole(Param7(DEST_MONITOR, 27, 0, 0, 2)));
        QVERIFY(mBench->hub->FromConsole(Param7(DEST_MONITOR, 28, 0, 0, 0x8F62)));
        QVERIFY(mBench->hub->FromConsole(Param7(DEST_MONITOR, 29, 0, 0, 0x6C00)));
        mModels = std::make_unique<cSetupDriverModels>(&mIdentity);
        cSigGenDriverModel* sig = mModels->sigGen();
        QCOMPARE(sig->signalTypeDriver()->GetValue(), 2);
        QCOMPARE(sig->freqDriver()->GetValue(), 0x8F62);
        QCOMPARE(sig->levelDriver()->GetValue(), 0x6C00);
        // The spy comes after construction, so the count of 1 belongs to the console's change to
        // 0x7000 (-16 dB) alone.
        QSignalSpy changed(sig->levelDriver(), &cParamDriver::valueChanged);
        QVERIFY(mBench->hub->FromConsole(Param7(DEST_MONITOR, 29, 0, 0, 0x7000)));
        QCOMPARE(sig->levelDriver()->GetValue(), 0x7000);
        QCOMPARE(changed.count(), 1);
        mBench->hub->TickA();
        // Following the console must not send anything back, or a value would echo between the two
        // ends.
        QCOMPARE(mBench->TakeFrames(), QStringList{});
    }

    void listenDrivers()
    {
        QCOMPARE(Driver(Pafl()->additiveDriver()), (QList<int>{21, 14, 0, 0}));
        QCOMPARE(Driver(Pafl()->selFollowsPaflDriver()), (QList<int>{21, 15, 0, 0}));
        QCOMPARE(Driver(Pafl()->lrToPaflDriver()), (QList<int>{21, 16, 0, 0}));
        QCOMPARE(Driver(Pafl()->followsMixDriver()), (QList<int>{21, 17, 0, 0}));
        QCOMPARE(Driver(Pafl()->outputAflDriver()), (QList<int>{21, 18, 0, 0}));
        QCOMPARE(Driver(Pafl()->inputAflDriver()), (QList<int>{21, 19, 0, 0}));
        QCOMPARE(Driver(Pafl()->inputOverrideMixDriver()), (QList<int>{21, 20, 0, 0}));
        QCOMPARE(Driver(Pafl()->extInTrim()), (QList<int>{21, 22, 0, 0}));
        QCOMPARE(Driver(Pafl()->extInMuteDriver()), (QList<int>{21, 23, 0, 0}));
        QCOMPARE(Driver(Pafl()->paflOutTrimDriver()), (QList<int>{21, 24, 0, 0}));
        // Shares its address with paflOutTrimDriver, so both stand for the same console parameter.
        QCOMPARE(Driver(Pafl()->paflOutTrimCCDriver()), (QList<int>{21, 24, 0, 0}));
        QCOMPARE(Driver(Pafl()->paflTrimDriver()), (QList<int>{21, 25, 0, 0}));
        QCOMPARE(Driver(Pafl()->delayPaflTime()), (QList<int>{20, 14, 0, 0}));
        // Unlike the drivers above, this one addresses a channel, 106, on another destination.
        QCOMPARE(Driver(Pafl()->mixerSendSource()), (QList<int>{7, 18, 106, 0}));
        QCOMPARE(Texts(Pafl()->inputMixSendSourceMenuModel()),
                 (QStringList{"Post Preamp", "Post PEQ", "Post Compressor", "Post Delay/AMM"}));
        // A menu position is not the value it stands for: position 2 carries 4. The same goes for
        // the source types below, where position 5 carries type 19.
        QCOMPARE(Pafl()->inputMixSendSourceMenuModel()->ItemAt(2)->value(), 4);
        QCOMPARE(Texts(Pafl()->extInSourceTypeMenuModel()), (QStringList{"Unassigned", "Local Socket", "Tovel Socket",
                                                                         "USB Port", "IO Port", "Signal Generator"}));
        QCOMPARE(Pafl()->extInSourceTypeMenuModel()->ItemAt(5)->type(), 19);
    }

    void unpatchedExternalInput()
    {
        QCOMPARE(Pafl()->extInSourceTypeMenuModel()->itemAtCurrentIndex()->buttonText(), QString("Unassigned"));
        QCOMPARE(Pafl()->extInSourceMenuModel()->modelName(), QString("Empty"));
        QVERIFY(!Pafl()->extInSourceChangesPending());
    }

    void chooseCancelApply()
    {
        QSignalSpy pending(Pafl(), &cPaflSetupDriverModel::extInSourceChangesPendingChanged);
        // The type has to be chosen first, because that choice swaps in the source menu that the
        // next step uses.
        Pafl()->extInSourceTypeMenuModel()->setCurrentIndex(3);  // "USB Port"
        QCOMPARE(Pafl()->extInSourceMenuModel()->modelName(), QString("ExtInUSBSource"));
        Pafl()->extInSourceMenuModel()->setCurrentIndex(4);  // socket "5"
        QVERIFY(Pafl()->extInSourceChangesPending());
        // The index counts from 0, so the socket shown as "5" is 4.
        QCOMPARE((QList<int>{Pafl()->PendingType(), Pafl()->PendingIndex()}), (QList<int>{3, 4}));
        Pafl()->cancelPendingExtInSource();
        QVERIFY(!Pafl()->extInSourceChangesPending());
        QCOMPARE(Pafl()->extInSourceTypeMenuModel()->currentIndex(), 0);
        QCOMPARE(Pafl()->extInSourceMenuModel()->modelName(), QString("Empty"));
        // Two menu choices and a cancel give two signals, one for becoming pending and one for
        // clearing; the signal follows the flag, not each step.
        QCOMPARE(pending.count(), 2);

        // Cancelling threw the choice away, so both steps are repeated before applying.
        Pafl()->extInSourceTypeMenuModel()->setCurrentIndex(3);
        Pafl()->extInSourceMenuModel()->setCurrentIndex(4);
        QVERIFY(Pafl()->applyPendingExtInSource());
        mBench->hub->TickA();
        // Both frames carry the pending index 04 and type 03 and differ only in the last byte.
        QCOMPARE(mBench->TakeFrames(), (QStringList{"F7 0B 0B 0D 04 03 00 28", "F7 0B 0B 0D 04 03 00 29"}));
        // The new source type may show up after a delay, so the test waits for it before checking
        // that nothing is pending any more.
        QTRY_COMPARE(int(Pafl()->preampControls()->sourceType()), 3);
        QVERIFY(!Pafl()->extInSourceChangesPending());
    }

    void signalGeneratorSource()
    {
        // This type has no socket to pick: the second menu stays empty, the index is 0, and
        // choosing the type is enough to make the change pending.
        Pafl()->extInSourceTypeMenuModel()->setCurrentIndex(5);
        QCOMPARE(Pafl()->extInSourceMenuModel()->modelName(), QString("Empty"));
        QCOMPARE((QList<int>{Pafl()->PendingType(), Pafl()->PendingIndex()}), (QList<int>{19, 0}));
        QVERIFY(Pafl()->extInSourceChangesPending());
    }

    void localMenuFollowsTheConsoleModel()
    {
        QCOMPARE(Pafl()->LocalSourceMenu()->items()->count(), 39);
        QCOMPARE(Pafl()->LocalSourceMenu()->ItemAt(38)->buttonText(), QString("Talk"));
        QCOMPARE(Pafl()->LocalSourceMenu()->ItemAt(38)->type(), 58);
        QCOMPARE(Pafl()->LocalSourceMenu()->ItemAt(38)->value(), 38);
        // The box info is held in two places, the hub and the identity given to the models, and
        // both are changed so that they agree. The models are not rebuilt; the existing menu must
        // shrink from 39 entries to 23 and return to its first entry.
        mBench->hub->Hub().SetBoxInfo(1, 1, 6, 0, 0, 0);
        mIdentity.SetBoxInfo(1, 1, 6, 0, 0, 0);
        QCOMPARE(Pafl()->LocalSourceMenu()->items()->count(), 23);
        QCOMPARE(Pafl()->LocalSourceMenu()->currentIndex(), 0);
        // A Local source: the pending index is the socket number.
        Pafl()->extInSourceTypeMenuModel()->setCurrentIndex(1);
        // On this console model position 16 stands for socket 48, so a pending index taken from
        // the menu position would be wrong.
        Pafl()->LocalSourceMenu()->setCurrentIndex(16);
        QCOMPARE((QList<int>{Pafl()->PendingType(), Pafl()->PendingIndex()}), (QList<int>{1, 48}));
    }
};

QTEST_MAIN(tst_setupdrivermodels)
#include "tst_setupdrivermodels.moc"
