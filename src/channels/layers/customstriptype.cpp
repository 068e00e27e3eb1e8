/*
 * Holds the caption and the strip list of one selectable bank, and filters null channels out of
 * what it appends.
 */
#include "channels/layers/customstriptype.h"

#include "protocol/wire/log.h"

namespace
{
// The list model's append of a list keeps null items as empty rows.
QList<cChannel*> WithoutNull(QList<cChannel*> channels)
{
    channels.removeAll(nullptr);
    return channels;
}
}  // namespace

cCustomStripType::cCustomStripType(QObject* parent, eCustomStripTypeId typeId, int index, const QString& buttonText,
                                   const QList<cChannel*>& channels)
    : QObject(parent), mTypeId(typeId), mIndex(index), mButtonText(buttonText), mChannelList(new tChannelList(this))
{
    mChannelList->append(WithoutNull(channels));
}

void cCustomStripType::setButtonText(const QString& text)
{
    if (text == mButtonText)
        return;
    mButtonText = text;
    emit buttonTextChanged();
}

void cCustomStripType::setChannelList(tChannelList* list)
{
    if (list == nullptr)
    {
        LOG_ERROR("%s no list", "setChannelList");
        return;
    }
    mChannelList = list;
    emit channelListChanged();
}

void cCustomStripType::setChannelListModel(QQmlObjectListModelBase* list)
{
    // The cast gives null for a list of another kind, which setChannelList then refuses.
    setChannelList(dynamic_cast<tChannelList*>(list));
}

void cCustomStripType::setChannels(const QList<cChannel*>& channels)
{
    // Works on the list now shown, which after setChannelList may be one that others show too.
    mChannelList->clear();
    mChannelList->append(WithoutNull(channels));
}
