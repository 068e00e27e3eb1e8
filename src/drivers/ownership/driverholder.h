// The base of the per-block driver holders: a holder creates the drivers of
// one processing block for a channel and, when the selection changes,
// retargets them to the new channel instead of rebuilding them.
#pragma once

#include <QObject>

class cChannel;
class cChannelManager;

class cDriverHolderInterface
{
public:
    virtual ~cDriverHolderInterface() = default;
    // Creates or retargets every driver of the holder for the channel.  The
    // caller holds the global lock.
    virtual void UpdateDrivers(cChannel* channel) = 0;
};

class cDriverHolder : public QObject, public cDriverHolderInterface
{
    Q_OBJECT

public:
    cDriverHolder(cChannelManager* channelManager, QObject* parent);

protected:
    // Handed on to the holders a holder creates; not owned.
    cChannelManager* mChannelManager;
};
