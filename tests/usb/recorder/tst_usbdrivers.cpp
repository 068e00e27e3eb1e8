// The recorder drivers: every command's frame at the next tick A, the open
// commands' range, and the drive host's reports reaching the faces' properties
// through the hub on the real dispatch thread, read on the GUI thread.
#include <QSignalSpy>
#include <QTest>
#include <limits>

#include "support/logcapture.h"
#include "usb/recorder/kxusbdrivedriver.h"
#include "usb/recorder/usbdriverfaces.h"
#include "usbfixture.h"

using namespace usb;

// Puts the stereo, multitrack and compact drivers side by side on one hub, so a single report can
// be followed into each driver that listens for it. Command tests tick the hub by hand and compare
// directly. Report tests start the real threads, so they wait with QTRY until the dispatched
// values have reached the GUI thread.
class tst_usbdrivers : public QObject
{
    Q_OBJECT

    std::unique_ptr<UsbFixture> f;
    // Plain pointers, because the drivers must be created and deleted under the net lock. init
    // makes them and cleanup deletes them.
    cQtStereoUSBDriver* stereo = nullptr;
    cQtMultiUSBDriver* multi = nullptr;
    cQtKXUSBDriveDriver* compact = nullptr;

private slots:
    void initTestCase() { UsbFixture::UsePrivateFolders(); }
    void init()
    {
        f = std::make_unique<UsbFixture>();
        // Constructing a driver also enters its registrations in the hub, so this is done with the
        // net lock held.
        cCMNetLocker lock;
        stereo = new cQtStereoUSBDriver();
        multi = new cQtMultiUSBDriver();
        compact = new cQtKXUSBDriveDriver();
    }
    void cleanup()
    {
        // The threads stop before the drivers are deleted, so no report can be dispatched to a
        // driver that is going away. It is also called after tests that never started them.
        f->hub.StopThreads();
        {
            // The drivers go under the lock and before the hub they are registered with; the
            // braces release the lock before the fixture itself is destroyed.
            cCMNetLocker lock;
            delete stereo;
            delete multi;
            delete compact;
        }
        f.reset();
    }

    void commandsLeaveAtTheNextTick_data()
    {
        // A command is either the name of an invokable method, called by name, or a label with a
        // space in it that the test maps to a call with arguments. In the 7F frames the third byte
        // is the number of bytes after the six-byte header: 08 for most, 09 for the playback
        // modes.
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("frame");
        QTest::newRow("stereo next") << "stereoPlayCmdNext"
                                     << "7F 08 08 00 00 00 19 19 0E 04 FF 00 00 00";
        QTest::newRow("stereo record") << "stereoRecordCmdRecord"
                                       << "7F 08 08 00 00 00 19 19 0F 03 FF 00 00 00";
        QTest::newRow("multi record play/pause") << "multiRecordCmdPlayPause"
                                                 << "7F 08 08 00 00 00 19 19 11 02 FF 00 00 00";
        // The position 0x01020304 leaves with its lowest byte first, as 04 03 02 01.
        QTest::newRow("stereo position") << "stereo position"
                                         << "7F 08 08 00 00 00 19 19 0E 06 04 03 02 01";
        QTest::newRow("multi position") << "multi position"
                                        << "7F 08 08 00 00 00 19 19 10 06 04 03 02 01";
        QTest::newRow("stereo playback mode 2") << "stereo mode"
                                                << "7F 08 09 00 00 00 19 19 0E 07 02 00 00 00 00";
        QTest::newRow("multi playback mode 3") << "multi mode"
                                               << "7F 08 09 00 00 00 19 19 10 07 03 00 00 00 00";
        // 998 is 0x03E6, sent low byte first as E6 03, and the closing 01 is the playlist flag
        // passed as true. It is the highest index accepted, as 999 is refused in the range test.
        QTest::newRow("stereo open playlist 998") << "stereo open"
                                                  << "F7 19 19 0E 05 E6 03 01";
        QTest::newRow("multi open 5") << "multi open"
                                      << "F7 19 19 10 05 05 00 00";
        QTest::newRow("compact multi play 1") << "compact multi"
                                              << "F7 19 19 10 01 FF 00 00";
        // The compact driver sends the same 19 19 0F 03 FF as the stereo face's record command,
        // but in the short F7 frame instead of the 7F one.
        QTest::newRow("compact stereo record 3") << "compact stereo record"
                                                 << "F7 19 19 0F 03 FF 00 00";
    }
    void commandsLeaveAtTheNextTick()
    {
        QFETCH(QString, command);
        QFETCH(QString, frame);
        if (command == "stereo position")
            stereo->setPlaybackPosition(0x01020304);
        else if (command == "multi position")
            multi->setPlaybackPosition(0x01020304);
        else if (command == "stereo mode")
        {
            // The mode is shown and signalled during the call itself, before the tick that sends
            // it, so the user interface doesn't wait for the console.
            QSignalSpy mode(stereo, &cQtStereoUSBDriver::playbackModeChanged);
            stereo->sendPlaybackMode(2);
            QCOMPARE(stereo->playbackMode(), 2);
            QCOMPARE(mode.count(), 1);
        }
        else if (command == "multi mode")
            multi->sendPlaybackMode(3);
        else if (command == "stereo open")
            stereo->sendStereoPlayOpenCmd(true, 998);
        else if (command == "multi open")
            multi->sendMultiPlayOpenCmd(5);
        else if (command == "compact multi")
            compact->sendMultiPlayCmd(1);
        else if (command == "compact stereo record")
            compact->sendStereoRecordCmd(3);
        else
        {
            // The remaining rows name a method. invokeMethod returns false when no such method can
            // be called, so a renamed command fails here and not later as a missing frame.
            QObject* face = command.startsWith("stereo") ? static_cast<QObject*>(stereo) : multi;
            QVERIFY(QMetaObject::invokeMethod(face, command.toLatin1().constData()));
        }
        // Nothing may leave during the call, exactly one frame at the next tick A, and nothing at
        // the one after: a command is sent once and then forgotten.
        QCOMPARE(f->takeFrames(), QStringList());
        f->hub.TickA();
        QCOMPARE(f->takeFrames(), QStringList{frame});
        f->hub.TickA();
        QCOMPARE(f->takeFrames(), QStringList());
    }

