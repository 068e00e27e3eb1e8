// The setup of a QML test binary that registers nothing.
#include "support/qmltest.h"

void QmlTestSetup(QQmlEngine&) {}
