// The mixer recipient: storage and read-back of every parameter, ranges,
// refused addresses, the logged send-source and mute-group cases, and the
// stereo-link fix-ups of a mixer-configuration update.
#include <QtTest>

#include "mixertestsupport.h"
#include "support/logcapture.h"

// Drives the mixer recipient through a real hub and compares the stored state, the read-back, the
// messages listeners get and the log. Most tests call send(), which hands a parameter message to
// the hub; the recipient then writes into the state that f->live() exposes, and the spy counts
// what was passed on. The link and send-source tests skip the hub and call the recipient's
// base-parameter entry point, because they edit the state directly and then announce the change.
// Qt Test runs init() and cleanup() around every test function and every data row, so no row sees
// the writes of another.
class tst_mixerrecipient : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<cMixerFixture> f;
    // A raw pointer, owned here: the hub's inform lists refer to it, so cleanup() has to take it
    // off them before deleting it.
    MessageRecorder* spy = nullptr;

    // The wide parameters carry their value in the channel argument, since that is byte 3 of the
    // message; for them the value argument only fills bytes 5-6.
    void send(UBYTE param, UBYTE channel, UBYTE mix, UWORD value)
    {
        cCMNetMessage m = Param7(DEST_MIXER, param, channel, mix, value);
        f->hub->SendLocalMessage(m, nullptr);
    }

