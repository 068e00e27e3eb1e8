#include "services/settings/persistentsetting.h"

#include "services/settings/preferencestore.h"

bool cPersistentSetting::Write(const QVariant& value) const { return PreferenceStore::Save(mLabel, {{mKey, value}}); }

QVariant cPersistentSetting::Read(const QVariant& fallback) const { return PreferenceStore::Value(mKey, fallback); }
