// The main of every screenshot binary (norvik_qmlscreenshot):
//   shot_x <file.qml> <out.png> [width height] [<file.qml> <out.png> width height ...]
// opens each QML file in turn in a real window of its own (with an engine of
// its own), waits for its first frame and saves what the window shows.  One
// process and one X server for the shots of a folder: starting them is most
// of a single shot's cost.  Fails (after the other shots) on a load error, an
// empty image or any QML warning.
//
// A root with a `dragPath()` function (returning a list of points in the
// window, asked after the first frame) is shot mid-drag: the left button goes
// down on the first point, the mouse moves through the others, and the
// window is saved with the button still down.
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QJSValue>
#include <QPointF>
#include <QQmlEngine>
#include <QQmlError>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <cstdio>
#include <cstdlib>

#include "app/shell/quickdefaults.h"
#include "support/qmltest.h"

namespace
{
// One shot: 0 when the window was saved.
int Shoot(const QString& file, const QString& out, int width, int height)
{
    QQuickView view;
    qmltest::WatchEngine(*view.engine());
    QmlTestSetup(*view.engine());
    view.setResizeMode(QQuickView::SizeViewToRootObject);
    view.setSource(QUrl::fromLocalFile(file));
    if (view.status() != QQuickView::Ready || !view.rootObject())
    {
        for (const QQmlError& e : view.errors())
            std::fprintf(stderr, "load error: %s\n", qPrintable(e.toString()));
        return 1;
    }
    if (view.rootObject()->width() <= 0 || view.rootObject()->height() <= 0)
    {
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(width, height);
    }
    view.setColor(ApplicationWindowColour(*view.engine()));
    view.show();

    // The first frame, then a short settle for anything started on
    // completion; bounded in time.
    QEventLoop loop;
    bool swapped = false;
    const QMetaObject::Connection settle = QObject::connect(&view, &QQuickWindow::frameSwapped, &loop,
                                                            [&]
                                                            {
                                                                swapped = true;
                                                                QTimer::singleShot(300, &loop, &QEventLoop::quit);
                                                            });
    QTimer::singleShot(15000, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(settle);

    QVariant path;
    if (swapped && view.rootObject()->metaObject()->indexOfMethod("dragPath()") >= 0)
    {
        QMetaObject::invokeMethod(view.rootObject(), "dragPath", Q_RETURN_ARG(QVariant, path));
        if (path.metaType() == QMetaType::fromType<QJSValue>())
            path = path.value<QJSValue>().toVariant();
        const QVariantList points = path.toList();
        for (qsizetype i = 0; i < points.size(); ++i)
        {
            const QPoint at = points[i].toPointF().toPoint();
            if (i == 0)
                QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, at);
            else
                QTest::mouseMove(&view, at);
            QTimer::singleShot(30, &loop, &QEventLoop::quit);
            loop.exec();
        }
        QTimer::singleShot(300, &loop, &QEventLoop::quit);
        loop.exec();
    }

    const QImage image = view.grabWindow();
    if (!swapped || image.isNull() || image.width() == 0)
    {
        std::fprintf(stderr, "%s: no frame was rendered\n", qPrintable(file));
        return 1;
    }
    if (!image.save(out))
    {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(out));
        return 1;
    }
    std::printf("screenshot %dx%d: %s\n", image.width(), image.height(), qPrintable(out));
    return 0;
}
}  // namespace

int main(int argc, char** argv)
{
    qmltest::PrepareEnvironment();
    qmltest::InstallMessageHandler();
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    // One shot with or without a size, or shots of four arguments each.
    const qsizetype given = args.size() - 1;
    if (given < 2 || (given != 2 && given % 4 != 0))
    {
        std::fprintf(stderr, "usage: %s <file.qml> <out.png> [width height] [<file.qml> <out.png> width height ...]\n",
                     argv[0]);
        return 2;
    }
    int rc = 0;
    for (qsizetype at = 1; at + 1 < args.size(); at += 4)
    {
        const int width = at + 2 < args.size() ? args[at + 2].toInt() : 1280;
        const int height = at + 3 < args.size() ? args[at + 3].toInt() : 800;
        if (Shoot(args[at], args[at + 1], width, height) != 0)
            rc = 1;
    }
    return qmltest::Finish(rc);
}
