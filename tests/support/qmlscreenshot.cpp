// The main of every screenshot binary (norvik_qmlscreenshot):
//   shot_x <file.qml> <out.png> [width height]
// opens the QML file in a real window, waits for its first frame and saves
// what the window shows.  Fails on a load error, an empty image or any QML
// warning.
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

int main(int argc, char** argv)
{
    qmltest::PrepareEnvironment();
    qmltest::InstallMessageHandler();
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
    {
        std::fprintf(stderr, "usage: %s <file.qml> <out.png> [width height]\n", argv[0]);
        return 2;
    }
    const int width = args.size() > 3 ? args[3].toInt() : 1280;
    const int height = args.size() > 4 ? args[4].toInt() : 800;

    int rc = 0;
    {
        QQuickView view;
        qmltest::WatchEngine(*view.engine());
        QmlTestSetup(*view.engine());
        view.setResizeMode(QQuickView::SizeViewToRootObject);
        view.setSource(QUrl::fromLocalFile(args[1]));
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
            std::fprintf(stderr, "no frame was rendered\n");
            rc = 1;
        }
        else if (!image.save(args[2]))
        {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(args[2]));
            rc = 1;
        }
        else
        {
            std::printf("screenshot %dx%d: %s\n", image.width(), image.height(), qPrintable(args[2]));
        }
    }
    return qmltest::Finish(rc);
}
