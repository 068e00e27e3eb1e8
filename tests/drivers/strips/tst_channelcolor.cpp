// Colour vocabulary, colour drivers and the colour proxy.

#include <QSignalSpy>
#include <QtTest>
#include <memory>

#include "drivers/strips/channelcolordriver.h"
#include "drivers/strips/colorproxy.h"
#include "drivers/strips/nameandcolorhelper.h"
#include "stripfixture.h"
#include "support/logcapture.h"
#include "support/messagebytes.h"

namespace
{
// Shows up as 0x0D in the expected frames and as the middle number of the listing {24, 13, 5}.
constexpr UBYTE kParamColour = 13;

// The colour message of a strip as the console sends it.
cCMNetMessage ColourMessage(UBYTE type, UBYTE index, ULONG word, UBYTE flag)
{
    cCMNetMessage m = ParamMessage(DEST_NAMECOLOUR, {kParamColour, type, index}, 15, 1);
    // The word is stored low byte first in bytes 7 to 10 and the flag follows in byte 11. Yellow,
    // 0xFFFF, becomes FF FF 00 00.
    WriteLE32(m.GetData() + 7, word);
    m[11] = flag;
    return m;
}

// Type 0 makes an input-channel driver and type 1 a DCA driver. The caller owns the result; held
// as a local in a test, it is destroyed before cleanup() drops the hub.
std::unique_ptr<cQtChannelColorDriver> MakeDriver(UBYTE channel, UBYTE type)
{
    cCMNetLocker lock;
    return std::make_unique<cQtChannelColorDriver>(kParamColour, DEST_NAMECOLOUR, channel, type,
                                                   CMNET_OBJ_SCAN_ON_DEMAND);
}
}  // namespace

// Covers three layers. The static tables of cNameAndColorHelper translate between a colour index,
// the 32-bit word the console uses and the RGB to draw. The drivers hold an index: they read word
// and flag from the mirror, send a changed index at the next TickA and follow console messages and
// recalls. The colour proxy is tested alone, without a driver.
class tst_channelcolor : public QObject
{
    Q_OBJECT

    std::unique_ptr<StripHub> mHub;

    // Gives direct access to the mirror record. A write here is not announced, so a driver made
    // earlier shows it only after a message or recall.
    sNVColour& inputColour(int i) { return mHub->Live().channels[i].colour; }
    sNVColour& dcaColour(int i) { return mHub->Live().dcas[i].colour; }

private slots:
    void init() { mHub = std::make_unique<StripHub>(); }
    void cleanup() { mHub.reset(); }

