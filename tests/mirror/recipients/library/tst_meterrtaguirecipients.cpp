/*
 * Checks how the meter-threshold, analyser and GUI recipients react to seven-byte parameter
 * messages. Most tests build a recipient over the live state, register counting listeners by
 * parameter and index, and pass a message straight to EntrypointMessage. The outcome is then read
 * in up to three places: the state's bytes, the listener counts and the value from
 * GetNVValueForParam. Storing and informing are checked separately, because a message whose index
 * is out of range changes no state and still reaches its listeners.
 */
#include <QtTest>

#include <memory>

#include "librarytestsupport.h"
#include "mirror/recipients/library/channelmetersmanagerrecipient.h"
#include "mirror/recipients/library/guirecipient.h"
#include "mirror/recipients/library/rtarecipient.h"
#include "support/logcapture.h"

class tst_meterrtaguirecipients : public QObject
{
    Q_OBJECT

private:
    // Built once for the whole class, so whatever a test writes would carry over into the next one
    // without init().
    LiveFixture live;

private slots:
    // Qt Test runs this before each test function and each data row. The tests count on zeroes,
    // for instance when the analyser that was not addressed has to read back 0.
    void init() { live.data() = sNVData{}; }

    // --- meter thresholds ------------------------------------------------

    void thresholdFields_data()
    {
        QTest::addColumn<int>("param");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("value");
        QTest::newRow("level 0") << 12 << 0 << 0x9000;
        QTest::newRow("colour 4") << 13 << 4 << 9;
        QTest::newRow("intensity 2") << 14 << 2 << 1;
        // 0xFFFF is above the upper limit of 0xBC00 that GetNVValueRangeForParam reports for this
        // parameter: the range is advice to the caller, and storing does not clamp.
        QTest::newRow("out of range stored as sent") << 12 << 1 << 0xFFFF;
    }
    void thresholdFields()
    {
        QFETCH(int, param);
        QFETCH(int, index);
        QFETCH(int, value);
        cChannelMetersManagerRecipient rec(live.nv.get());
        CountingListener mine, other;
        rec.AddToInformList(&mine, UBYTE(param), UWORD(index));
        // The second listener sits on a neighbouring index, 1 when index 0 is tested and 0
        // otherwise, so it must stay silent whichever row runs.
        rec.AddToInformList(&other, UBYTE(param), UWORD(index == 0 ? 1 : 0));
        cCMNetMessage m = Param7(DEST_CHANNEL_METERS_MANAGER, UBYTE(param), UBYTE(index), 0, UWORD(value));
        rec.EntrypointMessage(m, nullptr);
        QCOMPARE(mine.count, 1);
        QCOMPARE(other.count, 0);
        QCOMPARE(rec.GetNVValueForParam(UWORD(index), 0, UBYTE(param), nullptr), ULONG(value));
        const sNVMeterThreshold& t = live.data().meterThresholds[index];
        // The same value is looked up in the field itself, as reading back through the recipient
        // alone would not show which of the three fields was written.
        QCOMPARE(int(param == 12 ? t.level : param == 13 ? t.colour : t.intensity), value);
    }

    void thresholdIndexOutOfRangeStillInforms()
    {
        cChannelMetersManagerRecipient rec(live.nv.get());
        CountingListener l;
        // The thresholds have indices 0 to 4, so 7 has no storage, yet a listener can register
        // there and is informed.
        rec.AddToInformList(&l, 12, 7);
        const QByteArray before = Snapshot(live.data());
        cCMNetMessage m = Param7(DEST_CHANNEL_METERS_MANAGER, 12, 7, 0, 0x8000);
        rec.EntrypointMessage(m, nullptr);
        QCOMPARE(Snapshot(live.data()), before);
        QCOMPARE(l.count, 1);
        // Index 0x0100 (bytes 3-4) is not threshold 0.
        cCMNetMessage high = Param7(DEST_CHANNEL_METERS_MANAGER, 12, 0, 1, 0x8000);
        // Reading byte 3 alone would give index 0 and store 0x8000 there; the unchanged snapshot
        // shows that both index bytes count.
        rec.EntrypointMessage(high, nullptr);
        QCOMPARE(Snapshot(live.data()), before);
    }

