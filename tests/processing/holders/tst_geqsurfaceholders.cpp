// The graphic EQ holder (31 band drivers made once, a band's message
// reaching only its row, flatten, meters only where the strip has a graphic
// EQ) and the surface options holder (five send-only drivers).
#include <QMetaProperty>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

#include "holderfixture.h"
#include "processing/holders/surfaceoptionsholder.h"
#include "protocol/core/endpoint.h"

// Runs both holders on a fresh bench for each test, either built directly and retargeted through
// UpdateDrivers or reached through the selection. Values travel two ways: console messages go in
// through FromConsole and are read back from the drivers, while local edits show up as frames
// after TickA. Tests that check frames clear the recorded ones first, so what they compare comes
// only from the action under test.
class tst_geqsurfaceholders : public QObject
{
    Q_OBJECT

    QTemporaryDir mStore;
    std::unique_ptr<HolderBench> mBench;

    // The holder built here is separate from the one the selection manager owns, so a selection
    // never retargets it; only Update() does. The lock is held while the constructor runs.
    std::unique_ptr<cGEQDriverHolder> Geq(cChannel* channel)
    {
        cCMNetLocker lock;
        return std::make_unique<cGEQDriverHolder>(channel, mBench->channels.get(), nullptr);
    }
    void Update(cDriverHolder& holder, cChannel* channel)
    {
        cCMNetLocker lock;
        holder.UpdateDrivers(channel);
    }

private slots:
    void init() { mBench = std::make_unique<HolderBench>(mStore, "tst_geqsurfaceholders"); }
    void cleanup() { mBench.reset(); }

    // Holds the make-once rule: the first channel creates the drivers with one notify per
    // property, and later channels only change the address inside the same objects.
    void bandDriversAreMadeOnceAndRetargeted()
    {
        std::unique_ptr<cGEQDriverHolder> geq = Geq(nullptr);
        // Built without a channel, the holder has no band list yet, so the spies below see the
        // creation itself.
        QCOMPARE(geq->bandGainDrivers(), nullptr);
        QSignalSpy bands(geq.get(), &cGEQDriverHolder::bandGainDriversChanged);
        QSignalSpy type(geq.get(), &cGEQDriverHolder::typeDriverChanged);
        Update(*geq, mBench->Audio(cChannel::AUX, 1));
        QCOMPARE(bands.count(), 1);
        QCOMPARE(type.count(), 1);
        // The list is copied so that the pointers can be compared after retargeting.
        const QList<cCCDriver*> drivers = geq->bandGainDrivers()->items();
        QCOMPARE(drivers.size(), 31);
        for (int band = 0; band < 31; ++band)
        {
            cCCDriver* d = drivers.at(band);
            QCOMPARE(int(d->GetDest()), int(DEST_GEQ));
            QCOMPARE(d->GetParam(), UBYTE(14));
            // Aux 1 sits at console channel 88 and aux 2 at 89. The 31 bands share destination,
            // parameter and channel, so only the mix byte tells them apart.
            QCOMPARE(d->GetChannel(), UBYTE(88));
            QCOMPARE(d->GetMix(), UBYTE(band));
            QVERIFY(d->IsMixFiltered());
            // The range lies evenly around 0x8000, 0x0C00 to each side. With 0x8300 standing for
            // +3 dB, a dB is 0x100 steps and the limits are -12 and +12 dB.
            QCOMPARE(d->min(), 0x7400);
            QCOMPARE(d->max(), 0x8C00);
        }
        QCOMPARE(geq->typeDriver()->GetParam(), UBYTE(13));
        QCOMPARE(geq->inDriver()->GetParam(), UBYTE(12));

        // The detour over an input, which has no graphic EQ meters, must not drop or remake the
        // band drivers.
        Update(*geq, mBench->Audio(cChannel::INPUT, 3));
        Update(*geq, mBench->Audio(cChannel::AUX, 2));
        QCOMPARE(bands.count(), 1);
        QCOMPARE(type.count(), 1);
        QCOMPARE(geq->bandGainDrivers()->items(), drivers);
        QCOMPARE(drivers.at(30)->GetChannel(), UBYTE(89));
        QCOMPARE(drivers.at(30)->GetMix(), UBYTE(30));
    }

    // Uses the selected channel's own holder, so the message has to find its driver by channel and
    // mix together.
    void aBandMessageChangesOnlyItsRow()
    {
        mBench->Select(mBench->Audio(cChannel::AUX, 1));
        const QList<cCCDriver*> drivers = mBench->Holder()->geqDriverHolder()->bandGainDrivers()->items();
        std::vector<std::unique_ptr<QSignalSpy>> spies;
        // One spy per band, in band order, so a message leaking into a neighbouring row is seen as
        // well as one that is lost.
        for (cCCDriver* d : drivers)
            spies.push_back(std::make_unique<QSignalSpy>(d, &cCCDriver::floatValueChanged));
        mBench->FromConsole(DEST_GEQ, 14, 88, 7, 0x8600);
        for (int band = 0; band < 31; ++band)
            QCOMPARE(spies[size_t(band)]->count(), band == 7 ? 1 : 0);
        QCOMPARE(drivers.at(7)->GetValue(), UWORD(0x8600));
        // 0x8600 is 0x1200 above the minimum of 0x7400, and the full span is 0x1800: 4608 / 6144 =
        // 0.75.
        QCOMPARE(drivers.at(7)->floatValue(), 0.75f);
    }

