// The analyser band drivers over a type-22 payload whose every 16-bit word
// holds 0x8000 plus its own byte offset, so a shown band value is the byte
// offset it was read from.
#include <QSignalSpy>
#include <QtTest>
#include <memory>

#include "metering/drivers/meterfixture.h"
#include "metering/rta/rtameterdriver.h"

namespace
{

// Checks which payload bytes each of the three band drivers shows for its left, right and mono
// sets, and when that picture changes. A test builds a driver with Make, feeds it a type-22
// message and reads back the shown values, peaks and dominant bands. Message handling and display
// are two stages: the driver takes a message on the dispatch side, and the shown state changes
// later, when the event loop runs and GuiGainsUpdated is emitted. Receive joins both stages; tests
// about what happens between them call EntrypointMessage directly. Drivers are built and destroyed
// under the global lock, and Delete runs before the fixture goes.
constexpr ULONG kFullLength = 1168;

using Set = cRtaMeterDriver::eSet;

// Variants 0, 1 and 2 are the numbers the data tables use. The lock lives until the function
// returns, so the whole construction, including the driver's entry in the dispatch lists that
// Listings reads back, happens under it.
std::unique_ptr<cRtaMeterDriver> Make(int variant)
{
    cCMNetLocker lock;
    switch (variant)
    {
        case 0: return std::make_unique<cRtaSTDMeterDriver>();
        case 1: return std::make_unique<cRtaGEQMeterDriver>();
        default: return std::make_unique<cRtaPEQMeterDriver>();
    }
}

// Takes the pointer by reference so that the destructor runs here, while the lock is held, and not
// at the end of the test, where no lock is taken.
void Delete(std::unique_ptr<cRtaMeterDriver>& d)
{
    cCMNetLocker lock;
    d.reset();
}

// The offset payload with distinct bytes at the five dominant places.
cCMNetMessage Type22(ULONG length = kFullLength)
{
    cCMNetMessage msg = meter::OffsetPayload(22, length);
    // Five different numbers, so a driver that reads the wrong one of these places fails with a
    // value that tells which place it read.
    const std::pair<int, UBYTE> dominant[] = {{702, 11}, {768, 12}, {704, 13}, {834, 14}, {836, 15}};
    for (auto [offset, value] : dominant)
        if (ULONG(offset) < length)
            msg[ULONG(offset)] = value;
    return msg;
}

// Shown value of band b in the offset payload: the offset, except the words
// whose low byte carries a dominant number.
void Receive(DriverFixture& f, cRtaMeterDriver* d, const cCMNetMessage& msg)
{
    // The spy must exist before the message goes in, and wait() only counts a signal that arrives
    // while it runs the event loop. A driver that emitted during FromConsole would time out here.
    QSignalSpy updated(d, &cRtaMeterDriver::GuiGainsUpdated);
    f.FromConsole(msg);
    QVERIFY(updated.wait(2000));
}

}  // namespace

class tst_RtaMeterDriver : public QObject
{
    Q_OBJECT

private slots:
    void namesAndRegistrations_data()
    {
        QTest::addColumn<int>("variant");
        QTest::addColumn<QString>("name");
        QTest::newRow("standard") << 0 << "cRtaSTDMeterDriver";
        QTest::newRow("GEQ") << 1 << "cRtaGEQMeterDriver";
        QTest::newRow("PEQ") << 2 << "cRtaPEQMeterDriver";
    }
    void namesAndRegistrations()
    {
        QFETCH(int, variant);
        QFETCH(QString, name);
        DriverFixture f;
        auto d = Make(variant);
        QCOMPARE(d->objectName(), name);
        QCOMPARE(int(d->BandCount()), 61);
        // Each row is destination, parameter, index. Row {0, 22, 0} brings the band data; the
        // other three are the events that recallEmpties sends to blank the display.
        QCOMPARE(f.Listings(d.get()), (std::vector<sListing>{{0, 19, 0}, {0, 22, 0}, {2, 2, 0}, {2, 3, 0}}));
        for (int s = 0; s < 3; ++s)
        {
            // Before any message the values and peaks stand at the lowest shown number, and 255
            // means that no band is dominant.
            QCOMPARE(int(d->ShownValue(Set(s), 0)), -32767);
            QCOMPARE(int(d->ShownPeak(Set(s), 60)), -32767);
            QCOMPARE(int(d->ShownDominantBand(Set(s))), 255);
        }
        Delete(d);
    }

