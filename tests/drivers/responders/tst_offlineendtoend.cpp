// End to end, offline: a change made through a driver at tick A is answered
// by the local responders exactly where a console's answer would land, and
// every registered listener, the requester included, is told.
#include <QtTest>

#include <cstring>
#include <vector>

#include "drivers/core/kodriverbase.h"
#include "drivers/responders/responderhub.h"
#include "mirror/recipients/library/librarymanagerrecipient.h"
#include "mirror/recipients/scenes/scenemanagerrecipient.h"
#include "support/driverfixture.h"
#include "support/messagebytes.h"

namespace
{
using Image = std::vector<UBYTE>;

Image LiveImage(DriverFixture& f)
{
    cCMNetLocker lock;
    Image image(NV_IMAGE_SIZE);
    cScene::WriteImage(f.Live(), image.data(), image.size());
    return image;
}

// The byte ranges [first, last] in which two images differ.
std::vector<std::pair<size_t, size_t>> Differences(const Image& a, const Image& b)
{
    std::vector<std::pair<size_t, size_t>> out;
    for (size_t i = 0; i < a.size(); ++i)
    {
        if (a[i] == b[i])
            continue;
        if (!out.empty() && out.back().second + 1 == i)
            out.back().second = i;
        else
            out.push_back({i, i});
    }
    return out;
}

// A request driver: sends its request on its scan and keeps the answers of
// the reply parameter it is registered for.
class cRequestDriver : public cKoDriverBase
{
public:
    cRequestDriver(const cCMNetMessage& request, eRegistryDest replyDest, UBYTE replyParam)
        : cKoDriverBase(CMNET_OBJ_SCAN_ON_DEMAND)
    {
        mMessage = request;
        RegisterAllChannels(replyDest, replyParam);
    }
    void ActionTick() override { Send(mMessage); }
    void EntrypointMessage(cCMNetMessage& msg) override { answers.append(Bytes(msg)); }
    QList<QByteArray> answers;
};

// Another listener of the same reply.
class cListener : public cKoDriverBase
{
public:
    cListener(eRegistryDest dest, UBYTE param) : cKoDriverBase(CMNET_OBJ_SCAN_NONE)
    {
        RegisterAllChannels(dest, param);
    }
    void EntrypointMessage(cCMNetMessage& msg) override { told.append(Bytes(msg)); }
    QList<QByteArray> told;
};

QByteArray Text(const char* s) { return QByteArray(s, int(std::strlen(s)) + 1); }
}  // namespace

class tst_offlineendtoend : public QObject
{
    Q_OBJECT

    std::unique_ptr<DriverFixture> f;

private slots:
    void init()
    {
        f = std::make_unique<DriverFixture>();
        QVERIFY(f->Hub().mOffline);  // as at start-up
        QVERIFY(CreateLocalResponders(f->Hub()));
    }
    void cleanup() { f.reset(); }

    void sideChainSource()
    {
        cCMNetLocker lock;
        // The side-chain source is not kept by the compressor's recipient:
        // the router holds the route, so the driver follows the router.
        cRequestDriver requester(Param7(DEST_COMP, 42, 5, 0, 9), DEST_ROUTER, 13);
        requester.RegisterAllChannels(DEST_ROUTER, 12);
        cListener router(DEST_ROUTER, 13);
        const Image before = LiveImage(*f);
        CMNetRequestScan(&requester);
        f->TickA();

        QCOMPARE(f->network.count(), 1);
        QCOMPARE(Bytes(f->network.messages()[0]), Bytes({19, 19, 42, 5, 0, 9, 0}));
        const QByteArray notice = Bytes({11, 11, 13, 9, 13, 5, 36});
        QCOMPARE(requester.answers, QList<QByteArray>{notice});
        QCOMPARE(router.told, QList<QByteArray>{notice});
        // The only change: the compressor side-chain route of strip 5.
        const size_t route = NV_OFS_CHANNELS + 5 * NV_CHANNEL_IMAGE_SIZE + 36;
        const auto diff = Differences(before, LiveImage(*f));
        QVERIFY(!diff.empty());
        for (const auto& [first, last] : diff)
        {
            QVERIFY2(first >= route && last < route + 4 || first >= NV_OFS_CHECKSUM,
                     qPrintable(QStringLiteral("%1-%2").arg(first).arg(last)));
        }
        QCOMPARE(int(f->Live().channels[5].compSideChain.index), 9);
        QCOMPARE(int(f->Live().channels[5].compSideChain.type), 13);
    }

    void sceneStore()
    {
        cCMNetLocker lock;
        auto* scenes = dynamic_cast<cSceneManagerRecipient*>(f->Recipient(DEST_SCENEMANAGER));
        const Image sceneBefore(scenes->GetScene(4)->Image(), scenes->GetScene(4)->Image() + NV_IMAGE_SIZE);
        const Image liveBefore = LiveImage(*f);
        cRequestDriver requester(Param7(DEST_SCENEMANAGER, 12, 4, 0, 0), DEST_SCENEMANAGER, 25);
        cListener other(DEST_SCENEMANAGER, 25);
        CMNetRequestScan(&requester);
        f->TickA();

        const QByteArray stored = Bytes({2, 2, 0x19, 4, 0x60, 0, 0});
        QCOMPARE(requester.answers, QList<QByteArray>{stored});
        QCOMPARE(other.told, QList<QByteArray>{stored});
        QVERIFY(LiveImage(*f) == liveBefore);
        const UBYTE* after = scenes->GetScene(4)->Image();
        QVERIFY(!std::equal(sceneBefore.begin(), sceneBefore.end(), after));
        QVERIFY(cScene::TestCheckSum(after, NV_IMAGE_SIZE));
        // Header and name aside, the scene holds the live state.
        QVERIFY(std::memcmp(after + NV_OFS_RESERVED, liveBefore.data() + NV_OFS_RESERVED,
                            NV_OFS_CONTENT_END - NV_OFS_RESERVED) == 0);
        QCOMPARE(int(after[0]), 0xA1);
    }

    void libraryStore()
    {
        cCMNetLocker lock;
        auto* libraries = dynamic_cast<cLibraryManagerRecipient*>(f->Recipient(DEST_LIBRARYMANAGER));
        libraries->mSlots[0].SetValid(true);
        const Image liveBefore = LiveImage(*f);
        cRequestDriver requester(Param7(DEST_LIBRARYMANAGER, 25, 3, LIB_TYPE_GATE, 0, Text("Gate 3")),
                                 DEST_LIBRARYMANAGER, 31);
        cListener other(DEST_LIBRARYMANAGER, 31);
        CMNetRequestScan(&requester);
        f->TickA();

        QCOMPARE(requester.answers.size(), 1);
        QCOMPARE(other.told, requester.answers);
        QCOMPARE(requester.answers[0].left(7), Bytes({4, 4, 31, 3, 1, 1, 0}));
        QVERIFY(LiveImage(*f) == liveBefore);
        const cLibrary& slot = libraries->mSlots[1];
        QVERIFY(slot.IsValid());
        QCOMPARE(QByteArray(slot.Data().name), QByteArray("Gate 3"));
        QCOMPARE(Raw(slot.Image(), LIB_RECALL_MESSAGE_BYTES), requester.answers[0].mid(7));
    }
};

QTEST_GUILESS_MAIN(tst_offlineendtoend)
#include "tst_offlineendtoend.moc"
