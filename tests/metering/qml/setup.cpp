// The meter bench as "meters" and the hub fixture as "hub".
#include "meterbench.h"
#include "support/qmltest.h"

void QmlTestSetup(QQmlEngine& engine) { cMeterBench::Install(engine); }