    void openOutOfRangeSendsNothing_data()
    {
        // The message shows the index as 16 bits. 65536 is reported as 65535, so it is held at the
        // limit: plain cutting would turn it into 0 and open the first file. -1 is reported as
        // 65535 as well.
        QTest::addColumn<bool>("isStereo");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("error");
        QTest::newRow("stereo 999") << true << 999 << "StereoRecord Error|File Index out of range:999";
        QTest::newRow("multi 999") << false << 999 << "MultiRecord Error|Playback File Index out of range:999";
        QTest::newRow("stereo -1") << true << -1 << "StereoRecord Error|File Index out of range:65535";
        QTest::newRow("multi 65536") << false << 65536 << "MultiRecord Error|Playback File Index out of range:65535";
    }
    void openOutOfRangeSendsNothing()
    {
        QFETCH(bool, isStereo);
        QFETCH(int, index);
        QFETCH(QString, error);
        // Must be created before the call, since it collects the errors reported while it exists.
        ReportedErrors errors;
        if (isStereo)
            stereo->sendStereoPlayOpenCmd(false, index);
        else
            multi->sendMultiPlayOpenCmd(index);
        // The tick would send anything left waiting, so an empty result proves that the refused
        // command was not queued either.
        f->hub.TickA();
        QCOMPARE(f->takeFrames(), QStringList());
        QCOMPARE(errors.all(), QStringList{error});
    }

