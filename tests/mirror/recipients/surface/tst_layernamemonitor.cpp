// Layer assignments, names and colours, and the monitor settings.
#include <QTest>
#include <algorithm>
#include <cstring>
#include <memory>

#include "mirror/channels/channeltable.h"
#include "mirror/recipients/surface/layerrecipient.h"
#include "mirror/recipients/surface/midirecipient.h"
#include "mirror/recipients/surface/monitorrecipient.h"
#include "mirror/recipients/surface/nameandcolorrecipient.h"
#include "protocol/core/system.h"
#include "support/hubfixture.h"
#include "support/logcapture.h"

// Drives the layer, name-and-colour, MIDI and monitor recipients with hand-built messages and
// checks three results: what was written to the live state, which listeners were informed and what
// was logged. Most tests call EntrypointMessage on a recipient made for the test, while one goes
// through a whole hub; reads go back through GetNVValueForParam or straight to the state. Fields
// are often filled with marker values first, so that a write of zero, or a missing write, can be
// told apart. Storing and informing are separate outcomes: several messages are passed on to
// listeners although nothing is stored.
class tst_layernamemonitor : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and each data row, so a test starts from a
    // freshly reset channel table whatever ran before it.
    void init() { ResetChannelTable(); }

    void layerAssignment_data();
    void layerAssignment();
    void layerInformOnlyAndDroppedParams();
    void layerReadsAndDefaults();

    void nameIsCutToSixCharacters();
    void nameIsReadWithinTheMessage();
    void nameTargets_data();
    void nameTargets();
    void nameChangeStoresNothing();
    void registryNameMessageStoresTheName();
    void midiStripNamesThroughTheMidiRecipient();
    void midiStripNamesThroughTheHub();
    void nameAndColourAboveStrip121AreRefused();
    void colourTargets_data();
    void colourTargets();
    void colourWithoutPayloadClears();
    void shortColourIsRefused();
    void nameAndColourReads();
    void nameAndColourDefaults();
    void nameAndColourRawFormReadsItsLength_data();
    void nameAndColourRawFormReadsItsLength();
    void nameAndColourInformsByIndex();

    void monitorParams_data();
    void monitorParams();
    void monitorSwitchKeepsOtherBits();
    void monitorRefusedParams_data();
    void monitorRefusedParams();
    void monitorPaflSelectReadsAllBits();
    void monitorRanges();
};

namespace
{
QByteArray Bytes(const char* text) { return QByteArray(text); }
}  // namespace

// The rows sit on both sides of the limits: strips 0 to 31, layers 0 to 5, DCA indexes up to 7 and
// types up to 3. Type 0 empties a strip and is stored with the index it came with.
void tst_layernamemonitor::layerAssignment_data()
{
    QTest::addColumn<int>("strip");
    QTest::addColumn<int>("layer");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("stored");

    QTest::newRow("channel 121 on strip 0 of layer 0") << 0 << 0 << 1 << 121 << true;
    QTest::newRow("DCA 7 on strip 31 of layer 5") << 31 << 5 << 2 << 7 << true;
    QTest::newRow("MIDI strip 200") << 10 << 2 << 3 << 200 << true;
    QTest::newRow("empty") << 1 << 1 << 0 << 9 << true;
    QTest::newRow("DCA 8") << 4 << 1 << 2 << 8 << false;
    QTest::newRow("strip 32") << 32 << 0 << 1 << 3 << false;
    QTest::newRow("layer 6") << 0 << 6 << 1 << 3 << false;
    QTest::newRow("type 4") << 0 << 0 << 4 << 0 << false;
}

// Sends one assignment and checks that it changes type and index of exactly the addressed strip,
// or nothing at all when a value is out of range.
void tst_layernamemonitor::layerAssignment()
{
    QFETCH(int, strip);
    QFETCH(int, layer);
    QFETCH(int, type);
    QFETCH(int, index);
    QFETCH(bool, stored);

    LiveFixture live;
    cLayerRecipient layers(live.nv.get());
    CountingListener l;
    layers.AddToAllChannelInformList(&l, 33);
    for (auto& bank : live.data().layers)
        for (auto& s : bank.strips)
        {
            // The markers differ from a fresh state, so writing type 0 is visible, and the flag
            // shows whether the assignment touches more than type and index.
            s.type = 9;
            s.index = 9;
            s.flag = 0x5A;
        }
    const QByteArray before = Snapshot(live.data());

    // After the two destination bytes come parameter, strip, layer, type and index: DCA 7 on strip
    // 31 of layer 5 is sent as 33, 31, 5, 2, 7.
    cCMNetMessage m = ParamMessage(DEST_LAYER, {33, UBYTE(strip), UBYTE(layer), UBYTE(type), UBYTE(index)});
    layers.EntrypointMessage(m, nullptr);
    QCOMPARE(l.count, 1);  // informed whether or not it was stored
    if (stored)
    {
        const sNVLayerStrip& s = live.data().layers[layer].strips[strip];
        QCOMPARE(int(s.type), type);
        QCOMPARE(int(s.index), index);
        QCOMPARE(int(s.flag), 0x5A);
    }
    else
        QVERIFY(Snapshot(live.data()) == before);
}

