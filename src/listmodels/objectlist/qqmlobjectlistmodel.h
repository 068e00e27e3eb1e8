// The one list model through which every list of objects reaches QML.
//
// QQmlObjectListModel<T> holds T pointers in order and turns T's
// meta-properties into roles: 256 "qtObject" is the item itself, 257 + i the
// i-th property of T's meta-object.  A notify signal of an item becomes
// dataChanged for its row and role.  The items' notify signals are connected
// once dataChanged has its first receiver (a view, a proxy, a spy): most
// lists are never shown, and a connection per notify signal and item costs
// more memory than the item itself.  The uid role's notify signal is
// connected at once, since the uid index follows it.  QML only ever sees the
// meta-object of QQmlObjectListModelBase, which carries the count and the
// read-only slots; its mutators are plain functions, so QML cannot change the
// rows of a list the code indexes.  The template implements them for T and adds the typed
// operations for owners.
//
// Ownership: an item without parent becomes the model's child when it enters
// the list and is deleted (deleteLater) when it leaves; an item with another
// parent is only released.  GUI thread only; items may signal from other
// threads (the connection is automatic, so the handler runs queued here).
#pragma once

#include "protocol/wire/log.h"

#include <QAbstractListModel>
#include <QByteArray>
#include <QDebug>
#include <QHash>
#include <QList>
#include <QMetaMethod>
#include <QMetaObject>
#include <QMetaProperty>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariant>

#include <type_traits>

class QQmlObjectListModelBase : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    explicit QQmlObjectListModelBase(QObject* parent = nullptr) : QAbstractListModel(parent) {}

public slots:
    virtual int size() const = 0;
    virtual int count() const = 0;
    virtual bool isEmpty() const = 0;
    virtual bool contains(QObject* item) const = 0;
    virtual int indexOf(QObject* item) const = 0;
    virtual int lastIndexOf(QObject* item) const = 0;
    virtual int roleForName(const QByteArray& name) const = 0;
    virtual QObject* get(int idx) const = 0;
    virtual QObject* get(const QString& uid) const = 0;
    virtual QObject* getFirst() const = 0;
    virtual QObject* getLast() const = 0;
    virtual QVariantList toVarArray() const = 0;

public:
    // The mutators are for the owners in C++ only: the code indexes these
    // lists, so QML reads them and never changes their rows.
    virtual void clear() = 0;
    virtual void append(QObject* item) = 0;
    virtual void prepend(QObject* item) = 0;
    virtual void insert(int idx, QObject* item) = 0;
    virtual void move(int idx, int pos) = 0;
    virtual void remove(QObject* item) = 0;
    virtual void remove(int idx) = 0;

protected slots:
    virtual void onItemPropertyChanged() = 0;

signals:
    void countChanged();

protected:
    // The first receiver of dataChanged connects the items' notify signals.
    // Qt calls this after the connection is made, with no lock of its own
    // held, on the thread that connects: the GUI thread for these models.
    void connectNotify(const QMetaMethod& signal) override;
    // Connects the notify signals of every item held.
    virtual void watchItems() = 0;
    bool watched() const { return mWatched; }

    // Role names no list may use: QML gives them other meanings in a delegate.
    static const QSet<QByteArray>& ReservedRoleNames();
    // The item (an address, compared only) emitted the signal of that index.
    virtual void itemPropertyChanged(const QObject* item, int signalIndex) = 0;

    friend class cObjectListItemWatch;

private:
    bool mWatched = false;  // dataChanged has had a receiver
};

// Receives the notify signals of one item for one list.  Qt finds the sender
// of a call by walking the receiver's connections, so one receiver for every
// item of a long list would make each notify cost the length of the list.
class cObjectListItemWatch : public QObject
{
    Q_OBJECT

public:
    cObjectListItemWatch(QQmlObjectListModelBase* model, const QObject* item)
        : QObject(model), mModel(model), mItem(item)
    {
    }
    // The slot every notify signal of the item is connected to.
    static const QMetaMethod& Handler();

public slots:
    void onItemPropertyChanged();

private:
    QQmlObjectListModelBase* mModel;
    const QObject* mItem;  // compared, never used: the call may come queued after the item is gone
};

