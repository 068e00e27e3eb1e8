#include "listmodels/objectlist/qqmlobjectlistmodel.h"

const QSet<QByteArray>& QQmlObjectListModelBase::ReservedRoleNames()
{
    static const QSet<QByteArray> names{QByteArrayLiteral("id"), QByteArrayLiteral("index"), QByteArrayLiteral("class"),
                                        QByteArrayLiteral("model"), QByteArrayLiteral("modelData")};
    return names;
}

void QQmlObjectListModelBase::connectNotify(const QMetaMethod& signal)
{
    if (mWatched || signal != QMetaMethod::fromSignal(&QAbstractItemModel::dataChanged))
        return;
    mWatched = true;
    watchItems();
}

const QMetaMethod& cObjectListItemWatch::Handler()
{
    static const QMetaMethod handler = staticMetaObject.method(staticMetaObject.indexOfSlot("onItemPropertyChanged()"));
    return handler;
}

void cObjectListItemWatch::onItemPropertyChanged()
{
    // Once the item is gone (or detached) nothing connects it to this watch
    // and sender() is null: a late queued call ends here.
    if (sender() != mItem)
        return;
    mModel->itemPropertyChanged(mItem, senderSignalIndex());
}
