// The "TDImageFX" URLs built by the ImageFX singleton and the pixmaps the
// provider makes of them from the tests' own artwork.
#include <QImage>
#include <QPixmap>
#include <QTest>

#include "metering/imagefx/imagefx.h"
#include "support/logcapture.h"

// Checks both ends of an image request: the URL text that the cQtImageFX singleton builds, and the
// pixmap that the provider makes from the id part of such a URL. Most image tests go through
// Request(), which turns the pixmap into an image with plain ARGB pixels, so that colours can be
// compared exactly. The refusals call the provider directly, because they also look at the log.
// All tests share one provider, and the colour table behind it keeps what a request adds, so a
// colour name meant to be unknown must not be used by an earlier test.
class tst_imagefx : public QObject
{
    Q_OBJECT

    QtColorOverlayProvider provider;

    // Returns a null image when the provider returns a null pixmap, which some tests rely on. An
    // empty size means that the caller asks for no particular size.
    QImage Request(const QString& id, const QSize& size = QSize())
    {
        // An impossible size as a marker: the provider is expected to leave the caller's size
        // variable alone, and any write to it would show.
        QSize untouched(-7, -7);
        const QPixmap pixmap = provider.requestPixmap(id, &untouched, size);
        // QCOMPARE leaves the function with a plain return when it fails, which does not compile
        // in a function that returns an image. The lambda gives it a void function to leave.
        [&] { QCOMPARE(untouched, QSize(-7, -7)); }();
        return pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    }

private slots:
    // The URLs are built while the table is filled, so urls() only has to compare two strings.
    void urls_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("expected");
        cQtImageFX* fx = cQtImageFX::Instance();
        const QColor c(10, 20, 30, 40);
        const QColor d(50, 60, 70, 80);
        QTest::newRow("desaturate") << fx->desaturate("qrc:/Peak_Graph") << "image://TDImageFX/Desaturate(Peak_Graph)";
        QTest::newRow("desaturate vector")
            << fx->desaturateVector(":/Art/Knob") << "image://TDImageFX/DesaturateVector(Art/Knob)";
        // Without an alpha argument the URL gets 255, fully opaque.
        QTest::newRow("overlay rgb") << fx->colorOverlay("qrc:/Src", 1, 2, 3)
                                     << "image://TDImageFX/OverlayFromRGBA(Src,1,2,3,255)";
        QTest::newRow("overlay rgba") << fx->colorOverlay("Src", 1, 2, 3, 4)
                                      << "image://TDImageFX/OverlayFromRGBA(Src,1,2,3,4)";
        // A QColor brings its own alpha, 40 here, and not the default of 255.
        QTest::newRow("overlay colour") << fx->colorOverlay("Src", c)
                                        << "image://TDImageFX/OverlayFromRGBA(Src,10,20,30,40)";
        QTest::newRow("overlay vector") << fx->colorOverlayVector("qrc:/RadialBalanceMeter", 223, 223, 0)
                                        << "image://TDImageFX/OverlayFromRGBAVector(RadialBalanceMeter,223,223,0,255)";
        QTest::newRow("overlay vector colour")
            << fx->colorOverlayVector("Src", c) << "image://TDImageFX/OverlayFromRGBAVector(Src,10,20,30,40)";
        QTest::newRow("colour") << fx->color("Src", 1, 2, 3) << "image://TDImageFX/ColorFromRGBA(Src,1,2,3,255)";
        // An alpha of 0 given by the caller must be kept and not be mistaken for a missing one.
        QTest::newRow("colour vector") << fx->colorVector("Src", 1, 2, 3, 0)
                                       << "image://TDImageFX/ColorFromRGBAVector(Src,1,2,3,0)";
        // The colour to be replaced comes first and the new colour second, each as red, green,
        // blue and alpha.
        QTest::newRow("replace") << fx->colorReplace("Src", c, d)
                                 << "image://TDImageFX/ColorFrom_SrcDst(Src,10,20,30,40,50,60,70,80)";
        QTest::newRow("replace vector") << fx->colorReplaceVector("Src", c, d)
                                        << "image://TDImageFX/ColorFrom_SrcDstVector(Src,10,20,30,40,50,60,70,80)";
        // Resource prefixes are taken out at the front and also in the middle of the text. The
        // plain slash after the a is not part of a prefix and stays.
        QTest::newRow("every prefix removed")
            << fx->desaturate("qrc://a/qrc:/b:/c") << "image://TDImageFX/Desaturate(a/bc)";
    }
    void urls()
    {
        QFETCH(QString, url);
        QFETCH(QString, expected);
        QCOMPARE(url, expected);
    }

    void singletonIsOneObject() { QCOMPARE(cQtImageFX::Instance(), cQtImageFX::Instance()); }

    void desaturateAveragesAndKeepsAlpha()
    {
        const QImage image = Request("Desaturate(ImageFXTestPixels)");
        QCOMPARE(image.size(), QSize(2, 2));
        QCOMPARE(image.pixel(0, 0), qRgba(255, 255, 255, 255));
        // The source pixel is (1, 1, 0) with alpha 200. Its average, 2 / 3, is cut to 0 and not
        // rounded to 1, and the alpha passes through unchanged.
        QCOMPARE(image.pixel(1, 0), qRgba(0, 0, 0, 200));
        QCOMPARE(image.pixel(1, 1), qRgba(0, 0, 0, 255));
    }

    // An id that lacks its closing bracket is still accepted: everything after the opening one is
    // the source.
    void idWithoutCloseTakesTheRest()
    {
        QCOMPARE(Request("Desaturate(ImageFXTestPixels").pixel(0, 0), qRgba(255, 255, 255, 255));
    }

    void vectorOverlayColoursTheShapeOnly()
    {
        const QImage image = Request("OverlayFromRGBAVector(ImageFXTestShape,223,223,0,255)", QSize(10, 10));
        QCOMPARE(image.size(), QSize(10, 10));
        // The overlay screens the artwork with the colour. On black artwork that gives exactly the
        // overlay colour, and the places outside the shape keep alpha 0.
        QCOMPARE(image.pixel(5, 5), qRgba(223, 223, 0, 255));
        QCOMPARE(image.pixel(3, 6), qRgba(223, 223, 0, 255));
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(image.pixel(9, 9)), 0);
        // Twice the requested size: the shape is stretched.
        QCOMPARE(Request("OverlayFromRGBAVector(ImageFXTestShape,0,0,0,255)", QSize(20, 20)).size(), QSize(20, 20));
    }

    void ourOwnArtworkIsCompiledIn()
    {
        // The artwork is drawn in grey 110: black leaves it as it is, the
        // lit colour screens it to 110 + 223 - 110 * 223 / 255 = 237.
        const QImage image = Request("OverlayFromRGBAVector(RadialBalanceMeter,223,223,0,255)", QSize(160, 40));
        QCOMPARE(image.size(), QSize(160, 40));
        QCOMPARE(image.pixel(80, 12), qRgba(237, 237, 110, 255));  // the centre mark
        QCOMPARE(qAlpha(image.pixel(80, 36)), 0);
        // The same artwork with a black overlay: screening with 0 adds nothing, so the grey 110
        // remains. In the lit image above, blue stays at 110 for the same reason, as its overlay
        // value is 0.
        const QImage rest = Request("OverlayFromRGBAVector(RadialBalanceMeter,0,0,0,255)", QSize(160, 40));
        QCOMPARE(rest.pixel(80, 12), qRgba(110, 110, 110, 255));
        QCOMPARE(qAlpha(rest.pixel(80, 36)), 0);
    }

    // A vector source is drawn at the requested size, so without one the result is a null image.
    void vectorWithoutSizeIsEmpty() { QVERIFY(Request("DesaturateVector(ImageFXTestShape)").isNull()); }

    void tableColours()
    {
        QVERIFY(QtColorOverlayProvider::ColourTableHas("red"));
        QCOMPARE(QtColorOverlayProvider::ColourFromTable("mybluecolor"), QColor(0, 0, 255));
        const QImage image = Request("OverlayFromColorTableVector(ImageFXTestShape,green)", QSize(10, 10));
        QCOMPARE(image.pixel(5, 5), qRgba(0, 255, 0, 255));

        // Asking whether a name is in the table must not add it. The request after this does add
        // it, so the table then has the name, but with an invalid colour.
        QVERIFY(!QtColorOverlayProvider::ColourTableHas("mauve"));
        Request("OverlayFromColorTableVector(ImageFXTestShape,mauve)", QSize(10, 10));
        QVERIFY(QtColorOverlayProvider::ColourTableHas("mauve"));
        QVERIFY(!QtColorOverlayProvider::ColourFromTable("mauve").isValid());
    }

    // For these operations the provider hands back the loaded raster with its pixels unchanged,
    // whatever the colour arguments say. The last row shows that values such as 300, -1 or x do
    // not cause a refusal; only the number of arguments is checked.
    void openOperationsReturnTheLoadedImage_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("raster overlay") << "OverlayFromRGBA(ImageFXTestPixels,9,9,9,255)";
        QTest::newRow("table raster overlay") << "OverlayFromColorTable(ImageFXTestPixels,red)";
        QTest::newRow("colour") << "ColorFromRGBA(ImageFXTestPixels,9,9,9,255)";
        QTest::newRow("replace") << "ColorFrom_SrcDst(ImageFXTestPixels,1,2,3,4,5,6,7,8)";
        QTest::newRow("colour out of range") << "ColorFromRGBA(ImageFXTestPixels,300,-1,x,255)";
    }
    void openOperationsReturnTheLoadedImage()
    {
        QFETCH(QString, id);
        const QImage image = Request(id);
        QCOMPARE(image.pixel(0, 0), qRgba(255, 255, 255, 255));
        QCOMPARE(image.pixel(1, 0), qRgba(1, 1, 0, 200));
    }

    void refusedRequests_data()
    {
        // An empty second column means that the request fails without a word in the log, so the
        // test then demands that no line was written at all.
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("logged");
        QTest::newRow("unknown operation") << "Sharpen(ImageFXTestPixels)"
                                           << "Unknown TDImageFX Command 'Sharpen'";
        // The whole id is the operation, with an empty source.
        QTest::newRow("no bracket is the operation") << "Desaturate"
                                                     << "";
        QTest::newRow("whole id without bracket") << "Blur"
                                                  << "Unknown TDImageFX Command 'Blur'";
        QTest::newRow("case matters") << "desaturate(ImageFXTestPixels)"
                                      << "Unknown TDImageFX Command 'desaturate'";
        // The source counts as an argument, so the shape and two numbers make 3 of the 5 needed.
        QTest::newRow("too few colour arguments") << "OverlayFromRGBAVector(ImageFXTestShape,1,2)"
                                                  << "needs 5 arguments, got 3";
        QTest::newRow("too few replace arguments") << "ColorFrom_SrcDst(ImageFXTestPixels,1,2,3,4)"
                                                   << "needs 9 arguments, got 5";
        QTest::newRow("no table name") << "OverlayFromColorTable(ImageFXTestPixels)"
                                       << "needs 2 arguments, got 1";
        QTest::newRow("step out of the resources") << "Desaturate(../ImageFXTestPixels)"
                                                   << "source outside the resources";
        // The path goes down one step and up two, so it ends above its starting point although it
        // does not begin with dots.
        QTest::newRow("step out further down") << "Desaturate(a/../../etc/passwd)"
                                               << "source outside the resources";
        QTest::newRow("missing source") << "Desaturate(NoSuchArtwork)"
                                        << "";
        QTest::newRow("missing vector source") << "DesaturateVector(NoSuchArtwork)"
                                               << "";
    }
    void refusedRequests()
    {
        QFETCH(QString, id);
        QFETCH(QString, logged);
        LogCapture log;
        // The size pointer is null here, which the provider has to accept.
        QVERIFY(provider.requestPixmap(id, nullptr, QSize(10, 10)).isNull());
        if (logged.isEmpty())
            QCOMPARE(log.lines(), QStringList());
        else
            QCOMPARE(log.count(logged), 1);
    }

    void overlongOperationNameIsCut()
    {
        LogCapture log;
        provider.requestPixmap(QString(5000, QLatin1Char('x')) + "(a)", nullptr, QSize());
        QCOMPARE(log.lines().size(), 1);
        QVERIFY(log.lines().first().contains(QString(64, QLatin1Char('x')) + "'"));
    }

    // Calls blurImage() directly, since the provider knows no Blur operation. A pixel with alpha 0
    // stays invisible, and one with alpha 7 turns pure red and keeps its alpha.
    void blurMakesVisiblePixelsRed()
    {
        QImage in(2, 1, QImage::Format_ARGB32);
        in.setPixel(0, 0, qRgba(1, 2, 3, 0));
        in.setPixel(1, 0, qRgba(1, 2, 3, 7));
        const QImage out = cQtImageFX::Instance()->blurImage(in).toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(qAlpha(out.pixel(0, 0)), 0);
        QCOMPARE(qRed(out.pixel(1, 0)), 255);
        QCOMPARE(qGreen(out.pixel(1, 0)), 0);
        QCOMPARE(qAlpha(out.pixel(1, 0)), 7);
    }
};

// QPixmap needs a GUI application.
QTEST_MAIN(tst_imagefx)
#include "tst_imagefx.moc"
