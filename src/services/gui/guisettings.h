// The window's scaling and the layout metrics derived from it: the main
// document writes the width and height factors when the window's size
// changes; every page sizes its buttons, gaps and fonts from these
// properties.  One object for the whole program (QML singleton
// "GuiSettings").  GUI thread only.
#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantMap>

class QJSEngine;
class QQmlEngine;
#include <QQuickWindow>
// Declared ahead because cFontSettings holds a pointer to it; the code that calls into it is in
// the .cpp file, where the full type is known.
class cGuiSettings;

// Pixel sizes of the fonts: the size-based ones follow the smaller of the
// two factors, the width- and height-centric ones their own factor.
class cFontSettings : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int verySmallPixelSize READ verySmallPixelSize NOTIFY verySmallPixelSizeChanged)
    Q_PROPERTY(int smallPixelSize READ smallPixelSize NOTIFY smallPixelSizeChanged)
    Q_PROPERTY(int smallerThanNormalPixelSize READ smallerThanNormalPixelSize NOTIFY smallerThanNormalPixelSizeChanged)
    Q_PROPERTY(int normalPixelSize READ normalPixelSize NOTIFY normalPixelSizeChanged)
    Q_PROPERTY(int largePixelSize READ largePixelSize NOTIFY largePixelSizeChanged)
    Q_PROPERTY(int veryLargePixelSize READ veryLargePixelSize NOTIFY veryLargePixelSizeChanged)
    Q_PROPERTY(int smallWidthCentricPixelSize READ smallWidthCentricPixelSize NOTIFY smallWidthCentricPixelSizeChanged)
    Q_PROPERTY(
        int normalWidthCentricPixelSize READ normalWidthCentricPixelSize NOTIFY normalWidthCentricPixelSizeChanged)
    Q_PROPERTY(int largeWidthCentricPixelSize READ largeWidthCentricPixelSize NOTIFY largeWidthCentricPixelSizeChanged)
    Q_PROPERTY(
        int smallHeightCentricPixelSize READ smallHeightCentricPixelSize NOTIFY smallHeightCentricPixelSizeChanged)
    Q_PROPERTY(
        int normalHeightCentricPixelSize READ normalHeightCentricPixelSize NOTIFY normalHeightCentricPixelSizeChanged)
    Q_PROPERTY(
        int largeHeightCentricPixelSize READ largeHeightCentricPixelSize NOTIFY largeHeightCentricPixelSizeChanged)
    Q_PROPERTY(QString normalFamily READ normalFamily WRITE setNormalFamily NOTIFY normalFamilyChanged)
    Q_PROPERTY(QString digitalFamily READ digitalFamily WRITE setDigitalFamily NOTIFY digitalFamilyChanged)

public:
    // Pixel sizes at factor 1.0. With the largest accepted factor, 100, the biggest becomes 4800,
    // well inside an int.
    static constexpr int kVerySmallBase = 16;
    static constexpr int kSmallBase = 18;
    static constexpr int kNormalBase = 28;
    static constexpr int kLargeBase = 36;
    static constexpr int kVeryLargeBase = 48;

    // The parent owns this object and must not be null: UpdateSizes reads the factors through it
    // without a test.
    explicit cFontSettings(cGuiSettings* parent);

    // The size getters answer stored values, which only UpdateSizes changes; reading one computes
    // nothing.
    int verySmallPixelSize() const { return mVerySmall; }
    int smallPixelSize() const { return mSmall; }
    int smallerThanNormalPixelSize() const { return mSmallerThanNormal; }
    int normalPixelSize() const { return mNormal; }
    int largePixelSize() const { return mLarge; }
    int veryLargePixelSize() const { return mVeryLarge; }
    int smallWidthCentricPixelSize() const { return mSmallWidth; }
    int normalWidthCentricPixelSize() const { return mNormalWidth; }
    int largeWidthCentricPixelSize() const { return mLargeWidth; }
    int smallHeightCentricPixelSize() const { return mSmallHeight; }
    int normalHeightCentricPixelSize() const { return mNormalHeight; }
    int largeHeightCentricPixelSize() const { return mLargeHeight; }
    QString normalFamily() const { return mNormalFamily; }
    QString digitalFamily() const { return mDigitalFamily; }
    // Setting the present family again emits nothing. The families and the sizes do not affect
    // each other.
    void setNormalFamily(const QString& family);
    void setDigitalFamily(const QString& family);

    // The factor the size-based sizes were last computed with.
    double FontScalingFactor() const { return mFontScalingFactor; }

    // Recomputes the sizes from the GUI settings' two factors.
    void UpdateSizes();

