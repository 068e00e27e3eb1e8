/*
 * Implements the rows of a patch axis and the change notification that keeps QML in step with
 * them. Most setters store and signal only on a real change, while a row's source is signalled on
 * every store. Channel rows compute their text when it is read, so a rename needs just a signal,
 * not a stored copy.
 */
#include "routing/iopatch/iopatchmodel.h"

#include "channels/strips/audiochannel.h"

// The driver index is left out, so two sources that differ only there print alike although
// operator== tells them apart. Index 3, driver 7, socket type 2 gives "Idx:3 SktType:2 ChType:0".
QString sQtSrcInfo::description() const
{
    return QStringLiteral("Idx:%1 SktType:%2 ChType:%3").arg(mIndex).arg(mSocketType).arg(mChannelType);
}

cIOPatchModelElement::cIOPatchModelElement(int destination, const QString& text, bool stereo, bool right,
                                           const sQtSrcInfo& source, QObject* parent)
    : QObject(parent), mDestination(destination), mText(text), mStereo(stereo), mRight(right), mSource(source)
{
}

void cIOPatchModelElement::setEnabled(bool enabled)
{
    if (mEnabled == enabled)
        return;
    mEnabled = enabled;
    emit enabledChanged();
}

void cIOPatchModelElement::setCannotBeStereo(bool cannotBeStereo)
{
    if (mCannotBeStereo == cannotBeStereo)
        return;
    mCannotBeStereo = cannotBeStereo;
    emit cannotBeStereoChanged();
}

void cIOPatchModelElement::SetSource(const sQtSrcInfo& source)
{
    // No comparison first: storing an equal source still emits, so handlers must cope with
    // repeats.
    mSource = source;
    emit sourceChanged();
}

// The channel must not be null, as its stereo state is read here. That state is then fixed, so a
// channel that turns stereo or mono needs new elements.
cIOPatchModelAudioElement::cIOPatchModelAudioElement(int destination, cAudioChannel* channel, bool right,
                                                     const sQtSrcInfo& source, QObject* parent)
    : cIOPatchModelElement(destination, QString(), channel->isStereo(), right, source, parent), mChannel(channel)
{
    connect(channel, &cChannel::channelNameChanged, this, &cIOPatchModelElement::textChanged);
}

QString cIOPatchModelAudioElement::GetText() const
{
    QString text = mChannel->channelName();
    if (text.isEmpty())
        text = mChannel->shortDesignator();
    // A stereo source named "Piano" reads "Piano L" and "Piano R"; as a destination, or when mono,
    // it stays "Piano".
    if (bDestination() == 0 && isStereo())
        text += isRight() ? QStringLiteral(" R") : QStringLiteral(" L");
    return text;
}

cIOPatchModel::cIOPatchModel(const QString& name, cQtIOPatchDriver::eIOPatchSocketType socketType,
                             cQtIOPatchDriver::eIOPatchChannelType channelType, int destination, QObject* parent)
    : QObject(parent), mName(name), mSocketType(socketType), mChannelType(channelType), mDestination(destination),
      mElements(new tElements(this, QByteArray(), QByteArray()))
{
}

void cIOPatchModel::AddNumberedRows(const QString& prefix, int count)
{
    // Collected first and appended in one call rather than row by row. Labels start at 1 while
    // rows start at 0, so on an empty model the label 3 is in row 2. A second call starts again at
    // 1.
    QList<cIOPatchModelElement*> rows;
    rows.reserve(count);
    for (int n = 1; n <= count; ++n)
        rows.append(
            new cIOPatchModelElement(mDestination, prefix + QString::number(n), false, false, sQtSrcInfo(), mElements));
    mElements->append(rows);
}

namespace
{
// Returns true only if the value changed. The field is written before the caller emits, so a
// handler that reads it back gets the new value.
template <class T>
bool Store(T& field, const T& value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}
}  // namespace

void cIOPatchModel::SetSubscriptCentre(const QString& text)
{
    if (Store(mSubscriptCentre, text))
        emit subscriptCentreChanged();
}

void cIOPatchModel::SetSubscriptLeft(const QString& text)
{
    if (Store(mSubscriptLeft, text))
        emit subscriptLeftChanged();
}

void cIOPatchModel::SetSubscriptRight(const QString& text)
{
    if (Store(mSubscriptRight, text))
        emit subscriptRightChanged();
}

// Kept apart from the text: switching a subscript off leaves its text in place for when it is
// switched on again.
void cIOPatchModel::SetSubscriptCentreOn(bool on)
{
    if (Store(mSubscriptCentreOn, on))
        emit subscriptCentreOnChanged();
}

void cIOPatchModel::SetSubscriptLeftOn(bool on)
{
    if (Store(mSubscriptLeftOn, on))
        emit subscriptLeftOnChanged();
}

void cIOPatchModel::SetSubscriptRightOn(bool on)
{
    if (Store(mSubscriptRightOn, on))
        emit subscriptRightOnChanged();
}