    void stereoPlayReportOfStateZeroKeepsCountAndFull()
    {
        f->hub.StartThreads();
        f->fromConsole(StatusReport(18, 3, 0, 9000, 1200, 5, true, "Take 1"));
        // Waits for the dispatch thread to deliver the report. The plain comparisons after it can
        // be immediate because the values come from that same report.
        QTRY_COMPARE(stereo->currentPlayFilename(), QString("Take 1"));
        QCOMPARE(stereo->totalPlayTime(), 9000u);
        QCOMPARE(stereo->currentPlayTime(), 1200u);
        QCOMPARE(stereo->errorCount(), 5);
        QVERIFY(stereo->kxDriveUSBFull());
        QVERIFY(stereo->stereoPlayActive());

        // State 0 means the rest of the report is not taken over. The name and times are cleared
        // instead of becoming "Other" and 7, while the error count stays 5 and the full flag stays
        // set, although the report says 9 and false.
        f->fromConsole(StatusReport(18, 0, 0, 7, 7, 9, false, "Other"));
        QTRY_COMPARE(stereo->currentPlayFilename(), QString());
        QCOMPARE(stereo->totalPlayTime(), 0u);
        QCOMPARE(stereo->currentPlayTime(), 0u);
        QCOMPARE(stereo->errorCount(), 5);
        QVERIFY(stereo->kxDriveUSBFull());
        QVERIFY(!stereo->stereoPlayActive() && !stereo->stereoPlayStopped());
    }

    void multiPlayReportArmed_data()
    {
        // Both rows report state 2. With file 0 the player counts as armed and shows the name from
        // the report; with file 7 it is not armed, its state becomes invalid and the name is made
        // from the number, "File 7".
        QTest::addColumn<int>("file");
        QTest::addColumn<bool>("armed");
        QTest::addColumn<QString>("name");
        QTest::newRow("file 7") << 7 << false << "File 7";
        QTest::newRow("file 0") << 0 << true << "Band";
    }
    void multiPlayReportArmed()
    {
        QFETCH(int, file);
        QFETCH(bool, armed);
        QFETCH(QString, name);
        f->hub.StartThreads();
        f->fromConsole(StatusReport(23, 2, ULONG(file), 100, 50, 0, false, "Band"));
        QTRY_COMPARE(multi->currentPlayFilename(), name);
        QCOMPARE(multi->multiPlayArmed(), armed);
        QCOMPARE(multi->playState(), armed ? KXDriveGlobal::UAS_ARMED : KXDriveGlobal::UAS_INVALID);
    }

    void equalReportsSignalTwiceOnStereoOnceOnMultitrack()
    {
        f->hub.StartThreads();
        QSignalSpy stereoState(stereo, &cQtStereoUSBDriver::stereoPlayStateChanged);
        QSignalSpy multiState(multi, &cQtMultiUSBDriver::multiPlayStateChanged);
        // Each player gets the same report twice. The stereo face signals for both, the multitrack
        // face just for the first, which is a change; code connected to the stereo signal must
        // therefore cope with repeats.
        for (int i = 0; i < 2; ++i)
        {
            f->fromConsole(StatusReport(18, 3, 0, 10, 1, 0, false, "A"));
            f->fromConsole(StatusReport(23, 3, 0, 10, 1, 0, false, "B"));
        }
        QTRY_COMPARE(stereoState.count(), 2);
        QTRY_COMPARE(multiState.count(), 1);
        QVERIFY(multi->multiPlayActive());
    }

    void statisticsGiveLoads_data()
    {
        // The four entries are stereo playback, stereo record, multitrack playback and multitrack
        // record, in that order. A load is the entry divided by 65535, so 65535 gives 1.0 and
        // 13107 gives 0.2, and an entry marked invalid gives 0 whatever its number.
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<float>("stereoPlayback");
        QTest::addColumn<float>("stereoRecord");
        QTest::addColumn<float>("multiPlayback");
        QTest::addColumn<float>("multiRecord");
        QTest::newRow("entry 0 valid") << Statistics({{32767, true}, {0, false}, {65535, true}, {0, true}})
                                       << 32767.0f / 65535.0f << 0.0f << 1.0f << 0.0f;
        QTest::newRow("entry 0 invalid") << Statistics({{32767, false}, {13107, true}, {0, false}, {6553, true}})
                                         << 0.0f << 13107.0f / 65535.0f << 0.0f << 6553.0f / 65535.0f;
    }
    void statisticsGiveLoads()
    {
        QFETCH(QByteArray, message);
        QFETCH(float, stereoPlayback);
        QFETCH(float, stereoRecord);
        QFETCH(float, multiPlayback);
        QFETCH(float, multiRecord);
        f->hub.StartThreads();
        // A sentinel first, so that each row's values are a change.
        f->fromConsole(Statistics({{1, true}, {1, true}, {1, true}, {1, true}}));
        // Waits on the first and the last entry, each 1/65535 and so above zero. Without this wait
        // an expected load of 0 would match the starting value before the real message had been
        // dispatched.
        QTRY_VERIFY(stereo->usbPlaybackLoad() > 0 && multi->usbRecordLoad() > 0);
        f->fromConsole(message);
        QTRY_COMPARE(stereo->usbPlaybackLoad(), stereoPlayback);
        QTRY_COMPARE(stereo->usbRecordLoad(), stereoRecord);
        QTRY_COMPARE(multi->usbPlaybackLoad(), multiPlayback);
        QTRY_COMPARE(multi->usbRecordLoad(), multiRecord);
    }