signals:
    // Each size has its own signal, sent only when the truncated pixel size changes. Going from
    // factor 1.0 to 1.01 turns 48 into 48.48, which is still 48, so none of the size signals is
    // sent.
    void verySmallPixelSizeChanged();
    void smallPixelSizeChanged();
    void smallerThanNormalPixelSizeChanged();
    void normalPixelSizeChanged();
    void largePixelSizeChanged();
    void veryLargePixelSizeChanged();
    void smallWidthCentricPixelSizeChanged();
    void normalWidthCentricPixelSizeChanged();
    void largeWidthCentricPixelSizeChanged();
    void smallHeightCentricPixelSizeChanged();
    void normalHeightCentricPixelSizeChanged();
    void largeHeightCentricPixelSizeChanged();
    void normalFamilyChanged();
    void digitalFamilyChanged();
    // Sent after the size-based sizes are updated, even if none of them moved by a whole pixel.
    // The width- and height-centric sizes are recomputed only after it.
    void FontScalingFactorChanged();
    // Declared for QML documents that name them; never emitted.
    void widthScalingFactorChanged();
    void heightScalingFactorChanged();

private:
    // Must match the factor behind the initial sizes below: UpdateSizes skips the size-based group
    // when the new factor equals this one.
    double mFontScalingFactor = 1.0;
    QString mNormalFamily = QStringLiteral("Arial");
    // Empty until setDigitalFamily is called.
    QString mDigitalFamily;
    // The same object as the QObject parent; not owned here.
    cGuiSettings* mGuiSettings;
    // The initial sizes are the bases at factor 1.0, so the object is consistent before
    // UpdateSizes has ever run.
    int mVerySmall = kVerySmallBase;
    int mSmall = kSmallBase;
    // Integer mean of the two bases: (18 + 28) / 2 = 23. UpdateSizes scales this mean, not the two
    // sizes already scaled.
    int mSmallerThanNormal = (kSmallBase + kNormalBase) / 2;
    int mNormal = kNormalBase;
    int mLarge = kLargeBase;
    int mVeryLarge = kVeryLargeBase;
    int mSmallWidth = kSmallBase;
    int mNormalWidth = kNormalBase;
    int mLargeWidth = kLargeBase;
    int mSmallHeight = kSmallBase;
    int mNormalHeight = kNormalBase;
    int mLargeHeight = kLargeBase;
};

// Holds the two factors and the sizes derived from them. The derived properties have no WRITE, so
// they change only through the factor setters; once a setter has returned, each size matches its
// current factor. The navigation bar position and the flags are stored and announced, and no size
// here depends on them.
class cGuiSettings : public QObject
{
    Q_OBJECT
    Q_PROPERTY(
        double widthScalingFactor READ widthScalingFactor WRITE setWidthScalingFactor NOTIFY widthScalingFactorChanged)
    Q_PROPERTY(double heightScalingFactor READ heightScalingFactor WRITE setHeightScalingFactor NOTIFY
                   heightScalingFactorChanged)
    Q_PROPERTY(double navBarY READ navBarY WRITE setNavBarY NOTIFY navBarYChanged)
    Q_PROPERTY(bool metersEnabled READ metersEnabled WRITE setMetersEnabled NOTIFY metersEnabledChanged)
    Q_PROPERTY(double stateTransitionTime READ stateTransitionTime CONSTANT)
    Q_PROPERTY(bool desktopMode READ desktopMode CONSTANT)
    Q_PROPERTY(cFontSettings* fontSettings READ fontSettings CONSTANT)
    Q_PROPERTY(QColor panelColor READ panelColor CONSTANT)
    Q_PROPERTY(int buttonHeight READ buttonHeight NOTIFY buttonHeightChanged)
    Q_PROPERTY(int buttonWidth READ buttonWidth NOTIFY buttonWidthChanged)
    Q_PROPERTY(int verticalGap READ verticalGap NOTIFY verticalGapChanged)
    Q_PROPERTY(int horizontalGap READ horizontalGap NOTIFY horizontalGapChanged)
    Q_PROPERTY(int fixedGap READ fixedGap NOTIFY fixedGapChanged)
    Q_PROPERTY(bool isPortrait READ isPortrait WRITE setIsPortrait NOTIFY isPortraitChanged)
    Q_PROPERTY(bool isFaderTest READ isFaderTest WRITE setIsFaderTest NOTIFY isFaderTestChanged)

public:
    // Sizes at factor 1.0: the height follows the height factor, the width follows the width
    // factor.
    static constexpr int kButtonHeight = 70;
    static constexpr int kButtonWidth = 200;
    // One base for both gaps, which differ only through their factors.
    static constexpr int kGap = 10;

