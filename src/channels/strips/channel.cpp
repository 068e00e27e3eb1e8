/*
 * Keeps the state of each strip and derives what the user interface shows from it: designators
 * from type name and number, capabilities from the type, colours from a colour index. Type, index
 * and number are fixed at construction. The public setters that signal store the new value first,
 * so a slot run by the signal already reads it; SetColors leaves signalling to its caller. Number
 * text is fetched through a virtual method, which lets an array strip put its number range into
 * the designators built by the base class.
 */
#include "channels/strips/channel.h"

#include "channels/strips/channelmanager.h"

namespace
{
bool TypeIn(cChannel::eUIChannelType type, std::initializer_list<cChannel::eUIChannelType> types)
{
    for (cChannel::eUIChannelType t : types)
        if (unsigned(type) == unsigned(t))
            return true;
    return false;
}
}  // namespace

// The two-line type name is made from a copy with each space turned into a line break, so "Main
// LR" is kept as "Main" above "LR" while mChannelTypeName keeps the space.
cChannel::cChannel(QObject* parent, int channelIndex, int channelNumber, eUIChannelType type, const QString& typeName,
                   const QColor& color, const QColor& darkerColor)
    : QObject(parent), mChannelTypeName(typeName), mChannelNumber(channelNumber), mChannelIndex(channelIndex),
      mChannelColor(color), mDarkerChannelColor(darkerColor), mUIChannelType(type),
      mTypeNameTwoLine(QString(typeName).replace(QLatin1Char(' '), QLatin1Char('\n')))
{
}

cChannel::~cChannel() = default;

// The new name is compared with the stored field, not with the virtual channelName(). The signal
// also notifies displayName, which depends on the name.
void cChannel::setChannelName(const QString& name)
{
    if (name == mChannelName)
        return;
    mChannelName = name;
    emit channelNameChanged();
}

QString cChannel::shortDesignator() const { return mChannelTypeName + channelNumberString(); }

// No separator is put in: type name "Aux" with number 3 gives "Aux3". The call is virtual, so an
// array strip gets its range here.
QString cChannel::designator() const { return mChannelTypeName + channelNumberString(); }

QString cChannel::designatorTwoLine() const { return mTypeNameTwoLine + QLatin1Char('\n') + channelNumberString(); }

QString cChannel::channelNumberString() const { return QString::number(mChannelNumber); }

QString cChannel::displayName() const
{
    // Reads through the virtual getter, so a subclass that supplies its name from elsewhere is
    // respected. Only an empty name falls back; one made of blanks is shown as it is.
    const QString name = channelName();
    return name.isEmpty() ? designator() : name;
}

bool cChannel::isInputGroupChannel() const { return TypeIn(mUIChannelType, {INPUT, GROUP}); }

// Relies on the enum order, with the audio types at 0 to 6. INVALID (-1) becomes the largest
// unsigned value and fails; a signed comparison would let it pass.
bool cChannel::isAudioChannel() const { return unsigned(mUIChannelType) <= unsigned(MAIN_LR); }

bool cChannel::isMixChannel() const { return TypeIn(mUIChannelType, {AUX, GROUP, MATRIX, MAIN_LR}); }

bool cChannel::isMixNotGroupChannel() const { return TypeIn(mUIChannelType, {AUX, MATRIX, MAIN_LR}); }

bool cChannel::isFXChannel() const { return TypeIn(mUIChannelType, {FX_RETURN, FX_SEND}); }

bool cChannel::isArray() const { return TypeIn(mUIChannelType, {MUTEGROUP_ARRAY, SOFTKEY_ARRAY}); }

bool cChannel::hasGate() const { return TypeIn(mUIChannelType, {INPUT}); }

bool cChannel::hasComp() const { return TypeIn(mUIChannelType, {INPUT, AUX, GROUP, MATRIX, MAIN_LR}); }

bool cChannel::hasGEQ() const { return TypeIn(mUIChannelType, {AUX, GROUP, MATRIX, MAIN_LR}); }

bool cChannel::hasPEQ() const { return TypeIn(mUIChannelType, {INPUT, AUX, GROUP, FX_RETURN, MATRIX, MAIN_LR}); }

bool cChannel::hasHPF() const { return TypeIn(mUIChannelType, {INPUT}); }

bool cChannel::hasInsert() const { return TypeIn(mUIChannelType, {INPUT, AUX, GROUP, MATRIX, MAIN_LR}); }

// DCA (7) directly follows the audio types, so one range covers both. MIDI (13) is tested apart
// because types 8 to 12 lie between and have no fader.
bool cChannel::hasFader() const { return unsigned(mUIChannelType) <= unsigned(DCA) || mUIChannelType == MIDI; }

void cChannel::setSelected(bool selected)
{
    if (selected == mSelected)
        return;
    mSelected = selected;
    emit selectedChanged();
}

void cChannel::setMixSelected(bool selected)
{
    if (selected == mMixSelected)
        return;
    mMixSelected = selected;
    emit mixSelectedChanged();
}

// Strips start out valid, so passing true to a new one emits nothing.
void cChannel::setIsValid(bool valid)
{
    if (valid == mIsValid)
        return;
    mIsValid = valid;
    emit isValidChanged();
}

