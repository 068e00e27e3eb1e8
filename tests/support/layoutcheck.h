// The layout check of a page as an engineer sees it: it walks the visible
// item tree and reports, naming both items (object name or type, text,
// geometry in the window),
//   - two items that take input (a control's MouseArea, a Flickable, a text
//     field, an item with a pointer handler) overlapping where neither holds
//     the other;
//   - such an item under a scroll cue (a ScrollCue, or the item a Flickable
//     names in `scrollCue` or `verticalScrollCue`): a tap on the cue's arrow
//     or lane would work it (the cue's own parts and the views it stands on
//     are not compared);
//   - such an item partly outside the window or a clipping ancestor, unless
//     it sits in a Flickable's content (it scrolls into view);
//   - a text cut: wider than its own box or its control without elision,
//     truncated without elision, or partly outside a clipping ancestor or
//     the window.
// The strict check (the processing editor's tabs so far; the other pages
// still fail it) adds:
//   - a text elided, unless it or an item holding it has a property
//     `mayElide` set (a name of any length: a channel's, a scene's);
//   - a control or text in a Flickable's content that no scrolling brings
//     into view (beyond the view in a direction it does not scroll, or
//     beyond its content);
//   - a Flickable that scrolls sideways, holding controls or texts wholly or
//     partly beside its view, or up and down, holding controls or texts
//     wholly or partly above or below it, without a cue: it names the item
//     that shows there is more beside (above, below) it in a property
//     `scrollCue`, which must be visible (controls and readings hidden by
//     scrolling are not found by chance: a transfer graph under the fold, a
//     strip whose PAFL the view's bottom cuts, meters below a transport); a
//     view that scrolls both ways names its up-and-down cue in a second
//     property `verticalScrollCue` (then `scrollCue` is the sideways one);
//   - a control moved by a drag (a fader, a slider, a knob, a graph's
//     handle) with less travel than a touch target's height (56 px): it
//     names the pixels of drag that take it over its whole range in a
//     property `dragTravel` (a fader's track less its cap); an area that
//     keeps its drag from the views (`preventStealing`) is such a control's,
//     and it or an item holding it must name that travel.  A control whose
//     track its view cuts is seen whole by scrolling, with a cue (above);
//   - an item a Column stacks running on past the column's right edge (a
//     row of buttons and state lights wider than the panel holding it).
//   - a view that scrolls resting with a control or reading of its content
//     cut at its edge (CutControls): each is whole in view or wholly out
//     (a nested view as one, but a row scrolling only sideways in a view
//     scrolling only up and down, such as the channel strips, control by
//     control).
// An item that covers the whole window and takes input (a dialog's
// backdrop) overlaps everything by design and is not compared.
//
// C++: Faults(window) at the window's size; FaultsAtSizes(window, sizes)
// resizes the window to each size in turn (waiting until its items are
// placed) and prefixes each fault with the size.  QML (every Qt Quick Test and
// screenshot engine): the context property `layoutCheck`,
// `layoutCheck.faults(item)` over the item, its rectangle taken as the
// window, `layoutCheck.text(item)` joined into one text, "" when clean, and
// `layoutCheck.atSizes(item)` the same at the standard sizes,
// `layoutCheck.strictAtSizes(item)` with the strict check;
// `layoutCheck.waitForLayout(item)` waits for the layout around an item.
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

// The window sizes every page is checked at: 1024 x 768 frameless and with
// a window frame (a title bar takes 19 px: 1024 x 749 inside), 1280 x 800
// and 1920 x 1200.
QList<QSize> StandardSizes();
// Resizes Window and waits for its layout; false when it did not follow.
bool Resize(QQuickWindow* Window, const QSize& Size);
// The faults of what Window shows now; empty when none.
QStringList Faults(QQuickWindow* Window, bool Strict = false);
// The faults of the tree under Root shown in Bounds (window coordinates).
QStringList Walk(const QQuickItem* Root, const QRectF& Bounds, bool Strict = false);
QRectF SceneRect(const QQuickItem* Item);
// The controls and readings of a scrolled view's content that the view's
// edges cut, each described; empty when every one is whole in view or
// wholly out of it.  A control is one with all it holds: a knob or fader
// naming its `dragTravel` with its value box and its "-" and "+", a button
// with its text, a view nested in the content; a text that stands in no
// control is a reading of its own.
QStringList CutControls(const QQuickItem* View);
// Views and positioners may still be placing what a resize made (delegates
// made in one polish are placed in a later one, and a busy machine runs the
// frames late): only what stays wrong for this long counts.  A settled page
// pays nothing; a page with a fault pays the wait once.
constexpr int kSettleMs = 5000;
// Before it is measured at all, a page is waited for until its items are
// made and placed: nothing is still being made (asynchronous delegates),
// no polish is pending, and every item stands where it stood a frame
// before.  A loaded machine may take long over a page of many items.
constexpr int kPlaceMs = 30000;
bool WaitUntilPlaced(QQuickWindow* Window, int TimeoutMs = kPlaceMs);
// The faults at each size (the window is left at the last one).  SettleMs:
// how long a fault must stay to count; a document whose faults are fixed in
// its geometry (the check's own test documents) need not wait for them.
QStringList FaultsAtSizes(QQuickWindow* Window, const QList<QSize>& Sizes, bool Strict = false,
                          int SettleMs = kSettleMs);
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
    Q_INVOKABLE QString strictAtSizes(QQuickItem* Item) const;
    // Waits (at most TimeoutMs) until neither the item, nor what places it,
    // nor anything it holds has a layout pending: what a test waits for
    // after a change instead of a frame, which a window that shows nothing
    // new never draws.  False when a layout is still pending then.
    Q_INVOKABLE bool waitForLayout(QQuickItem* Item, int TimeoutMs = 2000) const;

private:
    QStringList Faults(QQuickItem* Item, bool Strict) const;
    QString AtSizes(QQuickItem* Item, bool Strict) const;
};
