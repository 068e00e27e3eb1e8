/*
 * Holds the data of menu entries and announces its changes. The setters compare, store and then
 * emit, so a handler reads the new value through the getter and an unchanged value raises nothing.
 * Channel items keep no text of their own and ask the channel on each read. Sorting uses the same
 * virtual buttonText(), so it orders entries by what they show.
 */
#include "listmodels/menus/menuitem.h"

#include <QCollator>
#include <QLocale>

cMenuItem::cMenuItem(const QString& buttonText, const QString& subtext, int type, int value, QObject* parent)
    : iQtMenuItemInterface(parent), mButtonText(buttonText), mSubtext(subtext), mType(type), mValue(value)
{
}

cMenuItem::cMenuItem(const QString& buttonText, int value, QObject* parent)
    : iQtMenuItemInterface(parent), mButtonText(buttonText), mValue(value)
{
}

cMenuItem::cMenuItem(QObject* parent) : iQtMenuItemInterface(parent) {}

cMenuItem::cMenuItem(const QString& buttonText, const QString& subtext, const QString& imageSource, int type, int value,
                     bool enabled, QObject* parent)
    : iQtMenuItemInterface(parent), mButtonText(buttonText), mSubtext(subtext), mImageSource(imageSource), mType(type),
      mValue(value), mEnabled(enabled)
{
}

// The kind passed here is what cMenuItemInterfaceModel tests before it treats an item as a channel
// item, so a subclass has to hand in its own; the other constructors leave it at kPlainItem.
cMenuItem::cMenuItem(const QString& buttonText, const QString& subtext, const QString& imageSource, int type, int value,
                     bool enabled, int itemKind, QObject* parent)
    : iQtMenuItemInterface(parent), mButtonText(buttonText), mSubtext(subtext), mImageSource(imageSource), mType(type),
      mValue(value), mEnabled(enabled), mItemKind(itemKind)
{
}

namespace
{

// Stores the value and runs the signal only when it changed.
template <class V, class Signal>
void Store(cMenuItem* item, V& field, const V& value, Signal signal)
{
    // This return also ends the loop when a handler writes the same value back.
    if (field == value)
        return;
    field = value;
    emit(item->*signal)();
}

}  // namespace

void cMenuItem::setButtonText(const QString& text) { Store(this, mButtonText, text, &cMenuItem::buttonTextChanged); }
void cMenuItem::setSubtext(const QString& text) { Store(this, mSubtext, text, &cMenuItem::subtextChanged); }
void cMenuItem::setType(int type) { Store(this, mType, type, &cMenuItem::typeChanged); }
void cMenuItem::setValue(int value) { Store(this, mValue, value, &cMenuItem::valueChanged); }
void cMenuItem::setImageSource(const QString& source)
{
    Store(this, mImageSource, source, &cMenuItem::imageSourceChanged);
}
void cMenuItem::setSelectedImageSource(const QString& source)
{
    Store(this, mSelectedImageSource, source, &cMenuItem::selectedImageSourceChanged);
}
void cMenuItem::setEnabled(bool enabled) { Store(this, mEnabled, enabled, &cMenuItem::enabledChanged); }
void cMenuItem::setChildObject(QObject* object) { Store(this, mChildObject, object, &cMenuItem::childObjectChanged); }

void cMenuItem::SwapTexts()
{
    // Both texts are copied first, because the first setter overwrites one of them. With "A" over
    // "B", a handler of buttonTextChanged sees "B" over "B", and only after the second setter is
    // it "B" over "A".
    const QString text = buttonText();
    const QString subtext = mSubtext;
    setButtonText(subtext);
    setSubtext(text);
}

QString cMenuItem::toString() const
{
    // One pass: a "%" in a name (the console's names may hold one) stays as it is.
    return QStringLiteral("%1 %2 Type:%3 Value:%4")
        .arg(buttonText(), subtext(), QString::number(type()), QString::number(value()));
}

QString cChannelMenuItem::buttonText() const
{
    // The two readers cast to the concrete channel type and call through the pointer, so a null
    // channel must stop here and shows as empty text.
    if (!mChannelObject)
        return QString();
    const QString name = mReadName(mChannelObject);
    return name.isEmpty() ? mReadDesignator(mChannelObject) : name;
}

cSceneMenuItem::cSceneMenuItem(const QString& buttonText, int type, int value, int crossFade, QObject* parent)
    : cMenuItem(buttonText, QString(), QString(), type, value, true, kSceneItem, parent), mCrossFade(crossFade)
{
}

cSceneMenuItem::cSceneMenuItem(QObject* parent)
    : cMenuItem(QString(), QString(), QString(), 0, 0, true, kSceneItem, parent)
{
}

void cSceneMenuItem::setCrossFade(int crossFade)
{
    // Store works on a cMenuItem pointer, which cannot call a signal declared in cSceneMenuItem,
    // so the setters of this class spell out the same steps.
    if (mCrossFade == crossFade)
        return;
    mCrossFade = crossFade;
    emit crossFadeChanged();
}

void cSceneMenuItem::setSortIndex(int sortIndex)
{
    if (mSortIndex == sortIndex)
        return;
    mSortIndex = sortIndex;
    emit sortIndexChanged();
}

void cSceneMenuItem::setCueIndex(int cueIndex)
{
    if (mCueIndex == cueIndex)
        return;
    mCueIndex = cueIndex;
    emit cueIndexChanged();
}

void cSceneMenuItem::setCueNum(const QString& cueNum)
{
    if (mCueNum == cueNum)
        return;
    mCueNum = cueNum;
    emit cueNumChanged();
}

namespace
{

// The one collator of the menu ordering, numeric and case-insensitive.  The C
// locale compares code points and knows no numeric mode, so it falls back to
// the English collation rules there.
QCollator& MenuCollator()
{
    // Built at the first comparison and kept, so a default locale set later does not change the
    // order. Numeric mode puts "Scene 2" before "Scene 10".
    static QCollator collator = []
    {
        const QLocale locale;
        QCollator c(locale.language() == QLocale::C ? QLocale(QLocale::English) : locale);
        c.setNumericMode(true);
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}

}  // namespace

bool cMenuItemCompare::Compare(iQtMenuItemInterface* a, iQtMenuItemInterface* b)
{
    // A null item compares as empty text and so sorts ahead of named items.
    const QString left = a ? a->buttonText() : QString();
    const QString right = b ? b->buttonText() : QString();
    // Strictly less: texts that compare equal, such as "scene 1" and "Scene 1", give false both
    // ways round, as sorting algorithms require.
    return MenuCollator().compare(left, right) < 0;
}