    void thresholdReset()
    {
        cChannelMetersManagerRecipient rec(live.nv.get());
        // None of these values is a default (colours are 2, 3, 5, 6 and 7, intensity is 2), so a
        // field the reset skipped would show up below.
        for (auto& t : live.data().meterThresholds)
            t = sNVMeterThreshold{0x1111, 8, 0};
        QStringList events;
        std::vector<std::unique_ptr<CountingListener>> listeners;
        for (int index = 0; index < 5; ++index)
            for (int p = 12; p <= 14; ++p)
            {
                // Listeners are held by pointer because the recipient keeps their addresses while
                // the vector grows. Threshold i and parameter p land at position 3 * i + p - 12.
                listeners.push_back(std::make_unique<CountingListener>(QString("%1/%2").arg(p).arg(index), &events));
                rec.AddToInformList(listeners.back().get(), UBYTE(p), UWORD(index));
            }
        CountingListener reset("reset", &events);
        rec.AddToInformList(&reset, 15, 0);

        cCMNetMessage m = Param7(DEST_CHANNEL_METERS_MANAGER, 15, 0, 0, 0);
        rec.EntrypointMessage(m, nullptr);

        // Five thresholds times three parameters, plus the reset itself, make 16. The reset is
        // announced last, after the new values have gone out threshold by threshold.
        QCOMPARE(events.size(), 16);
        QCOMPARE(events.last(), QString("reset"));
        QCOMPARE(events.first(), QString("12/0"));
        QCOMPARE(events[14], QString("14/4"));
        const UWORD levels[5] = {0x8C00, 0x8300, 0x6C00, 0x5800, 0x4E00};
        const UWORD colours[5] = {2, 3, 5, 6, 7};
        for (int i = 0; i < 5; ++i)
        {
            const sNVMeterThreshold& t = live.data().meterThresholds[i];
            QCOMPARE(t.level, levels[i]);
            QCOMPARE(t.colour, colours[i]);
            QCOMPARE(t.intensity, UWORD(2));
            // Each announcement carries its parameter, threshold and value.
            const QByteArray& level = listeners[size_t(3 * i)]->last;
            QCOMPARE(level.size(), 7);
            QCOMPARE(UBYTE(level[0]), UBYTE(40));
            QCOMPARE(UBYTE(level[2]), UBYTE(12));
            QCOMPARE(ReadLE16(reinterpret_cast<const UBYTE*>(level.constData()) + 3), UWORD(i));
            QCOMPARE(ReadLE16(reinterpret_cast<const UBYTE*>(level.constData()) + 5), levels[i]);
            // Colour is the second of the three listeners of a threshold: for i = 2 it is listener
            // 7.
            const QByteArray& colour = listeners[size_t(3 * i + 1)]->last;
            QCOMPARE(ReadLE16(reinterpret_cast<const UBYTE*>(colour.constData()) + 5), colours[i]);
        }
    }

    void thresholdRangesAndOthers()
    {
        cChannelMetersManagerRecipient rec(live.nv.get());
        // The range packs the minimum into the low 32 bits and the maximum into the high 32 bits,
        // here 0x4E00 and 0xBC00.
        QCOMPARE(rec.GetNVValueRangeForParam(12, 0, 0), u64(0x4E00) | (u64(0xBC00) << 32));
        QCOMPARE(rec.GetNVValueRangeForParam(13, 0, 0), u64(9) << 32);
        QCOMPARE(rec.GetNVValueRangeForParam(14, 0, 0), u64(2) << 32);
        // Parameter 15 is the reset command and has no stored value, so both its range and its
        // reading are 0.
        QCOMPARE(rec.GetNVValueRangeForParam(15, 0, 0), u64(0));
        QCOMPARE(rec.GetNVValueForParam(0, 0, 15, nullptr), 0u);
        LogCapture log;
        // Index 5 is the first one past the thresholds; the read gives 0 and leaves a log line.
        QCOMPARE(rec.GetNVValueForParam(5, 0, 12, nullptr), 0u);
        QVERIFY(log.contains("Threshold out of range:5"));

        CountingListener l;
        rec.AddToInformList(&l, 11, 0);
        rec.AddToInformList(&l, 12, 0);
        const QByteArray before = Snapshot(live.data());
        cCMNetMessage other = Param7(DEST_CHANNEL_METERS_MANAGER, 11, 0, 0, 5);
        rec.EntrypointMessage(other, nullptr);
        cCMNetMessage shortMsg = Param7(DEST_CHANNEL_METERS_MANAGER, 12, 0, 0, 5);
        // One byte short of the seven a parameter message needs: it is logged, and neither stored
        // nor passed on, unlike a bad index.
        shortMsg.SetLength(6);
        rec.EntrypointMessage(shortMsg, nullptr);
        QCOMPARE(l.count, 0);
        QCOMPARE(Snapshot(live.data()), before);
        QVERIFY(log.contains("Unexpected Length:6"));
    }

