// An image provider "leak" that loses an allocation of 4242 bytes with every
// image it makes, for the test that LeakSanitizer still reports it.
#include <QImage>
#include <QQmlEngine>
#include <QQuickImageProvider>

#include "support/qmltest.h"

namespace
{
char* volatile gLost = nullptr;

class cLeakingImageProvider : public QQuickImageProvider
{
public:
    cLeakingImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

    QImage requestImage(const QString&, QSize* size, const QSize&) override
    {
        gLost = new char[4242];
        gLost[0] = 1;
        gLost = nullptr;
        QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::darkCyan);
        *size = image.size();
        return image;
    }
};
}  // namespace

void QmlTestSetup(QQmlEngine& engine) { engine.addImageProvider(QStringLiteral("leak"), new cLeakingImageProvider); }
