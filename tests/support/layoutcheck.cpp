#include "support/layoutcheck.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QQmlEngine>
#include <QQmlIncubationController>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QtQuickTest/quicktest.h>
#include <functional>
#include <memory>

namespace layoutcheck
{
namespace
{

// Half a pixel either way is rounding, not a fault.
constexpr qreal kSlack = 0.5;
// The smallest touch target (the theme's): the least travel a control moved
// by a drag may have.
constexpr qreal kTouch = 56;

}  // namespace

QRectF SceneRect(const QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }

namespace
{

bool Inside(const QRectF& inner, const QRectF& outer)
{
    return outer.adjusted(-kSlack, -kSlack, kSlack, kSlack).contains(inner);
}

bool Overlap(const QRectF& a, const QRectF& b)
{
    if (a.width() <= 2 * kSlack || a.height() <= 2 * kSlack || b.width() <= 2 * kSlack || b.height() <= 2 * kSlack)
        return false;
    return a.adjusted(kSlack, kSlack, -kSlack, -kSlack).intersects(b.adjusted(kSlack, kSlack, -kSlack, -kSlack));
}

bool IsA(const QObject* object, const char* className) { return object->inherits(className); }

bool HasPointerHandler(const QQuickItem* item)
{
    for (const QObject* child : item->children())
        if (IsA(child, "QQuickPointerHandler"))
            return true;
    return false;
}

// A control greyed out for now is still a control: it counts as one.
bool TakesInput(const QQuickItem* item)
{
    // A text takes the mouse only for its links.
    if (item->opacity() <= 0.0 || IsA(item, "QQuickText"))
        return false;
    return item->acceptedMouseButtons() != Qt::NoButton || item->acceptTouchEvents() || HasPointerHandler(item);
}

// The item sits in the content of a Flickable.
bool InFlickableContent(const QQuickItem* item)
{
    for (const QQuickItem* at = item->parentItem(); at; at = at->parentItem())
        if (at->parentItem() && IsA(at->parentItem(), "QQuickFlickable") &&
            at == at->parentItem()->property("contentItem").value<QQuickItem*>())
            return true;
    return false;
}

// A MouseArea filling its parent makes the parent the control: the control
// is what is named and what holds or is held.
const QQuickItem* Control(const QQuickItem* item)
{
    const QQuickItem* parent = item->parentItem();
    return parent && SceneRect(parent) == SceneRect(item) ? parent : item;
}

bool IsAncestor(const QQuickItem* ancestor, const QQuickItem* item)
{
    for (const QQuickItem* at = item->parentItem(); at; at = at->parentItem())
        if (at == ancestor)
            return true;
    return false;
}

// The part of the item the clipping ancestors and the window let be seen.
QRectF VisibleRect(const QQuickItem* item, const QRectF& window)
{
    QRectF rect = SceneRect(item) & window;
    for (const QQuickItem* at = item->parentItem(); at; at = at->parentItem())
        if (at->clip())
            rect &= SceneRect(at);
    return rect;
}

// The nearest clipping ancestor whose rectangle the item leaves, or null.
const QQuickItem* CuttingAncestor(const QQuickItem* item, const QRectF& rect)
{
    for (const QQuickItem* at = item->parentItem(); at; at = at->parentItem())
        if (at->clip() && !Inside(rect, SceneRect(at)))
            return at;
    return nullptr;
}

QString ShownText(const QQuickItem* item)
{
    const QVariant text = item->property("text");
    if (text.isValid() && !text.toString().isEmpty())
        return text.toString();
    for (const QQuickItem* child : item->childItems())
        if (IsA(child, "QQuickText") && child->isVisible())
            return child->property("text").toString();
    return {};
}

// The text's drawn lines in the window, placed by its alignment.
QRectF TextContentRect(const QQuickItem* text)
{
    const qreal w = text->property("contentWidth").toReal();
    const qreal h = text->property("contentHeight").toReal();
    const int hAlign = text->property("effectiveHorizontalAlignment").toInt();
    const int vAlign = text->property("verticalAlignment").toInt();
    qreal x = 0;
    if (hAlign & Qt::AlignHCenter)
        x = (text->width() - w) / 2;
    else if (hAlign & Qt::AlignRight)
        x = text->width() - w;
    qreal y = 0;
    if (vAlign & Qt::AlignVCenter)
        y = (text->height() - h) / 2;
    else if (vAlign & Qt::AlignBottom)
        y = text->height() - h;
    return text->mapRectToScene(QRectF(x, y, w, h));
}

// The nearest Flickable whose content holds the item, or null.
const QQuickItem* HoldingFlickable(const QQuickItem* item)
{
    for (const QQuickItem* at = item->parentItem(); at; at = at->parentItem())
        if (at->parentItem() && IsA(at->parentItem(), "QQuickFlickable") &&
            at == at->parentItem()->property("contentItem").value<QQuickItem*>())
            return at->parentItem();
    return nullptr;
}

// The cue a Flickable shows of what lies beside (above, below) it: the
// item its `scrollCue` property names, when that is visible; up and down,
// the one `verticalScrollCue` names where the view has that property (a view
// scrolling both ways, with a cue for each).
bool ShowsScrollCue(const QQuickItem* flickable, Qt::Orientation along)
{
    const auto shown = [flickable](const char* name)
    {
        const auto* cue = flickable->property(name).value<QQuickItem*>();
        return cue && cue->isVisible() && cue->opacity() > 0.0;
    };
    if (along == Qt::Vertical && flickable->property("verticalScrollCue").isValid())
        return shown("verticalScrollCue");
    // One cue says nothing of the other direction of a view that scrolls
    // both ways (a sideways arrow of rows that also run on below).
    const int direction = flickable->property("flickableDirection").toInt();
    const bool both = (direction == 0 || direction == 3) &&
                      flickable->property("contentWidth").toReal() > flickable->width() + 1 &&
                      flickable->property("contentHeight").toReal() > flickable->height() + 1;
    return !(along == Qt::Vertical && both) && shown("scrollCue");
}
bool ShowsScrollCue(const QQuickItem* flickable)
{
    return ShowsScrollCue(flickable, Qt::Horizontal) || ShowsScrollCue(flickable, Qt::Vertical);
}

// The Flickable moves its content sideways (or up and down) far enough to
// show more than its own width (height).  A view a finger does not flick
// still scrolls where buttons page it: it names one of them as its cue.
bool ScrollsAlong(const QQuickItem* flickable, Qt::Orientation along)
{
    if (!flickable->property("interactive").toBool() && !ShowsScrollCue(flickable))
        return false;
    const int direction = flickable->property("flickableDirection").toInt();
    // AutoFlickDirection 0, HorizontalFlick 1, VerticalFlick 2, both 3.
    const bool horizontal = along == Qt::Horizontal;
    const qreal content = flickable->property(horizontal ? "contentWidth" : "contentHeight").toReal();
    const qreal view = horizontal ? flickable->width() : flickable->height();
    if (direction != 0 && !(direction & (horizontal ? 1 : 2)))
        return false;
    return content > view + 1;
}

// Where scrolling can bring the content of a Flickable: its own rectangle,
// stretched along each direction it scrolls to the content's extent.
QRectF ReachableRect(const QQuickItem* flickable)
{
    QRectF reach = SceneRect(flickable);
    const auto* content = flickable->property("contentItem").value<QQuickItem*>();
    if (!content)
        return reach;
    const QPointF origin =
        content->mapToScene(QPointF(flickable->property("originX").toReal(), flickable->property("originY").toReal()));
    if (ScrollsAlong(flickable, Qt::Horizontal))
    {
        reach.setLeft(std::min(reach.left(), origin.x()));
        reach.setRight(std::max(reach.right(), origin.x() + flickable->property("contentWidth").toReal()));
    }
    if (ScrollsAlong(flickable, Qt::Vertical))
    {
        reach.setTop(std::min(reach.top(), origin.y()));
        reach.setBottom(std::max(reach.bottom(), origin.y() + flickable->property("contentHeight").toReal()));
    }
    return reach;
}

// A text that shows a name of any length (a channel's, a scene's, a file's)
// may end in an ellipsis where its room ends; it, or the control or view
// holding it, says so with a property `mayElide` set.  Any other text is
// the page's own and must be read whole ("Compres..." is no tab name).
bool MayElide(const QQuickItem* text)
{
    for (const QQuickItem* at = text; at; at = at->parentItem())
        if (at->property("mayElide").toBool())
            return true;
    return false;
}

// A control or a text (a reading, a meter's name) in the Flickable's content
// lies wholly or partly beside its view (sideways: left or right of it; up
// and down: above or below it): it is there to be found only by scrolling.
bool HidesControls(const QQuickItem* flickable, Qt::Orientation along)
{
    const QRectF view = SceneRect(flickable);
    const std::function<bool(const QQuickItem*)> hidden = [&](const QQuickItem* item)
    {
        if (!item->isVisible() || item->opacity() <= 0.0)
            return false;
        const bool text = IsA(item, "QQuickText") && !item->property("text").toString().isEmpty();
        if ((TakesInput(item) || text) && item->width() > 0 && item->height() > 0)
        {
            const QRectF rect = text ? TextContentRect(item) : SceneRect(item);
            // Wholly or partly beside it ("Compres" cut at the view's edge
            // is as hidden as a tab beyond it, a strip whose PAFL the view's
            // bottom cuts as one below it).
            if (along == Qt::Horizontal && (rect.left() < view.left() - kSlack || rect.right() > view.right() + kSlack))
                return true;
            if (along == Qt::Vertical && (rect.top() < view.top() - kSlack || rect.bottom() > view.bottom() + kSlack))
                return true;
        }
        for (const QQuickItem* child : item->childItems())
            if (hidden(child))
                return true;
        return false;
    };
    const auto* content = flickable->property("contentItem").value<QQuickItem*>();
    return content && hidden(content);
}

// The control a text labels: its parent when that parent holds an item
// taking input beside the text.
const QQuickItem* LabelledControl(const QQuickItem* text)
{
    const QQuickItem* parent = text->parentItem();
    if (!parent)
        return nullptr;
    if (TakesInput(parent))
        return parent;
    for (const QQuickItem* sibling : parent->childItems())
        if (sibling != text && sibling->isVisible() && TakesInput(sibling) && SceneRect(sibling) == SceneRect(parent))
            return parent;
    return nullptr;
}

// A scroll cue: a ScrollCue, or the item a Flickable names as its cue.
bool IsScrollCue(const QQuickItem* item)
{
    return QByteArray(item->metaObject()->className()).startsWith("ScrollCue_QML");
}

// The controls and readings of a scrolled view's content, each as one:
// an item that takes input (with its parent where it fills it: a button's
// area makes the button the control), a knob or fader naming its
// `dragTravel` with all it holds (its value box, its "-" and "+"), a view
// nested in the content as a whole, and a text that stands in none of them
// (a reading, a section's title).  In a view that scrolls only up and down
// (`upAndDown`), a nested view that scrolls only sideways (a row of channel
// strips) is looked into: each control and reading of it in its sight is
// one.
void ViewUnits(const QQuickItem* item, QList<const QQuickItem*>& out, bool upAndDown)
{
    if (!item->isVisible() || item->opacity() <= 0.0)
        return;
    const bool sized = item->width() > 0 && item->height() > 0;
    // FlickableDirection: HorizontalFlick 1 (a horizontal list's).
    if (sized && upAndDown && IsA(item, "QQuickFlickable") && item->property("flickableDirection").toInt() == 1)
    {
        const QRectF sight = SceneRect(item);
        const auto* content = item->property("contentItem").value<QQuickItem*>();
        QList<const QQuickItem*> inside;
        for (const QQuickItem* child : content ? content->childItems() : QList<QQuickItem*>())
            ViewUnits(child, inside, upAndDown);
        for (const QQuickItem* unit : std::as_const(inside))
        {
            const QRectF rect = IsA(unit, "QQuickText") ? TextContentRect(unit) : SceneRect(unit);
            if ((rect & sight).width() > 1.0 && !out.contains(unit))
                out << unit;
        }
        return;
    }
    if (sized && (item->property("dragTravel").isValid() || TakesInput(item)))
    {
        const QQuickItem* control = item->property("dragTravel").isValid() ? item : Control(item);
        if (!out.contains(control))
            out << control;
        return;
    }
    if (sized && IsA(item, "QQuickText") && !item->property("text").toString().isEmpty())
    {
        out << item;
        return;
    }
    for (const QQuickItem* child : item->childItems())
        ViewUnits(child, out, upAndDown);
}

struct sWalk
{
    QRectF mWindow;
    bool mStrict = false;
    QList<const QQuickItem*> mInputs;
    QList<const QQuickItem*> mCues;
    QStringList mFaults;

