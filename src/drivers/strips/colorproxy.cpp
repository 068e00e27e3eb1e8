/*
 * Holds one colour and signals only real changes, storing before it emits so that a slot reading
 * color() gets the new value.
 */
#include "drivers/strips/colorproxy.h"

cQtColorProxy::cQtColorProxy(const QColor& color, int index, tOwnerCallback, QObject* parent)
    : QObject(parent), mIndex(index), mColor(color)
{
}

void cQtColorProxy::UpdateColor(const QColor& color)
{
    if (color == mColor)
        return;
    mColor = color;
    emit colorChanged();
}
