// The console family hub: its recipient slots, the message types it answers,
// the registry parameters it handles, and the scene-recall signal.
#include <QtTest>

#include <QSignalSpy>

#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "mirror/channels/channeltable.h"
#include "mirror/family/kxcmnet2system.h"
#include "mirror/recipients/drive/kxdriverecipients.h"
#include "mirror/recipients/library/channelmetersmanagerrecipient.h"
#include "mirror/recipients/library/guirecipient.h"
#include "mirror/recipients/library/librarymanagerrecipient.h"
#include "mirror/recipients/library/rtarecipient.h"
#include "mirror/recipients/mixer/copypastereset.h"
#include "mirror/recipients/mixer/gangmanagerrecipient.h"
#include "mirror/recipients/mixer/mixerrecipient.h"
#include "mirror/recipients/processing/ammrecipient.h"
#include "mirror/recipients/processing/comprecipient.h"
#include "mirror/recipients/processing/delayrecipient.h"
#include "mirror/recipients/processing/fxrecipient.h"
#include "mirror/recipients/processing/gaterecipient.h"
#include "mirror/recipients/processing/geqrecipient.h"
#include "mirror/recipients/processing/highlowpassfilterrecipient.h"
#include "mirror/recipients/processing/mixerconfigrecipient.h"
#include "mirror/recipients/processing/peqrecipient.h"
#include "mirror/recipients/processing/preampmodelrecipient.h"
#include "mirror/recipients/processing/preamprecipient.h"
#include "mirror/recipients/routing/insertrecipient.h"
#include "mirror/recipients/routing/optionportrecipients.h"
#include "mirror/recipients/routing/routerrecipient.h"
#include "mirror/recipients/scenes/scenefilterrecipient.h"
#include "mirror/recipients/scenes/scenemanagerrecipient.h"
#include "mirror/recipients/scenes/showmanagerrecipient.h"
#include "mirror/recipients/surface/diagnosticsrecipient.h"
#include "mirror/recipients/surface/kxcontrolrecipient.h"
#include "mirror/recipients/surface/layerrecipient.h"
#include "mirror/recipients/surface/midirecipient.h"
#include "mirror/recipients/surface/monitorrecipient.h"
#include "mirror/recipients/surface/nameandcolorrecipient.h"
#include "mirror/recipients/surface/softkeyrecipient.h"
#include "mirror/recipients/surface/softrotaryrecipient.h"
#include "mirror/recipients/surface/surfaceoptionsrecipient.h"
#include "mirror/recipients/surface/userpermissionsrecipient.h"
#include "mirror/sockets/socketmapperobject.h"
#include "mirror/state/library.h"
#include "mirror/templates/modeltemplates.h"
#include "protocol/core/endpoint.h"
#include "protocol/wire/destinations.h"
#include "support/logcapture.h"

namespace
{
// A listener that runs a probe when told.
class cProbe : public cCMNetObject
{
public:
    // Optional: when it is empty the probe just counts, which is enough for a test that asks only
    // whether anyone was told.
    std::function<void(cCMNetMessage&)> mOnMessage;
    int mCount = 0;
    // The tests read the count and the collected data straight after sending, so they rely on
    // delivery inside the send call. A callback therefore sees the hub's state at the moment of
    // the notification.
    void EntrypointMessage(cCMNetMessage& msg) override
    {
        ++mCount;
        if (mOnMessage)
            mOnMessage(msg);
    }
};

using tIsClass = bool (*)(cRecipientBase*);
// Turns each class check into a plain function, so that the slot table can hold a single pointer
// type for many classes. The dynamic_cast also accepts a class derived from T.
template <typename T>
bool Is(cRecipientBase* r)
{
    return dynamic_cast<T*>(r) != nullptr;
}

// Builds a registry parameter message: the destination in bytes 0 and 1, the parameter in 2 and
// two arguments in 3 and 4. A payload starts at byte 7, which is why callers write lengths as 7 +
// n. The length must be at least 5 for the header bytes written here.
cCMNetMessage Param(UBYTE param, UBYTE b3, UBYTE b4, ULONG length)
{
    cCMNetMessage msg(length, TD_MT_PARAM);
    // Clears bytes 5 and 6 and the payload too, so a caller sets only the bytes that matter to its
    // test.
    std::memset(msg.GetData(), 0, length);
    msg[0] = DEST_REGISTRY;
    msg[1] = DEST_REGISTRY;
    msg[2] = param;
    msg[3] = b3;
    msg[4] = b4;
    return msg;
}
}  // namespace

