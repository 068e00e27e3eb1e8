// The routing-settings and insert holders of the selected channel, and the
// insert editor: the source menus and drivers per channel kind, the
// mixer-wide switch drivers kept across selections, and the editor's menu
// coupling, apply conditions, texts and the message it sends.
#include <QSignalSpy>
#include <QtTest>

#include "sendsfixture.h"
#include "support/logcapture.h"

namespace
{
// Selects the item of a menu whose value is `value`.
void Pick(cMenuModel* menu, int value)
{
    const int index = menu->indexForValue(value);
    // QVERIFY2 returns from Pick alone: the test is marked as failed but the caller runs on, so
    // comparisons after a missing value can fail as a consequence. The message names the menu that
    // lacked it.
    QVERIFY2(index >= 0, qPrintable(menu->modelName()));
    menu->setCurrentIndex(index);
}
// Gives -1 for a menu without a current item, so that an expected 0, the value of an unassigned
// type, cannot match by accident.
int Current(const cMenuModel* menu)
{
    const iQtMenuItemInterface* item = menu->itemAtCurrentIndex();
    return item != nullptr ? item->value() : -1;
}
}  // namespace

// Each test selects a channel, changes menus or the mirror, and then reads the holders, the
// editor's texts or the sent frames. The drivers belong to the bench, so pointers to them hold for
// one test at most.
class tst_routingholders : public QObject
{
    Q_OBJECT

    QTemporaryDir mStore;
    std::unique_ptr<SendsBench> mBench;

    cQtInsertDriver* Editor() const { return mBench->Insert()->insertDriver(); }
    // `n` counts from 1 within its type, while the drivers count channels from 0 across types:
    // INPUT 3 is channel 2, AUX 3 is 90 and FX_SEND 1 is 107.
    void Select(cChannel::eUIChannelType type, int n)
    {
        mBench->Select(mBench->Audio(type, n));
        QCoreApplication::processEvents();  // the editor's queued reload
    }
    // The channel's insert as the mirror holds it, then announced.
    void SetInsert(UBYTE ch, sNVRouting left, sNVRouting right, sNVRouting ret, UBYTE level)
    {
        {
            // The lock ends with this block because Announce takes it itself.
            cCMNetLocker lock;
            sNVChannel& strip = mBench->hub->Live().channels[ch];
            strip.insertSendLeft = left;
            strip.insertSendRight = right;
            strip.insertReturn = ret;
            strip.insertSetting2 = level;
        }
        // Writing the mirror alone does not reload the editor; the recall notice does, and the
        // events processed after it let the queued reload run before the caller compares.
        mBench->Announce(DEST_SCENEMANAGER, PARAM_BASE_SCENE_RECALL);
        QCoreApplication::processEvents();
    }

private slots:
    void init()
    {
        mBench = std::make_unique<SendsBench>(mStore, "tst_routingholders");
        // Drops the frames left from building the bench, so that a test comparing Sent() sees its
        // own.
        mBench->Sent();
    }
    void cleanup() { mBench.reset(); }

