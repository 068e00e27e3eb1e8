// Driver ownership: the property cleaner deletes what an owner holds, nulls
// the owner's members and tells QML first; the driver cleaner creates a
// driver once and retargets it afterwards.
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

#include "drivers/curves/faderlaw.h"
#include "drivers/faces/paramdriverfaces.h"
#include "drivers/ownership/driverholder.h"
#include "drivers/ownership/propertycleaner.h"
#include "drivers/routing/routedparamdriver.h"
#include "mirror/recipients/processing/preamprecipient.h"
#include "routingtestsupport.h"

namespace
{
constexpr UBYTE kGain = PARAM_PREAMP_GAIN;
constexpr UBYTE kLocal = ROUTING_TYPE_SOURCE_LOCAL;
constexpr UBYTE kChannelSource = ROUTING_TYPE_SINK_CH_SOURCE;

// Raised by cOuterHolder's destructor for the length of its Clean() call and read by
// cInnerHolder's destructor, so a test can tell that the inner holder died inside the outer
// clean-up.
bool gOuterCleaning = false;
}  // namespace

// An owner with three readable properties (two with a notify signal) and a
// member that no property shows.
class cOwner : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject* first READ first NOTIFY firstChanged)
    Q_PROPERTY(int plain READ plain CONSTANT)
    Q_PROPERTY(cQtRoutedParamDriver* gain READ gain NOTIFY gainChanged)
    Q_PROPERTY(QObject* quiet READ quiet CONSTANT)

public:
    // cOwner has no destructor that cleans, so a test that lets the cleaner create drivers must
    // call Clean() itself before the owner goes out of scope.
    cOwner() : mCleaner(new cDriverCleaner(this)) {}

    // The getters return the members as they stand, so a receiver of a notify signal can see
    // whether the member was already nulled.
    QObject* first() const { return mFirst; }
    int plain() const { return 1; }
    cQtRoutedParamDriver* gain() const { return mGain; }
    QObject* quiet() const { return mQuiet; }

    // Public because the tests hand the cleaner the addresses of the members below; it writes
    // through them when it creates a driver and when it nulls a slot.
    cDriverCleaner* mCleaner;
    QObject* mFirst = nullptr;
    cQtRoutedParamDriver* mGain = nullptr;
    QObject* mQuiet = nullptr;
    // With no property there is no notify signal to emit, yet Clean() must still delete the object
    // and null the member.
    QObject* mHidden = nullptr;

signals:
    void firstChanged();
    void gainChanged();
};

// A holder of one routed gain driver, cleaned in its destructor.
class cInnerHolder : public cDriverHolder
{
    Q_OBJECT
    Q_PROPERTY(cQtRoutedParamDriver* gain READ gain NOTIFY gainChanged)

public:
    explicit cInnerHolder(QObject* parent = nullptr)
        : cDriverHolder(nullptr, parent), mCleaner(new cDriverCleaner(this))
    {
    }
    ~cInnerHolder() override
    {
        cleanedInsideOuter = gOuterCleaning;
        // In the nested test the lock is already held by the test and by cOuterHolder's
        // destructor, so this is a further acquisition on the same thread.
        cCMNetLocker lock;
        // Has to run in this destructor's body: mGain still exists and the object is still a
        // cInnerHolder, so gainChanged can be emitted. By the time ~QObject runs neither is true.
        mCleaner->Clean();
    }
    void UpdateDrivers(cChannel*) override {}
    cQtRoutedParamDriver* gain() const { return mGain; }

    cDriverCleaner* mCleaner;
    cQtRoutedParamDriver* mGain = nullptr;
    // Static because the holder is already deleted when the test reads the result. A test must
    // reset it first, as it keeps its value from one holder to the next.
    static inline bool cleanedInsideOuter = false;

signals:
    void gainChanged();
};

