// The FX holder of the selected FX return or send over the RO-7 template
// offline (unit 1 runs the delay program 35): the parameter list and its
// retargeting, the program name, family, descriptors and tap state per
// program type (types above the table included), the tap timers and LEDs,
// the colours, and the preset name driver.
#include <QSignalSpy>
#include <QtTest>

#include "metering/drivers/meteringdriverbase.h"
#include "processing/fx/fxholder.h"
#include "processing/holders/holderfixture.h"
#include "services/update/globalupdate.h"
#include "support/logcapture.h"

// Selects channels on the holder bench and checks how the one FX holder behind the selection
// rebinds its drivers and describes the program its unit runs. The console side is played in two
// ways: by writing the hub's live state under the lock and then announcing it, or by handing the
// hub a message. Changes made on the surface side show up as frames only after TickA. FX return n
// and FX send n both lead to unit n - 1.
class tst_fxholder : public QObject
{
    Q_OBJECT

    QTemporaryDir mStore;
    // Takes mStore by reference, so mStore must be declared first and be destroyed last.
    std::unique_ptr<HolderBench> mBench;

    // Valid only while mBench exists; tests call it after Select so that the holder is bound to
    // the unit they want.
    cFXDriverHolder* Fx() const { return mBench->Holder()->fxDriverHolder(); }
    void Select(cChannel::eUIChannelType type, int n) { mBench->Select(mBench->Audio(type, n)); }
    // The console loads program `type` into `unit`, as a library recall does.
    void LoadProgram(UBYTE unit, UBYTE type)
    {
        // The lock covers both the write and the notification. The type must be stored first: the
        // message carries only the unit, so listeners can learn the new type only from the live
        // state.
        cCMNetLocker lock;
        mBench->hub->Live().fx[unit].progType = type;
        cCMNetMessage msg = Param7(DEST_REGISTRY, PARAM_BASE_LIB_RECALL, unit, 0, 0);
        mBench->hub->Recipient(DEST_REGISTRY)->InformListeners(PARAM_BASE_LIB_RECALL, unit, msg, nullptr);
    }

private slots:
    // Runs before each data row as well, so a program loaded by one row does not reach the next.
    void init()
    {
        mBench = std::make_unique<HolderBench>(mStore, "tst_fxholder");
        {
            // The racks' factory programs, as offline: unit 1 runs the delay.
            cCMNetLocker lock;
            mBench->hub->Recipient(DEST_FX)->SetNVDefaults();
        }
        // Drops what the setup may have sent, so that a test's first look at the frames shows only
        // its own.
        mBench->hub->network.clear();
    }
    void cleanup() { mBench.reset(); }

    void parameterListFollowsTheUnit()
    {
        // Return 3 is unit 2, hence channel 2 in the checks below. A program parameter is
        // addressed by parameter 12, the unit as channel and its row as mix.
        Select(cChannel::FX_RETURN, 3);
        cFXDriverHolder* fx = Fx();
        QVERIFY(fx != nullptr);
        QCOMPARE(fx->fxParamDriverList()->count(), 48);
        cParamDriver* row5 = fx->fxParamDriverList()->items().at(5);
        QCOMPARE(int(row5->GetDest()), int(DEST_FX));
        QCOMPARE(int(row5->GetParam()), 12);
        QCOMPARE(int(row5->GetChannel()), 2);
        QCOMPARE(int(row5->GetMix()), 5);
        QCOMPARE(int(fx->dryLevelDriver()->GetParam()), 13);
        QCOMPARE(int(fx->wetLevelDriver()->GetChannel()), 2);
        QCOMPARE(int(fx->progTypeDriver()->GetDest()), int(DEST_REGISTRY));
        QCOMPARE(int(fx->progTypeDriver()->GetParam()), 26);
        QCOMPARE(int(fx->presetNameDriver()->Unit()), 2);
        // 32768 is 0x8000 and 32784 is 0x8010, the off and on words of a two-way switch.
        QCOMPARE(fx->stdSwitchValues(), (QList<int>{32768, 32784}));

        // FX send 3 is the same unit: every binding stays, nothing is made.
        const QList<cParamDriver*> rows = fx->fxParamDriverList()->items();
        QObject* dry = fx->dryLevelDriver();
        QObject* name = fx->presetNameDriver();
        // The spies are set before dynamicEqDrivers and multibandDrivers are read, so the zero
        // counts below cover those first reads as well as the change of selection.
        QSignalSpy dryMade(fx, &cFXDriverHolder::dryLevelDriverChanged);
        QSignalSpy nameMade(fx, &cFXDriverHolder::presetNameDriverChanged);
        QSignalSpy typeMade(fx, &cFXDriverHolder::progTypeDriverChanged);
        QSignalSpy meterMade(fx, &cFXDriverHolder::deEsserMeterDriverChanged);
        QSignalSpy dynEqMade(fx, &cFXDriverHolder::dynamicEqDriversChanged);
        QSignalSpy multibandMade(fx, &cFXDriverHolder::multibandDriversChanged);
        QVERIFY(fx->dynamicEqDrivers() != nullptr);
        QVERIFY(fx->multibandDrivers() != nullptr);
        QCOMPARE(fx->dynamicEqDrivers()->parent(), fx);
        // Without a routing maker the holder has no back panel.
        QCOMPARE(fx->fxBackPanelDriver(), nullptr);
        Select(cChannel::FX_SEND, 3);
        // Comparing the lists compares pointers, so this fails if a driver was rebuilt even with
        // the same address.
        QCOMPARE(fx->fxParamDriverList()->items(), rows);
        QCOMPARE(int(row5->GetChannel()), 2);
        QCOMPARE(fx->dryLevelDriver(), dry);
        QCOMPARE(fx->presetNameDriver(), name);
        QCOMPARE(dryMade.count() + nameMade.count() + typeMade.count() + meterMade.count(), 0);
        QCOMPARE(dynEqMade.count() + multibandMade.count(), 0);

        // Another unit: the same objects, moved.
        Select(cChannel::FX_RETURN, 1);
        QCOMPARE(fx->fxParamDriverList()->items(), rows);
        // Only the channel changes, from 2 to 0; the row number stays 5.
        QCOMPARE(int(row5->GetChannel()), 0);
        QCOMPARE(int(row5->GetMix()), 5);
        QCOMPARE(int(fx->presetNameDriver()->Unit()), 0);
    }

