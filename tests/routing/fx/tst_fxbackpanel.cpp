// The FX unit's back panel through the FX holder of the selected FX channel
// (full makers, RO-7 offline): menus and their defaults per unit, the route
// frames of Apply, the routes of the console and of recalls, invalid routes,
// the ignored setter arguments and the eight drivers.
#include <QSignalSpy>
#include <QtTest>

#include "routing/fx/fxbackpanel.h"
#include "routing/sends/sendsfixture.h"
#include "support/logcapture.h"

namespace
{
// The captions of the rows from top to bottom, for comparing a whole menu at once.
QStringList Texts(const cMenuModel* menu)
{
    QStringList out;
    for (const iQtMenuItemInterface* item : menu->items()->items())
        out << item->buttonText();
    return out;
}
// Gives the value of the current item, which is not its row: in the insert menu, Group is row 1
// and has the value 2. The result is -1 when no row is current.
int Value(const cMenuModel* menu)
{
    const iQtMenuItemInterface* item = menu->itemAtCurrentIndex();
    return item != nullptr ? item->value() : -1;
}
}  // namespace

// Each test starts on a fresh bench, takes the back panel of one FX return through Panel(), and
// then acts as the user (setters and applyChanges) or as the console (routes and recalls). Frames
// leave on TickA(), so a test that checks them ticks first and then reads what was sent.
class tst_fxbackpanel : public QObject
{
    Q_OBJECT

    QTemporaryDir mStore;
    // Declared after mStore and so destroyed before it, because the bench is built on that
    // directory.
    std::unique_ptr<SendsBench> mBench;

    // The back panel after selecting FX return n (unit n - 1).
    cQtFxBackPanelDriver* Panel(int fxReturn)
    {
        mBench->Select(mBench->Audio(cChannel::FX_RETURN, fxReturn));
        QCoreApplication::processEvents();
        // What the selection itself sends goes first.
        mBench->hub->TickA();
        // Reading the sent frames also empties the list, so the result is dropped on purpose.
        mBench->Sent();
        // Gives null if the holder has a driver of another type; followsTheSelectedFxUnit checks
        // for that.
        return qobject_cast<cQtFxBackPanelDriver*>(mBench->Holder()->fxDriverHolder()->fxBackPanelDriver());
    }
    // The unit's input route in the mirror, then a scene recall notice.
    void SetInputRoute(UBYTE unit, UWORD index, UBYTE type)
    {
        {
            cCMNetLocker lock;
            // The pair of index and type tells where the input comes from. In these tests type 5
            // is the insert of a channel, 15 its direct out, 21 a mixer bus, and index 0 with type
            // 0 leaves the unit unassigned.
            mBench->hub->Live().fxInputs[unit].route = {index, type, 0};
        }
        // Writing to the mirror tells nobody; the panel reads the new route when the recall is
        // announced. The lock has been released by then.
        mBench->Announce(DEST_SCENEMANAGER, PARAM_BASE_SCENE_RECALL);
        QCoreApplication::processEvents();
    }
    // The router frames sent since the last call (a recall notice makes
    // other drivers send too).
    QStringList RouteFrames() { return mBench->Sent().filter(QRegularExpression(QStringLiteral("^F7 0B 0B "))); }
    // Changes the mirror without a notice. It has to run before the route is applied, since the
    // frames sent depend on whether the return already has a source.
    void SetReturnSource(UBYTE channel, UBYTE type)
    {
        cCMNetLocker lock;
        mBench->hub->Live().channels[channel].inputSource = {0, type, 0};
    }

private slots:
    void init()
    {
        mBench = std::make_unique<SendsBench>(mStore, "tst_fxbackpanel");
        mBench->Sent();
    }
    // Assigning a new bench in init() would build it while the old one still exists, so the old
    // one goes here first.
    void cleanup() { mBench.reset(); }