    // Walks one selection through input, aux, FX send, group, matrix and back. The pointers are
    // kept from step to step on purpose: they show which drivers are moved to the new channel and
    // which are replaced.
    void routingSettingsPerKind()
    {
        Select(cChannel::INPUT, 1);
        cRoutingSettingsDriverHolder* settings = mBench->Settings();
        QVERIFY(settings != nullptr);
        QCOMPARE(settings->sourceMenuModel()->modelName(), QStringLiteral("Direct Out Source"));
        cParamDriver* directOut = settings->sourceMenuDriver();
        QCOMPARE(int(directOut->GetParam()), 19);
        // No mix has been selected yet, so there is no switch driver; the casts further down rely
        // on the aux selection having made them.
        QVERIFY(settings->allOnDriver() == nullptr);
        QSignalSpy menu(settings, &cRoutingSettingsDriverHolder::sourceMenuModelChanged);
        QSignalSpy driver(settings, &cRoutingSettingsDriverHolder::sourceMenuDriverChanged);
        Select(cChannel::INPUT, 2);
        // Both inputs use the same menu and driver, so the holder must announce neither.
        QCOMPARE(menu.count(), 0);
        QCOMPARE(driver.count(), 0);
        // Aux 3, then FX send 1: one channel-source driver, moved.
        Select(cChannel::AUX, 3);
        QCOMPARE(settings->sourceMenuModel()->modelName(), QStringLiteral("Channel Source"));
        cParamDriver* channelSource = settings->sourceMenuDriver();
        QCOMPARE(int(channelSource->GetParam()), 18);
        // Aux 1 is channel 88, so aux 3 is 90. Mix slots run 72 below the channel numbers here: 90
        // gives slot 18, FX send 1 at 107 gives 35, and group 2 at 73 gives 1.
        QCOMPARE(int(channelSource->GetChannel()), 90);
        auto* allPre = static_cast<cQtAllOnOffDriver*>(settings->allPreDriver());
        QCOMPARE(int(allPre->Mix()), 18);
        Select(cChannel::FX_SEND, 1);
        QCOMPARE(settings->sourceMenuDriver(), channelSource);
        QCOMPARE(int(channelSource->GetChannel()), 107);
        QCOMPARE(int(allPre->Mix()), 35);
        // A group: no menu, on/off on its mix, pre/post left on FX send 1.
        Select(cChannel::GROUP, 2);
        QVERIFY(settings->sourceMenuModel() == nullptr);
        QVERIFY(settings->sourceMenuDriver() == nullptr);
        QCOMPARE(int(static_cast<cQtAllOnOffDriver*>(settings->allOnDriver())->Mix()), 1);
        QCOMPARE(int(allPre->Mix()), 35);
        // A matrix leaves the four switch drivers as they are.
        iQtValueDriverInterface* allOff = settings->allOffDriver();
        Select(cChannel::MATRIX, 1);
        QCOMPARE(settings->allOffDriver(), allOff);
        QCOMPARE(int(static_cast<cQtAllOnOffDriver*>(allOff)->Mix()), 1);
        // Back to an input: the direct-out menu, announced once.
        menu.clear();
        // The spy was cleared first because the group and matrix selections may have added to its
        // count; what is left is the step from matrix to input.
        Select(cChannel::INPUT, 1);
        QCOMPARE(menu.count(), 1);
        QCOMPARE(settings->sourceMenuDriver(), directOut);
        // "Post PEQ" in "Direct Out Source".
        directOut->setValue(UWORD(settings->sourceMenuModel()->ItemAt(4)->value()));
        mBench->hub->TickA();
        // 0x13 is param 19, the direct-out driver's, followed by 04 for the chosen item and
        // channel 0 for input 1.
        QCOMPARE(mBench->Sent(), QStringList{"F7 07 07 13 04 00 00 00"});
    }

    void insertHolderRetargetsSilently()
    {
        Select(cChannel::INPUT, 1);
        cInsertDriverHolder* holder = mBench->Insert();
        QVERIFY(holder != nullptr);
        cQtInsertDriver* editor = holder->insertDriver();
        QCOMPARE(int(holder->insertInDriver()->GetParam()), 12);
        QCOMPARE(int(holder->insertInDriver()->GetDest()), int(DEST_INSERT));
        QSignalSpy inChanged(holder, &cInsertDriverHolder::insertInDriverChanged);
        Select(cChannel::INPUT, 3);
        // The editor and the insert-in driver stay the same objects and just move to channel 2
        // (input 3), so whoever holds them needs no change signal.
        QCOMPARE(holder->insertDriver(), editor);
        QCOMPARE(int(editor->Channel()), 2);
        QCOMPARE(int(holder->insertInDriver()->GetChannel()), 2);
        QCOMPARE(inChanged.count(), 0);
    }