    void aParameterIsSentAtTickA()
    {
        Select(cChannel::FX_RETURN, 3);
        cParamDriver* row5 = Fx()->fxParamDriverList()->items().at(5);
        // Picks whichever of two values is not the current one, because setting an equal value
        // might count as no change and send nothing.
        row5->setValue(UWORD(row5->GetValue() == 0x8020 ? 0x8030 : 0x8020));
        const UWORD sent = row5->GetValue();
        // Setting a value only marks it for sending; the frame goes out with the tick.
        QCOMPARE(mBench->Frames(), QStringList());
        mBench->hub->TickA();
        // The frame holds parameter 0C, unit 02, index 05 and the value, low byte first: 0x8020
        // becomes 20 80. Hex digits are made upper case to match the recorded frames.
        QCOMPARE(mBench->Frames(), QStringList{QStringLiteral("F7 17 17 0C 02 05 %1 %2")
                                                   .arg(sent & 0xFF, 2, 16, QLatin1Char('0'))
                                                   .arg(sent >> 8, 2, 16, QLatin1Char('0'))
                                                   .toUpper()});
    }

    void delayProgramOfUnit1()
    {
        Select(cChannel::FX_RETURN, 2);
        cFXDriverHolder* fx = Fx();
        QCOMPARE(int(fx->ProgType()), 35);
        QCOMPARE(fx->progName(), QStringLiteral("Delay"));
        QCOMPARE(fx->uiFxType(), cFXDriverHolder::DELAY);
        QVERIFY(fx->hasTapTempo());
        QCOMPARE(fx->fxParamName(0), QStringLiteral("Delay"));
        // The descriptor's range of parameter 0, 5 to 2700, comes back below as the shortest and
        // longest time the tap timer accepts.
        QCOMPARE(int(fx->fxParamMin(0)), 5);
        QCOMPARE(int(fx->fxParamMax(0)), 2700);
        QCOMPARE(fx->fxParamName(10), QStringLiteral("LockGlobal"));
        QVERIFY(fx->leftBpmDriver() != nullptr);
        QVERIFY(fx->rightBpmDriver() != nullptr);
        // Unit 1 again: the tempo drivers and the timer's driver must point at the selected unit.
        QCOMPARE(int(fx->leftBpmDriver()->GetChannel()), 1);
        QVERIFY(fx->leftTapTempoTimer()->driver() != nullptr);
        QCOMPARE(int(fx->leftTapTempoTimer()->driver()->GetChannel()), 1);
        QCOMPARE(int(fx->leftTapTempoTimer()->ShortestMs()), 5);
        QCOMPARE(int(fx->leftTapTempoTimer()->LongestMs()), 2700);
        QVERIFY(fx->leftTapTempoMeterDriver() != nullptr);
        QVERIFY(fx->rightTapTempoMeterDriver() != nullptr);
        QVERIFY(fx->deEsserMeterDriver() != nullptr);
    }

