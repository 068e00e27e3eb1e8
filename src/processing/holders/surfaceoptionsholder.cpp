/*
 * Creates one driver for each of five surface options and deletes them again, with the global lock
 * held for both steps.
 */
#include "processing/holders/surfaceoptionsholder.h"

#include "protocol/core/endpoint.h"

cSurfaceOptionsDriverHolder::cSurfaceOptionsDriverHolder(QObject* parent) : QObject(parent)
{
    // The lock is recursive, so a caller that already holds it can construct this object.
    cCMNetLocker lock;
    mLedBrightness = new cQtSurfaceOptionsDriver(cQtSurfaceOptionsDriver::kLedBrightness);
    mTouchBrightness = new cQtSurfaceOptionsDriver(cQtSurfaceOptionsDriver::kTouchBrightness);
    mStripBrightness = new cQtSurfaceOptionsDriver(cQtSurfaceOptionsDriver::kStripBrightness);
    mBarBrightness = new cQtSurfaceOptionsDriver(cQtSurfaceOptionsDriver::kBarBrightness);
    mBarBalance = new cQtSurfaceOptionsDriver(cQtSurfaceOptionsDriver::kBarBalance);
}

cSurfaceOptionsDriverHolder::~cSurfaceOptionsDriverHolder()
{
    // Released only after the loop, so all five deletions happen under one hold.
    cCMNetLocker lock;
    for (cQtSurfaceOptionsDriver* driver :
         {mLedBrightness, mTouchBrightness, mStripBrightness, mBarBrightness, mBarBalance})
        delete driver;
}