    // (variant, set, band) -> the byte offsets of its value and peak.
    void bandOffsets_data()
    {
        QTest::addColumn<int>("variant");
        QTest::addColumn<int>("set");
        QTest::addColumn<int>("band");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("peak");
        // In every row the peak lies 264 bytes after the value: 640 + 264 = 904. The standard left
        // and right sets step two bytes a band and start again after 32 bands.
        QTest::newRow("std left 0") << 0 << 0 << 0 << 640 << 904;
        QTest::newRow("std left 31") << 0 << 0 << 31 << 702 << 966;
        QTest::newRow("std left 32 wraps") << 0 << 0 << 32 << 640 << 904;
        QTest::newRow("std right 0") << 0 << 1 << 0 << 706 << 970;
        // Band 60 wraps to 60 - 32 = 28, so it is read from 706 + 2 x 28 = 762.
        QTest::newRow("std right 60") << 0 << 1 << 60 << 762 << 1026;
        QTest::newRow("std mono 0") << 0 << 2 << 0 << 640 << 904;
        // Mono alternates between two blocks: even bands come from 640 + b, odd ones from 706 + b
        // - 1. Band 1 is thus at 706 and band 2 back at 642.
        QTest::newRow("std mono 1") << 0 << 2 << 1 << 706 << 970;
        QTest::newRow("std mono 2") << 0 << 2 << 2 << 642 << 906;
        QTest::newRow("geq left 0") << 1 << 0 << 0 << 772 << 1036;
        QTest::newRow("geq left 5") << 1 << 0 << 5 << 782 << 1046;
        // The GEQ driver reads left and right from the same words, so this row equals the one for
        // left.
        QTest::newRow("geq right 5") << 1 << 1 << 5 << 782 << 1046;
        // The GEQ bands run on without a wrap: 772 + 2 x 60 = 892.
        QTest::newRow("geq right 60") << 1 << 1 << 60 << 892 << 1156;
        // The GEQ mono set does not use the block at 772; it reads the same word as the standard
        // mono set.
        QTest::newRow("geq mono 1") << 1 << 2 << 1 << 706 << 970;
        // The PEQ driver alternates in all its sets: even bands at 772 + b, odd bands at 838 + b -
        // 1. Band 59 is therefore at 838 + 58 = 896, and band 60 at 772 + 60 = 832.
        QTest::newRow("peq mono 0") << 2 << 2 << 0 << 772 << 1036;
        QTest::newRow("peq mono 1") << 2 << 2 << 1 << 838 << 1102;
        QTest::newRow("peq mono 2") << 2 << 2 << 2 << 774 << 1038;
        QTest::newRow("peq left 59") << 2 << 0 << 59 << 896 << 1160;
        QTest::newRow("peq right 60") << 2 << 1 << 60 << 832 << 1096;
    }
    void bandOffsets()
    {
        QFETCH(int, variant);
        QFETCH(int, set);
        QFETCH(int, band);
        QFETCH(int, value);
        QFETCH(int, peak);
        DriverFixture f;
        auto d = Make(variant);
        // The plain payload is needed here, not Type22. The dominant number 11 at byte 702 would
        // turn the word 0x82BE of standard left band 31 into 0x820B, which shows as 523 instead of
        // 702.
        Receive(f, d.get(), meter::OffsetPayload(22, kFullLength));
        QCOMPARE(int(d->ShownValue(Set(set), band)), value);
        QCOMPARE(int(d->ShownPeak(Set(set), band)), peak);
        Delete(d);
    }