    void AddCue(const QQuickItem* cue)
    {
        if (cue && cue->isVisible() && cue->opacity() > 0.0 && cue->width() > 0 && cue->height() > 0 &&
            !mCues.contains(cue))
            mCues << cue;
    }

    void Visit(const QQuickItem* item)
    {
        if (!item->isVisible() || item->opacity() <= 0.0)
            return;
        if (item->width() > 0 && item->height() > 0)
        {
            if (TakesInput(item))
                mInputs << item;
            if (IsScrollCue(item))
                AddCue(item);
            if (IsA(item, "QQuickFlickable"))
                for (const char* name : {"scrollCue", "verticalScrollCue"})
                    AddCue(item->property(name).value<QQuickItem*>());
            if (IsA(item, "QQuickText"))
                CheckText(item);
            if (mStrict && (TakesInput(item) || IsA(item, "QQuickText")))
                CheckReach(item);
            if (mStrict)
                CheckTravel(item);
            if (mStrict && IsA(item, "QQuickColumn"))
                CheckColumn(item);
            if (mStrict && IsA(item, "QQuickFlickable") && Inside(SceneRect(item), mWindow))
            {
                if (!ShowsScrollCue(item, Qt::Horizontal) && ScrollsAlong(item, Qt::Horizontal) &&
                    HidesControls(item, Qt::Horizontal))
                    mFaults << QStringLiteral("scrolls sideways without a cue: %1").arg(Describe(item));
                if (!ShowsScrollCue(item, Qt::Vertical) && ScrollsAlong(item, Qt::Vertical) &&
                    HidesControls(item, Qt::Vertical))
                    mFaults << QStringLiteral("scrolls up and down without a cue: %1").arg(Describe(item));
                if (ScrollsAlong(item, Qt::Horizontal) || ScrollsAlong(item, Qt::Vertical))
                    mFaults << CutControls(item);
            }
        }
        for (const QQuickItem* child : item->childItems())
            Visit(child);
    }

