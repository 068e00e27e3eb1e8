// Console discovery inside a private network namespace: loopback only, plus
// 127.0.0.2 added for the finder to bind (127.0.0.1 itself is never used).
#include "protocol/net/unitfinder.h"
#include "support/logcapture.h"

#include <QNetworkDatagram>
#include <QNetworkProxy>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUdpSocket>

namespace
{

// The same text is the finder's name, the bytes it broadcasts and the query the responder must
// match, so changing it also means changing the literal payloads in the rows below.
const QString kQuery = QStringLiteral("KX Find");
const QHostAddress kFinderAddress(QStringLiteral("127.0.0.2"));

// True only if the command finishes within five seconds and exits normally with code 0. A missing
// ip tool or missing rights therefore gives false, which the callers turn into a skip, not a
// failure.
bool RunIp(const QStringList& args)
{
    QProcess ip;
    ip.start(QStringLiteral("ip"), args);
    return ip.waitForFinished(5000) && ip.exitStatus() == QProcess::NormalExit && ip.exitCode() == 0;
}

// The finder's single socket, with the finder's own reading switched off so
// the test decides when replies are read (between ticks or by a tick).
QUdpSocket* TakeOverSocket(cUnitFinder* finder)
{
    // Sockets are found through QObject parentage. Zero or several sockets give nullptr, since the
    // tests could not tell which one would receive a reply; callers check for that before going
    // on.
    const QList<QUdpSocket*> sockets = finder->findChildren<QUdpSocket*>();
    if (sockets.size() != 1)
        return nullptr;
    // A null slot removes every connection from readyRead to the finder, so a datagram stays
    // queued until a test calls UDPRead or TimerFired itself.
    QObject::disconnect(sockets[0], &QUdpSocket::readyRead, finder, nullptr);
    // The waits in Reply run the event loop, so a live timer could add ticks of its own there and
    // upset the tests that count periods.
    finder->findChild<QTimer*>()->stop();
    return sockets[0];
}

// Sends one reply datagram from the given local address and waits until it
// has reached the finder's socket.
bool Reply(QUdpSocket* finderSocket, const QString& from, const QByteArray& payload)
{
    // The bound address is the source address the finder sees, so it decides which console the
    // reply seems to come from. Port 0 lets the system choose a free port.
    QUdpSocket sender;
    if (!sender.bind(QHostAddress(from), 0))
        return false;
    // An empty payload is a valid datagram: 0 bytes written equals its size of 0, while an error
    // returns -1 and fails the comparison.
    if (sender.writeDatagram(payload, finderSocket->localAddress(), finderSocket->localPort()) != payload.size())
        return false;
    // This is also true for an older datagram still in the queue, so each reply has to be read
    // before the next one is sent, or the wait proves nothing about the new one.
    return QTest::qWaitFor([finderSocket] { return finderSocket->hasPendingDatagrams(); }, 1000);
}

// Returns the bytes of the first answer, or an empty array when none comes within waitMs. An
// answer sent from a port other than the query port comes back as a marker text, so that comparing
// it with the expected answer fails.
QByteArray AskFindMe(const QByteArray& query, int waitMs)
{
    QUdpSocket asker;  // another machine: never through a proxy
    asker.setProxy(QNetworkProxy::NoProxy);
    asker.bind(QHostAddress(QHostAddress::LocalHost), 0);
    asker.writeDatagram(query, QHostAddress(QHostAddress::LocalHost), kUnitFinderPort);
    // The wait keeps this thread's event loop turning, so a responder living on the same thread
    // can read the query and answer in the meantime.
    if (!QTest::qWaitFor([&asker] { return asker.hasPendingDatagrams(); }, waitMs))
        return QByteArray();
    const QNetworkDatagram d = asker.receiveDatagram();
    return d.senderPort() == kUnitFinderPort ? d.data() : QByteArray("wrong port");
}

}  // namespace