// A holder that owns a holder through a plain property cleaner.
class cOuterHolder : public QObject
{
    Q_OBJECT
    Q_PROPERTY(cInnerHolder* inner READ inner NOTIFY innerChanged)

public:
    cOuterHolder() : mCleaner(new cPropertyCleaner(this))
    {
        mInner = new cInnerHolder;
        // Hands the inner holder over for deletion; Clean() in the destructor is what ends its
        // life.
        mCleaner->Register(&mInner);
    }
    ~cOuterHolder() override
    {
        cCMNetLocker lock;
        gOuterCleaning = true;
        // Deletes the inner holder before it returns, and that holder's destructor cleans its own
        // driver on the way. The flag must therefore stay up until this call is done.
        mCleaner->Clean();
        gOuterCleaning = false;
    }
    cInnerHolder* inner() const { return mInner; }

    cPropertyCleaner* mCleaner;
    cInnerHolder* mInner = nullptr;

signals:
    void innerChanged();
};

// The tests play the owner's part by hand and then check return values, slots and hub lists. A
// CreateOrRetarget call returns true when it created the driver and false when it moved the
// existing one, hence the negated check on a second call.
class tst_driverownership : public QObject
{
    Q_OBJECT

    std::unique_ptr<RoutingFixture> f;

private slots:
    void init() { f = std::make_unique<RoutingFixture>(); }
    // Runs after the test function has returned, so drivers held as locals are destroyed before
    // the hub they are registered with.
    void cleanup() { f.reset(); }

    void createThenRetargetRoutedDriver()
    {
        cCMNetLocker lock;
        f->patch(5, 3, kLocal);
        f->patch(6, 7, kLocal);
        cOwner owner;
        // A reference to the owner's member, so &slot is the address the cleaner records and later
        // nulls.
        cQtRoutedParamDriver*& slot = owner.mGain;
        QVERIFY(owner.mCleaner->CreateOrRetargetRoutedParamDriver(
            &slot, kGain, DEST_PREAMP, RoutingOf(5, kChannelSource), 5, CMNET_OBJ_SCAN_ON_DEMAND));
        QPointer<cQtRoutedParamDriver> created = slot;
        QVERIFY(created);
        QVERIFY(owner.mCleaner->IsRegistered(created));
        // Connected after creation, so it counts the retarget's signal alone: the source moves
        // from socket 3 to socket 7.
        QSignalSpy source(created.data(), &cQtRoutedParamDriver::sourceChanged);

        QVERIFY(!owner.mCleaner->CreateOrRetargetRoutedParamDriver(
            &slot, kGain, DEST_PREAMP, RoutingOf(6, kChannelSource), 6, CMNET_OBJ_SCAN_ON_DEMAND));
        QCOMPARE(slot, created.data());
        QCOMPARE(source.count(), 1);
        // The retarget must not add a second record for the same driver.
        QCOMPARE(owner.mCleaner->Count(), 1);

        // In the state of one created for channel 6.
        cQtRoutedParamDriver fresh(kGain, DEST_PREAMP, RoutingOf(6, kChannelSource), 6, CMNET_OBJ_SCAN_ON_DEMAND);
        // A driver built directly for channel 6 serves as the yardstick: after a retarget nothing
        // of channel 5 may be left in the registrations, source or value.
        QCOMPARE(slot->Registrations(), fresh.Registrations());
        // The sink's type sits above its 16-bit index: 0x20 is 32, the channel source type, and
        // 0006 is channel 6.
        QCOMPARE(RoutingWord(slot->GetSink()), ULONG(0x00200006));
        QCOMPARE(RoutingWord(slot->source()), RoutingWord(fresh.source()));
        QCOMPARE(slot->value(), fresh.value());
        // The preamp lists are keyed by socket, not by channel: channel 5 was patched to socket 3,
        // channel 6 to socket 7. The registry entries checked next are keyed by the inform index,
        // which moved from 5 to 6.
        QVERIFY(!f->listed(slot, DEST_PREAMP, kGain, 3));
        QVERIFY(f->listed(slot, DEST_PREAMP, kGain, 7));
        QVERIFY(f->listed(slot, DEST_REGISTRY, 5, 6));
        QVERIFY(!f->listed(slot, DEST_REGISTRY, 5, 5));

        cCMNetLocker again;
        // Needs the owner alive, since it nulls owner.mGain. The QPointer then proves that the
        // driver was deleted and not just dropped.
        owner.mCleaner->Clean();
        QVERIFY(!created);
    }