    // --- analysers -------------------------------------------------------

    void rtaFields_data()
    {
        QTest::addColumn<int>("param");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("readBack");
        // The read-back column shows what is kept of the value: stereo and opacity keep the low
        // byte (0x01C8 becomes 0xC8), weighting comes back as 1 for 3, and peak mode keeps two
        // bits (7 becomes 3).
        QTest::newRow("stereo 13") << 13 << 0x0102 << 0x02;
        QTest::newRow("average 19") << 19 << 0x1234 << 0x1234;
        QTest::newRow("max 20") << 20 << 0x8000 << 0x8000;
        QTest::newRow("opacity 21") << 21 << 0x01C8 << 0xC8;
        QTest::newRow("bias 22") << 22 << 0x0F0F << 0x0F0F;
        QTest::newRow("weighting 24") << 24 << 3 << 1;
        QTest::newRow("bar/line 25") << 25 << 1 << 1;
        QTest::newRow("peak mode 26") << 26 << 7 << 3;
        // Mode is stored but has no reading here; rtaStatus fetches it through GetRTAStatus.
        QTest::newRow("mode 12 reads 0") << 12 << 2 << 0;
        QTest::newRow("14 not stored") << 14 << 9 << 0;
        QTest::newRow("27 not stored") << 27 << 9 << 0;
    }
    void rtaFields()
    {
        QFETCH(int, param);
        QFETCH(int, value);
        QFETCH(int, readBack);
        cRTARecipient rec(live.nv.get());
        CountingListener mine, otherRTA;
        rec.AddToInformList(&mine, UBYTE(param), 1);
        rec.AddToInformList(&otherRTA, UBYTE(param), 0);
        cCMNetMessage m = Param7(DEST_RTA, UBYTE(param), 1, 0, UWORD(value));
        rec.EntrypointMessage(m, nullptr);
        QCOMPARE(mine.count, 1);
        QCOMPARE(otherRTA.count, 0);
        QCOMPARE(rec.GetNVValueForParam(1, 0, UBYTE(param), nullptr), ULONG(readBack));
        QCOMPARE(rec.GetNVValueForParam(0, 0, UBYTE(param), nullptr), 0u);
    }

    void rtaPeakModeKeepsOtherBits()
    {
        cRTARecipient rec(live.nv.get());
        live.data().rta[0].switches = 0x14;  // weighting and line
        // Peak mode 3 occupies bits 5 and 6 of the switches: 0x14 | 0x60 = 0x74. Clearing the
        // weighting then removes 0x04 and leaves 0x70.
        cCMNetMessage m = Param7(DEST_RTA, 26, 0, 0, 3);
        rec.EntrypointMessage(m, nullptr);
        QCOMPARE(live.data().rta[0].switches, UBYTE(0x74));
        cCMNetMessage off = Param7(DEST_RTA, 24, 0, 0, 0);
        rec.EntrypointMessage(off, nullptr);
        QCOMPARE(live.data().rta[0].switches, UBYTE(0x70));
    }

