/*
 * Keeps a map from each held object to the address of the pointer member that holds it, plus a
 * typed function that can null that member. The create-or-retarget functions fill the map when
 * they create a driver, and Clean empties it by walking the owner's properties first and the
 * leftover entries second. Members are nulled before their objects are deleted, so nothing reads a
 * dangling pointer through a registered slot.
 */
#include "drivers/ownership/propertycleaner.h"

#include <QMetaProperty>
#include <vector>

#include "drivers/faces/paramdriverfaces.h"
#include "drivers/routing/routedparamdriver.h"

cPropertyCleaner::cPropertyCleaner(QObject* owner) : QObject(owner) {}

cPropertyCleaner::~cPropertyCleaner() = default;

QObject* cPropertyCleaner::RegisterSlot(QObject* object, void* address, tNullSlot clear)
{
    // The object is the key, so one object has one entry and is deleted once. After a replacement
    // only the newer slot is nulled by Clean.
    const auto it = mSlots.find(object);
    if (it != mSlots.end())
    {
        it->second = sSlot{address, clear};
        return object;
    }
    mSlots.emplace(object, sSlot{address, clear});
    return nullptr;
}

QObject* cPropertyCleaner::ObjectFromVariant(const QVariant& value)
{
    // The flag is set just for pointers to QObject classes, so a number or string property is
    // never read as a pointer.
    if (!(value.metaType().flags() & QMetaType::PointerToQObject))
        return nullptr;
    return *static_cast<QObject* const*>(value.constData());
}

void cPropertyCleaner::Release(QObject* object, const sSlot& slot)
{
    slot.clear(slot.address);
    delete object;
}

void cPropertyCleaner::Clean()
{
    QObject* owner = parent();
    if (owner != nullptr)
    {
        // metaObject is virtual, so the owner must call Clean from its own destructor. Later, in a
        // base destructor, the derived properties would no longer be listed and their objects
        // would go without a notify signal.
        const QMetaObject* meta = owner->metaObject();
        for (int i = 0; i < meta->propertyCount(); ++i)
        {
            const QMetaProperty property = meta->property(i);
            if (!property.isReadable())
                continue;
            QObject* object = ObjectFromVariant(property.read(owner));
            if (object == nullptr)
                continue;
            const auto it = mSlots.find(object);
            if (it == mSlots.end())
                continue;
            // Copied because the erase on the next line invalidates the iterator. Erasing before
            // the signal and the delete means that code they run cannot find this entry again.
            const sSlot slot = it->second;
            mSlots.erase(it);
            slot.clear(slot.address);
            if (property.hasNotifySignal())
                property.notifySignal().invoke(owner, Qt::DirectConnection);
            delete object;
        }
    }
    // Objects held where no readable property shows them (or whose slot the
    // owner changed by hand).  Taken out of the map first: a destructor may
    // reach this cleaner again.
    std::map<QObject*, sSlot> rest;
    rest.swap(mSlots);
    for (const auto& [object, slot] : rest)
    {
        // Registering an empty slot leaves an entry with a null key, which has nothing to delete.
        if (object != nullptr)
            Release(object, slot);
    }
    mSlots.clear();
}

namespace
{
// The slot is filled before Register runs, because Register takes the object from the slot as its
// key.
template <class T, class... A>
bool CreateInSlot(cPropertyCleaner& cleaner, T** slot, A&&... args)
{
    *slot = new T(std::forward<A>(args)...);
    cleaner.Register(slot);
    return true;
}
}  // namespace

// The parameter, destination, flags and scan style count only at creation. A retarget passes on
// just the channel, mix and inform index, so a slot must be used with the same fixed arguments on
// every call.
bool cDriverCleaner::CreateOrRetargetParamDriver(cParamDriver** slot, UBYTE param, eRegistryDest dest, UBYTE channel,
                                                 UBYTE mix, UWORD informIndex, bool perChannel, bool filterMix,
                                                 eCMNetObjectScanStyle style)
{
    if (*slot == nullptr)
        return CreateInSlot(*this, slot, param, dest, channel, mix, UBYTE(informIndex), perChannel, filterMix, style);
    (*slot)->Retarget(channel, mix, informIndex, true);
    return false;
}

// The limits min and max are also fixed at creation; a later call with other limits does not
// change them.
bool cDriverCleaner::CreateOrRetargetCCDriver(cCCDriver** slot, UWORD min, UWORD max, UBYTE param, eRegistryDest dest,
                                              UBYTE channel, UBYTE mix, UWORD informIndex, bool perChannel,
                                              bool filterMix, eCMNetObjectScanStyle style)
{
    if (*slot == nullptr)
        return CreateInSlot(*this, slot, min, max, param, dest, channel, mix, UBYTE(informIndex), perChannel, filterMix,
                            style);
    (*slot)->Retarget(channel, mix, informIndex, true);
    return false;
}

// The lookup table is handed over at creation only, so a retarget keeps the first one.
bool cDriverCleaner::CreateOrRetargetNonLinearCCDriver(cNonLinearCCDriver** slot, const cNonLinearLookup* table,
                                                       UBYTE param, eRegistryDest dest, UBYTE channel, UBYTE mix,
                                                       UWORD informIndex, bool perChannel, bool filterMix,
                                                       eCMNetObjectScanStyle style)
{
    if (*slot == nullptr)
        return CreateInSlot(*this, slot, table, param, dest, channel, mix, UBYTE(informIndex), perChannel, filterMix,
                            style);
    (*slot)->Retarget(channel, mix, informIndex, true);
    return false;
}

// Unlike the functions above, a retarget here also carries a value: fixedValue is passed on both
// paths, while fixedValueFlag goes only to the constructor.
bool cDriverCleaner::CreateOrRetargetScanOnlyParamDriver(cQtScanOnlyParamDriver** slot, UBYTE param, eRegistryDest dest,
                                                         UBYTE channel, UBYTE mix, bool fixedValueFlag,
                                                         UWORD fixedValue, bool enable, eCMNetObjectScanStyle style)
{
    if (*slot == nullptr)
        return CreateInSlot(*this, slot, param, dest, channel, mix, fixedValueFlag, fixedValue, style);
    (*slot)->Retarget(channel, mix, fixedValue, enable);
    return false;
}

// A routed driver is moved by its sink routing instead of by channel and mix.
bool cDriverCleaner::CreateOrRetargetRoutedParamDriver(cQtRoutedParamDriver** slot, UBYTE param, eRegistryDest dest,
                                                       sNVRouting sink, UBYTE informIndex, eCMNetObjectScanStyle style)
{
    if (*slot == nullptr)
        return CreateInSlot(*this, slot, param, dest, sink, informIndex, style);
    (*slot)->Retarget(sink, informIndex);
    return false;
}