template <class T>
class QQmlObjectListModel : public QQmlObjectListModelBase
{
    static_assert(std::is_base_of_v<QObject, T>, "QQmlObjectListModel holds QObject items");

public:
    explicit QQmlObjectListModel(QObject* parent = nullptr, const QByteArray& displayRole = QByteArray(),
                                 const QByteArray& uidRole = QByteArray());

    // QAbstractItemModel
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QHash<int, QByteArray> roleNames() const override { return mRoleNames; }

    // Slots of the base
    int size() const override { return mCachedCount; }
    int count() const override { return mCachedCount; }
    bool isEmpty() const override { return mItems.isEmpty(); }
    bool contains(QObject* item) const override { return mItems.contains(qobject_cast<T*>(item)); }
    int indexOf(QObject* item) const override { return mItems.indexOf(qobject_cast<T*>(item)); }
    int lastIndexOf(QObject* item) const override { return mItems.lastIndexOf(qobject_cast<T*>(item)); }
    int roleForName(const QByteArray& name) const override;
    void clear() override;
    void append(QObject* item) override { append(qobject_cast<T*>(item)); }
    void prepend(QObject* item) override { insert(0, qobject_cast<T*>(item)); }
    void insert(int idx, QObject* item) override { insert(idx, qobject_cast<T*>(item)); }
    void move(int idx, int pos) override;
    void remove(QObject* item) override;
    void remove(int idx) override;
    QObject* get(int idx) const override { return idx >= 0 && idx < mItems.size() ? mItems.at(idx) : nullptr; }
    QObject* get(const QString& uid) const override { return mUidIndex.value(uid, nullptr); }
    QObject* getFirst() const override { return mItems.isEmpty() ? nullptr : mItems.first(); }
    QObject* getLast() const override { return mItems.isEmpty() ? nullptr : mItems.last(); }
    QVariantList toVarArray() const override;

    // Typed operations for the owner's code.
    void append(T* item);
    void insert(int idx, T* item);
    // One insert range for the whole list; null pointers become rows of
    // their own that are never attached.
    void append(const QList<T*>& items);

    // The rows in order (read access for owners).
    const QList<T*>& items() const { return mItems; }

protected:
    void onItemPropertyChanged() override { itemPropertyChanged(sender(), senderSignalIndex()); }
    void itemPropertyChanged(const QObject* item, int signalIndex) override;
    virtual void takeOwnership(T* item);
    void watchItems() override;

private:
    void attachItem(T* item);
    // Connects the item's notify signals to its watch: all of them once the
    // model is watched, else only the uid role's.
    void connectNotifies(T* item);
    void detachItem(T* item);
    void updateCount();
    void enterUid(T* item);
    void dropUid(T* item);
    QByteArray roleName(int role) const { return role == Qt::DisplayRole ? mDisplayRole : mRoleNames.value(role); }

    int mCachedCount = 0;
    QByteArray mUidRole;
    QByteArray mDisplayRole;
    const QMetaObject* mItemMetaObject = &T::staticMetaObject;
    QHash<int, QByteArray> mRoleNames;
    QHash<int, int> mNotifyRoles;     // notify signal index in T's meta-object -> role
    QList<int> mNotifySignalIndexes;  // the keys of mNotifyRoles in property order
    int mUidNotifySignalIndex = -1;   // the uid role's notify signal, or -1
    QList<T*> mItems;
    QHash<QString, T*> mUidIndex;
    QHash<const QObject*, cObjectListItemWatch*> mWatches;  // attached item -> its watch
};

template <class T>
QQmlObjectListModel<T>::QQmlObjectListModel(QObject* parent, const QByteArray& displayRole, const QByteArray& uidRole)
    : QQmlObjectListModelBase(parent), mUidRole(uidRole), mDisplayRole(displayRole)
{
    const QSet<QByteArray>& reserved = ReservedRoleNames();
    if (!mDisplayRole.isEmpty())
        mRoleNames.insert(Qt::DisplayRole, QByteArrayLiteral("display"));
    mRoleNames.insert(Qt::UserRole, QByteArrayLiteral("qtObject"));
    for (int i = 0; i < mItemMetaObject->propertyCount(); ++i)
    {
        const QMetaProperty property = mItemMetaObject->property(i);
        const QByteArray name(property.name());
        if (reserved.contains(name))
        {
            qWarning() << "Can't have" << name << "as a role name in QQmlObjectListModel<"
                       << QByteArray(mItemMetaObject->className()) << ">";
            continue;
        }
        const int role = Qt::UserRole + 1 + i;
        mRoleNames.insert(role, name);
        if (property.hasNotifySignal())
        {
            mNotifyRoles.insert(property.notifySignalIndex(), role);
            mNotifySignalIndexes.append(property.notifySignalIndex());
            if (!mUidRole.isEmpty() && name == mUidRole)
                mUidNotifySignalIndex = property.notifySignalIndex();
        }
    }
}