void cChannel::setChannelTypeName(const QString& name)
{
    if (name != mChannelTypeName)
    {
        mChannelTypeName = name;
        // Derived from the type name, so it must be rebuilt with it or designatorTwoLine() would
        // show the old one.
        mTypeNameTwoLine = QString(name).replace(QLatin1Char(' '), QLatin1Char('\n'));
    }
    emit channelTypeNameChanged();
}

void cChannel::setMonitorGroup(int group)
{
    mMonitorGroup = group;
    emit monitorGroupChanged();
}

// The caller emits the colour signals once both values are stored, so that no slot sees a new
// colour beside an old darker one.
void cChannel::SetColors(const QColor& color, const QColor& darker)
{
    mChannelColor = color;
    mDarkerChannelColor = darker;
}

// ---------------------------------------------------------------------------

cKXuChannel::cKXuChannel(QObject* parent, int channelIndex, int channelNumber, eUIChannelType type,
                         const QString& typeName, UWORD colorIndex)
    : cChannel(parent, channelIndex, channelNumber, type, typeName,
               cChannelManager::stdColor(eChannelColorIndex(colorIndex), false),
               cChannelManager::stdColor(eChannelColorIndex(colorIndex), true)),
      mDefaultColorIndex(colorIndex), mColorIndex(colorIndex)
{
}

void cKXuChannel::setColorIndex(UWORD) {}

QColor cKXuChannel::txtColor() const
{
    const UWORD index = mColorIndex == CHANNEL_COLOR_NONE ? mDefaultColorIndex : mColorIndex;
    if (index == CHANNEL_COLOR_BLACK || index == CHANNEL_COLOR_RED || index == CHANNEL_COLOR_BLUE)
        return QColor(QStringLiteral("White"));
    return QColor(QStringLiteral("Black"));
}

void cKXuChannel::ApplyColorIndex(UWORD index)
{
    // The index is compared before "no colour" is replaced by the default. With default 3 held, a
    // reported 8 therefore passes this test, is stored as 3 and still emits all four signals.
    if (index == mColorIndex)
        return;
    mColorIndex = index == CHANNEL_COLOR_NONE ? mDefaultColorIndex : index;
    // Built from the stored index, not the argument, so that "no colour" gets the default's
    // colours.
    SetColors(cChannelManager::stdColor(eChannelColorIndex(mColorIndex), false),
              cChannelManager::stdColor(eChannelColorIndex(mColorIndex), true));
    emit colorIndexChanged();
    emit channelColorChanged();
    emit darkerChannelColorChanged();
    emit txtColorChanged();
}

// ---------------------------------------------------------------------------

cArrayChannel::cArrayChannel(QObject* parent, int arrayIndex, const QList<cChannel*>& members, eUIChannelType type,
                             const QString& typeName, const QString& shortPrefix, const QColor& color,
                             const QColor& darker)
    : cChannel(parent, arrayIndex, 0, type, typeName, color, darker),
      mChannels(new QQmlObjectListModel<cChannel>(this)),
      mStartIndex(members.isEmpty() || members.first() == nullptr ? 0 : members.first()->channelIndex()),
      mShortPrefix(shortPrefix)
{
    mChannels->append(members);
    // Members numbered 5 to 8 give "5:8", and a single member 5 gives "5:5". With no members, or a
    // null first or last one, the string stays empty. It is not rebuilt if the model changes
    // later.
    if (!members.isEmpty() && members.first() != nullptr && members.last() != nullptr)
        mNumberString =
            QStringLiteral("%1:%2").arg(members.first()->channelNumber()).arg(members.last()->channelNumber());
}

// Only the prefix differs from the base class; designator() still uses the full type name with the
// same range.
QString cArrayChannel::shortDesignator() const { return mShortPrefix + channelNumberString(); }

QString cArrayChannel::channelNumberString() const { return mNumberString; }

// Hands QML the non-template base type. The model is a child of this strip and is deleted with it.
QQmlObjectListModelBase* cArrayChannel::channelsModel() const { return mChannels; }

// ---------------------------------------------------------------------------

cSpacerChannel::cSpacerChannel(QObject* parent)
    : cChannel(parent, 0, 0, SPACER, QString(), QColor(QStringLiteral("grey")), QColor(QStringLiteral("darkgrey")))
{
}

// ---------------------------------------------------------------------------

cChannelDragWrapper::cChannelDragWrapper(QObject* parent) : QObject(parent) {}

cChannelDragWrapper::cChannelDragWrapper(cChannel* channel, bool inUse, QObject* parent)
    : QObject(parent), mChannel(channel), mInUse(inUse)
{
}

// Compares pointers, not contents, and accepts null for a row without a strip. The wrapper does
// not own the channel, so the channel must outlive its use here.
void cChannelDragWrapper::setChannel(cChannel* channel)
{
    if (channel == mChannel)
        return;
    mChannel = channel;
    emit channelChanged();
}

void cChannelDragWrapper::setInUse(bool inUse)
{
    if (inUse == mInUse)
        return;
    mInUse = inUse;
    emit inUseChanged();
}
