/*
 * Checks the text that the log functions hand to Qt's message handler: colour prefix, body, file
 * and line suffix, and the cut of long bodies. Most tests hold a LogCapture while they log and
 * compare its lines with one built by Line(). The concurrency test installs its own handler
 * instead; that handler leaves its findings in file-level variables, which the test resets before
 * it starts its threads and reads after they have joined.
 */
#include "protocol/wire/log.h"
#include "support/logcapture.h"

#include <QRegularExpression>
#include <QTest>

#include <atomic>
#include <thread>
#include <vector>

namespace
{

const QString kReset = QStringLiteral("\x1b[0m");

QString Line(const QString& prefix, const QString& text, const QString& file, int line)
{
    return prefix + text + "\t(file:///" + file + ":" + QString::number(line) + ") " + kReset;
}

// A handler that notices when two lines are being written at the same time,
// as a plain stream writer would interleave them.
std::atomic<int> sInside{0};
std::atomic<bool> sOverlap{false};
std::atomic<bool> sWrongCategory{false};
QMutex sLinesMutex;
QStringList sLines;

// Runs on whichever thread logs, so it only records what it sees; the checks wait until the test
// function has joined the threads.
void OverlapHandler(QtMsgType type, const QMessageLogContext& context, const QString& msg)
{
    // fetch_add returns the count before the addition: 0 means the handler was empty, 1 that
    // another thread is still inside.
    if (sInside.fetch_add(1) != 0)
        sOverlap = true;
    if (type != QtDebugMsg || qstrcmp(context.category, "default") != 0)
        sWrongCategory = true;
    // Invites the other thread to run while the count is raised, which makes an overlap more
    // likely to be seen.
    std::this_thread::yield();
    {
        // The list has its own lock, because the logger's ordering of calls is the very thing
        // under test.
        QMutexLocker lock(&sLinesMutex);
        sLines.append(msg);
    }
    sInside.fetch_sub(1);
}

}  // namespace

class tst_log : public QObject
{
    Q_OBJECT
private slots:
    void format_data()
    {
        // The level only selects the call in format(): 0 is LogError, 1 LogTrace, and the default
        // branch LogTodo.
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("expected");
        QTest::newRow("error") << 0 << Line("\x1b[0;31mERROR: ", "x", "core/hub", 12);
        QTest::newRow("trace") << 1 << Line("\x1b[0;32mTRACE: ", "x", "core/hub", 12);
        QTest::newRow("todo") << 2 << Line("\x1b[1;33mTODO: ", "x", "core/hub", 12);
    }
    void format()
    {
        QFETCH(int, level);
        QFETCH(QString, expected);
        LogCapture log;
        switch (level)
        {
            case 0: LogError("core/hub", 12, "void cHub::Func()", "%s", "x"); break;
            case 1: LogTrace("core/hub", 12, "void cHub::Func()", "%s", "x"); break;
            default: LogTodo("core/hub", 12, "void cHub::Func()", "%s", "x"); break;
        }
        QCOMPARE(log.lines(), QStringList{expected});
        // The function argument is never printed.
        QVERIFY(!log.contains("cHub::Func"));
    }

    void arguments()
    {
        LogCapture log;
        LogError("a.cpp", 3, "f", "Val:%lu Tag:%u %02X", 1580ul, 7u, 0xAu);
        QCOMPARE(log.lines(), QStringList{Line("\x1b[0;31mERROR: ", "Val:1580 Tag:7 0A", "a.cpp", 3)});
    }

    void nullFile()
    {
        LogCapture log;
        LogError(nullptr, 7, nullptr, "x");
        // A null file leaves the path empty, while the slashes, the colon and the line number
        // stay.
        QCOMPARE(log.lines(), QStringList{"\x1b[0;31mERROR: x\t(file:///:7) " + kReset});
    }

    void macroFillsFileAndLine()
    {
        LogCapture log;
        // The macro must stay on the line right after this one, since the expected number is this
        // line plus 1.
        const int line = __LINE__ + 1;
        LOG_ERROR("here");
        QCOMPARE(log.lines(), QStringList{Line("\x1b[0;31mERROR: ", "here", __FILE__, line)});
    }