    void dominantBytes_data()
    {
        QTest::addColumn<int>("variant");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("right");
        QTest::addColumn<int>("mono");
        QTest::newRow("standard 702/768/704") << 0 << 11 << 12 << 13;
        // The GEQ and PEQ drivers have one dominant byte each and show it for all three sets,
        // while the standard driver has one per set.
        QTest::newRow("GEQ 834") << 1 << 14 << 14 << 14;
        QTest::newRow("PEQ 836") << 2 << 15 << 15 << 15;
    }
    void dominantBytes()
    {
        QFETCH(int, variant);
        QFETCH(int, left);
        QFETCH(int, right);
        QFETCH(int, mono);
        DriverFixture f;
        auto d = Make(variant);
        Receive(f, d.get(), Type22());
        QCOMPARE(int(d->ShownDominantBand(cRtaMeterDriver::SET_LEFT)), left);
        QCOMPARE(int(d->ShownDominantBand(cRtaMeterDriver::SET_RIGHT)), right);
        QCOMPARE(int(d->ShownDominantBand(cRtaMeterDriver::SET_MONO)), mono);
        Delete(d);
    }

    void shortPayloadIgnored_data()
    {
        QTest::addColumn<int>("variant");
        QTest::addColumn<int>("length");
        QTest::newRow("standard 1034") << 0 << 1034;
        // The GEQ minimum ends right after its last peak word, at 1156 + 2. The PEQ minimum does
        // the same after the peak of band 59, at 1160 + 2.
        QTest::newRow("GEQ 1158") << 1 << 1158;
        QTest::newRow("PEQ 1162") << 2 << 1162;
    }
    void shortPayloadIgnored()
    {
        QFETCH(int, variant);
        QFETCH(int, length);
        DriverFixture f;
        auto d = Make(variant);
        QCOMPARE(d->MinimumLength(), ULONG(length));
        QSignalSpy updated(d.get(), &cRtaMeterDriver::GuiGainsUpdated);
        // One byte under the minimum drops the whole message, even though the word of mono band 0
        // is present in it.
        f.FromConsole(meter::OffsetPayload(22, ULONG(length - 1)));
        // Runs whatever copy might have been queued; without this the count would be 0 for an
        // accepted message too.
        QCoreApplication::processEvents();
        QCOMPARE(updated.count(), 0);
        QCOMPARE(int(d->ShownValue(cRtaMeterDriver::SET_MONO, 0)), -32767);
        Receive(f, d.get(), meter::OffsetPayload(22, ULONG(length)));
        // Only the PEQ driver takes mono band 0 from 772; the GEQ driver shares 640 with the
        // standard one.
        QCOMPARE(int(d->ShownValue(cRtaMeterDriver::SET_MONO, 0)), variant == 2 ? 772 : 640);
        Delete(d);
    }