    void followsTheSelectedFxUnit()
    {
        cQtFxBackPanelDriver* panel = Panel(3);
        QVERIFY(panel != nullptr);
        // Returns are counted from 1 and units from 0, so return 3 is unit 2. Its return channel
        // has index 66 and its send channel index 109.
        QCOMPARE(int(panel->Unit()), 2);
        QCOMPARE(int(panel->fxReturnChannelIndex()), 66);
        QCOMPARE(panel->returnChannel()->channelIndex(), 66);
        QCOMPARE(panel->sendChannel()->channelIndex(), 109);
        QCOMPARE(Texts(panel->routingModeModel()), (QStringList{"Unassigned", "Insert", "Mix->Return"}));
        QCOMPARE(Texts(panel->insertTypeModel()), (QStringList{"Input", "Group", "Aux", "Main", "Matrix"}));
        QCOMPARE(panel->directOutModel()->modelName(), QStringLiteral("DirectOutFxModel"));
        QCOMPARE(Texts(panel->directOutModel()),
                 (QStringList{"FX Send", "Group", "Aux", "Main", "Matrix", "Ip Direct Out"}));
        // The count must stay 0: changing the selection moves the existing driver to another unit,
        // and pointers to it remain good.
        QSignalSpy madePanel(mBench->Holder()->fxDriverHolder(), &cFXDriverHolder::fxBackPanelDriverChanged);
        // FX return 6 is unit 5: the same editor, without the FX send row.
        mBench->Select(mBench->Audio(cChannel::FX_RETURN, 6));
        QCOMPARE(panel->Unit(), UBYTE(5));
        QCOMPARE(panel->directOutModel()->modelName(), QStringLiteral("DirectOutNoFxModel"));
        // An input leaves it where it is.
        mBench->Select(mBench->Audio(cChannel::INPUT, 1));
        QCOMPARE(panel->Unit(), UBYTE(5));
        QCOMPARE(madePanel.count(), 0);
    }

    void mixReturnOnUnit5PreselectsGroups()
    {
        cQtFxBackPanelDriver* panel = Panel(5);
        QSignalSpy show(panel, &cQtFxBackPanelDriver::showApplyCancelChanged);
        // The modes are the rows of the routing menu: 0 Unassigned, 1 Insert, 2 Mix-Return.
        panel->setRouteMode(2);
        // Return 5 is unit 4 and starts with Group, whereas unit 2 starts with its FX Send in
        // applyFxSendConnectsTheBus.
        QCOMPARE(Value(panel->directOutModel()), 7);
        QCOMPARE(panel->directOutModel()->itemAtCurrentIndex()->buttonText(), QStringLiteral("Group"));
        // Only the source menu that belongs to the chosen mode gets a current row.
        QCOMPARE(panel->insertTypeModel()->currentIndex(), -1);
        const cChannelManager::tChannelList* groups =
            mBench->channels->ConfiguredChannelsForUIChannelType(cChannel::GROUP);
        QVERIFY(groups->count() > 0);
        // The channel menu lists the configured channels of the chosen source type, in the same
        // order.
        QCOMPARE(panel->channelModel()->items()->count(), groups->count());
        QCOMPARE(panel->channelModel()->items()->items().at(0)->buttonText(), groups->items().at(0)->displayName());
        QVERIFY(panel->showApplyCancel());
        // Mode, source and channel list all changed, yet the signal comes once, because the offer
        // went from off to on only once.
        QCOMPARE(show.count(), 1);
        panel->cancelChanges();
        QVERIFY(!panel->showApplyCancel());
        // Cancelling goes back to the applied route, which is still Unassigned here.
        QCOMPARE(panel->routingModeModel()->currentIndex(), 0);
    }

