/*
 * Wires the item's own window and visibility signals to two slots with empty bodies, and passes
 * geometry changes on to the base class unaltered.
 */
#include "services/gui/dummywebview.h"

cDummyWebView::cDummyWebView(QQuickItem* parent) : QQuickItem(parent)
{
    connect(this, &QQuickItem::windowChanged, this, &cDummyWebView::onWindowChanged);
    connect(this, &QQuickItem::visibleChanged, this, &cDummyWebView::onVisibleChanged);
}

// One call drops both connections made in the constructor.
cDummyWebView::~cDummyWebView() { disconnect(this, nullptr, this, nullptr); }

void cDummyWebView::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
}

void cDummyWebView::onWindowChanged(QQuickWindow*) {}

void cDummyWebView::onVisibleChanged() {}
