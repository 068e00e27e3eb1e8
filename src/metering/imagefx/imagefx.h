// Recoloured and greyed variants of the images compiled into the
// application, without storing them: QML asks for
// "image://TDImageFX/<operation>(<source>,<arguments>)".
//
// QtColorOverlayProvider serves those URLs (a pixmap provider registered
// under the id "TDImageFX"); cQtImageFX, the QML singleton "ImageFX", builds
// them from a source URL and colour values.  Sources are read only from the
// compiled-in resources (":/" + source).
//
// Threads: the provider and the singleton run on the GUI thread; the colour
// table is filled before main and read afterwards, a lookup of a missing name
// inserts it (GUI thread).
#pragma once

#include <QColor>
#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QQuickImageProvider>
#include <QString>
#include <QStringList>

class QQmlEngine;

class QtColorOverlayProvider : public QQuickImageProvider
{
public:
    static constexpr const char* kProviderId = "TDImageFX";

    QtColorOverlayProvider();

    // Never writes *size; requestedSize matters only for vector sources.  An
    // unknown operation, a source outside the resources or too few arguments
    // is logged and gives a null pixmap.
    QPixmap requestPixmap(const QString& id, QSize* size, const QSize& requestedSize) override;

    // The colour of a table name; a missing name is added with an invalid
    // colour, which is then used.
    static QColor ColourFromTable(const QString& name);
    static bool ColourTableHas(const QString& name);

    // Grey by channel average, alpha kept (32-bit ARGB images).
    static void Desaturate(QImage& image);
    // Paints `source` greyed and screened with `colour` onto `painter` at
    // `position`, in the source's shape when it has alpha.
    static void Colourise(QPainter& painter, const QImage& source, const QColor& colour, const QPoint& position);
};

// The QML singleton "ImageFX" of module "TDImageFX" 1.0 (once per process)
// and the provider "TDImageFX" on an engine: what every engine that shows
// the application's documents needs.
void RegisterImageFXSingleton();
void AddImageFXProvider(QQmlEngine& engine);

class cQtImageFX : public QObject
{
    Q_OBJECT

public:
    // The one object handed to QML, made on first use; never deleted.
    static cQtImageFX* Instance();

    Q_INVOKABLE QString desaturate(const QString& inputImageUrl) const;
    Q_INVOKABLE QString desaturateVector(const QString& inputImageUrl) const;

    Q_INVOKABLE QString colorOverlay(const QString& inputImageUrl, int Red, int Green, int Blue, int Alpha) const;
    Q_INVOKABLE QString colorOverlay(const QString& inputImageUrl, int Red, int Green, int Blue) const;
    Q_INVOKABLE QString colorOverlay(const QString& inputImageUrl, const QColor& color) const;
    Q_INVOKABLE QString colorOverlayVector(const QString& inputImageUrl, int Red, int Green, int Blue, int Alpha) const;
    Q_INVOKABLE QString colorOverlayVector(const QString& inputImageUrl, int Red, int Green, int Blue) const;
    Q_INVOKABLE QString colorOverlayVector(const QString& inputImageUrl, const QColor& color) const;

    Q_INVOKABLE QString color(const QString& inputImageUrl, int Red, int Green, int Blue, int Alpha) const;
    Q_INVOKABLE QString color(const QString& inputImageUrl, int Red, int Green, int Blue) const;
    Q_INVOKABLE QString color(const QString& inputImageUrl, const QColor& color) const;
    Q_INVOKABLE QString colorVector(const QString& inputImageUrl, int Red, int Green, int Blue, int Alpha) const;
    Q_INVOKABLE QString colorVector(const QString& inputImageUrl, int Red, int Green, int Blue) const;
    Q_INVOKABLE QString colorVector(const QString& inputImageUrl, const QColor& color) const;

    Q_INVOKABLE QString colorReplace(const QString& inputImageUrl, const QColor& srcColor,
                                     const QColor& dstColor) const;
    Q_INVOKABLE QString colorReplaceVector(const QString& inputImageUrl, const QColor& srcColor,
                                           const QColor& dstColor) const;

    // Every pixel with some alpha becomes red with its alpha kept (32-bit
    // ARGB images).
    Q_INVOKABLE QPixmap blurImage(QImage inputImage) const;

    // The resource path of a source URL: every "qrc://", then "qrc:/", then
    // ":/" removed.
    static QString Source(const QString& inputImageUrl);

private:
    cQtImageFX() = default;
};