// Parameters 12 to 15 are passed to listeners without being stored, while 11 and 16 on either side
// reach nobody. Six messages therefore give a count of 4.
void tst_layernamemonitor::layerInformOnlyAndDroppedParams()
{
    LiveFixture live;
    cLayerRecipient layers(live.nv.get());
    CountingListener l;
    for (UBYTE p = 11; p <= 16; ++p)
        layers.AddToAllChannelInformList(&l, p);
    const QByteArray before = Snapshot(live.data());
    for (UBYTE p = 11; p <= 16; ++p)
    {
        cCMNetMessage m = Param7(DEST_LAYER, p, 1, 1, 1);
        layers.EntrypointMessage(m, nullptr);
    }
    QCOMPARE(l.count, 4);  // 12 to 15
    QVERIFY(Snapshot(live.data()) == before);

    // Parameter 12 did inform above, so the unchanged count is due to the message type.
    cCMNetMessage notParam = Param7(DEST_LAYER, 12, 1, 1, 1);
    notParam.SetType(TD_MT_SYNC);
    layers.EntrypointMessage(notParam, nullptr);
    QCOMPARE(l.count, 4);
}

// A read hands out a pointer into the live state for a valid strip and logs an out-of-range one.
// The second half checks how far SetNVDefaults reaches.
void tst_layernamemonitor::layerReadsAndDefaults()
{
    LiveFixture live;
    cLayerRecipient layers(live.nv.get());
    LogCapture log;
    const void* raw = nullptr;
    QCOMPARE(layers.GetNVValueForParam(31, 5, 33, &raw), 0u);
    QCOMPARE(raw, static_cast<const void*>(&live.data().layers[5].strips[31]));
    QVERIFY(log.lines().isEmpty());

    // Cleared because the previous read left a valid pointer here, which would hide a failed read
    // that does not write to it.
    raw = nullptr;
    layers.GetNVValueForParam(32, 0, 33, &raw);
    QVERIFY(raw == nullptr);
    QVERIFY(log.contains("cLayerRecipient::GetNVValueForParam - PARAM_LAYER_STRIP_ASSIGN Invalid (Strip:32, Bank:0)"));
    layers.GetNVValueForParam(0, 6, 33, &raw);
    QVERIFY(log.contains("PARAM_LAYER_STRIP_ASSIGN Invalid (Strip:0, Bank:6)"));

    for (auto& bank : live.data().layers)
    {
        bank.flag = 0x77;
        for (auto& s : bank.strips)
        {
            s.type = 1;
            s.index = 5;
            s.flag = 3;
        }
    }
    // Resets type and index on the 32 strips of banks 0 to 5 and keeps both the strip flags and
    // the bank flags, which is why the markers 3 and 0x77 must survive.
    layers.SetNVDefaults();
    for (int b = 0; b < 6; ++b)
    {
        QCOMPARE(int(live.data().layers[b].flag), 0x77);
        for (const auto& s : live.data().layers[b].strips)
        {
            QCOMPARE(s.type, 0u);
            QCOMPARE(int(s.index), 0);
            QCOMPARE(int(s.flag), 3);
        }
    }
    // banks 6 and 7 are not layers of this recipient
    QCOMPARE(live.data().layers[6].strips[0].type, 1u);
    // Checked at the far end of the last bank too, so a loop running over the whole array would be
    // caught.
    QCOMPARE(live.data().layers[7].strips[31].type, 1u);
}

// Of "Kick Drum" the first six characters, space included, are kept, and the other 7 bytes of the
// 13-byte field become NUL. The 'z' fill proves that the tail is cleared and not merely
// terminated.
void tst_layernamemonitor::nameIsCutToSixCharacters()
{
    LiveFixture live;
    cNameAndColorRecipient names(live.nv.get());
    std::memset(live.data().channels[3].name, 'z', 13);
    // The QByteArray's own terminator does not count towards its size, so the NUL is appended to
    // make it part of the message.
    cCMNetMessage m = Param7(DEST_NAMECOLOUR, 7, 0, 3, 0, Bytes("Kick Drum") + '\0');
    names.EntrypointMessage(m, nullptr);
    QCOMPARE(QByteArray(live.data().channels[3].name, 13), QByteArray("Kick D") + QByteArray(7, '\0'));
}