    void combinedReportsSetModeAndStates()
    {
        f->hub.StartThreads();
        // (29, 37) and (30, 34): [7] mode, [8] play state, [9] record state.
        f->fromConsole("1D1D25000000000203 02");
        f->fromConsole("1E1E22000000000104 03");
        // The bytes 02 03 02 read as mode 2, playing and record armed; 01 04 03 as mode 1, paused
        // and recording. So 2 is armed, 3 active and 4 paused, for playing and recording alike.
        QTRY_VERIFY(stereo->stereoPlayActive());
        QVERIFY(stereo->stereoRecordArmed());
        QCOMPARE(stereo->playbackMode(), 2);
        QTRY_VERIFY(multi->multiPlayPaused());
        QVERIFY(multi->multiRecordActive());
        QCOMPARE(multi->playbackMode(), 1);
    }

    void lostKeyAnnouncesEveryListEvenWhenAlreadyGone()
    {
        f->hub.StartThreads();
        QSignalSpy key(stereo, &cQtStereoUSBDriver::kxDriveUSBKeyChanged);
        QSignalSpy recordings(stereo, &cQtStereoUSBDriver::RecordingsCacheChanged);
        QSignalSpy playlist(stereo, &cQtStereoUSBDriver::PlaybackCacheChanged);
        QSignalSpy multiFiles(multi, &cQtMultiUSBDriver::RecordingsCacheChanged);
        f->fromConsole(DriveStatus(0x04));
        QTRY_VERIFY(stereo->kxDriveUSBKey());
        QTRY_VERIFY(multi->kxDriveUSBKey());
        // A key arriving does not announce any list by itself; the announcements counted below
        // come from its loss.
        QCOMPARE(recordings.count(), 0);
        // 0x0C contains the bit of 0x04 and still counts as no key, so that bit alone does not
        // make the drive ready. 0x06 below is the same case.
        f->fromConsole(DriveStatus(0x0C));
        QTRY_COMPARE(recordings.count(), 1);
        QTRY_COMPARE(multiFiles.count(), 1);
        QCOMPARE(playlist.count(), 1);
        QVERIFY(!stereo->kxDriveUSBKey());
        // Not ready again: no key change, the lists are announced again.
        f->fromConsole(DriveStatus(0x06));
        QTRY_COMPARE(recordings.count(), 2);
        QTRY_COMPARE(multiFiles.count(), 2);
        QCOMPARE(playlist.count(), 2);
        // One change when the key came and one when it went. The third status found it already
        // gone, so it adds none, although the lists were announced again.
        QCOMPARE(key.count(), 2);
    }

    void statusNamesAreUtf8()
    {
        f->hub.StartThreads();
        // The accented letter takes two bytes and the note three, so reading the name byte by byte
        // as Latin-1 would give a longer, wrong text.
        f->fromConsole(StatusReport(19, 3, 0, 60, 30, 0, false, "Caf\xC3\xA9 \xE2\x99\xAA"));
        QTRY_COMPARE(stereo->currentRecFilename(), QString::fromUtf8("Café ♪"));
        QVERIFY(stereo->stereoRecordActive());
        QCOMPARE(stereo->totalRecTime(), 60u);
        // The stereo and the compact driver both listen for report 19. Each has its own copy of
        // the name, so each gets its own wait.
        QTRY_COMPARE(compact->currentRecFilename(), QString::fromUtf8("Café ♪"));
    }

