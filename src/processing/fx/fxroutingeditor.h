// The FX unit's routing editor as the FX holder sees it: the holder only
// moves it to the unit of the selected FX channel.  The editor itself lives
// in the routing layer above; the composition root hands the FX holder a
// maker for it.
#pragma once

#include <QObject>
#include <functional>

#include "protocol/wire/types.h"

class cChannelManager;

class cFxRoutingEditorBase : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // On every FX channel selection: active false leaves the editor where it
    // is; otherwise it follows unit (0-7) and re-reads that unit's routing.
    virtual void SetFxUnit(UBYTE unit, bool active) = 0;
};

// Makes the editor of an FX unit (no QObject parent; the FX holder owns it),
// under the global lock.  Null, or an empty maker, leaves the holder without
// one.
using tFxRoutingEditorMaker = std::function<cFxRoutingEditorBase*(UBYTE unit, cChannelManager* channels)>;
