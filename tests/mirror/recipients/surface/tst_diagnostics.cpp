// The diagnostics recipient and the decoding of the diagnostics block.
#include <QTest>
#include <cmath>

#include "mirror/recipients/surface/diagnosticsrecipient.h"
#include "support/hubfixture.h"
#include "support/logcapture.h"

// Checks that a parameter 12 message for DEST_DIAGNOSTICS passes through the recipient to its
// listeners without changing the live state, and that DeserialiseDiagnostics turns the raw block
// into the fields of sDiagnostics. The recipient tests build a message, hand it to
// EntrypointMessage and compare listener counts, a snapshot of the state or the captured log
// lines. The decoding tests need no recipient: they write a block at fixed byte offsets and read
// the struct back. Each test sets up its own objects, so none depends on another having run.
class tst_diagnostics : public QObject
{
    Q_OBJECT

private slots:
    void blockReachesChannelZeroListeners();
    void shortBlockIsRefused_data();
    void shortBlockIsRefused();
    void otherParamsAreAcceptedAndInformed();
    void otherTypesAreIgnored();
    void readsAreZero();
    void deserialiseFields();
    void flagsAreNormalised_data();
    void flagsAreNormalised();
    void deserialiseRefusesShortBlocks();
};

namespace
{
// Takes the float's bits through memcpy, which avoids aliasing trouble, and writes them low byte
// first: 1.0f is 0x3F800000 and becomes 00 00 80 3F.
void PutFloat(UBYTE* p, float f)
{
    ULONG bits;
    std::memcpy(&bits, &f, 4);
    WriteLE32(p, bits);
}

// The length is that of the whole message, header included. It must be at least 3, since bytes 0
// to 2 are set here.
cCMNetMessage BlockMessage(ULONG length)
{
    cCMNetMessage m(length, TD_MT_PARAM);
    m[0] = m[1] = DEST_DIAGNOSTICS;
    m[2] = 12;
    return m;
}
}  // namespace

void tst_diagnostics::blockReachesChannelZeroListeners()
{
    LiveFixture live;
    cDiagnosticsRecipient diag(live.nv.get());
    CountingListener ch0, ch1, all;
    // ch1 sits on the key that byte 3 will hold, so a recipient that took its key from that byte
    // would raise ch1 instead of ch0.
    diag.AddToInformList(&ch0, 12, 0);
    diag.AddToInformList(&ch1, 12, 1);
    diag.AddToAllChannelInformList(&all, 12);
    const QByteArray before = Snapshot(live.data());
    cCMNetMessage m = BlockMessage(kDiagnosticsMessageLength);
    m[3] = 1;  // whatever byte 3 holds, this destination is keyed 0
    diag.EntrypointMessage(m, nullptr);
    QCOMPARE(ch0.count, 1);
    QCOMPARE(ch1.count, 0);
    QCOMPARE(all.count, 1);
    QCOMPARE(ch0.last.size(), int(kDiagnosticsMessageLength));
    QVERIFY(Snapshot(live.data()) == before);

    diag.EntrypointMessage(m, &ch0);  // never the sender
    QCOMPARE(ch0.count, 1);
    QCOMPARE(all.count, 2);
}

void tst_diagnostics::shortBlockIsRefused_data()
{
    QTest::addColumn<int>("length");
    QTest::newRow("146") << 146;
    QTest::newRow("7") << 7;
    QTest::newRow("6") << 6;
}

void tst_diagnostics::shortBlockIsRefused()
{
    QFETCH(int, length);
    LiveFixture live;
    cDiagnosticsRecipient diag(live.nv.get());
    CountingListener l;
    diag.AddToAllChannelInformList(&l, 12);
    LogCapture log;
    cCMNetMessage m = BlockMessage(ULONG(length));
    diag.EntrypointMessage(m, nullptr);
    QCOMPARE(l.count, 0);
    QCOMPARE(log.lines().size(), 1);
}

void tst_diagnostics::otherParamsAreAcceptedAndInformed()
{
    LiveFixture live;
    cDiagnosticsRecipient diag(live.nv.get());
    CountingListener l;
    diag.AddToAllChannelInformList(&l, 13);
    diag.AddToAllChannelInformList(&l, 0);
    const QByteArray before = Snapshot(live.data());
    // Byte 3 is 4 here and 0 in the second message; the all-channel lists hear both, which gives
    // the count of 2.
    cCMNetMessage m = Param7(DEST_DIAGNOSTICS, 13, 4, 5, 0xFFFF);
    diag.EntrypointMessage(m, nullptr);
    cCMNetMessage base = Param7(DEST_DIAGNOSTICS, 0, 0, 0, 0);
    diag.EntrypointMessage(base, nullptr);
    QCOMPARE(l.count, 2);
    QVERIFY(Snapshot(live.data()) == before);
    // Called directly, the setter accepts parameter 14 as well, even with a null payload pointer.
    QVERIFY(diag.SetNVValueForParam(1, 2, 3, 14, nullptr));
}

void tst_diagnostics::otherTypesAreIgnored()
{
    LiveFixture live;
    cDiagnosticsRecipient diag(live.nv.get());
    CountingListener l;
    diag.AddToAllChannelInformList(&l, 12);
    diag.AddToAllChannelInformList(&l, 0);
    cCMNetMessage m = BlockMessage(kDiagnosticsMessageLength);
    // The block is otherwise well formed, so its type alone is the reason it is ignored.
    m.SetType(TD_MT_SYNC_REPLY);
    diag.EntrypointMessage(m, nullptr);
    QCOMPARE(l.count, 0);
}

