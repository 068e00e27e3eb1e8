// The channel manager's colour lookup, which every strip uses from its
// construction on.  The manager itself builds on the strips; its colour
// function stands alone so the strips need nothing else of it.
#pragma once

#include <QColor>

#include "drivers/strips/nameandcolorhelper.h"

class cChannelManager
{
public:
    // The opaque RGB colour of a strip colour index (the dim table when
    // dark).  An index above 8 is logged and drawn as index 2.
    static QColor stdColor(eChannelColorIndex colorIndex, bool dark);
};
