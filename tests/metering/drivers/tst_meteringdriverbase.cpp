// Meter decoding: where each source and metering point lies in which meter
// message, the side rules of a pair, the conversion of codes to gains, the
// recall reset, messages too short for a driver, and the errors.
#include <QtTest>

#include "meterfixture.h"
#include "protocol/wire/nvupdate.h"
#include "support/logcapture.h"

using namespace meter;
using eSource = cMeteringDriverBase::eMeterSource;
using eSide = cMeteringDriverBase::eMeterSide;

// Declares the enum to Qt's metatype system, because the eSource columns of the data tables pass
// through QVariant between addColumn and QFETCH. Sides have no such declaration, so the tables
// hold them as int and the tests cast them back with eSide(side).
Q_DECLARE_METATYPE(cMeteringDriverBase::eMeterSource)

class tst_meteringdriverbase : public QObject
{
    Q_OBJECT

private slots:
    // One table over payloads of distinct codes: the left and right place
    // of every kind of source, read through the hub.
    void offsets_data()
    {
        // Each row names a source, index and point, the message type that holds them, and the byte
        // offsets of the left and right code. Equal offsets mean that both sides read the same
        // code.
        QTest::addColumn<eSource>("source");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("point");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("right");

        // Inputs (type 6, 22-byte records).
        QTest::newRow("input 46 point 1") << eSource::SOURCE_INPUT << 46 << 1 << 6 << 1022 << 1044;
        // Point 1 lies 10 bytes into a record, so input 46 is at 46 * 22 + 10 = 1022 and its right
        // side one record on, at 1044. An odd input is already the right half of its pair: input
        // 47 gives 47 * 22 + 10 = 1044 for both sides.
        QTest::newRow("input 47 point 1") << eSource::SOURCE_INPUT << 47 << 1 << 6 << 1044 << 1044;
        QTest::newRow("input 0 point 2") << eSource::SOURCE_INPUT << 0 << 2 << 6 << 0 << 22;
        QTest::newRow("input 3 point 16") << eSource::SOURCE_INPUT << 3 << 16 << 6 << 86 << 86;
        // The point picks the place inside the record and the index picks the record: 4 * 22 + 18
        // = 106 for point 10, and 106 + 22 = 128 on the right.
        QTest::newRow("input 4 point 10") << eSource::SOURCE_INPUT << 4 << 10 << 6 << 106 << 128;
        // Mixes with 4 groups and 8 aux mixes (type 7, 18-byte records).
        QTest::newRow("group 0 point 1") << eSource::SOURCE_GROUP << 0 << 1 << 7 << 12 << 30;
        // A group takes two records, so group 3 begins at record 6. Point 2 is at byte 0 of a
        // record, which gives 6 * 18 = 108, and record 7 gives 126 for the right side.
        QTest::newRow("group 3 point 2") << eSource::SOURCE_GROUP << 3 << 2 << 7 << 108 << 126;
        // With four groups only indexes 0 to 3 exist. Index 4 falls back to record 0, offset 12,
        // instead of running on into the aux records behind the groups.
        QTest::newRow("group 4 beyond the count") << eSource::SOURCE_GROUP << 4 << 1 << 7 << 12 << 30;
        // The four groups fill records 0 to 7, so the first aux mix starts at record 8: 8 * 18 +
        // 12 = 156.
        QTest::newRow("aux 0 record 8") << eSource::SOURCE_AUX << 0 << 1 << 7 << 156 << 174;
        QTest::newRow("aux 8 beyond the count") << eSource::SOURCE_AUX << 8 << 1 << 7 << 12 << 30;
        // Eight group records and sixteen aux records come first, so main LR starts at record 24:
        // 24 * 18 + 12 = 444.
        QTest::newRow("main LR point 1") << eSource::SOURCE_MAIN_LR << 0 << 1 << 7 << 444 << 462;
        QTest::newRow("main LR point 10") << eSource::SOURCE_MAIN_LR << 0 << 10 << 7 << 448 << 466;
        QTest::newRow("matrix 0 record 26") << eSource::SOURCE_MATRIX << 0 << 1 << 7 << 480 << 498;
        // A mono matrix takes a single record, and the side rule goes by the parity of the record.
        // Record 27 is odd and serves both sides with 27 * 18 + 12 = 498, while record 28 is even
        // and takes its right side from record 29.
        QTest::newRow("matrix 1 record 27") << eSource::SOURCE_MATRIX << 1 << 1 << 7 << 498 << 498;
        QTest::newRow("matrix 2 record 28") << eSource::SOURCE_MATRIX << 2 << 1 << 7 << 516 << 534;
        // The fixed places of type 7, whatever the point.
        QTest::newRow("PAFL point 12") << eSource::SOURCE_PAFL << 0 << 12 << 7 << 582 << 594;
        QTest::newRow("PAFL point 1") << eSource::SOURCE_PAFL << 0 << 1 << 7 << 582 << 594;
        QTest::newRow("PAFL external input") << eSource::SOURCE_PAFL_EXT_IN << 0 << 1 << 7 << 576 << 588;
        QTest::newRow("signal generator") << eSource::SOURCE_SIG_GEN << 0 << 1 << 7 << 584 << 584;
        QTest::newRow("tap tempo") << eSource::SOURCE_TAP_TEMPO << 0 << 13 << 7 << 586 << 586;
        // FX units (36-byte records from 936).
        QTest::newRow("FX send 2 point 1") << eSource::SOURCE_FX_SEND << 2 << 1 << 7 << 1008 << 1010;
        // Send and return share the record of their unit. Unit 2 starts at 936 + 2 * 36 = 1008,
        // with the send at bytes 0 and 2 and the return at bytes 6 and 8. Left and right are
        // neighbouring codes here, not codes one record apart.
        QTest::newRow("FX return 2 point 1") << eSource::SOURCE_FX_RETURN << 2 << 1 << 7 << 1014 << 1016;
        QTest::newRow("FX 0 point 17") << eSource::SOURCE_FX_SEND << 0 << 17 << 7 << 940 << 940;
        QTest::newRow("FX 0 point 6") << eSource::SOURCE_FX_RETURN << 0 << 6 << 7 << 946 << 948;
        QTest::newRow("FX 7 point 13") << eSource::SOURCE_FX_RETURN << 7 << 13 << 7 << 1204 << 1206;
        // Unit 1 starts at 972, and 972 + 34 = 1006 is the last two-byte code of its 36-byte
        // record. Like points 17 and 42, this point has a single value for both sides.
        QTest::newRow("FX 1 point 52") << eSource::SOURCE_FX_RETURN << 1 << 52 << 7 << 1006 << 1006;
        QTest::newRow("FX 0 point 42") << eSource::SOURCE_FX_SEND << 0 << 42 << 7 << 956 << 956;
        // USB channels (4 bytes each from 1224).
        QTest::newRow("USB 5 point 54") << eSource::SOURCE_USB << 5 << 54 << 7 << 1246 << 1246;
        // Channel 5 starts at 1224 + 5 * 4 = 1244. Point 53 reads the first of its two codes and
        // point 54 the second, at 1246.
        QTest::newRow("USB 5 point 53") << eSource::SOURCE_USB << 5 << 53 << 7 << 1244 << 1244;
        QTest::newRow("USB 0 point 1") << eSource::SOURCE_USB << 0 << 1 << 7 << 1224 << 1224;
        // Type 23: point 15, one value per index.
        QTest::newRow("point 15 index 2") << eSource::SOURCE_INPUT << 2 << 15 << 23 << 4 << 6;
        QTest::newRow("point 15 index 3") << eSource::SOURCE_INPUT << 3 << 15 << 23 << 6 << 6;
        // The offset is index * 2 with no base added for a group, so group 2 lands on the same
        // bytes, 4 and 6, as input 2.
        QTest::newRow("point 15 of a group") << eSource::SOURCE_GROUP << 2 << 15 << 23 << 4 << 6;
        // Type 22: points 18 to 20, three values per channel.
        QTest::newRow("type 22 point 19 input 2") << eSource::SOURCE_INPUT << 2 << 19 << 22 << 14 << 20;
        // The mixes follow 48 input records of 6 bytes, so they start at 288. Group 1 is mix
        // record 2, hence 288 + 2 * 6 = 300. Main LR is mix record 24, and its third value is at
        // 288 + 24 * 6 + 4 = 436.
        QTest::newRow("type 22 point 18 group 1") << eSource::SOURCE_GROUP << 1 << 18 << 22 << 300 << 306;
        QTest::newRow("type 22 point 20 main LR") << eSource::SOURCE_MAIN_LR << 0 << 20 << 22 << 436 << 442;
        // An FX unit has no place in this message, so both offsets stay 0.
        QTest::newRow("type 22 of an FX unit") << eSource::SOURCE_FX_SEND << 1 << 19 << 22 << 0 << 0;
        // Type 24: points 23 to 25.
        QTest::newRow("type 24 point 25 input 3") << eSource::SOURCE_INPUT << 3 << 25 << 24 << 22 << 22;
        QTest::newRow("type 24 point 23 aux 0") << eSource::SOURCE_AUX << 0 << 23 << 24 << 336 << 342;
        // An FX index is used here as if it were an input index: 2 * 6 + 2 = 14, and one record on
        // for the right side.
        QTest::newRow("type 24 point 24 FX 2") << eSource::SOURCE_FX_RETURN << 2 << 24 << 24 << 14 << 20;
    }
    void offsets()
    {
        // Two drivers on the same source, one per side, are checked first for the row and offsets
        // they computed and then for what they read from a real message. The payload's codes
        // decode to their own byte offset, so the recorded gain tells which bytes were used.
        QFETCH(eSource, source);
        QFETCH(int, index);
        QFETCH(int, point);
        QFETCH(int, type);
        QFETCH(int, left);
        QFETCH(int, right);

        DriverFixture f;
        SetMixLayout(f, 4);
        // Declared after the fixture, so the drivers are destroyed before the hub they are
        // registered with.
        std::unique_ptr<cProbe> l, r;
        {
            cCMNetLocker lock;
            l = std::make_unique<cProbe>(source, index, point, eSide::SIDE_LEFT);
            r = std::make_unique<cProbe>(source, index, point, eSide::SIDE_RIGHT);
        }
        // Message types 6 and 7 belong to registry rows 20 and 21. The types from 22 up have the
        // same number as their row.
        QCOMPARE(int(l->MeterRow()), type == 6 ? 20 : type == 7 ? 21 : type);
        QCOMPARE(int(l->LeftOffset()), left);
        QCOMPARE(int(l->RightOffset()), right);

        // Through the hub: only the message of the driver's own row reaches it.
        for (UBYTE other : {6, 7, 22, 23, 24})
            if (other != type)
                QVERIFY(f.FromConsole(OffsetPayload(other)));
        // The other types went out first, so an empty list here proves that none of them was
        // decoded by mistake.
        QVERIFY(l->gains.isEmpty());
        QVERIFY(f.FromConsole(OffsetPayload(UBYTE(type))));
        QCOMPARE(l->gains, QList<int>{left});
        QCOMPARE(r->gains, QList<int>{right});
    }