    // A value of a parameter reads in the unit of the current program's
    // parameter type; nothing without a parameter.
    void parameterTextsFollowTheProgram()
    {
        Select(cChannel::FX_RETURN, 2);
        cFXDriverHolder* fx = Fx();
        QCOMPARE(fx->fxParamText(0, 454), QStringLiteral("454 ms"));
        // 0x81E0 is index 0x1E0 / 16 = 30, read as 30 %. The frequency below is instead a plain
        // word, which is why fxParamStep gives 16 for parameter 3 and 0 for parameter 5.
        QCOMPARE(fx->fxParamText(3, 0x81e0), QStringLiteral("30 %"));   // Delay Regen
        QCOMPARE(fx->fxParamText(5, 21399), QStringLiteral("100 Hz"));  // DelayInHPF
        QCOMPARE(fx->fxParamText(11, 0x8060), QStringLiteral("3/4 beat"));
        QVERIFY(fx->fxParamIsSwitch(9));   // DlyLink
        QVERIFY(!fx->fxParamIsSwitch(8));  // DlyDampSlpe, a choice of two
        QCOMPARE(fx->fxParamStep(3), 16);
        QCOMPARE(fx->fxParamStep(5), 0);
        // Index 15 is inside the rack of 48 but this program has no parameter there; -1 and 48 are
        // just outside. All three give an empty text.
        QCOMPARE(fx->fxParamText(15, 5), QString());
        QCOMPARE(fx->fxParamText(-1, 5), QString());
        QCOMPARE(fx->fxParamText(48, 5), QString());
        // The selection stays the same, so the texts must follow the recall alone. Under this
        // program 0x8080 (index 8) reads 0.50 and 0x8100 (index 16) reads 1.00.
        LoadProgram(1, 29);
        QCOMPARE(fx->fxParamText(24, 0x8000), QStringLiteral("0.0 dB"));      // Trim
        QCOMPARE(fx->fxParamText(28, 0x8080), QStringLiteral("\u00d70.50"));  // Attack
        QCOMPARE(fx->fxParamText(32, 0x8100), QStringLiteral("\u00d71.00"));  // Release
        // The same index and word read 30 % under the delay program, so a descriptor kept from the
        // old program would show here.
        QCOMPARE(fx->fxParamText(3, 0x81e0), QString());                      // no parameter of the table there
    }

