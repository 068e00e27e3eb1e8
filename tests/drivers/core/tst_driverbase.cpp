// Driver registrations: the record that makes each one idempotent, the three
// system listeners of value drivers, what reaches OtherCMNetMessage, and
// drivers that outlive their hub.
#include <QtTest>

#include <algorithm>

#include "drivers/core/commondriverbase.h"
#include "drivers/core/kodriverbase.h"
#include "drivers/core/paramdriverbase.h"
#include "support/driverfixture.h"
#include "support/logcapture.h"

namespace
{
// Records what reaches it.
class cKoProbe : public cKoDriverBase
{
public:
    cKoProbe() : cKoDriverBase(CMNET_OBJ_SCAN_NONE) {}
    // Replaces the base class handling entirely, so got counts exactly the deliveries made to this
    // driver.
    void EntrypointMessage(cCMNetMessage& msg) override { got.append(Bytes(msg)); }
    QList<QByteArray> got;
};

// Counts refreshes; claims nothing.
class cCommonProbe : public cCommonDriverBase
{
public:
    cCommonProbe() : cCommonDriverBase(CMNET_OBJ_SCAN_NONE) {}
    // Counts forced and unforced refreshes alike.
    void UpdateFromNV(bool force) override { ++updates; }
    // Returning false leaves the message unclaimed, so the base class goes on to decide by
    // destination and parameter whether to refresh. That decision is what the tests observe
    // through updates.
    bool HandleParamMessage(UBYTE* data) override
    {
        ++handled;
        return false;
    }
    int updates = 0;
    int handled = 0;
};

// What each cCommonDriverBase adds at construction, as destination, parameter and channel. The
// order matters, because the tests compare the whole vector with what Listings returns.
const std::vector<sListing> kSystemListings = {
    {DEST_REGISTRY, PARAM_BASE_NV_UPDATE, 0},
    {DEST_SCENEMANAGER, PARAM_BASE_SHOW_RECALL, 0},
    {DEST_SCENEMANAGER, PARAM_BASE_SCENE_RECALL, 0},
};
}  // namespace

class tst_driverbase : public QObject
{
    Q_OBJECT

private slots:
    void registerTwiceUnregisterOnce()
    {
        DriverFixture f;
        cKoProbe d;
        d.Register(DEST_MIXER, 14, 5);
        d.Register(DEST_MIXER, 14, 5);
        // Both sides are checked: the recipient's list, which decides how often a message arrives,
        // and the driver's own record.
        QCOMPARE(f.Recipient(DEST_MIXER)->InformList(14, 5).Count(&d), size_t(1));
        QCOMPARE(int(d.Registrations().size()), 1);

        // Matches parameter 14 and channel 5. A driver listed twice would get it twice and got
        // would hold 2.
        QVERIFY(f.FromConsole(Param7(DEST_MIXER, 14, 5, 32, 0x1000)));
        QCOMPARE(d.got.size(), 1);

        d.Unregister(DEST_MIXER, 14, 5);
        QCOMPARE(f.Recipient(DEST_MIXER)->InformList(14, 5).Count(&d), size_t(0));
        QVERIFY(d.Registrations().empty());
        // The mixer still accepts the message, but the driver is no longer told, so the count
        // stays at 1.
        QVERIFY(f.FromConsole(Param7(DEST_MIXER, 14, 5, 32, 0x2000)));
        QCOMPARE(d.got.size(), 1);
        // Not registered: harmless, nothing removed.
        d.Unregister(DEST_MIXER, 14, 5);
        d.UnregisterAllChannels(DEST_MIXER, 14);
        QVERIFY(f.Listings(&d).empty());
    }

    void allChannelRegistrationIsIdempotent()
    {
        DriverFixture f;
        cKoProbe d;
        d.RegisterAllChannels(DEST_MIXER, 12);
        d.RegisterAllChannels(DEST_MIXER, 12);
        // An all-channel registration shows up with channel -1, and once only in spite of the two
        // calls.
        QCOMPARE(f.Listings(&d), (std::vector<sListing>{{DEST_MIXER, 12, -1}}));
        // A message on any channel reaches it once.
        QVERIFY(f.FromConsole(Param7(DEST_MIXER, 12, 9, 0, 1)));
        QCOMPARE(d.got.size(), 1);
        d.UnregisterAllChannels(DEST_MIXER, 12);
        QVERIFY(f.Listings(&d).empty());
    }

