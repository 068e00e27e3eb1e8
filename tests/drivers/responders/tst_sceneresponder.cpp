// The offline scene-manager responder: store, rename, delete, recall, mix
// reset, filter pull and status, on the scene-manager recipient's scenes.
#include <QtTest>

#include <cstring>
#include <vector>

#include "mirror/state/scene.h"
#include "responderfixture.h"
#include "support/logcapture.h"

namespace
{
// Adds one to the length so the terminating zero travels with the name: "Intro" becomes 6 bytes.
QByteArray Text(const char* s) { return QByteArray(s, int(std::strlen(s)) + 1); }

// A scene request with the scene word in bytes 3-4.
cCMNetMessage SceneRequest(UBYTE param, UWORD scene, const QByteArray& extra = QByteArray())
{
    // The low byte goes first, so scene 300 (0x012C) is sent as 0x2C, 0x01. Bytes 5-6 stay zero,
    // and extra follows from byte 7.
    return Param7(DEST_SCENEMANAGER, param, UBYTE(scene), UBYTE(scene >> 8), 0, extra);
}

// Serialises the live state into its file form, so that it can be compared byte for byte with a
// stored scene or with a later live state.
std::vector<UBYTE> LiveImage(ResponderFixture& f)
{
    std::vector<UBYTE> image(NV_IMAGE_SIZE);
    cScene::WriteImage(f.live(), image.data(), image.size());
    return image;
}
}  // namespace

// Sends scene-manager requests from a fixture that starts offline and checks the reply bytes, the
// scene slots and the live state. Store and rename answer on parameter 25 and delete on 26, each
// echoing the scene number with result bits in the high byte, whereas a refused recall or filter
// pull gives no reply. Recall and mix reset are also checked for the order of their notices, so
// those tests clear the log just before sending. Scenes are numbered from 0 here, while default
// names count from 1.
class tst_sceneresponder : public QObject
{
    Q_OBJECT

    std::unique_ptr<ResponderFixture> f;

private slots:
    void init()
    {
        f = std::make_unique<ResponderFixture>();
        // Labels for the replies and notices: told picks the messages of one label, and order
        // gives the sequence across labels. The base1, base2 and base3 entries seen in some tests
        // are not registered here.
        f->listen(DEST_SCENEMANAGER, 25, "stored");
        f->listen(DEST_SCENEMANAGER, 26, "cleared");
        f->listen(DEST_SCENEMANAGER, 35, "filter");
        f->listen(DEST_SCENEMANAGER, 37, "status");
        f->listen(DEST_SCENEMANAGER, 28, "current");
        f->listen(DEST_REGISTRY, 19, "nv");
    }
    void cleanup() { f.reset(); }

