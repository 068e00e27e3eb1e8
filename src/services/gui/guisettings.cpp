/*
 * Turns two window scaling factors into pixel sizes and announces the ones that changed. A factor
 * setter checks the value, stores and signals it, lets cFontSettings::UpdateSizes read both
 * factors back, and then recomputes its own button size and gap. Fonts are truncated while buttons
 * and gaps are rounded. The mutex guards only the pointer to the shared object, not the object's
 * fields.
 */
#include "services/gui/guisettings.h"

#include <QMutex>
#include <QMutexLocker>
#include <QtMath>

#include <cmath>

#include "protocol/wire/log.h"

namespace
{

QMutex gGuiSettingsMutex;
cGuiSettings* gGuiSettings = nullptr;

// The factors are window size over design size. Anything outside this range
// comes from a broken caller and would overflow the derived pixel sizes.
constexpr double kMaxScalingFactor = 100.0;

bool AcceptedFactor(double factor, const char* which)
{
    // Both limits are accepted; NaN and infinity fail isfinite. The caller keeps its previous
    // factor after a refusal.
    if (std::isfinite(factor) && factor >= 0.0 && factor <= kMaxScalingFactor)
        return true;
    LOG_ERROR("%s scaling factor %g refused (0 ... %g)", which, factor, kMaxScalingFactor);
    return false;
}

// Truncated toward zero, as the font sizes are.
int Truncated(int base, double factor) { return int(base * factor); }

// Stores the value and emits the signal when it changed.
template <class Owner, class Signal>
void Update(Owner* owner, int& field, int value, Signal signal)
{
    if (field == value)
        return;
    // Stored before the signal, so that a handler reading the getter sees the new size.
    field = value;
    emit(owner->*signal)();
}

}  // namespace

// --- cFontSettings ---------------------------------------------------------

cFontSettings::cFontSettings(cGuiSettings* parent) : QObject(parent), mGuiSettings(parent) {}

void cFontSettings::setNormalFamily(const QString& family)
{
    if (family == mNormalFamily)
        return;
    mNormalFamily = family;
    emit normalFamilyChanged();
}

void cFontSettings::setDigitalFamily(const QString& family)
{
    if (family == mDigitalFamily)
        return;
    mDigitalFamily = family;
    emit digitalFamilyChanged();
}

void cFontSettings::UpdateSizes()
{
    // Example: width 1.5 and height 0.5 give f = 0.5, so the normal font is 14 and
    // smallerThanNormal is 23 x 0.5 = 11.5, cut to 11. The normal width-centric size becomes 42
    // and the height-centric one 14.
    const double w = mGuiSettings->widthScalingFactor();
    const double h = mGuiSettings->heightScalingFactor();
    const double f = qMin(w, h);
    if (f != mFontScalingFactor)
    {
        mFontScalingFactor = f;
        Update(this, mVerySmall, Truncated(kVerySmallBase, f), &cFontSettings::verySmallPixelSizeChanged);
        Update(this, mSmall, Truncated(kSmallBase, f), &cFontSettings::smallPixelSizeChanged);
        Update(this, mSmallerThanNormal, Truncated((kSmallBase + kNormalBase) / 2, f),
               &cFontSettings::smallerThanNormalPixelSizeChanged);
        Update(this, mNormal, Truncated(kNormalBase, f), &cFontSettings::normalPixelSizeChanged);
        Update(this, mLarge, Truncated(kLargeBase, f), &cFontSettings::largePixelSizeChanged);
        Update(this, mVeryLarge, Truncated(kVeryLargeBase, f), &cFontSettings::veryLargePixelSizeChanged);
        emit FontScalingFactorChanged();
    }
    // Outside the test above, because a change of the larger factor leaves f alone but still moves
    // that factor's own sizes.
    Update(this, mSmallWidth, Truncated(kSmallBase, w), &cFontSettings::smallWidthCentricPixelSizeChanged);
    Update(this, mNormalWidth, Truncated(kNormalBase, w), &cFontSettings::normalWidthCentricPixelSizeChanged);
    Update(this, mLargeWidth, Truncated(kLargeBase, w), &cFontSettings::largeWidthCentricPixelSizeChanged);
    Update(this, mSmallHeight, Truncated(kSmallBase, h), &cFontSettings::smallHeightCentricPixelSizeChanged);
    Update(this, mNormalHeight, Truncated(kNormalBase, h), &cFontSettings::normalHeightCentricPixelSizeChanged);
    Update(this, mLargeHeight, Truncated(kLargeBase, h), &cFontSettings::largeHeightCentricPixelSizeChanged);
}