    // The live matrix stereo flags move the matrices behind a stereo one at
    // the next parameter message the driver hears, without re-registering.
    void matrixStereoFlagMovesTheNextMatrices()
    {
        DriverFixture f;
        SetMixLayout(f, 4);
        std::unique_ptr<cProbe> m2;
        {
            cCMNetLocker lock;
            m2 = std::make_unique<cProbe>(eSource::SOURCE_MATRIX, 2, 1, eSide::SIDE_LEFT);
        }
        QCOMPARE(int(m2->LeftOffset()), 18 * 28 + 12);
        // Kept for comparison: the offsets may move below, but the list of registrations must stay
        // exactly as it is.
        const auto registrations = f.Listings(m2.get());

        SetMixLayout(f, 4, true);                       // matrix 0 stereo
        QCOMPARE(int(m2->LeftOffset()), 18 * 28 + 12);  // not before a notification
        cCMNetMessage update;
        MakeNVUpdateMessage(update, NV_UPDATE_MIXERCONFIG);
        QVERIFY(f.FromConsole(update));
        // A stereo matrix 0 fills records 26 and 27 and matrix 1 moves to 28, which pushes matrix
        // 2 from record 28 to 29, offset 534.
        QCOMPARE(int(m2->LeftOffset()), 18 * 29 + 12);
        QCOMPARE(int(m2->RightOffset()), 18 * 29 + 12);  // odd record: itself
        QCOMPARE(f.Listings(m2.get()), registrations);

        // Any parameter message the driver hears will do, also one that
        // resets nothing.
        SetMixLayout(f, 4, true, true);
        {
            // This message is on the driver's own row and is handed over directly. It makes the
            // driver work out its offsets again but does not touch the gain, which is why one
            // -32767 is recorded further down and not two.
            cCMNetLocker lock;
            cCMNetMessage row = Param(DEST_REGISTRY, 21);
            m2->EntrypointMessage(row);
        }
        QCOMPARE(int(m2->LeftOffset()), 18 * 30 + 12);
        QCOMPARE(m2->gains, QList<int>{-32767});  // the update only

        // The group count moves everything after the groups.
        SetMixLayout(f, 6, true);
        QVERIFY(f.FromConsole(update));
        // Twenty-four group and aux records, two for main LR and three for matrices 0 and 1 put
        // matrix 2 at record 29. The second stereo flag of the previous layout is no longer set,
        // so matrix 1 is back to one record.
        QCOMPARE(int(m2->LeftOffset()), 18 * (2 * 12 + 2 + 3) + 12);
        QCOMPARE(f.Listings(m2.get()), registrations);
    }