    void recordIsOrderedByKindDestinationParameterChannel()
    {
        DriverFixture f;
        cKoProbe d;
        d.RegisterAllChannels(DEST_REGISTRY, 4);
        d.Register(DEST_MIXER, 14, 7);
        d.Register(DEST_MIXER, 14, 2);
        d.Register(DEST_REGISTRY, 8, 2);
        // Fields are kind, destination, parameter and channel, with kind 1 for all channels. The
        // all-channel entry was made first yet sorts last, because kind is compared first; within
        // the mixer entries channel 2 comes before 7, although 7 was registered earlier.
        const std::vector<sDriverRegistration> expected = {
            {0, DEST_REGISTRY, 8, 2},
            {0, DEST_MIXER, 14, 2},
            {0, DEST_MIXER, 14, 7},
            {1, DEST_REGISTRY, 4, 0},
        };
        QVERIFY(d.Registrations() == expected);
    }

    void unregisterAllLeavesOnlySystemListeners()
    {
        DriverFixture f;
        // Created on the heap so that it can be deleted in the middle of the test and the lists
        // searched afterwards.
        auto* d = new cCommonProbe;
        QCOMPARE(f.Listings(d), kSystemListings);
        d->Register(DEST_MIXER, 14, 5);
        d->Register(DEST_REGISTRY, 4, 5);
        d->RegisterAllChannels(DEST_MIXER, 12);
        // Three system listeners plus the three registrations just made.
        QCOMPARE(int(f.Listings(d).size()), 6);

        // Removes what the record holds. The system listeners are not in the record, which is why
        // it ends up empty while three listings remain.
        d->UnregisterAll();
        QCOMPARE(f.Listings(d), kSystemListings);
        QVERIFY(d->Registrations().empty());

        // Registers again, so that the destructor has ordinary and all-channel entries to remove
        // besides the system listeners.
        d->Register(DEST_MIXER, 14, 5);
        d->RegisterAllChannels(DEST_MIXER, 12);
        // After the delete only the address is of use, to search the lists for leftovers.
        const cCMNetObject* gone = d;
        delete d;
        QVERIFY(f.Listings(gone).empty());
    }

    void systemListenersCanBeAddedAndRemovedInPairs()
    {
        DriverFixture f;
        cCommonProbe d;
        d.RegisterSystemListeners();
        // System listeners are not made idempotent by the record: the constructor's listing and
        // this extra one both count.
        QCOMPARE(f.Recipient(DEST_REGISTRY)->InformList(PARAM_BASE_NV_UPDATE, 0).Count(&d), size_t(2));
        // Each call takes away one set, so two calls are needed to undo the constructor and the
        // extra registration.
        d.UnregisterSystemListeners();
        d.UnregisterSystemListeners();
        QVERIFY(f.Listings(&d).empty());
        d.RegisterSystemListeners();  // the destructor removes this one
    }

