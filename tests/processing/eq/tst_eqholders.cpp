// The EQ band interfaces of the selected channel over the drivers' bench:
// the PEQ holder with its high-pass band, type menus and width sliders, the
// high-pass holder with its slope menu, and the AMM side chain on its wide
// parameters; the frames each edit puts on the recording hook.
#include <QSignalSpy>
#include <QtTest>
#include <memory>

#include "../holders/holderfixture.h"
#include "protocol/core/endpoint.h"
#include "support/logcapture.h"

// Drives the channel's EQ holders from both ends: values arriving from the console must show up as
// driver values, menu rows and band signals, and edits made through a holder must leave as the
// right frames. Each test gets a new bench with input 1 selected and an empty frame record.
// Console values go in through the bench, while edits are read back with Sent(), which ticks the
// hub before it looks. Band numbers in the PEQ holder run from 0 to 3 for its own bands, with 4
// for the high-pass filter that lives under another destination.
class tst_eqholders : public QObject
{
    Q_OBJECT

    QTemporaryDir mStore;
    // Lives for one test, from init() to cleanup(), while the store directory stays for the whole
    // run. The holders reached through the accessors below belong to this bench, so pointers to
    // them must not be kept across tests.
    std::unique_ptr<HolderBench> mBench;

    cAudioChannel* Input(int n) const { return mBench->Audio(cChannel::INPUT, n); }
    cPEQDriverHolder* Peq() const { return mBench->Holder()->peqDriverHolder(); }
    cHPFDriverHolder* Hpf() const { return mBench->Holder()->hpfDriverHolder(); }
    cAMMSideChainDriverHolder* Amm() const { return mBench->Holder()->ammSideChainDriverHolder(); }
    // The tick has to come first, as edits reach the recording hook with it. The record is emptied
    // after copying, so that a second call reports just the edits made since the first; an empty
    // list therefore means that nothing was sent.
    QStringList Sent() const
    {
        mBench->hub->TickA();
        const QStringList frames = mBench->Frames();
        mBench->hub->network.clear();
        return frames;
    }

private slots:
    void init()
    {
        mBench = std::make_unique<HolderBench>(mStore, "tst_eqholders");
        mBench->Select(Input(1));
        // Whatever the selection itself put on the network is dropped, so the first Sent() of a
        // test holds only that test's edits.
        mBench->hub->network.clear();
    }
    void cleanup() { mBench.reset(); }

    void peqListsAndTheHighPassBand()
    {
        cPEQDriverHolder* peq = Peq();
        QCOMPARE(peq->freqDrivers()->count(), 5);
        QCOMPARE(peq->freqDrivers()->items().at(4), peq->hpfFreqDriver());
        QCOMPARE(peq->typeDrivers()->count(), 3);
        QCOMPARE(peq->gainDrivers()->count(), 4);
        QCOMPARE(peq->widthDrivers()->count(), 4);
        QCOMPARE(peq->widthStrings().size(), 26);
        QCOMPARE(peq->widthStrings().at(16), QStringLiteral("0.5"));
        // The third type driver is the high-pass slope and goes to the filter's own destination,
        // so code that walks the type list must not assume the PEQ's.
        QCOMPARE(peq->typeDrivers()->items().at(2)->GetDest(), DEST_HPF_LPF);
        QCOMPARE(peq->getFreqMax(4), UWORD(41314));
        QCOMPARE(peq->getFreqMax(3), UWORD(56622));
        QCOMPARE(peq->getSliderWidthDriver(2), peq->widthDrivers()->items().at(2));
        // The high-pass band has no width, hence no slider driver. Callers have to expect null for
        // band 4.
        QCOMPARE(peq->getSliderWidthDriver(4), nullptr);

        // A later selection retargets the same objects.
        cParamDriver* gain = peq->gainDrivers()->items().at(1);
        mBench->Select(Input(3));
        QCOMPARE(Peq(), peq);
        QCOMPARE(peq->gainDrivers()->items().at(1), gain);
        // Channels are counted from 0 in the drivers, so input 3 is channel 2. The objects stay
        // the same across selections, so bindings held by a view remain valid.
        QCOMPARE(gain->GetChannel(), UBYTE(2));
        QCOMPARE(peq->hpfFreqDriver()->GetChannel(), UBYTE(2));
    }

