// The item behind the QML type "IOSWebView": the connection-help panel that
// holds it is shown on mobile platforms only; here the help page opens in
// the desktop browser, and this item exists only so that the document
// loads.  It draws nothing and does nothing.
#pragma once

#include <QQuickItem>

class cDummyWebView : public QQuickItem
{
    Q_OBJECT
public:
    explicit cDummyWebView(QQuickItem* parent = nullptr);

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private slots:
    void onWindowChanged(QQuickWindow* window);
    void onVisibleChanged();
};