    void codes_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("shown");
        QTest::newRow("0x8000 is 0 dB") << 0x8000 << 0;
        // The shown value is the code minus 0x8000, with a floor of -32767. Code 0 would give
        // -32768 and is raised by one, so it looks the same as code 1.
        QTest::newRow("0 is no signal") << 0 << -32767;
        QTest::newRow("0xFFFF") << 0xFFFF << 32767;
        QTest::newRow("1") << 1 << -32767;
        QTest::newRow("0x7000") << 0x7000 << -4096;
    }
    void codes()
    {
        QFETCH(int, code);
        QFETCH(int, shown);
        DriverFixture f;
        auto d = Make(0);
        cCMNetMessage msg(kFullLength, 22);
        msg.SetFramingFlag(1);
        msg.Clear();
        // 640 and 904 are the value and peak of standard left band 0, so one code checks both
        // conversions.
        WriteLE16(msg.GetData() + 640, UWORD(code));
        WriteLE16(msg.GetData() + 904, UWORD(code));
        Receive(f, d.get(), msg);
        QCOMPARE(int(d->ShownValue(cRtaMeterDriver::SET_LEFT, 0)), shown);
        QCOMPARE(int(d->ShownPeak(cRtaMeterDriver::SET_LEFT, 0)), shown);
        Delete(d);
    }

    void recallEmpties_data()
    {
        QTest::addColumn<int>("dest");
        QTest::addColumn<int>("param");
        QTest::newRow("show recall") << 2 << 2;
        QTest::newRow("scene recall") << 2 << 3;
        QTest::newRow("whole-state update") << 0 << 19;
    }
    void recallEmpties()
    {
        QFETCH(int, dest);
        QFETCH(int, param);
        DriverFixture f;
        auto d = Make(0);
        Receive(f, d.get(), Type22());
        // Right band 3 is at 706 + 6 = 712. This proves the display was filled before the recall
        // empties it.
        QCOMPARE(int(d->ShownValue(cRtaMeterDriver::SET_RIGHT, 3)), 712);
        // Receive waits for GuiGainsUpdated here too, so emptying must announce itself like new
        // data does.
        Receive(f, d.get(), meter::Param(UBYTE(dest), UBYTE(param)));
        for (int s = 0; s < 3; ++s)
        {
            for (int b = 0; b < 61; ++b)
            {
                QCOMPARE(int(d->ShownValue(Set(s), b)), -32767);
                QCOMPARE(int(d->ShownPeak(Set(s), b)), -32767);
            }
            QCOMPARE(int(d->ShownDominantBand(Set(s))), 255);
        }
        Delete(d);
    }

    void otherParameterIgnored()
    {
        DriverFixture f;
        auto d = Make(0);
        Receive(f, d.get(), Type22());
        // Made after the first Receive, so its count starts at 0 and covers just the two messages
        // below.
        QSignalSpy updated(d.get(), &cRtaMeterDriver::GuiGainsUpdated);
        cCMNetMessage lib = meter::Param(DEST_REGISTRY, 22);  // its own row as a parameter
        d->EntrypointMessage(lib);
        // Same bytes cut to a length of two; the driver has to leave such a short message alone.
        cCMNetMessage shortParam(lib.GetData(), 2, 8);
        d->EntrypointMessage(shortParam);
        QCoreApplication::processEvents();
        QCOMPARE(updated.count(), 0);
        // Left band 1 still shows 640 + 2, so ignoring a message also keeps the earlier picture.
        QCOMPARE(int(d->ShownValue(cRtaMeterDriver::SET_LEFT, 1)), 642);
        Delete(d);
    }

    // Several messages on the dispatch side before the GUI runs: one copy,
    // of the newest.
    void newestWins()
    {
        DriverFixture f;
        auto d = Make(0);
        QSignalSpy updated(d.get(), &cRtaMeterDriver::GuiGainsUpdated);
        cCMNetMessage first = Type22();
        cCMNetMessage second = Type22();
        WriteLE16(second.GetData() + 640, 0x8100);
        // No event loop runs between these two calls, so both messages are pending when the GUI
        // side gets its turn.
        d->EntrypointMessage(first);
        d->EntrypointMessage(second);
        QCOMPARE(int(d->ShownValue(cRtaMeterDriver::SET_LEFT, 0)), -32767);  // nothing before the GUI runs
        QTRY_COMPARE_WITH_TIMEOUT(updated.count(), 1, 2000);
        // A second queued copy would run here and raise the count to 2.
        QCoreApplication::processEvents();
        QCOMPARE(updated.count(), 1);
        // 0x8100 - 0x8000 = 256 comes from the second message; the first would show 640.
        QCOMPARE(int(d->ShownValue(cRtaMeterDriver::SET_LEFT, 0)), 256);
        // The next message asks for a copy of its own.
        d->EntrypointMessage(first);
        QTRY_COMPARE_WITH_TIMEOUT(updated.count(), 2, 2000);
        QCOMPARE(int(d->ShownValue(cRtaMeterDriver::SET_LEFT, 0)), 640);
        Delete(d);
    }

    // From the real dispatch thread, on to the GUI thread.
    void acrossThreads()
    {
        DriverFixture f;
        auto d = Make(2);
        // The driver is already listed when the threads start, and they are stopped before it is
        // deleted, so no dispatch runs during its construction or destruction.
        f.StartThreads();
        QSignalSpy updated(d.get(), &cRtaMeterDriver::GuiGainsUpdated);
        QVERIFY(f.FromConsole(Type22()));
        QTRY_VERIFY_WITH_TIMEOUT(updated.count() >= 1, 2000);
        QCOMPARE(int(d->ShownValue(cRtaMeterDriver::SET_MONO, 1)), 838);
        f.StopThreads();
        Delete(d);
    }
};

QTEST_GUILESS_MAIN(tst_RtaMeterDriver)
#include "tst_rtameterdriver.moc"