// --- cGuiSettings ----------------------------------------------------------

cGuiSettings* cGuiSettings::QmlInstance(QQmlEngine*, QJSEngine*)
{
    // Held over both the test and the creation, so two first calls cannot make two objects. QMutex
    // is not recursive: the constructor, which runs under this lock, must not call QmlInstance.
    QMutexLocker lock(&gGuiSettingsMutex);
    if (!gGuiSettings)
        gGuiSettings = new cGuiSettings();
    return gGuiSettings;
}

cGuiSettings::cGuiSettings() : mFontSettings(new cFontSettings(this))
{
    mButtonHeight = Scaled(kButtonHeight, mHeightScalingFactor);
    mButtonWidth = Scaled(kButtonWidth, mWidthScalingFactor);
    mVerticalGap = Scaled(kGap, mHeightScalingFactor);
    mHorizontalGap = Scaled(kGap, mWidthScalingFactor);
}

cGuiSettings::~cGuiSettings()
{
    QMutexLocker lock(&gGuiSettingsMutex);
    // An object made directly, without QmlInstance, must not clear the shared pointer when it
    // goes.
    if (gGuiSettings == this)
        gGuiSettings = nullptr;
}

int cGuiSettings::Scaled(int base, double factor)
{
    const double product = base * factor;
    // The largest double below one half: a product just under .5 stays below.
    constexpr double kHalf = 0.49999999999999994;
    // The cast truncates, so nearly a half is added first: 70 x 0.75 = 52.5 gives 53, and -12.5
    // gives -13. Adding exactly 0.5 to 0.49999999999999994 would round up to 1.0 and answer 1
    // instead of 0.
    return int(product < 0 ? product - kHalf : product + kHalf);
}

void cGuiSettings::setWidthScalingFactor(double factor)
{
    if (factor == mWidthScalingFactor || !AcceptedFactor(factor, "Width"))
        return;
    mWidthScalingFactor = factor;
    emit widthScalingFactorChanged();
    // Must follow the store, since UpdateSizes reads the factor through the getter. Handlers of
    // widthScalingFactorChanged run before this and still find the old derived sizes.
    mFontSettings->UpdateSizes();
    Update(this, mButtonWidth, Scaled(kButtonWidth, factor), &cGuiSettings::buttonWidthChanged);
    const int gap = Scaled(kGap, factor);
    // fixedGap depends on both gaps, so it is announced with either, even when the smaller one
    // stays: a width factor of 2.0 beside a height factor of 1.0 makes this gap 20 while fixedGap
    // remains 10.
    if (gap != mHorizontalGap)
    {
        mHorizontalGap = gap;
        emit horizontalGapChanged();
        emit fixedGapChanged();
    }
}

void cGuiSettings::setHeightScalingFactor(double factor)
{
    if (factor == mHeightScalingFactor || !AcceptedFactor(factor, "Height"))
        return;
    mHeightScalingFactor = factor;
    emit heightScalingFactorChanged();
    mFontSettings->UpdateSizes();
    Update(this, mButtonHeight, Scaled(kButtonHeight, factor), &cGuiSettings::buttonHeightChanged);
    const int gap = Scaled(kGap, factor);
    if (gap != mVerticalGap)
    {
        mVerticalGap = gap;
        emit verticalGapChanged();
        emit fixedGapChanged();
    }
}

void cGuiSettings::setNavBarY(double y)
{
    if (y == mNavBarY)
        return;
    mNavBarY = y;
    emit navBarYChanged();
}

void cGuiSettings::setMetersEnabled(bool enabled)
{
    if (enabled == mMetersEnabled)
        return;
    mMetersEnabled = enabled;
    emit metersEnabledChanged();
}

void cGuiSettings::setIsPortrait(bool portrait)
{
    if (portrait == mIsPortrait)
        return;
    mIsPortrait = portrait;
    emit isPortraitChanged();
}

void cGuiSettings::setIsFaderTest(bool test)
{
    if (test == mIsFaderTest)
        return;
    mIsFaderTest = test;
    emit isFaderTestChanged();
}

QVariantMap cGuiSettings::safeAreaMargins(QQuickWindow*)
{
    return {{QStringLiteral("left"), 0},
            {QStringLiteral("top"), 0},
            {QStringLiteral("right"), 0},
            {QStringLiteral("bottom"), 0}};
}
