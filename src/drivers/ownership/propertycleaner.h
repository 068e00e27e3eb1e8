// Owners of the objects held in another object's pointer properties.
//
// An owner (a driver holder, a driver package or a manager) keeps a cleaner
// as its QObject child and registers every object it holds in a pointer
// member with it.  On destruction the owner takes the global lock and runs
// Clean: each registered object is deleted once, the member that held it is
// set to null and, for a readable property, its notify signal is emitted
// first, so that QML bindings read null before the object goes.
//
// cDriverCleaner adds the create-or-retarget functions that the holders call
// for every driver property on every selection change: the first call
// creates the driver, later calls move it to the new channel.
//
// Everything here runs on the GUI thread.  Callers hold the global lock
// around the create-or-retarget functions and around Clean; nothing here
// takes it.
#pragma once

#include <QObject>
#include <QVariant>
#include <map>

#include "drivers/routing/nvroutingmeta.h"
#include "protocol/core/endpoint.h"
#include "protocol/wire/destinations.h"

class cParamDriver;
class cCCDriver;
class cNonLinearCCDriver;
class cNonLinearLookup;
class cQtScanOnlyParamDriver;
class cQtRoutedParamDriver;

class cPropertyCleaner : public QObject
{
    Q_OBJECT

public:
    // owner becomes the cleaner's parent.
    explicit cPropertyCleaner(QObject* owner);
    // Frees the map; deletes nothing.
    ~cPropertyCleaner() override;

    // Records the object held in *slot under the slot's address.  When the
    // object is already registered only the recorded slot is replaced and the
    // object is returned; otherwise the entry is added and null is returned.
    template <class T>
    QObject* Register(T** slot)
    {
        return RegisterSlot(static_cast<QObject*>(*slot), slot, &NullSlot<T>);
    }

    // Takes the object held in *slot out of the cleaner: the slot becomes
    // null and the object is returned for the caller to delete (after the
    // property's notify signal); null when the slot held nothing.
    template <class T>
    T* Take(T** slot)
    {
        T* object = *slot;
        *slot = nullptr;
        if (object != nullptr)
            mSlots.erase(static_cast<QObject*>(object));
        return object;
    }

    // Deletes every registered object: first those held in readable
    // properties of the owner, in declaration order, each after its notify
    // signal; then the rest.  Every recorded slot ends null, the map empty.
    void Clean();

    // The object a property value holds; null when it holds none.
    virtual QObject* ObjectFromVariant(const QVariant& value);

    // Read access for tests and diagnostics.
    int Count() const { return int(mSlots.size()); }
    bool IsRegistered(const QObject* object) const { return mSlots.count(const_cast<QObject*>(object)) != 0; }

private:
    using tNullSlot = void (*)(void*);
    struct sSlot
    {
        void* address;
        tNullSlot clear;
    };
    template <class T>
    static void NullSlot(void* slot)
    {
        *static_cast<T**>(slot) = nullptr;
    }
    QObject* RegisterSlot(QObject* object, void* address, tNullSlot clear);
    static void Release(QObject* object, const sSlot& slot);

    std::map<QObject*, sSlot> mSlots;  // ordered by object address
};

class cDriverCleaner : public cPropertyCleaner
{
    Q_OBJECT

public:
    explicit cDriverCleaner(QObject* owner) : cPropertyCleaner(owner) {}

    // Each creates the driver in an empty slot and registers the slot (true),
    // or retargets the driver already there (false; the caller then emits
    // nothing, since the property holds the same object).
    bool CreateOrRetargetParamDriver(cParamDriver** slot, UBYTE param, eRegistryDest dest, UBYTE channel, UBYTE mix,
                                     UWORD informIndex, bool perChannel, bool filterMix, eCMNetObjectScanStyle style);
    bool CreateOrRetargetCCDriver(cCCDriver** slot, UWORD min, UWORD max, UBYTE param, eRegistryDest dest,
                                  UBYTE channel, UBYTE mix, UWORD informIndex, bool perChannel, bool filterMix,
                                  eCMNetObjectScanStyle style);
    bool CreateOrRetargetNonLinearCCDriver(cNonLinearCCDriver** slot, const cNonLinearLookup* table, UBYTE param,
                                           eRegistryDest dest, UBYTE channel, UBYTE mix, UWORD informIndex,
                                           bool perChannel, bool filterMix, eCMNetObjectScanStyle style);
    // A send-only driver keeps the registrations of the channel it was
    // created for; a retarget only changes its message and fixed value.
    bool CreateOrRetargetScanOnlyParamDriver(cQtScanOnlyParamDriver** slot, UBYTE param, eRegistryDest dest,
                                             UBYTE channel, UBYTE mix, bool fixedValueFlag, UWORD fixedValue,
                                             bool enable, eCMNetObjectScanStyle style);
    bool CreateOrRetargetRoutedParamDriver(cQtRoutedParamDriver** slot, UBYTE param, eRegistryDest dest,
                                           sNVRouting sink, UBYTE informIndex, eCMNetObjectScanStyle style);
};
