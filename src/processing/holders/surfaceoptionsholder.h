// The console's surface brightness settings and the meter-bar balance: five
// send-only drivers of DEST_SURF_OPTS for the surface page.  The drivers
// neither read the mirror nor follow the console, so each shows what the
// page last set (0 at first).  The composition root makes the one instance
// (no parent, global lock held) and deletes it.
#pragma once

#include <QObject>

#include "metering/surface/surfaceoptionsdriver.h"

class cSurfaceOptionsDriverHolder : public QObject
{
    Q_OBJECT
    Q_PROPERTY(cQtSurfaceOptionsDriver* ledBrightness READ ledBrightness CONSTANT)
    Q_PROPERTY(cQtSurfaceOptionsDriver* touchBrightness READ touchBrightness CONSTANT)
    Q_PROPERTY(cQtSurfaceOptionsDriver* stripBrightness READ stripBrightness CONSTANT)
    Q_PROPERTY(cQtSurfaceOptionsDriver* barBrightness READ barBrightness CONSTANT)
    Q_PROPERTY(cQtSurfaceOptionsDriver* barBalance READ barBalance CONSTANT)

public:
    // The five drivers, in the order above, without a parent.
    explicit cSurfaceOptionsDriverHolder(QObject* parent = nullptr);
    ~cSurfaceOptionsDriverHolder() override;

    cQtSurfaceOptionsDriver* ledBrightness() const { return mLedBrightness; }
    cQtSurfaceOptionsDriver* touchBrightness() const { return mTouchBrightness; }
    cQtSurfaceOptionsDriver* stripBrightness() const { return mStripBrightness; }
    cQtSurfaceOptionsDriver* barBrightness() const { return mBarBrightness; }
    cQtSurfaceOptionsDriver* barBalance() const { return mBarBalance; }

private:
    cQtSurfaceOptionsDriver* mLedBrightness;
    cQtSurfaceOptionsDriver* mTouchBrightness;
    cQtSurfaceOptionsDriver* mStripBrightness;
    cQtSurfaceOptionsDriver* mBarBrightness;
    cQtSurfaceOptionsDriver* mBarBalance;
};