// Each test gets a new hub, installed as the global system, and drives it with messages as a
// sender would. Probes on the inform lists show who was told and when, and Live() shows what
// changed. The probes are locals, so a test takes them off the lists again before it returns.
class tst_kxcmnet2system : public QObject
{
    Q_OBJECT

    std::unique_ptr<cScene> mInitial;
    std::unique_ptr<cKXCMNet2System> mHub;
    // Holds whatever was installed before init(), so that cleanup() can put it back.
    cCMNetSystem* mPreviousGlobal = nullptr;

    sNVData& Live() { return mHub->NVData().Data(); }

private slots:
    void initTestCase()
    {
        // The template is loaded once and serves as the start state of every test's hub. Tests
        // that need a different scene change a copy of it.
        mInitial = std::make_unique<cScene>();
        QVERIFY(LoadModelTemplate(BOX_TYPE_RO7, *mInitial));
        RebuildChannelTable(mInitial->Data());
    }
    void init()
    {
        // A new hub per test keeps live state, socket maps and copy buffer from carrying over to
        // the next one.
        mHub = std::make_unique<cKXCMNet2System>(*mInitial, nullptr);
        mPreviousGlobal = gCMNetSystem;
        // Code that reaches the system through the global pointer has to find this hub and not an
        // earlier one.
        gCMNetSystem = mHub.get();
        // The channel table is global and may still hold the layout of the previous test, such as
        // the linked pair 40/41 of nvUpdateCleansAmmFirst.
        RebuildChannelTable(Live());
    }
    void cleanup()
    {
        // Restored before the hub is destroyed, so the global never points at a deleted object.
        gCMNetSystem = mPreviousGlobal;
        mHub.reset();
    }
    void cleanupTestCase() { ResetChannelTable(); }