    void shortReportsRaiseNothingAndAreLoggedOnce_data()
    {
        // Each message ends before its last needed byte. The combined report, for example, has
        // nine bytes: the mode at [7] and the play state at [8] are there, but the record state at
        // [9] is not.
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("play status to byte 281") << StatusReport(18, 3, 0, 9, 9, 0, true, "x", 282);
        QTest::newRow("multi record status to byte 281") << StatusReport(24, 3, 0, 9, 9, 0, true, "x", 282);
        QTest::newRow("statistics to byte 53") << Statistics({{65535, true}, {65535, true}}).left(54);
        QTest::newRow("combined report to byte 8") << QByteArray::fromHex("1D1D25000000000303");
    }
    void shortReportsRaiseNothingAndAreLoggedOnce()
    {
        QFETCH(QByteArray, message);
        f->hub.StartThreads();
        // One signal is watched for each kind of message in the table, and one on the compact
        // driver, which also listens for the play status.
        QSignalSpy stereoState(stereo, &cQtStereoUSBDriver::stereoPlayStateChanged);
        QSignalSpy multiRecord(multi, &cQtMultiUSBDriver::multiRecordStateChanged);
        QSignalSpy load(stereo, &cQtStereoUSBDriver::usbPlaybackLoadChanged);
        QSignalSpy compactPlay(compact, &cQtKXUSBDriveDriver::stereoPlayStateChanged);
        LogCapture log;
        f->fromConsole(message);
        // A full report after it shows the dispatch has passed the short one.
        f->fromConsole(StatusReport(19, 2, 0, 1, 1, 0, false, "after"));
        // The closing report is a stereo record status, which moves none of the four watched
        // signals, so their counts can still be required to be zero.
        QTRY_COMPARE(stereo->currentRecFilename(), QString("after"));
        QCOMPARE(stereoState.count(), 0);
        QCOMPARE(multiRecord.count(), 0);
        QCOMPARE(load.count(), 0);
        QCOMPARE(compactPlay.count(), 0);
        // The length is judged once for the message and not by each driver: the play status has
        // two listeners here, yet just one line is logged.
        QCOMPARE(log.count("Unexpected Length"), 1);
    }

    // A state or mode byte outside its values is refused with a log: no
    // state, mode or time changes, on either face or the compact driver.
    void hostileStateBytesAreRefused_data()
    {
        // The values range from just past the limit, such as state 5 and mode 5, to far outside
        // it. In the combined reports one byte is bad and the others are good, for example mode 02
        // and record state 03 around play state 0x42, which is 66.
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("stereo play status state 66") << StatusReport(18, 66, 0, 9, 9, 0, true, "x");
        QTest::newRow("stereo record status state 5") << StatusReport(19, 5, 0, 9, 9, 0, true, "x");
        QTest::newRow("multi play status state 255") << StatusReport(23, 255, 0, 9, 9, 0, true, "x");
        QTest::newRow("multi record status state 128") << StatusReport(24, 128, 0, 9, 9, 0, true, "x");
        QTest::newRow("stereo modes play state 66") << QByteArray::fromHex("1D1D2500000000024203");
        QTest::newRow("multi modes record state 9") << QByteArray::fromHex("1E1E2200000000010409");
        QTest::newRow("stereo modes mode 5") << QByteArray::fromHex("1D1D2500000000050303");
        QTest::newRow("stereo playback mode 200") << QByteArray::fromHex("1A1A15C8000000");
        QTest::newRow("multi playback mode 5") << QByteArray::fromHex("1A1A1A05000000");
    }
    void hostileStateBytesAreRefused()
    {
        QFETCH(QByteArray, message);
        f->hub.StartThreads();
        QSignalSpy stereoPlay(stereo, &cQtStereoUSBDriver::stereoPlayStateChanged);
        QSignalSpy stereoRecord(stereo, &cQtStereoUSBDriver::stereoRecordStateChanged);
        QSignalSpy multiPlay(multi, &cQtMultiUSBDriver::multiPlayStateChanged);
        QSignalSpy multiRecord(multi, &cQtMultiUSBDriver::multiRecordStateChanged);
        QSignalSpy stereoMode(stereo, &cQtStereoUSBDriver::playbackModeChanged);
        QSignalSpy multiMode(multi, &cQtMultiUSBDriver::playbackModeChanged);
        QSignalSpy compactPlay(compact, &cQtKXUSBDriveDriver::stereoPlayStateChanged);
        QSignalSpy compactMulti(compact, &cQtKXUSBDriveDriver::multiPlayStateChanged);
        LogCapture log;
        f->fromConsole(message);
        // A good report after it shows the dispatch has passed the hostile one.
        f->fromConsole(StatusReport(19, 2, 0, 1, 1, 0, false, "after"));
        QTRY_COMPARE(stereo->currentRecFilename(), QString("after"));
        QCOMPARE(stereoPlay.count() + multiPlay.count() + multiRecord.count(), 0);
        // A second signal here would mean that the bad report had changed the record state too,
        // for instance from the good 03 next to play state 66.
        QCOMPARE(stereoRecord.count(), 1);  // the good report's
        // One bad byte rejects the whole combined report: the good mode 2 beside play state 66
        // must not be taken over either.
        QCOMPARE(stereoMode.count() + multiMode.count(), 0);
        QCOMPARE(compactPlay.count() + compactMulti.count(), 0);
        QCOMPARE(stereo->currentPlayFilename(), QString());
        QCOMPARE(stereo->errorCount(), 0);
        // 4 is the mode before anything was chosen or reported. It lies outside the four real
        // modes 0 to 3, so it can't be mistaken for one of them.
        QCOMPARE(stereo->playbackMode(), 4);
        QCOMPARE(multi->playbackMode(), 4);
        // At least one and not exactly one, because a report can have several listeners: a stereo
        // play status goes to the stereo face and to the compact driver, and each may refuse it.
        QVERIFY(log.count("refused") >= 1);
    }