    // With no group configured, "Mix->Return" and "Insert" on unit 4 offer
    // "Group" over an empty list: Apply is not offered and, asked anyway,
    // sends nothing (it once routed Input 1, channel 0, to the unit).
    void applyWithoutAChannelIsRefused()
    {
        mBench->hub->Live().mixerConfig.config[MIXCFG_GROUPS] = 0;
        mBench->AnnounceConfig();
        cQtFxBackPanelDriver* panel = Panel(5);
        // The unit starts unassigned, so a refused Apply must leave the applied mode at 0.
        SetInputRoute(4, 0, 0);
        mBench->hub->TickA();
        mBench->Sent();
        struct sCase
        {
            int mode;
            int insertRow;  // -1: the mode's default source
            const char* source;
            int rows;
            bool enabled;
        };
        // The insert rows used are 0 for Input, 1 for Group and 3 for Main. The order matters: the
        // last case leaves a source with channels selected, which the Apply after the loop needs.
        const sCase cases[] = {
            {2, -1, "Group", 0, false},
            {1, 1, "Group", 0, false},
            {1, 3, "Main", 1, true},
            {1, 0, "Input", 44, true},
        };
        for (const sCase& c : cases)
        {
            // The previous case left its offer open; cancelling lets each case start from the
            // applied route.
            panel->cancelChanges();
            panel->setRouteMode(c.mode);
            if (c.insertRow >= 0)
                panel->setInsertSourceTypeIndex(c.insertRow);
            // Insert and Mix-Return have a source menu each, so the mode decides which one to look
            // at.
            const cMenuModel* menu = c.mode == 1 ? panel->insertTypeModel() : panel->directOutModel();
            QCOMPARE(menu->itemAtCurrentIndex()->buttonText(), QString::fromLatin1(c.source));
            QCOMPARE(panel->channelModel()->items()->count(), c.rows);
            QVERIFY(panel->showApplyCancel());
            QCOMPARE(panel->applyEnabled(), c.enabled);
            // The cases with channels are not applied here, as that would change the applied route
            // that the next case starts from.
            if (c.enabled)
                continue;
            LogCapture log;
            panel->applyChanges();
            // The log counts units from 0 as well: FX Unit 4 is FX return 5.
            QVERIFY(log.contains("applyChanges No source channel chosen for FX Unit 4; nothing applied"));
            mBench->hub->TickA();
            const QStringList sent = mBench->Sent();
            // Covers both ways of routing. The start anchor belongs to the first alternative only,
            // so router frames are matched at their beginning and the insert message anywhere in a
            // frame.
            QVERIFY2(sent.filter(QRegularExpression(QStringLiteral("^F7 0B 0B |10 10 0D "))).isEmpty(),
                     qPrintable(sent.join(" | ")));
            QCOMPARE(int(panel->appliedRoutingMode()), 0);
            // After a refusal the offer stays open, so the user can pick another source or cancel.
            QVERIFY(panel->showApplyCancel());
        }
        // Cancel, or a whole route applied, takes the offer back.
        panel->applyChanges();
        // The last case had left Insert with Input and its 44 channels selected, so this Apply had
        // a channel to work with.
        QVERIFY(!panel->showApplyCancel());
        QVERIFY(!panel->applyEnabled());
    }

    void applyFxSendConnectsTheBus_data()
    {
        QTest::addColumn<int>("returnSource");
        QTest::addColumn<QStringList>("frames");
        // FX send 3 (index 109) is mixer bus 0x1A on the RO-7.
        QTest::newRow("return free") << 0 << QStringList{"F7 0B 0B 0D 1A 15 02 2B", "F7 0B 0B 0D 02 16 42 20"};
        // The second frame of the row above is addressed to 0x42, channel 66, the return of the
        // unit. A return that already has a source keeps it, and that frame is not sent.
        QTest::newRow("return patched") << 1 << QStringList{"F7 0B 0B 0D 1A 15 02 2B"};
    }
    void applyFxSendConnectsTheBus()
    {
        QFETCH(int, returnSource);
        QFETCH(QStringList, frames);
        // The expected frames contain this bus number, so a change in the channel table shows here
        // first, with a clearer message.
        QCOMPARE(int(gChannelTable[109].busIndex), 0x1A);
        cQtFxBackPanelDriver* panel = Panel(3);
        // Unit and return are brought to a known state before the mode is chosen, so that the
        // panel starts out with nothing applied.
        SetInputRoute(2, 0, 0);
        SetReturnSource(66, UBYTE(returnSource));
        panel->setRouteMode(2);
        QCOMPARE(panel->directOutModel()->itemAtCurrentIndex()->buttonText(), QStringLiteral("FX Send"));
        panel->applyChanges();
        QVERIFY(!panel->showApplyCancel());
        QCOMPARE(int(panel->appliedRoutingMode()), int(cQtFxBackPanelDriver::FX_ROUTING_MODE_MIX_RETURN));
        QCOMPARE(int(panel->appliedChannelIndex()), 109);
        QCOMPARE(panel->sourceChannel()->channelIndex(), 109);
        // Apply changes the panel's own state at once, but the frames wait for the next tick.
        QCOMPARE(mBench->Sent(), QStringList());
        mBench->hub->TickA();
        QCOMPARE(RouteFrames(), frames);
        // The mirror's echo: the unit now reads as fed by FX send 3.
        {
            cCMNetLocker lock;
            // 21 is 0x15, the type byte in the first expected frame.
            QCOMPARE(int(mBench->hub->Live().fxInputs[2].route.type), 21);
        }
    }