    // The trailing underscore is needed: Qt defines slots as a macro that expands to nothing, so a
    // function of that name would lose it in preprocessing.
    void slots_()
    {
        struct sSlot
        {
            int dest;
            tIsClass is;
        };
        const sSlot table[] = {
            {DEST_SCENEMANAGER, Is<cSceneManagerRecipient>},
            {DEST_MIXER, Is<cMixerRecipient>},
            {DEST_PREAMP, Is<cPreampRecipient>},
            {DEST_PEQ, Is<cPEQRecipient>},
            {DEST_GATE, Is<cGateRecipient>},
            {DEST_COMP, Is<cCompRecipient>},
            {DEST_GEQ, Is<cGEQRecipient>},
            {DEST_HPF_LPF, Is<cHighLowPassFilterRecipient>},
            {DEST_NAMECOLOUR, Is<cNameAndColorRecipient>},
            {DEST_ROUTER, Is<cRoutingRecipient>},
            {DEST_MIXER_CONFIG, Is<cMixerConfigRecipient>},
            {DEST_COPYPASTERESET, Is<cCopyPasteResetRecipient>},
            {DEST_USERS, Is<cUserPermissionsRecipient>},
            {DEST_SCENEFILTER, Is<cSceneFilterRecipient>},
            {DEST_GANG_MANAGER, Is<cGangManagerRecipient>},
            {DEST_DIAGNOSTICS, Is<cDiagnosticsRecipient>},
            {DEST_CHANNEL_METERS_MANAGER, Is<cChannelMetersManagerRecipient>},
            {DEST_GUI, Is<cGUIRecipient>},
            {DEST_LIBRARYMANAGER, Is<cLibraryManagerRecipient>},
            {DEST_KXDRIVE_STEREO, Is<cKXDriveStereoRecipient>},
            {DEST_KXDRIVE_MULTITRACK, Is<cKXDriveMultitrackRecipient>},
            {DEST_KXUDRIVE_HOST, Is<cKXDriveHost>},
            {DEST_MONITOR, Is<cMonitorRecipient>},
            {DEST_FX, Is<cFXRecipient>},
            {DEST_LAYER, Is<cLayerRecipient>},
            {DEST_DELAY, Is<cDelayRecipient>},
            {DEST_SOFTKEY, Is<cSoftKeyRecipient>},
            {DEST_MIDI, Is<cMidiRecipient>},
            {DEST_AMBREXMANAGER, Is<cAmbrexManagerRecipient>},
            {DEST_RIZEZEZED, Is<cRizeZEzedRecipient>},
            {DEST_PREMODEL, Is<cPreampModelRecipient>},
            {DEST_AMM, Is<cAMMRecipient>},
            {DEST_INSERT, Is<cInsertRecipient>},
            {DEST_KXUDRIVE_USB, Is<cKXDriveUSB>},
            {DEST_SHOWMANAGER, Is<cShowManagerRecipient>},
            {DEST_DIGITALSOCKET, Is<cDigitalSocketRecipient>},
            {DEST_SURF_OPTS, Is<cSurfaceOptionsRecipient>},
            {DEST_SOFTROTARY, Is<cSoftRotaryRecipient>},
            {DEST_RTA, Is<cRTARecipient>},
            {DEST_KXCONTROL_SETUP, Is<cKXControlRecipient>},
        };
        // Guards the table itself: an entry dropped by mistake would otherwise just be expected to
        // hold a null recipient.
        QCOMPARE(int(std::size(table)), 40);
        // The hub is its own recipient for the registry. Both sides are cast to the common base,
        // because comparing pointers of different base types would not compile or could give
        // different addresses for one object.
        QCOMPARE(static_cast<cRecipientBase*>(mHub->mRecipients[DEST_REGISTRY]),
                 static_cast<cRecipientBase*>(mHub.get()));
        std::vector<cRecipientBase*> seen;
        // Walks the remaining slots, starting at 1; the registry's own entry has been checked just
        // above.
        for (int dest = 1; dest < kRegistryDestCount; ++dest)
        {
            cRecipientBase* r = mHub->mRecipients[dest];
            QVERIFY(r != nullptr);
            const sSlot* entry = nullptr;
            for (const sSlot& s : table)
                if (s.dest == dest)
                    entry = &s;
            if (entry)
            {
                QVERIFY2(entry->is(r), qPrintable(QStringLiteral("slot %1").arg(dest)));
                QVERIFY(r->IsValid());
                // Each slot needs an object of its own. One recipient registered twice would pass
                // the class check for both entries if they shared a class.
                QVERIFY(std::find(seen.begin(), seen.end(), r) == seen.end());
                seen.push_back(r);
            }
            else
            {
                // A destination without a recipient holds a cNullRecipient and not a null pointer,
                // so a caller can use the slot without a check; IsValid tells the two cases apart.
                QVERIFY2(dynamic_cast<cNullRecipient*>(r) != nullptr, qPrintable(QStringLiteral("slot %1").arg(dest)));
                QVERIFY(!r->IsValid());
            }
        }
        // Counts the entries that were reached. A destination outside the range, or listed twice
        // in the table, would make this smaller than 40.
        QCOMPARE(int(seen.size()), 40);
    }

