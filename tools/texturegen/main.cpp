// texturegen <folder>: writes the textures of the scene-graph items as PNG
// files into the folder (created when missing):
//   SolidColor.png      64 x 64 opaque white, RGB without alpha, so a
//                       material built on it does not blend;
//   RTABarGradient.png  64 x 64 RGBA, fully opaque: the top-left 32 x 32
//                       quarter shades a bar from grey 168 at the left edge
//                       up to 242 a quarter of the way across and down to
//                       187 at its right edge, the same on every row; the
//                       rest is white.
#include <QColor>
#include <QDir>
#include <QImage>
#include <QString>
#include <cmath>
#include <cstdio>

namespace
{

constexpr int kSize = 64;
constexpr int kBar = 32;  // the shaded quarter
constexpr int kPeak = 8;  // where the shading is brightest
constexpr double kPi = 3.14159265358979323846;

// Grey level of column x of the bar: a quarter sine up from 168 to 242, then
// a quarter cosine down to 187 at the last column.
int BarGrey(int x)
{
    if (x <= kPeak)
        return int(std::lround(168.0 + 74.0 * std::sin(kPi / 2.0 * x / kPeak)));
    const double t = double(x - kPeak) / double(kBar - 1 - kPeak);
    return int(std::lround(242.0 - 55.0 * (1.0 - std::cos(kPi / 2.0 * t))));
}

bool Save(const QImage& image, const QString& path)
{
    if (image.save(path, "PNG"))
        return true;
    std::fprintf(stderr, "texturegen: cannot write %s\n", qPrintable(path));
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder))
    {
        std::fprintf(stderr, "texturegen: cannot create %s\n", argv[1]);
        return 1;
    }

    QImage solid(kSize, kSize, QImage::Format_RGB888);
    solid.fill(Qt::white);

    QImage gradient(kSize, kSize, QImage::Format_ARGB32);
    gradient.fill(Qt::white);
    for (int x = 0; x < kBar; ++x)
    {
        const int g = BarGrey(x);
        for (int y = 0; y < kBar; ++y)
            gradient.setPixel(x, y, qRgba(g, g, g, 255));
    }

    const bool ok = Save(solid, folder + QStringLiteral("/SolidColor.png")) &&
                    Save(gradient, folder + QStringLiteral("/RTABarGradient.png"));
    return ok ? 0 : 1;
}