    // The flat position is 0.5, which is 0x8000 in the middle of the range. A band already there
    // must cost no traffic.
    void flattenSendsOnlyTheBandsOffZero()
    {
        mBench->Select(mBench->Audio(cChannel::AUX, 1));
        cGEQDriverHolder* geq = mBench->Holder()->geqDriverHolder();
        QCOMPARE(geq->bandGainDrivers()->items().at(0)->floatValue(), 0.5f);
        mBench->hub->network.clear();
        geq->flatten();
        mBench->hub->TickA();
        QCOMPARE(mBench->Frames(), QStringList());

        mBench->FromConsole(DEST_GEQ, 14, 88, 5, 0x8300);  // band 5 at +3 dB
        geq->flatten();
        mBench->hub->TickA();
        // Parameter 0E is 14, channel 58 is 88 and mix 05 is the band; the value 0x8000 goes out
        // low byte first as 00 80.
        QCOMPARE(mBench->Frames(), QStringList({"F7 12 12 0E 58 05 00 80"}));
    }

    // The mono aux has a left and a highest meter but no right one. Moving to an input clears the
    // meters, while the type driver still follows, to channel 0.
    void metersOnlyWhereTheStripHasAGraphicEQ()
    {
        cGEQDriverHolder* geq = mBench->Holder()->geqDriverHolder();
        cAudioChannel* aux = mBench->Audio(cChannel::AUX, 1);
        QVERIFY(aux->hasGEQ());
        mBench->Select(aux);
        QVERIFY(geq->geqLMeterDriver() != nullptr);
        QCOMPARE(geq->geqLMeterDriver()->MeteringPoint(), 7);
        QCOMPARE(geq->geqRMeterDriver(), nullptr);
        QVERIFY(geq->geqHighestMeterDriver() != nullptr);
        // Attached after the aux is selected, so the single count is the change from a meter to
        // null.
        QSignalSpy left(geq, &cGEQDriverHolder::geqLMeterDriverChanged);
        mBench->Select(mBench->Audio(cChannel::INPUT, 1));
        QCOMPARE(left.count(), 1);
        QCOMPARE(geq->geqLMeterDriver(), nullptr);
        QCOMPARE(geq->geqRMeterDriver(), nullptr);
        QCOMPARE(geq->geqHighestMeterDriver(), nullptr);
        QCOMPARE(geq->typeDriver()->GetChannel(), UBYTE(0));
    }

    void surfaceOptionsAreFiveParentlessDriversInTableOrder()
    {
        std::unique_ptr<cSurfaceOptionsDriverHolder> holder;
        {
            cCMNetLocker lock;
            holder = std::make_unique<cSurfaceOptionsDriverHolder>(nullptr);
        }
        // Starting at propertyOffset() leaves out what QObject itself declares, such as
        // objectName.
        const QMetaObject* meta = holder->metaObject();
        QStringList names;
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
        {
            QVERIFY(meta->property(i).isConstant());
            names << QString::fromLatin1(meta->property(i).name());
            QCOMPARE(meta->property(i).read(holder.get()).value<QObject*>()->parent(), nullptr);
        }
        QCOMPARE(names,
                 QStringList({"ledBrightness", "touchBrightness", "stripBrightness", "barBrightness", "barBalance"}));

        mBench->hub->network.clear();
        holder->barBalance()->setValue(0.5f);
        mBench->hub->TickA();
        // Half of 0xFFFF is 32767.5, sent as 0x7FFF: a 32-bit value, low byte first, hence FF 7F
        // 00 00.
        QCOMPARE(mBench->Frames(), QStringList({"F7 24 24 10 FF 7F 00 00"}));

        holder->ledBrightness()->setValue(0.25f);
        mBench->hub->FromConsole(ParamLong(DEST_SURF_OPTS, 13, 0xFFFF));
        // Being send-only, the driver keeps the value set locally when the console sends a message
        // for this destination.
        QCOMPARE(holder->ledBrightness()->value(), 0.25f);
        // Locals die in reverse order, so this lock would be released before the holder went. The
        // explicit reset destroys the holder while the lock is still held.
        cCMNetLocker lock;
        holder.reset();
    }
};

QTEST_GUILESS_MAIN(tst_geqsurfaceholders)
#include "tst_geqsurfaceholders.moc"
