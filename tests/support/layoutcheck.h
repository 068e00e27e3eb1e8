// The layout check of a page as an engineer sees it: it walks the visible
// item tree and reports, naming both items (object name or type, text,
// geometry in the window),
//   - two items that take input (a control's MouseArea, a Flickable, a text
//     field, an item with a pointer handler) overlapping where neither holds
//     the other;
//   - such an item partly outside the window or a clipping ancestor, unless
//     it sits in a Flickable's content (it scrolls into view);
//   - a text cut: wider than its own box or its control without elision,
//     truncated without elision, or partly outside a clipping ancestor or
//     the window.
// An item that covers the whole window and takes input (a dialog's
// backdrop) overlaps everything by design and is not compared.
//
// C++: Faults(window) at the window's size; FaultsAtSizes(window, sizes)
// resizes the window to each size in turn (waiting for its layout) and
// prefixes each fault with the size.  QML (every Qt Quick Test and
// screenshot engine): the context property `layoutCheck`,
// `layoutCheck.faults(item)` over the item, its rectangle taken as the
// window, `layoutCheck.text(item)` joined into one text, "" when clean, and
// `layoutCheck.atSizes(item)` the same at the three standard sizes.
#pragma once

#include <QList>
#include <QObject>
#include <QRectF>
#include <QSize>
#include <QStringList>

class QQuickItem;
class QQuickWindow;

namespace layoutcheck
{

// The three window sizes every page is checked at.
QList<QSize> StandardSizes();
// Resizes Window and waits for its layout; false when it did not follow.
bool Resize(QQuickWindow* Window, const QSize& Size);
// The faults of what Window shows now; empty when none.
QStringList Faults(QQuickWindow* Window);
// The faults of the tree under Root shown in Bounds (window coordinates).
QStringList Walk(const QQuickItem* Root, const QRectF& Bounds);
QRectF SceneRect(const QQuickItem* Item);
// The faults at each size (the window is left at the last one).
QStringList FaultsAtSizes(QQuickWindow* Window, const QList<QSize>& Sizes);
// "objectName" or the type, the text shown, and the geometry in the window.
QString Describe(const QQuickItem* Item);

}  // namespace layoutcheck

// The QML face of the check.
class cLayoutCheck : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE QStringList faults(QQuickItem* Item) const;
    Q_INVOKABLE QString text(QQuickItem* Item) const;
    // The item set to each standard size in turn (and back to its own): the
    // faults prefixed with the size, one text, "" when clean.
    Q_INVOKABLE QString atSizes(QQuickItem* Item) const;
};