    void programTypes_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("family");
        QTest::addColumn<bool>("tap");
        QTest::newRow("5DRT") << 19 << "5DRT" << int(cFXDriverHolder::NONE) << false;
        // Name and family are independent: this type is called Empty Rack and still belongs to the
        // delay family with tap. Echo, below, has a family of its own and no tap.
        QTest::newRow("tap delay 6") << 6 << "Empty Rack" << int(cFXDriverHolder::DELAY) << true;
        QTest::newRow("hall") << 3 << "Hall" << int(cFXDriverHolder::REVERB) << false;
        QTest::newRow("multiband 3") << 30 << "MultiBCThree" << int(cFXDriverHolder::MULTI_BAND_3) << false;
        QTest::newRow("echo") << 36 << "Echo" << int(cFXDriverHolder::ECHO) << false;
        QTest::newRow("mute") << 40 << "Mute" << int(cFXDriverHolder::NONE) << false;
        // Above the table: no name, no descriptor, no family, no tap.
        QTest::newRow("type 41") << 41 << "" << int(cFXDriverHolder::NONE) << false;
        QTest::newRow("type 200") << 200 << "" << int(cFXDriverHolder::NONE) << false;
        // The largest value the UBYTE type can hold; the lookup must be bounded for everything
        // above 40.
        QTest::newRow("type 255") << 255 << "" << int(cFXDriverHolder::NONE) << false;
    }
    void programTypes()
    {
        QFETCH(int, type);
        QFETCH(QString, name);
        QFETCH(int, family);
        QFETCH(bool, tap);
        Select(cChannel::FX_RETURN, 2);
        cFXDriverHolder* fx = Fx();
        QSignalSpy familyChanged(fx, &cFXDriverHolder::uiFxTypeChanged);
        LoadProgram(1, UBYTE(type));
        // One signal per load, even when the family stays the same: type 6 is a delay, as is
        // program 35, which the unit ran before.
        QCOMPARE(familyChanged.count(), 1);
        QCOMPARE(fx->progName(), name);
        QCOMPARE(int(fx->uiFxType()), family);
        QCOMPARE(fx->hasTapTempo(), tap);
        if (name.isEmpty())
        {
            // Covers every row of the rack, since a lookup past the table could give a stray name
            // or range at any one of them.
            for (int i = 0; i < 48; ++i)
            {
                QCOMPARE(fx->fxParamName(i), QString());
                QCOMPARE(int(fx->fxParamMax(i)), 0);
            }
        }
    }

    void descriptorIndexOutsideTheRack_data()
    {
        QTest::addColumn<int>("index");
        // The values next to both ends, one far above, and INT_MIN, which breaks a check that
        // negates the index or tests only the upper end.
        for (int index : {-1, 48, 1000, INT_MIN})
            QTest::newRow(qPrintable(QString::number(index))) << index;
    }
    void descriptorIndexOutsideTheRack()
    {
        QFETCH(int, index);
        Select(cChannel::FX_RETURN, 2);
        QCOMPARE(Fx()->fxParamName(index), QString());
        QCOMPARE(int(Fx()->fxParamMin(index)), 0);
        QCOMPARE(int(Fx()->fxParamMax(index)), 0);
    }

    void anInputDropsTheTapStateOnly()
    {
        Select(cChannel::FX_RETURN, 2);
        cFXDriverHolder* fx = Fx();
        QVERIFY(fx->hasTapTempo());
        QSignalSpy leftMeter(fx, &cFXDriverHolder::leftTapTempoMeterDriverChanged);
        // An input has no FX unit. The tap state and its meters go, while the program name and the
        // parameter drivers stay on unit 1, the last one selected.
        Select(cChannel::INPUT, 1);
        QVERIFY(!fx->hasTapTempo());
        QCOMPARE(fx->leftTapTempoMeterDriver(), nullptr);
        QCOMPARE(fx->rightTapTempoMeterDriver(), nullptr);
        // The loss of the meter is announced once, so that bindings let go of the old pointer.
        QCOMPARE(leftMeter.count(), 1);
        QVERIFY(!fx->leftTapTempoLedOn());
        QCOMPARE(fx->progName(), QStringLiteral("Delay"));
        QCOMPARE(int(fx->fxParamDriverList()->items().at(0)->GetChannel()), 1);
    }

    void colours_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<QColor>("colour");
        // Fully transparent, which is how a family without a colour is told from an opaque black.
        const QColor none(0, 0, 0, 0);
        QTest::newRow("NONE") << 0 << none;
        QTest::newRow("REVERB") << 1 << QColor(70, 0, 100);
        QTest::newRow("DELAY") << 2 << QColor(35, 75, 131);
        QTest::newRow("FLANGE") << 3 << QColor(186, 68, 179);
        QTest::newRow("CHORUS") << 4 << QColor(136, 211, 214);
        QTest::newRow("ADT") << 5 << QColor(76, 76, 76);
        QTest::newRow("SYMP_CHORUS") << 6 << QColor(57, 59, 59);
        QTest::newRow("GATED_VERB") << 7 << QColor(31, 31, 31);
        QTest::newRow("PHASER") << 8 << QColor(117, 117, 117);
        for (int family : {9, 10, 11, 12})
            QTest::newRow(qPrintable(QString::number(family))) << family << none;
        QTest::newRow("GRAVEX") << 13 << QColor(117, 117, 117);
        QTest::newRow("ECHO") << 15 << QColor(117, 117, 117);
        QTest::newRow("16") << 16 << none;
    }
    void colours()
    {
        QFETCH(int, family);
        QFETCH(QColor, colour);
        Select(cChannel::FX_RETURN, 1);
        // The cast lets the rows pass numbers that have no colour of their own, such as 16.
        const QColor got = Fx()->colorFromUIFxType(cFXDriverHolder::eUIFxType(family));
        // rgba() includes the alpha, so transparent black and opaque black differ here.
        QCOMPARE(got.rgba(), colour.rgba());
    }

    void globalTapDrivesTheMonitorTempo()
    {
        Select(cChannel::FX_RETURN, 2);
        cQtTapTempoTimer* timer = Fx()->globalTapTempoTimer();
        cParamDriver* driver = timer->driver();
        QVERIFY(driver != nullptr);
        QCOMPARE(int(driver->GetDest()), int(DEST_MONITOR));
        // 34 is 0x22, the parameter byte in the frame expected below.
        QCOMPARE(int(driver->GetParam()), 34);
        QCOMPARE(int(driver->GetChannel()), 0);
        QCOMPARE(int(timer->ShortestMs()), 0);
        QCOMPARE(int(timer->LongestMs()), 2000);
        qint64 now = 1000;
        // The timer reads the test's own variable, so advancing now moves its time without
        // waiting.
        timer->SetClock([&now] { return now; });
        // The first tap only starts the measurement; the second, 750 ms later, sets the value.
        timer->Tap();
        now += 750;
        timer->Tap();
        QCOMPARE(int(driver->GetValue()), 750);
        mBench->hub->TickA();
        // 750 is 0x02EE, sent low byte first as EE 02.
        QCOMPARE(mBench->Frames(), QStringList{"F7 15 15 22 EE 02 00 00"});
        // Beyond 2000 ms a tap only starts a new measurement.
        now += 2001;
        timer->Tap();
        // The gap of 2001 ms is one more than LongestMs, so the driver keeps 750.
        QCOMPARE(int(driver->GetValue()), 750);
    }

    void tapLedsLightFromMinus6dB_data()
    {
        QTest::addColumn<int>("gain");
        QTest::addColumn<bool>("lit");
        // Gains are in 1/256 dB: -6 x 256 = -1536, the lowest lit value. One step less stays dark.
        QTest::newRow("-1537") << -1537 << false;
        QTest::newRow("-1536") << -1536 << true;
        QTest::newRow("0") << 0 << true;
    }
    void tapLedsLightFromMinus6dB()
    {
        QFETCH(int, gain);
        QFETCH(bool, lit);
        Select(cChannel::FX_RETURN, 2);
        cFXDriverHolder* fx = Fx();
        QSignalSpy left(fx, &cFXDriverHolder::leftTapTempoLedOnChanged);
        QSignalSpy global(fx, &cFXDriverHolder::globalTapTempoLedOnChanged);
        // Setting the gain alone is not enough; the LED state is worked out on the global update,
        // which the test runs by hand.
        fx->leftTapTempoMeterDriver()->SetGain(GAIN(gain));
        cGlobalUpdate::Instance()->UpdateTimer();
        // One signal is expected in the dark row too, so its arrival does not mean that the LED is
        // lit; the property must be read.
        QCOMPARE(left.count(), 1);
        QCOMPARE(fx->leftTapTempoLedOn(), lit);
        QVERIFY(!fx->rightTapTempoLedOn());
        // A level on the unit's left meter must not announce a change of the global LED.
        QCOMPARE(global.count(), 0);
    }

    void presetNameFollowsTheConsole()
    {
        Select(cChannel::FX_RETURN, 2);
        cQtFXPresetNameDriver* name = Fx()->presetNameDriver();
        QSignalSpy changed(name, &cQtFXPresetNameDriver::textChanged);
        {
            cCMNetLocker lock;
            // The name is written to the live state before the message is sent, because the
            // message itself carries only zeros.
            qstrncpy(mBench->hub->Live().fx[1].name, "Slap Back", sizeof mBench->hub->Live().fx[1].name);
        }
        mBench->hub->FromConsole(Param7(DEST_LIBRARYMANAGER, 31, 0, 0, 0));
        // Nothing may have changed yet when FromConsole returns; the text arrives once the event
        // loop runs, which QTRY_COMPARE below lets happen.
        QCOMPARE(changed.count(), 0);  // queued
        QTRY_COMPARE(name->text(), QStringLiteral("Slap Back"));
        QCOMPARE(changed.count(), 1);
        // The same text again: nothing.
        mBench->hub->FromConsole(Param7(DEST_LIBRARYMANAGER, 31, 0, 0, 0));
        // Delivers the queued update first; without it the count would still be 1 simply because
        // nothing had been handled.
        QCoreApplication::processEvents();
        QCOMPARE(changed.count(), 1);
        // A full name field without its terminator stays inside the field.
        {
            cCMNetLocker lock;
            // Fills the whole field, leaving no zero byte. Reading must stop at the field's size
            // and give 17 characters, not run on into what follows.
            memset(mBench->hub->Live().fx[1].name, 'A', sizeof mBench->hub->Live().fx[1].name);
        }
        mBench->hub->FromConsole(Param7(DEST_LIBRARYMANAGER, 31, 0, 0, 0));
        QTRY_COMPARE(name->text(), QString(17, QLatin1Char('A')));
        LogCapture log;
        cCMNetMessage other = Param7(DEST_MIXER, 14, 0, 0, 0);
        // Called directly, past the hub's dispatch, to reach the branch for a foreign destination.
        // It must log the destination number and not treat the message as a name change.
        name->EntrypointMessage(other);
        QVERIFY(log.contains("Unexpected destination:7"));
    }
};

// A core application is enough: QColor needs no GUI application, and the queued text updates need
// only an event loop.
QTEST_GUILESS_MAIN(tst_fxholder)
#include "tst_fxholder.moc"