    void socketMapReply()
    {
        std::vector<UBYTE> payload(SOCKET_MAPPER_SYNC_REPLY_SIZE);
        // Starts from a complete default reply, so the five bytes set below are the only
        // differences.
        cSocketMapperObject::SerialiseDefaultSyncReply(payload.data(), false);
        payload[SYNC_REPLY_AMBREX_PORT_TYPE] = 2;
        payload[SYNC_REPLY_AMBREX_LU_FLAG] = 5;
        payload[SYNC_REPLY_RIZE_PORT_TYPE] = 3;
        payload[SYNC_REPLY_RIZE_CARD_ID] = 0x20;
        payload[SYNC_REPLY_RIZE_CARD_PRESENT] = 1;
        cCMNetMessage msg(payload.data(), ULONG(payload.size()), TD_MT_SOCKET_MAPPER_SYNC_REPLY);

        std::vector<int> order;
        cProbe registry, router19, router20;
        int ambrexTypeSeen = -1;
        int rizeCardSeen = -1;
        // Reads the mapper from inside the notification: the new port data must be stored before
        // the registry's listeners are told, not after.
        registry.mOnMessage = [&](cCMNetMessage&)
        {
            order.push_back(14);
            ambrexTypeSeen = mHub->SocketMapper().GetAmbrexPortInfo().mPortType;
            rizeCardSeen = mHub->SocketMapper().GetRizeZEzedInfo().mCardId;
        };
        std::vector<QByteArray> routerBytes;
        router19.mOnMessage = [&](cCMNetMessage& m)
        {
            order.push_back(19);
            routerBytes.emplace_back(reinterpret_cast<const char*>(m.GetData()), int(m.GetLength()));
        };
        router20.mOnMessage = [&](cCMNetMessage& m)
        {
            order.push_back(20);
            routerBytes.emplace_back(reinterpret_cast<const char*>(m.GetData()), int(m.GetLength()));
        };
        // The registry announces this reply on row 16, while the router reports the two ports as
        // its parameters 19 and 20.
        mHub->AddToAllChannelInformList(&registry, DEST_REGISTRY, 16);
        mHub->AddToAllChannelInformList(&router19, DEST_ROUTER, 19);
        mHub->AddToAllChannelInformList(&router20, DEST_ROUTER, 20);
        mHub->SendLocalMessage(msg, nullptr);
        mHub->RemoveFromAllChannelInformList(&registry, DEST_REGISTRY, 16);
        mHub->RemoveFromAllChannelInformList(&router19, DEST_ROUTER, 19);
        mHub->RemoveFromAllChannelInformList(&router20, DEST_ROUTER, 20);

        // 14 is just the marker the registry probe pushes. The registry's listeners come first,
        // then the router's in the order of their parameters.
        QCOMPARE(order, (std::vector<int>{14, 19, 20}));
        QCOMPARE(ambrexTypeSeen, 2);
        QCOMPARE(rizeCardSeen, 0x20);
        // The explicit length of 7 is needed because the bytes contain zeros. Byte 2 is 0x13,
        // parameter 19, and byte 3 is the port type 2 set in the payload.
        QCOMPARE(routerBytes[0], QByteArray("\x0b\x0b\x13\x02\x01\x00\x00", 7));
        // Parameter 20 (0x14) carries the card-present byte 1, the card id 0x20 and the port type
        // 3, in that order.
        QCOMPARE(routerBytes[1], QByteArray("\x0b\x0b\x14\x01\x20\x03\x00", 7));
    }

    void invalidLibraryRecall_data()
    {
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("type");
        // Channel 122 is the first past the last strip, 121. The FX rows show that the meaning of
        // the number depends on the type: 16 and 121 are channels or strips in range, but units
        // end at 15.
        QTest::newRow("channel 122") << 122 << int(LIB_TYPE_INPUT_CHANNEL);
        QTest::newRow("type 11") << 3 << 11;
        QTest::newRow("FX unit 16") << 16 << int(LIB_TYPE_FX);
        QTest::newRow("FX unit 121") << 121 << int(LIB_TYPE_FX);
    }
    void invalidLibraryRecall()
    {
        QFETCH(int, channel);
        QFETCH(int, type);
        cCMNetMessage msg = Param(PARAM_BASE_LIB_RECALL, UBYTE(channel), UBYTE(type), 7 + 388);
        // A payload of non-zero bytes, so that even a partial application would change the state.
        std::memset(msg.GetData() + 7, 0x5A, 388);
        cProbe probe;
        mHub->AddToAllChannelInformList(&probe, DEST_REGISTRY, PARAM_BASE_LIB_RECALL);
        auto before = std::make_unique<sNVData>(Live());
        LogCapture log;
        mHub->SendLocalMessage(msg, nullptr);
        mHub->RemoveFromAllChannelInformList(&probe, DEST_REGISTRY, PARAM_BASE_LIB_RECALL);
        // A refused recall is not passed on either. Listeners that were told would take over
        // values the hub itself did not accept.
        QCOMPARE(probe.mCount, 0);
        QVERIFY(std::memcmp(before.get(), &Live(), sizeof(sNVData)) == 0);
        QVERIFY(log.contains(
            QStringLiteral("PARAM_BASE_LIB_RECALL - Invalid Lib Params Ch:%1 LibType:%2").arg(channel).arg(type)));
    }

    void fxLibraryRecall()
    {
        // Unit 15 is the highest one accepted; invalidLibraryRecall shows 16 being refused.
        cCMNetMessage msg = Param(PARAM_BASE_LIB_RECALL, 15, LIB_TYPE_FX, 7 + 388);
        // LIB_OFS_DATA is where the library data begins inside the payload, and its second byte
        // becomes the unit's progType.
        msg[7 + LIB_OFS_DATA + 1] = 9;  // program
        cProbe probe;
        mHub->AddToAllChannelInformList(&probe, DEST_REGISTRY, PARAM_BASE_LIB_RECALL);
        mHub->SendLocalMessage(msg, nullptr);
        mHub->RemoveFromAllChannelInformList(&probe, DEST_REGISTRY, PARAM_BASE_LIB_RECALL);
        QCOMPARE(probe.mCount, 1);
        QCOMPARE(int(Live().fx[15].progType), 9);
    }

