// Registers the strip types a QML test binds, under their "TDQml" 1.0 names
// and reasons, with the metatype names their signals carry and the names of
// the channel list models (once per process), in the order the application
// registers them: the shared layer's ("Channel", "AudioChannel",
// "MainLRChannel", "FXChannel", the list-model names), then the
// application's own ("InputChannel", "MixChannel", "MidiChannel",
// "ChannelDragWrapper" and its list-model name).  Also registers the faces,
// the meters and the assignment driver the strips hold.  Link
// channels_strips, metering_render and listmodels_objectlist.
#pragma once

#include <QMetaType>

#include "channels/gang/gangsettingsdriver.h"
#include "channels/strips/audiochannel.h"
#include "channels/strips/controlchannels.h"
#include "drivers/strips/mutegroupbfassigndriver.h"
#include "listmodels/objectlist/qqmlobjectlistmodel.h"
#include "support/qmlfaces.h"
#include "support/qmlmetering.h"
#include "support/qmltypes.h"

namespace qmltypes
{

inline void RegisterChannels()
{
    static const bool done = []
    {
        RegisterChannelMetaTypeNames();
        RegisterFaces();
        RegisterMetering();
        Uncreatable<cQtMuteGroupBfAssignDriver>("QtMuteGroupBfAssignDriver");
        // The shared layer's rows.
        Uncreatable<cChannel>("Channel");
        Uncreatable<cAudioChannel>("AudioChannel");
        Uncreatable<cMainLRChannel>("MainLRChannel");
        Uncreatable<cFXChannel>("FXChannel");
        qRegisterMetaType<QQmlObjectListModel<cChannel>*>("QQmlObjectListModel<cChannel>*");
        qRegisterMetaType<QQmlObjectListModel<cDCAChannel>*>("QQmlObjectListModel<cDCAChannel>*");
        qRegisterMetaType<QQmlObjectListModel<cMuteGroupChannel>*>("QQmlObjectListModel<cMuteGroupChannel>*");
        qRegisterMetaType<QQmlObjectListModel<cMidiChannel>*>("QQmlObjectListModel<cMidiChannel>*");
        // The application's own rows.
        Uncreatable<cInputChannel>("InputChannel");
        Uncreatable<cMixChannel>("MixChannel");
        Uncreatable<cMidiChannel>("MidiChannel");
        Uncreatable<cChannelDragWrapper>("ChannelDragWrapper");
        qRegisterMetaType<QQmlObjectListModel<cChannelDragWrapper>*>("QQmlObjectListModel<cChannelDragWrapper>*");
        return true;
    }();
    (void)done;
}

}  // namespace qmltypes
