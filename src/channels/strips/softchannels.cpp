/*
 * Builds the strips of soft keys and soft rotaries and keeps their legends current. Type texts are
 * plain strings, while value and parameter lines are pointers to text holders that the strip owns.
 * The holder setters go through ReplaceHolder, so swapping a holder and changing the text inside
 * the current one raise the same signal. The slots start at the shared empty holder and return to
 * it in the destructors, so they are never null and valueString() can read through its slot
 * unchecked.
 */
#include "channels/strips/softchannels.h"

#include "protocol/core/endpoint.h"

const QColor cSoftKeyChannel::kColor = QColor(255, 0, 0);
const QColor cSoftKeyChannel::kDarkerColor = QColor(101, 12, 40);

namespace
{
// Replaces *slot with holder (null: the shared empty one), deleting the old
// one unless it is shared, and forwards the new one's changes to notify.
template <class C>
void ReplaceHolder(C* owner, cStringContainer** slot, cStringContainer* holder, void (C::*notify)())
{
    if (holder == nullptr)
        holder = cStringContainer::Empty();
    cStringContainer* old = *slot;
    // Done before the connect below, so that passing the holder already held leaves one
    // connection, not two.
    if (old != nullptr)
        QObject::disconnect(old, &cStringContainer::textChanged, owner, notify);
    *slot = holder;
    // A holder passed in again must survive, because the slot still points at it.
    if (old != nullptr && old != holder && old != cStringContainer::Empty())
        delete old;
    if (holder != cStringContainer::Empty())
        QObject::connect(holder, &cStringContainer::textChanged, owner, notify);
    (owner->*notify)();  // the change signal
}

// Points the slot back at the shared holder without signalling (the owner is
// going away).
void DropHolder(QObject* owner, cStringContainer** slot)
{
    cStringContainer* old = *slot;
    *slot = cStringContainer::Empty();
    if (old != nullptr && old != cStringContainer::Empty())
    {
        // Cuts the connections of whatever signal, so that deleting the holder cannot call into an
        // owner being torn down.
        QObject::disconnect(old, nullptr, owner, nullptr);
        delete old;
    }
}
}  // namespace

cSoftKeyChannel::cSoftKeyChannel(QObject* parent, int index)
    : cChannel(parent, index, index + 1, SOFTKEY, QStringLiteral("Soft Key"), kColor, kDarkerColor),
      mTypeString(QStringLiteral("Unassigned")), mValueString(cStringContainer::Empty())
{
    cCMNetLocker lock;
    // The driver gets the zero-based index narrowed to a byte, the strip the number: index 4 makes
    // driver 4 and number 5.
    mRecallDriver = new cQtSoftKeyRecallDriver(UBYTE(index), CMNET_OBJ_SCAN_ON_DEMAND);
}

cSoftKeyChannel::~cSoftKeyChannel()
{
    cCMNetLocker lock;
    DropHolder(this, &mValueString);
    delete mRecallDriver;
    mRecallDriver = nullptr;
}

QString cSoftKeyChannel::shortDesignator() const { return QStringLiteral("SK") + channelNumberString(); }

void cSoftKeyChannel::setTypeString(const QString& text)
{
    mTypeString = text;
    emit typeStringChanged();
}

void cSoftKeyChannel::setSubtypeString(const QString& text)
{
    mSubtypeString = text;
    emit subtypeStringChanged();
}

void cSoftKeyChannel::setValueString(cStringContainer* holder)
{
    ReplaceHolder(this, &mValueString, holder, &cSoftKeyChannel::valueStringChanged);
}

void cSoftKeyChannel::setIsModified(bool modified)
{
    if (modified == mIsModified)
        return;
    mIsModified = modified;
    emit isModifiedChanged();
}

// ---------------------------------------------------------------------------

cSoftRotaryChannel::cSoftRotaryChannel(QObject* parent, int index)
    : cChannel(parent, index, index + 1, SOFTROTARY, QStringLiteral("Soft Rotary"), cSoftKeyChannel::kColor,
               cSoftKeyChannel::kDarkerColor),
      mTypeString(QStringLiteral("Unassigned")), mParam{cStringContainer::Empty(), cStringContainer::Empty(),
                                                        cStringContainer::Empty()}
{
}

cSoftRotaryChannel::~cSoftRotaryChannel()
{
    cCMNetLocker lock;
    // Taken by reference, so that DropHolder resets the array slot itself and not a copy.
    for (cStringContainer*& holder : mParam)
        DropHolder(this, &holder);
}

void cSoftRotaryChannel::setTypeString(const QString& text)
{
    mTypeString = text;
    emit typeStringChanged();
}

void cSoftRotaryChannel::setParamString(int n, cStringContainer* holder)
{
    static constexpr void (cSoftRotaryChannel::*kNotify[3])() = {&cSoftRotaryChannel::param1StringChanged,
                                                                 &cSoftRotaryChannel::param2StringChanged,
                                                                 &cSoftRotaryChannel::param3StringChanged};
    // Returns before the holder is taken over, so with a bad n it stays the caller's.
    if (n < 0 || n > 2)
        return;
    // Slot and signal share the index: n = 1 fills mParam[1] and emits param2StringChanged.
    ReplaceHolder(this, &mParam[n], holder, kNotify[n]);
}

void cSoftRotaryChannel::setIsModified(bool modified)
{
    if (modified == mIsModified)
        return;
    mIsModified = modified;
    emit isModifiedChanged();
}
