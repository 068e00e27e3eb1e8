/*
 * Stores the channel manager pointer and passes the parent to QObject.
 */
#include "drivers/ownership/driverholder.h"

cDriverHolder::cDriverHolder(cChannelManager* channelManager, QObject* parent)
    : QObject(parent), mChannelManager(channelManager)
{
}
