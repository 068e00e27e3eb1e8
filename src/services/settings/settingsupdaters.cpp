/*
 * Turns the preferences of an older store into this release's, key by key. The start row is looked
 * up from the store's version, and the caller feeds each value through the updaters from that row
 * down to row 0, one's result being the next one's input. Keys an updater does not know pass
 * unchanged.
 */
#include "services/settings/settingsupdaters.h"

#include "services/settings/persistentlocalsettings.h"

QVariant cPersistentLocalSettingsNullUpdater::transform(const QString& key, const QVariant& value, QVariantMap&) const
{
    if (key == QLatin1String("EULAAccepted"))
        return false;
    return value;
}

QVariant cPersistentLocalSettingsUpdateKXNorvik1_3_0::transform(const QString& key, const QVariant& value,
                                                                QVariantMap& added) const
{
    if (key == QLatin1String("LastConnectedIndex"))
    {
        const int index = value.toInt();
        // These go straight into the new store, so later rows do not transform them. Index 0 gives
        // true and false, 1 gives false and true, 2 gives false for both.
        added.insert(QStringLiteral("LastSessionWasOffline"), index == 0);
        added.insert(QStringLiteral("LastSessionWasOther"), index == 1);
        return value;
    }
    if (key == QLatin1String("EULAAccepted"))
        return false;
    return value;
}

QVariant cPersistentLocalSettingsUpdateKXNorvik1_4_3::transform(const QString& key, const QVariant& value,
                                                                QVariantMap&) const
{
    // The key stays in the new store, with an empty value.
    if (key == QLatin1String("WorkingShowDir"))
        return QString();
    return value;
}

const cPersistentLocalSettingsUpdaterBase& PersistentLocalSettingsNullUpdater()
{
    static const cPersistentLocalSettingsNullUpdater updater;
    return updater;
}

const QList<sPersistentLocalSettingsUpdaterRow>& PersistentLocalSettingsUpdaterTable()
{
    // Static because the table keeps their addresses.
    static const cPersistentLocalSettingsUpdateKXNorvik1_4_3 update1_4_3;
    static const cPersistentLocalSettingsUpdateKXNorvik1_3_0 update1_3_0;
    static const cPersistentLocalSettingsUpdaterBase* const null = &PersistentLocalSettingsNullUpdater();
    static const QList<sPersistentLocalSettingsUpdaterRow> table{
        {"KX-Norvik V1.5.4 - Rev. 77098", null}, {"KX-Norvik V1.5.1 - Rev. 56771", null},
        {"KX-Norvik V1.5.0 - Rev. 56519", null}, {"KX-Norvik V1.4.3 - Rev. 51522", &update1_4_3},
        {"KX-Norvik V1.4.1 - Rev. 50344", null}, {"KX-Norvik V1.4.0 - Rev. 49949", null},
        {"KX-Norvik V1.3.2 - Rev. 45452", null}, {"KX-Norvik V1.3.0 - Rev. 43737", &update1_3_0},
    };
    return table;
}

quint32 PersistentLocalSettingsVersionOrder(quint32 packed)
{
    // Swaps the major and patch bytes: 1.4.3 is packed as 0x030401 and becomes 0x010403. Compared
    // as packed, 1.3.2 would rank above 1.5.0.
    return (packed & 0xFF) << 16 | (packed & 0xFF00) | (packed >> 16 & 0xFF);
}

int PersistentLocalSettingsStartRow(quint32 version)
{
    const QList<sPersistentLocalSettingsUpdaterRow>& table = PersistentLocalSettingsUpdaterTable();
    for (int row = 0; row < table.size(); ++row)
    {
        const quint32 rowVersion = cPersistentLocalSettings::ParseVersion(QString::fromLatin1(table[row].storeName));
        if (rowVersion == version)
            return row;
        // The first older row ends the search, and the row before it is the nearest newer release:
        // 1.4.2 stops at 1.4.1 (row 4) and starts at 1.4.3 (row 3).
        if (PersistentLocalSettingsVersionOrder(rowVersion) < PersistentLocalSettingsVersionOrder(version))
            return row - 1;
    }
    return -1;
}