    void createThenRetargetParamDriver()
    {
        cCMNetLocker lock;
        cOwner owner;
        // A local slot that no property of the owner shows; the cleaner takes it all the same.
        cParamDriver* slot = nullptr;
        // The PEQ of input 5, inform index 32, then of input 6 with 32.
        QVERIFY(owner.mCleaner->CreateOrRetargetParamDriver(&slot, 12, DEST_PEQ, 5, 0, 32, true, false,
                                                            CMNET_OBJ_SCAN_ON_DEMAND));
        cParamDriver* created = slot;
        QVERIFY(!owner.mCleaner->CreateOrRetargetParamDriver(&slot, 12, DEST_PEQ, 6, 0, 32, true, false,
                                                             CMNET_OBJ_SCAN_ON_DEMAND));
        QCOMPARE(slot, created);
        cParamDriver fresh(12, DEST_PEQ, 6, 0, 32, true, false, CMNET_OBJ_SCAN_ON_DEMAND);
        QCOMPARE(slot->Registrations(), fresh.Registrations());
        // The registry entries stay at inform index 32, which both calls pass, while the PEQ entry
        // follows the channel from 5 to 6.
        QVERIFY(slot->IsRegistered(Entry(DEST_REGISTRY, 5, 32)));
        QVERIFY(slot->IsRegistered(Entry(DEST_REGISTRY, 4, 32)));
        QVERIFY(slot->IsRegistered(Entry(DEST_PEQ, 12, 6)));
        QVERIFY(!slot->IsRegistered(Entry(DEST_PEQ, 12, 5)));
        // Compares the hub's side as well: the lists that hold the retargeted driver must be those
        // that hold the fresh one.
        QCOMPARE(f->bench.Listings(slot), f->bench.Listings(&fresh));
        owner.mCleaner->Clean();
    }

    void positionDriversKeepTheirRangeAndLookup()
    {
        cCMNetLocker lock;
        cOwner owner;
        cCCDriver* cc = nullptr;
        cNonLinearCCDriver* fader = nullptr;
        QVERIFY(owner.mCleaner->CreateOrRetargetCCDriver(&cc, 10, 200, 13, DEST_COMP, 5, 0, 5, true, false,
                                                         CMNET_OBJ_SCAN_ON_DEMAND));
        QVERIFY(owner.mCleaner->CreateOrRetargetNonLinearCCDriver(&fader, &gFaderLawLookupTo0dB, 14, DEST_MIXER, 5, 32,
                                                                  5, true, true, CMNET_OBJ_SCAN_ON_DEMAND));
        // Range and lookup are taken at creation. These second calls pass 0 to 1000 and another
        // lookup, and the checks below expect 10 to 200 and the first lookup still in place, with
        // only the channel moved.
        QVERIFY(!owner.mCleaner->CreateOrRetargetCCDriver(&cc, 0, 1000, 13, DEST_COMP, 6, 0, 6, true, false,
                                                          CMNET_OBJ_SCAN_ON_DEMAND));
        QVERIFY(!owner.mCleaner->CreateOrRetargetNonLinearCCDriver(&fader, &gFaderLawLookup, 14, DEST_MIXER, 6, 32, 6,
                                                                   true, true, CMNET_OBJ_SCAN_ON_DEMAND));
        QCOMPARE(cc->min(), 10);
        QCOMPARE(cc->max(), 200);
        QCOMPARE(fader->GetLookup(), &gFaderLawLookupTo0dB);
        QVERIFY(cc->IsRegistered(Entry(DEST_COMP, 13, 6)));
        QVERIFY(fader->IsRegistered(Entry(DEST_MIXER, 14, 6)));
        QVERIFY(!fader->IsRegistered(Entry(DEST_MIXER, 14, 5)));
        owner.mCleaner->Clean();
    }

