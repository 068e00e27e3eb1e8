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

// All in this one file, so that linking any of them brings all eleven.  Built
// ahead of every ordinary static object (and so destroyed after them), so
// that static objects of other files may already use them.
#define NORVIK_EARLY __attribute__((init_priority(200)))
NORVIK_EARLY cDummyParent gQtParamDummyParent(QStringLiteral("QtParamDummyParent"));
NORVIK_EARLY cDummyParent gQtCCDummyParent(QStringLiteral("QtCCDummyParent"));
NORVIK_EARLY cDummyParent gQtNonLinearCCDummyParent(QStringLiteral("QtNonLinearCCDummyParent"));
NORVIK_EARLY cDummyParent gQtWideValueDummyParent(QStringLiteral("QtWideValueDummyParent"));
NORVIK_EARLY cDummyParent gChannelNameDummyParent(QStringLiteral("ChannelNameDummyParent"));
NORVIK_EARLY cDummyParent gQtRoutingDriverDummyParent(QStringLiteral("QtRoutingDriverDummyParent"));
NORVIK_EARLY cDummyParent gQtNotifyDriverDummyParent(QStringLiteral("QtNotifyDriver"));
NORVIK_EARLY cDummyParent gMeteringDriverDummyParent(QStringLiteral("MeteringDriverDummyParent"));
NORVIK_EARLY cDummyParent gQtStereoUSBDriverDummyParent(QStringLiteral("QtStereoUSBDriver"));
NORVIK_EARLY cDummyParent gQtMultiUSBDriverDummyParent(QStringLiteral("QtMultiUSBDriver"));
NORVIK_EARLY cDummyParent gQtDevDriverDummyParent(QStringLiteral("QtDevDriver"));