    // A control or text in a Flickable's content that no scrolling brings
    // into view (beside a page that scrolls only up and down).
    void CheckReach(const QQuickItem* item)
    {
        const QQuickItem* flickable = HoldingFlickable(item);
        if (!flickable || (IsA(item, "QQuickText") && item->property("text").toString().isEmpty()))
            return;
        const QRectF rect = IsA(item, "QQuickText") ? TextContentRect(item) : SceneRect(item);
        if (!Inside(rect, ReachableRect(flickable)))
            mFaults << QStringLiteral("out of reach: %1 in %2").arg(Describe(Control(item)), Describe(flickable));
    }

    // What a column stacks stays within the column's width: a row of
    // buttons and state lights running on past it is drawn over (or under)
    // whatever stands beside the column.
    void CheckColumn(const QQuickItem* column)
    {
        const QRectF room = SceneRect(column);
        for (const QQuickItem* child : column->childItems())
            if (child->isVisible() && child->opacity() > 0.0 && child->width() > 0 &&
                SceneRect(child).right() > room.right() + kSlack)
                mFaults << QStringLiteral("wider than its column: %1 in %2").arg(Describe(child), Describe(column));
    }

    // A control moved by a drag (a fader, a slider, a knob, a graph's
    // handle) has room to move: at least a touch target's height of drag
    // takes it over its range.  A cap as tall as its track moves for no
    // drag at all.
    void CheckTravel(const QQuickItem* item)
    {
        const QVariant travel = item->property("dragTravel");
        if (travel.isValid())
        {
            if (travel.toReal() < kTouch - kSlack)
                mFaults << QStringLiteral("too little travel: %1 moves over %2 px of drag, not %3")
                               .arg(Describe(item))
                               .arg(travel.toReal())
                               .arg(kTouch);
            return;
        }
        // An area that keeps its drag from a view (`preventStealing`) is
        // such a control's, which says its travel (it or an item holding it).
        if (!IsA(item, "QQuickMouseArea") || !item->property("preventStealing").toBool())
            return;
        for (const QQuickItem* at = item->parentItem(); at; at = at->parentItem())
            if (at->property("dragTravel").isValid())
                return;
        mFaults << QStringLiteral("dragged without a travel: %1").arg(Describe(Control(item)));
    }