// The name ends where the message ends, even without a terminator, and a
// message without payload clears the name.
void tst_layernamemonitor::nameIsReadWithinTheMessage()
{
    LiveFixture live;
    cNameAndColorRecipient names(live.nv.get());
    std::memset(live.data().dcas[2].name, 'z', 13);
    cCMNetMessage m = Param7(DEST_NAMECOLOUR, 7, 1, 2, 0, Bytes("Vox"));
    names.EntrypointMessage(m, nullptr);
    QCOMPARE(QByteArray(live.data().dcas[2].name, 13), QByteArray("Vox") + QByteArray(10, '\0'));

    // Sent after "Vox" was stored, so there is a name to clear.
    cCMNetMessage empty = Param7(DEST_NAMECOLOUR, 7, 1, 2, 0);
    names.EntrypointMessage(empty, nullptr);
    QCOMPARE(QByteArray(live.data().dcas[2].name, 13), QByteArray(13, '\0'));
}

// Channels go up to 121, DCAs and mute groups up to 7. An index past the end of a DCA or mute
// group is dropped without a log line, while an unknown type is logged. Type 3, the MIDI strips,
// needs a MIDI recipient and has its own tests.
void tst_layernamemonitor::nameTargets_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QString>("logged");

    QTest::newRow("channel 121") << 0 << 121 << true << "";
    QTest::newRow("DCA 7") << 1 << 7 << true << "";
    QTest::newRow("DCA 8") << 1 << 8 << false << "";
    QTest::newRow("mute group 7") << 2 << 7 << true << "";
    QTest::newRow("mute group 8") << 2 << 8 << false << "";
    QTest::newRow("type 4") << 4 << 0 << false << "cNameAndColorRecipient::GetNamePointer - Unhandled Type (4)";
}

// A name for a target that has none is still accepted and informed.
void tst_layernamemonitor::nameTargets()
{
    QFETCH(int, type);
    QFETCH(int, index);
    QFETCH(bool, stored);
    QFETCH(QString, logged);

    LiveFixture live;
    cNameAndColorRecipient names(live.nv.get());
    CountingListener l;
    names.AddToAllChannelInformList(&l, 7);
    const QByteArray before = Snapshot(live.data());
    LogCapture log;
    cCMNetMessage m = Param7(DEST_NAMECOLOUR, 7, UBYTE(type), UBYTE(index), 0, Bytes("Bass") + '\0');
    names.EntrypointMessage(m, nullptr);
    QCOMPARE(l.count, 1);
    if (stored)
    {
        const void* raw = nullptr;
        // For a name the return value is the size of the field, 13, and not the length of the
        // text; the name itself comes back through the raw pointer.
        QCOMPARE(names.GetNVValueForParam(UWORD(index), UBYTE(type), 7, &raw), 13u);
        QVERIFY(raw != nullptr);
        QCOMPARE(QByteArray(static_cast<const char*>(raw)), QByteArray("Bass"));
    }
    else
        QVERIFY(Snapshot(live.data()) == before);
    if (logged.isEmpty())
        QVERIFY(log.lines().isEmpty());
    else
        QVERIFY(log.contains(logged));
}

// Parameter 12 informs its listeners like a name but leaves the state alone, although reading
// parameter 12 returns the stored name just as 7 does.
void tst_layernamemonitor::nameChangeStoresNothing()
{
    LiveFixture live;
    cNameAndColorRecipient names(live.nv.get());
    CountingListener l;
    names.AddToAllChannelInformList(&l, 12);
    const QByteArray before = Snapshot(live.data());
    cCMNetMessage m = Param7(DEST_NAMECOLOUR, 12, 0, 3, 0, Bytes("Snare") + '\0');
    names.EntrypointMessage(m, nullptr);
    QCOMPARE(l.count, 1);
    QVERIFY(Snapshot(live.data()) == before);
}

// The offline responder re-sends a name change as DEST_REGISTRY parameter 7
// of the same layout; the family hub hands it here.
void tst_layernamemonitor::registryNameMessageStoresTheName()
{
    LiveFixture live;
    cNameAndColorRecipient names(live.nv.get());
    cCMNetMessage m = Param7(DEST_REGISTRY, 7, 0, 64, 0, Bytes("FX1") + '\0');
    // Handed over directly, without a hub, so this covers the recipient accepting a message whose
    // destination bytes are not its own.
    names.EntrypointMessage(m, nullptr);
    QCOMPARE(QByteArray(live.data().channels[64].name), QByteArray("FX1"));
}