    // Compares whole vectors, so the order of the registrations counts as well as their content. A
    // change of source swaps the meter row, 21 to 22, and leaves it in second place between the
    // update and the recalls.
    void registrationsInOrder()
    {
        DriverFixture f;
        cCMNetLocker lock;
        cProbe d(eSource::SOURCE_USB, 1, 53, eSide::SIDE_LEFT);
        const std::vector<sListing> expected = {
            {DEST_REGISTRY, PARAM_BASE_NV_UPDATE, 0},
            {DEST_REGISTRY, 21, 0},
            {DEST_SCENEMANAGER, PARAM_BASE_SHOW_RECALL, 0},
            {DEST_SCENEMANAGER, PARAM_BASE_SCENE_RECALL, 0},
        };
        QCOMPARE(f.Listings(&d), expected);
        // Point 19 of input 2 lives in message type 22, so the row has to change together with the
        // offset.
        d.SetMeterSource(eSource::SOURCE_INPUT, 2, 19, eSide::SIDE_LEFT);
        const std::vector<sListing> moved = {
            {DEST_REGISTRY, PARAM_BASE_NV_UPDATE, 0},
            {DEST_REGISTRY, 22, 0},
            {DEST_SCENEMANAGER, PARAM_BASE_SHOW_RECALL, 0},
            {DEST_SCENEMANAGER, PARAM_BASE_SCENE_RECALL, 0},
        };
        QCOMPARE(f.Listings(&d), moved);
        QCOMPARE(int(d.LeftOffset()), 14);
    }