    void sendOnlyDriverKeepsItsRegistrations()
    {
        cCMNetLocker lock;
        cOwner owner;
        cQtScanOnlyParamDriver* pafl = nullptr;
        QVERIFY(owner.mCleaner->CreateOrRetargetScanOnlyParamDriver(&pafl, 12, DEST_MONITOR, 5, 0, true, 0, true,
                                                                    CMNET_OBJ_SCAN_ON_DEMAND));
        // A copy, since the retarget to channel 6 must leave the registrations exactly as they
        // were, channel 5 included.
        const auto before = pafl->Registrations();
        QVERIFY(!owner.mCleaner->CreateOrRetargetScanOnlyParamDriver(&pafl, 12, DEST_MONITOR, 6, 0, true, 0, true,
                                                                     CMNET_OBJ_SCAN_ON_DEMAND));
        QCOMPARE(pafl->Registrations(), before);
        QVERIFY(pafl->IsRegistered(Entry(DEST_MONITOR, 12, 5)));
        // Its message names channel 6.
        pafl->setValue(1);
        f->tickA();
        // After F7 come the destination twice, parameter 0C (12) and channel 06: sending follows
        // the retarget although listening does not.
        QCOMPARE(f->frames(), QStringList{"F7 15 15 0C 06 00 00 00"});
        owner.mCleaner->Clean();
    }

    void cleanEmptiesEverySlotInOrder()
    {
        cCMNetLocker lock;
        auto* owner = new cOwner;
        owner->mFirst = new QObject;
        owner->mQuiet = new QObject;
        owner->mHidden = new QObject;
        f->patch(5, 3, kLocal);
        // The gain driver is registered before the other slots, which matters for the order of
        // events checked below.
        QVERIFY(owner->mCleaner->CreateOrRetargetRoutedParamDriver(
            &owner->mGain, kGain, DEST_PREAMP, RoutingOf(5, kChannelSource), 5, CMNET_OBJ_SCAN_ON_DEMAND));
        QCOMPARE(owner->mCleaner->Register(&owner->mFirst), nullptr);
        QCOMPARE(owner->mCleaner->Register(&owner->mQuiet), nullptr);
        QCOMPARE(owner->mCleaner->Register(&owner->mHidden), nullptr);
        QObject* unregistered = nullptr;
        QCOMPARE(owner->mCleaner->Register(&unregistered), nullptr);  // an empty entry
        // The null slot counts too: the driver, first, quiet and hidden, and the empty entry.
        QCOMPARE(owner->mCleaner->Count(), 5);

        // Tracks the objects separately, because Clean() nulls the members.
        QPointer<QObject> first = owner->mFirst;
        QPointer<QObject> gain = owner->mGain;
        QPointer<QObject> quiet = owner->mQuiet;
        QPointer<QObject> hidden = owner->mHidden;
        // At each notify the property reads null and the object still lives.
        QStringList events;
        connect(owner, &cOwner::firstChanged, this,
                [&] { events << QStringLiteral("first %1 %2").arg(owner->first() == nullptr).arg(!first.isNull()); });
        connect(owner, &cOwner::gainChanged, this,
                [&] { events << QStringLiteral("gain %1 %2").arg(owner->gain() == nullptr).arg(!gain.isNull()); });

        owner->mCleaner->Clean();
        // The order is that of the Q_PROPERTY lines, not of registration: mGain was registered
        // first, yet firstChanged comes first. mQuiet and mHidden have no notify signal and leave
        // no event.
        QCOMPARE(events, (QStringList{"first 1 1", "gain 1 1"}));
        QVERIFY(!first && !gain && !quiet && !hidden);
        QVERIFY(owner->mFirst == nullptr && owner->mGain == nullptr && owner->mQuiet == nullptr &&
                owner->mHidden == nullptr);
        QCOMPARE(owner->mCleaner->Count(), 0);

        owner->mCleaner->Clean();  // a second run does nothing
        QCOMPARE(events.size(), 2);
        // Deleting the owner also ends the two connections, whose lambdas refer to locals of this
        // function.
        delete owner;
    }