// MIDI strip names belong to another recipient, so the name recipient must be given it before type
// 3 can be stored. Strip 31 is the last one; strip 32 is informed but not stored.
void tst_layernamemonitor::midiStripNamesThroughTheMidiRecipient()
{
    LiveFixture live;
    cMidiRecipient midi(live.nv.get());
    cNameAndColorRecipient names(live.nv.get());
    // There is no hub in this test to look the MIDI recipient up in, hence the explicit link.
    names.SetMidiRecipient(&midi);
    CountingListener l;
    names.AddToAllChannelInformList(&l, 7);
    cCMNetMessage m = Param7(DEST_NAMECOLOUR, 7, 3, 31, 0, Bytes("Keyboard") + '\0');
    names.EntrypointMessage(m, nullptr);
    QCOMPARE(QByteArray(midi.GetStripName(31), 13), QByteArray("Keyboa") + QByteArray(7, '\0'));

    const QByteArray before = Snapshot(live.data());
    cCMNetMessage beyond = Param7(DEST_NAMECOLOUR, 7, 3, 32, 0, Bytes("Pad") + '\0');
    names.EntrypointMessage(beyond, nullptr);
    QCOMPARE(l.count, 2);
    QVERIFY(Snapshot(live.data()) == before);

    // A non-null marker, so the null check below passes only if the read writes null itself. The
    // pointer is never followed.
    const void* raw = reinterpret_cast<const void*>(0x1);
    names.GetNVValueForParam(32, 3, 7, &raw);
    QVERIFY(raw == nullptr);

    // A MIDI name has no colour.
    LogCapture log;
    // Reading the colour of a type 3 target logs the type, whereas the colour message for a MIDI
    // strip in colourTargets is accepted without a log line.
    QCOMPARE(names.GetNVValueForParam(0, 3, 13, &raw), 0u);
    QVERIFY(raw == nullptr);
    QVERIFY(log.contains("cNameAndColorRecipient::GetColorPointer - Unhandled Type (3)"));
}

// Built by the family hub, the recipient finds the MIDI names in the hub's
// DEST_MIDI slot; messages reach it through the hub's dispatch.
void tst_layernamemonitor::midiStripNamesThroughTheHub()
{
    LiveFixture live;
    auto hub = std::make_unique<cCMNetSystem>(live.nv.get());
    // The hub takes ownership of the recipient; the returned pointer is borrowed and usable until
    // the hub is destroyed.
    auto* midi = hub->InstallRecipient(DEST_MIDI, std::make_unique<cMidiRecipient>(live.nv.get()));
    hub->InstallRecipient(DEST_NAMECOLOUR, std::make_unique<cNameAndColorRecipient>(live.nv.get()));
    // Makes this hub the current one before any message is sent, since the name recipient has been
    // given no MIDI recipient of its own here.
    CMNetSetSystem(hub.get());

    CountingListener l;
    hub->AddToInformList(&l, DEST_NAMECOLOUR, 7, 4);
    cCMNetMessage m = Param7(DEST_NAMECOLOUR, 7, 3, 4, 0, Bytes("Synth") + '\0');
    hub->SendLocalMessage(m, nullptr);
    QCOMPARE(QByteArray(midi->GetStripName(4)), QByteArray("Synth"));
    QCOMPARE(l.count, 1);
    // The listener is a local object, so it is taken off the hub's list before either of them goes
    // away.
    hub->RemoveFromInformList(&l, DEST_NAMECOLOUR, 7, 4);

    // The global pointer is cleared before the hub is destroyed, so it never points to a dead
    // object.
    CMNetSetSystem(nullptr);
    hub.reset();
}

// Unlike DCA 8, which is accepted and informed without being stored, a channel index above 121 is
// refused outright: no listener hears of it. Three indexes with a name and a colour each give the
// 6 log lines.
void tst_layernamemonitor::nameAndColourAboveStrip121AreRefused()
{
    LiveFixture live;
    cNameAndColorRecipient names(live.nv.get());
    CountingListener l;
    names.AddToAllChannelInformList(&l, 7);
    names.AddToAllChannelInformList(&l, 13);
    const QByteArray before = Snapshot(live.data());
    LogCapture log;
    for (UBYTE index : {UBYTE(122), UBYTE(200), UBYTE(255)})
    {
        cCMNetMessage name = Param7(DEST_NAMECOLOUR, 7, 0, index, 0, Bytes("Over") + '\0');
        names.EntrypointMessage(name, nullptr);
        cCMNetMessage colour = Param7(DEST_NAMECOLOUR, 13, 0, index, 0, QByteArray::fromHex("ff00ff0001"));
        names.EntrypointMessage(colour, nullptr);
    }
    QCOMPARE(l.count, 0);
    QCOMPARE(log.lines().size(), 6);
    QVERIFY(Snapshot(live.data()) == before);
}

// Slot 50 lies inside the channel array but holds no channel, so it has no colour to set. Mute
// groups have names but no colours.
void tst_layernamemonitor::colourTargets_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("stored");

    QTest::newRow("input 5") << 0 << 5 << true;
    QTest::newRow("FX return 64") << 0 << 64 << true;
    QTest::newRow("empty slot 50") << 0 << 50 << false;
    QTest::newRow("DCA 7") << 1 << 7 << true;
    QTest::newRow("DCA 8") << 1 << 8 << false;
    QTest::newRow("mute group 2") << 2 << 2 << false;
    QTest::newRow("MIDI strip 2") << 3 << 2 << false;
}

