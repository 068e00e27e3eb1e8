/*
 * Holds the text of one legend line and signals when it really changes; the two derived holders
 * copy their source's text at construction, then listen to its change signal and pass the new text
 * through setText, which drops repeats.
 */
#include "channels/strips/stringcontainer.h"

#include "channels/strips/channel.h"
#include "listmodels/menus/menuitem.h"

cStringContainer::cStringContainer(const QString& text, QObject* parent) : QObject(parent), mText(text) {}

void cStringContainer::setText(const QString& text)
{
    if (text == mText)
        return;
    mText = text;
    emit textChanged(mText);
}

cStringContainer* cStringContainer::Empty()
{
    // Allocated on first use and not destroyed at exit, so pointers to it stay valid for late
    // comparisons.
    static cStringContainer* const empty = new cStringContainer();
    return empty;
}

namespace
{
QString ChannelText(const cChannel* channel)
{
    const QString name = channel->channelName();
    return name.isEmpty() ? channel->designator() : name;
}
}  // namespace

cChannelStringContainer::cChannelStringContainer(cChannel* channel, QObject* parent)
    : cStringContainer(channel != nullptr ? ChannelText(channel) : QString(), parent), mChannel(channel)
{
    if (channel != nullptr)
        connect(channel, &cChannel::channelNameChanged, this, &cChannelStringContainer::Refresh);
}

void cChannelStringContainer::Refresh()
{
    // The pointer turns null when the channel is destroyed; the line then keeps its last text.
    if (mChannel)
        setText(ChannelText(mChannel));
}

cMenuItemStringContainer::cMenuItemStringContainer(iQtMenuItemInterface* item, QObject* parent)
    : cStringContainer(item != nullptr ? item->buttonText() : QString(), parent), mItem(item)
{
    if (item != nullptr)
        connect(item, &iQtMenuItemInterface::buttonTextChanged, this, &cMenuItemStringContainer::Refresh);
}

void cMenuItemStringContainer::Refresh()
{
    if (mItem)
        setText(mItem->buttonText());
}