    void codesToGains_data()
    {
        // The gain is the code minus 0x8000, in steps of 1/256 dB: 0x7F00 gives -256, which is -1
        // dB. Code 0 would come to -32768 but is reported as -32767, the same value as code 1.
        // Sides are given as numbers: 0 highest, 1 lowest, 2 left, 3 right.
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("right");
        QTest::addColumn<int>("side");
        QTest::addColumn<int>("gain");
        QTest::newRow("0 no signal") << 0 << 0 << 2 << -32767;
        QTest::newRow("1 no signal") << 1 << 0 << 2 << -32767;
        QTest::newRow("0x8000 0 dB") << 0x8000 << 0 << 2 << 0;
        QTest::newRow("0xFFFF top") << 0xFFFF << 0 << 2 << 32767;
        QTest::newRow("0x7F00 -1 dB") << 0x7F00 << 0 << 2 << -256;
        QTest::newRow("right") << 0x7000 << 0x8100 << 3 << 256;
        QTest::newRow("highest") << 0x7000 << 0x8100 << 0 << 256;
        QTest::newRow("lowest") << 0x7000 << 0x8100 << 1 << -4096;
        // Silence takes part in the comparison as an ordinary value: the lower of 4096 and -32767
        // is -32767, so one silent side makes the pair silent.
        QTest::newRow("lowest with one side silent") << 0x9000 << 0 << 1 << -32767;
        QTest::newRow("highest with one side silent") << 0 << 0x9000 << 0 << 4096;
    }
    void codesToGains()
    {
        QFETCH(int, left);
        QFETCH(int, right);
        QFETCH(int, side);
        QFETCH(int, gain);
        DriverFixture f;
        std::unique_ptr<cProbe> d;
        {
            cCMNetLocker lock;
            d = std::make_unique<cProbe>(eSource::SOURCE_INPUT, 6, 1, eSide(side));
        }
        // Confirms that 6 * 22 + 10 = 142 is where the driver reads, since the message below
        // carries its two codes at 142 and 164 only.
        QCOMPARE(int(d->LeftOffset()), 142);
        QVERIFY(f.FromConsole(TwoCodes(6, 142, UWORD(left), 164, UWORD(right))));
        QCOMPARE(d->gains, QList<int>{gain});
    }

