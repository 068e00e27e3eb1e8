// The console's strip colours: the nine colour indexes, the colour word the
// console stores and sends for each, and the RGB values to draw them with.
#pragma once

#include "protocol/wire/types.h"

// A strip's colour as the user picks it; CHANNEL_COLOR_NONE means none.
enum eChannelColorIndex : int
{
    CHANNEL_COLOR_BLACK = 0,
    CHANNEL_COLOR_RED = 1,
    CHANNEL_COLOR_GREEN = 2,
    CHANNEL_COLOR_BLUE = 3,
    CHANNEL_COLOR_CYAN = 4,
    CHANNEL_COLOR_YELLOW = 5,
    CHANNEL_COLOR_MAGENTA = 6,
    CHANNEL_COLOR_WHITE = 7,
    CHANNEL_COLOR_NONE = 8,
    NUMBER_OF_CHANNEL_COLORS = 9,
};

// The colour word of "no colour".
constexpr ULONG kKXColorNone = 0x42424242;

class cNameAndColorHelper
{
public:
    // The index whose word is `word`; any other word is logged and gives
    // CHANNEL_COLOR_NONE.
    static eChannelColorIndex ChannelColorIndexFromKXColor(ULONG word);
    // The word of an index; an index above 8 gives 0xFF00.
    static ULONG KXColorFromChannelColorIndex(int index);
    // The normal (or, with dim, the dim) RGB of an index.  An index above 8
    // is logged, leaves the outputs untouched and gives false.
    static bool GetChannelRGB(int index, UBYTE& red, UBYTE& green, UBYTE& blue, bool dim);
    // The same for a colour word (an unknown word is logged and drawn as no
    // colour); always true.  Pass a ULONG: an int literal picks the index form.
    static bool GetChannelRGB(ULONG word, UBYTE& red, UBYTE& green, UBYTE& blue, bool dim);
    static int GetChannelColorCount() { return NUMBER_OF_CHANNEL_COLORS; }
};