    // A stereo channel pairs the return sockets ("1/2"); the send menus stay
    // single sockets whichever channel the editor follows.
    void socketMenusFollowStereo()
    {
        const auto menus = [this](int returnType, int sendType)
        {
            // Sets the return and left send types, then gives the row count and second label of
            // both socket menus. The second row is read because it tells pairs from single
            // sockets: "3/4" against "2".
            cQtInsertDriver* e = Editor();
            e->returnTypeModel()->setCurrentIndex(e->returnTypeModel()->indexForValue(returnType));
            e->sendLTypeModel()->setCurrentIndex(e->sendLTypeModel()->indexForValue(sendType));
            return QStringList{QString::number(e->returnIndexModel()->items()->count()),
                               e->returnIndexModel()->ItemAt(1)->buttonText(),
                               QString::number(e->sendLIndexModel()->items()->count()),
                               e->sendLIndexModel()->ItemAt(1)->buttonText()};
        };
        Select(cChannel::INPUT, 1);
        QCOMPARE(menus(2, 28), (QStringList{"128", "2", "128", "2"}));
        Select(cChannel::FX_RETURN, 1);
        // Pairing halves the return menu, 128 sockets to 64 rows, while the send menu keeps its
        // 128.
        QCOMPARE(menus(2, 28), (QStringList{"64", "3/4", "128", "2"}));
        QCOMPARE(menus(3, 29), (QStringList{"16", "3/4", "32", "2"}));
        // Going back to a mono input has to undo the pairing.
        Select(cChannel::INPUT, 2);
        QCOMPARE(menus(4, 30), (QStringList{"128", "2", "128", "2"}));
    }

    void fxUnitCoupling()
    {
        Select(cChannel::INPUT, 3);
        cQtInsertDriver* e = Editor();
        // The level is moved off 0 first, so that the check for 0 below shows that choosing the FX
        // unit reset it.
        Pick(e->insertLevelModel(), 1);
        Pick(e->sendLTypeModel(), 43);
        QCOMPARE(Current(e->returnTypeModel()), 24);
        QCOMPARE(Current(e->sendRTypeModel()), 0);
        // Send and return share one index model for an FX unit, so a single choice sets both ends.
        QCOMPARE(e->returnIndexModel(), e->sendLIndexModel());
        QCOMPARE(e->sendLIndexModel()->modelName(), QStringLiteral("SendLFXUnitIndexModel"));
        QCOMPARE(Current(e->insertLevelModel()), 0);
        QVERIFY(e->isFxUnit());
        // The return moved off the FX unit clears the send type.
        Pick(e->returnTypeModel(), 1);
        QCOMPARE(Current(e->sendLTypeModel()), 0);
        QVERIFY(!e->isFxUnit());
    }

    void applyConditions()
    {
        // Inputs 5/6 linked.
        mBench->hub->Live().mixerConfig.stereo[0] |= 0x4;
        // Bit 2 of `stereo[0]` is the third input pair, 5/6. The channel table is rebuilt from it
        // here, which has to happen before input 5 is selected as a stereo channel.
        mBench->AnnounceConfig();
        Select(cChannel::INPUT, 5);
        cQtInsertDriver* e = Editor();
        // Apply, while not offered, says what the menus lack.
        const auto hint = [e](const char* expected)
        {
            QCOMPARE(e->applyHint(), QString::fromLatin1(expected));
            // Ties the two together: Apply is enabled exactly when the hint is empty, since
            // `*expected == 0` holds for "" alone.
            QCOMPARE(e->applyEnabled(), *expected == 0);
        };
        hint("Nothing to apply: this is the insert in force");
        Pick(e->sendLTypeModel(), 26);
        // Choosing the left type fills in the right side too, with the same type and the next
        // socket: left on index 0, right on 1.
        QCOMPARE(Current(e->sendRTypeModel()), 26);
        QCOMPARE(e->sendRIndexModel()->currentIndex(), 1);
        hint("Choose a return");
        Pick(e->returnTypeModel(), 1);
        hint("");
        // Left and right on the same socket.
        e->sendRIndexModel()->setCurrentIndex(0);
        hint("Choose a right send other than the left send");
        Pick(e->sendRTypeModel(), 0);
        hint("Choose a right send");
        Pick(e->sendLTypeModel(), 0);
        // Picked again so that the hint does not depend on what clearing the left send did to the
        // return menu.
        Pick(e->returnTypeModel(), 1);
        hint("Choose a left send, or set the other menus to Unassigned");
        // Mono input 3: a send without a return.
        Select(cChannel::INPUT, 3);
        Pick(e->sendLTypeModel(), 26);
        Pick(e->returnTypeModel(), 0);
        // Being dirty is not enough to apply: the menus differ from the insert in force, yet the
        // return is still lacking.
        QVERIFY(e->isDirty());
        hint("Choose a return");
    }