    // A side outside the enum is accepted by the constructor and noticed only when a message is
    // decoded. The result is then no signal, although both codes stand for 4096. The spelling of
    // the logged text has to match as it stands.
    void unknownSideIsLogged()
    {
        DriverFixture f;
        LogCapture log;
        std::unique_ptr<cProbe> d;
        {
            cCMNetLocker lock;
            d = std::make_unique<cProbe>(eSource::SOURCE_INPUT, 6, 1, eSide(7));
        }
        QVERIFY(f.FromConsole(TwoCodes(6, 142, 0x9000, 164, 0x9000)));
        QCOMPARE(d->gains, QList<int>{-32767});
        QCOMPARE(log.count("Uknown side 7"), 1);
    }

    // A message must hold both of the driver's places, or it changes nothing.
    void shortPayloadKeepsTheValue_data()
    {
        // Input 46 reads two bytes at 1022 and two at 1044, so 1046 bytes are the least that will
        // do. At 1045 the left code is complete, yet a driver for the left side still takes
        // nothing.
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("side");
        QTest::addColumn<bool>("read");
        QTest::newRow("both fit") << 1046 << 2 << true;
        QTest::newRow("right one byte short") << 1045 << 2 << false;
        QTest::newRow("left one byte short") << 1023 << 2 << false;
        QTest::newRow("two bytes") << 2 << 0 << false;
    }
    void shortPayloadKeepsTheValue()
    {
        QFETCH(int, length);
        QFETCH(int, side);
        QFETCH(bool, read);
        DriverFixture f;
        std::unique_ptr<cProbe> d;
        {
            cCMNetLocker lock;
            d = std::make_unique<cProbe>(eSource::SOURCE_INPUT, 46, 1, eSide(side));
        }
        QVERIFY(f.FromConsole(OffsetPayload(6, ULONG(length))));
        // No gain at all is recorded for a short message, not even the no-signal value, so the
        // previous reading stays in place.
        QCOMPARE(d->gains.size(), read ? 1 : 0);
    }

    void recallsSetNoSignal_data()
    {
        // All four messages reach the driver, since it is registered for each of these
        // destinations and parameters. Row 20 is its own meter row, but a parameter message there
        // is no reason to reset.
        QTest::addColumn<int>("dest");
        QTest::addColumn<int>("param");
        QTest::addColumn<bool>("reset");
        QTest::newRow("scene recall") << int(DEST_SCENEMANAGER) << 3 << true;
        QTest::newRow("show recall") << int(DEST_SCENEMANAGER) << 2 << true;
        QTest::newRow("whole-state update") << int(DEST_REGISTRY) << 19 << true;
        QTest::newRow("registry row") << int(DEST_REGISTRY) << 20 << false;
    }
    void recallsSetNoSignal()
    {
        QFETCH(int, dest);
        QFETCH(int, param);
        QFETCH(bool, reset);
        DriverFixture f;
        std::unique_ptr<cProbe> d;
        {
            cCMNetLocker lock;
            d = std::make_unique<cProbe>(eSource::SOURCE_INPUT, 0, 1, eSide::SIDE_LEFT);
        }
        {
            cCMNetLocker lock;
            cCMNetMessage m = Param(UBYTE(dest), UBYTE(param));
            f.Recipient(UBYTE(dest))->InformListeners(UBYTE(param), 0, m, nullptr);
        }
        QCOMPARE(d->gains, reset ? QList<int>{-32767} : QList<int>{});
    }

