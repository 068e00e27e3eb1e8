#include "services/settings/persistentsetting.h"

#include <QSettings>

void cPersistentSetting::Write(const QVariant& value) const
{
    QSettings store;
    store.setValue(mKey, value);
}

QVariant cPersistentSetting::Read(const QVariant& fallback) const
{
    QSettings store;
    return store.value(mKey, fallback);
}
