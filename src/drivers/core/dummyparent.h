// The static QObject parents of the driver classes with a QML face.
//
// A driver is owned by whoever created it (a channel, a holder, a manager),
// not by a QObject parent; still every driver of a class has one, the class's
// dummy parent, for its whole life.  At process exit a dummy parent reports
// on standard output the drivers of its class that nobody deleted, then
// deletes them.  Drivers are created and deleted on the GUI thread, so the
// children change only there.
#pragma once

#include <QObject>
#include <QString>

class cDummyParent : public QObject
{
    Q_OBJECT
public:
    explicit cDummyParent(const QString& name);
    // Reports and deletes the children still alive.
    ~cDummyParent() override;
};

// One per driver class, built during static initialisation, before main.
extern cDummyParent gQtParamDummyParent;            // "QtParamDummyParent": cParamDriver
extern cDummyParent gQtCCDummyParent;               // "QtCCDummyParent": cCCDriver
extern cDummyParent gQtNonLinearCCDummyParent;      // "QtNonLinearCCDummyParent": cNonLinearCCDriver
extern cDummyParent gQtWideValueDummyParent;        // "QtWideValueDummyParent": cQtWideValueDriver
extern cDummyParent gChannelNameDummyParent;        // "ChannelNameDummyParent": cQtChannelNameDriver
extern cDummyParent gQtRoutingDriverDummyParent;    // "QtRoutingDriverDummyParent": cQtRoutingDriver
extern cDummyParent gQtNotifyDriverDummyParent;     // "QtNotifyDriver": cQtNotifyDriver
extern cDummyParent gMeteringDriverDummyParent;     // "MeteringDriverDummyParent": cMeteringDriver
extern cDummyParent gQtStereoUSBDriverDummyParent;  // "QtStereoUSBDriver": cQtStereoUSBDriver
extern cDummyParent gQtMultiUSBDriverDummyParent;   // "QtMultiUSBDriver": cQtMultiUSBDriver
extern cDummyParent gQtDevDriverDummyParent;        // "QtDevDriver": cQtDevDriver
