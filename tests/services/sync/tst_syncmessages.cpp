// The requests of the connect-time sync, byte for byte, built over a message
// that held something else before.
#include <QtTest>

#include <cstring>

#include "protocol/core/recipient.h"
#include "protocol/wire/framing.h"
#include "protocol/wire/nvupdate.h"
#include "services/sync/syncmessages.h"
#include "support/driverfixture.h"
#include "support/messagebytes.h"

namespace
{
using tBuilder = void (*)(cCMNetMessage&);

// A message of 16 bytes of 0xFF in the typed form: every builder must set
// all it needs.
cCMNetMessage Dirty()
{
    // The type 99, the length 16, the 0xFF payload and the typed flag match none of the expected
    // frames. A builder that leaves one of them unset therefore shows up as a wrong frame or a
    // wrong type.
    cCMNetMessage m(16, 99);
    std::memset(m.GetData(), 0xFF, 16);
    m.SetFramingFlag(1);
    return m;
}

// Builders that take a mode or a value are wrapped with that argument fixed, so that they fit the
// one-argument tBuilder column.
void Discovery(cCMNetMessage& m) { MakeDiscoveryMessage(m); }
void FeatureSet2(cCMNetMessage& m) { MakeFeatureSetMessage(m, 2); }
void FeatureSet3(cCMNetMessage& m) { MakeFeatureSetMessage(m, 3); }
void NVUpdateShow(cCMNetMessage& m) { MakeNVUpdateMessage(m, 1); }
}  // namespace

// Qt needs this to carry the function pointer in a QVariant, which addColumn and QFETCH rely on.
// The macro specialises a Qt template, so it must stand outside any namespace.
Q_DECLARE_METATYPE(tBuilder)

class tst_syncmessages : public QObject
{
    Q_OBJECT

private slots:
    // Two frame forms are listed. 0x7F is followed by the type, a four-byte little-endian length
    // and the payload: {0x7F, 0x0B, 2, 0, 0, 0, 3, 0} is type 11 with the two bytes 3, 0. 0xF7 is
    // followed directly by seven payload bytes, without type or length.
    void builders_data()
    {
        QTest::addColumn<tBuilder>("build");
        QTest::addColumn<QByteArray>("frame");
        // The cast gives each cell exactly the column's type, which QTest checks when a row is
        // filled.
        QTest::newRow("discovery") << tBuilder(Discovery) << Bytes({0x7F, 0x01, 0, 0, 0, 0});
        QTest::newRow("users") << tBuilder(MakeUsersSyncMessage) << Bytes({0x7F, 0x14, 0, 0, 0, 0});
        QTest::newRow("feature set, mode 2") << tBuilder(FeatureSet2) << Bytes({0x7F, 0x0B, 2, 0, 0, 0, 2, 0});
        QTest::newRow("feature set, mode 3") << tBuilder(FeatureSet3) << Bytes({0x7F, 0x0B, 2, 0, 0, 0, 3, 0});
        QTest::newRow("socket maps") << tBuilder(MakeSocketMapperSyncMessage) << Bytes({0x7F, 0x0D, 0, 0, 0, 0});
        QTest::newRow("midi strips") << tBuilder(MakeMidiStripSyncMessage) << Bytes({0x7F, 0x0F, 0, 0, 0, 0});
        QTest::newRow("state") << tBuilder(MakeSyncMessage) << Bytes({0x7F, 0x03, 0, 0, 0, 0});
        QTest::newRow("scene cache") << tBuilder(MakeSceneCachePullMessage)
                                     << Bytes({0xF7, 0x02, 0x02, 0x20, 0, 0, 0, 0});
        QTest::newRow("scene manager status")
            << tBuilder(MakeSceneManagerStatusPullMessage) << Bytes({0xF7, 0x02, 0x02, 0x24, 0, 0, 0, 0});
        QTest::newRow("library cache") << tBuilder(MakeLibraryCachePullMessage)
                                       << Bytes({0xF7, 0x04, 0x04, 0x25, 0, 0, 0, 0});
        QTest::newRow("factory processing library")
            << tBuilder(MakeFactoryProcLibPullMessage) << Bytes({0xF7, 0x04, 0x04, 0x27, 0, 0, 0, 0});
        QTest::newRow("factory fx library")
            << tBuilder(MakeFactoryFxLibPullMessage) << Bytes({0xF7, 0x04, 0x04, 0x29, 0, 0, 0, 0});
        QTest::newRow("usb host sync") << tBuilder(MakeUsbHostSyncPullMessage)
                                       << Bytes({0xF7, 0x1A, 0x1A, 0x20, 0, 0, 0, 0});
        QTest::newRow("drive info") << tBuilder(MakeDriveInfoPullMessage)
                                    << Bytes({0xF7, 0x1A, 0x1A, 0x26, 0, 0, 0, 0});
        QTest::newRow("stereo recordings")
            << tBuilder(MakeStereoRecPullMessage) << Bytes({0xF7, 0x1D, 0x1D, 0x20, 0, 0, 0, 0});
        QTest::newRow("multitrack recordings")
            << tBuilder(MakeMultiPullMessage) << Bytes({0xF7, 0x1E, 0x1E, 0x20, 0, 0, 0, 0});
        QTest::newRow("whole-state update") << tBuilder(NVUpdateShow) << Bytes({0xF7, 0, 0, 0x13, 1, 0, 0, 0});
    }
    void builders()
    {
        QFETCH(tBuilder, build);
        QFETCH(QByteArray, frame);
        cCMNetMessage m = Dirty();
        build(m);
        QCOMPARE(FrameMessage(m), frame);
        // A 0xF7 frame carries no type byte and stands for type 8; otherwise the type is the
        // second byte, such as 0x14 for the users request. The cast on 0xF7 matters because
        // frame[0] is a char, which may be signed.
        QCOMPARE(m.GetType(), UBYTE(frame[0] == char(0xF7) ? 8 : frame[1]));
    }