    // For a scene paste the registry passes the message on without touching the live state, unlike
    // the DCA paste below, which is applied.
    void scenePasteInformsOnly()
    {
        cCMNetMessage msg = Param(5, CPR_TYPE_SCENE, 0, 7 + 16);
        std::memset(msg.GetData() + 7, 0x77, 16);
        cProbe probe;
        mHub->AddToAllChannelInformList(&probe, DEST_REGISTRY, 5);
        auto before = std::make_unique<sNVData>(Live());
        mHub->SendLocalMessage(msg, nullptr);
        mHub->RemoveFromAllChannelInformList(&probe, DEST_REGISTRY, 5);
        QCOMPARE(probe.mCount, 1);
        QVERIFY(std::memcmp(before.get(), &Live(), sizeof(sNVData)) == 0);
    }

    // A scene copy takes its scene from the hub's scene manager.
    void sceneCopyReadsStoredScene()
    {
        // The recipients are taken from the hub's slots, so the test covers the link between the
        // two that the hub sets up and not one made by hand.
        auto* scenes = dynamic_cast<cSceneManagerRecipient*>(mHub->mRecipients[DEST_SCENEMANAGER]);
        auto* cpr = dynamic_cast<cCopyPasteResetRecipient*>(mHub->mRecipients[DEST_COPYPASTERESET]);
        QVERIFY(scenes && cpr);
        auto stored = std::make_unique<cScene>(*mInitial);
        stored->Rename("Verse 2");
        // Without the valid mark the copy would be refused, as it is for slot 43 below.
        stored->SetValid(true);
        *scenes->GetScene(42) = *stored;

        QVERIFY(cpr->CopyToBuffer(CPR_TYPE_SCENE, 42));
        QCOMPARE(cpr->CopiedType(), ULONG(CPR_TYPE_SCENE));
        QCOMPARE(cpr->CopiedIndex(), UWORD(42));
        QVERIFY(cpr->CopyBuffer().IsValid());
        QCOMPARE(QString::fromStdString(cpr->CopyBuffer().GetName()), QStringLiteral("Verse 2"));
        QVERIFY(std::memcmp(cpr->CopyBuffer().Image(), stored->Image(), NV_IMAGE_SIZE) == 0);

        // An empty slot is found but holds nothing to copy.
        LogCapture log;
        // The failed copy also resets the copied type, so the buffer no longer passes for a copy
        // of scene 42.
        QVERIFY(!cpr->CopyToBuffer(CPR_TYPE_SCENE, 43));
        QCOMPARE(cpr->CopiedType(), ULONG(CPR_TYPE_NULL));
        QVERIFY(log.contains(QStringLiteral("CPR_TYPE_SCENE Attempt to copy a corrupt scene 43")));
        // Tells the two failures apart: the store was found, and only the slot had no valid scene.
        QVERIFY(!log.contains(QStringLiteral("No scene store")));
    }

    void dcaPasteApplies()
    {
        // The payload size comes from GetCPRDataSize, because a message shorter than its paste
        // type needs is refused.
        cCMNetMessage msg = Param(5, CPR_TYPE_DCA_ASSIGN, 0, 7 + GetCPRDataSize(CPR_TYPE_DCA_ASSIGN));
        // Byte 5 selects the DCA and the payload has one byte per channel. With DCA 31 and a 1 at
        // payload byte 3, channel 3 ends up with bit 31 set in its assign word.
        msg[5] = 31;
        msg[7 + 3] = 1;
        Live().channels[3].dcaAssign = 0;
        mHub->SendLocalMessage(msg, nullptr);
        QCOMPARE(Live().channels[3].dcaAssign, ULONG(1) << 31);
    }

