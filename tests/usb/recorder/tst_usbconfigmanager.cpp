// The USB configuration manager and meter model: the data rate as a pending
// choice, the file lists built from the drive's caches, the routed names,
// the meters and the strip names they are labelled with.
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "channels/strips/audiochannel.h"
#include "channels/strips/channelmanager.h"
#include "support/logcapture.h"
#include "usb/recorder/usbconfigmanager.h"
#include "usbfixture.h"

using namespace usb;

namespace
{
// Reads the rows in model order, so comparing the result checks the order and the number of
// entries as well as their texts. An empty model gives an empty list.
QStringList Texts(cMenuModel* model)
{
    QStringList out;
    for (int row = 0; row < model->items()->count(); ++row)
        out << model->ItemAt(row)->buttonText();
    return out;
}

// The counterpart of Texts for the number behind each row. For the file lists this is the drive's
// slot, which can differ from the row.
QList<int> Values(cMenuModel* model)
{
    QList<int> out;
    for (int row = 0; row < model->items()->count(); ++row)
        out << model->ItemAt(row)->value();
    return out;
}

// Builds a fixed-size field as the caches take it: the name, then NUL bytes up to size. "Take" at
// 256 gets 252 of them. A name as long as the field, such as twelve letters at 12, leaves no room
// for a terminator, and a longer one would be cut.
QByteArray Record(const QByteArray& name, int size)
{
    QByteArray r = name;
    r.resize(size, '\0');
    return r;
}
}  // namespace

// Every test function gets a new hub, channel manager and USB manager, so a cache or pending
// choice left by one test can't reach the next. The dispatch and tick threads are not started
// here: reports take effect inside fromConsole and ticks are made by hand, so results can be
// compared at once without waiting.
class tst_usbconfigmanager : public QObject
{
    Q_OBJECT

    std::unique_ptr<UsbFixture> f;
    std::unique_ptr<cChannelManager> channels;
    std::unique_ptr<cUSBConfigManager> manager;

    // Fetches the recipient the hub has registered for the stereo destination, so a test can fill
    // its caches directly without a message. The cast gives null if a recipient of another type is
    // registered there.
    cKXDriveStereoRecipient* Stereo()
    {
        return dynamic_cast<cKXDriveStereoRecipient*>(f->hub.Recipient(DEST_KXDRIVE_STEREO));
    }
    cKXDriveMultitrackRecipient* Multi()
    {
        return dynamic_cast<cKXDriveMultitrackRecipient*>(f->hub.Recipient(DEST_KXDRIVE_MULTITRACK));
    }

private slots:
    void initTestCase() { UsbFixture::UsePrivateFolders(); }
    void init()
    {
        f = std::make_unique<UsbFixture>();
        // The channel manager takes a pointer into the hub and the USB manager a pointer to the
        // channel manager, so they have to be built in this order.
        channels = std::make_unique<cChannelManager>(&f->hub.Hub().BoxInfo());
        manager = std::make_unique<cUSBConfigManager>(channels.get());
        // Drops the frames collected during construction, so that a later takeFrames returns just
        // what the test itself caused.
        f->takeFrames();
    }
    void cleanup()
    {
        // Takes things down in the reverse of init: the manager goes while the channels it was
        // given still exist, and the channels go before the hub whose box info they point to.
        manager.reset();
        channels.reset();
        f.reset();
    }

