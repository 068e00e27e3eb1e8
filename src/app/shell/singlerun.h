// One running copy per user's data location.
//
// A start takes the lock file "norvik.lock" in the application's data folder
// (the one that holds the working copy, "CurrentShow") before anything reads
// or writes there, and holds it for the whole run.  A lock left by a copy
// that was killed on this host is taken over (the process it names is gone);
// a live copy's lock is never taken.
//
// The copy that holds the lock listens on the local socket "norvik.socket"
// in the same folder: a path in the file system, so that a start in another
// network namespace reaches it too.  A later start hands its request over
// there ("raise"); the running copy answers ("raised", from a thread of its
// own, so that a busy window does not hold the answer back) and raises and
// activates its window.  Where no answer comes within the timeout, or the lock
// is another host's, the later start says so in one line and reads or
// writes nothing more of the folder.
#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

class cHandOverServer;

class cSingleRun : public QObject
{
    Q_OBJECT

public:
    static constexpr int kAnswerTimeoutMs = 5000;

    // folder: the data folder; answerTimeoutMs: how long a later start waits
    // for the running copy's answer.
    explicit cSingleRun(const QString& folder, int answerTimeoutMs = kAnswerTimeoutMs, QObject* parent = nullptr);
    ~cSingleRun() override;

    enum class eStart
    {
        // This copy holds the lock (or none could be made: Line says why)
        // and runs.
        First,
        // The running copy answered: it raises its window; this one ends.
        HandedOver,
        // Another copy holds the lock and did not answer: Line says which.
        NotReached,
    };
    eStart Start();
    // The line for the user about the last Start: "" when there is nothing
    // to say.
    const QString& Line() const { return mLine; }

    QString LockPath() const;
    QString SocketPath() const;

signals:
    // A later start asked this copy to come forward (GUI thread).
    void raiseRequested();

private:
    eStart HandOver();

    QString mFolder;
    int mAnswerTimeoutMs;
    QLockFile mLock;
    std::unique_ptr<cHandOverServer> mServer;
    QString mLine;
};

// Raises, shows unminimised and activates every visible top-level window;
// answers how many.
int RaiseTopLevelWindows();