void tst_diagnostics::readsAreZero()
{
    LiveFixture live;
    cDiagnosticsRecipient diag(live.nv.get());
    LogCapture log;
    for (UBYTE p : {UBYTE(0), UBYTE(12), UBYTE(13), UBYTE(14), UBYTE(200)})
        QCOMPARE(diag.GetNVValueForParam(0, 0, p, nullptr), 0u);
    QVERIFY(log.lines().isEmpty());
}

void tst_diagnostics::deserialiseFields()
{
    UBYTE w[kDiagnosticsBlockSize];
    // The fill wraps at i = 64, where 0xC0 + 64 gives 0x00, so bytes 72 to 79 hold 08 to 0F and
    // the word at 96 reads 0x23222120.
    for (ULONG i = 0; i < sizeof w; ++i)
        w[i] = UBYTE(0xC0 + i);  // recognisable fill for the carried bytes
    PutFloat(w + 4, 61.5f);
    PutFloat(w + 8, 20.25f);
    PutFloat(w + 12, 70.0f);
    PutFloat(w + 16, 1.0f);
    PutFloat(w + 20, 0.95f);
    PutFloat(w + 24, 1.05f);
    // Six words fill offsets 28 to 51. The pattern differs per slot, so furtherReadings[5] must
    // come from offset 48.
    for (int i = 0; i < 6; ++i)
        WriteLE32(w + 28 + 4 * i, 0x01010101u * ULONG(i + 1));
    const UBYTE mac1[8] = {0x00, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F, 0, 0};
    std::memcpy(w + 56, mac1, 8);
    const UBYTE ip[4] = {192, 168, 1, 20};
    std::memcpy(w + 80, ip, 4);
    WriteLE64(w + 88, 0x0123456789ABCDEFull);
    WriteLE32(w + 100, 2400);
    WriteLE32(w + 104, 2550);
    PutFloat(w + 108, 0.5f);
    PutFloat(w + 112, 0.75f);

    sDiagnostics d;
    QVERIFY(DeserialiseDiagnostics(w, sizeof w, d));
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(d.leading), 4), QByteArray::fromHex("c0c1c2c3"));
    QCOMPARE(d.cpuTemperature, 61.5f);
    QCOMPARE(d.cpuTemperatureMin, 20.25f);
    QCOMPARE(d.cpuTemperatureMax, 70.0f);
    QCOMPARE(d.cpuVoltage, 1.0f);
    QCOMPARE(d.cpuVoltageMin, 0.95f);
    QCOMPARE(d.cpuVoltageMax, 1.05f);
    QCOMPARE(d.furtherReadings[5], 0x06060606u);
    QVERIFY(std::memcmp(d.macAddress1, mac1, 8) == 0);
    QVERIFY(std::memcmp(d.macAddress2, w + 64, 8) == 0);
    QVERIFY(std::memcmp(d.carried72, w + 72, 8) == 0);
    QVERIFY(std::memcmp(d.hostIpAddress, ip, 4) == 0);
    QCOMPARE(d.deviceDna, 0x0123456789ABCDEFull);
    QCOMPARE(d.carried96, ReadLE32(w + 96));
    QCOMPARE(d.fan1Rpm, 2400u);
    QCOMPARE(d.fan2Rpm, 2550u);
    QCOMPARE(d.fan1Drive, 0.5f);
    QCOMPARE(d.fan2Drive, 0.75f);
    // The 17 bytes from 118 end just before the flag at 135, and the two from 138 follow the flag
    // at 137.
    QVERIFY(std::memcmp(d.carried118, w + 118, 17) == 0);
    QVERIFY(std::memcmp(d.carried138, w + 138, 2) == 0);
}

void tst_diagnostics::flagsAreNormalised_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("expected");
    for (int offset : {116, 117, 135, 136, 137})
    {
        QTest::addRow("%d = 0x80", offset) << offset << 0x80 << 1;
        QTest::addRow("%d = 0x01", offset) << offset << 0x01 << 1;
        QTest::addRow("%d = 0", offset) << offset << 0 << 0;
    }
}

void tst_diagnostics::flagsAreNormalised()
{
    QFETCH(int, offset);
    QFETCH(int, byte);
    QFETCH(int, expected);
    UBYTE w[kDiagnosticsBlockSize] = {};
    w[offset] = UBYTE(byte);
    sDiagnostics d;
    QVERIFY(DeserialiseDiagnostics(w, sizeof w, d));
    // The block is zero but for one byte, so a flag read from a neighbouring offset fails this
    // loop.
    const int flags[5] = {d.flag116, d.flag117, d.flag135, d.flag136, d.deviceDnaValid};
    const int offsets[5] = {116, 117, 135, 136, 137};
    for (int i = 0; i < 5; ++i)
        QCOMPARE(flags[i], offsets[i] == offset ? expected : 0);
}

void tst_diagnostics::deserialiseRefusesShortBlocks()
{
    UBYTE w[kDiagnosticsBlockSize];
    std::memset(w, 0xFF, sizeof w);
    sDiagnostics d;
    // A marker: decoding the 0xFF fill would make this 0xFFFFFFFF, so 77 shows that a refused call
    // leaves the field alone.
    d.fan1Rpm = 77;
    LogCapture log;
    QVERIFY(!DeserialiseDiagnostics(w, kDiagnosticsBlockSize - 1, d));
    QVERIFY(!DeserialiseDiagnostics(nullptr, kDiagnosticsBlockSize, d));
    QCOMPARE(d.fan1Rpm, 77u);
    QCOMPARE(log.lines().size(), 2);
}

QTEST_MAIN(tst_diagnostics)
#include "tst_diagnostics.moc"