    void applyUnassignedDisconnectsBoth_data()
    {
        QTest::addColumn<int>("fxReturn");
        QTest::addColumn<QStringList>("frames");
        // The last two bytes name the target: 01 2B is input 43 of unit 1, and 0x41 is 65, its
        // return channel. For unit 6 they are 06 and 0x46, which is 70.
        QTest::newRow("unit 1") << 2 << QStringList{"F7 0B 0B 0C 00 00 01 2B", "F7 0B 0B 0C 00 00 41 20"};
        QTest::newRow("unit 6") << 7 << QStringList{"F7 0B 0B 0C 00 00 06 2B", "F7 0B 0B 0C 00 00 46 20"};
    }
    void applyUnassignedDisconnectsBoth()
    {
        QFETCH(int, fxReturn);
        QFETCH(QStringList, frames);
        cQtFxBackPanelDriver* panel = Panel(fxReturn);
        // Gives the unit a direct out first, so that Unassigned is a real change and not the state
        // it was already in.
        SetInputRoute(panel->Unit(), 3, 15);
        QCOMPARE(int(panel->appliedRoutingMode()), 2);
        panel->setRouteMode(0);
        panel->applyChanges();
        QCOMPARE(panel->insertInfoText(), QStringLiteral("Unassigned"));
        mBench->hub->TickA();
        QCOMPARE(RouteFrames(), frames);
    }

    void applyInsertSendsOneInsertMessage()
    {
        cQtFxBackPanelDriver* panel = Panel(3);
        panel->setRouteMode(1);
        // Insert starts with the Input source, which is row 0 and has the value 1.
        QCOMPARE(Value(panel->insertTypeModel()), 1);
        // Row 4 of the input list is channel index 4, which the user knows as input 5.
        panel->setSourceModelIndex(4);
        QCOMPARE(panel->channelModel()->CurrentChannel()->channelIndex(), 4);
        panel->applyChanges();
        QCOMPARE(int(panel->appliedChannelIndex()), 4);
        QCOMPARE(panel->insertInfoText(),
                 QStringLiteral("Insert - ") + mBench->Audio(cChannel::INPUT, 5)->designator());
        mBench->hub->TickA();
        const QStringList sent = mBench->Sent();
        // An insert takes a single message, with no router frame beside it, while Mix-Return may
        // need two router frames.
        QCOMPARE(sent.size(), 1);
        // Only the end of the frame is compared, so the bytes in front of it are left open.
        QVERIFY2(sent.at(0).endsWith("10 10 0D 04 00 00 00 02 00 2B 00 00 00 00 00 02 00 18 00 00 00 00 00"),
                 qPrintable(sent.at(0)));
    }

    void consoleRoutesSetTheAppliedState_data()
    {
        QTest::addColumn<int>("srcIndex");
        QTest::addColumn<int>("srcType");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("channel");
        QTest::addColumn<QString>("text");
        // The source index is the channel index itself, so 4 comes back as 4 and reads Ip5. An
        // insert gets a prefix in the text, a direct out shows the bare name.
        QTest::newRow("insert of input 5") << 4 << 5 << 1 << 4 << "Insert - Ip5";
        QTest::newRow("direct out of input 2") << 1 << 15 << 2 << 1 << "Ip2";
        QTest::newRow("insert of Main") << 104 << 5 << 1 << 104 << "Insert - MainLR";
    }
    void consoleRoutesSetTheAppliedState()
    {
        QFETCH(int, srcIndex);
        QFETCH(int, srcType);
        QFETCH(int, mode);
        QFETCH(int, channel);
        QFETCH(QString, text);
        cQtFxBackPanelDriver* panel = Panel(3);
        // The last two arguments are the target: unit 2 and sink 43, the input of the unit.
        mBench->RouteFromConsole(UBYTE(srcIndex), UBYTE(srcType), 2, 43);
        QCoreApplication::processEvents();
        QCOMPARE(int(panel->appliedRoutingMode()), mode);
        QCOMPARE(int(panel->appliedChannelIndex()), channel);
        QCOMPARE(panel->insertInfoText(), text);
        QVERIFY(!panel->showApplyCancel());
        // Another unit's route, or another sink, changes nothing.
        QSignalSpy applied(panel, &cQtFxBackPanelDriver::appliedChannelIndexChanged);
        QSignalSpy info(panel, &cQtFxBackPanelDriver::insertInfoTextChanged);
        // The first call names unit 3 instead of 2, the second sink 26 instead of 43. The spies
        // were made after the matching route, so they count only these two.
        mBench->RouteFromConsole(9, 15, 3, 43);
        mBench->RouteFromConsole(9, 15, 2, 26);
        QCoreApplication::processEvents();
        QCOMPARE(applied.count() + info.count(), 0);
        // A disconnect of the unit's input.
        mBench->hub->FromConsole(ParamLong(DEST_ROUTER, 12, ULONG(2) << 16 | ULONG(43) << 24));
        QCoreApplication::processEvents();
        QCOMPARE(panel->insertInfoText(), QStringLiteral("Unassigned"));
        QCOMPARE(int(panel->appliedRoutingMode()), 0);
    }

