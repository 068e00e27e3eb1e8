// Menu models: the object behind one picker, a named list of menu items with
// a current index.  Owners fill `items` with the adders, place the selection
// with indexForValue and read it back through the current item.  GUI thread
// only.
#pragma once

#include "listmodels/menus/menuitem.h"
#include "listmodels/objectlist/qqmlobjectlistmodel.h"

#include <QList>
#include <QObject>
#include <QString>

class cMenuItemInterfaceModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QQmlObjectListModel<iQtMenuItemInterface>* items READ items CONSTANT)
    Q_PROPERTY(int currentIndex READ currentIndex WRITE setCurrentIndex NOTIFY currentIndexChanged)
    Q_PROPERTY(QString modelName READ modelName CONSTANT)
    Q_PROPERTY(iQtMenuItemInterface* itemAtCurrentIndex READ itemAtCurrentIndex NOTIFY currentIndexChanged)

public:
    explicit cMenuItemInterfaceModel(const QString& modelName, QObject* parent = nullptr);

    QQmlObjectListModel<iQtMenuItemInterface>* items() const { return mItemModel; }
    int currentIndex() const { return mCurrentIndex; }
    QString modelName() const { return mModelName; }
    // The item at the current index, null (without logging) outside the list.
    iQtMenuItemInterface* itemAtCurrentIndex() const;

    // Stores the index (any value, -1 for none); true when it changed.
    bool setCurrentIndex(int index);

    Q_INVOKABLE int indexForValue(int Value) const;
    Q_INVOKABLE int indexForType(int Type) const;

    virtual iQtMenuItemInterface* ItemAt(int row) const;

    // The item at the current index; null when there is none, logged when the
    // index points past the end.
    iQtMenuItemInterface* CurrentMenuItem() const;
    int CurrentValue() const;
    cChannel* CurrentChannel() const;
    iQtMenuItemInterface* ItemForValue(int value) const;
    int IndexForValueAndType(int value, int type) const;
    int IndexForSubtext(const QString& text) const;
    int IndexForButtonText(const QString& text) const;
    int IndexOfChannel(const cChannel* channel) const;

    iQtMenuItemInterface* AppendItem(iQtMenuItemInterface* item);
    void AppendItems(const QList<iQtMenuItemInterface*>& items);
    // Every item replaced by `items`; the item picked stays picked (the
    // first one of its value) wherever it now stands, none when it is gone:
    // a list read again under a selection keeps the item, not the row.
    void ReplaceItemsKeepingPick(const QList<iQtMenuItemInterface*>& items);
    iQtMenuItemInterface* AddItem(const QString& text, int type, int value);
    iQtMenuItemInterface* AddItem(const QString& text, const QString& subtext, int type, int value);
    iQtMenuItemInterface* AddItem(const QString& text, const QString& subtext, const QString& imageSource, int type,
                                  int value, bool enabled = true);
    template <MenuChannel C>
    iQtMenuItemInterface* AddChannelItem(C* channel)
    {
        return AppendItem(new cChannelMenuItem(channel, mItemModel));
    }
    template <MenuChannel C>
    iQtMenuItemInterface* AddChannelItem(C* channel, int type, int value)
    {
        return AppendItem(new cChannelMenuItem(channel, type, value, mItemModel));
    }
    // Inserts before `row`; a selection at or after the row moves with its item.
    iQtMenuItemInterface* InsertItem(int row, iQtMenuItemInterface* item);
    void RemoveItem(iQtMenuItemInterface* item);

    int SetAllTypes(int type);
    void SetItemType(int type, int row);
    void SetItemSubtext(const QString& text, int row);
    void SetItemEnabled(bool enabled, int row);

    void NotifyItemsRebuilt() {}
    void TriggerCurrentItem();

signals:
    void currentIndexChanged();

protected:
    QQmlObjectListModel<iQtMenuItemInterface>* mItemModel;
    int mCurrentIndex = -1;
    QString mModelName;

private:
    template <class Match>
    int FirstRow(Match match) const;
};

// One entry of a menu built in one go.
struct sMenuEntry
{
    sMenuEntry(const QString& text, int type, int value) : text(text), type(type), value(value) {}
    QString text;
    int type;
    int value;
};

struct sMenuSubtextEntry
{
    sMenuSubtextEntry(const QString& text, const QString& subtext, int type, int value)
        : text(text), subtext(subtext), type(type), value(value)
    {
    }
    QString text;
    QString subtext;
    int type;
    int value;
};

class cMenuModel : public cMenuItemInterfaceModel
{
    Q_OBJECT

public:
    explicit cMenuModel(const QString& modelName, QObject* parent = nullptr);
    // Fill the model in one insert range, in entry order.
    cMenuModel(const QString& modelName, const QList<sMenuEntry>& entries, QObject* parent = nullptr);
    cMenuModel(const QString& modelName, const QList<sMenuSubtextEntry>& entries, QObject* parent = nullptr);

    iQtMenuItemInterface* ItemAt(int row) const override;

    // Items "first" .. "first + count - 1" with those values, appended one by one.
    void AddNumberItems(int first, int count);
};