    void CheckText(const QQuickItem* text)
    {
        if (text->property("text").toString().isEmpty())
            return;
        const bool elides = text->property("elide").toInt() != 0;
        const bool wraps = text->property("wrapMode").toInt() != 0;
        const QRectF content = TextContentRect(text);
        if (text->property("truncated").toBool() && !elides)
            mFaults << QStringLiteral("text cut: %1").arg(Describe(text));
        else if (mStrict && text->property("truncated").toBool() && !MayElide(text))
            mFaults << QStringLiteral("text elided: %1").arg(Describe(text));
        else if (!elides && !wraps && text->property("contentWidth").toReal() > text->width() + 1)
            mFaults << QStringLiteral("text wider than its box: %1").arg(Describe(text));
        if (const QQuickItem* control = LabelledControl(text); control && !Inside(content, SceneRect(control)))
            mFaults << QStringLiteral("text outside its control: %1 in %2").arg(Describe(text), Describe(control));
        if (InFlickableContent(text))
            return;
        if (!Inside(content, mWindow))
            mFaults << QStringLiteral("text outside the window: %1").arg(Describe(text));
        else if (const QQuickItem* cut = CuttingAncestor(text, content))
            mFaults << QStringLiteral("text clipped: %1 by %2").arg(Describe(text), Describe(cut));
    }

