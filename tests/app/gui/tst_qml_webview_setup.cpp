/*
 * Registers cDummyWebView so that QML importing IOSWebView 1.0 loads in tests.
 */
#include "app/gui/dummywebview.h"

#include <QQmlEngine>

void QmlTestSetup(QQmlEngine&) { qmlRegisterType<cDummyWebView>("IOSWebView", 1, 0, "IOSWebView"); }