template <class T>
int QQmlObjectListModel<T>::rowCount(const QModelIndex&) const
{
    return int(mItems.size());
}

template <class T>
QVariant QQmlObjectListModel<T>::data(const QModelIndex& index, int role) const
{
    const int row = index.row();
    T* item = row >= 0 && row < mItems.size() ? mItems.at(row) : nullptr;
    const QByteArray name = roleName(role);
    if (!item || name.isEmpty())
        return QVariant();
    if (role == Qt::UserRole)
        return QVariant::fromValue(static_cast<QObject*>(item));
    return item->property(name.constData());
}

template <class T>
bool QQmlObjectListModel<T>::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const int row = index.row();
    T* item = row >= 0 && row < mItems.size() ? mItems.at(row) : nullptr;
    const QByteArray name = roleName(role);
    if (!item || name.isEmpty() || role == Qt::UserRole)
        return false;
    return item->setProperty(name.constData(), value);
}

template <class T>
int QQmlObjectListModel<T>::roleForName(const QByteArray& name) const
{
    for (auto it = mRoleNames.cbegin(); it != mRoleNames.cend(); ++it)
    {
        if (it.value() == name)
            return it.key();
    }
    return -1;
}

template <class T>
void QQmlObjectListModel<T>::clear()
{
    if (mItems.isEmpty())
        return;
    beginRemoveRows(QModelIndex(), 0, int(mItems.size()) - 1);
    for (T* item : std::as_const(mItems))
        detachItem(item);
    mItems.clear();
    endRemoveRows();
    updateCount();
}

template <class T>
void QQmlObjectListModel<T>::move(int idx, int pos)
{
    const int rows = int(mItems.size());
    if (idx < 0 || idx >= rows || pos < 0 || pos > rows)
    {
        LOG_ERROR("move(%d, %d) outside the list of %d rows", idx, pos, rows);
        return;
    }
    if (pos == idx || pos == idx + 1)
        return;
    beginMoveRows(QModelIndex(), idx, idx, QModelIndex(), pos);
    mItems.move(idx, pos > idx ? pos - 1 : pos);
    endMoveRows();
}

template <class T>
void QQmlObjectListModel<T>::remove(QObject* item)
{
    T* typed = qobject_cast<T*>(item);
    if (!typed)
        return;
    remove(int(mItems.indexOf(typed)));
}

template <class T>
void QQmlObjectListModel<T>::remove(int idx)
{
    if (idx < 0 || idx >= mItems.size())
        return;
    beginRemoveRows(QModelIndex(), idx, idx);
    T* item = mItems.takeAt(idx);
    detachItem(item);
    endRemoveRows();
    updateCount();
}

template <class T>
QVariantList QQmlObjectListModel<T>::toVarArray() const
{
    QVariantList list;
    list.reserve(mItems.size());
    for (T* item : mItems)
        list.append(QVariant::fromValue(item));
    return list;
}

template <class T>
void QQmlObjectListModel<T>::append(T* item)
{
    if (!item)
        return;
    const int row = int(mItems.size());
    beginInsertRows(QModelIndex(), row, row);
    mItems.append(item);
    attachItem(item);
    endInsertRows();
    updateCount();
}

template <class T>
void QQmlObjectListModel<T>::insert(int idx, T* item)
{
    if (!item)
        return;
    if (idx < 0 || idx > mItems.size())
    {
        LOG_ERROR("insert at row %d outside the list of %d rows", idx, int(mItems.size()));
        return;
    }
    beginInsertRows(QModelIndex(), idx, idx);
    mItems.insert(idx, item);
    attachItem(item);
    endInsertRows();
    updateCount();
}

template <class T>
void QQmlObjectListModel<T>::append(const QList<T*>& items)
{
    if (items.isEmpty())
        return;
    const int first = int(mItems.size());
    beginInsertRows(QModelIndex(), first, first + int(items.size()) - 1);
    mItems.append(items);
    for (T* item : items)
    {
        if (item)
            attachItem(item);
    }
    endInsertRows();
    updateCount();
}