// Targets without a colour accept the message and store nothing.
void tst_layernamemonitor::colourTargets()
{
    QFETCH(int, type);
    QFETCH(int, index);
    QFETCH(bool, stored);

    LiveFixture live;
    cNameAndColorRecipient names(live.nv.get());
    CountingListener l;
    names.AddToAllChannelInformList(&l, 13);
    const QByteArray before = Snapshot(live.data());
    LogCapture log;
    // The payload is a 32-bit colour, low byte first, followed by a flags byte: 34 12 ff 00 01
    // gives colour 0x00FF1234 and flags 1.
    cCMNetMessage m = Param7(DEST_NAMECOLOUR, 13, UBYTE(type), UBYTE(index), 0, QByteArray::fromHex("3412ff0001"));
    names.EntrypointMessage(m, nullptr);
    QCOMPARE(l.count, 1);
    QVERIFY(log.lines().isEmpty());
    if (stored)
    {
        const sNVColour& c = type == 0 ? live.data().channels[index].colour : live.data().dcas[index].colour;
        QCOMPARE(c.colour, 0x00FF1234u);
        QCOMPARE(int(c.flags), 1);
        // A colour read returns the flags as its value and accepts a null raw pointer; the colour
        // word is reached through that pointer.
        QCOMPARE(names.GetNVValueForParam(UWORD(index), UBYTE(type), 13, nullptr), 1u);
    }
    else
        QVERIFY(Snapshot(live.data()) == before);
}

// An empty payload is a valid request to clear: the colour word and the flags both become 0, and
// the listener on index 5 is informed.
void tst_layernamemonitor::colourWithoutPayloadClears()
{
    LiveFixture live;
    cNameAndColorRecipient names(live.nv.get());
    live.data().channels[5].colour = {0xFFFF00, 1};
    CountingListener l;
    names.AddToInformList(&l, 13, 5);
    cCMNetMessage m = Param7(DEST_NAMECOLOUR, 13, 0, 5, 0);
    names.EntrypointMessage(m, nullptr);
    QCOMPARE(live.data().channels[5].colour.colour, 0u);
    QCOMPARE(int(live.data().channels[5].colour.flags), 0);
    QCOMPARE(l.count, 1);
}

// Four bytes hold the colour word but lack the flags. Unlike an empty payload, a partial one is
// refused, logged and not passed on, and the old colour stays.
void tst_layernamemonitor::shortColourIsRefused()
{
    LiveFixture live;
    cNameAndColorRecipient names(live.nv.get());
    live.data().channels[5].colour = {0xFFFF00, 1};
    CountingListener l;
    names.AddToAllChannelInformList(&l, 13);
    LogCapture log;
    cCMNetMessage m = Param7(DEST_NAMECOLOUR, 13, 0, 5, 0, QByteArray::fromHex("01020304"));
    names.EntrypointMessage(m, nullptr);
    QCOMPARE(l.count, 0);
    QCOMPARE(log.lines().size(), 1);
    QCOMPARE(live.data().channels[5].colour.colour, 0xFFFF00u);
}

// Covers the raw pointers and return values of reads at and just past the last valid index.
void tst_layernamemonitor::nameAndColourReads()
{
    LiveFixture live;
    cNameAndColorRecipient names(live.nv.get());
    const void* raw = nullptr;
    QCOMPARE(names.GetNVValueForParam(7, 1, 12, &raw), 13u);
    QCOMPARE(raw, static_cast<const void*>(live.data().dcas[7].name));
    // The size is returned even for mute group 8, which does not exist. Callers must test the raw
    // pointer, not the return value, to learn whether there is a name.
    QCOMPARE(names.GetNVValueForParam(8, 2, 7, &raw), 13u);
    QVERIFY(raw == nullptr);
    live.data().channels[121].colour = {0x123456, 7};
    QCOMPARE(names.GetNVValueForParam(121, 0, 13, &raw), 7u);
    QCOMPARE(raw, static_cast<const void*>(&live.data().channels[121].colour));
    QCOMPARE(names.GetNVValueForParam(122, 0, 13, &raw), 0u);
    QVERIFY(raw == nullptr);
    // These two take the type first and the index second, the reverse of GetNVValueForParam: this
    // asks for DCA 8, the next line for channel 122.
    QVERIFY(names.GetColorPointer(1, 8) == nullptr);
    QVERIFY(names.GetNamePointer(0, 122) == nullptr);
}