    void consoleShelfTypeReachesTypeMenuAndSlider()
    {
        cPEQDriverHolder* peq = Peq();
        QSignalSpy types(peq, &cPEQDriverInterface::TypeChanged);
        mBench->FromConsole(DEST_PEQ, 14, 0, 0, 9);  // width index 9 on band 0
        mBench->FromConsole(DEST_PEQ, 15, 0, 0, 6);  // low shelf
        // Console type 6 and the local type 1 are both the low shelf; the holder maps between the
        // two numberings, and its signals carry the local one.
        QCOMPARE(int(peq->GetType(0)), 1);
        QCOMPARE(types.count(), 1);
        QCOMPARE(types.at(0).at(0).toUInt(), 0u);
        QCOMPARE(types.at(0).at(1).value<UBYTE>(), UBYTE(1));
        QCOMPARE(peq->inTypeModel()->currentIndex(), 0);
        QCOMPARE(peq->lfSliderTranslator()->value(), UWORD(0));
        for (UWORD v : {UWORD(0), UWORD(1)})
        {
            // While the band is a shelf the slider reads 0. Writing 0 or 1 leaves the width at 1
            // in both cases, so the 0 does not reach the width driver, and back on bell the slider
            // shows 1 rather than the 9 the console had sent.
            peq->lfSliderTranslator()->setValue(v);
            QCOMPARE(peq->widthDrivers()->items().at(0)->value(), UWORD(1));
        }
        mBench->FromConsole(DEST_PEQ, 15, 0, 0, 0);  // bell: the slider shows the width
        QCOMPARE(peq->lfSliderTranslator()->value(), UWORD(1));
        QCOMPARE(peq->inTypeModel()->currentIndex(), 1);

        LogCapture log;
        // Parameter 25 is the type of band 3. A number without a mapping is logged and still
        // announced, as type 0, so listeners do not keep a stale type.
        mBench->FromConsole(DEST_PEQ, 25, 0, 0, 9);
        QCOMPARE(log.count("Unknown type for mapping 9"), 1);
        QCOMPARE(types.last().at(0).toUInt(), 3u);
        QCOMPARE(types.last().at(1).value<UBYTE>(), UBYTE(0));
    }

    void typeWritesOnlyForTheShelvingBands()
    {
        // The local type 4 leaves as 11, the 0B 00 at the end of the frame, low byte first; 0F is
        // parameter 15, the one the console uses for this band's type. Band 1 has no type driver,
        // so its write is logged and sends nothing.
        Peq()->setType(0, 4);
        QCOMPARE(Sent(), QStringList({"F7 11 11 0F 00 00 0B 00"}));
        LogCapture log;
        Peq()->setType(1, 2);
        QCOMPARE(log.count("Band index invalid"), 1);
        QCOMPARE(Sent(), QStringList());
    }

    void gainAndWidthWords()
    {
        cPEQDriverHolder* peq = Peq();
        // The lowest gain is a special case in both directions. Words are offset by 0x8000, which
        // would turn -32767 into 1, yet it is stored as 0, and 0 reads back as -32767.
        peq->SetBandGain(2, -32767);
        QCOMPARE(peq->gainDrivers()->items().at(2)->value(), UWORD(0));
        QCOMPARE(peq->GetGain(2), GAIN(-32767));
        // Gain counts 256 to the dB, so +3 dB is 0x0300 and the word is 0x8000 + 0x0300 = 0x8300.
        peq->SetBandGain(1, 3 * 256);
        QCOMPARE(peq->gainDrivers()->items().at(1)->value(), UWORD(0x8300));
        QCOMPARE(peq->GetGain(4), GAIN(0));
        // The width driver holds an index into the list of widths, not the width itself: 0x0F00 is
        // entry 16, the one shown as 0.5, and reading it turns the index back into 0x0F00.
        peq->SetBandWidth(1, 0x0F00);
        QCOMPARE(peq->widthDrivers()->items().at(1)->value(), UWORD(16));
        QCOMPARE(peq->GetWidth(1), UWORD(0x0F00));
        peq->widthDrivers()->items().at(3)->setValue(0);
        QCOMPARE(peq->GetWidth(3), UWORD(0));

        LogCapture log;
        QCOMPARE(peq->GetGain(5), GAIN(0));
        QCOMPARE(log.count("Index out of range 5"), 1);
        // Band 4 is a valid band for reading gain, which gives 0, but it has no width to write, so
        // it counts as out of range here.
        peq->SetBandWidth(4, 0x100);
        QCOMPARE(log.count("Index out of range 4"), 1);
        QCOMPARE(int(peq->GetType(7)), 0);
        QCOMPARE(log.count("Band index out of range"), 1);
        QCOMPARE(int(cPEQDriverHolder::QmlPEQTypeToLocalType(5)), 0);
        QCOMPARE(log.count("Unknown type for mapping 5"), 1);
    }