    void menusAndMeters()
    {
        QCOMPARE(Texts(manager->sampleRateModel()), (QStringList{"96 kHz", "48 kHz"}));
        // Row and value agree in this menu, 96 kHz being 0 and 48 kHz 1. The data rate tests rely
        // on it when they compare the row with the driver's value.
        QCOMPARE(Values(manager->sampleRateModel()), (QList<int>{0, 1}));
        QCOMPARE(Texts(manager->playbackMode()),
                 (QStringList{"Play All", "Play Single", "Repeat All", "Repeat Single"}));
        QCOMPARE(Values(manager->playbackMode()), (QList<int>{0, 1, 2, 3}));
        QCOMPARE(manager->playbackMode()->currentIndex(), 0);
        QCOMPARE(manager->stereoRecordList()->modelName(), QString("StereoRecordList"));
        QCOMPARE(manager->stereoPlaybackList()->modelName(), QString("StereoPlaybackList"));
        QCOMPARE(manager->multiRecordList()->modelName(), QString("MultiRecordList"));

        cUSBMeterModel* meters = manager->meterDriverHolder();
        struct sExpected
        {
            cMeteringDriver* meter;
            int channel;
            int point;
        };
        // Both pairs use channels 0 and 1; what tells playback from recording is the metering
        // point, 53 against 54. Source 12 and side 2 are common to the four meters.
        for (const sExpected& e : {sExpected{meters->stereoPlyMeter1(), 0, 53},
                                   {meters->stereoPlyMeter2(), 1, 53},
                                   {meters->stereoRecMeter1(), 0, 54},
                                   {meters->stereoRecMeter2(), 1, 54}})
        {
            QCOMPARE(int(e.meter->MeterSource()), 12);
            QCOMPARE(e.meter->ChannelIndex(), e.channel);
            QCOMPARE(e.meter->MeteringPoint(), e.point);
            QCOMPARE(int(e.meter->Side()), 2);
        }
        QCOMPARE(meters->multiTrackRecordMeters()->count(), 32);
        QCOMPARE(meters->multiTrackPlayMeters()->count(), 32);
        // The multitrack meters follow the same split of points, 54 for recording and 53 for
        // playback, with meter i of the record list on channel i.
        for (int i = 0; i < 32; ++i)
        {
            QCOMPARE(meters->multiTrackRecordMeters()->items().at(i)->ChannelIndex(), i);
            QCOMPARE(meters->multiTrackRecordMeters()->items().at(i)->MeteringPoint(), 54);
            QCOMPARE(meters->multiTrackPlayMeters()->items().at(i)->MeteringPoint(), 53);
            QCOMPARE(int(meters->multiTrackPlayMeters()->items().at(i)->Side()), 2);
        }
        // The value in these name lists is not a row number: all 32 playback rows carry 0 and all
        // 32 record rows carry 1, which tells the two lists apart.
        QCOMPARE(Values(meters->playbackMeterNames()), QList<int>(32, 0));
        QCOMPARE(Values(meters->recordMeterNames()), QList<int>(32, 1));
        QCOMPARE(meters->inputRoutedNames()->items()->count(), 48);
        QCOMPARE(meters->outputRoutedNames()->items()->count(), 48);
    }

    void mixerConfigurationReSetsTheStereoMeters()
    {
        cUSBMeterModel* meters = manager->meterDriverHolder();
        // The signal is emitted by hand in place of a real change of the mixer. Afterwards the
        // stereo meters must still have the channel, point and side they were built with.
        emit channels->mixerConfigChanged();
        QCOMPARE(meters->stereoRecMeter2()->ChannelIndex(), 1);
        QCOMPARE(meters->stereoRecMeter2()->MeteringPoint(), 54);
        QCOMPARE(int(meters->stereoPlyMeter1()->Side()), 2);
    }

    void dataRateIsAPendingChoice()
    {
        QCOMPARE(manager->sample48kDriver()->value(), UWORD(0));
        QCOMPARE(manager->sampleRateModel()->currentIndex(), 0);
        QSignalSpy modified(manager.get(), &cUSBConfigManager::cacheModifiedChanged);
        manager->setSampleRateIndex(1);
        QVERIFY(manager->cacheModified());
        manager->resetCache();
        QVERIFY(!manager->cacheModified());
        QCOMPARE(manager->sampleRateModel()->currentIndex(), 0);
        // One signal for the choice becoming pending and one for resetCache dropping it.
        QCOMPARE(modified.count(), 2);

        manager->setSampleRateIndex(1);
        manager->applyCache();
        QVERIFY(!manager->cacheModified());
        // applyCache ends the pending state at once, but the frame is collected after tick A. Its
        // fifth byte, 01, is the 48 kHz value chosen above.
        f->hub.TickA();
        QCOMPARE(f->takeFrames(), QStringList{"F7 19 19 12 01 00 00 00"});
    }

