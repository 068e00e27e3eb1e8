// The item behind the QML type "IOSWebView": the connection-help panel that
// holds it is shown on mobile platforms only; here the help page opens in
// the desktop browser, and this item exists only so that the document
// loads.  It draws nothing and does nothing.
#pragma once

#include <QQuickItem>
#include <QQuickWindow>

class cDummyWebView : public QQuickItem
{
    Q_OBJECT
public:
    explicit cDummyWebView(QQuickItem* parent = nullptr);
    // The item base announces its last window and visibility changes while it
    // is destroyed: by then this class's slots must no longer be called.
    ~cDummyWebView() override;

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private slots:
    void onWindowChanged(QQuickWindow* window);
    void onVisibleChanged();
};
