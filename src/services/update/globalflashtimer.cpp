/*
 * Steps two flags through a repeating three-phase cycle with one single-shot timer. Each expiry
 * works out the next state and hands it to SetFlashState, which updates flags, emits signals and
 * starts the timer again. The cycle would stop if a branch there did not restart it.
 */
#include "services/update/globalflashtimer.h"

#include <QTimer>

#include "protocol/wire/log.h"

cQtGlobalFlashTimer::cQtGlobalFlashTimer(QObject* parent) : QObject(parent), mTimer(new QTimer(this))
{
    // Restarted for every phase, so each phase keeps its length.
    mTimer->setTimerType(Qt::PreciseTimer);
    mTimer->setSingleShot(true);
    connect(mTimer, &QTimer::timeout, this, &cQtGlobalFlashTimer::FlashTimerExpired);
    emit shortFlashOnChanged();
    emit longFlashOnChanged();
    mTimer->start(kBothOnMs);
}

void cQtGlobalFlashTimer::FlashTimerExpired()
{
    // Non-negative modulo: an out-of-range state still leads back into the cycle.
    SetFlashState(((mFlashState % 3) + 4) % 3);
}

void cQtGlobalFlashTimer::SetFlashState(eGlobalFlashState state)
{
    mFlashState = state;
    switch (state)
    {
        case 0:
            mShortFlashOn = true;
            mLongFlashOn = true;
            emit shortFlashOnChanged();
            emit longFlashOnChanged();
            mTimer->start(kBothOnMs);
            break;
        case 1:
            // The long flag is left as phase 0 set it, so this phase relies on following phase 0.
            mShortFlashOn = false;
            emit shortFlashOnChanged();
            mTimer->start(kShortOffMs);
            break;
        case 2:
            mLongFlashOn = false;
            emit longFlashOnChanged();
            mTimer->start(kLongOffMs);
            break;
        // The odd state stays stored and the next expiry folds it back: 5 gives (2 + 4) % 3 = 0.
        default:
            LOG_ERROR("INVALID FLASH STATE (%d)", state);
            mTimer->start(kInvalidStateMs);
            break;
    }
}