    void consoleChangeSelectsAndDropsThePendingChoice_data()
    {
        // Both rows must end in the same state: a rate reported by the console wins whether or not
        // the user had a choice waiting.
        QTest::addColumn<bool>("pending");
        QTest::newRow("nothing pending") << false;
        QTest::newRow("48 kHz pending") << true;
    }
    void consoleChangeSelectsAndDropsThePendingChoice()
    {
        QFETCH(bool, pending);
        if (pending)
            manager->setSampleRateIndex(1);
        QCOMPARE(manager->cacheModified(), pending);
        // These are the seven bytes that follow F7 in the frame sent for 48 kHz, so the console's
        // report and the app's command share one layout. The fourth byte is the rate: 01 here, 00
        // in the report further down.
        f->fromConsole("1919120100 0000");
        QCOMPARE(manager->sample48kDriver()->value(), UWORD(1));
        QCOMPARE(manager->sampleRateModel()->currentIndex(), 1);
        QVERIFY(!manager->cacheModified());
        f->fromConsole("1919120000 0000");
        QCOMPARE(manager->sampleRateModel()->currentIndex(), 0);
        QVERIFY(!manager->cacheModified());
    }

    void listsHoldTheValidSlotsWhileTheKeyIsIn()
    {
        f->fromConsole(DriveStatus(0x04));
        QVERIFY(manager->kxDriveStereoDriver()->kxDriveUSBKey());
        // Slots 2 to 4 are left empty on purpose. The list must skip them, so row 2 shows "Take 5"
        // with value 5, and the value is what identifies the file when it is opened.
        for (int slot : {0, 1, 5})
            QVERIFY(
                Stereo()->mRecordings.SetItem(Record("Take " + QByteArray::number(slot), 256).constData(), 256, slot));
        QVERIFY(Stereo()->mPlaylist.SetItem(Record("Gig \xC3\xA9t\xC3\xA9", 256).constData(), 256, 2));
        QVERIFY(Multi()->mFiles.SetItem(Record("ABCDEFGHIJKL", 12).constData(), 12, 3));
        // SetItem writes to the recipient's cache behind the manager's back, so each list has to
        // be rebuilt explicitly before it is read.
        manager->UpdateStereoRecordingFileCacheFromDriver();
        manager->UpdateStereoPlaylistFileCacheFromDriver();
        manager->UpdateMultiRecordingFileCacheFromDriver();
        QCOMPARE(Texts(manager->stereoRecordList()), (QStringList{"Take 0", "Take 1", "Take 5"}));
        QCOMPARE(Values(manager->stereoRecordList()), (QList<int>{0, 1, 5}));
        QCOMPARE(Texts(manager->stereoPlaybackList()), QStringList{QString::fromUtf8("Gig été")});
        QCOMPARE(Values(manager->stereoPlaybackList()), QList<int>{2});
        // Eleven characters survive in a whole-list record's 12-byte field.
        QCOMPARE(Texts(manager->multiRecordList()), QStringList{"ABCDEFGHIJK"});
        QCOMPARE(Values(manager->multiRecordList()), QList<int>{3});

        // A chunk from the console rebuilds the list through the driver.
        f->fromConsole(QByteArray::fromHex("1A1A1101000000") + "Take 2" + QByteArray(1, 0));
        // No update call is needed this time: the chunk fills slot 2, and the new entry appears
        // between 1 and 5 because the list follows slot order, not order of arrival.
        QCOMPARE(Values(manager->stereoRecordList()), (QList<int>{0, 1, 2, 5}));
    }

    void listsAreEmptyWithoutTheKey()
    {
        // The caches are filled before any drive status has arrived, so the empty lists below come
        // from the missing key and not from missing data.
        Stereo()->mRecordings.SetItem(Record("Take", 256).constData(), 256, 0);
        Stereo()->mPlaylist.SetItem(Record("Take", 256).constData(), 256, 0);
        Multi()->mFiles.SetItem(Record("Take", 12).constData(), 12, 0);
        manager->UpdateStereoRecordingFileCacheFromDriver();
        manager->UpdateStereoPlaylistFileCacheFromDriver();
        manager->UpdateMultiRecordingFileCacheFromDriver();
        QCOMPARE(manager->stereoRecordList()->items()->count(), 0);
        QCOMPARE(manager->stereoPlaybackList()->items()->count(), 0);
        QCOMPARE(manager->multiRecordList()->items()->count(), 0);

        f->fromConsole(DriveStatus(0x04));
        QCOMPARE(manager->stereoRecordList()->items()->count(), 0);  // nothing announced yet
        // The cached name survived the time without a key, so one rebuild after the key arrives is
        // enough to show it.
        manager->UpdateStereoRecordingFileCacheFromDriver();
        QCOMPARE(manager->stereoRecordList()->items()->count(), 1);
        // The key goes: every list is emptied at once.
        f->fromConsole(DriveStatus(0x00));
        QCOMPARE(manager->stereoRecordList()->items()->count(), 0);
    }