    void consoleValuesBecomeBandSignals()
    {
        cPEQDriverHolder* peq = Peq();
        QSignalSpy gain(peq, &cPEQDriverInterface::GainChanged);
        QSignalSpy freq(peq, &cPEQDriverInterface::FreqChanged);
        QSignalSpy bypass(peq, &cPEQDriverInterface::BypassChanged);
        QSignalSpy fully(peq, &cPEQDriverInterface::FullyBypassedChanged);
        // 0x7D00 is 0x0300 below the zero word 0x8000, which is -768 or -3 dB in the signal.
        mBench->FromConsole(DEST_PEQ, 19, 0, 0, 0x7D00);  // band 2 at -3 dB
        mBench->FromConsole(DEST_HPF_LPF, 13, 0, 0, 20000);
        // The opposite of the current state is sent here and for the PEQ's switch below, so that
        // each is a real change whatever the bench starts with, and each signal comes once.
        mBench->FromConsole(DEST_HPF_LPF, 12, 0, 0, peq->hpfInDriver()->value() == 0 ? 1 : 0);
        mBench->FromConsole(DEST_PEQ, 26, 0, 0, peq->in() ? 0 : 1);
        QCOMPARE(gain.count(), 1);
        QCOMPARE(gain.at(0).at(0).toUInt(), 2u);
        QCOMPARE(gain.at(0).at(1).value<GAIN>(), GAIN(-768));
        QCOMPARE(freq.count(), 1);
        QCOMPARE(freq.at(0).at(0).toUInt(), 4u);
        QCOMPARE(freq.at(0).at(1).value<UWORD>(), UWORD(20000));
        QCOMPARE(bypass.count(), 1);
        QCOMPARE(bypass.at(0).at(0).toUInt(), 4u);
        QCOMPARE(fully.count(), 1);
        // The signal carries the bypass state, the inverse of in().
        QCOMPARE(fully.at(0).at(0).toBool(), !peq->in());
    }

    void flatLeavesTheHighPassFilter()
    {
        cPEQDriverHolder* peq = Peq();
        mBench->FromConsole(DEST_HPF_LPF, 13, 0, 0, 20000);
        mBench->FromConsole(DEST_PEQ, 15, 0, 0, 6);
        // 0x8600 is +6 dB. With the low shelf set above, flat() has a gain and a type to put back,
        // and the moved high-pass frequency must survive it.
        mBench->FromConsole(DEST_PEQ, 12, 0, 0, 0x8600);
        peq->flat();
        QStringList values;
        for (auto* list : {peq->gainDrivers(), peq->widthDrivers(), peq->freqDrivers(), peq->typeDrivers()})
            for (cParamDriver* d : list->items())
                values << QString::number(d->value(), 16);
        // Listed as gains, widths, frequencies and types. Gains return to the zero word 8000,
        // widths to index 16 (hex 10) and the four bell frequencies to their own defaults; 4e20 is
        // the 20000 set above, left alone.
        QCOMPARE(values,
                 QStringList({"8000", "8000", "8000", "8000", "10", "10", "10", "10", "4797", "6811", "a72e", "cb30",
                              "4e20", "0", "0", QString::number(peq->typeDrivers()->items().at(2)->value(), 16)}));
        QCOMPARE(peq->hpfFreqDriver()->value(), UWORD(20000));
    }

    void metersOnlyWithAPeq()
    {
        cPEQDriverHolder* peq = Peq();
        QVERIFY(peq->peqLMeterDriver() != nullptr);
        QCOMPARE(peq->peqRMeterDriver(), nullptr);
        QCOMPARE(peq->peqHighestMeterDriver()->MeteringPoint(), 6);
        QCOMPARE(peq->peqHighestMeterDriver()->Side(), cMeteringDriverBase::SIDE_LEFT);
        // Going stereo adds the right meter on the same holder without a new selection, and the
        // highest meter then follows both sides instead of the left one.
        Input(1)->SetStereo(true);
        QVERIFY(peq->peqRMeterDriver() != nullptr);
        QCOMPARE(peq->peqHighestMeterDriver()->Side(), cMeteringDriverBase::SIDE_HIGHEST);
        QSignalSpy left(peq, &cPEQDriverHolder::peqLMeterDriverChanged);
        // On this channel all three meter drivers turn null, and the change is signalled, so a
        // view must let go of the old pointers.
        mBench->Select(mBench->Audio(cChannel::FX_SEND, 1));
        QCOMPARE(left.count(), 1);
        QCOMPARE(peq->peqLMeterDriver(), nullptr);
        QCOMPARE(peq->peqRMeterDriver(), nullptr);
        QCOMPARE(peq->peqHighestMeterDriver(), nullptr);
    }

