/*
 * Passes reads and writes to PreferenceStore, so a read also sees values still unsaved.
 */
#include "services/settings/persistentsetting.h"

#include "services/settings/preferencestore.h"

bool cPersistentSetting::Write(const QVariant& value, const QVariant& defaultValue) const
{
    // With no id given, settings sharing a label are listed as one unsaved entry.
    return PreferenceStore::Save({mLabel, {{mKey, value}}, {}, {{mKey, defaultValue}}});
}

QVariant cPersistentSetting::Read(const QVariant& fallback) const { return PreferenceStore::Value(mKey, fallback); }