    void inputNamesRefreshOnlyTheInputList()
    {
        // (26, 29): count 2, then 13-byte fields.
        QByteArray message =
            QByteArray::fromHex("1A1A1D03000000") + Record("Vox", 13) + Record("Gtr", 13) + Record("S\xC3\xA4nger", 13);
        f->fromConsole(message);
        cUSBMeterModel* meters = manager->meterDriverHolder();
        // Three fields were sent, so rows 0 to 2 take their names and row 3 stays empty.
        QCOMPARE(Texts(meters->inputRoutedNames()).mid(0, 4),
                 (QStringList{"Vox", "Gtr", QString::fromUtf8("Sänger"), ""}));
        // All 48 output rows must still be blank, which shows the input message did not touch the
        // other list.
        QCOMPARE(Texts(meters->outputRoutedNames()), QStringList(48, QString()));
        message = QByteArray::fromHex("1A1A1C01000000") + Record("Main L", 13);
        f->fromConsole(message);
        QCOMPARE(Texts(meters->outputRoutedNames()).first(), QString("Main L"));
        // The reverse check: an output message leaves the input names from the first message in
        // place.
        QCOMPARE(Texts(meters->inputRoutedNames()).mid(0, 3), (QStringList{"Vox", "Gtr", QString::fromUtf8("Sänger")}));
    }

    void stripNames_data()
    {
        // The column pair is the label for two neighbouring strips and single the label for the
        // first alone.
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("stereo");
        QTest::addColumn<QString>("pair");
        QTest::addColumn<QString>("single");
        QTest::newRow("two named mono strips") << "Vox"
                                               << "Gtr" << false << "Vox/Gtr"
                                               << "Vox";
        // The first strip decides: without a name there, the pair falls back to "Ip1/2" even
        // though the second is called "Gtr".
        QTest::newRow("first unnamed") << ""
                                       << "Gtr" << false << "Ip1/2"
                                       << "Ip1";
        QTest::newRow("stereo strip") << "Keys"
                                      << "" << true << "Keys"
                                      << "Keys";
    }
    void stripNames()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, stereo);
        QFETCH(QString, pair);
        QFETCH(QString, single);
        cAudioChannel* left = channels->GetAudioChannelByIndex(0);
        QVERIFY(left);
        left->setChannelName(first);
        channels->GetAudioChannelByIndex(1)->setChannelName(second);
        if (stereo)
        {
            // The inner braces release the lock as soon as the strip is stereo, before any name is
            // looked up.
            cCMNetLocker lock;
            left->SetStereo(true);
        }
        cUSBMeterModel* meters = manager->meterDriverHolder();
        QCOMPARE(meters->GetStereoChannelName(0), pair);
        // Asking by the second channel gives the same label as asking by the first, so an odd
        // index is taken back to its pair: 1 belongs to 0 and 1.
        QCOMPARE(meters->GetStereoChannelName(1), pair);
        QCOMPARE(meters->GetChannelName(0), single);
    }

    void unknownStripLogsAndGivesNothing()
    {
        // The capture has to exist before the lookups, or their messages would be missed. Each
        // lookup must log once and return an empty name.
        LogCapture log;
        cUSBMeterModel* meters = manager->meterDriverHolder();
        QCOMPARE(meters->GetChannelName(200), QString());
        QCOMPARE(meters->GetStereoChannelName(200), QString());
        QCOMPARE(log.count("cUSBMeterModel::GetChannelName - No AudioChannel for Ch=200"), 1);
        QCOMPARE(log.count("cUSBMeterModel::GetStereoChannelName - No AudioChannel for Ch=200"), 1);
    }
};

// The class with Q_OBJECT lives in this source file, so its generated moc code has to be included
// below for the test to link.
QTEST_MAIN(tst_usbconfigmanager)
#include "tst_usbconfigmanager.moc"
