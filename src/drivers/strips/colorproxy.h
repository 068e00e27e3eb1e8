// One colour handed to QML, pushed by its owner (the soft key lamp colours,
// for instance).
#pragma once

#include <QColor>
#include <QObject>
#include <functional>

class cQtColorProxy : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

public:
    // What an owner may pass to be told about its proxy; every owner passes
    // none, and the proxy never calls it.
    using tOwnerCallback = std::function<void(cQtColorProxy*, const QColor&)>;

    cQtColorProxy(const QColor& color, int index, tOwnerCallback ownerCallback = {}, QObject* parent = nullptr);

    QColor color() const { return mColor; }
    void setColor(const QColor& color) { UpdateColor(color); }
    int index() const { return mIndex; }
    // Stores the colour; colorChanged only when it differs.
    void UpdateColor(const QColor& color);

signals:
    void colorChanged();

private:
    int mIndex;
    QColor mColor;
};
