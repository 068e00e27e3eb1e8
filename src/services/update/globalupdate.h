// The application-wide update tick: every 40 ms the GUI thread emits
// Update(), on which meter drivers publish changed values and scene-graph
// items redraw.  Values arriving on the dispatch thread at any rate reach the
// screen at most 25 times a second.
#pragma once

#include <QObject>

class QTimer;

class cGlobalUpdate : public QObject
{
    Q_OBJECT
public:
    static constexpr int kUpdatePeriodMs = 40;

    // The one instance, created (and its timer started) on first use.  GUI
    // thread only, so no lock is taken.
    static cGlobalUpdate* Instance();

signals:
    void Update();

public slots:
    void UpdateTimer();

private:
    cGlobalUpdate();

    QTimer* mTimer;
};
