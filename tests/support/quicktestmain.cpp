// The main of every Qt Quick Test binary (norvik_quicktest): the project's
// qml/ folder on the import path, the binary's QmlTestSetup for every engine,
// and a failure for any QML warning.
#include <QObject>
#include <QQmlEngine>
#include <QtQuickTest/quicktest.h>

#include "support/qmltest.h"

class cQuickTestSetup : public QObject
{
    Q_OBJECT
public slots:
    void applicationAvailable() { qmltest::InstallMessageHandler(); }
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        qmltest::WatchEngine(*engine);
        QmlTestSetup(*engine);
    }
};

int main(int argc, char** argv)
{
    qmltest::PrepareEnvironment();
    cQuickTestSetup setup;
    const int rc = quick_test_main_with_setup(argc, argv, NORVIK_QUICKTEST_NAME, NORVIK_QUICKTEST_SOURCE, &setup);
    return qmltest::Finish(rc);
}

#include "quicktestmain.moc"