    void nvUpdateCleansAmmFirst()
    {
        // Inputs 40/41 linked: 40 is stereo, 41 has no channel; 99 is an aux.
        Live().mixerConfig.stereo[0] |= ULONG(1) << 20;
        // The rebuild is what makes 40 stereo and leaves 41 without a channel; the live links
        // alone do not change the table.
        RebuildChannelTable(Live());
        Live().amm.channels[0] = 40;
        Live().amm.channels[1] = 41;
        Live().amm.channels[2] = 3;
        std::vector<int> seen;
        cProbe probe;
        // The list is read during the notification, because the order is the point: listeners must
        // already find it cleaned.
        probe.mOnMessage = [&](cCMNetMessage&)
        {
            for (int i = 0; i < 3; ++i)
                seen.push_back(Live().amm.channels[i]);
        };
        mHub->AddToAllChannelInformList(&probe, DEST_REGISTRY, PARAM_BASE_NV_UPDATE);
        cCMNetMessage msg = Param(PARAM_BASE_NV_UPDATE, 2, 0, 7);
        mHub->SendLocalMessage(msg, nullptr);
        mHub->RemoveFromAllChannelInformList(&probe, DEST_REGISTRY, PARAM_BASE_NV_UPDATE);
        // 255 marks an empty place. Channel 40 goes because it is stereo and 41 because it is no
        // channel; the mono input 3 keeps its position, so the list is not closed up.
        QCOMPARE(seen, (std::vector<int>{255, 255, 3}));
    }

    void unknownType()
    {
        cCMNetMessage msg(4, 26);
        LogCapture log;
        // False means that no handler knew the message type. Known types return true even when the
        // message is refused, as shortMessagesRefused shows.
        QVERIFY(!mHub->SendUnhandledLocalMessage(msg, nullptr));
        QVERIFY(log.contains(QStringLiteral("cKXCMNet2System::SendUnhandledLocalMessage Unhandled Message.mType:26")));
    }

    void midiAndUsersInform()
    {
        // Each reply is announced on its own registry row, 18 for the MIDI strips and 27 for the
        // users, and a count of one also rules out a second notification.
        cProbe midi, users;
        mHub->AddToAllChannelInformList(&midi, DEST_REGISTRY, 18);
        mHub->AddToAllChannelInformList(&users, DEST_REGISTRY, 27);
        cCMNetMessage m(kMidiBlockSize, TD_MT_MIDI_STRIP_SYNC_REPLY);
        std::memset(m.GetData(), 0, kMidiBlockSize);
        QVERIFY(mHub->SendUnhandledLocalMessage(m, nullptr));
        cCMNetMessage u(cUserPermissionsRecipient::GetDefaultUserBlock(), UserBlock::kSize, TD_MT_USERS_SYNC_REPLY);
        QVERIFY(mHub->SendUnhandledLocalMessage(u, nullptr));
        mHub->RemoveFromAllChannelInformList(&midi, DEST_REGISTRY, 18);
        mHub->RemoveFromAllChannelInformList(&users, DEST_REGISTRY, 27);
        QCOMPARE(midi.mCount, 1);
        QCOMPARE(users.mCount, 1);
    }

