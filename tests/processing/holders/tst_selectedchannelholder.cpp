// The selected-channel holder through the selection manager: each block
// holder is made once and then retargeted, drivers are never made twice,
// console changes reach only the selected channel, a stereo link re-binds
// the meters, and destruction releases the blocks in declaration order.
#include <QMetaProperty>
#include <QSignalSpy>
#include <QtTest>
#include <map>
#include <memory>

#include "holderfixture.h"
#include "protocol/core/endpoint.h"

namespace
{
// Every driver-valued property of the built block holders but the
// replace-style meters, "block.property" -> object (null included).
std::map<QString, QObject*> Drivers(const cSelectedAudioChannelDriverHolder* holder)
{
    // A map keeps the keys sorted, so the lists made from it have a fixed order that tests can
    // compare.
    std::map<QString, QObject*> out;
    // Four blocks are walked; the source controls sit inside the preamp holder and are listed
    // separately because the walk does not descend. All four must exist, since they are
    // dereferenced without a check.
    for (const QObject* block : {static_cast<const QObject*>(holder->preampDriverHolder()),
                                 static_cast<const QObject*>(holder->preampDriverHolder()->preampControls()),
                                 static_cast<const QObject*>(holder->geqDriverHolder()),
                                 static_cast<const QObject*>(holder->preampModelDriverHolder())})
    {
        // Only properties declared by the block's own class are read, not inherited ones.
        const QMetaObject* meta = block->metaObject();
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
        {
            // The variant from read() stores the pointer itself, so it is taken out as a QObject
            // pointer whatever the driver class. A null driver stays in the map as null, which
            // lets a later creation show up as a change.
            const QMetaProperty p = meta->property(i);
            if ((p.metaType().flags() & QMetaType::PointerToQObject) &&
                !QByteArray(p.typeName()).contains("cMeteringDriver"))
                out[QString::fromLatin1(meta->className()) + "." + p.name()] =
                    *static_cast<QObject* const*>(p.read(block).constData());
        }
    }
    return out;
}

// The keys whose object differs between two snapshots.
QStringList Changed(const std::map<QString, QObject*>& before, const std::map<QString, QObject*>& after)
{
    // Goes through `after` only, so a key that vanished would not be reported. Snapshots of the
    // same holder have the same keys, because these come from the classes and not from the values.
    QStringList out;
    for (const auto& [key, object] : after)
        if (before.count(key) == 0 || before.at(key) != object)
            out << key;
    return out;
}

// A spy on every notify signal of the driver properties of the blocks, by
// "block.property"; meters apart.
struct NotifySpies
{
    // Spies cannot be copied, so the maps own them through pointers. Meters are kept apart because
    // they are expected to fire on selections where the drivers must be silent.
    std::map<QString, std::unique_ptr<QSignalSpy>> drivers;
    std::map<QString, std::unique_ptr<QSignalSpy>> meters;

    // Counting starts here, so build this before the selection to be measured. The blocks must
    // already exist.
    explicit NotifySpies(const cSelectedAudioChannelDriverHolder* holder)
    {
        for (QObject* block : {static_cast<QObject*>(holder->preampDriverHolder()),
                               static_cast<QObject*>(holder->preampDriverHolder()->preampControls()),
                               static_cast<QObject*>(holder->geqDriverHolder()),
                               static_cast<QObject*>(holder->preampModelDriverHolder())})
        {
            const QMetaObject* meta = block->metaObject();
            for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
            {
                const QMetaProperty p = meta->property(i);
                // Constant properties have no notify signal and are passed over; a spy on them
                // would have nothing to connect to.
                if (!(p.metaType().flags() & QMetaType::PointerToQObject) || !p.hasNotifySignal())
                    continue;
                const QString key = QString::fromLatin1(meta->className()) + "." + p.name();
                // The signal is given as a meta method, which lets one loop cover all properties
                // without naming their signals.
                auto spy = std::make_unique<QSignalSpy>(block, p.notifySignal());
                if (QByteArray(p.typeName()).contains("cMeteringDriver"))
                    meters[key] = std::move(spy);
                else
                    drivers[key] = std::move(spy);
            }
        }
    }
    // Sums the emissions, so a driver that notified twice counts as two.
    static int Total(const std::map<QString, std::unique_ptr<QSignalSpy>>& spies)
    {
        int n = 0;
        for (const auto& [key, spy] : spies)
            n += int(spy->count());
        return n;
    }
    // Gives the keys that fired at least once, in sorted order; expected lists have to be written
    // in that order.
    static QStringList Fired(const std::map<QString, std::unique_ptr<QSignalSpy>>& spies)
    {
        QStringList out;
        for (const auto& [key, spy] : spies)
            if (spy->count() > 0)
                out << key;
        return out;
    }
};
}  // namespace

