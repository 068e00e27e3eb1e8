// Builders that turn one of the channel manager's configured lists into
// picker items, for the soft key and soft rotary editors.  Each new item is a
// cChannelMenuItem (item type 0) parented to `parent`, normally the item list
// of the picker it is meant for; its value follows the value kind.
#pragma once

#include <QList>

#include "channels/strips/channel.h"

class cChannelManager;
class iQtMenuItemInterface;
class QObject;

enum eChannelMenuValueKind
{
    CHANNEL_MENU_LIST_POSITION = 0,  // position in the list, from 0
    CHANNEL_MENU_CHANNEL_INDEX = 1,  // channelIndex (global index of audio strips)
    CHANNEL_MENU_MIX_NUMBER = 2,     // channelIndex - 72
};

// Every channel of the configured list for `type`, in order.
void AppendChannelMenuItems(const cChannelManager* manager, QList<iQtMenuItemInterface*>& items, QObject* parent,
                            cChannel::eUIChannelType type, eChannelMenuValueKind kind);
// Only the stereo channels of type MAIN_LR or below.
void AppendStereoChannelMenuItems(const cChannelManager* manager, QList<iQtMenuItemInterface*>& items, QObject* parent,
                                  cChannel::eUIChannelType type, eChannelMenuValueKind kind);
// Only the mono channels of type MAIN_LR or below.
void AppendMonoChannelMenuItems(const cChannelManager* manager, QList<iQtMenuItemInterface*>& items, QObject* parent,
                                cChannel::eUIChannelType type, eChannelMenuValueKind kind);
