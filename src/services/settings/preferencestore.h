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
// leaves the earlier file whole and the caller gets false.  A change that
// could not be saved is kept, named by the preference the user knows it by,
// with the reason: every later write carries it too, so the first write
// that works saves it, and Unsaved() lists what differs from the file as
// last saved whole (shown to the user as one standing notice, not an alert
// per change).
//
// GUI thread (as the settings object), or any one thread at a time.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>

namespace PreferenceStore
{

// The store's file.
QString FilePath();

// The value as the file holds it with the unsaved changes.
QVariant Value(const QString& key, const QVariant& fallback = QVariant());
bool Contains(const QString& key);

// One change of a preference: the name the user knows it by, as the page
// shows it ("Lock strip scrolling", a custom strip's "Custom 1" or given
// name), the keys it sets and removes (each with every key below it, as
// QSettings::remove), what a key the file lacks reads as (`defaults`; a key
// without one reads as absent), and what makes it the same preference as an
// earlier change under another name (`id`; the name when empty).
struct sChange
{
    QString mPreference;
    QVariantMap mSet;
    QStringList mRemove = {};
    QVariantMap mDefaults = {};
    QString mId = {};
};
// Writes the change in one write with every change not saved yet; one that
// fails is kept under its name.
bool Save(const sChange& change);
inline bool Save(const QString& preference, const QVariantMap& set, const QStringList& remove = {})
{
    return Save(sChange{preference, set, remove});
}
// Save of one key at the end of the process (with the unsaved changes, none
// after DiscardUnsaved): a failure is only logged (no one is left to tell).
bool SaveAtExit(const QString& key, const QVariant& value);
// Replaces the whole store by `all`, in one write, giving up the unsaved
// changes; a failure is told through ErrorRoute with `failure` + ": " + the
// reason + "." and keeps them.
bool Replace(const QVariantMap& all, const QString& failure);
// Writes the unsaved changes again; true when none is left.
bool SaveUnsaved();
// Gives up the unsaved changes (the user chose to quit without them): no
// later write carries them, and the next one puts back what the file held
// when it was last saved whole for every key they changed.
void DiscardUnsaved();

// A preference the file lacks: its name and why its last write failed.
struct sUnsaved
{
    QString mPreference;
    QString mReason;
};
// The unsaved preferences in the order they were first changed, each once
// under its latest name: those whose chosen value differs from the one the
// file held when it was last saved whole (written, synced, renamed and its
// folder synced), a key the file lacks reading as its default.  One taken
// back to that value is left out; one a write put in the file whose folder
// could not be synced stays.
QList<sUnsaved> Unsaved();
// Called whenever the unsaved changes may have changed (after a failed
// write, and after the write that saved them); empty for none.
void SetUnsavedListener(std::function<void()> listener);

// Why the last failed write of this thread failed, in the system's words.
QString LastFailure();

// The text of the INI file holding `all`, as QSettings writes it.
QByteArray Serialize(const QVariantMap& all);

}  // namespace PreferenceStore
