/*
 * Serves recoloured artwork to QML through image URLs. The cQtImageFX methods only write a URL
 * holding an operation name, a resource path and colour numbers; no pixel is touched until the
 * engine asks the provider for that URL. requestPixmap then takes the text apart, finds the
 * operation in a table, loads the raster or vector source from the compiled-in resources and
 * applies the effect. A request that cannot be met gives a null pixmap. blurImage stands apart and
 * works directly on an image passed to it.
 */
#include "metering/imagefx/imagefx.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QPainter>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <functional>

#include "protocol/wire/log.h"

namespace
{

// Filled before main; afterwards only the GUI thread touches it.
QHash<QString, QColor> gColourTable = {
    {QStringLiteral("mybluecolor"), QColor(0, 0, 255)},
    {QStringLiteral("green"), QColor(0, 255, 0)},
    {QStringLiteral("red"), QColor(255, 0, 0)},
    {QStringLiteral("white"), QColor(255, 255, 255)},
};

// The longest operation name written to the log.
constexpr int kLoggedNameLength = 64;

constexpr const char* kUrlPrefix = "image://TDImageFX/";

// A colour of four arguments; invalid unless every component is 0..255.
QColor ColourFrom(const QStringList& args, int first)
{
    // Reads args first to first + 3 without a bounds check; the argument count tested in
    // requestPixmap guarantees them. Text that is no number becomes 0 and so passes the range
    // test.
    int c[4];
    for (int i = 0; i < 4; ++i)
    {
        c[i] = args.at(first + i).toInt();
        if (c[i] < 0 || c[i] > 255)
            return QColor();
    }
    return QColor(c[0], c[1], c[2], c[3]);
}

QString ResourcePath(const QString& source) { return QStringLiteral(":/") + source; }

// Only names inside the compiled-in resources: no step up out of them.
bool InsideResources(const QString& source)
{
    // Whole path parts are compared, split at either slash: "a/../b" is refused, while "a..b" is
    // an ordinary name.
    const QStringList parts = source.split(QRegularExpression(QStringLiteral("[/\\\\]")));
    return !parts.contains(QStringLiteral(".."));
}

QImage LoadRaster(const QString& source)
{
    QImage image(ResourcePath(source));
    if (image.isNull())
        return image;
    // Desaturate walks the lines as 32-bit QRgb values, so every raster is brought to that layout
    // first.
    return image.convertToFormat(QImage::Format_ARGB32);
}

// The vector source rendered over the whole image of the requested size.
// `after` paints further with the same painter.
QImage LoadVector(const QString& source, const QSize& size,
                  const std::function<void(QPainter&, const QImage&)>& after = {})
{
    // A vector source has no pixel size of its own here, so the request must carry one (sourceSize
    // in QML); otherwise the result is a null image.
    if (!QFile::exists(ResourcePath(source)) || !size.isValid() || size.isEmpty())
        return QImage();
    QSvgRenderer renderer(ResourcePath(source));
    if (!renderer.isValid())
        return QImage();
    QImage image(size, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels; 0 makes it fully transparent before rendering.
    image.fill(0);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    // The callback gets a deep copy, so it can read the finished rendering while painting over the
    // original.
    if (after)
        after(painter, image.copy());
    return image;
}

QString Url(const char* operation, const QString& input, std::initializer_list<int> numbers)
{
    QString url = QLatin1String(kUrlPrefix) + QLatin1String(operation) + QLatin1Char('(') + cQtImageFX::Source(input);
    for (int n : numbers)
        url += QLatin1Char(',') + QString::number(n);
    return url + QLatin1Char(')');
}

enum class eOp
{
    OverlayTable,
    OverlayRGBA,
    Desaturate,
    ColorRGBA,
    ColorSrcDst,
};

// One row per operation name; the raster and vector variants share an eOp and differ in the vector
// flag. The argument count is a minimum, as surplus arguments are ignored.
struct sOperation
{
    const char* name;
    eOp op;
    bool vector;
    int arguments;  // including the source
};

// The counts follow from the source plus four numbers per colour: 1 + 4 = 5 for one colour, 1 + 8
// = 9 for two. The table overlay takes a colour name instead, hence 2.
constexpr sOperation kOperations[] = {
    {"OverlayFromColorTable", eOp::OverlayTable, false, 2},
    {"OverlayFromColorTableVector", eOp::OverlayTable, true, 2},
    {"OverlayFromRGBA", eOp::OverlayRGBA, false, 5},
    {"OverlayFromRGBAVector", eOp::OverlayRGBA, true, 5},
    {"Desaturate", eOp::Desaturate, false, 1},
    {"DesaturateVector", eOp::Desaturate, true, 1},
    {"ColorFromRGBA", eOp::ColorRGBA, false, 5},
    {"ColorFromRGBAVector", eOp::ColorRGBA, true, 5},
    {"ColorFrom_SrcDst", eOp::ColorSrcDst, false, 9},
    {"ColorFrom_SrcDstVector", eOp::ColorSrcDst, true, 9},
};

}  // namespace

// The Pixmap type makes the engine call requestPixmap rather than requestImage.
QtColorOverlayProvider::QtColorOverlayProvider() : QQuickImageProvider(QQuickImageProvider::Pixmap) {}

// An unknown name is entered with an invalid colour, so ColourTableHas reports it as present from
// then on.
QColor QtColorOverlayProvider::ColourFromTable(const QString& name)
{
    auto it = gColourTable.find(name);
    if (it == gColourTable.end())
        it = gColourTable.insert(name, QColor());
    return it.value();
}

bool QtColorOverlayProvider::ColourTableHas(const QString& name) { return gColourTable.contains(name); }

// Replaces each colour by the plain mean of its three components and keeps alpha: (30, 60, 90)
// becomes 60. The image must have 32-bit pixels; a null image has no lines and passes through
// unchanged.
void QtColorOverlayProvider::Desaturate(QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
    {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
        {
            const QRgb p = line[x];
            const int g = (qRed(p) + qGreen(p) + qBlue(p)) / 3;
            line[x] = qRgba(g, g, g, qAlpha(p));
        }
    }
}

// Tints in three steps: turn the source grey, screen the colour over it, then cut the result back
// to the source's alpha. Works on its own copy, so source stays as it was.
void QtColorOverlayProvider::Colourise(QPainter& painter, const QImage& source, const QColor& colour,
                                       const QPoint& position)
{
    const bool alpha = source.hasAlphaChannel();
    const QImage copy = source.convertToFormat(alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    QImage result(copy.size(), copy.format());
    result.setDevicePixelRatio(source.devicePixelRatio());
    for (int y = 0; y < copy.height(); ++y)
    {
        const auto* in = reinterpret_cast<const QRgb*>(copy.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < copy.width(); ++x)
        {
            const QRgb p = in[x];
            // The weights add up to 32 and the shift divides by 32, so white stays 255 and pure
            // red gives 2805 >> 5 = 87. As a weighted mean it never exceeds the largest component,
            // which keeps premultiplied pixels valid.
            const int g = (11 * qRed(p) + 16 * qGreen(p) + 5 * qBlue(p)) >> 5;
            out[x] = qRgba(g, g, g, qAlpha(p));
        }
    }
    {
        // The inner block ends this painter before result is drawn below.
        QPainter screen(&result);
        // Screen only lightens: with opaque red, black turns red, white stays white and grey 128
        // becomes (255, 128, 128).
        screen.setCompositionMode(QPainter::CompositionMode_Screen);
        screen.fillRect(result.rect(), colour);
        if (alpha)
        {
            // The fill also coloured the transparent surroundings; DestinationIn scales the result
            // by the copy's alpha and removes that again.
            screen.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            screen.drawImage(0, 0, copy);
        }
    }
    painter.drawImage(position, result);
}

QPixmap QtColorOverlayProvider::requestPixmap(const QString& id, QSize* /*size*/, const QSize& requestedSize)
{
    // "Desaturate(a.png)" splits into the operation "Desaturate" and the single argument "a.png".
    // A missing closing bracket takes the rest of the text.
    const qsizetype open = id.indexOf(QLatin1Char('('));
    const QString operation = open < 0 ? id : id.left(open);
    QString argumentText;
    if (open >= 0)
    {
        const qsizetype close = id.indexOf(QLatin1Char(')'), open + 1);
        argumentText = close < 0 ? id.mid(open + 1) : id.mid(open + 1, close - open - 1);
    }
    // Splitting an empty text still gives one empty string, so args.at(0) below exists even for an
    // id without brackets.
    const QStringList args = argumentText.split(QLatin1Char(','));

    const sOperation* found = nullptr;
    for (const sOperation& o : kOperations)
        if (operation == QLatin1String(o.name))
        {
            found = &o;
            break;
        }
    if (!found)
    {
        LOG_ERROR("Unknown TDImageFX Command '%s'", operation.left(kLoggedNameLength).toLatin1().constData());
        return QPixmap();
    }
    // This check is what lets the fixed argument positions below be read without further tests.
    if (args.size() < found->arguments)
    {
        LOG_ERROR("TDImageFX '%s' needs %d arguments, got %d", found->name, found->arguments, int(args.size()));
        return QPixmap();
    }
    const QString& source = args.at(0);
    if (!InsideResources(source))
    {
        LOG_ERROR("TDImageFX source outside the resources");
        return QPixmap();
    }

    QImage image;
    switch (found->op)
    {
        case eOp::OverlayTable:
        case eOp::OverlayRGBA:
        {
            // The colour is looked up before the raster case leaves, so a table name is entered
            // for raster requests too.
            const QColor colour = found->op == eOp::OverlayTable ? ColourFromTable(args.at(1)) : ColourFrom(args, 1);
            if (!found->vector)
            {
                // Raster artwork comes back as loaded, not coloured.
                image = LoadRaster(source);
                break;
            }
            // Capturing by reference works because LoadVector calls the function before it
            // returns.
            image = LoadVector(source, requestedSize,
                               [&](QPainter& painter, const QImage& rendered)
                               { Colourise(painter, rendered, colour, QPoint(0, 0)); });
            break;
        }
        case eOp::Desaturate:
            image = found->vector ? LoadVector(source, requestedSize) : LoadRaster(source);
            // A failed load arrives here as a null image, goes through untouched and ends as a
            // null pixmap.
            Desaturate(image);
            break;
        case eOp::ColorRGBA:
        case eOp::ColorSrcDst:
            // The colours are read, the artwork comes back as loaded.
            (void)ColourFrom(args, 1);
            if (found->op == eOp::ColorSrcDst)
                (void)ColourFrom(args, 5);
            image = found->vector ? LoadVector(source, requestedSize) : LoadRaster(source);
            break;
    }
    return QPixmap::fromImage(image);
}

void RegisterImageFXSingleton()
{
    // The static initialiser runs once per process, so repeated calls do not register the type
    // again.
    static const bool once = []
    {
        qmlRegisterSingletonType<cQtImageFX>("TDImageFX", 1, 0, "ImageFX",
                                             [](QQmlEngine*, QJSEngine*)
                                             {
                                                 // One object for every engine; no engine deletes it.
                                                 cQtImageFX* fx = cQtImageFX::Instance();
                                                 QJSEngine::setObjectOwnership(fx, QJSEngine::CppOwnership);
                                                 return fx;
                                             });
        return true;
    }();
    (void)once;
}

void AddImageFXProvider(QQmlEngine& engine)
{
    // The engine takes ownership of the provider, so each engine needs a new one.
    engine.addImageProvider(QLatin1String(QtColorOverlayProvider::kProviderId), new QtColorOverlayProvider());
}

// Created on first use under the mutex, so concurrent first calls still get the same object.
cQtImageFX* cQtImageFX::Instance()
{
    static QMutex mutex;
    static cQtImageFX* instance = nullptr;
    QMutexLocker lock(&mutex);
    if (!instance)
        instance = new cQtImageFX;
    return instance;
}

// Reduces a resource URL to the bare path that ResourcePath expects: "qrc:/img/a.svg" becomes
// "img/a.svg". Longer prefixes go first; removing ":/" at the start would leave a stray "qrc"
// behind.
QString cQtImageFX::Source(const QString& inputImageUrl)
{
    QString s = inputImageUrl;
    s.remove(QStringLiteral("qrc://"));
    s.remove(QStringLiteral("qrc:/"));
    s.remove(QStringLiteral(":/"));
    return s;
}

QString cQtImageFX::desaturate(const QString& inputImageUrl) const { return Url("Desaturate", inputImageUrl, {}); }

QString cQtImageFX::desaturateVector(const QString& inputImageUrl) const
{
    return Url("DesaturateVector", inputImageUrl, {});
}

// The numbers go into the URL unchecked; their range is tested in ColourFrom when the image is
// requested.
QString cQtImageFX::colorOverlay(const QString& inputImageUrl, int Red, int Green, int Blue, int Alpha) const
{
    return Url("OverlayFromRGBA", inputImageUrl, {Red, Green, Blue, Alpha});
}
QString cQtImageFX::colorOverlay(const QString& inputImageUrl, int Red, int Green, int Blue) const
{
    // Without an alpha argument the colour is opaque.
    return colorOverlay(inputImageUrl, Red, Green, Blue, 255);
}
QString cQtImageFX::colorOverlay(const QString& inputImageUrl, const QColor& c) const
{
    return colorOverlay(inputImageUrl, c.red(), c.green(), c.blue(), c.alpha());
}

// Here the tint is really painted, through Colourise, provided the request carries a size.
QString cQtImageFX::colorOverlayVector(const QString& inputImageUrl, int Red, int Green, int Blue, int Alpha) const
{
    return Url("OverlayFromRGBAVector", inputImageUrl, {Red, Green, Blue, Alpha});
}
QString cQtImageFX::colorOverlayVector(const QString& inputImageUrl, int Red, int Green, int Blue) const
{
    return colorOverlayVector(inputImageUrl, Red, Green, Blue, 255);
}
QString cQtImageFX::colorOverlayVector(const QString& inputImageUrl, const QColor& c) const
{
    return colorOverlayVector(inputImageUrl, c.red(), c.green(), c.blue(), c.alpha());
}

// The colour becomes part of the URL, although the provider returns this artwork as loaded.
QString cQtImageFX::color(const QString& inputImageUrl, int Red, int Green, int Blue, int Alpha) const
{
    return Url("ColorFromRGBA", inputImageUrl, {Red, Green, Blue, Alpha});
}
QString cQtImageFX::color(const QString& inputImageUrl, int Red, int Green, int Blue) const
{
    return color(inputImageUrl, Red, Green, Blue, 255);
}
QString cQtImageFX::color(const QString& inputImageUrl, const QColor& c) const
{
    return color(inputImageUrl, c.red(), c.green(), c.blue(), c.alpha());
}

QString cQtImageFX::colorVector(const QString& inputImageUrl, int Red, int Green, int Blue, int Alpha) const
{
    return Url("ColorFromRGBAVector", inputImageUrl, {Red, Green, Blue, Alpha});
}
QString cQtImageFX::colorVector(const QString& inputImageUrl, int Red, int Green, int Blue) const
{
    return colorVector(inputImageUrl, Red, Green, Blue, 255);
}
QString cQtImageFX::colorVector(const QString& inputImageUrl, const QColor& c) const
{
    return colorVector(inputImageUrl, c.red(), c.green(), c.blue(), c.alpha());
}

// The order matters: s fills arguments 1 to 4 and d arguments 5 to 8, the positions at which
// requestPixmap reads the two colours.
QString cQtImageFX::colorReplace(const QString& inputImageUrl, const QColor& s, const QColor& d) const
{
    return Url("ColorFrom_SrcDst", inputImageUrl,
               {s.red(), s.green(), s.blue(), s.alpha(), d.red(), d.green(), d.blue(), d.alpha()});
}

QString cQtImageFX::colorReplaceVector(const QString& inputImageUrl, const QColor& s, const QColor& d) const
{
    return Url("ColorFrom_SrcDstVector", inputImageUrl,
               {s.red(), s.green(), s.blue(), s.alpha(), d.red(), d.green(), d.blue(), d.alpha()});
}

// Paints every pixel that is not fully transparent pure red and keeps its alpha, which leaves a
// red silhouette of the image. The image is passed by value and scanLine detaches it, so the
// caller's pixels do not change.
QPixmap cQtImageFX::blurImage(QImage inputImage) const
{
    // qRgba builds non-premultiplied values, which must match the format they are written into.
    if (inputImage.format() != QImage::Format_ARGB32)
        inputImage = inputImage.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < inputImage.height(); ++y)
    {
        auto* line = reinterpret_cast<QRgb*>(inputImage.scanLine(y));
        for (int x = 0; x < inputImage.width(); ++x)
            if (qAlpha(line[x]) >= 1)
                line[x] = qRgba(255, 0, 0, qAlpha(line[x]));
    }
    return QPixmap::fromImage(inputImage);
}