    void shortRouterMessageIsRefused()
    {
        cQtFxBackPanelDriver* panel = Panel(3);
        // Starts from a direct out, mode 2, so a disconnect that was wrongly accepted would show
        // as a change to 0.
        SetInputRoute(2, 1, 15);
        QSignalSpy applied(panel, &cQtFxBackPanelDriver::appliedRoutingModeChanged);
        // A disconnect that ends after two of the four bytes of its value.
        const UBYTE bytes[] = {DEST_ROUTER, DEST_ROUTER, 12, 0, 0};
        cCMNetMessage shortMessage(bytes, sizeof bytes, TD_MT_PARAM);
        LogCapture log;
        // Handed straight to the panel's entry point, so that its own length check is what gets
        // tested.
        panel->EntrypointMessage(shortMessage);
        QCoreApplication::processEvents();
        QVERIFY(log.contains("Unexpected Length:5"));
        QCOMPARE(applied.count(), 0);
        QCOMPARE(int(panel->appliedRoutingMode()), 2);
    }

    void sceneRecallRebuildsTheChannelMenu()
    {
        cQtFxBackPanelDriver* panel = Panel(3);
        SetInputRoute(2, 1, 15);
        // The spies come after the first recall, so they count the second one alone.
        QSignalSpy rebuilt(panel, &cQtFxBackPanelDriver::channelModelChanged);
        QSignalSpy config(panel, &cQtFxBackPanelDriver::DrvConfigChanged);
        SetInputRoute(2, 2, 15);
        // One recall rebuilds the menu once, even though both the route and the channel list are
        // read again.
        QCOMPARE(rebuilt.count(), 1);
        QCOMPARE(config.count(), 1);
        QCOMPARE(panel->channelModel()->CurrentChannel()->channelIndex(), 2);
    }

