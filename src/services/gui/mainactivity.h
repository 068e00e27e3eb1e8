// The QML singleton "MainActivity": the pages' way to the platform's
// application life cycle and to the help page.  On this platform it connects
// its appMayTerminate() to the application host once the event loop runs,
// and opens the local help page in the desktop's browser; the paused flag,
// the Wi-Fi network name and the notification message keep their initial
// values.
#pragma once

#include <QMutex>
#include <QObject>
#include <QString>

class QJSEngine;
class QQmlEngine;

class cMainActivity : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool appPaused READ appPaused NOTIFY appPausedChanged)
    Q_PROPERTY(QString wifiNetworkName READ wifiNetworkName NOTIFY wifiNetworkNameChanged)
    Q_PROPERTY(QString notificationMessage READ notificationMessage NOTIFY notificationMessageChanged)

public:
    // The help page, relative to the program's folder.
    static constexpr const char* kHelpPath = "/../Resources/help/Connection_Help.html";

    // The QML singleton's provider: the one instance, created on first use
    // (no parent; the engine that asked first owns it).  A new instance
    // connects itself to the application object at the event loop's first
    // turn.
    static cMainActivity* QmlInstance(QQmlEngine* engine = nullptr, QJSEngine* scriptEngine = nullptr);
    ~cMainActivity() override;

    bool appPaused() const { return mAppPaused; }
    QString wifiNetworkName() const { return mWifiNetworkName; }
    QString notificationMessage() const;

    // Opens the local help page; the geometry is not used on this platform.
    // A missing page is logged and nothing opens.  Answers whether the page
    // was handed to an application that opens it (false for a missing page
    // and where no browser is set up), so the page says what happened.
    Q_INVOKABLE bool openHelp(int X, int Y, int Width, int Height);
    Q_INVOKABLE void closeHelp() {}
    Q_INVOKABLE QString androidDeviceName() { return QString(); }
    // Where the help page is looked for (the path cleaned of "..", for
    // people to read), and whether it is there: the login page says so
    // when no help is installed.
    Q_INVOKABLE QString helpPageLocation() const;
    Q_INVOKABLE bool helpInstalled() const;

    // The help page's file URL.
    static QString HelpPagePath();

signals:
    void appPausedChanged();
    void wifiNetworkNameChanged();
    void notificationMessageChanged();
    void appMayTerminate();
    void waitForEventLoop();

private slots:
    void eventLoopInitialize();
    // Hands appMayTerminate to the installed application host.
    void ForwardMayTerminate();

private:
    cMainActivity();

    bool mAppPaused = false;
    QString mWifiNetworkName;
    mutable QMutex mNotificationMutex;
    QString mNotificationMessage;
};
