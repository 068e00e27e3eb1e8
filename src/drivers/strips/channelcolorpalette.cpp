/*
 * Wraps the colour table of cNameAndColorHelper for QML, turning its byte components into a QColor
 * and a failed look-up into transparency.
 */
#include "drivers/strips/channelcolorpalette.h"

#include "drivers/strips/nameandcolorhelper.h"

int cQtChannelColorPalette::count() const { return cNameAndColorHelper::GetChannelColorCount(); }

QColor cQtChannelColorPalette::color(int index, bool dim) const
{
    UBYTE r = 0, g = 0, b = 0;
    if (!cNameAndColorHelper::GetChannelRGB(index, r, g, b, dim))
        return QColor(Qt::transparent);
    return QColor(r, g, b);
}