    void rtaStatus()
    {
        cRTARecipient rec(live.nv.get());
        // For this parameter byte 3 is the analyser, byte 4 the channel and the value the follow
        // mode.
        cCMNetMessage mode = Param7(DEST_RTA, 12, 1, 37, 2);  // fixed on channel 37
        rec.EntrypointMessage(mode, nullptr);
        UBYTE follow = 0, channel = 0;
        QVERIFY(rec.GetRTAStatus(1, follow, channel));
        QCOMPARE(follow, UBYTE(2));
        QCOMPARE(channel, UBYTE(37));
        QCOMPARE(rec.GetNVValueForParam(1, 0, 12, nullptr), 0u);

        // Parameter 17 changes the channel alone: the follow mode stays 2 although the message
        // carries the value 0.
        cCMNetMessage fixed = Param7(DEST_RTA, 17, 1, 9, 0);
        rec.EntrypointMessage(fixed, nullptr);
        QVERIFY(rec.GetRTAStatus(1, follow, channel));
        QCOMPARE(follow, UBYTE(2));
        QCOMPARE(channel, UBYTE(9));

        cCMNetMessage set = Param7(DEST_RTA, 18, 0, 255, 0x0100);
        rec.EntrypointMessage(set, nullptr);
        QVERIFY(rec.GetRTAStatus(0, follow, channel));
        QCOMPARE(follow, UBYTE(0));  // the value's low byte
        QCOMPARE(channel, UBYTE(255));

        LogCapture log;
        // 77 marks both outputs, so that a refused call can be seen to leave the follow mode as it
        // was.
        follow = channel = 77;
        QVERIFY(!rec.GetRTAStatus(2, follow, channel));
        QCOMPARE(follow, UBYTE(77));
        QVERIFY(log.contains("cRTARecipient::GetRTAStatus() - Out of range: RTAIndex:2 "));
    }

    void rtaOtherIndexStoresNothingButInforms()
    {
        cRTARecipient rec(live.nv.get());
        CountingListener l;
        // Only analysers 0 and 1 have storage; index 2 informs its listener, stores nothing and
        // reads as 0.
        rec.AddToInformList(&l, 19, 2);
        const QByteArray before = Snapshot(live.data());
        cCMNetMessage m = Param7(DEST_RTA, 19, 2, 0, 0x4444);
        rec.EntrypointMessage(m, nullptr);
        QCOMPARE(Snapshot(live.data()), before);
        QCOMPARE(l.count, 1);
        QCOMPARE(rec.GetNVValueForParam(2, 0, 19, nullptr), 0u);

        LogCapture log;
        cCMNetMessage shortMsg = Param7(DEST_RTA, 19, 0, 0, 0x4444);
        shortMsg.SetLength(5);
        rec.EntrypointMessage(shortMsg, nullptr);
        QCOMPARE(Snapshot(live.data()), before);
        QVERIFY(log.contains("Unexpected Length:5"));
    }

    // --- GUI destination -------------------------------------------------

    void guiPassesParameterMessagesOn()
    {
        cGUIRecipient rec(live.nv.get());
        QCOMPARE(rec.NumParams(), size_t(49));
        QCOMPARE(rec.NumChannels(), size_t(256));
        CountingListener l;
        rec.AddToInformList(&l, 30, 0);
        const QByteArray before = Snapshot(live.data());
        // Bytes 3 and 4 hold 5 and 6, and the message still reaches the listener registered at
        // index 0.
        cCMNetMessage m = Param7(DEST_GUI, 30, 5, 6, 0x1234);
        rec.EntrypointMessage(m, nullptr);
        QCOMPARE(l.count, 1);
        QCOMPARE(l.last.size(), 7);
        rec.EntrypointMessage(m, &l);  // never back to the sender
        QCOMPARE(l.count, 1);
        // The same listener is registered, but a message that is not of the parameter type is
        // dropped.
        cCMNetMessage other = Param7(DEST_GUI, 30, 0, 0, 0);
        other.SetType(TD_MT_SYNC_REPLY);
        rec.EntrypointMessage(other, nullptr);
        QCOMPARE(l.count, 1);
        // Setting reports success without storing anything: the value reads as 0 and the snapshot
        // at the end is unchanged.
        QVERIFY(rec.SetNVValueForParam(5, 0, 0, 30, nullptr));
        QCOMPARE(rec.GetNVValueForParam(0, 0, 30, nullptr), 0u);
        QVERIFY(!rec.IsLongValueParam(30));
        QCOMPARE(Snapshot(live.data()), before);
    }
};

QTEST_MAIN(tst_meterrtaguirecipients)
#include "tst_meterrtaguirecipients.moc"
