// The library driver: every request as its frame at the next tick A (and
// nothing before), names as they travel, a recall of no library type, the
// replies as signals, the cache request after a show recall only in a normal
// online connection, and its registrations.
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <memory>

#include "libraryfixture.h"
#include "support/logcapture.h"

using tRequest = std::function<void(cQtLibraryManagerDriver&)>;
// The data tables carry each request as a column value, so its type has to be known to Qt's
// meta-type system. The macro specialises a template and therefore stays at global scope, ahead of
// the first addColumn and QFETCH that use it.
Q_DECLARE_METATYPE(tRequest)

namespace
{
// Padding for the name field of a store or rename frame. The join leaves no space at either end,
// so the literal before it must end with its own; the result then matches the spacing that
// takeFrames() gives.
QString Zeros(int n)
{
    QStringList zeros;
    for (int i = 0; i < n; ++i)
        zeros << "00";
    return zeros.join(' ');
}
}  // namespace

// Tests of outgoing traffic call the driver, tick and compare frames; tests of incoming traffic
// inject a message and watch the signals or the frames that follow. Every data row gets a fixture
// of its own, so no queued request or slot content carries over to the next.
class tst_librarydriver : public QObject
{
    Q_OBJECT

    std::unique_ptr<LibraryFixture> f;
    // Goes through f, so it may be called only between init() and cleanup().
    cQtLibraryManagerDriver& driver() { return *f->manager->Driver(); }

private slots:
    void initTestCase() { LibraryFixture::UsePrivateFolders(); }
    void init()
    {
        f = std::make_unique<LibraryFixture>();
        // Online without a console: nothing answers, every request is seen
        // on its way to the console.
        f->setMode(false, false);
        // Throws away anything sent during construction or the mode change, so that a test sees
        // only its own frames.
        f->takeFrames();
    }
    // The old fixture must be gone before init() builds the next. Were it replaced by assignment
    // alone, the new one would install its error handler first, and the old destructor would then
    // put back the handler from before both.
    void cleanup() { f.reset(); }

    void requests_data()
    {
        QTest::addColumn<tRequest>("request");
        QTest::addColumn<QString>("frame");
        // User and factory recalls of the same type differ in the third byte after F7: 10 here, 0F
        // in the next row.
        QTest::newRow("user FX 7 onto FX unit 2")
            << tRequest([](auto& d) { d.SendLibraryRecall(7, 2, LIB_TYPE_FX, true); }) << "F7 04 04 10 02 01 07 00";
        QTest::newRow("factory FX 12 onto unit 2")
            << tRequest([](auto& d) { d.SendLibraryRecall(12, 2, LIB_TYPE_FX, false); }) << "F7 04 04 0F 02 01 0C 00";
        QTest::newRow("factory Input Channel Patch USB")
            << tRequest([](auto& d) { d.SendLibraryRecall(72, 0, LIB_TYPE_INPUT_PATCH, false); })
            << "F7 04 04 15 00 01 48 00";
        // The slot travels low byte first: 300 is 0x012C, hence 2C 01.
        QTest::newRow("user PEQ 300 onto input 4")
            << tRequest([](auto& d) { d.SendLibraryRecall(300, 3, LIB_TYPE_PEQ, true); }) << "F7 04 04 0D 03 01 2C 01";
        QTest::newRow("factory gate onto input 1")
            << tRequest([](auto& d) { d.SendLibraryRecall(3, 0, LIB_TYPE_GATE, false); }) << "F7 04 04 0C 00 01 03 00";
        QTest::newRow("user permissions")
            << tRequest([](auto& d) { d.SendLibraryRecall(9, 0, LIB_TYPE_USER_PERMISSIONS, true); })
            << "F7 04 04 13 00 01 09 00";
        // The name field takes 17 bytes, 16 for the name and a closing zero: three letters and 14
        // zeros here. With the seven bytes from 04 04 on, that makes 24, the 0x18 after 7F 08.
        QTest::newRow("store input 5 PEQ as Vox")
            << tRequest([](auto& d) { d.SendLibraryStore(5, LIB_TYPE_PEQ, "Vox"); })
            << "7F 08 18 00 00 00 04 04 19 05 05 00 00 56 6F 78 " + Zeros(14);
        QTest::newRow("accented letter as a dot")
            << tRequest([](auto& d) { d.SendLibraryStore(5, LIB_TYPE_PEQ, QString::fromUtf8("Caf\u00e9")); })
            << "7F 08 18 00 00 00 04 04 19 05 05 00 00 43 61 66 2E " + Zeros(13);
        // The name has 18 characters. The first becomes 3F, the letters A to O fill the other 15
        // places, and P and Q are dropped; the closing zero stays.
        QTest::newRow("outside Latin-1 as ?, cut to 16")
            << tRequest([](auto& d)
                        { d.SendLibraryStore(0, LIB_TYPE_GATE, QString::fromUtf8("\u0416ABCDEFGHIJKLMNOPQ")); })
            << "7F 08 18 00 00 00 04 04 19 00 04 00 00 3F 41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 00";
        // The tab inside the name is replaced by a dot (2E), like the accented letter above.
        QTest::newRow("rename 7") << tRequest([](auto& d) { d.SendLibraryRename(7, "Kick\tIn"); })
                                  << "7F 08 18 00 00 00 04 04 18 00 01 07 00 4B 69 63 6B 2E 49 6E " + Zeros(10);
        QTest::newRow("overwrite 7 from channel 5")
            << tRequest([](auto& d) { d.SendLibraryOverwrite(7, 5); }) << "F7 04 04 1B 05 01 07 00";
        QTest::newRow("delete 7") << tRequest([](auto& d) { d.SendLibraryDelete(7); }) << "F7 04 04 1D 00 01 07 00";
    }
    void requests()
    {
        QFETCH(tRequest, request);
        QFETCH(QString, frame);
        request(driver());
        // Reading the frames also empties the hook, so the comparison after the tick sees only
        // what the tick sent.
        QCOMPARE(f->takeFrames(), QStringList());  // not before the tick
        f->tick();
        QCOMPARE(f->takeFrames(), QStringList{frame});
    }