    void slotChangedByHand()
    {
        cCMNetLocker lock;
        cOwner owner;
        owner.mFirst = new QObject;
        owner.mCleaner->Register(&owner.mFirst);
        QPointer<QObject> registered = owner.mFirst;
        auto* other = new QObject;  // the owner's own, not registered
        owner.mFirst = other;
        QSignalSpy notify(&owner, &cOwner::firstChanged);
        owner.mCleaner->Clean();
        QVERIFY(!registered);              // deleted by the second pass
        QVERIFY(owner.mFirst == nullptr);  // whose slot it nulls
        // The property no longer returned the registered object, so the cleaner found no property
        // to announce for it.
        QCOMPARE(notify.count(), 0);
        delete other;
    }

    void registerAgainReplacesTheSlot()
    {
        cOwner owner;
        auto* object = new QObject;
        QObject* a = object;
        QObject* b = object;
        QCOMPARE(owner.mCleaner->Register(&a), nullptr);
        // Records are kept per object: the second call returns the object as already known and
        // moves its record from a to b.
        QCOMPARE(owner.mCleaner->Register(&b), object);
        QCOMPARE(owner.mCleaner->Count(), 1);
        QPointer<QObject> alive = object;
        owner.mCleaner->Clean();
        QVERIFY(!alive);
        QVERIFY(b == nullptr);
        QCOMPARE(a, object);  // no longer recorded: left as it was
    }

    void takenObjectLeavesTheCleaner()
    {
        cOwner owner;
        owner.mFirst = new QObject;
        owner.mCleaner->Register(&owner.mFirst);
        owner.mQuiet = new QObject;
        owner.mCleaner->Register(&owner.mQuiet);
        // Take() is given the slot, not the object. It nulls the slot, drops the record and passes
        // ownership back to the caller.
        QObject* taken = owner.mCleaner->Take(&owner.mFirst);
        QVERIFY(taken != nullptr);
        QVERIFY(owner.mFirst == nullptr);
        QCOMPARE(owner.mCleaner->Count(), 1);
        QVERIFY(!owner.mCleaner->IsRegistered(taken));
        QCOMPARE(owner.mCleaner->Take(&owner.mFirst), nullptr);  // an empty slot gives nothing
        QPointer<QObject> alive = taken;
        owner.mCleaner->Clean();
        QVERIFY(alive);  // the caller's now
        delete taken;
    }

    void cleanerGoneWithoutCleanDeletesNothing()
    {
        QPointer<QObject> kept;
        {
            cOwner owner;
            // Given the test object as parent, so it has an owner even while no cleaner deletes
            // it.
            auto* object = new QObject(this);
            owner.mFirst = object;
            owner.mCleaner->Register(&owner.mFirst);
            kept = object;
            // Deleted without a Clean() before it: the records go, the registered object stays.
            delete owner.mCleaner;
            owner.mCleaner = nullptr;
        }
        QVERIFY(kept);
        delete kept.data();
    }

    void holdersOwningHoldersCleanInsideTheOuterLock()
    {
        cCMNetLocker lock;
        f->patch(5, 3, kLocal);
        auto* outer = new cOuterHolder;
        // Uses the inner holder's own cleaner, so the outer one knows nothing of this driver and
        // reaches it only through the inner destructor.
        QVERIFY(outer->mInner->mCleaner->CreateOrRetargetRoutedParamDriver(
            &outer->mInner->mGain, kGain, DEST_PREAMP, RoutingOf(5, kChannelSource), 5, CMNET_OBJ_SCAN_ON_DEMAND));
        QPointer<QObject> driver = outer->mInner->mGain;
        QPointer<QObject> inner = outer->mInner;
        QSignalSpy innerChanged(outer, &cOuterHolder::innerChanged);
        cInnerHolder::cleanedInsideOuter = false;
        // Sets off the whole chain: outer destructor, outer Clean(), inner destructor, inner
        // Clean(), driver.
        delete outer;
        QVERIFY(!inner);
        QVERIFY(!driver);
        QVERIFY(cInnerHolder::cleanedInsideOuter);
        QCOMPARE(innerChanged.count(), 1);
        // The hub no longer lists the deleted driver.
        QCOMPARE(f->hub().mRecipients[DEST_PREAMP]->InformList(kGain, 3).Size(), size_t(0));
    }
};

QTEST_MAIN(tst_driverownership)
#include "tst_driverownership.moc"
