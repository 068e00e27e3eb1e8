// A strip type: a named list of strips the user interface offers as one
// selectable bank.  The layer manager makes three families of them: the
// seven channel banks, the console's six layers and the six custom strips.
// The strips in the list belong to the channel manager; the list itself is
// the strip type's child.  GUI thread.
#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include "channels/strips/channel.h"
#include "listmodels/objectlist/qqmlobjectlistmodel.h"

class cCustomStripType : public QObject
{
    Q_OBJECT

public:
    enum eCustomStripTypeId
    {
        CUSTOM_STRIP = 0,  // custom strips and layers
        CHANNEL_BANK = 1,
        LAYER_STRIP = 2,  // carried by no strip type
        CUSTOM_STRIP_TYPE_MAX = 3,
    };
    Q_ENUM(eCustomStripTypeId)

    using tChannelList = QQmlObjectListModel<cChannel>;

private:
    Q_PROPERTY(int typeId READ typeId CONSTANT)
    Q_PROPERTY(QString buttonText READ buttonText NOTIFY buttonTextChanged)
    Q_PROPERTY(
        QQmlObjectListModelBase* channelList READ channelListModel WRITE setChannelListModel NOTIFY channelListChanged)

public:
    cCustomStripType(QObject* parent, eCustomStripTypeId typeId, int index, const QString& buttonText,
                     const QList<cChannel*>& channels = {});

    int typeId() const { return mTypeId; }
    // The position within its family: bank 0-6, layer 0-5, custom strip 0-5.
    int index() const { return mIndex; }
    QString buttonText() const { return mButtonText; }
    // Signals only when the text differs (exact comparison).
    void setButtonText(const QString& text);

    tChannelList* channelList() const { return mChannelList; }
    QQmlObjectListModelBase* channelListModel() const { return mChannelList; }
    // Shows another list (the own one stays a child); signals every time.
    // Null is logged and ignored.
    void setChannelList(tChannelList* list);
    // From QML: null or a list that is not a strip list is logged and ignored.
    void setChannelListModel(QQmlObjectListModelBase* list);
    // Clears the shown list and appends the channels in one insertion.
    void setChannels(const QList<cChannel*>& channels);

signals:
    void buttonTextChanged();
    void channelListChanged();

private:
    int mTypeId;
    int mIndex;
    QString mButtonText;
    tChannelList* mChannelList;
};