class tst_unitfinder : public QObject
{
    Q_OBJECT

    bool mHaveSecondAddress = false;

private slots:
    void onlyLoopbackGivesNoSockets()
    {
        // Before 127.0.0.2 exists the namespace has 127.0.0.1 alone.
        cMultiUnitFinder multi;
        multi.AddFinder(kQuery);
        // value(0) gives a null pointer for an empty list instead of asserting, so a finder that
        // was not added shows up as a failed check.
        cUnitFinder* finder = multi.FindersNamed(kQuery).value(0);
        QVERIFY(finder);
        QVERIFY(finder->findChildren<QUdpSocket*>().isEmpty());
        QSignalSpy found(&multi, &cMultiUnitFinder::UnitFound);
        QSignalSpy lost(&multi, &cMultiUnitFinder::UnitLost);
        // Ticks must also work with no socket to send on or read from, and must report nothing.
        finder->TimerFired();
        finder->TimerFired();
        QCOMPARE(found.count(), 0);
        QCOMPARE(lost.count(), 0);
    }

    void addSecondAddress()
    {
        // The address stays for the rest of the run. ip also fails if the address already exists,
        // and then the tests that depend on the flag skip.
        mHaveSecondAddress = RunIp({"addr", "add", "127.0.0.2/32", "dev", "lo"});
        if (!mHaveSecondAddress)
            QSKIP("cannot add 127.0.0.2 inside the test's network namespace (not run under NETNS?)");
    }