// Watches the holder from outside through its meta-object. Snapshots of the driver pointers show
// whether objects were kept, and spies show whether anyone was told. Most tests first select a
// strip to get a known state, then attach spies, act, and compare.
class tst_selectedchannelholder : public QObject
{
    Q_OBJECT

    QTemporaryDir mStore;
    std::unique_ptr<HolderBench> mBench;

private slots:
    void init() { mBench = std::make_unique<HolderBench>(mStore, "tst_selectedchannelholder"); }
    void cleanup() { mBench.reset(); }

    // No selection is made here: building the channel manager alone must leave the holder bound to
    // Main LR, channel 104.
    void mainLRGetsTheHolderWhileTheChannelManagerIsBuilt()
    {
        cSelectedAudioChannelDriverHolder* holder = mBench->Holder();
        QVERIFY(holder != nullptr);
        // With no QObject parent, nothing deletes the holder through the parent tree; its lifetime
        // depends on its owner alone.
        QCOMPARE(holder->parent(), nullptr);
        QCOMPARE(holder->preampDriverHolder()->delayDriver()->GetChannel(), UBYTE(104));
        QCOMPARE(holder->geqDriverHolder()->typeDriver()->GetChannel(), UBYTE(104));
        // Main LR runs no preamp model.
        QCOMPARE(holder->preampModelDriverHolder()->modeDriver(), nullptr);
    }

    // The meta-object lists properties in the order they are declared, so this list also fixes the
    // declaration order.
    void propertiesFollowTheTableAndLaterBlocksStayNull()
    {
        const QMetaObject* meta = &cSelectedAudioChannelDriverHolder::staticMetaObject;
        QStringList names;
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
            names << QString::fromLatin1(meta->property(i).name());
        QCOMPARE(names,
                 QStringList({"preampDriverHolder", "compDriverHolder", "gateDriverHolder", "geqDriverHolder",
                              "peqDriverHolder", "hpfDriverHolder", "ammSideChainDriverHolder", "insertDriverHolder",
                              "fxDriverHolder", "preampModelDriverHolder", "routingSettingsDriverHolder"}));
        cSelectedAudioChannelDriverHolder* holder = mBench->Holder();
        // These two blocks are still null after Main LR has been selected, so users of the
        // properties must accept null.
        for (const char* later : {"insertDriverHolder", "routingSettingsDriverHolder"})
            QCOMPARE(holder->property(later).value<QObject*>(), nullptr);
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
        {
            QVERIFY(!meta->property(i).isWritable());
            // Each property must notify through a signal named after it, for example
            // geqDriverHolder with geqDriverHolderChanged.
            QCOMPARE(meta->property(i).notifySignal().name(), QByteArray(meta->property(i).name()) + "Changed");
        }
    }