    void highPassSlopeMenu()
    {
        cHPFDriverHolder* hpf = Hpf();
        cMenuModel* slopes = hpf->slopeModel();
        QCOMPARE(slopes->modelName(), QStringLiteral("HPFSlopeModel"));
        QStringList rows;
        for (int row = 0; row < slopes->items()->count(); ++row)
            rows << slopes->ItemAt(row)->buttonText() + " " + QString::number(slopes->ItemAt(row)->value());
        QCOMPARE(rows, QStringList({"12dB Butterworth 1", "18dB Butterworth 2", "24dB Butterworth 3"}));

        QSignalSpy types(hpf, &cPEQDriverInterface::TypeChanged);
        mBench->FromConsole(DEST_HPF_LPF, 14, 0, 0, 3);
        QCOMPARE(slopes->currentIndex(), 2);
        // The rows hold the values 1 to 3, so 3 selects row 2, while 0 matches no row and clears
        // the selection with -1.
        mBench->FromConsole(DEST_HPF_LPF, 14, 0, 0, 0);
        QCOMPARE(slopes->currentIndex(), -1);
        QCOMPARE(int(hpf->GetType(0)), 0);
        QCOMPARE(types.count(), 2);
        QCOMPARE(types.last().at(1).value<UBYTE>(), UBYTE(0));

        // Three writes but two frames: the filter has no gain, so the last is dropped. 30000 is
        // 0x7530 and goes out as 30 75.
        hpf->SetBandType(0, 2);
        hpf->SetBandFreq(0, 30000);
        hpf->SetBandGain(0, 512);
        QCOMPARE(Sent(), QStringList({"F7 0E 0E 0E 00 00 02 00", "F7 0E 0E 0D 00 00 30 75"}));
    }

    void highPassScale()
    {
        cHPFDriverHolder* hpf = Hpf();
        QCOMPARE(hpf->GetNumberOfFreqScaleTexts(), UWORD(10));
        QCOMPARE(hpf->GetFreqScaleHz(0), 20.0f);
        QCOMPARE(hpf->GetFreqScaleText(9), QStringLiteral("20k"));
        QCOMPARE(hpf->GetFreqScaleText(10), QString());
        QCOMPARE(hpf->GetNumberOfGainScaleTexts(), UWORD(7));
        // The lowest gain text, -40 dB, lies below the range's -26 dB, so a scale text need not
        // fall inside the visible range.
        QCOMPARE(hpf->GetGainScaleDb(6), -40);
        QCOMPARE(int(hpf->GetGainRangeMin()), -26);
        QCOMPARE(int(hpf->GetGainRangeMax()), 6);
        QCOMPARE(hpf->GetFreqRangeMinHz(), 10.0);
        QCOMPARE(hpf->GetFreqRangeMaxHz(), 50000.0);
        QCOMPARE(Peq()->GetNumberOfFreqScaleTexts(), UWORD(8));
        QCOMPARE(int(Peq()->GetGainRangeMax()), 20);
    }

    void ammSideChainOnItsWideParameters()
    {
        cAMMSideChainDriverHolder* amm = Amm();
        QCOMPARE(amm->getFreqMin(1), UWORD(22611));
        QCOMPARE(amm->getFreqMax(0), UWORD(47406));
        QCOMPARE(int(amm->GetType(0)), 4);
        QCOMPARE(int(amm->GetType(1)), 3);
        QCOMPARE(amm->GetNumberOfGainScaleTexts(), UWORD(6));
        for (int n : {1, 5})
        {
            mBench->Select(Input(n));
            // The wide frame has four value bytes after the parameter, low byte first: 0x9000
            // gives 00 90 00 00 and 0x9004 gives 04 90 00 00. No byte tells the inputs apart, so
            // both write the same parameter, and the differing value makes the second write a
            // change.
            amm->SetBandFreq(1, UWORD(0x9000 + n - 1));
            QCOMPARE(Sent(), QStringList({QStringLiteral("F7 16 16 13 0%1 90 00 00").arg(n - 1)}));
        }
        // The side chain has two bands, so band 2 must be ignored without a frame.
        amm->SetBandFreq(2, 0x9100);
        QCOMPARE(Sent(), QStringList());

        QSignalSpy freq(amm, &cPEQDriverInterface::FreqChanged);
        mBench->hub->FromConsole(ParamLong(DEST_AMM, 18, 30000));
        QCOMPARE(freq.count(), 1);
        QCOMPARE(freq.at(0).at(0).toUInt(), 0u);
        QCOMPARE(freq.at(0).at(1).value<UWORD>(), UWORD(30000));
        QCOMPARE(amm->GetFreq(0), UWORD(30000));
    }
};

QTEST_GUILESS_MAIN(tst_eqholders)
#include "tst_eqholders.moc"