    // Points and sources that the driver does not know. The row still follows the kind of source:
    // 21 for mixes, FX and USB, and 20 for inputs and for unknown sources.
    void errorsAreLogged_data()
    {
        QTest::addColumn<eSource>("source");
        QTest::addColumn<int>("point");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("row");
        QTest::newRow("input point 7") << eSource::SOURCE_INPUT << 7 << "Unknown input metering point 7" << 20;
        QTest::newRow("input point 60") << eSource::SOURCE_INPUT << 60 << "Unknown input metering point 60" << 20;
        QTest::newRow("mix point 3") << eSource::SOURCE_GROUP << 3 << "Unknown mix metering point 3" << 21;
        QTest::newRow("fx point 2") << eSource::SOURCE_FX_SEND << 2 << "Unknown fx meter point 2" << 21;
        QTest::newRow("usb point 2") << eSource::SOURCE_USB << 2 << "Unknown USB metering point 2" << 21;
        QTest::newRow("source 7") << eSource(7) << 1 << "Unknown meter source 7" << 20;
        QTest::newRow("source 13") << eSource(13) << 1 << "Unknown meter source 13" << 20;
    }
    void errorsAreLogged()
    {
        QFETCH(eSource, source);
        QFETCH(int, point);
        QFETCH(QString, text);
        QFETCH(int, row);
        DriverFixture f;
        LogCapture log;
        cCMNetLocker lock;
        // Index 3 would give offsets above 0 for a known point, for example 3 * 22 + 10 = 76 for
        // an input, so the zeros below show that the fallback was taken. The driver is declared
        // after the lock and is therefore destroyed while the lock is still held.
        cProbe d(source, 3, point, eSide::SIDE_LEFT);
        QCOMPARE(log.count(text), 1);
        QCOMPARE(int(d.MeterRow()), row);
        QCOMPARE(int(d.LeftOffset()), 0);
        QCOMPARE(int(d.RightOffset()), 0);
    }

    // An index that would put the place beyond any message reads byte 0.
    void outOfRangeIndexReadsNothingElse()
    {
        DriverFixture f;
        LogCapture log;
        cCMNetLocker lock;
        // 4000 * 22 + 10 = 88010, more than 16 bits can hold.
        cProbe far(eSource::SOURCE_INPUT, 4000, 1, eSide::SIDE_LEFT);
        QCOMPARE(int(far.LeftOffset()), 0);
        QCOMPARE(log.count("Meter offset out of range"), 1);
        // A negative index comes out below the start of the message, -22 + 10 = -12, and is caught
        // by the same check. The count of 2 includes the line logged for the first driver.
        cProbe negative(eSource::SOURCE_INPUT, -1, 1, eSide::SIDE_LEFT);
        QCOMPARE(int(negative.LeftOffset()), 0);
        QCOMPARE(log.count("Meter offset out of range"), 2);
    }

    void unexpectedTypeIsLogged()
    {
        DriverFixture f;
        LogCapture log;
        cCMNetLocker lock;
        cProbe d(eSource::SOURCE_INPUT, 0, 1, eSide::SIDE_LEFT);
        cCMNetMessage m(16, 9);
        // Handed to the driver directly, because the hub passes on only the messages of rows it
        // has registered for.
        d.EntrypointMessage(m);
        QCOMPARE(log.count("Unexpected message type 9"), 1);
        QVERIFY(d.gains.isEmpty());
    }
};

// The drivers need no window or pixmap, so a main without a GUI application is enough.
QTEST_GUILESS_MAIN(tst_meteringdriverbase)
#include "tst_meteringdriverbase.moc"
