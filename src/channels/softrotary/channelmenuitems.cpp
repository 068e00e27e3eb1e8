/*
 * Walks one configured channel list and appends a menu item for each accepted channel, with a
 * value taken from the list row or the channel index. The three public functions differ only in
 * the stereo filter they hand to the shared Append. They add to the caller's list without clearing
 * it, so calls in a row build one picker from several channel types, in call order.
 */
#include "channels/softrotary/channelmenuitems.h"

#include "channels/strips/audiochannel.h"
#include "channels/strips/channelmanager.h"
#include "listmodels/menus/menuitem.h"

namespace
{
constexpr int kFirstMixIndex = 72;

enum class eStereoFilter
{
    Any,
    Stereo,
    Mono,
};

void Append(const cChannelManager* manager, QList<iQtMenuItemInterface*>& items, QObject* parent,
            cChannel::eUIChannelType type, eChannelMenuValueKind kind, eStereoFilter filter)
{
    if (manager == nullptr)
        return;
    const cChannelManager::tChannelList* list = manager->ConfiguredChannelsForUIChannelType(type);
    if (list == nullptr)
        return;
    int position = 0;
    for (cChannel* channel : list->items())
    {
        // The row is counted before the filter, so a skipped channel still uses up its number:
        // after one mono channel, a stereo one gets position 1, not 0.
        const int row = position++;
        if (filter != eStereoFilter::Any)
        {
            const auto* audio = qobject_cast<const cAudioChannel*>(channel);
            if (channel->uiChannelType() > cChannel::MAIN_LR || audio == nullptr)
                continue;
            if (audio->isStereo() != (filter == eStereoFilter::Stereo))
                continue;
        }
        int value = row;
        // For a channel index of 88 the mix number is 16; for 104 it is 32.
        if (kind == CHANNEL_MENU_CHANNEL_INDEX)
            value = channel->channelIndex();
        else if (kind == CHANNEL_MENU_MIX_NUMBER)
            value = channel->channelIndex() - kFirstMixIndex;
        items.append(new cChannelMenuItem(channel, 0, value, parent));
    }
}
}  // namespace

void AppendChannelMenuItems(const cChannelManager* manager, QList<iQtMenuItemInterface*>& items, QObject* parent,
                            cChannel::eUIChannelType type, eChannelMenuValueKind kind)
{
    Append(manager, items, parent, type, kind, eStereoFilter::Any);
}

void AppendStereoChannelMenuItems(const cChannelManager* manager, QList<iQtMenuItemInterface*>& items, QObject* parent,
                                  cChannel::eUIChannelType type, eChannelMenuValueKind kind)
{
    Append(manager, items, parent, type, kind, eStereoFilter::Stereo);
}

void AppendMonoChannelMenuItems(const cChannelManager* manager, QList<iQtMenuItemInterface*>& items, QObject* parent,
                                cChannel::eUIChannelType type, eChannelMenuValueKind kind)
{
    Append(manager, items, parent, type, kind, eStereoFilter::Mono);
}