    // Input 1, aux 3, input 1: the block holders and every parameter driver
    // stay the same objects; parameter notifies fire only at the first
    // selection of input 1, the replace-style meters every time.
    void reselectionRetargetsWithoutRebuilding()
    {
        // The holder pointer is taken once and compared at the end, to show that three selections
        // kept the same object.
        cSelectedAudioChannelDriverHolder* holder = mBench->Holder();
        QSignalSpy channelDrivers(mBench->Selection(), &cSelectionManager::channelDriversChanged);
        std::vector<std::unique_ptr<QSignalSpy>> blockSpies;
        const QMetaObject* meta = holder->metaObject();
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
            blockSpies.push_back(std::make_unique<QSignalSpy>(holder, meta->property(i).notifySignal()));
        // Attached while Main LR is selected, so the creations caused by the first input are
        // counted.
        NotifySpies spies(holder);

        mBench->Select(mBench->Audio(cChannel::INPUT, 1));
        // This snapshot comes after the first input, when the late drivers exist too; from here on
        // no pointer may change.
        const auto afterFirst = Drivers(holder);
        QVERIFY(afterFirst.at("cPreampDriverHolder.delayDriver") != nullptr);
        // Created now: the stereo pair drivers and the five model drivers.
        QCOMPARE(
            NotifySpies::Fired(spies.drivers),
            QStringList({"cPreampDriverHolder.stereoModeDriver", "cPreampDriverHolder.stereoWidthDriver",
                         "cPreampModelDriverHolder.modeDriver", "cPreampModelDriverHolder.tubeStageValveDriveDriver",
                         "cPreampModelDriverHolder.tubeStageValveInDriver",
                         "cPreampModelDriverHolder.tubeStageValveTrimDriver",
                         "cPreampModelDriverHolder.tubeStageValveTypeDriver"}));
        // These totals are the baseline: the driver total must stay equal over the next two
        // selections, and the meter total must grow with each.
        const int driverNotifies = NotifySpies::Total(spies.drivers);
        const int meterNotifies = NotifySpies::Total(spies.meters);
        QVERIFY(meterNotifies > 0);

        mBench->Select(mBench->Audio(cChannel::AUX, 3));
        // Aux 3 is channel 88 + 2 = 90, so the delay driver was really moved and not just left
        // alone.
        QCOMPARE(mBench->Holder()->preampDriverHolder()->delayDriver()->GetChannel(), UBYTE(90));
        const int meterAfterAux = NotifySpies::Total(spies.meters);
        QVERIFY(meterAfterAux > meterNotifies);
        mBench->Select(mBench->Audio(cChannel::INPUT, 1));

        QCOMPARE(Changed(afterFirst, Drivers(holder)), QStringList());
        QCOMPARE(NotifySpies::Total(spies.drivers), driverNotifies);
        QVERIFY(NotifySpies::Total(spies.meters) > meterAfterAux);
        QCOMPARE(mBench->Holder(), holder);
        // The holder itself and its blocks stay in place, so neither the selection manager nor the
        // holder announces a new object.
        QCOMPARE(channelDrivers.count(), 0);
        for (const auto& spy : blockSpies)
            QCOMPARE(spy->count(), 0);
        QCOMPARE(holder->preampDriverHolder()->delayDriver()->GetChannel(), UBYTE(0));
        // Band 30 is the last of the 31, which shows that retargeting reached the end of the list.
        QCOMPARE(holder->geqDriverHolder()->bandGainDrivers()->items().at(30)->GetChannel(), UBYTE(0));
    }

