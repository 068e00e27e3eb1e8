// Captures every line the program logs while an instance is alive.
#pragma once

#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// Swaps Qt's process-wide message handler for its own and puts the previous one back on
// destruction. The captured lines sit in a static list behind a static mutex, so instances share
// them and each new one starts by emptying them. Nested instances must end in reverse order.
class LogCapture
{
public:
    LogCapture()
    {
        QMutexLocker lock(&Mutex());
        Lines().clear();
        mPrevious = qInstallMessageHandler(&LogCapture::Handler);
    }
    ~LogCapture() { qInstallMessageHandler(mPrevious); }

    QStringList lines() const
    {
        QMutexLocker lock(&Mutex());
        return Lines();
    }
    void clear()
    {
        QMutexLocker lock(&Mutex());
        Lines().clear();
    }
    // Number of lines containing the given text.
    int count(const QString& text) const
    {
        int n = 0;
        // lines() hands over a copy, so the search runs without the mutex; a line holding the text
        // twice counts once.
        for (const QString& l : lines())
            n += l.contains(text) ? 1 : 0;
        return n;
    }
    bool contains(const QString& text) const { return count(text) > 0; }

private:
    static void Handler(QtMsgType, const QMessageLogContext&, const QString& msg)
    {
        QMutexLocker lock(&Mutex());
        Lines().append(msg);
    }
    static QMutex& Mutex()
    {
        static QMutex m;
        return m;
    }
    static QStringList& Lines()
    {
        static QStringList l;
        return l;
    }
    QtMessageHandler mPrevious = nullptr;
};