    void invalidRoutesShowUnassigned_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("log");
        QTest::newRow("type 16") << 3 << 16 << "UpdateFXRouting Invalid FXRouting Type 16";
        QTest::newRow("type 200") << 3 << 200 << "UpdateFXRouting Invalid FXRouting Type 200";
        // Type 21 takes the index as a bus number. It is valid only if that bus belongs to an FX
        // send: 200 belongs to none, and 0 is a group bus.
        QTest::newRow("bus without FX send") << 200 << 21 << "UpdateFXRouting Invalid Mix ID 200 routed to FX Unit 2";
        QTest::newRow("group bus 0") << 0 << 21 << "UpdateFXRouting Invalid Mix ID 0 routed to FX Unit 2";
    }
    void invalidRoutesShowUnassigned()
    {
        QFETCH(int, index);
        QFETCH(int, type);
        QFETCH(QString, log);
        cQtFxBackPanelDriver* panel = Panel(3);
        // A good route goes first, so that Unassigned below comes from the invalid route and is
        // not left over from the start.
        SetInputRoute(2, 1, 15);
        LogCapture capture;
        SetInputRoute(2, UWORD(index), UBYTE(type));
        QVERIFY2(capture.contains(log), qPrintable(capture.lines().join('\n')));
        QCOMPARE(int(panel->appliedRoutingMode()), 0);
        QCOMPARE(panel->insertInfoText(), QStringLiteral("Unassigned"));
        // The source channel becomes null as well, so nothing of the earlier route to channel 1
        // remains.
        QCOMPARE(panel->sourceChannel(), nullptr);
    }

    void ignoredArguments()
    {
        cQtFxBackPanelDriver* panel = Panel(3);
        SetInputRoute(2, 0, 0);
        QSignalSpy show(panel, &cQtFxBackPanelDriver::showApplyCancelChanged);
        panel->setSourceType(12);
        panel->setSourceType(-1);
        // The values lie just outside each menu: the modes run from 0 to 2, the insert rows from 0
        // to 4, and the direct out rows of this unit from 0 to 5.
        panel->setRouteMode(3);
        panel->setRouteMode(-1);
        panel->setInsertSourceTypeIndex(-1);
        panel->setInsertSourceTypeIndex(5);
        panel->setDirectOutSourceTypeIndex(-1);
        panel->setDirectOutSourceTypeIndex(6);
        // One spy covers all eight calls, because any accepted one would have opened the Apply
        // offer.
        QCOMPARE(show.count(), 0);
        QCOMPARE(panel->routingModeModel()->currentIndex(), 0);
        QCOMPARE(panel->insertTypeModel()->currentIndex(), -1);
        QCOMPARE(panel->directOutModel()->currentIndex(), -1);
        // A valid index still works.
        panel->setInsertSourceTypeIndex(1);
        // Row 1 is Group with the value 2. Choosing an insert source is enough to open the offer,
        // without setting the mode first.
        QCOMPARE(Value(panel->insertTypeModel()), 2);
        QVERIFY(panel->showApplyCancel());
    }

    void channelWithoutAudioChannelShowsNone()
    {
        cQtFxBackPanelDriver* panel = Panel(3);
        // Index 60 lies in the input range but has no strip.
        SetInputRoute(2, 60, 15);
        // The index stays as the route gave it, while the channel object is null and the menu
        // empty. Code that uses the source must therefore test the channel, not the index.
        QCOMPARE(int(panel->appliedChannelIndex()), 60);
        QCOMPARE(panel->sourceChannel(), nullptr);
        QCOMPARE(panel->channelModel()->items()->count(), 0);
    }

    void driversCarryTheirArguments()
    {
        cQtFxBackPanelDriver* panel = Panel(3);
        // Begins with the insert of channel 4; the second pass of the loop below switches to the
        // direct out of channel 9.
        SetInputRoute(2, 4, 5);
        struct sExpect
        {
            cParamDriverBase* driver;
            // For the send drivers inform is the mix, 32, together with the mix filter; for the
            // others it is the channel.
            int param, dest, channel, mix, inform;
            bool filter;
        };
        // A failing check returns from this lambda only. The test is marked as failed, but the
        // remaining drivers are still checked.
        const auto check = [](const sExpect& e)
        {
            QVERIFY(e.driver != nullptr);
            QCOMPARE(int(e.driver->GetParam()), e.param);
            QCOMPARE(int(e.driver->GetDest()), e.dest);
            QCOMPARE(int(e.driver->GetChannel()), e.channel);
            QCOMPARE(int(e.driver->GetMix()), e.mix);
            QCOMPARE(int(e.driver->GetInformIndex()), e.inform);
            QCOMPARE(e.driver->IsMixFiltered(), e.filter);
            QVERIFY(e.driver->IsPerChannel());
        };
        // On the second pass the source drivers and the insert driver must have moved from channel
        // 4 to 9, while the return drivers stay on 66. They are fetched from the panel again each
        // time.
        for (int ch : {4, 9})
        {
            if (ch == 9)
                SetInputRoute(2, 9, 15);
            check({panel->sourceTrimDriver(), 25, DEST_MIXER, ch, 0, ch, false});
            check({panel->sourceTrimCCDriver(), 25, DEST_MIXER, ch, 0, ch, false});
            check({panel->sourceSendDriver(), 14, DEST_MIXER, ch, 32, 32, true});
            check({panel->sourceSendCCDriver(), 14, DEST_MIXER, ch, 32, 32, true});
            check({panel->returnSendDriver(), 14, DEST_MIXER, 66, 32, 32, true});
            check({panel->returnSendCCDriver(), 14, DEST_MIXER, 66, 32, 32, true});
            check({panel->returnPeqInDriver(), 26, DEST_PEQ, 66, 0, 66, false});
            check({panel->insertInDriver(), 12, DEST_INSERT, ch, 0, ch, false});
        }
    }
};

// The drivers and menu models need no window system; a core application is enough to deliver the
// events that the tests process.
QTEST_GUILESS_MAIN(tst_fxbackpanel)
#include "tst_fxbackpanel.moc"