    void storeIntoEmptyScene()
    {
        // A recognisable trim value, to prove that the stored scene was taken from the live state.
        f->live().channels[0].trim = 0x8123;
        f->send(SceneRequest(12, 4));
        // Byte 2 is 0x19, the reply parameter 25. Bytes 3-4 hold the scene word 0x6004: scene 4
        // with 0x6000 added for a store that worked.
        QCOMPARE(f->told("stored"), QList<QByteArray>{Bytes({2, 2, 0x19, 4, 0x60, 0, 0})});
        const cScene* scene = f->scenes()->GetScene(4);
        QVERIFY(scene->IsValid());
        QCOMPARE(scene->GetName(), std::string("Scene 5"));
        QCOMPARE(scene->Data().header.kind, ULONG(0xA1));
        QCOMPARE(int(scene->Data().channels[0].trim), 0x8123);
        const UBYTE* image = scene->Image();
        QVERIFY(cScene::TestCheckSum(image, NV_IMAGE_SIZE));
        QCOMPARE(int(image[0]), 0xA1);
        // Building the array from a char pointer stops at the first zero byte, so this also proves
        // that the name is terminated inside the image.
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(image) + NV_OFS_NAME), QByteArray("Scene 5"));
        // Everything but header, name and fill is the live state's.
        const std::vector<UBYTE> live = LiveImage(*f);
        // Two ranges are compared because the name lies between them and differs from the live
        // one: 8 bytes after the file header, then from the reserved area to the end of the
        // content.
        QVERIFY(std::memcmp(image + NV_FILE_HEADER_SIZE, live.data() + NV_FILE_HEADER_SIZE, 8) == 0);
        QVERIFY(std::memcmp(image + NV_OFS_RESERVED, live.data() + NV_OFS_RESERVED,
                            NV_OFS_CONTENT_END - NV_OFS_RESERVED) == 0);
    }

    void storeAgainKeepsNameAndFilter()
    {
        f->send(SceneRequest(12, 4));
        cScene* scene = f->scenes()->GetScene(4);
        // Name and filter are changed after the first store and differ from the live state, so a
        // second store that copied everything would lose them. The trim, by contrast, must be the
        // new one.
        scene->Rename("Verse");
        scene->Data().sceneFilter.globalBits = 5;
        scene->SetHasFilterFlag(true);
        f->live().channels[0].trim = 0x8456;
        f->live().sceneFilter.globalBits = 0;
        f->send(SceneRequest(12, 4));
        QCOMPARE(f->told("stored").last(), Bytes({2, 2, 0x19, 4, 0x60, 0, 0}));
        QCOMPARE(scene->GetName(), std::string("Verse"));
        QCOMPARE(scene->Data().sceneFilter.globalBits, ULONG(5));
        QVERIFY(scene->HasFilterFlag());
        // Read through the pointer obtained before the second store, so this also relies on the
        // store updating the existing scene object in place.
        QCOMPARE(int(scene->Data().channels[0].trim), 0x8456);
        QVERIFY(cScene::TestCheckSum(scene->Image(), NV_IMAGE_SIZE));
    }

    void storeWithoutScene()
    {
        LogCapture log;
        f->send(SceneRequest(12, 300));
        // There are 300 slots, 0 to 299, so 300 is the first number without one. The reply still
        // names it: 0x412C is 0x012C with 0x4000 but without the 0x2000 of a successful store.
        QCOMPARE(f->told("stored"), QList<QByteArray>{Bytes({2, 2, 0x19, 0x2C, 0x41, 0, 0})});
        QVERIFY(log.contains("StoreNv(300) No scene found"));
        // Flag bits of the scene word are ignored.
        f->send(SceneRequest(12, 0xF004));
        // The request's 0xF004 is cut down to scene 4, and the reply carries its own bits, 0x6004,
        // rather than the ones that were sent.
        QCOMPARE(f->told("stored").last(), Bytes({2, 2, 0x19, 4, 0x60, 0, 0}));
    }

    void rename_data()
    {
        QTest::addColumn<int>("scene");
        QTest::addColumn<QByteArray>("extra");
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("empty scene") << 6 << Text("Intro") << QByteArray("Intro");
        // Sends 19 letters and a zero, and the name is cut after 16, at "P".
        QTest::newRow("16 characters") << 6 << Text("ABCDEFGHIJKLMNOPQRS") << QByteArray("ABCDEFGHIJKLMNOP");
        // Without a terminating zero the name ends where the message does, so exactly three
        // characters may be read.
        QTest::newRow("no terminator") << 6 << QByteArray("XYZ") << QByteArray("XYZ");
        // A message of 7 bytes is long enough and carries no name. The scene is renamed to an
        // empty string and does not keep its default name.
        QTest::newRow("empty name") << 6 << QByteArray() << QByteArray();
    }
    void rename()
    {
        QFETCH(int, scene);
        QFETCH(QByteArray, extra);
        QFETCH(QByteArray, name);
        f->send(SceneRequest(24, UWORD(scene), extra));
        // A rename answers on the same parameter as a store, with the same success bits.
        QCOMPARE(f->told("stored"), QList<QByteArray>{Bytes({2, 2, 0x19, scene, 0x60, 0, 0})});
        const cScene* s = f->scenes()->GetScene(UWORD(scene));
        QVERIFY(s->IsValid());  // an empty slot is stored first
        QCOMPARE(QByteArray::fromStdString(s->GetName()), name);
        QCOMPARE(s->Data().header.kind, ULONG(0xA1));
        QVERIFY(cScene::TestCheckSum(s->Image(), NV_IMAGE_SIZE));
        // The name is held both in the scene object and in its image. Both must change, and the
        // checksum tested just before must match the new image.
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(s->Image()) + NV_OFS_NAME), name);
    }

    void renameRefused()
    {
        LogCapture log;
        // Six bytes: the hub drops so short a parameter message, so it is
        // handed to the responders directly.
        cCMNetMessage shortRename = ParamMessage(DEST_SCENEMANAGER, {24, 0x05, 0x01, 0});
        // Two destination bytes plus four more make 6, one short of the 7 that a rename needs
        // before any name.
        QCOMPARE(shortRename.GetLength(), ULONG(6));
        cSender sender;
        {
            cCMNetLocker lock;
            f->responders->EntrypointMessage(shortRename, &sender);
        }
        QVERIFY(log.contains("PARAM_SCENEMANAGER_RENAME msg too short: 6 bytes"));
        // The scene number, 0x0105 or 261, lies within the slots, so the refusal is due to the
        // length alone. The reply 0x4105 lacks the success bit, and the slot must not have been
        // stored on the way.
        QCOMPARE(f->told("stored"), QList<QByteArray>{Bytes({2, 2, 0x19, 0x05, 0x41, 0, 0})});
        QVERIFY(!f->scenes()->GetScene(0x105)->IsValid());

        f->send(SceneRequest(24, 300, Text("Nope")));
        QVERIFY(log.contains("PARAM_SCENEMANAGER_RENAME Scene == nullptr @ SceneNumber = 300"));
        QCOMPARE(f->told("stored").last(), Bytes({2, 2, 0x19, 0x2C, 0x41, 0, 0}));
    }

    void remove()
    {
        f->send(SceneRequest(12, 299));
        QVERIFY(f->scenes()->GetScene(299)->IsValid());
        f->send(SceneRequest(23, 299));
        // 299 is 0x012B, and a delete that worked adds 0x2000, giving 0x212B. The delete of scene
        // 300 below adds nothing and returns plain 0x012C.
        QCOMPARE(f->told("cleared"), QList<QByteArray>{Bytes({2, 2, 0x1A, 0x2B, 0x21, 0, 0})});
        // Deleting clears the valid flag, so code that reads a scene has to test IsValid and
        // cannot tell from its name or data that it is gone.
        QVERIFY(!f->scenes()->GetScene(299)->IsValid());
        QCOMPARE(f->scenes()->GetScene(299)->GetName(), std::string("Scene 300"));  // the data stay
        f->send(SceneRequest(23, 300));
        QCOMPARE(f->told("cleared").last(), Bytes({2, 2, 0x1A, 0x2C, 0x01, 0, 0}));
    }

    void recall()
    {
        f->live().channels[0].trim = 0x8111;
        f->send(SceneRequest(12, 1));
        // Changed after the store, so that finding 0x8111 again below can come only from the
        // recall.
        f->live().channels[0].trim = 0x8222;
        f->log.clear();
        f->send(SceneRequest(19, 1));
        QCOMPARE(int(f->live().channels[0].trim), 0x8111);
        // The base notices and the whole-state update go out before the current scene is
        // announced, so listeners hear of the new scene once the state has been replaced.
        QCOMPARE(f->order(), (QStringList{"base1", "base3", "nv", "current"}));
        QCOMPARE(f->told("nv"), QList<QByteArray>{Bytes({0, 0, 19, 2, 0, 0, 0})});
        // The recalled scene is the current one, as the console tells it.
        QCOMPARE(f->told("current"), QList<QByteArray>{Bytes({2, 2, 28, 1, 0, 0, 0})});
        // No scene, or a deleted one (its data stay): nothing.
        f->send(SceneRequest(12, 3));
        f->send(SceneRequest(23, 3));
        f->log.clear();
        f->send(SceneRequest(19, 300));
        f->send(SceneRequest(19, 3));
        f->send(SceneRequest(16, 3));
        // Neither recall parameter, 19 or 16, sends so much as a refusal. Scene 3 still has its
        // data, so it is the valid flag that stops the recall.
        QVERIFY(f->log.isEmpty());
    }

    // A scene recalled directly (16) is recalled the same way; the status
    // then names the scene last recalled, until it is deleted.
    void recallSpecificAndStatus()
    {
        f->send(SceneRequest(12, 2));
        f->send(SceneRequest(12, 5));
        // Set after both stores, so the live trim differs from the one in scene 5 and the recall
        // has something to change.
        f->live().channels[0].trim = 0x8444;
        f->log.clear();
        f->send(SceneRequest(16, 5));
        QCOMPARE(f->order(), (QStringList{"base1", "base3", "nv", "current"}));
        QCOMPARE(int(f->live().channels[0].trim), int(f->scenes()->GetScene(5)->Data().channels[0].trim));
        QCOMPARE(f->told("current"), QList<QByteArray>{Bytes({2, 2, 28, 5, 0, 0, 0})});
        QCOMPARE(int(f->scenes()->CurrentScene()), 5);
        f->send(SceneRequest(36, 0));
        // Bytes 7-8 of the status hold the current scene, low byte first.
        QCOMPARE(f->told("status").last().mid(7, 2), Bytes({5, 0}));
        f->send(SceneRequest(23, 5));
        f->send(SceneRequest(36, 0));
        // With scene 5 deleted the status falls back to the first scene still stored, which is 2.
        QCOMPARE(f->told("status").last().mid(7, 2), Bytes({2, 0}));
    }

    void mixReset()
    {
        f->live().channels[0].trim = 0x8333;
        cCMNetMessage reset = ParamLong(DEST_SCENEMANAGER, 29, 0);
        // The box type travels in the message's tag and not in its bytes, and it selects the set
        // of defaults that is loaded.
        reset.SetTag(BOX_TYPE_RO7);
        f->log.clear();
        f->send(reset);
        // A mix reset sends base2 where a recall sends base3, and it announces no current scene
        // because none was recalled.
        QCOMPARE(f->order(), (QStringList{"base1", "base2", "nv"}));
        QCOMPARE(f->log[0].bytes.mid(2, 5), Bytes({1, 1, 0, 0, 0}));
        QCOMPARE(f->log[1].bytes.mid(2, 5), Bytes({2, 1, 0, 0, 0}));
        QCOMPARE(f->log[2].bytes, Bytes({0, 0, 19, 2, 0, 0, 0}));
        // The live state is the family's defaults of that kind and model.
        const std::vector<UBYTE> after = LiveImage(*f);
        {
            cCMNetLocker lock;
            // Repeats the reset by hand with the same box type and the same two base broadcasts.
            // The image in after was taken beforehand, so equality means that the request led to
            // the same state.
            QVERIFY(f->hub()->SetDefaults(0, BOX_TYPE_RO7));
            f->hub()->BroadcastBaseParam(1, 1);
            f->hub()->BroadcastBaseParam(2, 1);
        }
        QVERIFY(LiveImage(*f) == after);
        // Ties the result to the template as well, so the 0x8333 set at the start is known to be
        // gone.
        QCOMPARE(int(f->live().channels[0].trim), int(f->Template().Data().channels[0].trim));
    }

    void filterPull()
    {
        LogCapture log;
        f->send(ParamLong(DEST_SCENEMANAGER, 34, 500));
        QVERIFY(log.contains("PARAM_SCENEMANAGER_SCENEFILTER_PULL_REQUEST Scene == nullptr @ SceneNumber = 500"));
        // A missing scene is logged and gets no answer, unlike a store or rename, which reply with
        // a refusal.
        QVERIFY(f->told("filter").isEmpty());

        f->send(SceneRequest(12, 4));
        f->scenes()->GetScene(4)->Data().sceneFilter.globalBits = 0x4001;
        f->send(ParamLong(DEST_SCENEMANAGER, 34, 4));
        const QList<QByteArray> told = f->told("filter");
        QCOMPARE(told.size(), 1);
        // 7 bytes of header and scene number plus 1396 bytes of serialised filter make 1403.
        QCOMPARE(told[0].size(), 1403);
        QCOMPARE(told[0].left(7), Bytes({2, 2, 35, 4, 0, 0, 0}));
        QByteArray expected(NV_SCENE_FILTER_SIZE, 0);
        SerialiseSceneFilter(f->scenes()->GetScene(4)->Data().sceneFilter, reinterpret_cast<UBYTE*>(expected.data()),
                             NV_SCENE_FILTER_SIZE);
        QCOMPARE(told[0].mid(7), expected);
        // The pull only reads: the scene keeps its filter bits after they have been sent.
        QCOMPARE(f->scenes()->GetScene(4)->Data().sceneFilter.globalBits, ULONG(0x4001));
    }

    // Bytes 7-8 the first stored scene, 9-10 none, 11-14 the recipient's own
    // next scene and cue.
    void status()
    {
        // Delivered without a sender, as from the console: bytes 3-4 are the next scene and bytes
        // 5-6 the next cue. They come back in bytes 11-14 of the status.
        f->deliver(Param7(DEST_SCENEMANAGER, 27, 9, 0, 4));  // next scene 9, next cue 4
        f->send(SceneRequest(36, 0));
        QCOMPARE(f->told("status"),
                 QList<QByteArray>{Bytes({2, 2, 37, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 9, 0, 4, 0})});
        f->send(SceneRequest(12, 7));
        f->send(SceneRequest(12, 2));
        f->send(SceneRequest(36, 0));
        // Scene 7 was stored first, yet the status names 2: the lowest stored number counts, not
        // the order of storing. Before any store the same bytes read 0xFFFF.
        QCOMPARE(f->told("status").last(), Bytes({2, 2, 37, 0, 0, 0, 0, 2, 0, 0xFF, 0xFF, 9, 0, 4, 0}));
        QCOMPARE(int(f->scenes()->CurrentScene()), 2);
        QCOMPARE(int(f->scenes()->NextScene()), 9);
        QCOMPARE(int(f->scenes()->NextCue()), 4);
    }

    // A fresh start (nothing chosen, the recipient at scene 0): "Next" is
    // the stored scene after the current one, not the current one again;
    // the slot after it when none is stored after it; a choice of scene 0
    // is kept.
    void nextSceneAfterAStart()
    {
        f->send(SceneRequest(12, 0));
        f->send(SceneRequest(12, 2));
        f->send(SceneRequest(12, 5));
        f->send(SceneRequest(36, 0));
        // Six bytes from byte 7 are three words: current scene, none, next scene. With 0, 2 and 5
        // stored and 0 current, next is 2.
        QCOMPARE(f->told("status").last().mid(7, 6), Bytes({0, 0, 0xFF, 0xFF, 2, 0}));
        f->send(SceneRequest(16, 5));
        f->send(SceneRequest(36, 0));
        // No stored scene follows 5, so next is simply 5 + 1, the empty slot 6.
        QCOMPARE(f->told("status").last().mid(7, 6), Bytes({5, 0, 0xFF, 0xFF, 6, 0}));
        f->send(SceneRequest(16, 0));
        f->send(Param7(DEST_SCENEMANAGER, 27, 0, 0, 0));  // the user picks scene 1
        f->send(SceneRequest(36, 0));
        // Scene 2 is stored after the current scene 0, but the explicit choice of 0 wins. A next
        // scene of 0 that was chosen must therefore be told apart from the 0 of a fresh start.
        QCOMPARE(f->told("status").last().mid(7, 6), Bytes({0, 0, 0xFF, 0xFF, 0, 0}));
    }
};

// Starts the tests without a GUI application. The generated .moc follows because the Q_OBJECT
// class lives in this source file.
QTEST_GUILESS_MAIN(tst_sceneresponder)
#include "tst_sceneresponder.moc"