    // The QML singleton's provider: the one object, created on first use
    // (no parent; the engine that asked first owns it).
    static cGuiSettings* QmlInstance(QQmlEngine* engine = nullptr, QJSEngine* scriptEngine = nullptr);

    // An object made this way is not the shared one: QmlInstance does not know it and creates its
    // own.
    cGuiSettings();
    // Clears the shared pointer if it refers to this object, after which QmlInstance would create
    // a new one.
    ~cGuiSettings() override;

    double widthScalingFactor() const { return mWidthScalingFactor; }
    double heightScalingFactor() const { return mHeightScalingFactor; }
    double navBarY() const { return mNavBarY; }
    bool metersEnabled() const { return mMetersEnabled; }
    double stateTransitionTime() const { return mStateTransitionTime; }
    bool desktopMode() const { return true; }
    // Set once in the constructor and not replaced afterwards, as CONSTANT promises to QML. The
    // object stays owned by this one.
    cFontSettings* fontSettings() const { return mFontSettings; }
    // White at alpha 12 of 255, roughly 5 percent opaque.
    QColor panelColor() const { return QColor(255, 255, 255, 12); }
    int buttonHeight() const { return mButtonHeight; }
    int buttonWidth() const { return mButtonWidth; }
    int verticalGap() const { return mVerticalGap; }
    int horizontalGap() const { return mHorizontalGap; }
    // Computed at each read rather than stored: a height factor of 0.8 and a width factor of 1.2
    // give gaps of 8 and 12, so this answers 8.
    int fixedGap() const { return qMin(mVerticalGap, mHorizontalGap); }
    bool isPortrait() const { return mIsPortrait; }
    bool isFaderTest() const { return mIsFaderTest; }

    // Takes finite values from 0 to 100; others are logged and the old factor stays. A factor of 0
    // is valid and makes its sizes 0. Changing both factors takes two calls, with a mixed state
    // between them: from 1.0 to 2.0 each, the size-based fonts stay unchanged after the first call
    // and double after the second.
    void setWidthScalingFactor(double factor);
    void setHeightScalingFactor(double factor);
    // Taken as it is, without the range check of the factors.
    void setNavBarY(double y);
    void setMetersEnabled(bool enabled);
    void setIsPortrait(bool portrait);
    void setIsFaderTest(bool test);

    // "left", "top", "right" and "bottom", each 0: no window here has
    // cut-outs.
    Q_INVOKABLE QVariantMap safeAreaMargins(QQuickWindow* window);

    // The product rounded half away from zero.
    static int Scaled(int base, double factor);

signals:
    void widthScalingFactorChanged();
    void heightScalingFactorChanged();
    void navBarYChanged();
    void metersEnabledChanged();
    // Declared for QML documents that name it; never emitted.
    void stateTransitionTimeChanged();
    // Sent when the rounded size changes, not with each new factor: 70 x 1.005 = 70.35 stays 70,
    // so the button height is not announced.
    void buttonHeightChanged();
    void buttonWidthChanged();
    void verticalGapChanged();
    void horizontalGapChanged();
    void fixedGapChanged();
    void isPortraitChanged();
    void isFaderTestChanged();

private:
    double mWidthScalingFactor = 1.0;
    double mHeightScalingFactor = 1.0;
    double mNavBarY = 0.0;
    // Const, so that the CONSTANT property cannot change behind a QML binding.
    const double mStateTransitionTime = 0.25;
    bool mMetersEnabled = true;
    bool mIsPortrait = false;
    bool mIsFaderTest = false;
    // The constructor computes these four again with Scaled at factor 1.0, which gives the same
    // values.
    int mButtonHeight = kButtonHeight;
    int mButtonWidth = kButtonWidth;
    int mVerticalGap = kGap;
    int mHorizontalGap = kGap;
    // A child of this object, so QObject deletes it.
    cFontSettings* mFontSettings;
};