    // The type -1 marks the row without a channel; the other rows use strip types that have no
    // audio channel to bind.
    void otherSelectionsChangeNothing_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("DCA") << int(cChannel::DCA);
        QTest::newRow("mute group") << int(cChannel::MUTEGROUP);
        QTest::newRow("none") << -1;
    }
    // Input 2 is selected first, so "nothing changed" means the drivers remain on channel 1 and
    // not on some default.
    void otherSelectionsChangeNothing()
    {
        QFETCH(int, type);
        mBench->Select(mBench->Audio(cChannel::INPUT, 2));
        cSelectedAudioChannelDriverHolder* holder = mBench->Holder();
        const auto before = Drivers(holder);
        // Created after the input is selected, so the expected total of 0 covers the second step
        // alone.
        NotifySpies spies(holder);
        if (type < 0)
        {
            // The null channel is handed straight to the holder, under the lock, instead of
            // passing through the selection manager.
            cCMNetLocker lock;
            holder->UpdateDrivers(nullptr);
        }
        else
        {
            mBench->Select(mBench->channels->GetChannel(0, cChannel::eUIChannelType(type)));
        }
        QCOMPARE(Changed(before, Drivers(holder)), QStringList());
        QCOMPARE(NotifySpies::Total(spies.drivers) + NotifySpies::Total(spies.meters), 0);
        QCOMPARE(holder->preampDriverHolder()->delayDriver()->GetChannel(), UBYTE(1));
    }

    // Input 5 is selected before input 6 so that the same delay driver has an old address.
    // Retargeting must stop it from listening there, or the first message would change its value.
    void consoleChangesReachOnlyTheSelectedChannel()
    {
        mBench->Select(mBench->Audio(cChannel::INPUT, 5));
        mBench->Select(mBench->Audio(cChannel::INPUT, 6));
        cParamDriver* delay = mBench->Holder()->preampDriverHolder()->delayDriver();
        QSignalSpy changed(delay, &cParamDriver::valueChanged);
        // Channels are zero-based: input 5 is channel 4 and input 6 is channel 5.
        mBench->FromConsole(DEST_DELAY, 13, 4, 0, 1200);  // input 5, selected before
        QCOMPARE(changed.count(), 0);
        mBench->FromConsole(DEST_DELAY, 13, 5, 0, 1300);  // input 6, selected
        QCOMPARE(changed.count(), 1);
        QCOMPARE(delay->value(), UWORD(1300));
    }

    // The strip stays selected while its stereo link changes, so the meters have to follow the
    // link itself and not a new selection.
    void stereoLinkRebindsTheMeters()
    {
        cAudioChannel* input = mBench->Audio(cChannel::INPUT, 1);
        mBench->Select(input);
        cPreampDriverHolder* preamp = mBench->Holder()->preampDriverHolder();
        QCOMPARE(preamp->preampRMeterDriver(), nullptr);
        QCOMPARE(preamp->preampHighestMeterDriver()->ChannelIndex(), 0);
        QSignalSpy right(preamp, &cPreampDriverHolder::preampRMeterDriverChanged);
        QSignalSpy highest(preamp, &cPreampDriverHolder::preampHighestMeterDriverChanged);
        input->SetStereo(true);
        QCOMPARE(right.count(), 1);
        // The highest meter is replaced as well, since its object was bound for a mono strip.
        QCOMPARE(highest.count(), 1);
        QVERIFY(preamp->preampRMeterDriver() != nullptr);
        QCOMPARE(preamp->preampRMeterDriver()->MeteringPoint(), 2);
        input->SetStereo(false);
        QCOMPARE(right.count(), 2);
        // Unlinking takes the right meter away again, with a second notify.
        QCOMPARE(preamp->preampRMeterDriver(), nullptr);
    }

    // Each block must already read as null when its notify arrives, so that a listener reading the
    // property during destruction never gets a block on its way out.
    void destructionReleasesTheBlocksInDeclarationOrder()
    {
        cSelectedAudioChannelDriverHolder* holder = mBench->Holder();
        using tNotify = void (cSelectedAudioChannelDriverHolder::*)();
        // Pairs each property name with its signal, because the handler has to know which property
        // to read. The order here only sets the order of connecting, not the expected result.
        const std::pair<const char*, tNotify> notifies[] = {
            {"preampDriverHolder", &cSelectedAudioChannelDriverHolder::preampDriverHolderChanged},
            {"compDriverHolder", &cSelectedAudioChannelDriverHolder::compDriverHolderChanged},
            {"gateDriverHolder", &cSelectedAudioChannelDriverHolder::gateDriverHolderChanged},
            {"geqDriverHolder", &cSelectedAudioChannelDriverHolder::geqDriverHolderChanged},
            {"peqDriverHolder", &cSelectedAudioChannelDriverHolder::peqDriverHolderChanged},
            {"hpfDriverHolder", &cSelectedAudioChannelDriverHolder::hpfDriverHolderChanged},
            {"ammSideChainDriverHolder", &cSelectedAudioChannelDriverHolder::ammSideChainDriverHolderChanged},
            {"insertDriverHolder", &cSelectedAudioChannelDriverHolder::insertDriverHolderChanged},
            {"fxDriverHolder", &cSelectedAudioChannelDriverHolder::fxDriverHolderChanged},
            {"preampModelDriverHolder", &cSelectedAudioChannelDriverHolder::preampModelDriverHolderChanged},
            {"routingSettingsDriverHolder", &cSelectedAudioChannelDriverHolder::routingSettingsDriverHolderChanged},
        };
        QStringList order;
        for (const auto& [name, notify] : notifies)
            connect(holder, notify, this,
                    [&order, holder, name = QString::fromLatin1(name)]
                    {
                        // Read inside the signal, while the holder is still being destroyed; a
                        // block not yet cleared would add "still set" to the list and fail the
                        // comparison.
                        const bool null = holder->property(qPrintable(name)).value<QObject*>() == nullptr;
                        order << (null ? name : name + " still set");
                    });
        // Destroying the channel manager takes the selection manager and the holder with it, so
        // `holder` must not be used below. The second reset in the bench's destructor then finds
        // an empty pointer.
        mBench->channels.reset();
        // Nine names for eleven properties: the insert and routing settings blocks were never
        // made, so they have nothing to release and send no notify.
        QCOMPARE(order, QStringList({"preampDriverHolder", "compDriverHolder", "gateDriverHolder", "geqDriverHolder",
                                     "peqDriverHolder", "hpfDriverHolder", "ammSideChainDriverHolder", "fxDriverHolder",
                                     "preampModelDriverHolder"}));
    }
};

QTEST_GUILESS_MAIN(tst_selectedchannelholder)
#include "tst_selectedchannelholder.moc"
