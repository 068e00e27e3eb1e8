// The hub fixture as "hub".
#include "support/qmlfixture.h"
#include "support/qmltest.h"

void QmlTestSetup(QQmlEngine& engine) { cQmlHubFixture::Install(engine); }
