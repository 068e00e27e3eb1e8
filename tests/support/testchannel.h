// A small stand-in for the channel model's strip object, with the three
// members menu items use: channelName, channelNameChanged and designator.
#pragma once

#include <QObject>
#include <QString>

class cChannel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString channelName READ channelName NOTIFY channelNameChanged)
    Q_PROPERTY(QString designator READ designator CONSTANT)

public:
    explicit cChannel(const QString& designator, const QString& name = QString(), QObject* parent = nullptr)
        : QObject(parent), mDesignator(designator), mName(name)
    {
    }
    virtual QString channelName() const { return mName; }
    virtual QString designator() const { return mDesignator; }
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