template <class T>
void QQmlObjectListModel<T>::itemPropertyChanged(const QObject* item, int signalIndex)
{
    // Queued from another thread the item may be gone by now: find its row
    // by address first and touch nothing unless a row still holds it.
    if (!item)
        return;
    int row = -1;
    for (int i = 0; i < mItems.size(); ++i)
    {
        if (static_cast<const QObject*>(mItems.at(i)) == item)
        {
            row = i;
            break;
        }
    }
    if (row < 0)
        return;
    const int role = mNotifyRoles.value(signalIndex, -1);
    if (role < 0)
        return;
    QList<int> roles{role};
    const QByteArray name = mRoleNames.value(role);
    if (!mDisplayRole.isEmpty() && name == mDisplayRole)
        roles.append(Qt::DisplayRole);
    const QModelIndex at = index(row, 0, QModelIndex());
    emit dataChanged(at, at, roles);
    if (!mUidRole.isEmpty() && name == mUidRole)
        enterUid(mItems.at(row));
}

template <class T>
void QQmlObjectListModel<T>::takeOwnership(T* item)
{
    if (item->parent())
        return;
    qDebug() << "WARNING - QQmlObjectListModel taking ownership!";
    item->setParent(this);
}

template <class T>
void QQmlObjectListModel<T>::attachItem(T* item)
{
    takeOwnership(item);
    connectNotifies(item);
    if (!mUidRole.isEmpty())
        enterUid(item);
}

template <class T>
void QQmlObjectListModel<T>::connectNotifies(T* item)
{
    if (!watched() && mUidNotifySignalIndex < 0)
        return;
    if (mNotifySignalIndexes.isEmpty())
        return;
    cObjectListItemWatch*& watch = mWatches[item];
    if (!watch)
        watch = new cObjectListItemWatch(this, item);
    const QMetaObject* meta = item->metaObject();
    if (!watched())
    {
        connect(item, meta->method(mUidNotifySignalIndex), watch, cObjectListItemWatch::Handler(),
                Qt::UniqueConnection);
        return;
    }
    for (int signalIndex : std::as_const(mNotifySignalIndexes))
        connect(item, meta->method(signalIndex), watch, cObjectListItemWatch::Handler(), Qt::UniqueConnection);
}

template <class T>
void QQmlObjectListModel<T>::watchItems()
{
    for (T* item : std::as_const(mItems))
    {
        if (item)
            connectNotifies(item);
    }
}

template <class T>
void QQmlObjectListModel<T>::detachItem(T* item)
{
    if (!item)
        return;
    disconnect(this, nullptr, item, nullptr);
    disconnect(item, nullptr, this, nullptr);
    if (cObjectListItemWatch* watch = mWatches.take(item))
    {
        // Later: a handler of dataChanged may be running inside its call.
        disconnect(item, nullptr, watch, nullptr);
        watch->deleteLater();
    }
    if (!mUidRole.isEmpty())
        dropUid(item);
    if (item->parent() == this)
        item->deleteLater();
}

template <class T>
void QQmlObjectListModel<T>::updateCount()
{
    if (mCachedCount == mItems.size())
        return;
    mCachedCount = int(mItems.size());
    emit countChanged();
}

template <class T>
void QQmlObjectListModel<T>::enterUid(T* item)
{
    dropUid(item);
    const QString uid = item->property(mUidRole.constData()).toString();
    if (!uid.isEmpty())
        mUidIndex.insert(uid, item);
}

template <class T>
void QQmlObjectListModel<T>::dropUid(T* item)
{
    for (auto it = mUidIndex.begin(); it != mUidIndex.end(); ++it)
    {
        if (it.value() == item)
        {
            mUidIndex.erase(it);
            return;
        }
    }
}

// Empties the list, then deletes every item it held (each once, null rows
// skipped), whoever their parent was.  Owners of driver lists call it with
// the global lock held.
template <class T>
void DeleteModelItems(QQmlObjectListModel<T>* model)
{
    if (!model)
        return;
    const QList<T*> held = model->items();
    model->clear();
    QSet<T*> deleted;
    for (T* item : held)
    {
        if (item && !deleted.contains(item))
        {
            deleted.insert(item);
            delete item;
        }
    }
}
