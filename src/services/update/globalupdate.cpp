#include "services/update/globalupdate.h"

#include <QTimer>

namespace
{
// GUI thread only: read and written without a lock.
cGlobalUpdate* sInstance = nullptr;
}  // namespace

cGlobalUpdate* cGlobalUpdate::Instance()
{
    if (!sInstance)
        sInstance = new cGlobalUpdate();
    return sInstance;
}

cGlobalUpdate::cGlobalUpdate() : QObject(nullptr), mTimer(new QTimer(this))
{
    connect(mTimer, &QTimer::timeout, this, &cGlobalUpdate::UpdateTimer);
    mTimer->start(kUpdatePeriodMs);
}

void cGlobalUpdate::UpdateTimer() { emit Update(); }
