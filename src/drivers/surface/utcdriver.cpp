/*
 * Takes the time requests registered under one registry row, reads the clock once per request,
 * looks up the zone offset for that second and sends both back. Other message types are ignored.
 */
#include "drivers/surface/utcdriver.h"

#include <QDateTime>

#include "protocol/core/endpoint.h"
#include "protocol/wire/destinations.h"
#include "protocol/wire/message.h"

cQtUTCDriver::cQtUTCDriver()
    : cKoDriverBase(CMNET_OBJ_SCAN_NONE), mClock([] { return QDateTime::currentSecsSinceEpoch(); }),
      mOffset([](qint64 utcSeconds) { return OffsetOfZone(QTimeZone::systemTimeZone())(utcSeconds); })
{
    Register(DEST_REGISTRY, kRegistryRow, 0);
}

cQtUTCDriver::tOffsetSource cQtUTCDriver::OffsetOfZone(const QTimeZone& zone)
{
    // The lambda keeps its own copy of the zone; an invalid zone counts as UTC.
    return [zone](qint64 utcSeconds)
    { return zone.isValid() ? zone.offsetFromUtc(QDateTime::fromSecsSinceEpoch(utcSeconds, Qt::UTC)) : 0; };
}

void cQtUTCDriver::BuildAnswer(cCMNetMessage& out, qint64 utcSeconds, int offsetSeconds)
{
    out.SetLength(kAnswerLength);
    out.SetType(kTimeAnswerType);
    out.SetFramingFlag(1);
    WriteLE32(out.GetData(), ULONG(quint64(utcSeconds)));
    // The cast to a signed value keeps western zones intact: -3600 goes out as 0xFFFFF1F0.
    WriteLE32(out.GetData() + 4, ULONG(SLONG(offsetSeconds)));
}

void cQtUTCDriver::EntrypointMessage(cCMNetMessage& msg)
{
    if (msg.GetType() != kTimeRequestType)
        return;
    const qint64 now = mClock();
    cCMNetMessage answer;
    BuildAnswer(answer, now, mOffset(now));
    SendToNetwork(answer);
}