    void unassignFrame()
    {
        Select(cChannel::INPUT, 3);
        // Clears whatever the selection sent, leaving the frame of unassign(), which needs no
        // separate apply.
        mBench->Sent();
        Editor()->unassign();
        mBench->hub->TickA();
        // Header, channel 2, three routes of type 0 (twelve bytes), then
        // 0, insert in 1, level "Digital", 0.
        QCOMPARE(mBench->Sent(), QStringList{"7F 08 17 00 00 00 10 10 0D 02 00 00 00 "
                                             "00 00 00 00 00 00 00 00 00 00 00 00 "
                                             "00 01 00 00"});
    }

    void mirrorRoutesAndTexts()
    {
        Select(cChannel::INPUT, 3);
        cQtInsertDriver* e = Editor();
        {
            LogCapture log;
            // A route is written as socket, then type, so 99 is the type here. An unknown type is
            // logged and shown as 0 (unassigned). The log capture has to exist before the
            // announcement that triggers the reload.
            SetInsert(2, {0, 99, 0}, {}, {}, 7);
            QCOMPARE(Current(e->sendLTypeModel()), 0);
            QVERIFY(log.contains("SendLTypeModel - Invalid Type: 99"));
            QVERIFY(log.contains("InsertLevelModel - Invalid Level: 7"));
        }
        // An applied Local send on socket 4, return Local 1.
        SetInsert(2, {4, 26, 0}, {}, {0, 1, 0}, 0);
        // Sockets count from 0 in the mirror and from 1 in the texts: 4 reads as "Output 5".
        QCOMPARE(e->currentLeftSend(), QStringLiteral("Local, Output 5"));
        QCOMPARE(e->currentReturn(), QStringLiteral("Local, Input 1"));
        QVERIFY(!e->isDirty());
        // The return socket that feeds input 2.
        {
            cCMNetLocker lock;
            mBench->hub->Live().channels[1].inputSource = {9, 1, 0};
        }
        // Type 1, socket 9 is what input 2 was just given as its source. The mirror change was not
        // announced; the text is worked out when the menu moves.
        Pick(e->returnIndexModel(), 9);
        QCOMPARE(e->returnAssignment(), QStringLiteral("Input for Ip 2"));
        QVERIFY(e->isDirty());
        // Cancel restores the menus from the insert in force.
        e->cancel();
        // The reload after cancel() is queued, so the menus are back only once events have run.
        QCoreApplication::processEvents();
        QCOMPARE(Current(e->returnIndexModel()), 0);
        QVERIFY(!e->isDirty());
        // A whole-state update rebuilds the socket menus.
        const int rows = e->returnIndexModel()->items()->count();
        QSignalSpy rebuilt(e->returnIndexModel()->items(), &QAbstractItemModel::rowsRemoved);
        mBench->Announce(DEST_REGISTRY, PARAM_BASE_NV_UPDATE);
        QCoreApplication::processEvents();
        // The row count is the same before and after, so the removed rows are what proves the
        // rebuild.
        QCOMPARE(rebuilt.count(), 1);
        QCOMPARE(e->returnIndexModel()->items()->count(), rows);
    }