// SetNVDefaults clears the colours of slots that hold a channel, here checked on an input and an
// FX return. Slot 50 and the DCAs keep the marker colour.
void tst_layernamemonitor::nameAndColourDefaults()
{
    LiveFixture live;
    cNameAndColorRecipient names(live.nv.get());
    for (auto& ch : live.data().channels)
        ch.colour = {0xABCDEF, 1};
    live.data().dcas[0].colour = {0xABCDEF, 1};
    names.SetNVDefaults();
    QCOMPARE(live.data().channels[0].colour.colour, 0u);          // input
    QCOMPARE(int(live.data().channels[71].colour.flags), 0);      // FX return
    QCOMPARE(live.data().channels[50].colour.colour, 0xABCDEFu);  // no channel there
    QCOMPARE(live.data().dcas[0].colour.colour, 0xABCDEFu);
}

// The raw form carries its length in `value`; the payloads here are heap
// buffers of exactly that size, so a read past them is an ASan report.
void tst_layernamemonitor::nameAndColourRawFormReadsItsLength_data()
{
    QTest::addColumn<int>("param");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QByteArray>("stored");  // the name, or the colour word and flags
    QTest::addColumn<QString>("logged");

    QTest::newRow("name with NUL") << 7 << QByteArray("Vox\0", 4) << true << QByteArray("Vox") << "";
    QTest::newRow("name without NUL") << 7 << QByteArray("Kick") << true << QByteArray("Kick") << "";
    QTest::newRow("name cut at six") << 7 << QByteArray("Overheads") << true << QByteArray("Overhe") << "";
    QTest::newRow("name of two bytes") << 7 << QByteArray("Sn") << true << QByteArray("Sn") << "";
    QTest::newRow("colour") << 13 << QByteArray::fromHex("5634120007") << true << QByteArray::fromHex("5634120007")
                            << "";
    // Refused, so the expected bytes are the starting colour 0xABCDEF with flags 1, written as ef
    // cd ab 00 01.
    QTest::newRow("colour of three bytes")
        << 13 << QByteArray::fromHex("563412") << false << QByteArray::fromHex("efcdab0001") << "Colour too short:3";
    // Differs from the message form, where an empty payload clears the name: here a length of 0 is
    // refused and "Old" stays.
    QTest::newRow("no length") << 7 << QByteArray() << false << QByteArray("Old")
                               << "SetNVValueForParam Param:7 no payload length";
}

// Calls SetNVValueForParam directly on channel 2, which starts with a known name and colour so
// that a refused call can be seen to leave them.
void tst_layernamemonitor::nameAndColourRawFormReadsItsLength()
{
    QFETCH(int, param);
    QFETCH(QByteArray, payload);
    QFETCH(bool, accepted);
    QFETCH(QByteArray, stored);
    QFETCH(QString, logged);
    LiveFixture live;
    cNameAndColorRecipient names(live.nv.get());
    std::strcpy(live.data().channels[2].name, "Old");
    live.data().channels[2].colour = {0xABCDEF, 1};
    // An empty payload still gets a one-byte buffer, so the pointer is valid and the refusal must
    // come from the length of 0.
    auto raw = std::make_unique<UBYTE[]>(size_t(std::max<qsizetype>(payload.size(), 1)));
    std::memcpy(raw.get(), payload.constData(), size_t(payload.size()));
    LogCapture log;
    // The arguments are the length, index 2, type 0 for a channel, the parameter and the payload.
    QCOMPARE(names.SetNVValueForParam(ULONG(payload.size()), 2, 0, UBYTE(param), raw.get()), accepted);
    if (param == 7)
        QCOMPARE(QByteArray(live.data().channels[2].name), stored);
    else
    {
        const sNVColour& c = live.data().channels[2].colour;
        // Rebuilds the five payload bytes from the stored fields, relying on a little-endian host:
        // 0x00123456 with flags 7 gives 56 34 12 00 07.
        QCOMPARE(Raw(&c.colour, 4) + char(c.flags), stored);
    }
    if (!logged.isEmpty())
        QVERIFY2(log.contains(logged), qPrintable(log.lines().join('\n')));
}

// Listeners are keyed by byte 4 (the index), whatever the type.
void tst_layernamemonitor::nameAndColourInformsByIndex()
{
    LiveFixture live;
    cNameAndColorRecipient names(live.nv.get());
    CountingListener onIndex, onType;
    // The message names DCA 6, so its type is 1 and its index 6. One listener sits on each number,
    // which shows which of the two is used as the key.
    names.AddToInformList(&onIndex, 7, 6);
    names.AddToInformList(&onType, 7, 1);
    cCMNetMessage m = Param7(DEST_NAMECOLOUR, 7, 1, 6, 0, Bytes("Drums") + '\0');
    names.EntrypointMessage(m, nullptr);
    QCOMPARE(onIndex.count, 1);
    QCOMPARE(onType.count, 0);
    // ...but not the sender
    names.EntrypointMessage(m, &onIndex);
    QCOMPARE(onIndex.count, 1);
}

