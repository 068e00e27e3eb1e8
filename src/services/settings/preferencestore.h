// The file of this release's preferences: the platform's native settings
// file of the organisation and application names (an INI file on Linux),
// read as QSettings reads it and written as the project's own files are.
//
// QSettings is not trusted to write it: its save file commits even when its
// write met a full disk (an empty file replaces every preference while its
// status stays NoError), and its sync is not checked.  A change here reads
// the whole store, applies the change, writes the text QSettings would write
// into a temporary file beside the store, syncs it, renames it over the store
// and syncs the folder, every call checked (cStagedFile).  A failed write
// leaves the earlier file whole and is told to the user once through
// ErrorRoute, until a write works again; the caller gets false.
//
// GUI thread (as the settings object), or any one thread at a time.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

namespace PreferenceStore
{

// The store's file.
QString FilePath();

QVariant Value(const QString& key, const QVariant& fallback = QVariant());
bool Contains(const QString& key);

// Sets the keys of `set` and removes those of `remove` (each with every key
// below it, as QSettings::remove), in one write.  `preference` names what
// the user changed in the message of a failure: "The preference "<name>" was
// not saved: <reason>. It applies until the application quits."
bool Save(const QString& preference, const QVariantMap& set, const QStringList& remove = {});
// Save of one key at the end of the process: a failure is only logged (no
// one is left to tell).
bool SaveAtExit(const QString& key, const QVariant& value);
// Replaces the whole store by `all`, in one write; a failure is told with
// `failure` + ": " + the reason + ".".
bool Replace(const QVariantMap& all, const QString& failure);

// Why the last failed write of this thread failed, in the system's words.
QString LastFailure();

// The text of the INI file holding `all`, as QSettings writes it.
QByteArray Serialize(const QVariantMap& all);

}  // namespace PreferenceStore