    // Reply texts: ASCII, UTF-8 and the Latin-1 a console answers with.
    static void ReplyTextRows()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << QByteArray("Desk") << QStringLiteral("Desk");
        // The explicit length of 9 keeps the zero and the four bytes after it; without it the
        // array would end at the zero and repeat the plain row.
        QTest::newRow("zero then junk") << QByteArray("Desk\0junk", 9) << QStringLiteral("Desk");
        // An empty reply still counts: replyText expects one unit with an empty name, and expects
        // to find its address by that empty name.
        QTest::newRow("empty") << QByteArray() << QString();
        QTest::newRow("zero first") << QByteArray("\0Desk", 5) << QString();
        QTest::newRow("utf-8") << QByteArray("Pult \xC3\xBC") << QStringLiteral("Pult \u00FC");
        // FC cannot begin a UTF-8 sequence, so the bytes are read as Latin-1, where FC is U+00FC.
        // The closing 00 ends the text.
        QTest::newRow("latin-1") << QByteArray::fromHex("42FC686E652053FC6400")
                                 << QStringLiteral("B\u00FChne S\u00FCd");
        // The same name in UTF-8: C3 BC gives 3 * 64 + 60 = 252, which is U+00FC. Both encodings
        // must lead to one and the same string.
        QTest::newRow("utf-8 umlauts") << QByteArray::fromHex("42C3BC686E652053C3BC6400")
                                       << QStringLiteral("B\u00FChne S\u00FCd");
        // C3 announces a second byte that never comes. The payload is then not valid UTF-8 and is
        // read as Latin-1 as a whole, so the last byte becomes U+00C3 and is not dropped or
        // replaced.
        QTest::newRow("latin-1 cut utf-8 lead") << QByteArray::fromHex("446573C3") << QStringLiteral("Des\u00C3");
        // E2 82 AC is U+20AC, a character Latin-1 does not have, so only the UTF-8 reading can
        // give it. The two spaces before it must survive.
        QTest::newRow("utf-8 three bytes")
            << QByteArray::fromHex("4BC3BC6368652020E282AC") << QStringLiteral("K\u00FCche  \u20AC");
    }

    void decodeUnitText_data() { ReplyTextRows(); }
    void decodeUnitText()
    {
        QFETCH(QByteArray, payload);
        QFETCH(QString, name);
        QCOMPARE(DecodeUnitText(payload), name);
    }

    void replyText_data() { ReplyTextRows(); }
    // Sends the rows of decodeUnitText through a real socket, to show that the decoded name is the
    // one that reaches the signal, the unit list and the lookup by name.
    void replyText()
    {
        if (!mHaveSecondAddress)
            QSKIP("no second loopback address");
        QFETCH(QByteArray, payload);
        QFETCH(QString, name);
        cMultiUnitFinder multi;
        multi.AddFinder(kQuery);
        cUnitFinder* finder = multi.FindersNamed(kQuery).value(0);
        QUdpSocket* socket = TakeOverSocket(finder);
        QVERIFY(socket);
        QCOMPARE(socket->localAddress(), kFinderAddress);
        QSignalSpy found(&multi, &cMultiUnitFinder::UnitFound);
        QVERIFY(Reply(socket, "127.0.0.5", payload));
        finder->UDPRead();
        QCOMPARE(found.count(), 1);
        // The first index picks the emission, the second its argument, which the spy stores as a
        // QVariant.
        const sUnit unit = found[0][0].value<sUnit>();
        QCOMPARE(unit.mName, name);
        QCOMPARE(unit.mAddress, QHostAddress(QStringLiteral("127.0.0.5")));
        QCOMPARE(unit.mFinderName, kQuery);
        QCOMPARE(multi.FoundUnits(kQuery), QList<sUnit>{unit});
        QCOMPARE(multi.UnitAddress(kQuery, name), unit.mAddress);
    }

    void repliesAndAddresses()
    {
        if (!mHaveSecondAddress)
            QSKIP("no second loopback address");
        cMultiUnitFinder multi;
        multi.AddFinder(kQuery);
        cUnitFinder* finder = multi.FindersNamed(kQuery).value(0);
        QUdpSocket* socket = TakeOverSocket(finder);
        QVERIFY(socket);
        QSignalSpy found(&multi, &cMultiUnitFinder::UnitFound);

        // Two replies from one console in one period: one unit.
        QVERIFY(Reply(socket, "127.0.0.5", "Desk"));
        finder->UDPRead();
        // The trailing zero is cut off in decoding, so this is the same name from the same address
        // and only refreshes the unit.
        QVERIFY(Reply(socket, "127.0.0.5", QByteArray("Desk\0", 5)));
        finder->UDPRead();
        QCOMPARE(found.count(), 1);
        // The same console from a second address: a second unit.
        QVERIFY(Reply(socket, "127.0.0.6", "Desk"));
        finder->UDPRead();
        QCOMPARE(found.count(), 2);
        QCOMPARE(finder->Units().size(), 2);
        QCOMPARE(multi.AllFoundUnits().size(), 2);
        // Two units now share this name; the lookup returns the one listed first. Names are
        // matched with their case, and a miss gives a null address.
        QCOMPARE(finder->UnitAddress("Desk"), QHostAddress(QStringLiteral("127.0.0.5")));
        QVERIFY(finder->UnitAddress("desk").isNull());
    }

    // A unit lasts five ticks after its latest reply. ByTick is read and counted down inside tick
    // 1, so it goes 4, 3, 2, 1 over ticks 1 to 4 and reaches 0 in tick 5. Between arrives after
    // tick 1 with all five left, so tick 5 leaves it at 1 and tick 6 removes it.
    void dropAfterFivePeriods()
    {
        if (!mHaveSecondAddress)
            QSKIP("no second loopback address");
        cMultiUnitFinder multi;
        multi.AddFinder(kQuery);
        cUnitFinder* finder = multi.FindersNamed(kQuery).value(0);
        QUdpSocket* socket = TakeOverSocket(finder);
        QVERIFY(socket);
        QSignalSpy lost(&multi, &cMultiUnitFinder::UnitLost);

        // A reply read by a tick's own first step: that tick's decrement counts
        // as the first, so the unit goes four ticks later.
        QVERIFY(Reply(socket, "127.0.0.6", "ByTick"));
        finder->TimerFired();  // tick 1
        // A reply read between ticks: dropped by the fifth tick after it.
        QVERIFY(Reply(socket, "127.0.0.5", "Between"));
        finder->UDPRead();
        for (int tick = 2; tick <= 4; ++tick)
            finder->TimerFired();
        QCOMPARE(lost.count(), 0);
        finder->TimerFired();  // tick 5
        QCOMPARE(lost.count(), 1);
        QCOMPARE(lost[0][0].value<sUnit>().mName, QStringLiteral("ByTick"));
        QCOMPARE(multi.AllFoundUnits().size(), 1);
        finder->TimerFired();  // tick 6
        QCOMPARE(lost.count(), 2);
        QCOMPARE(lost[1][0].value<sUnit>().mName, QStringLiteral("Between"));
        QVERIFY(multi.AllFoundUnits().isEmpty());
    }

    // A unit is known by name and address together, so a console that changes its name appears as
    // a second unit while the old entry ages out. Old is read before the first tick: that tick and
    // the three in the loop bring it from 5 to 1, and the last tick removes it.
    void renamedConsole()
    {
        if (!mHaveSecondAddress)
            QSKIP("no second loopback address");
        cMultiUnitFinder multi;
        multi.AddFinder(kQuery);
        cUnitFinder* finder = multi.FindersNamed(kQuery).value(0);
        QUdpSocket* socket = TakeOverSocket(finder);
        QVERIFY(socket);
        QSignalSpy found(&multi, &cMultiUnitFinder::UnitFound);
        QSignalSpy lost(&multi, &cMultiUnitFinder::UnitLost);
        QVERIFY(Reply(socket, "127.0.0.5", "Old"));
        finder->UDPRead();
        finder->TimerFired();
        QVERIFY(Reply(socket, "127.0.0.5", "New"));
        finder->UDPRead();
        QCOMPARE(found.count(), 2);  // listed at once under the new name
        for (int tick = 0; tick < 3; ++tick)
        {
            // New answers before each tick as a running console would; none of these replies may
            // prolong the life of Old, although they come from the same address.
            QVERIFY(Reply(socket, "127.0.0.5", "New"));
            finder->TimerFired();
        }
        QCOMPARE(lost.count(), 0);
        QVERIFY(Reply(socket, "127.0.0.5", "New"));
        finder->TimerFired();
        QCOMPARE(lost.count(), 1);
        QCOMPARE(lost[0][0].value<sUnit>().mName, QStringLiteral("Old"));
        QCOMPARE(multi.FoundUnits(kQuery).size(), 1);
    }

    void atMost256Units()
    {
        if (!mHaveSecondAddress)
            QSKIP("no second loopback address");
        cMultiUnitFinder multi;
        multi.AddFinder(kQuery);
        cUnitFinder* finder = multi.FindersNamed(kQuery).value(0);
        QUdpSocket* socket = TakeOverSocket(finder);
        QVERIFY(socket);
        QSignalSpy found(&multi, &cMultiUnitFinder::UnitFound);
        for (int i = 0; i < 256; ++i)
        {
            // One address is enough for 256 units, because the names alone make them different.
            QVERIFY(Reply(socket, "127.0.0.5", "Unit " + QByteArray::number(i)));
            finder->UDPRead();
        }
        QCOMPARE(found.count(), 256);
        QVERIFY(Reply(socket, "127.0.0.5", "Unit 256"));
        // The 257th unit is left out without a signal: it is not listed and its name has no
        // address. No older unit is pushed out to make room.
        finder->UDPRead();
        QCOMPARE(found.count(), 256);
        QCOMPARE(finder->Units().size(), 256);
        QVERIFY(finder->UnitAddress("Unit 256").isNull());
        // A known unit still refreshes.
        QVERIFY(Reply(socket, "127.0.0.5", "Unit 0"));
        // The limit applies to new units only. Unit 0 is already listed, so its reply is accepted
        // without being announced again.
        finder->UDPRead();
        QCOMPARE(found.count(), 256);
    }

    void multiFinderBookkeeping()
    {
        if (!mHaveSecondAddress)
            QSKIP("no second loopback address");
        cMultiUnitFinder multi;
        multi.AddFinder(kQuery);
        // Adding a name a second time must not create a second finder, which would broadcast the
        // same query twice.
        multi.AddFinder(kQuery);
        QCOMPARE(multi.FinderCount(kQuery), 1);
        multi.AddFinder("Other");
        QCOMPARE(multi.FinderCount("Other"), 1);

        cUnitFinder* kx = multi.FindersNamed(kQuery).value(0);
        cUnitFinder* other = multi.FindersNamed("Other").value(0);
        QUdpSocket* kxSocket = TakeOverSocket(kx);
        QUdpSocket* otherSocket = TakeOverSocket(other);
        QVERIFY(kxSocket && otherSocket);

        // A listener sees the unit in the merged list by the time it is told.
        int listedWhenFound = 0;
        // The receiver lives on the emitting thread, so the lambda runs inside the emission. That
        // is what makes contains() a test of order: a unit listed only after the signal would not
        // be counted.
        connect(&multi, &cMultiUnitFinder::UnitFound, this,
                [&](sUnit unit) { listedWhenFound += multi.AllFoundUnits().contains(unit) ? 1 : 0; });
        QVERIFY(Reply(kxSocket, "127.0.0.5", "A"));
        kx->UDPRead();
        // Same name and address as before, but through the other finder. It counts as a separate
        // unit, because the finder's name is part of it.
        QVERIFY(Reply(otherSocket, "127.0.0.5", "A"));
        other->UDPRead();
        QVERIFY(Reply(kxSocket, "127.0.0.6", "B"));
        kx->UDPRead();
        QCOMPARE(listedWhenFound, 3);
        QCOMPARE(multi.FoundUnits(kQuery).size(), 2);
        QCOMPARE(multi.FoundUnits("Other").size(), 1);

        QSignalSpy lost(&multi, &cMultiUnitFinder::UnitLost);
        // Removing a finder reports each of its units as lost, unlike destroying the whole object,
        // which stays silent.
        multi.RemoveFinder("Other");
        QCOMPARE(multi.FinderCount("Other"), 0);
        QCOMPARE(lost.count(), 1);
        QCOMPARE(lost[0][0].value<sUnit>().mFinderName, QStringLiteral("Other"));

        // Put a third unit back and remove everything: last unit first.
        QVERIFY(Reply(kxSocket, "127.0.0.7", "C"));
        kx->UDPRead();
        // Drops the loss already recorded for Other, so that the indexes below start with the
        // units of RemoveAllFinders.
        lost.clear();
        multi.RemoveAllFinders();
        QCOMPARE(lost.count(), 3);
        QCOMPARE(lost[0][0].value<sUnit>().mName, QStringLiteral("C"));
        QCOMPARE(lost[1][0].value<sUnit>().mName, QStringLiteral("B"));
        QCOMPARE(lost[2][0].value<sUnit>().mName, QStringLiteral("A"));
        QVERIFY(multi.FoundUnits(kQuery).isEmpty());
        QCOMPARE(multi.FinderCount(kQuery), 0);
    }

    void queryIsBroadcastOncePerPeriod()
    {
        if (!mHaveSecondAddress)
            QSKIP("no second loopback address");
        // Listen where the query goes and check its exact bytes.
        QUdpSocket listener;
        // Bound to any IPv4 address, because on Linux a socket bound to one particular address
        // does not receive broadcasts.
        QVERIFY(listener.bind(QHostAddress(QHostAddress::AnyIPv4), kUnitFinderPort));
        cMultiUnitFinder multi;
        multi.AddFinder(kQuery);
        cUnitFinder* finder = multi.FindersNamed(kQuery).value(0);
        QUdpSocket* socket = TakeOverSocket(finder);
        QVERIFY(socket);
        // Creating a finder sends nothing by itself; the first query leaves with the first tick.
        QVERIFY(!listener.hasPendingDatagrams());
        finder->TimerFired();
        QTRY_VERIFY_WITH_TIMEOUT(listener.hasPendingDatagrams(), 2000);
        const QNetworkDatagram query = listener.receiveDatagram();
        QCOMPARE(query.data(), QByteArray("KX Find"));
        // The query must leave from the socket the finder reads, because consoles send their
        // answers back to the sender's port.
        QCOMPARE(query.senderPort(), int(socket->localPort()));
    }

    void findMe_data()
    {
        QTest::addColumn<QByteArray>("query");
        QTest::addColumn<bool>("answered");
        QTest::newRow("exact") << QByteArray("KX Find") << true;
        // The query is compared only up to its first zero byte, so this row and the next match,
        // while one extra space or a missing letter does not.
        QTest::newRow("with zero") << QByteArray("KX Find\0", 8) << true;
        QTest::newRow("zero and more") << QByteArray("KX Find\0xx", 10) << true;
        QTest::newRow("other case") << QByteArray("kx find") << false;
        QTest::newRow("trailing space") << QByteArray("KX Find ") << false;
        QTest::newRow("prefix") << QByteArray("KX Fin") << false;
        QTest::newRow("empty") << QByteArray() << false;
    }
    void findMe()
    {
        QFETCH(QByteArray, query);
        QFETCH(bool, answered);
        cFindMe responder(kQuery, QStringLiteral("Stage Left"));
        // A missing answer can only be shown by waiting the full time, so the four unanswered rows
        // use the shorter limit.
        const QByteArray answer = AskFindMe(query, answered ? 2000 : 300);
        if (answered)
            QCOMPARE(answer, QByteArray("Stage Left\0", 11));
        else
            QVERIFY(answer.isEmpty());
    }

    void findMeNewAnswer()
    {
        cFindMe responder(kQuery, QStringLiteral("One"));
        // The new text must be used for later queries without building the responder again.
        responder.SetAnswer(QStringLiteral("Two"));
        QCOMPARE(AskFindMe("KX Find", 2000), QByteArray("Two\0", 4));
    }

    void finderAndResponderOnLoopback()
    {
        if (!mHaveSecondAddress)
            QSKIP("no second loopback address");
        // A whole round: the finder's broadcast from 127.0.0.2 reaches the
        // responder, whose answer is listed with the responder's address.
        cFindMe responder(kQuery, QStringLiteral("Loop Desk"));
        cMultiUnitFinder multi;
        // The spy exists before the finder is added, so no early signal can be missed. Reading and
        // timer stay switched on here, unlike in the tests that take over the socket.
        QSignalSpy found(&multi, &cMultiUnitFinder::UnitFound);
        multi.AddFinder(kQuery);
        // The first period's end, without waiting a second for it.
        QCOMPARE(multi.FindersNamed(kQuery).size(), 1);
        multi.FindersNamed(kQuery)[0]->TimerFired();
        QTRY_COMPARE_WITH_TIMEOUT(found.count(), 1, 3000);
        QCOMPARE(found[0][0].value<sUnit>().mName, QStringLiteral("Loop Desk"));
    }

    void latin1NameRoundTrip()
    {
        if (!mHaveSecondAddress)
            QSKIP("no second loopback address");
        // The responder answers in Latin-1; the finder lists the name as it is.
        const QString name = QStringLiteral("B\u00FChne S\u00FCd");
        cFindMe responder(kQuery, name);
        // One byte for each of the nine characters plus the closing zero makes ten bytes.
        QCOMPARE(AskFindMe(kQuery.toLatin1(), 2000), QByteArray::fromHex("42FC686E652053FC6400"));
        cMultiUnitFinder multi;
        QSignalSpy found(&multi, &cMultiUnitFinder::UnitFound);
        multi.AddFinder(kQuery);
        QCOMPARE(multi.FindersNamed(kQuery).size(), 1);
        multi.FindersNamed(kQuery)[0]->TimerFired();
        QTRY_COMPARE_WITH_TIMEOUT(found.count(), 1, 3000);
        QCOMPARE(found[0][0].value<sUnit>().mName, name);
    }

    void applicationFinderIsClearedWhenDestroyed()
    {
        bool have = true;
        {
            cMultiUnitFinder multi;
            SetApplicationUnitFinder(&multi);
            QCOMPARE(ApplicationUnitFinder(), &multi);
            // The flag tells a missing application finder from one that has found nothing, as the
            // list is empty in both cases.
            ApplicationFoundUnits(&have);
            QVERIFY(have);
        }
        QCOMPARE(ApplicationUnitFinder(), nullptr);
        // The flag is still true from the call above, so the false checked next must have been
        // written by this call.
        QVERIFY(ApplicationFoundUnits(&have).isEmpty());
        QVERIFY(!have);
    }

    void destroyedFinderEmitsNothing()
    {
        if (!mHaveSecondAddress)
            QSKIP("no second loopback address");
        // Made on the heap so that it can be destroyed in mid-test, while both spies are still
        // there to record signals sent during destruction.
        auto* multi = new cMultiUnitFinder;
        multi->AddFinder(kQuery);
        cUnitFinder* finder = multi->FindersNamed(kQuery).value(0);
        QUdpSocket* socket = TakeOverSocket(finder);
        QVERIFY(socket);
        QVERIFY(Reply(socket, "127.0.0.5", "Desk"));
        finder->UDPRead();
        QSignalSpy lost(multi, &cMultiUnitFinder::UnitLost);
        QSignalSpy finderLost(finder, &cUnitFinder::UnitLost);
        delete multi;
        QCOMPARE(lost.count(), 0);
        QCOMPARE(finderLost.count(), 0);
    }

    // Discovery stays on the local network whatever proxy the machine is set
    // up with (nothing listens on the proxy's port): the finder binds its
    // address and the responder answers.
    void discoveryWhateverTheProxy()
    {
        const QHostAddress address(QStringLiteral("10.253.0.2"));
        if (!RunIp({"addr", "add", address.toString() + "/32", "dev", "lo"}))
            QSKIP("cannot add an address inside the test's network namespace (not run under NETNS?)");
        // A failed check returns from the function at once, so the clean-up is left to guards.
        // Locals go in reverse order: the finder and responder close their sockets first, then the
        // variable is unset, and the address is removed last.
        const auto dropAddress = qScopeGuard([&] { RunIp({"addr", "del", address.toString() + "/32", "dev", "lo"}); });
        qputenv("http_proxy", "socks5://127.0.0.1:9");
        const auto dropProxy = qScopeGuard([] { qunsetenv("http_proxy"); });

        cFindMe responder(kQuery, QStringLiteral("Stage Left"));
        QCOMPARE(AskFindMe("KX Find", 2000), QByteArray("Stage Left\0", 11));
        // Built directly, without a cMultiUnitFinder. With a second usable address it may own
        // several sockets, so the test goes through all of them instead of using TakeOverSocket.
        cUnitFinder finder(kQuery, nullptr);
        QStringList bound;
        for (const QUdpSocket* socket : finder.findChildren<QUdpSocket*>())
            if (socket->state() == QAbstractSocket::BoundState)
                bound << socket->localAddress().toString();
        QVERIFY2(bound.contains(address.toString()), qPrintable(bound.join(QLatin1Char(' '))));
    }
};

QTEST_MAIN(tst_unitfinder)
#include "tst_unitfinder.moc"