    // The item is a cue or one of its parts.
    bool InCue(const QQuickItem* item) const
    {
        for (const QQuickItem* at = item; at; at = at->parentItem())
            if (mCues.contains(at))
                return true;
        return false;
    }

    // Nothing that takes a tap lies under a cue (its arrows or its lane):
    // a tap meant to scroll would work the control under it.  The cue's own
    // parts, the views it stands on or beside (a flick is no tap) and what
    // holds it are not compared.
    void CheckCues()
    {
        for (const QQuickItem* cue : std::as_const(mCues))
        {
            const QRectF lane = VisibleRect(cue, mWindow);
            QList<const QQuickItem*> named;
            for (const QQuickItem* item : std::as_const(mInputs))
            {
                const QQuickItem* control = Control(item);
                if (item == cue || IsAncestor(cue, item) || IsAncestor(item, cue) || control == cue ||
                    IsAncestor(control, cue) || IsA(item, "QQuickFlickable") || Inside(mWindow, SceneRect(item)) ||
                    named.contains(control) || !Overlap(VisibleRect(item, mWindow), lane))
                    continue;
                named << control;
                mFaults << QStringLiteral("under a cue: %1 under %2").arg(Describe(control), Describe(cue));
            }
        }
    }

    void CheckInputs()
    {
        QList<const QQuickItem*> compared;
        for (const QQuickItem* item : std::as_const(mInputs))
        {
            const QRectF rect = SceneRect(item);
            if (!InFlickableContent(item))
            {
                if (!Inside(rect, mWindow))
                    mFaults << QStringLiteral("outside the window: %1").arg(Describe(Control(item)));
                else if (const QQuickItem* cut = CuttingAncestor(item, rect))
                    mFaults << QStringLiteral("cut off: %1 by %2").arg(Describe(Control(item)), Describe(cut));
            }
            if (Inside(mWindow, rect))
                continue;  // a backdrop
            compared << item;
        }
        // Each item's visible part and control once: a page of many
        // controls (a patch grid) compares millions of pairs.
        QList<QRectF> visible;
        QList<const QQuickItem*> controls;
        for (const QQuickItem* item : std::as_const(compared))
        {
            visible << VisibleRect(item, mWindow);
            controls << Control(item);
        }
        for (qsizetype i = 0; i < compared.size(); ++i)
        {
            for (qsizetype j = i + 1; j < compared.size(); ++j)
            {
                if (!Overlap(visible[i], visible[j]))
                    continue;
                const QQuickItem* first = controls[i];
                const QQuickItem* second = controls[j];
                if (first == second || IsAncestor(first, second) || IsAncestor(second, first))
                    continue;
                // A cue over the view it pages (a flick is no tap).
                if ((IsA(compared[i], "QQuickFlickable") && InCue(compared[j])) ||
                    (IsA(compared[j], "QQuickFlickable") && InCue(compared[i])))
                    continue;
                mFaults << QStringLiteral("overlap: %1 and %2").arg(Describe(first), Describe(second));
            }
        }
    }
};

}  // namespace

QStringList Walk(const QQuickItem* root, const QRectF& window, bool strict)
{
    sWalk walk{window, strict, {}, {}, {}};
    walk.Visit(root);
    walk.CheckInputs();
    walk.CheckCues();
    return walk.mFaults;
}

QStringList CutControls(const QQuickItem* view)
{
    QStringList cut;
    const auto* content = view->property("contentItem").value<QQuickItem*>();
    if (!content || !view->isVisible())
        return cut;
    const QRectF shown = SceneRect(view);
    QList<const QQuickItem*> units;
    const bool upAndDown = !ScrollsAlong(view, Qt::Horizontal);
    for (const QQuickItem* child : content->childItems())
        ViewUnits(child, units, upAndDown);
    for (const QQuickItem* unit : std::as_const(units))
    {
        const QRectF rect = IsA(unit, "QQuickText") ? TextContentRect(unit) : SceneRect(unit);
        const QRectF seen = rect & shown;
        // Partly in view by more than a pixel and partly out by more than
        // one: a list's estimate of rows not yet made may place them a
        // fraction off.
        if (seen.width() <= 1.0 || seen.height() <= 1.0 || shown.adjusted(-1, -1, 1, 1).contains(rect))
            continue;
        cut << QStringLiteral("%1 cut at the edge of %2").arg(Describe(unit), Describe(view));
    }
    return cut;
}

QList<QSize> StandardSizes() { return {QSize(1024, 768), QSize(1024, 749), QSize(1280, 800), QSize(1920, 1200)}; }

QString Describe(const QQuickItem* item)
{
    // An unnamed item is named by the nearest named item above it.
    QString name = item->objectName();
    if (name.isEmpty())
    {
        name = QString::fromLatin1(item->metaObject()->className()).section(QLatin1String("_QML"), 0, 0);
        for (const QQuickItem* at = item->parentItem(); at; at = at->parentItem())
            if (!at->objectName().isEmpty())
            {
                name += QStringLiteral(" in ") + at->objectName();
                break;
            }
    }
    const QRectF r = SceneRect(item);
    QString text = ShownText(item);
    if (text.isEmpty() && item->parentItem())
        text = ShownText(item->parentItem());
    return QStringLiteral("%1%2 [%3,%4 %5x%6]")
        .arg(name, text.isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(text.left(40)))
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height());
}