private slots:
    void init()
    {
        f = std::make_unique<cMixerFixture>();
        spy = new MessageRecorder;
        // The spy listens on every channel, so the size of its got list is the number of messages
        // passed on, whichever channel a row addresses.
        for (UBYTE p = 12; p < NUMBER_OF_MIXER_PARAMS; ++p)
            f->hub->AddToAllChannelInformList(spy, DEST_MIXER, p);
    }
    void cleanup()
    {
        // Covers the same range as init(), so the hub keeps no pointer to the recorder once it is
        // deleted below.
        for (UBYTE p = 12; p < NUMBER_OF_MIXER_PARAMS; ++p)
            f->hub->RemoveFromAllChannelInformList(spy, DEST_MIXER, p);
        delete spy;
        spy = nullptr;
        // The fixture goes last because the loop above still needs its hub.
        f.reset();
    }

    // Each parameter stores where it belongs and reads back.
    void storeAndReadBack_data()
    {
        QTest::addColumn<int>("param");
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("mix");
        QTest::addColumn<int>("value");
        // Kept apart from the sent value because some parameters change it on the way in: a switch
        // turns any non-zero value into 1, and the balance keeps one byte.
        QTest::addColumn<int>("readBack");

        QTest::newRow("12 mute") << 12 << 7 << 0 << 5 << 1;
        QTest::newRow("13 assign") << 13 << 3 << 16 << 1 << 1;
        QTest::newRow("14 level into aux 1") << 14 << 3 << 16 << 0x8000 << 0x8000;
        QTest::newRow("14 fader (main slot 32)") << 14 << 3 << 32 << 0x7A00 << 0x7A00;
        // 0xFFFF lies above the 0x8A00 that ranges() expects as the top for this parameter; the
        // reported range is information for callers and is not applied when storing.
        QTest::newRow("14 stored as sent beyond the range") << 14 << 3 << 16 << 0xFFFF << 0xFFFF;
        QTest::newRow("15 pre") << 15 << 9 << 49 << 1 << 1;
        // Channel 121 is the last one in the table; outOfRangeRefused() shows 122 being turned
        // away.
        QTest::newRow("16 pan") << 16 << 121 << 0 << 60 << 60;
        // Only the low byte survives: 0x0130 & 0xFF is 0x30.
        QTest::newRow("17 balance low byte") << 17 << 104 << 0 << 0x0130 << 0x30;
        QTest::newRow("18 send source of an aux") << 18 << 88 << 0 << 4 << 4;
        QTest::newRow("25 direct out") << 25 << 47 << 0 << 0x6000 << 0x6000;
        // Mute groups and DCAs are numbered by the channel field here, with 31 the last valid one,
        // while the assign parameters 27 and 29 put that number in the mix field.
        QTest::newRow("26 mute-group mute") << 26 << 31 << 0 << 0x0101 << 1;
        QTest::newRow("27 mute-group assign 31") << 27 << 5 << 31 << 1 << 1;
        QTest::newRow("28 DCA mute") << 28 << 31 << 0 << 1 << 1;
        QTest::newRow("29 DCA assign") << 29 << 121 << 7 << 1 << 1;
        QTest::newRow("30 DCA level") << 30 << 0 << 0 << 0x8A00 << 0x8A00;
    }
    // Writes through the hub but reads from the recipient directly, so the read does not add to
    // the spy's count, which must be exactly one per write.
    void storeAndReadBack()
    {
        QFETCH(int, param);
        QFETCH(int, channel);
        QFETCH(int, mix);
        QFETCH(int, value);
        QFETCH(int, readBack);
        send(UBYTE(param), UBYTE(channel), UBYTE(mix), UWORD(value));
        QCOMPARE(int(f->mixer->GetNVValueForParam(UWORD(channel), UBYTE(mix), UBYTE(param), nullptr)), readBack);
        QCOMPARE(spy->got.size(), 1);
    }

    // The places the values land in the state.
    void storagePlaces()
    {
        // A reference into the live state, so each check below sees what the preceding send()
        // wrote.
        sNVData& s = f->live();
        send(14, 3, 32, 0x7A00);
        QCOMPARE(int(s.sends[3][32].level), 0x7A00);  // the channel's own fader
        send(12, 7, 0, 1);
        QCOMPARE(int(s.channels[7].flags), int(NV_CHANNEL_FLAG_MUTE));
        // Set behind the recipient's back, so that the unmute below has a neighbouring bit it
        // could wrongly clear.
        s.channels[7].flags |= NV_CHANNEL_FLAG_POLARITY;
        send(12, 7, 0, 0);
        QCOMPARE(int(s.channels[7].flags), int(NV_CHANNEL_FLAG_POLARITY));  // the preamp's bit stays
        // Assign and pre share one flags field; the second message must add its bit without
        // dropping the first.
        send(13, 3, 16, 1);
        send(15, 3, 16, 1);
        QCOMPARE(int(s.sends[3][16].flags), int(NV_SEND_FLAG_PRE | NV_SEND_FLAG_ASSIGNED));
        send(27, 5, 31, 1);
        // Each group is one bit of a 32-bit word: group 31 gives 1 << 31, which is 0x80000000.
        QCOMPARE(s.channels[5].muteGroupAssign, 0x80000000u);
        send(29, 5, 3, 1);
        // DCA 3 gives 1 << 3, which is 0x8.
        QCOMPARE(s.channels[5].dcaAssign, 0x8u);
        // The last argument of the read returns the address of the whole assign word, not of a
        // single bit, so a caller that uses it has to pick out the bit itself.
        const void* raw = nullptr;
        f->mixer->GetNVValueForParam(5, 3, 29, &raw);
        QCOMPARE(raw, static_cast<const void*>(&s.channels[5].dcaAssign));
        f->mixer->GetNVValueForParam(5, 3, 27, &raw);
        QCOMPARE(raw, static_cast<const void*>(&s.channels[5].muteGroupAssign));
    }

    // The wide parameters take their value from byte 3, whatever bytes 5-6 hold.
    void wideParameters_data()
    {
        QTest::addColumn<int>("param");
        // The bit that the parameter owns in the shared mixerSwitches word.
        QTest::addColumn<int>("bit");
        QTest::newRow("20 follow mute") << 20 << int(DIRECT_OUT_FOLLOW_MUTE);
        QTest::newRow("21 follow fader") << 21 << int(DIRECT_OUT_FOLLOW_FADER);
        QTest::newRow("22 follow DCA mute") << 22 << int(DIRECT_OUT_FOLLOW_DCA_MUTE);
        QTest::newRow("23 follow DCA fader") << 23 << int(DIRECT_OUT_FOLLOW_DCA_FADER);
        QTest::newRow("24 follow mute-group mute") << 24 << int(DIRECT_OUT_FOLLOW_MUTEGROUP);
    }
    void wideParameters()
    {
        QFETCH(int, param);
        QFETCH(int, bit);
        QVERIFY(f->mixer->IsLongValueParam(UBYTE(param)));
        // The 1 travels in the channel argument and the value field is 0, so the switch turns on
        // only if byte 3 is used.
        send(UBYTE(param), 1, 0, 0);
        // Compares the whole word, so a bit set for another switch would fail here too.
        QCOMPARE(int(f->live().mixerSwitches.mixerSwitches), bit);
        // The read gives 1, not the bit mask.
        QCOMPARE(int(f->mixer->GetNVValueForParam(0, 0, UBYTE(param), nullptr)), 1);
        // The opposite case: byte 3 is 0 and the value field is full, and the switch must still go
        // off.
        send(UBYTE(param), 0, 0, 0xFFFF);
        QCOMPARE(int(f->live().mixerSwitches.mixerSwitches), 0);
    }
    // Parameter 19 also takes its value from byte 3, but stores a number, 6 here, rather than a
    // bit. Parameters 18 and 25 lie on either side of the wide group and must count as ordinary
    // ones.
    void directOutSource()
    {
        send(19, 6, 0, 0);
        QCOMPARE(int(f->live().mixerSwitches.mixerParam19), 6);
        QVERIFY(!f->mixer->IsLongValueParam(18));
        QVERIFY(!f->mixer->IsLongValueParam(25));
    }

    void ranges_data()
    {
        QTest::addColumn<int>("param");
        QTest::addColumn<qulonglong>("range");
        // A range is packed into 64 bits, with the maximum in the upper half and the minimum in
        // the lower: 0x2600 to 0x8A00 here.
        const qulonglong level = (qulonglong(0x8A00) << 32) | 0x2600;
        // Pan runs from 0 to 74, which puts the centre at 37, the value the link tests expect.
        const qulonglong pan = qulonglong(74) << 32;
        QTest::newRow("14") << 14 << level;
        QTest::newRow("25") << 25 << level;
        QTest::newRow("30") << 30 << level;
        QTest::newRow("16") << 16 << pan;
        QTest::newRow("17") << 17 << pan;
        // Zero means that no range is given for this parameter.
        QTest::newRow("12") << 12 << qulonglong(0);
        QTest::newRow("18") << 18 << qulonglong(0);
    }
    void ranges()
    {
        QFETCH(int, param);
        QFETCH(qulonglong, range);
        QCOMPARE(qulonglong(f->mixer->GetNVValueRangeForParam(UBYTE(param), 0, 0)), range);
    }

    // Send source: logged and unchanged, but listeners still hear of it.
    void sendSourceRefusedButInformed_data()
    {
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("value");
        // 4 is accepted on the same channel in storeAndReadBack(), so 5 is the first value too
        // high.
        QTest::newRow("value 5 on an aux") << 88 << 5;
        // Here the value would be fine for an aux; the kind of channel alone causes the refusal.
        QTest::newRow("a group") << 72 << 2;
        QTest::newRow("an input") << 3 << 0;
    }
    void sendSourceRefusedButInformed()
    {
        QFETCH(int, channel);
        QFETCH(int, value);
        LogCapture log;
        // None of the rows sends 3, so a write that got through would show.
        f->live().channels[channel].sendSource = 3;
        send(18, UBYTE(channel), 0, UWORD(value));
        QCOMPARE(int(f->live().channels[channel].sendSource), 3);
        QCOMPARE(log.count(QString("Channel:%1 cannot set PARAM_MIXER_SEND_SOURCE").arg(channel)), 1);
        QCOMPARE(spy->got.size(), 1);
    }

    // Parameter 26 differs from the addresses in outOfRangeRefused(): a group of 32 writes
    // nothing, yet the message still goes out to listeners.
    void muteGroupTooBig()
    {
        LogCapture log;
        // The snapshot is a byte image of the state, so a write that lands in an unrelated field
        // is caught as well.
        const QByteArray before = Snapshot(f->live());
        send(26, 32, 0, 1);
        QVERIFY(log.contains("PARAM_MIXER_MUTEGROUP_MUTE Channel too big (32)"));
        QCOMPARE(Snapshot(f->live()), before);
        QCOMPARE(spy->got.size(), 1);
    }

    // Addresses beyond the tables are refused: nothing written, nobody told.
    void outOfRangeRefused_data()
    {
        QTest::addColumn<int>("param");
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("mix");
        // The rows sit just past each limit (122 channels, 50 mix slots, 32 mute groups or DCAs)
        // and also further out, up to the 255 a byte can hold.
        QTest::newRow("12 channel 122") << 12 << 122 << 0;
        QTest::newRow("12 channel 255") << 12 << 255 << 0;
        QTest::newRow("13 mix slot 50") << 13 << 0 << 50;
        QTest::newRow("14 mix slot 255") << 14 << 0 << 255;
        QTest::newRow("14 channel 200") << 14 << 200 << 0;
        QTest::newRow("15 mix slot 50") << 15 << 3 << 50;
        // Mix slot 49 is valid, so the refusal has to come from the channel.
        QTest::newRow("16 channel 122") << 16 << 122 << 49;
        QTest::newRow("17 channel 130") << 17 << 130 << 0;
        QTest::newRow("18 channel 122") << 18 << 122 << 0;
        QTest::newRow("25 channel 122") << 25 << 122 << 0;
        QTest::newRow("27 mute group 32") << 27 << 0 << 32;
        QTest::newRow("27 mute group 200") << 27 << 0 << 200;
        QTest::newRow("27 channel 122") << 27 << 122 << 0;
        QTest::newRow("28 DCA 32") << 28 << 32 << 0;
        QTest::newRow("29 DCA 32") << 29 << 0 << 32;
        QTest::newRow("29 channel 150") << 29 << 150 << 1;
        QTest::newRow("30 DCA 32") << 30 << 32 << 0;
        QTest::newRow("33 unhandled") << 33 << 0 << 0;
        QTest::newRow("11 unhandled") << 11 << 0 << 0;
    }
    // Refusal covers both directions: the write must leave the state as it was, and a read of the
    // same address must give 0 rather than memory beyond the table.
    void outOfRangeRefused()
    {
        QFETCH(int, param);
        QFETCH(int, channel);
        QFETCH(int, mix);
        LogCapture log;
        const QByteArray before = Snapshot(f->live());
        // With all bits set, a stray write into a zero field or a clear bit would change the
        // snapshot.
        send(UBYTE(param), UBYTE(channel), UBYTE(mix), 0xFFFF);
        QCOMPARE(Snapshot(f->live()), before);
        QCOMPARE(spy->got.size(), 0);
        QVERIFY(log.lines().size() >= 1);
        QCOMPARE(int(f->mixer->GetNVValueForParam(UWORD(channel), UBYTE(mix), UBYTE(param), nullptr)), 0);
    }

    // All on/off and all pre/post store nothing; accepted when the mix has no
    // such switch or the value is 0 or 1.
    void allSwitches_data()
    {
        QTest::addColumn<int>("param");
        QTest::addColumn<int>("mix");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("31 aux value 1") << 31 << 16 << 1 << true;
        QTest::newRow("31 aux value 2") << 31 << 16 << 2 << false;
        // Mix 32 is a main, which has no all-on switch, so the value is not checked and 2 passes.
        QTest::newRow("31 main value 2") << 31 << 32 << 2 << true;
        QTest::newRow("32 aux value 0") << 32 << 16 << 0 << true;
        QTest::newRow("32 aux value 7") << 32 << 16 << 7 << false;
        // FX sends have the pre/post switch as the auxes do, so 7 is refused here but passes for
        // group 0 below.
        QTest::newRow("32 FX send value 7") << 32 << 35 << 7 << false;
        QTest::newRow("32 group value 7") << 32 << 0 << 7 << true;
    }
    void allSwitches()
    {
        QFETCH(int, param);
        QFETCH(int, mix);
        QFETCH(int, value);
        QFETCH(bool, accepted);
        const QByteArray before = Snapshot(f->live());
        send(UBYTE(param), 0, UBYTE(mix), UWORD(value));
        QCOMPARE(Snapshot(f->live()), before);
        // Nothing is stored in either case, so the message reaching the spy is the one visible
        // sign of acceptance.
        QCOMPARE(spy->got.size(), accepted ? 1 : 0);
    }

    // Linking input pair 2 (channels 4 and 5), then unlinking it.
    void linkAndUnlinkPair()
    {
        sNVData& s = f->live();
        cCMNetMessage initMsg = BaseParam(PARAM_BASE_INIT, 0);
        // Sent while the link bit for this pair has not been set yet; the update further down is
        // what must bring the link into effect.
        f->mixer->EntrypointBaseParamMessage(initMsg);
        for (int m = 0; m < NV_NUM_SEND_SLOTS; ++m)
        {
            // The level differs in every slot, so a copy into the wrong slot would show. The four
            // values are level, pan, flags and extra.
            s.sends[4][m] = {UWORD(0x7000 + m), 10, NV_SEND_FLAG_ASSIGNED, 0};
            s.sends[5][m] = {UWORD(0x6000 + m), 60, NV_SEND_FLAG_PRE | NV_SEND_FLAG_ASSIGNED, 0x40};
        }
        // The left channel of the next pair, as a control: its values must survive the fix-up.
        s.sends[6][0] = {0x1234, 5, 3, 0};

        // Bit n of stereo stands for channels 2n and 2n+1, so bit 2 is the pair 4 and 5.
        s.mixerConfig.stereo[0] |= 1u << 2;
        cCMNetMessage update = BaseParam(1, NV_UPDATE_MIXERCONFIG);
        f->mixer->EntrypointBaseParamMessage(update);
        for (int m = 0; m < NV_NUM_SEND_SLOTS; ++m)
        {
            // Linking centres the pan on both sides; the left keeps its levels, while the right
            // loses level and flags but keeps its extra field.
            QCOMPARE(int(s.sends[4][m].pan), 37);
            QCOMPARE(int(s.sends[4][m].level), 0x7000 + m);
            QCOMPARE(int(s.sends[5][m].level), 0);
            QCOMPARE(int(s.sends[5][m].pan), 37);
            QCOMPARE(int(s.sends[5][m].flags), 0);
            QCOMPARE(int(s.sends[5][m].extra), 0x40);
        }
        QCOMPARE(int(s.sends[6][0].level), 0x1234);  // another pair untouched

        // Unlinking: the saved words still say linked until a show recall.
        cCMNetMessage recallMsg = BaseParam(PARAM_BASE_SHOW_RECALL, 1);
        // Must come while the link bit is still set, before it is cleared for the unlink step.
        f->mixer->EntrypointBaseParamMessage(recallMsg);
        s.channels[4].hpf = {0x3000, 2, 1};
        s.channels[4].gate.threshold = 0x4444;
        s.channels[4].flags = NV_CHANNEL_FLAG_POLARITY | NV_CHANNEL_FLAG_SAFE;
        s.channels[4].directOutLevel = 0x5555;
        std::memcpy(s.channels[4].name, "LEFT", 5);
        // Overwrites the right channel's flags with the mute alone, so polarity and safe can only
        // have come from the left if they appear there afterwards.
        s.channels[5].flags = NV_CHANNEL_FLAG_MUTE;
        s.channels[4].sendSource = 3;
        for (int m = 0; m < NV_NUM_SEND_SLOTS; ++m)
            s.sends[4][m] = {UWORD(0x7100 + m), 20, NV_SEND_FLAG_PRE, 9};
        s.mixerConfig.stereo[0] &= ~(1u << 2);
        f->mixer->EntrypointBaseParamMessage(update);
        for (int m = 0; m < NV_NUM_SEND_SLOTS; ++m)
        {
            // The pan of 20 is not copied: both sides return to the centre, while level, flags and
            // extra reach the right channel from the left.
            QCOMPARE(int(s.sends[4][m].pan), 37);
            QCOMPARE(int(s.sends[5][m].level), 0x7100 + m);
            QCOMPARE(int(s.sends[5][m].pan), 37);
            QCOMPARE(int(s.sends[5][m].flags), int(NV_SEND_FLAG_PRE));
            QCOMPARE(int(s.sends[5][m].extra), 9);
        }
        QCOMPARE(int(s.channels[5].hpf.freq), 0x3000);
        QCOMPARE(int(s.channels[5].gate.threshold), 0x4444);
        QCOMPARE(int(s.channels[5].directOutLevel), 0x5555);
        // Polarity and the safe come across; the mute and the name stay.
        QCOMPARE(int(s.channels[5].flags), int(NV_CHANNEL_FLAG_POLARITY | NV_CHANNEL_FLAG_MUTE | NV_CHANNEL_FLAG_SAFE));
        QVERIFY(std::strcmp(s.channels[5].name, "LEFT") != 0);
        // The send source of 3 set on the left channel must not travel with the other settings.
        QCOMPARE(int(s.channels[5].sendSource), 0);
    }

    // Only a mixer-configuration update applies link changes.
    void otherUpdatesLeaveSendsAlone()
    {
        // The link bit is set as in the test above, but the update names the scene, so the right
        // channel's level must not be cleared.
        sNVData& s = f->live();
        s.sends[5][0] = {0x6000, 60, 3, 0};
        s.mixerConfig.stereo[0] |= 1u << 2;
        cCMNetMessage update = BaseParam(1, NV_UPDATE_SCENE);
        f->mixer->EntrypointBaseParamMessage(update);
        QCOMPARE(int(s.sends[5][0].level), 0x6000);
    }

    // Pair 61 would be channels 122 and 123, past the last channel 121, so the call must log and
    // write nothing. Pair 60 then proves that the limit does not cut off the last valid pair.
    void pairTooHigh()
    {
        LogCapture log;
        const QByteArray before = Snapshot(f->live());
        f->mixer->FixInputStereo(61, true);
        QVERIFY(log.contains("FixInputStereo Channel 122 too high!"));
        QCOMPARE(Snapshot(f->live()), before);
        f->mixer->FixInputStereo(60, true);  // 120 and 121 are the last pair
        QCOMPARE(int(f->live().sends[121][0].pan), 37);
    }

    // Any NV update turns send source 1 of a laid-out mix into 2.
    void sendSourceOneBecomesTwo()
    {
        sNVData& s = f->live();
        s.channels[88].sendSource = 1;
        s.channels[107].sendSource = 1;
        s.channels[76].sendSource = 1;  // no fifth group in this layout
        s.channels[5].sendSource = 1;   // not a mix
        // A show update is enough here, unlike the link fix-ups, which wait for a
        // mixer-configuration update.
        cCMNetMessage update = BaseParam(1, NV_UPDATE_SHOW);
        f->mixer->EntrypointBaseParamMessage(update);
        QCOMPARE(int(s.channels[88].sendSource), 2);
        QCOMPARE(int(s.channels[107].sendSource), 2);
        QCOMPARE(int(s.channels[76].sendSource), 1);
        QCOMPARE(int(s.channels[5].sendSource), 1);
    }
};

QTEST_MAIN(tst_mixerrecipient)
#include "tst_mixerrecipient.moc"
