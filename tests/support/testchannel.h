// A small stand-in for the channel model's strip object, with the members
// menu items and pickers use: channelName, channelNameChanged, designator and
// displayName (the name, or the designator while the name is empty).
#pragma once

#include <QObject>
#include <QString>

class cChannel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString channelName READ channelName NOTIFY channelNameChanged)
    Q_PROPERTY(QString designator READ designator CONSTANT)
    Q_PROPERTY(QString displayName READ displayName NOTIFY channelNameChanged)

public:
    explicit cChannel(const QString& designator, const QString& name = QString(), QObject* parent = nullptr)
        : QObject(parent), mDesignator(designator), mName(name)
    {
    }
    virtual QString channelName() const { return mName; }
    virtual QString designator() const { return mDesignator; }
    QString displayName() const { return mName.isEmpty() ? mDesignator : mName; }
    Q_INVOKABLE void setName(const QString& name)
    {
        if (name == mName)
            return;
        mName = name;
        emit channelNameChanged();
    }

signals:
    void channelNameChanged();

private:
    QString mDesignator;
    QString mName;
};