QStringList Faults(QQuickWindow* window, bool strict)
{
    return Walk(window->contentItem(), QRectF(0, 0, window->width(), window->height()), strict);
}

bool Resize(QQuickWindow* window, const QSize& size)
{
    window->resize(size);
    return QTest::qWaitFor([&] { return window->contentItem()->size() == QSizeF(size); }, 5000) &&
           QQuickTest::qWaitForPolish(window);
}

namespace
{
// The engine that makes the window's items (null for none).
QQmlEngine* EngineOf(QQuickWindow* window)
{
    if (QQmlEngine* engine = qmlEngine(window))
        return engine;
    for (const QQuickItem* item : window->contentItem()->childItems())
        if (QQmlEngine* engine = qmlEngine(item))
            return engine;
    return nullptr;
}

// Items still being made: a view's or a loader's delegate made
// asynchronously is in the tree before it is complete, and a positioner
// places nothing until it is (a patch grid's cells all at its row header's
// x), without a polish pending.
bool Incubating(QQuickWindow* window)
{
    const QQmlEngine* engine = EngineOf(window);
    const QQmlIncubationController* controller = engine ? engine->incubationController() : nullptr;
    return controller && controller->incubatingObjectCount() > 0;
}

// Where every visible item is, and every text's extent.
void Geometry(const QQuickItem* item, QList<QRectF>& out)
{
    if (!item->isVisible() || item->opacity() <= 0.0)
        return;
    out << SceneRect(item);
    if (IsA(item, "QQuickText"))
        out << QRectF(0, 0, item->property("contentWidth").toReal(), item->property("contentHeight").toReal());
    for (const QQuickItem* child : item->childItems())
        Geometry(child, out);
}
}  // namespace