    void shortFormPayload()
    {
        cCMNetMessage m = Dirty();
        MakeSceneCachePullMessage(m);
        QCOMPARE(Bytes(m), Bytes({0x02, 0x02, 0x20, 0, 0, 0, 0}));
        QCOMPARE(m.GetFramingFlag(), UBYTE(0));
        // The second build starts from the message the first one left, so old bytes such as 0x20
        // must be overwritten here too.
        MakeNVUpdateMessage(m, 1);
        QCOMPARE(Bytes(m), Bytes({0, 0, 0x13, 0x01, 0, 0, 0}));
    }

    // Each destination's block is what its recipient asks for; no recipient,
    // no bits; nothing past the 120 destinations.
    void fullFilter()
    {
        DriverFixture f;
        cCMNetMessage m = Dirty();
        {
            cCMNetLocker lock;
            MakeParamFilterMessage(m);
        }
        QCOMPARE(m.GetType(), UBYTE(10));
        QCOMPARE(m.GetLength(), ULONG(8192));
        QCOMPARE(FrameMessage(m).left(6), Bytes({0x7F, 0x0A, 0x00, 0x20, 0x00, 0x00}));
        const QByteArray zeros(32, '\0');
        int withRecipient = 0;
        for (int d = 0; d < 120; ++d)
        {
            // Destination d owns the 32 bytes from 32 * d, one bit for each of 256 parameters.
            // Destination 2 thus starts at byte 64.
            const QByteArray block = Raw(m.GetData() + 32 * d, 32);
            if (!f.Hub().IsDestinationValid(d))
            {
                QVERIFY2(block == zeros, qPrintable(QString::number(d)));
                continue;
            }
            ++withRecipient;
            UBYTE mask[32] = {};
            f.Recipient(UBYTE(d))->FillParamFilterMask(mask, 32, false);
            QVERIFY2(block == Raw(mask, 32), qPrintable(QString::number(d)));
        }
        // Without this floor a hub with no recipients would pass the loop on zero blocks alone.
        QVERIFY(withRecipient > 40);
        // The blocks end at 120 * 32 = 3840, which leaves 4352 bytes that must be zero.
        QCOMPARE(Raw(m.GetData() + 3840, 8192 - 3840), QByteArray(8192 - 3840, '\0'));
        // The scene manager (2) asks for every parameter.
        QCOMPARE(Raw(m.GetData() + 64, 32), QByteArray(32, char(0xFF)));
    }

    // The four offsets are destinations 2, 4, 5 and 35 (1120 / 32 = 35). In the last check
    // parameter 33 is byte 33 / 8 = 4, bit 33 % 8 = 1, hence 0x02 at index 4.
    void restrictedFilter()
    {
        DriverFixture f;
        cCMNetMessage m = Dirty();
        {
            cCMNetLocker lock;
            MakeRestrictedParamFilterMessage(m);
        }
        QCOMPARE(m.GetLength(), ULONG(8192));
        for (int offset : {64, 128, 160, 1120})
            QVERIFY2(Raw(m.GetData() + offset, 32) != QByteArray(32, '\0'), qPrintable(QString::number(offset)));
        for (ULONG i = 0; i < 8192; ++i)
        {
            // The middle range is 64 bytes long because the blocks of destinations 4 and 5 adjoin.
            const bool inBlock = (i >= 64 && i < 96) || (i >= 128 && i < 192) || (i >= 1120 && i < 1152);
            if (!inBlock)
                QVERIFY2(m[i] == 0, qPrintable(QString::number(i)));
        }
        // The scene manager's restricted block asks for its cache reply (33) only.
        QCOMPARE(Raw(m.GetData() + 64, 32), Bytes({0, 0, 0, 0, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                   0, 0, 0, 0, 0,    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(tst_syncmessages)
#include "tst_syncmessages.moc"