// Each row gives the value sent, the bytes expected in the state and the value read back.
// Parameters 14 to 20 share the byte at offset 24, one bit each, and bit 0 of the value decides: 3
// and 0x101 switch on, 2 switches off.
void tst_layernamemonitor::monitorParams_data()
{
    QTest::addColumn<int>("param");
    QTest::addColumn<uint>("value");
    QTest::addColumn<int>("offset");  // byte of sNVMixerSwitches, or -1 for the monitor word
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<uint>("readBack");

    QTest::newRow("14 value 3 sets bit 1") << 14 << 3u << 24 << QByteArray::fromHex("02") << 1u;
    QTest::newRow("15 bit 2") << 15 << 1u << 24 << QByteArray::fromHex("04") << 1u;
    QTest::newRow("16 bit 3") << 16 << 1u << 24 << QByteArray::fromHex("08") << 1u;
    QTest::newRow("17 bit 6") << 17 << 1u << 24 << QByteArray::fromHex("40") << 1u;
    QTest::newRow("18 bit 5") << 18 << 1u << 24 << QByteArray::fromHex("20") << 1u;
    QTest::newRow("19 bit 4") << 19 << 1u << 24 << QByteArray::fromHex("10") << 1u;
    QTest::newRow("20 bit 7") << 20 << 0x101u << 24 << QByteArray::fromHex("80") << 1u;
    QTest::newRow("20 value 2 clears") << 20 << 2u << 24 << QByteArray::fromHex("00") << 0u;
    // Values wider than their field are cut to the low part: 0x12349700 is stored as 0x9700, low
    // byte first, and reads back as such. In the same way parameter 27 keeps 3 of 0x0203, and 34
    // keeps 0x01F4 of 0x000501F4.
    QTest::newRow("22 ext trim") << 22 << 0x12349700u << 14 << QByteArray::fromHex("0097") << 0x9700u;
    QTest::newRow("23 ext mute") << 23 << 1u << 25 << QByteArray::fromHex("01") << 1u;
    QTest::newRow("24 PAFL out trim") << 24 << 0x8A00u << 16 << QByteArray::fromHex("008a") << 0x8A00u;
    QTest::newRow("25 PAFL trim") << 25 << 0x6800u << 18 << QByteArray::fromHex("0068") << 0x6800u;
    QTest::newRow("27 siggen type") << 27 << 0x0203u << 7 << QByteArray::fromHex("03") << 3u;
    QTest::newRow("28 siggen freq") << 28 << 0xBEEFu << 2 << QByteArray::fromHex("efbe") << 0xBEEFu;
    QTest::newRow("29 siggen level") << 29 << 0x7000u << 4 << QByteArray::fromHex("0070") << 0x7000u;
    QTest::newRow("30 siggen mute") << 30 << 1u << 6 << QByteArray::fromHex("01") << 1u;
    QTest::newRow("34 tap tempo") << 34 << 0x000501F4u << -1 << QByteArray::fromHex("f401") << 0x01F4u;
}

// Sends one value and checks it three ways: the listener count, the raw bytes in the state and the
// read back through the recipient.
void tst_layernamemonitor::monitorParams()
{
    QFETCH(int, param);
    QFETCH(uint, value);
    QFETCH(int, offset);
    QFETCH(QByteArray, bytes);
    QFETCH(uint, readBack);

    LiveFixture live;
    cMonitorRecipient mon(live.nv.get());
    CountingListener l;
    mon.AddToAllChannelInformList(&l, UBYTE(param));
    // The recipient itself says which message form a parameter uses. The short form carries 16
    // bits, so a row with higher bits set tests the cut only if its parameter is a wide one.
    const bool wide = mon.IsLongValueParam(UBYTE(param));
    cCMNetMessage m =
        wide ? ParamLong(DEST_MONITOR, UBYTE(param), value) : Param7(DEST_MONITOR, UBYTE(param), 0, 0, UWORD(value));
    mon.EntrypointMessage(m, nullptr);
    QCOMPARE(l.count, 1);
    const sNVData& nv = live.data();
    const char* field = offset < 0 ? reinterpret_cast<const char*>(&nv.monitorWord)
                                   : reinterpret_cast<const char*>(&nv.mixerSwitches) + offset;
    QCOMPARE(QByteArray(field, bytes.size()), bytes);
    QCOMPARE(mon.GetNVValueForParam(0, 0, UBYTE(param), nullptr), ULONG(readBack));
}

// Switches are changed by bit, not by byte: turning off parameter 14 clears bit 1, so 0xFF becomes
// 0xFD, and parameter 23 sets bit 0 of the second byte, so 0xFE becomes 0xFF.
void tst_layernamemonitor::monitorSwitchKeepsOtherBits()
{
    LiveFixture live;
    cMonitorRecipient mon(live.nv.get());
    live.data().mixerSwitches.monitorSwitches = 0xFF;
    live.data().mixerSwitches.monitorSwitches2 = 0xFE;
    cCMNetMessage off = ParamLong(DEST_MONITOR, 14, 0);
    mon.EntrypointMessage(off, nullptr);
    QCOMPARE(int(live.data().mixerSwitches.monitorSwitches), 0xFD);
    cCMNetMessage mute = ParamLong(DEST_MONITOR, 23, 1);
    mon.EntrypointMessage(mute, nullptr);
    QCOMPARE(int(live.data().mixerSwitches.monitorSwitches2), 0xFF);
}