    // From QML: a playback mode outside the four modes and a command outside
    // the command bytes are refused, never cut to another mode or command.
    void hostileCommandsFromQmlSendNothing_data()
    {
        // The values are picked so that cutting them to a byte would often give something valid:
        // 258 and -254 both become 2, and INT_MIN becomes 0. Mode 4 is the nearest value above the
        // accepted range.
        QTest::addColumn<QString>("call");
        QTest::addColumn<int>("value");
        QTest::newRow("stereo mode 4") << "stereo mode" << 4;
        QTest::newRow("stereo mode 258") << "stereo mode" << 258;
        QTest::newRow("multi mode -1") << "multi mode" << -1;
        QTest::newRow("multi mode INT_MIN") << "multi mode" << std::numeric_limits<int>::min();
        QTest::newRow("compact stereo play 258") << "compact" << 258;
        QTest::newRow("compact stereo play -254") << "compact" << -254;
        QTest::newRow("compact stereo play INT_MAX") << "compact" << std::numeric_limits<int>::max();
    }
    void hostileCommandsFromQmlSendNothing()
    {
        QFETCH(QString, call);
        QFETCH(int, value);
        LogCapture log;
        if (call == "stereo mode")
            stereo->sendPlaybackMode(value);
        else if (call == "multi mode")
            multi->sendPlaybackMode(value);
        else
            compact->sendStereoPlayCmd(value);
        // Gives a wrongly queued command its chance to leave before the frames are checked. The
        // modes must also stay at 4, since an accepted mode shows at once, before any tick.
        f->hub.TickA();
        QCOMPARE(f->takeFrames(), QStringList());
        QCOMPARE(stereo->playbackMode(), 4);
        QCOMPARE(multi->playbackMode(), 4);
        QCOMPARE(log.count("refused"), 1);
    }

