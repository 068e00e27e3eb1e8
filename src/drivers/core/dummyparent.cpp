#include "drivers/core/dummyparent.h"

#include <cstdio>

cDummyParent::cDummyParent(const QString& name) : QObject(nullptr) { setObjectName(name); }

cDummyParent::~cDummyParent()
{
    const QObjectList& kids = children();
    if (kids.isEmpty())
        return;
    const QByteArray name = objectName().toUtf8();
    std::printf("%s %p::~cDummyParent - Child object should have already been deleted, children().count() = %d\n",
                name.constData(), static_cast<const void*>(this), int(kids.count()));
    std::fflush(stdout);
    for (int i = 0; i < kids.count(); ++i)
    {
        std::printf("%d) %p\n", i, static_cast<const void*>(kids.at(i)));
        std::fflush(stdout);
    }
    // ~QObject deletes them.
}

// All in this one file, so that linking any of them brings all eleven.
cDummyParent gQtParamDummyParent(QStringLiteral("QtParamDummyParent"));
cDummyParent gQtCCDummyParent(QStringLiteral("QtCCDummyParent"));
cDummyParent gQtNonLinearCCDummyParent(QStringLiteral("QtNonLinearCCDummyParent"));
cDummyParent gQtWideValueDummyParent(QStringLiteral("QtWideValueDummyParent"));
cDummyParent gChannelNameDummyParent(QStringLiteral("ChannelNameDummyParent"));
cDummyParent gQtRoutingDriverDummyParent(QStringLiteral("QtRoutingDriverDummyParent"));
cDummyParent gQtNotifyDriverDummyParent(QStringLiteral("QtNotifyDriver"));
cDummyParent gMeteringDriverDummyParent(QStringLiteral("MeteringDriverDummyParent"));
cDummyParent gQtStereoUSBDriverDummyParent(QStringLiteral("QtStereoUSBDriver"));
cDummyParent gQtMultiUSBDriverDummyParent(QStringLiteral("QtMultiUSBDriver"));
cDummyParent gQtDevDriverDummyParent(QStringLiteral("QtDevDriver"));