void tst_layernamemonitor::monitorRefusedParams_data()
{
    QTest::addColumn<int>("param");
    for (int p : {11, 21, 26, 31, 32, 33, 35})
        QTest::newRow(QByteArray::number(p).constData()) << p;
}

// An unhandled parameter is logged by both the write and the read. The write changes and informs
// nothing, and the read returns 0.
void tst_layernamemonitor::monitorRefusedParams()
{
    QFETCH(int, param);
    LiveFixture live;
    cMonitorRecipient mon(live.nv.get());
    CountingListener l;
    // For parameter 35 the listener is registered on 34 instead, so that row shows that the
    // message does not reach the list of 34.
    mon.AddToAllChannelInformList(&l, UBYTE(param < 35 ? param : 34));
    const QByteArray before = Snapshot(live.data());
    LogCapture log;
    cCMNetMessage m = ParamLong(DEST_MONITOR, UBYTE(param), 1);
    mon.EntrypointMessage(m, nullptr);
    QCOMPARE(l.count, 0);
    QVERIFY(Snapshot(live.data()) == before);
    QVERIFY(log.contains(QString("SetNVValueForParam Unhandled Param:%1").arg(param)));
    QCOMPARE(mon.GetNVValueForParam(0, 0, UBYTE(param), nullptr), 0u);
    QVERIFY(log.contains(QString("GetNVValueForParam Unhandled Param:%1").arg(param)));
}

// Parameters 12 and 13 are not kept in the state: 12 is passed on to listeners, and reading either
// returns all ones whatever was sent. The rest checks how listeners are keyed for the two message
// forms and what happens to a message that is too short.
void tst_layernamemonitor::monitorPaflSelectReadsAllBits()
{
    LiveFixture live;
    cMonitorRecipient mon(live.nv.get());
    CountingListener onChannel;
    mon.AddToInformList(&onChannel, 12, 9);
    const QByteArray before = Snapshot(live.data());
    cCMNetMessage m = Param7(DEST_MONITOR, 12, 9, 0, 1);
    mon.EntrypointMessage(m, nullptr);
    QCOMPARE(onChannel.count, 1);  // 16-bit: keyed by byte 3
    QVERIFY(Snapshot(live.data()) == before);
    QCOMPARE(mon.GetNVValueForParam(0, 0, 12, nullptr), 0xFFFFFFFFu);
    QCOMPARE(mon.GetNVValueForParam(3, 0, 13, nullptr), 0xFFFFFFFFu);

    // a wide parameter is keyed 0: byte 3 is part of its value
    CountingListener onZero;
    mon.AddToInformList(&onZero, 22, 0);
    // The value travels low byte first, so byte 3 is 0x09. A recipient that used it as a channel
    // would look for key 9 and miss this listener.
    cCMNetMessage wide = ParamLong(DEST_MONITOR, 22, 0x00008009);
    mon.EntrypointMessage(wide, nullptr);
    QCOMPARE(onZero.count, 1);

    LogCapture log;
    // Two destination bytes and these four make 6, the length named in the log line.
    cCMNetMessage shortMsg = ParamMessage(DEST_MONITOR, {14, 1, 0, 1});
    mon.EntrypointMessage(shortMsg, nullptr);
    QVERIFY(log.contains("DeserialiseParamChMixVal Unexpected Length:6"));
}

// A range packs the minimum into the low 32 bits and the maximum into the high 32: parameter 22
// runs from 0x6800 to 0x9800, and 1 << 32 means 0 to 1.
void tst_layernamemonitor::monitorRanges()
{
    LiveFixture live;
    cMonitorRecipient mon(live.nv.get());
    auto range = [&](UBYTE p) { return mon.GetNVValueRangeForParam(p, 0, 0); };
    QCOMPARE(range(14), u64(1) << 32);
    QCOMPARE(range(20), u64(1) << 32);
    QCOMPARE(range(22), u64(0x6800) | (u64(0x9800) << 32));
    // A range of 0 does not mean that the parameter is unhandled: 23 and 28 are stored by
    // monitorParams and still report none.
    QCOMPARE(range(23), u64(0));
    QCOMPARE(range(24), u64(0x8A00) << 32);
    QCOMPARE(range(25), u64(0x6800) | (u64(0x8000) << 32));
    QCOMPARE(range(12), u64(0));
    QCOMPARE(range(28), u64(0));
}

QTEST_MAIN(tst_layernamemonitor)
#include "tst_layernamemonitor.moc"
