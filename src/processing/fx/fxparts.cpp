/*
 * Shared helpers by which the FX holders bind parameter drivers and meters to one rack unit. The
 * unit comes from a channel's number, and the meter source found for a channel is what the
 * create-or-move functions take. Those functions decide by the caller's pointer alone: null means
 * create and store, anything else is retargeted in place and keeps its address. Their result tells
 * the caller whether the pointer has changed.
 */
#include "processing/fx/fxparts.h"

#include "channels/strips/audiochannel.h"
#include "protocol/core/endpoint.h"
#include "protocol/wire/log.h"

namespace fxparts
{
int FxUnit(const cChannel* channel)
{
    if (channel == nullptr ||
        (channel->uiChannelType() != cChannel::FX_RETURN && channel->uiChannelType() != cChannel::FX_SEND))
        return -1;
    return channel->channelNumber() - 1;
}

bool BindFxParam(cDriverCleaner& cleaner, cParamDriver** slot, int unit, UBYTE index)
{
    return cleaner.CreateOrRetargetParamDriver(slot, 12, DEST_FX, UBYTE(unit), index, UWORD(unit), true, true,
                                               CMNET_OBJ_SCAN_ON_DEMAND);
}

bool MeterSource(cChannel* channel, cMeteringDriverBase::eMeterSource& source, int& index)
{
    if (channel == nullptr || channel->uiChannelType() > cChannel::MAIN_LR)
        return false;
    const auto* audio = qobject_cast<const cAudioChannel*>(channel);
    if (audio == nullptr || !audio->GetMeterSourceParameters(source, index))
    {
        LOG_ERROR("Unable to get meter source parameters");
        return false;
    }
    return true;
}

bool CreateOrMoveMeters(QQmlObjectListModel<cMeteringDriver>*& list, QObject* parent,
                        cMeteringDriverBase::eMeterSource source, int index, int basePoint,
                        cMeteringDriverBase::eMeterSide createSide, cMeteringDriverBase::eMeterSide moveSide)
{
    if (list != nullptr)
    {
        // Meter i keeps its offset from basePoint, so a list made at point 8 and moved to 12 goes
        // from points 8-11 to 12-15.
        for (int i = 0; i < list->count(); ++i)
            list->items().at(i)->SetMeterSource(source, index, basePoint + i, moveSide);
        return false;
    }
    list = new QQmlObjectListModel<cMeteringDriver>(parent);
    // The meters get no QObject parent here, so deleting the list's parent is not enough to free
    // them; ReleaseMeters deletes them through the list.
    QList<cMeteringDriver*> meters;
    for (int i = 0; i < 4; ++i)
        meters << new cMeteringDriver(source, index, basePoint + i, createSide);
    list->append(meters);
    return true;
}

bool CreateOrMoveMeter(cMeteringDriver*& meter, cMeteringDriverBase::eMeterSource source, int index, int point,
                       cMeteringDriverBase::eMeterSide createSide, cMeteringDriverBase::eMeterSide moveSide)
{
    if (meter != nullptr)
    {
        meter->SetMeterSource(source, index, point, moveSide);
        return false;
    }
    meter = new cMeteringDriver(source, index, point, createSide);
    return true;
}
}  // namespace fxparts