    // Messages too short to hold what they announce are refused before any
    // byte past their end is read: nothing changes, nobody is told.
    void shortMessagesRefused_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("param");
        QTest::addColumn<int>("byte3");
        QTest::addColumn<int>("length");
        // The registry row on which an accepted message of this kind would be announced; the probe
        // listens there.
        QTest::addColumn<int>("row");
        QTest::newRow("socket maps 8199") << 14 << 0 << 0 << 8199 << 16;
        QTest::newRow("MIDI strips 927") << 16 << 0 << 0 << 927 << 18;
        QTest::newRow("users 719") << 21 << 0 << 0 << 719 << 27;
        QTest::newRow("library recall 7+364") << 8 << 4 << 3 << 7 + 364 << 4;
        QTest::newRow("DCA paste 7+121") << 8 << 5 << int(CPR_TYPE_DCA_ASSIGN) << 7 + 121 << 5;
        QTest::newRow("mix sends paste 7+731") << 8 << 5 << int(CPR_TYPE_MIX_SENDS) << 7 + 731 << 5;
        QTest::newRow("strip paste 7+335") << 8 << 5 << int(CPR_TYPE_IPCHANNEL) << 7 + 335 << 5;
        QTest::newRow("gang copy 642") << 8 << 8 << 1 << 642 << 8;
        QTest::newRow("name 6") << 8 << 7 << 0 << 6 << 7;
    }
    void shortMessagesRefused()
    {
        QFETCH(int, type);
        QFETCH(int, param);
        QFETCH(int, byte3);
        QFETCH(int, length);
        QFETCH(int, row);
        cCMNetMessage msg{ULONG(length), UBYTE(type)};
        // The filler is non-zero, so a message applied in spite of its length would leave visible
        // traces in the state.
        std::memset(msg.GetData(), 0x11, size_t(length));
        if (type == TD_MT_PARAM)
        {
            msg[0] = msg[1] = DEST_REGISTRY;
            msg[2] = UBYTE(param);
            msg[3] = UBYTE(byte3);
            // The name row is 6 bytes long, so byte 6 lies past its end and must not be written
            // here.
            if (length > 6)
            {
                msg[4] = 1;
                msg[5] = 1;
                msg[6] = 0;
            }
        }
        cProbe probe;
        mHub->AddToAllChannelInformList(&probe, DEST_REGISTRY, UBYTE(row));
        auto before = std::make_unique<sNVData>(Live());
        // The socket maps are kept by the mapper, so they are compared on their own besides the NV
        // state.
        const sOptionPortInfo ambrex = mHub->SocketMapper().GetAmbrexPortInfo();
        LogCapture log;
        // Parameter messages enter through the hub's registry entry point, the others through the
        // handler for whole message types. The latter has to return true, since the type is known
        // and only the length is wrong.
        if (type == TD_MT_PARAM)
            mHub->EntrypointMessage(msg, nullptr);
        else
            QVERIFY(mHub->SendUnhandledLocalMessage(msg, nullptr));
        mHub->RemoveFromAllChannelInformList(&probe, DEST_REGISTRY, UBYTE(row));
        QCOMPARE(probe.mCount, 0);
        QVERIFY(std::memcmp(before.get(), &Live(), sizeof(sNVData)) == 0);
        QCOMPARE(mHub->SocketMapper().GetAmbrexPortInfo().mPortType, ambrex.mPortType);
        QVERIFY(!log.lines().isEmpty());
    }

    void nameFromRegistry()
    {
        cCMNetMessage msg = Param(7, 0, 9, 7 + 4);
        // Four bytes are copied, so the terminator of "Kik" belongs to the payload and the stored
        // name ends there.
        std::memcpy(msg.GetData() + 7, "Kik", 4);
        cProbe probe;
        // Listens for channel 9 alone, where the other tests listen for all channels; the channel
        // in byte 4 of the message must select this list.
        mHub->AddToInformList(&probe, DEST_REGISTRY, 7, 9);
        mHub->SendLocalMessage(msg, nullptr);
        mHub->RemoveFromInformList(&probe, DEST_REGISTRY, 7, 9);
        QCOMPARE(probe.mCount, 1);
        QCOMPARE(QByteArray(Live().channels[9].name), QByteArray("Kik"));
        const void* raw = nullptr;
        mHub->GetNVValueForParam(9, 0, 7, &raw);
        // The value is handed out as a pointer into the live state and not as a copy, so the
        // addresses must be equal.
        QVERIFY(raw == Live().channels[9].name);
    }

    // Offline, a change of the input stereo links is followed by the local
    // mixer-configuration responder's broadcasts: base parameter 1 with value
    // 3, then base parameter 2.  The mixer and the preamps then make the newly
    // linked pair 0/1 consistent.  (A state image from the scene manager
    // broadcasts 2 before 1, so there the saved copies already hold the new
    // links and nothing is fixed.)
    void stereoLinkFollowedByTheConfigurationBroadcasts()
    {
        sNVData& s = Live();
        s.mixerConfig.stereo[0] &= ~1u;
        // The recipients take their saved copies now, with the pair still unlinked. Without this
        // step there would be no difference for them to notice when the link arrives.
        mHub->BroadcastBaseParam(PARAM_BASE_INIT, 0);  // the saved copies
        // Gives the two channels different pans and the left one an unusual width and mode, so
        // that each correction checked at the end has something to change.
        s.sends[1][3].level = 0x5000;
        s.sends[1][3].pan = 10;
        s.sends[0][3].pan = 12;
        s.channels[0].stereoWidth = 7;
        s.channels[0].stereoMode = 1;
        // A precondition: the width and mode checks at the end make sense only for a channel that
        // has this capability.
        QVERIFY(ChannelCaps(0) & CH_CAP_STEREO_WIDTH);

        cCMNetMessage link(7, TD_MT_PARAM);
        link[0] = link[1] = DEST_MIXER_CONFIG;
        link[2] = 13;
        // The message is 3 header bytes plus the whole word of links in little-endian order. The
        // other pairs are sent unchanged, so just bit 0 differs.
        WriteLE32(link.GetData() + 3, s.mixerConfig.stereo[0] | 1u);
        mHub->SendLocalMessage(link, nullptr);
        QCOMPARE(s.mixerConfig.stereo[0] & 1u, 1u);
        // The order matters: 1 comes before 2, so the correction runs while the saved copies still
        // show the pair as unlinked.
        mHub->BroadcastBaseParam(1, NV_UPDATE_MIXERCONFIG);
        mHub->BroadcastBaseParam(PARAM_BASE_SHOW_RECALL, NV_UPDATE_MIXERCONFIG);

        // The right channel's send level goes to zero, since the left channel carries the pair,
        // and both pans return to 37. Width and mode become 100 and 0.
        QCOMPARE(int(s.sends[1][3].level), 0);
        QCOMPARE(int(s.sends[1][3].pan), 37);
        QCOMPARE(int(s.sends[0][3].pan), 37);
        QCOMPARE(int(s.channels[0].stereoWidth), 100);
        QCOMPARE(int(s.channels[0].stereoMode), 0);
    }

    void sceneRecallSignal()
    {
        QSignalSpy spy(mHub.get(), &cKXCMNet2System::sceneRecallFailedSignal);
        auto invalid = std::make_unique<cScene>();
        QVERIFY(!mHub->RecallScene(*invalid));
        auto newer = std::make_unique<cScene>(*mInitial);
        newer->Data().version.minor = 7;
        // Marked valid so that the recall gets past the first check and fails on the version.
        newer->SetValid(true);
        QVERIFY(!mHub->RecallScene(*newer));
        QVERIFY(mHub->RecallScene(*mInitial));
        // Two signals for three recalls: the successful one must not emit anything.
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("Invalid Scene"));
        QCOMPARE(spy.at(1).at(0).toString(), QStringLiteral("Failed Version Check"));
    }

    // The failure is reported with the global lock released: another thread
    // can take it from a slot run directly by the signal.
    void sceneRecallFailureReportedOutsideTheGlobalLock()
    {
        bool lockFree = false;
        int reports = 0;
        // A direct connection runs the lambda inside the emit, on the recalling thread, so a lock
        // still held by RecallScene would be held during the callback as well.
        const QMetaObject::Connection c = connect(
            mHub.get(), &cKXCMNet2System::sceneRecallFailedSignal, this,
            [&]
            {
                ++reports;
                // A second thread is needed, because a recursive lock would let the recalling
                // thread in again and prove nothing.
                std::thread other(
                    [&]
                    {
                        // TryLock and not Lock: if the lock were held, a blocking call would wait
                        // for the recalling thread while that thread waits in join.
                        lockFree = mHub->TryLock();
                        if (lockFree)
                            mHub->Unlock();
                    });
                other.join();
            },
            Qt::DirectConnection);
        auto invalid = std::make_unique<cScene>();
        QVERIFY(!mHub->RecallScene(*invalid));
        // The lambda refers to locals of this function, so it must not stay connected once they
        // are gone.
        disconnect(c);
        QCOMPARE(reports, 1);
        QVERIFY(lockFree);
    }

    void sceneRecallAppliesTheScene()
    {
        // The hub installs the filtered recall: a recalled scene's values
        // reach the live state.
        auto scene = std::make_unique<cScene>(*mInitial);
        // strncpy fills the rest of the field with zeros, so nothing of a longer old name remains
        // behind "Vox".
        std::strncpy(scene->Data().channels[3].name, "Vox", sizeof scene->Data().channels[3].name);
        scene->SetValid(true);
        // Rules out that the template already has this name, in which case the last check would
        // pass without a recall.
        QVERIFY(QByteArray(Live().channels[3].name) != QByteArray("Vox"));
        QVERIFY(mHub->RecallScene(*scene));
        QCOMPARE(QByteArray(Live().channels[3].name), QByteArray("Vox"));
    }
};

QTEST_MAIN(tst_kxcmnet2system)
#include "tst_kxcmnet2system.moc"