bool WaitUntilPlaced(QQuickWindow* window, int timeoutMs)
{
    // Counted where the window lives: a threaded render loop swaps on its
    // own thread, so the count comes queued, and a count already queued when
    // the wait ends still runs after it: the counter outlives the wait.
    const auto frames = std::make_shared<int>(0);
    const QMetaObject::Connection counting =
        QObject::connect(window, &QQuickWindow::frameSwapped, window, [frames] { ++*frames; });
    QList<QRectF> last;
    bool sampled = false;
    int sampledAt = 0;
    // Looks in a row, nothing pending, that found items moved: an item that
    // moves for ever (an animation) ends the wait after kMovingLooks.
    constexpr int kMovingLooks = 20;
    int moving = 0;
    QElapsedTimer sinceSample;
    const bool placed = QTest::qWaitFor(
        [&]
        {
            if (QQuickTest::qIsPolishScheduled(window) || Incubating(window))
            {
                sampled = false;
                moving = 0;
                return false;
            }
            // Compared once a frame has come since the last look (or, where
            // none comes, a moment later).
            if (sampled && *frames == sampledAt && sinceSample.elapsed() < 50)
                return false;
            QList<QRectF> now;
            Geometry(window->contentItem(), now);
            const bool same = sampled && now == last;
            last = std::move(now);
            sampled = true;
            sampledAt = *frames;
            sinceSample.restart();
            if (same)
                return true;
            window->requestUpdate();
            return ++moving > kMovingLooks;
        },
        timeoutMs);
    QObject::disconnect(counting);
    return placed;
}

namespace
{
QStringList Settled(QQuickWindow* window, const std::function<QStringList()>& faults, int settleMs = kSettleMs)
{
    if (!WaitUntilPlaced(window))
        return {QStringLiteral("the items were not placed within %1 s").arg(kPlaceMs / 1000)};
    QStringList found = faults();
    if (found.isEmpty())
        return found;
    window->requestUpdate();
    const bool settled = QTest::qWaitFor(
        [&]
        {
            if (!QQuickTest::qIsPolishScheduled(window))
                found = faults();
            return found.isEmpty();
        },
        settleMs);
    if (settled)
        return found;
    QQuickTest::qWaitForPolish(window);
    return faults();
}
}  // namespace

QStringList FaultsAtSizes(QQuickWindow* window, const QList<QSize>& sizes, bool strict, int settleMs)
{
    QStringList faults;
    for (const QSize& size : sizes)
    {
        if (!Resize(window, size))
            faults << QStringLiteral("%1x%2: the window was not resized").arg(size.width()).arg(size.height());
        const QString prefix = QStringLiteral("%1x%2: ").arg(size.width()).arg(size.height());
        for (const QString& fault : Settled(
                 window, [window, strict] { return Faults(window, strict); }, settleMs))
            faults << prefix + fault;
    }
    return faults;
}

}  // namespace layoutcheck

QStringList cLayoutCheck::faults(QQuickItem* item) const { return Faults(item, false); }

QStringList cLayoutCheck::Faults(QQuickItem* item, bool strict) const
{
    if (!item || !item->window())
        return {QStringLiteral("no item in a window")};
    QQuickTest::qWaitForPolish(item->window());
    return layoutcheck::Settled(item->window(), [item, strict]
                                { return layoutcheck::Walk(item, layoutcheck::SceneRect(item), strict); });
}

QString cLayoutCheck::text(QQuickItem* item) const { return faults(item).join(QLatin1Char('\n')); }

QString cLayoutCheck::atSizes(QQuickItem* item) const { return AtSizes(item, false); }

QString cLayoutCheck::strictAtSizes(QQuickItem* item) const { return AtSizes(item, true); }

QString cLayoutCheck::AtSizes(QQuickItem* item, bool strict) const
{
    if (!item)
        return QStringLiteral("no item");
    const QSizeF own = item->size();
    QStringList found;
    for (const QSize& size : layoutcheck::StandardSizes())
    {
        item->setSize(size);
        const QString prefix = QStringLiteral("%1x%2: ").arg(size.width()).arg(size.height());
        for (const QString& fault : Faults(item, strict))
            found << prefix + fault;
    }
    item->setSize(own);
    return found.join(QLatin1Char('\n'));
}

namespace
{
bool PolishPendingUnder(const QQuickItem* item)
{
    if (QQuickTest::qIsPolishScheduled(item))
        return true;
    for (const QQuickItem* child : item->childItems())
        if (PolishPendingUnder(child))
            return true;
    return false;
}
}  // namespace

bool cLayoutCheck::waitForLayout(QQuickItem* item, int timeoutMs) const
{
    if (!item)
        return false;
    const QPointer<QQuickItem> guard(item);
    return QTest::qWaitFor(
        [&guard]
        {
            if (!guard)
                return true;
            for (const QQuickItem* at = guard->parentItem(); at; at = at->parentItem())
                if (QQuickTest::qIsPolishScheduled(at))
                    return false;
            return !PolishPendingUnder(guard);
        },
        timeoutMs);
}
