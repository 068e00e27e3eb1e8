/*
 * Turns a slider position into a seven-byte parameter message, queues it and requests a scan,
 * whose tick flushes the queue. The constructor fills the three header bytes once; each write
 * replaces only the four value bytes.
 */
#include "metering/surface/surfaceoptionsdriver.h"

#include <algorithm>
#include <cmath>

#include "protocol/core/endpoint.h"
#include "protocol/wire/destinations.h"

cQtSurfaceOptionsDriver::cQtSurfaceOptionsDriver(UBYTE param, QObject* parent)
    : QObject(parent), cKoDriverBase(CMNET_OBJ_SCAN_ON_DEMAND)
{
    mMessage[0] = DEST_SURF_OPTS;
    mMessage[1] = DEST_SURF_OPTS;
    mMessage[2] = param;
}

ULONG cQtSurfaceOptionsDriver::WireValue(float x)
{
    if (std::isnan(x) || x <= 0)
        return 0;
    if (x >= 1)
        return 65535;
    // Truncation makes 0.5 go out as 32767, not 32768.
    return ULONG(std::trunc(65535.0f * x));
}

void cQtSurfaceOptionsDriver::setValue(float x)
{
    const ULONG v = WireValue(x);
    for (int i = 0; i < 4; ++i)
        mMessage[3 + i] = UBYTE(v >> (8 * i));
    mQueue.PushData(mMessage, sizeof mMessage, TD_MT_PARAM, this);
    CMNetRequestScan(this);
    mValue = std::isnan(x) ? 0.0f : std::clamp(x, 0.0f, 1.0f);
    mSet = true;
    emit valueChanged();
}

void cQtSurfaceOptionsDriver::ActionTick() { mQueue.Flush(); }
