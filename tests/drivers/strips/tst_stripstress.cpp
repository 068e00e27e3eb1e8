// GUI-thread edits of names, colours, AMM assignments and DCA / mute-group
// membership against the real dispatch and tick threads, offline with the
// responders answering: no deadlock, no lock-order abort, and the mirror
// ends with the last value of every edit.

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QThread>
#include <QtTest>
#include <memory>
#include <vector>

#include "drivers/strips/ammassigndriver.h"
#include "drivers/strips/channelcolordriver.h"
#include "drivers/strips/channelnamedriver.h"
#include "drivers/strips/mutegroupbfassigndriver.h"
#include "mirror/recipients/processing/ammrecipient.h"
#include "stripfixture.h"

namespace
{
// Also bounds the DCA index: odd strips edit the colour of the DCA with the same number, so strip
// 3 stands for DCA 3.
constexpr int kStrips = 8;
constexpr int kRunMs = 3000;
}  // namespace

class tst_stripstress : public QObject
{
    Q_OBJECT

private slots:
    void editsAgainstTheThreads()
    {
        // Declared before the drivers, so it outlives them at the end of the scope.
        StripHub bench(true);
        std::vector<UBYTE> monoInputs;
        // The pool that random AMM assignments draw from; stereo channels and other channel types
        // stay out of it.
        for (UBYTE ch = 0; ch < 48; ++ch)
            if (ChannelType(ch) == CH_TYPE_INPUT && !ChannelIsStereo(ch))
                monoInputs.push_back(ch);
        QVERIFY(monoInputs.size() > 8);

        std::vector<std::unique_ptr<cQtChannelNameDriver>> names;
        std::vector<std::unique_ptr<cQtChannelColorDriver>> colours;
        std::vector<std::unique_ptr<cQtMuteGroupBfAssignDriver>> groups;  // DCA, mute group per strip
        std::unique_ptr<cQtAmmAssignDriver> amm;
        {
            // Held while the drivers are built and released at the brace, before the threads
            // start.
            cCMNetLocker lock;
            for (UBYTE s = 0; s < kStrips; ++s)
            {
                names.push_back(
                    std::make_unique<cQtChannelNameDriver>(12, DEST_NAMECOLOUR, s, 0, CMNET_OBJ_SCAN_ON_DEMAND));
                // The fourth argument alternates 0 and 1, and the final check reads the colour
                // from the channel for even strips and from the DCA for odd ones.
                colours.push_back(
                    std::make_unique<cQtChannelColorDriver>(13, DEST_NAMECOLOUR, s, s % 2, CMNET_OBJ_SCAN_ON_DEMAND));
                // Two entries per strip: strip s has its DCA driver at 2 * s and its mute group
                // driver at 2 * s + 1. The final check relies on this push order.
                groups.push_back(std::make_unique<cQtMuteGroupBfAssignDriver>(29, DEST_MIXER, s, true));
                groups.push_back(std::make_unique<cQtMuteGroupBfAssignDriver>(27, DEST_MIXER, s, false));
            }
            amm = std::make_unique<cQtAmmAssignDriver>();
        }
        UBYTE ammTable[48];
        // Seeds the expected table with the current assignments, so entries that no edit touches
        // still compare equal.
        amm->GetAssignments(ammTable);

        bench.StartThreads();
        // A console keeps the dispatch thread busy with fader moves meanwhile.
        std::atomic<bool> stop{false};
        // The lambda captures stop by reference, so this thread has to be joined before stop goes
        // out of scope.
        std::unique_ptr<QThread> console(QThread::create(
            [&]
            {
                UWORD level = 0;
                while (!stop.load())
                {
                    // Cycles over channels 0 to 39 while the level climbs; the level is a UWORD
                    // and wraps to 0 after 65535.
                    PostMessageToSystem(Param7(DEST_MIXER, 14, UBYTE(level % 40), 32, level));
                    ++level;
                    QThread::usleep(100);
                }
            }));
        console->start();

        QStringList lastName(kStrips);
        std::vector<int> lastColour(kStrips);
        // Colours start from the driver's own value, so every strip can be compared. A name left
        // empty means "not edited" and is skipped later.
        for (int s = 0; s < kStrips; ++s)
            lastColour[size_t(s)] = colours[size_t(s)]->value();
        // The fixed seed repeats the same sequence of draws; how many are used depends on the
        // machine's speed.
        QRandomGenerator random(20261214);
        QElapsedTimer clock;
        clock.start();
        int edits = 0;
        while (clock.elapsed() < kRunMs)
        {
            const int s = random.bounded(kStrips);
            switch (random.bounded(4))
            {
                case 0:
                    // With at least 50 us per edit the counter stays below 60000 in 3 s, so the
                    // longest name, such as "N59999", has six characters and fits the six compared
                    // in the mirror.
                    lastName[s] = QString("N%1").arg(edits % 100000);
                    names[size_t(s)]->setChannelName(lastName[s]);
                    break;
                case 1:
                    // Draws 0 to 8, where 8 is the index the final check gives a colour whose
                    // flags are 0.
                    lastColour[size_t(s)] = random.bounded(9);
                    colours[size_t(s)]->setValue(UWORD(lastColour[size_t(s)]));
                    break;
                case 2:
                {
                    const UBYTE ch = UBYTE(random.bounded(48));
                    if (random.bounded(3) == 0)
                    {
                        amm->PushUnassign(ch);
                        // 255 marks an unassigned entry, matching what the check substitutes when
                        // the mask bit is clear.
                        ammTable[ch] = 255;
                    }
                    else
                    {
                        ammTable[ch] = monoInputs[size_t(random.bounded(int(monoInputs.size())))];
                        amm->PushAssign(ch, ammTable[ch]);
                    }
                    break;
                }
                default:
                    // No expected value is kept here: the final check compares the mirror with the
                    // driver's own value().
                    groups[size_t(random.bounded(int(groups.size())))]->setAssignState(random.bounded(2) == 1,
                                                                                       UBYTE(random.bounded(8)));
                    break;
            }
            ++edits;
            // Lets queued calls from the other threads run in between edits, not just after the
            // last one.
            if (edits % 16 == 0)
                QCoreApplication::processEvents();
            QThread::usleep(50);
        }
        stop = true;
        // Ends the fader traffic before the comparison and makes the captured references safe to
        // drop.
        console->wait();
        qInfo("%d edits in %d ms", edits, kRunMs);

        // Returns false instead of failing, so that the retry below can poll it while the last
        // edits are still on their way.
        auto mirrorMatches = [&]
        {
            QCoreApplication::processEvents();
            cCMNetLocker lock;
            sNVData& live = bench.Live();
            for (int s = 0; s < kStrips; ++s)
            {
                if (!lastName[s].isEmpty() && QByteArray(live.channels[s].name) != lastName[s].toLatin1().left(6))
                    return false;
                const sNVColour& c = s % 2 ? live.dcas[s].colour : live.channels[s].colour;
                const int index = c.flags == 0 ? 8 : int(cNameAndColorHelper::ChannelColorIndexFromKXColor(c.colour));
                if (index != lastColour[size_t(s)])
                    return false;
                if (live.channels[s].dcaAssign != groups[size_t(2 * s)]->value() ||
                    live.channels[s].muteGroupAssign != groups[size_t(2 * s + 1)]->value())
                    return false;
            }
            for (int n = 0; n < 48; ++n)
            {
                // The channel byte counts only while the strip's mask bit is set; a clear bit
                // reads as 255 whatever the byte holds.
                const bool assigned = (live.amm.masks[AMM_MASK_ASSIGNED] >> n) & 1u;
                if ((assigned ? live.amm.channels[n] : 255) != ammTable[n])
                    return false;
            }
            return true;
        };
        QTRY_VERIFY_WITH_TIMEOUT(mirrorMatches(), 5000);
        for (int s = 0; s < kStrips; ++s)
            if (!lastName[s].isEmpty())
                QTRY_COMPARE_WITH_TIMEOUT(names[size_t(s)]->channelName(), lastName[s], 2000);

        // The threads stop before the lock is taken: one waiting for the lock could not finish
        // while this thread held it.
        bench.StopThreads();
        cCMNetLocker lock;
        // The lock is declared after the drivers, so it would be released before their own
        // destructors ran. Clearing them here deletes them while it is held.
        names.clear();
        colours.clear();
        groups.clear();
        amm.reset();
    }
};

QTEST_GUILESS_MAIN(tst_stripstress)
#include "tst_stripstress.moc"