    // The word has red in its lowest byte, then green, then blue, so 0xFFFF00 is cyan and 0xFFFF
    // is yellow. The drawn RGB values are a separate table and cannot be computed from the word:
    // pure blue is drawn as 10, 0, 255. In the last row the word repeats hexadecimal 42 while the
    // RGB values are decimal 42.
    void tables_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<uint>("word");
        QTest::addColumn<QByteArray>("normal");
        QTest::addColumn<QByteArray>("dim");
        QTest::newRow("black") << 0 << 0x0u << Bytes({10, 10, 10}) << Bytes({0, 0, 0});
        QTest::newRow("red") << 1 << 0xFFu << Bytes({255, 0, 0}) << Bytes({101, 12, 40});
        QTest::newRow("green") << 2 << 0xFF00u << Bytes({0, 255, 0}) << Bytes({12, 101, 40});
        QTest::newRow("blue") << 3 << 0xFF0000u << Bytes({10, 0, 255}) << Bytes({0, 0, 255});
        QTest::newRow("cyan") << 4 << 0xFFFF00u << Bytes({12, 235, 255}) << Bytes({0, 130, 180});
        QTest::newRow("yellow") << 5 << 0xFFFFu << Bytes({255, 255, 0}) << Bytes({101, 101, 12});
        QTest::newRow("magenta") << 6 << 0xFF00FFu << Bytes({255, 0, 255}) << Bytes({101, 40, 101});
        QTest::newRow("white") << 7 << 0xFFFFFFu << Bytes({240, 240, 240}) << Bytes({90, 110, 110});
        QTest::newRow("none") << 8 << 0x42424242u << Bytes({42, 42, 42}) << Bytes({42, 42, 42});
    }
    // Checks that word and index convert both ways, then looks up the RGB by index in both
    // brightnesses and by word in the dim one. A value found in the table must not log anything.
    void tables()
    {
        QFETCH(int, index);
        QFETCH(uint, word);
        QFETCH(QByteArray, normal);
        QFETCH(QByteArray, dim);
        LogCapture log;
        QCOMPARE(cNameAndColorHelper::KXColorFromChannelColorIndex(index), ULONG(word));
        QCOMPARE(int(cNameAndColorHelper::ChannelColorIndexFromKXColor(word)), index);
        UBYTE r = 1, g = 1, b = 1;
        QVERIFY(cNameAndColorHelper::GetChannelRGB(index, r, g, b, false));
        QCOMPARE(Bytes({r, g, b}), normal);
        QVERIFY(cNameAndColorHelper::GetChannelRGB(index, r, g, b, true));
        QCOMPARE(Bytes({r, g, b}), dim);
        // The cast to ULONG selects the overload that takes a colour word instead of an index.
        QVERIFY(cNameAndColorHelper::GetChannelRGB(ULONG(word), r, g, b, true));
        QCOMPARE(Bytes({r, g, b}), dim);
        QVERIFY(log.lines().isEmpty());
    }

    // Nine colours means indexes 0 to 8, so 9 is the first invalid one. The index form fails and
    // leaves the caller's three bytes as they were.
    void outOfTable()
    {
        LogCapture log;
        QCOMPARE(cNameAndColorHelper::GetChannelColorCount(), 9);
        UBYTE r = 1, g = 2, b = 3;
        QVERIFY(!cNameAndColorHelper::GetChannelRGB(9, r, g, b, false));
        QCOMPARE(Bytes({r, g, b}), Bytes({1, 2, 3}));
        QCOMPARE(log.count("GetChannelRGB ChannelColor:9 too large"), 1);

        // The index-to-word conversion has no failure result: an index past the table yields the
        // word for green. Callers have to check the range themselves.
        QCOMPARE(cNameAndColorHelper::KXColorFromChannelColorIndex(9), ULONG(0xFF00));
        // An unknown word maps to index 8, no colour, and is logged in decimal: 0x123456 is
        // 1193046.
        QCOMPARE(int(cNameAndColorHelper::ChannelColorIndexFromKXColor(0x123456)), 8);
        QCOMPARE(log.count("ChannelColorIndexFromKXColor KXColor:1193046 not found"), 1);
        // The word form draws an unknown word as no colour and still succeeds.
        QVERIFY(cNameAndColorHelper::GetChannelRGB(ULONG(0x123456), r, g, b, false));
        QCOMPARE(Bytes({r, g, b}), Bytes({42, 42, 42}));
    }

    void registrations()
    {
        auto driver = MakeDriver(5, 0);
        QCOMPARE(driver->Registrations(), (std::vector<sDriverRegistration>{Reg(0, 4, 5), Reg(0, 19, 0), Reg(2, 2, 0),
                                                                            Reg(2, 3, 0), Reg(24, 13, 5)}));
        // The first check reads the driver's own list, this one what the hub has stored. The two
        // must agree.
        QCOMPARE(mHub->Listings(driver.get()),
                 (std::vector<sListing>{{0, 4, 5}, {0, 19, 0}, {2, 2, 0}, {2, 3, 0}, {24, 13, 5}}));
        // Kept purely as a lookup key. After the reset it points to a destroyed object and must
        // not be dereferenced.
        const cCMNetObject* d = driver.get();
        {
            cCMNetLocker lock;
            driver.reset();
        }
        QVERIFY(mHub->Listings(d).empty());
    }

    void readsTheMirror_data()
    {
        QTest::addColumn<uint>("word");
        QTest::addColumn<int>("flag");
        QTest::addColumn<int>("index");
        QTest::newRow("blue") << 0xFF0000u << 1 << 3;
        QTest::newRow("flag clear, blue word") << 0xFF0000u << 0 << 8;
        QTest::newRow("flag clear, zero word") << 0x0u << 0 << 8;
        QTest::newRow("none word, flag set") << 0x42424242u << 1 << 8;
        QTest::newRow("black") << 0x0u << 1 << 0;
    }
    // The flag decides first: when it is clear the index is 8, whatever the word. That is how a
    // zero word can mean black (flag set, index 0) or no colour (flag clear, index 8). The word
    // 0x42424242 also gives 8 with the flag set.
    void readsTheMirror()
    {
        QFETCH(uint, word);
        QFETCH(int, flag);
        QFETCH(int, index);
        inputColour(9) = {word, UBYTE(flag)};
        auto driver = MakeDriver(9, 0);
        QCOMPARE(int(driver->value()), index);
    }

    // In each frame the four bytes after the channel and two zeros are the word, low byte first,
    // and the next byte is the flag. It is 0 for no colour and 1 for a real colour.
    void sendsTheIndex_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QByteArray>("frame");
        QTest::newRow("none") << 8 << Bytes({0x7F, 0x08, 0x0F, 0,    0,    0,    0x18, 0x18, 0x0D, 0, 5,
                                             0,    0,    0x42, 0x42, 0x42, 0x42, 0,    0,    0,    0});
        QTest::newRow("red") << 1 << Bytes({0x7F, 0x08, 0x0F, 0, 0, 0, 0x18, 0x18, 0x0D, 0, 5,
                                            0,    0,    0xFF, 0, 0, 0, 1,    0,    0,    0});
        QTest::newRow("white") << 7 << Bytes({0x7F, 0x08, 0x0F, 0,    0,    0, 0x18, 0x18, 0x0D, 0, 5,
                                              0,    0,    0xFF, 0xFF, 0xFF, 0, 1,    0,    0,    0});
    }
    void sendsTheIndex()
    {
        QFETCH(int, index);
        QFETCH(QByteArray, frame);
        // Starting from green makes each row a real change, since none of them sends index 2.
        inputColour(5) = {0xFF00, 1};  // green
        auto driver = MakeDriver(5, 0);
        QSignalSpy changed(driver.get(), &iQtValueDriverInterface::valueChanged);
        driver->setValue(UWORD(index));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(int(driver->value()), index);
        // setValue changes the driver and signals at once, but the frame waits for the tick.
        QCOMPARE(mHub->network.count(), 0);
        mHub->TickA();
        QCOMPARE(mHub->network.frames(), QList<QByteArray>{frame});
        // The mirror took it: no second send, and the driver was not told of
        // its own message.
        QCOMPARE(cNameAndColorHelper::KXColorFromChannelColorIndex(index), inputColour(5).colour);
        mHub->TickA();
        QCOMPARE(mHub->network.count(), 1);
        QCOMPARE(changed.count(), 1);
    }

    void heldIndexDoesNothing()
    {
        // The word 0xFF is red, index 1, which is the value set below.
        inputColour(5) = {0xFF, 1};
        auto driver = MakeDriver(5, 0);
        QSignalSpy changed(driver.get(), &iQtValueDriverInterface::valueChanged);
        driver->setValue(1);
        mHub->TickA();
        QCOMPARE(changed.count(), 0);
        QCOMPARE(mHub->network.count(), 0);
    }

    // A colour index above 8 would be sent as green with the flag set while
    // the face shows 9: it is refused and nothing changes.
    void indexAboveEightIsRefused()
    {
        inputColour(5) = {0xFF, 1};
        auto driver = MakeDriver(5, 0);
        QSignalSpy changed(driver.get(), &iQtValueDriverInterface::valueChanged);
        LogCapture log;
        // 9 is the first index past the table. The driver keeps index 1, the mirror keeps 0xFF,
        // and the tick has nothing to send.
        driver->setValue(9);
        mHub->TickA();
        QCOMPARE(int(driver->value()), 1);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(mHub->network.count(), 0);
        QCOMPARE(inputColour(5).colour, ULONG(0xFF));
        QCOMPARE(log.count("invalid colour index 9"), 1);
    }

    void followsTheConsole()
    {
        inputColour(3) = {0xFF, 1};
        dcaColour(3) = {0xFF, 1};
        auto input = MakeDriver(3, 0);
        auto dca = MakeDriver(3, 1);
        QSignalSpy inputChanged(input.get(), &iQtValueDriverInterface::valueChanged);
        QSignalSpy dcaChanged(dca.get(), &iQtValueDriverInterface::valueChanged);

        // A DCA colour with the input's index leaves the input alone.
        mHub->FromConsole(ColourMessage(1, 3, 0xFFFF, 1));
        QCOMPARE(int(dca->value()), 5);
        QCOMPARE(dcaChanged.count(), 1);
        QCOMPARE(int(input->value()), 1);
        QCOMPARE(inputChanged.count(), 0);

        mHub->FromConsole(ColourMessage(0, 3, 0x42424242, 0));
        QCOMPARE(int(input->value()), 8);
        QCOMPARE(inputChanged.count(), 1);
        QCOMPARE(mHub->network.count(), 0);  // a console value is never sent back
        mHub->TickA();
        QCOMPARE(mHub->network.count(), 0);
    }

    // Unlike a mirror read that signals on a difference, a recall makes colour drivers emit
    // valueChanged even when the index is the same. Driver a moves from red to white, 7; b and c
    // keep their values and still signal once.
    void sceneRecallReReadsEveryDriver()
    {
        inputColour(1) = {0xFF, 1};
        auto a = MakeDriver(1, 0);
        auto b = MakeDriver(2, 0);
        auto c = MakeDriver(0, 1);
        QSignalSpy sa(a.get(), &iQtValueDriverInterface::valueChanged);
        QSignalSpy sb(b.get(), &iQtValueDriverInterface::valueChanged);
        QSignalSpy sc(c.get(), &iQtValueDriverInterface::valueChanged);
        inputColour(1) = {0xFFFFFF, 1};
        mHub->Broadcast(DEST_SCENEMANAGER, PARAM_BASE_SCENE_RECALL);
        QCOMPARE(int(a->value()), 7);
        QCOMPARE(sa.count(), 1);
        QCOMPARE(sb.count(), 1);  // unchanged, still told
        QCOMPARE(sc.count(), 1);
    }

    void otherBroadcasts_data()
    {
        QTest::addColumn<int>("dest");
        QTest::addColumn<int>("param");
        QTest::addColumn<int>("told");
        QTest::newRow("show recall") << int(DEST_SCENEMANAGER) << 2 << 1;
        QTest::newRow("whole state") << int(DEST_REGISTRY) << 19 << 1;
        QTest::newRow("scene manager 12") << int(DEST_SCENEMANAGER) << 12 << 0;
    }
    void otherBroadcasts()
    {
        QFETCH(int, dest);
        QFETCH(int, param);
        QFETCH(int, told);
        auto driver = MakeDriver(0, 0);
        cCMNetLocker lock;
        QSignalSpy spy(driver.get(), &iQtValueDriverInterface::valueChanged);
        cCMNetMessage m = Param7(UBYTE(dest), UBYTE(param), 0, 0, 0);
        // Delivered straight to the driver, so parameter 12 arrives although the driver is not
        // listed for it. It must be ignored without a signal.
        driver->EntrypointMessage(m);
        QCOMPARE(spy.count(), told);
    }

    void unexpectedDestinationIsLogged()
    {
        auto driver = MakeDriver(0, 0);
        QSignalSpy spy(driver.get(), &iQtValueDriverInterface::valueChanged);
        LogCapture log;
        cCMNetMessage m = Param7(DEST_MIXER, 14, 0, 0, 0);
        {
            cCMNetLocker lock;
            driver->EntrypointMessage(m);
        }
        QCOMPARE(log.count("Unexpected destination:7"), 1);
        QCOMPARE(spy.count(), 0);
    }

    // DCA index 8 has no record in the mirror. The write still changes the shown index and
    // signals, but the tick has nothing to compare with and sends nothing. A recall then neither
    // signals nor resets the value, which stays 2.
    void dcaWithoutRecordSendsNothing()
    {
        auto dca = MakeDriver(8, 1);
        QSignalSpy spy(dca.get(), &iQtValueDriverInterface::valueChanged);
        dca->setValue(2);
        mHub->TickA();
        QCOMPARE(mHub->network.count(), 0);
        mHub->Broadcast(DEST_SCENEMANAGER, PARAM_BASE_SCENE_RECALL);
        QCOMPARE(spy.count(), 1);  // only the write
        QCOMPARE(int(dca->value()), 2);
    }

    // Both ways of setting the colour ignore the colour already held. Red counts once, setting red
    // again twice over adds nothing, and green brings the count to 2. The index given at
    // construction stays 4 throughout.
    void colourProxy()
    {
        cQtColorProxy proxy(QColor(0, 0, 0, 0), 4, {}, nullptr);
        QSignalSpy spy(&proxy, &cQtColorProxy::colorChanged);
        proxy.setColor(QColor(255, 0, 0));
        proxy.setColor(QColor(255, 0, 0));
        QCOMPARE(spy.count(), 1);
        proxy.UpdateColor(QColor(255, 0, 0));
        QCOMPARE(spy.count(), 1);
        proxy.UpdateColor(QColor(0, 255, 0));
        QCOMPARE(spy.count(), 2);
        QCOMPARE(proxy.color(), QColor(0, 255, 0));
        QCOMPARE(proxy.index(), 4);
    }
};

// QColor is a plain value type and needs no GUI application, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(tst_channelcolor)
#include "tst_channelcolor.moc"
