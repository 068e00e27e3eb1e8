#include "listmodels/objectlist/qqmlobjectlistmodel.h"

const QSet<QByteArray>& QQmlObjectListModelBase::ReservedRoleNames()
{
    static const QSet<QByteArray> names{QByteArrayLiteral("id"), QByteArrayLiteral("index"), QByteArrayLiteral("class"),
                                        QByteArrayLiteral("model"), QByteArrayLiteral("modelData")};
    return names;
}