    void outsideTextIsAnArgument()
    {
        // A host or show name full of conversions prints as it is.
        LogCapture log;
        // Taken as a format, this text would make %s and %n use pointers that nobody passed.
        const char* hostName = "%s%n%x%d console";
        LOG_ERROR("Host %s", hostName);
        QCOMPARE(log.lines().size(), 1);
        QVERIFY(log.lines().first().startsWith("\x1b[0;31mERROR: Host %s%n%x%d console\t(file:///"));
    }

    void infoPrintsNothing()
    {
        LogCapture log;
        LogInfo("a.cpp", 1, "f", "Connected to %s", "console");
        LOG_INFO("App finished");
        QCOMPARE(log.lines(), QStringList{});
    }

    void longTextIsCut_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("printed");
        // The body holds at most 511 bytes: 600 are cut to 511, while 511 and 510 pass whole.
        QTest::newRow("600 characters") << QByteArray(600, 'a') << QString(511, 'a');
        QTest::newRow("511 characters") << QByteArray(511, 'b') << QString(511, 'b');
        QTest::newRow("510 characters") << QByteArray(510, 'c') << QString(510, 'c');
        // A two-byte character across the limit is dropped whole.
        QTest::newRow("UTF-8 across the limit")
            << QByteArray(510, 'd') + QString(QChar(0xE9)).toUtf8() + QByteArray(50, 'd') << QString(510, 'd');
        // 509 bytes and the two of U+00E9 make exactly 511, so the character stays and the 50
        // after it go. In the row above, 510 and two would make 512.
        QTest::newRow("UTF-8 up to the limit")
            << QByteArray(509, 'e') + QString(QChar(0xE9)).toUtf8() + QByteArray(50, 'e')
            << QString(509, 'e') + QChar(0xE9);
    }
    void longTextIsCut()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, printed);
        LogCapture log;
        LogError("f.cpp", 9, "f", "%s", text.constData());
        QCOMPARE(log.lines(), QStringList{Line("\x1b[0;31mERROR: ", printed, "f.cpp", 9)});
    }

    void concurrentLinesStayWhole()
    {
        constexpr int kPerThread = 2000;
        sLines.clear();
        sOverlap = false;
        sWrongCategory = false;
        QtMessageHandler previous = qInstallMessageHandler(&OverlapHandler);
        std::vector<std::thread> threads;
        for (char id : {'A', 'B'})
        {
            threads.emplace_back(
                [id]
                {
                    for (int i = 0; i < kPerThread; ++i)
                        LogError("thread.cpp", i, "f", "thread %c %d %s", id, i, "payload payload payload");
                });
        }
        for (auto& t : threads)
            t.join();
        // Put back only after both joins, so that no line of the threads reaches the previous
        // handler.
        qInstallMessageHandler(previous);

        QVERIFY(!sOverlap);
        QVERIFY(!sWrongCategory);
        QCOMPARE(sLines.size(), 2 * kPerThread);
        // Anchored at both ends, so a line with a piece of another in it does not match.
        const QRegularExpression whole(
            "^\\x1b\\[0;31mERROR: thread ([AB]) (\\d+) payload payload payload\\t\\(file:///thread\\.cpp:(\\d+)\\) "
            "\\x1b\\[0m$");
        // The two threads may alternate in any order, but the lines of one must count 0, 1, 2 up
        // to 1999. The loop counter is also passed as the source line, so both captured numbers
        // must agree.
        int next[2] = {0, 0};
        for (const QString& line : sLines)
        {
            const auto m = whole.match(line);
            QVERIFY2(m.hasMatch(), qPrintable(line));
            const int t = m.captured(1) == "A" ? 0 : 1;
            QCOMPARE(m.captured(2).toInt(), next[t]);
            QCOMPARE(m.captured(3).toInt(), next[t]);
            ++next[t];
        }
    }
};

QTEST_MAIN(tst_log)
#include "tst_log.moc"
