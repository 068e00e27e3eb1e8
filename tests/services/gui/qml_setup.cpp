/*
 * Registers a dummy web view and the GUI settings singleton, so test QML importing them loads.
 */
#include "services/gui/dummywebview.h"
#include "services/gui/guisettings.h"

#include <QQmlEngine>

void QmlTestSetup(QQmlEngine&)
{
    qmlRegisterType<cDummyWebView>("IOSWebView", 1, 0, "IOSWebView");
    qmlRegisterSingletonType<cGuiSettings>("GuiSettingsSingleton", 1, 0, "GuiSettings", &cGuiSettings::QmlInstance);
}