    void compactDriverShowsStatesTimesAndNames()
    {
        f->hub.StartThreads();
        // Counts changes of the multitrack player through the whole test: arming is the first, the
        // reset further down the second.
        QSignalSpy multiPlay(compact, &cQtKXUSBDriveDriver::multiPlayStateChanged);
        f->fromConsole(StatusReport(18, 3, 0, 500, 20, 0, false, "Song"));
        f->fromConsole(StatusReport(23, 2, 4, 0, 0, 0, false, ""));
        f->fromConsole(StatusReport(23, 2, 4, 0, 0, 0, false, ""));
        f->fromConsole(StatusReport(24, 4, 0, 0, 0, 0, false, ""));
        QTRY_COMPARE(compact->stereoPlayState(), KXDriveGlobal::UAS_ACTIVE);
        QTRY_COMPARE(compact->multiRecordState(), KXDriveGlobal::UAS_PAUSED);
        // The report names file 4, which the multitrack face would show as invalid. The compact
        // driver takes the armed state as it comes.
        QCOMPARE(compact->multiPlayState(), KXDriveGlobal::UAS_ARMED);
        // The armed report was sent twice and signalled once, because the second brought no
        // change.
        QCOMPARE(multiPlay.count(), 1);
        QCOMPARE(compact->currentPlayFilename(), QString("Song"));
        QCOMPARE(compact->totalPlayTime(), 500u);
        QCOMPARE(compact->currentPlayTime(), 20u);
        f->fromConsole(StatusReport(18, 0, 0, 500, 20, 0, false, "Song"));
        QTRY_COMPARE(compact->stereoPlayState(), KXDriveGlobal::UAS_INVALID);
        // As on the stereo face, state 0 clears the name and time even though the report still
        // carries "Song" and 500.
        QCOMPARE(compact->currentPlayFilename(), QString());
        QCOMPARE(compact->totalPlayTime(), 0u);

        // Another console: every chip stopped at once, and the same report
        // as before the change counts again.
        f->fromConsole(StatusReport(19, 3, 0, 90, 10, 0, false, "Take 1"));
        QTRY_COMPARE(compact->currentRecFilename(), QString("Take 1"));
        // Called directly and not through the dispatch, so the results are compared without
        // waiting. It has to move each chip to stopped from a different state: invalid, active,
        // armed and paused.
        compact->ResetSlot();
        QCOMPARE(compact->stereoPlayState(), KXDriveGlobal::UAS_STOPPED);
        QCOMPARE(compact->stereoRecordState(), KXDriveGlobal::UAS_STOPPED);
        QCOMPARE(compact->multiPlayState(), KXDriveGlobal::UAS_STOPPED);
        QCOMPARE(compact->multiRecordState(), KXDriveGlobal::UAS_STOPPED);
        QCOMPARE(compact->currentRecFilename(), QString());
        QCOMPARE(compact->totalRecTime(), 0u);
        QCOMPARE(multiPlay.count(), 2);
        f->fromConsole(StatusReport(23, 2, 4, 0, 0, 0, false, ""));
        // If the driver still compared with what it had received before the reset, this equal
        // report would be dropped as no change and the chip would stay stopped.
        QTRY_COMPARE(compact->multiPlayState(), KXDriveGlobal::UAS_ARMED);
    }

    void registrationsAreTheDriversOwn()
    {
        using L = std::vector<sListing>;
        // The first two numbers identify the message, so {26, 18, 0} is the stereo play status
        // used above. The compact driver needs just the four status reports, play and record for
        // each recorder.
        QCOMPARE(f->hub.Listings(compact), (L{{26, 18, 0}, {26, 19, 0}, {26, 23, 0}, {26, 24, 0}}));
        // The comparison is exact, so a registration added to or removed from a driver has to be
        // matched here. The 29 group is the stereo face's own; its entry 37 is the combined report
        // of mode and states.
        QCOMPARE(f->hub.Listings(stereo), (L{{26, 13, 0},
                                             {26, 16, 0},
                                             {26, 17, 0},
                                             {26, 18, 0},
                                             {26, 19, 0},
                                             {26, 20, 0},
                                             {26, 21, 0},
                                             {26, 27, 0},
                                             {26, 39, 0},
                                             {29, 35, 0},
                                             {29, 36, 0},
                                             {29, 37, 0}}));
        // Messages 13, 27 and 39 are shared with the stereo face, so both faces hear them. The 30
        // group belongs to this face, with 34 as its combined report.
        QCOMPARE(f->hub.Listings(multi), (L{{26, 13, 0},
                                            {26, 22, 0},
                                            {26, 23, 0},
                                            {26, 24, 0},
                                            {26, 25, 0},
                                            {26, 26, 0},
                                            {26, 27, 0},
                                            {26, 39, 0},
                                            {30, 33, 0},
                                            {30, 34, 0}}));
    }
};

// Supplies main with an application object, whose event loop the QTRY waits run to receive what
// the dispatch thread passes to the GUI thread.
QTEST_MAIN(tst_usbdrivers)
#include "tst_usbdrivers.moc"