    void recallOfNoLibraryTypeIsDropped_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("log");
        QTest::newRow("0") << 0 << "SendLibraryRecall(4,3,0,1)";
        QTest::newRow("11") << 11 << "SendLibraryRecall(4,3,11,1)";
    }
    void recallOfNoLibraryTypeIsDropped()
    {
        QFETCH(int, type);
        QFETCH(QString, log);
        LogCapture capture;
        // The log text lists the arguments in call order, with the user flag as 1: slot 4, channel
        // 3, the type, 1.
        driver().SendLibraryRecall(4, 3, eLibraryType(type), true);
        // Without this tick the check for no frames would prove nothing, as even an accepted
        // request waits for it.
        f->tick();
        QCOMPARE(f->takeFrames(), QStringList());
        QVERIFY(capture.contains(log));
    }

    void replies_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("signal");
        QTest::addColumn<QVariantList>("arguments");
        QTest::newRow("recall status 0") << "04 04 21 00 00 00 00"
                                         << "LibraryRecallStatusSignal" << QVariantList{true};
        QTest::newRow("recall status 1") << "04 04 21 01 00 00 00"
                                         << "LibraryRecallStatusSignal" << QVariantList{false};
        // Only the last of the four status bytes is set, so a driver that looked at the first byte
        // alone would wrongly report success.
        QTest::newRow("recall status high byte") << "04 04 21 00 00 00 80"
                                                 << "LibraryRecallStatusSignal" << QVariantList{false};
        QTest::newRow("cleared 9") << "04 04 1E 00 01 09 00"
                                   << "LibraryClearSignal" << QVariantList{QVariant::fromValue(UWORD(9)), true};
        QTest::newRow("cleared failed") << "04 04 1E 00 00 09 00"
                                        << "LibraryClearSignal" << QVariantList{QVariant::fromValue(UWORD(9)), false};
        // 00 02 is slot 512, low byte first. The signal still comes, with an empty name.
        QTest::newRow("stored above 511")
            << "04 04 1F 00 01 00 02"
            << "LibraryStoreDoneSignal" << QVariantList{QVariant::fromValue(UWORD(512)), true, QString()};
    }
    void replies()
    {
        QFETCH(QString, reply);
        QFETCH(QString, signal);
        QFETCH(QVariantList, arguments);
        // The leading '2' is what Qt's SIGNAL() macro puts before a signature. The spy finds the
        // signal by this text, so the parameter types must be spelled as declared; a signal new to
        // the table needs its own branch here, or it gets the last one.
        const QByteArray signature = '2' + signal.toLatin1() +
                                     (signal == "LibraryRecallStatusSignal" ? "(bool)"
                                      : signal == "LibraryClearSignal"      ? "(UWORD,bool)"
                                                                            : "(UWORD,bool,QString)");
        QSignalSpy spy(&driver(), signature.constData());
        f->fromConsole(reply);
        // No tick or event processing comes before this check, so the signal has to be emitted
        // while the message is being handled.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0), arguments);
    }

    void storedReplyNamesTheSlot()
    {
        // The slot starts with another name, so the test fails if the signal reports the old
        // content instead of the record in the reply.
        f->place(12, LibraryFixture::Record(LIB_TYPE_GATE, "Old"));
        QSignalSpy spy(&driver(), &cQtLibraryManagerDriver::LibraryStoreDoneSignal);
        cLibrary stored = LibraryFixture::Record(LIB_TYPE_GATE, "Snare Gate");
        // Seven header bytes, with slot 12 as 0C 00, then the whole library record; fromHex skips
        // the space.
        const QByteArray reply = QByteArray::fromHex("04041F0001 0C00") + LibraryFixture::File(stored);
        cCMNetMessage msg(reinterpret_cast<const UBYTE*>(reply.constData()), ULONG(reply.size()), TD_MT_PARAM, 1);
        f->hub.FromConsole(msg);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0), (QVariantList{QVariant::fromValue(UWORD(12)), true, QString("Snare Gate")}));
    }

    void cacheRepliesSignal()
    {
        QSignalSpy user(&driver(), &cQtLibraryManagerDriver::LibraryCachePullReplySignal);
        QSignalSpy fx(&driver(), &cQtLibraryManagerDriver::FactoryLibraryCachePullReplySignal);
        f->fromConsole("04 04 26 00 00 00 00");  // short: not parsed, still passed on
        f->fromConsole("04 04 2A 00 00 00 00");
        f->fromConsole("04 04 28 00 00 00 00");  // the preset cache is not ours
        // The counts of exactly one also show that the 28 message raised neither signal.
        QCOMPARE(user.count(), 1);
        QCOMPARE(fx.count(), 1);
    }

    void showRecallRequestsTheCache_data()
    {
        QTest::addColumn<bool>("offline");
        QTest::addColumn<bool>("editorSync");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("frames");
        const QString pull = "F7 04 04 25 00 00 00 00";
        QTest::newRow("online") << false << false << "01 00 00 00" << QStringList{pull, pull};
        QTest::newRow("online, value 0") << false << false << "00 00 00 00" << QStringList{};
        // The value is compared as a whole: 01 01 00 00 is 0x101, and although its low byte is 1
        // it asks for nothing.
        QTest::newRow("online, value 0x101") << false << false << "01 01 00 00" << QStringList{};
        QTest::newRow("offline") << true << false << "01 00 00 00" << QStringList{};
        QTest::newRow("editor sync") << false << true << "01 00 00 00" << QStringList{};
    }
    void showRecallRequestsTheCache()
    {
        QFETCH(bool, offline);
        QFETCH(bool, editorSync);
        QFETCH(QString, value);
        QFETCH(QStringList, frames);
        f->setMode(offline, editorSync);
        // Frames caused by switching the mode must not count as cache requests.
        f->takeFrames();
        // Two broadcasts, one tick each: one request per broadcast.
        for (int i = 0; i < 2; ++i)
        {
            f->fromConsole("02 02 02 " + value);
            f->tick();
        }
        QCOMPARE(f->takeFrames(), frames);
    }

    void registrations()
    {
        // The second number is the message's third byte in decimal: 30 is the 1E of a clear reply,
        // 42 the 2A of the factory cache reply, and 2 the show recall broadcast. The comparison is
        // of whole vectors, so order counts too.
        const std::vector<sListing> expected = {{DEST_SCENEMANAGER, 2, 0},    {DEST_LIBRARYMANAGER, 30, 0},
                                                {DEST_LIBRARYMANAGER, 31, 0}, {DEST_LIBRARYMANAGER, 33, 0},
                                                {DEST_LIBRARYMANAGER, 38, 0}, {DEST_LIBRARYMANAGER, 42, 0}};
        QCOMPARE(f->hub.Listings(&driver()), expected);
    }
};

// Creates a QCoreApplication, whose events tick() processes, and needs no display.
QTEST_GUILESS_MAIN(tst_librarydriver)
#include "tst_librarydriver.moc"