    // Destination 0 is the registry, 2 the scene manager and 7 the mixer. Registry and scene
    // manager messages that need no refresh are passed over silently; only the mixer row, which
    // the driver does not claim, is logged.
    void otherMessage_data()
    {
        QTest::addColumn<int>("dest");
        QTest::addColumn<int>("param");
        QTest::addColumn<int>("updates");
        QTest::addColumn<bool>("logged");
        QTest::newRow("show recall") << 2 << 2 << 1 << false;
        QTest::newRow("scene recall") << 2 << 3 << 1 << false;
        QTest::newRow("scene manager 25") << 2 << 25 << 0 << false;
        QTest::newRow("library recall") << 0 << 4 << 1 << false;
        QTest::newRow("paste or reset") << 0 << 5 << 1 << false;
        QTest::newRow("strip replaced") << 0 << 8 << 1 << false;
        QTest::newRow("whole-state update") << 0 << 19 << 1 << false;
        QTest::newRow("registry 6") << 0 << 6 << 0 << false;
        QTest::newRow("tick A") << 0 << 12 << 0 << false;
        QTest::newRow("tick B") << 0 << 13 << 0 << false;
        QTest::newRow("mixer") << 7 << 14 << 0 << true;
    }
    void otherMessage()
    {
        QFETCH(int, dest);
        QFETCH(int, param);
        QFETCH(int, updates);
        QFETCH(bool, logged);
        DriverFixture f;
        cCommonProbe d;
        LogCapture log;
        cCMNetMessage m = Param7(UBYTE(dest), UBYTE(param), 0, 0, 2);
        // Handed straight to the driver, past the hub, so that rows it has no registration for
        // reach it too.
        d.EntrypointMessage(m);
        // In every row the driver itself is asked first; only its refusal leads to the refresh or
        // the log line.
        QCOMPARE(d.handled, 1);
        QCOMPARE(d.updates, updates);
        QCOMPARE(log.count(QStringLiteral("Unexpected destination:%1").arg(dest)), logged ? 1 : 0);
        // Counts all lines, so an additional message with some other wording would fail as well.
        QCOMPARE(log.lines().size(), logged ? 1 : 0);
    }

    void otherTypesAndShortMessagesChangeNothing()
    {
        DriverFixture f;
        cCommonProbe d;
        LogCapture log;
        cCMNetMessage indicator = Param7(DEST_REGISTRY, PARAM_BASE_NV_UPDATE, 0, 0, 0);
        // The bytes are those of a whole-state update, but the type is not the parameter type. The
        // driver must go by the type and ignore the message without logging.
        indicator.SetType(9);
        d.EntrypointMessage(indicator);
        QCOMPARE(d.handled, 0);
        QCOMPARE(d.updates, 0);
        QVERIFY(log.lines().isEmpty());

        // Only destination, destination and parameter, three bytes. The length is checked before
        // the driver is asked, so handled stays 0 although the parameter alone would call for a
        // refresh.
        cCMNetMessage shortParam = ParamMessage(DEST_REGISTRY, {PARAM_BASE_NV_UPDATE});
        d.EntrypointMessage(shortParam);
        QCOMPARE(d.handled, 0);
        QCOMPARE(d.updates, 0);
        QCOMPARE(log.count(QStringLiteral("Unexpected Length:3")), 1);
    }

    void wholeStateUpdateFromTheConsoleRefreshes()
    {
        DriverFixture f;
        cCommonProbe d;
        // This time the message goes through the hub and finds the driver by its system listener,
        // which must result in exactly one refresh.
        QVERIFY(f.FromConsole(ParamLong(DEST_REGISTRY, PARAM_BASE_NV_UPDATE, NV_UPDATE_SCENE)));
        QCOMPARE(d.updates, 1);
    }

    // Drivers alive at exit are deleted by their dummy parent after the hub
    // is gone: they must not reach for its recipients.
    void driversDeletedAfterTheirHub()
    {
        DriverFixture f;
        auto* ko = new cKoProbe;
        ko->Register(DEST_MIXER, 14, 5);
        ko->RegisterAllChannels(DEST_MIXER, 12);
        auto* common = new cCommonProbe;
        common->Register(DEST_REGISTRY, 4, 3);
        // Fader of channel 5, mix 32, with inform index 5, registered per channel and without mix
        // filter. It adds a tick-scanned driver to the two unscanned ones.
        auto* param = new cParamDriverBase(14, DEST_MIXER, 5, 32, 5, true, false, CMNET_OBJ_SCAN_ON_TICK);
        param->RequestScan();
        f.DeleteHub();
        QVERIFY(gCMNetSystem == nullptr);
        // With no recipients left to unregister from, the driver's own record must still be
        // emptied.
        common->UnregisterAll();
        QVERIFY(common->Registrations().empty());
        // Each of the three destructors now runs without a hub, with registrations still on record
        // in ko and param.
        delete ko;
        delete common;
        delete param;
    }
};

QTEST_GUILESS_MAIN(tst_driverbase)
#include "tst_driverbase.moc"
