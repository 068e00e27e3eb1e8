/*
 * Translates strip colours through three parallel tables whose row number is the
 * eChannelColorIndex value. A word is looked up by linear search, and the RGB form for words first
 * turns the word into an index. A new colour needs a row at the same position in every table,
 * because a row left out is silently filled with zeros.
 */
#include "drivers/strips/nameandcolorhelper.h"

#include "protocol/wire/log.h"

namespace
{
struct sRGB
{
    UBYTE r, g, b;
};

// Red sits in the low byte and blue in the third: index 1 is 0xFF, index 3 is 0xFF0000.
constexpr ULONG kWords[NUMBER_OF_CHANNEL_COLORS] = {
    0x0, 0xFF, 0xFF00, 0xFF0000, 0xFFFF00, 0xFFFF, 0xFF00FF, 0xFFFFFF, kKXColorNone,
};

constexpr sRGB kNormal[NUMBER_OF_CHANNEL_COLORS] = {
    {10, 10, 10},  {255, 0, 0},   {0, 255, 0},     {10, 0, 255}, {12, 235, 255},
    {255, 255, 0}, {255, 0, 255}, {240, 240, 240}, {42, 42, 42},
};

constexpr sRGB kDim[NUMBER_OF_CHANNEL_COLORS] = {
    {0, 0, 0},      {101, 12, 40},  {12, 101, 40},  {0, 0, 255},  {0, 130, 180},
    {101, 101, 12}, {101, 40, 101}, {90, 110, 110}, {42, 42, 42},
};
}  // namespace

eChannelColorIndex cNameAndColorHelper::ChannelColorIndexFromKXColor(ULONG word)
{
    for (int i = 0; i < NUMBER_OF_CHANNEL_COLORS; ++i)
        if (kWords[i] == word)
            return eChannelColorIndex(i);
    LOG_ERROR("%s KXColor:%lu not found", "ChannelColorIndexFromKXColor", static_cast<unsigned long>(word));
    return CHANNEL_COLOR_NONE;
}

ULONG cNameAndColorHelper::KXColorFromChannelColorIndex(int index)
{
    // The fallback equals the word of index 2, green, and is not logged.
    if (index < 0 || index >= NUMBER_OF_CHANNEL_COLORS)
        return 0xFF00;
    return kWords[index];
}

bool cNameAndColorHelper::GetChannelRGB(int index, UBYTE& red, UBYTE& green, UBYTE& blue, bool dim)
{
    if (index < 0 || index >= NUMBER_OF_CHANNEL_COLORS)
    {
        LOG_ERROR("%s ChannelColor:%d too large", "GetChannelRGB", index);
        return false;
    }
    const sRGB& c = dim ? kDim[index] : kNormal[index];
    red = c.r;
    green = c.g;
    blue = c.b;
    return true;
}

bool cNameAndColorHelper::GetChannelRGB(ULONG word, UBYTE& red, UBYTE& green, UBYTE& blue, bool dim)
{
    // An unknown word becomes index 8, which is in range, so it is drawn as 42, 42, 42. The cast
    // to int selects the index overload; passing a ULONG would call this method again.
    return GetChannelRGB(int(ChannelColorIndexFromKXColor(word)), red, green, blue, dim);
}
