// One persisted preference: a value bound to one key of the settings store,
// written the moment it changes.  The store is the platform's native one of
// the organisation and application names set at start-up.
#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

class cPersistentSetting : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString key READ key CONSTANT)
    Q_PROPERTY(QString label READ label CONSTANT)

public:
    cPersistentSetting(const QString& key, QObject* parent) : QObject(parent), mKey(key), mLabel(key) {}

    QString key() const { return mKey; }
    // What the user knows the preference by (the Preferences page's text),
    // naming it when it could not be saved; the key until it is set.
    QString label() const { return mLabel; }
    void setLabel(const QString& label) { mLabel = label; }

    // Reads the key (the default when absent); a different value is stored,
    // and announced only when emitChange is true.
    virtual void reload(bool emitChange) = 0;

signals:
    void valueChanged();

protected:
    // Writes the one key into the store (PreferenceStore): false when it
    // could not be saved (the store keeps it under the label for its next
    // write and lists it as unsaved while it differs from the file as last
    // saved, where an absent key reads as `defaultValue`; the value applies
    // in memory).
    [[nodiscard]] bool Write(const QVariant& value, const QVariant& defaultValue) const;
    QVariant Read(const QVariant& fallback) const;

private:
    QString mKey;
    QString mLabel;
};

template <class T>
class cPersistentSettingValue : public cPersistentSetting
{
public:
    cPersistentSettingValue(const QString& key, const T& defaultValue, QObject* parent)
        : cPersistentSetting(key, parent), mValue(defaultValue), mDefault(defaultValue)
    {
    }

    T value() const { return mValue; }
    T defaultValue() const { return mDefault; }

    void setValue(const T& value)
    {
        if (value == mValue)
            return;
        mValue = value;
        // A value the store could not save applies all the same; the store
        // keeps it for its next write and lists it as unsaved.
        (void)Write(QVariant::fromValue(mValue), QVariant::fromValue(mDefault));
        emit valueChanged();
    }

    void reload(bool emitChange) override
    {
        const T stored = Read(QVariant::fromValue(mDefault)).template value<T>();
        if (stored == mValue)
            return;
        mValue = stored;
        if (emitChange)
            emit valueChanged();
    }

private:
    T mValue;
    T mDefault;
};

class cPersistentSettingBool : public cPersistentSettingValue<bool>
{
    Q_OBJECT
    Q_PROPERTY(bool value READ value WRITE setValue NOTIFY valueChanged)

public:
    cPersistentSettingBool(const QString& key, bool defaultValue, QObject* parent)
        : cPersistentSettingValue(key, defaultValue, parent)
    {
        reload(false);
    }
};

class cPersistentSettingInt : public cPersistentSettingValue<qint32>
{
    Q_OBJECT
    Q_PROPERTY(int value READ value WRITE setValue NOTIFY valueChanged)

public:
    cPersistentSettingInt(const QString& key, qint32 defaultValue, QObject* parent)
        : cPersistentSettingValue(key, defaultValue, parent)
    {
        reload(false);
    }
};

class cPersistentSettingString : public cPersistentSettingValue<QString>
{
    Q_OBJECT
    Q_PROPERTY(QString value READ value WRITE setValue NOTIFY valueChanged)

public:
    cPersistentSettingString(const QString& key, const QString& defaultValue, QObject* parent)
        : cPersistentSettingValue(key, defaultValue, parent)
    {
        reload(false);
    }
};