    // What else uses the chosen send socket (I/O port output 100), with
    // inputs 5/6 linked.  One bench for the whole table.
    void sendAssignmentTexts()
    {
        struct sCase
        {
            const char* name;
            // What feeds the output socket: first the socket or channel, counted from 0, then the
            // type.
            sNVRouting source;
            const char* text;
        };
        // For types 1 and 4 the first number is a socket, so {48, 4, 0} reads "IO Port, 49"; for
        // 15, 16, 5 and 6 it is a channel, so {88, 15, 0} is Aux 1. The right side of a stereo
        // pair keeps the left channel's number and differs by type: {4, 5, 0} and {4, 6, 0} are
        // both input 5.
        const sCase cases[] = {
            {"tie line", {6, 1, 0}, "Tie Line Local, 7"},
            {"tie line, named socket", {48, 1, 0}, "Tie Line Local, ST1L"},
            {"tie line, I/O port", {48, 4, 0}, "Tie Line IO Port, 49"},
            {"direct out, mono", {1, 15, 0}, "Direct Out for Ip 2"},
            {"direct out, stereo right", {4, 16, 0}, "Direct Out for Ip 5 R"},
            {"mix out", {88, 15, 0}, "Mix Out for Aux 1"},
            {"insert send, mono", {2, 5, 0}, "Ip Insert Send, 3"},
            {"insert send, stereo left", {4, 5, 0}, "Ip Insert Send, 5 Left"},
            {"insert send, stereo right", {4, 6, 0}, "Ip Insert Send, 5 Right"},
            {"nothing", {0, 0, 0}, "Unassigned"},
        };
        mBench->hub->Live().mixerConfig.stereo[0] |= 0x4;
        mBench->AnnounceConfig();
        Select(cChannel::INPUT, 1);
        cQtInsertDriver* e = Editor();
        Pick(e->sendLTypeModel(), 30);
        for (const sCase& c : cases)
        {
            {
                cCMNetLocker lock;
                mBench->hub->Live().ioSinks[100] = c.source;
            }
            // From the second case on the menu already stands on 100; stepping to 99 and back
            // makes the editor look up the new source.
            Pick(e->sendLIndexModel(), 99);
            Pick(e->sendLIndexModel(), 100);
            QVERIFY2(e->leftSendAssignment() == QLatin1String(c.text),
                     qPrintable(QStringLiteral("%1: %2").arg(c.name, e->leftSendAssignment())));
        }
    }

    // What uses the chosen return socket (I/O port input 100) when no
    // channel does, and the channel uses after them.
    void returnAssignmentTexts()
    {
        Select(cChannel::INPUT, 1);
        cQtInsertDriver* e = Editor();
        Pick(e->returnTypeModel(), 4);
        sNVData& live = mBench->hub->Live();
        // Runs in step with `texts`: entry i is the route that should give text i, and the closing
        // nullptr is the round in which nothing uses the socket.
        sNVRouting* const users[] = {&live.monitorBlock.routes[4],     &live.monitorBlock.routes[2],
                                     &live.monitorBlock.routes[3],     &live.channels[88].inputSource,
                                     &live.channels[3].insertReturn,   &live.channels[6].compSideChain,
                                     &live.channels[73].compSideChain, nullptr};
        // Channel 73 is the second of a linked group pair and is named by the pair, "Grp 1/2"; the
        // two PAFL routes share one text.
        const char* const texts[] = {"Talkback",
                                     "PAFL Ext-in",
                                     "PAFL Ext-in",
                                     "Ext-in for Aux 1",
                                     "Insert RTN for Ip 4",
                                     "Comp SC Source for Ip 7",
                                     "Comp SC Source for Grp 1/2",
                                     "Unassigned"};
        for (size_t i = 0; i < std::size(texts); ++i)
        {
            {
                cCMNetLocker lock;
                // Empties the routes of earlier rounds, so that the text can come from this
                // round's user alone.
                for (sNVRouting* user : users)
                    if (user != nullptr)
                        *user = {0, 0, 0};
                if (users[i] != nullptr)
                    *users[i] = {100, 4, 0};
            }
            // Leaves socket 100 and returns to it, so that the text is worked out anew for this
            // round.
            Pick(e->returnIndexModel(), 99);
            Pick(e->returnIndexModel(), 100);
            QVERIFY2(e->returnAssignment() == QLatin1String(texts[i]),
                     qPrintable(QStringLiteral("%1: %2").arg(texts[i], e->returnAssignment())));
        }
    }
};

// Runs the tests under a QCoreApplication, which is enough for the queued reloads and needs no
// display.
QTEST_GUILESS_MAIN(tst_routingholders)
#include "tst_routingholders.moc"
