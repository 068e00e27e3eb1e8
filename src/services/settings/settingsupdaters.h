// Converters of earlier releases' preferences: what a key and value of an
// older store become in this release's store.
#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

class cPersistentLocalSettingsUpdaterBase
{
public:
    virtual ~cPersistentLocalSettingsUpdaterBase() = default;
    // The value key takes in the new store; keys the conversion adds go into
    // added (the new store, built before it is written).
    virtual QVariant transform(const QString& key, const QVariant& value, QVariantMap& added) const = 0;
};

// "EULAAccepted" becomes false: the agreement must be accepted again.
class cPersistentLocalSettingsNullUpdater : public cPersistentLocalSettingsUpdaterBase
{
public:
    QVariant transform(const QString& key, const QVariant& value, QVariantMap& added) const override;
};

// "LastConnectedIndex" (0 offline, 1 another console) also sets
// "LastSessionWasOffline" and "LastSessionWasOther" in the new store.
class cPersistentLocalSettingsUpdateKXNorvik1_3_0 : public cPersistentLocalSettingsUpdaterBase
{
public:
    QVariant transform(const QString& key, const QVariant& value, QVariantMap& added) const override;
};

// "WorkingShowDir" is emptied.
class cPersistentLocalSettingsUpdateKXNorvik1_4_3 : public cPersistentLocalSettingsUpdaterBase
{
public:
    QVariant transform(const QString& key, const QVariant& value, QVariantMap& added) const override;
};

struct sPersistentLocalSettingsUpdaterRow
{
    const char* storeName;
    const cPersistentLocalSettingsUpdaterBase* updater;
};

// The earlier releases, newest first.  A row's updater applies to stores of
// its release and of every earlier one.
const QList<sPersistentLocalSettingsUpdaterRow>& PersistentLocalSettingsUpdaterTable();
const cPersistentLocalSettingsUpdaterBase& PersistentLocalSettingsNullUpdater();

// A packed version (major | minor << 8 | patch << 16) as a number that orders
// by major, then minor, then patch.
quint32 PersistentLocalSettingsVersionOrder(quint32 packed);

// The first row to apply to a store of the given packed version (rows start
// down to 0 apply, in that order); -1 for a store newer than row 0 or older
// than the last row, which gets the null updater only.
int PersistentLocalSettingsStartRow(quint32 version);
