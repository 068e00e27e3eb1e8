#include "channels/strips/channelmanager.h"

#include "protocol/wire/log.h"

QColor cChannelManager::stdColor(eChannelColorIndex colorIndex, bool dark)
{
    if (unsigned(colorIndex) >= unsigned(NUMBER_OF_CHANNEL_COLORS))
    {
        LOG_ERROR("%s Unknown color! %u", "stdColor", unsigned(colorIndex));
        colorIndex = CHANNEL_COLOR_GREEN;
    }
    UBYTE red = 0;
    UBYTE green = 0;
    UBYTE blue = 0;
    cNameAndColorHelper::GetChannelRGB(int(colorIndex), red, green, blue, dark);
    return QColor(red, green, blue);
}
