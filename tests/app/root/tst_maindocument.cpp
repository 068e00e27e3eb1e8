// The main document over the whole application (private network namespace,
// folders of its own): the root built once during the load, the error alert
// (also for errors raised before the load), the walk a new user makes
// (agreement, login with "Offline" preselected, one press of Connect, the
// administrator logged in by itself, home on "RO-7"), the failure page, and,
// end to end against the console emulator on 127.0.0.1, "Other...", the sync,
// the automatic login on the wire and the console's firmware on the home
// page, a strip's settings, the editor's copy and the diagnostics operated
// both ways against the emulator, the DI-5's pages, and every page of the
// offline walk through the layout check at the standard window sizes.
// With NORVIK_SCREENSHOT_DIR set (the shot_root_* runs under Xvfb) the pages
// of the real window are saved there.
#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <limits>

#include <QDir>
#include <QGuiApplication>
#include <QQmlListReference>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>
#include <QtQuickTest/quicktest.h>
#include <optional>

#include "app/shell/application.h"
#include "channels/strips/audiochannel.h"
#include "emulator/emulator.h"
#include "mainworldcase.h"
#include "metering/graphs/historygraphitem.h"
#include "metering/render/minimetergroupitem.h"
#include "mirror/live/livesystem.h"
#include "protocol/core/recipient.h"
#include "protocol/core/system.h"
#include "protocol/net/unitfinder.h"
#include "protocol/wire/destinations.h"
#include "support/hubfixture.h"
#include "support/layoutcheck.h"
#include "support/logcapture.h"
#include "support/splitmain.h"

namespace
{
QString ScreenshotDir() { return qEnvironmentVariable("NORVIK_SCREENSHOT_DIR"); }

void Shot(QQuickWindow* window, const QString& name)
{
    const QString dir = ScreenshotDir();
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    const QImage image = window->grabWindow();
    QVERIFY(!image.isNull());
    // Quality 80 is zlib's fastest level: the walk saves some 90 full-window
    // images, and at the default level their compression was a tenth of the
    // walk's time.
    QVERIFY(image.save(dir + "/" + name + ".png", "PNG", 80));
}
// The views a page offers beside the one it opens on: a view switch is a
// button that sets `showsView` (a TextButton: "Program" and "Back Panel" of
// the FX unit), lit (`highlighted`) while its view is shown.
void FindViewSwitches(QQuickItem* item, QList<QPointer<QQuickItem>>& switches)
{
    if (!item->isVisible() || item->opacity() <= 0.0)
        return;
    if (item->property("showsView").toBool() && item->isEnabled())
        switches << item;
    for (QQuickItem* child : item->childItems())
        FindViewSwitches(child, switches);
}
// The views with a scroll cue (a Flickable naming one) a walk met: those it
// saw shown, and those a shown page held hidden, each described.
struct sCueViews
{
    QHash<QQuickItem*, QString> mShown;
    QHash<QQuickItem*, QPointer<QQuickItem>> mHeld;
    QHash<QQuickItem*, QString> mHeldDescribed;

    static bool IsCueView(const QQuickItem* item)
    {
        return item->inherits("QQuickFlickable") && (item->property("scrollCue").value<QQuickItem*>() ||
                                                     item->property("verticalScrollCue").value<QQuickItem*>());
    }
    // Notes what the window shows now.  Held: a view with a cue that its
    // page hides while it shows another view with a cue in its place (a
    // sibling: the FX unit's Back Panel beside its Program), the page's own
    // view that a switch brings up.
    void Note(QQuickItem* item)
    {
        if (!item->isVisible() || item->opacity() <= 0.0)
            return;
        if (IsCueView(item))
            mShown.insert(item, layoutcheck::Describe(item));
        const QList<QQuickItem*> children = item->childItems();
        const bool viewShown = std::any_of(
            children.begin(), children.end(),
            [](const QQuickItem* child) { return child->isVisible() && child->opacity() > 0.0 && IsCueView(child); });
        for (QQuickItem* child : children)
            if (viewShown && !child->isVisible() && IsCueView(child))
            {
                mHeld.insert(child, child);
                mHeldDescribed.insert(child, layoutcheck::Describe(child));
            }
            else
                Note(child);
    }
    // A view with a cue held hidden that the walk never showed: only a
    // switch the walk does not know of brings it up.
    QStringList Faults() const
    {
        QStringList faults;
        for (auto at = mHeld.cbegin(); at != mHeld.cend(); ++at)
            if (at.value() && !mShown.contains(at.key()))
                faults << QStringLiteral(
                              "%1 has a scroll cue, and the walk never saw it shown (the page held it hidden)")
                              .arg(mHeldDescribed.value(at.key()));
        return faults;
    }
};
// Looks at the page shown in each of its views: `look` as it is (state ""),
// then after a tap on each view switch it shows that is not lit (the state
// named by the switch's object name), and in that view on each switch that
// view newly shows ("fxBackPanelView_..."), the page put back as it was
// after each.  `views` notes the views with a cue in each.  Faults: a switch
// that did not show its view.
QStringList EachViewOfThePage(QQuickWindow* window, const std::function<bool(QQuickItem*)>& press,
                              const std::function<void(const QString&)>& look, sCueViews& views)
{
    QStringList faults;
    views.Note(window->contentItem());
    look(QString());
    QList<QQuickItem*> tapped;
    std::function<void(const QList<QPointer<QQuickItem>>&, const QString&)> visit;
    visit = [&](const QList<QPointer<QQuickItem>>& before, const QString& state)
    {
        QList<QPointer<QQuickItem>> switches;
        FindViewSwitches(window->contentItem(), switches);
        QList<QPointer<QQuickItem>> lit;
        for (const QPointer<QQuickItem>& s : std::as_const(switches))
            if (s->property("highlighted").toBool())
                lit << s;
        for (const QPointer<QQuickItem>& s : std::as_const(switches))
        {
            if (!s || before.contains(s) || tapped.contains(s.data()) || s->property("highlighted").toBool())
                continue;
            tapped << s.data();
            const QString name = (state.isEmpty() ? QString() : state + '_') + s->objectName();
            const QString described = layoutcheck::Describe(s);
            if (!press(s) || !QTest::qWaitFor([&] { return s && s->property("highlighted").toBool(); }) ||
                !layoutcheck::WaitUntilPlaced(window))
            {
                faults << QStringLiteral("the view switch %1 did not show its view").arg(described);
                continue;
            }
            views.Note(window->contentItem());
            look(name);
            visit(switches, name);
            for (const QPointer<QQuickItem>& back : std::as_const(lit))
                if (back && back->isVisible() && !back->property("highlighted").toBool())
                    (void)press(back);
            (void)layoutcheck::WaitUntilPlaced(window);
        }
    };
    visit({}, QString());
    return faults;
}

// A view of a page: its name, what brings it up and, when given, what takes
// it down again after each look (each false when that fails), and what more
// it must show at each size (its faults; empty when none).
struct sView
{
    QString mName;
    std::function<bool()> mShow;
    std::function<bool()> mHide = {};
    std::function<QStringList()> mCheck = {};
};

// Each view passes the strict layout check (nothing elided, hidden beside a
// view without a cue or out of reach) and its own check at each standard
// size, and is saved at
// each as <name>_<width>x<height>; the strict check is passed in each of
// the page's own views too (EachViewOfThePage), saved as
// <name>_<switch>_<width>x<height>.  The window is resized once a size for all
// the views, not once a view and size: a resize lays out the whole document
// and draws it into a new window-sized buffer, the costliest step of a walk.
// `atSize`, when given, checks more at each size after the views.  The window
// is left at 1280 x 800.
void LookAt(const MainWorld& world, QQuickWindow* window, const QList<sView>& views,
            const std::function<void(const QSize&)>& atSize = {})
{
    QStringList faults;
    // The standard sizes with 1280 x 800 last: the window stays at the size
    // it is left at, without a fourth relayout and frame of every page.
    QList<QSize> sizes = layoutcheck::StandardSizes();
    sCueViews cueViews;
    if (sizes.removeAll(QSize(1280, 800)) > 0)
        sizes << QSize(1280, 800);
    for (const QSize& size : sizes)
    {
        QVERIFY(layoutcheck::Resize(window, size));
        for (const sView& view : views)
        {
            if (!view.mShow())
            {
                faults << QStringLiteral("%1 did not come up").arg(view.mName);
                continue;
            }
            // In each of the page's own views (the FX unit's Back Panel).
            const QStringList walk = EachViewOfThePage(
                window, [&world](QQuickItem* item) { return world.Press(item); },
                [&](const QString& state)
                {
                    const QString name = state.isEmpty() ? view.mName : view.mName + '_' + state;
                    for (const QString& fault : layoutcheck::FaultsAtSizes(window, {size}, true))
                        faults << name + QStringLiteral(" at ") + fault;
                    if (!state.isEmpty())
                        Shot(window, QStringLiteral("%1_%2x%3").arg(name).arg(size.width()).arg(size.height()));
                },
                cueViews);
            for (const QString& fault : walk)
                faults << QStringLiteral("%1 at %2x%3: %4")
                              .arg(view.mName)
                              .arg(size.width())
                              .arg(size.height())
                              .arg(fault);
            if (view.mCheck)
                for (const QString& fault : view.mCheck())
                    faults << QStringLiteral("%1 at %2x%3: %4")
                                  .arg(view.mName)
                                  .arg(size.width())
                                  .arg(size.height())
                                  .arg(fault);
            Shot(window, QStringLiteral("%1_%2x%3").arg(view.mName).arg(size.width()).arg(size.height()));
            if (view.mHide && !view.mHide())
                faults << QStringLiteral("%1 did not go").arg(view.mName);
        }
        if (atSize)
        {
            atSize(size);
            if (QTest::currentTestFailed())
                return;
        }
    }
    faults << cueViews.Faults();
    for (const QString& f : faults)
        qInfo("FAULT %s", qPrintable(f));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}
// The page as it is shown.
void Look(const MainWorld& world, QQuickWindow* window, const QString& name)
{
    LookAt(world, window, {{name, [] { return true; }}});
}

// The emulator received a frame with exactly this payload (hex).
bool Received(const cConsoleEmulator& emulator, const char* hex)
{
    const QByteArray payload = QByteArray::fromHex(hex);
    for (const sEmulatorFrame& f : emulator.Frames())
        if (f.mPayload == payload)
            return true;
    return false;
}

// A tap after the last one has stopped counting towards a double tap.
void Pause() { QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 1); }

// The console's state (its stored image) and the application's settings.
struct sState
{
    QByteArray mConsole;
    QMap<QString, QVariant> mSettings;
};
sState StateNow()
{
    sState state;
    state.mConsole = QByteArray(NV_IMAGE_SIZE, 0);
    {
        cCMNetLocker lock;
        if (cCMNetLiveSystem* live = LiveSystem())
            (void)cScene::WriteImage(live->NVData().Data(), reinterpret_cast<UBYTE*>(state.mConsole.data()),
                                     NV_IMAGE_SIZE);
    }
    QSettings settings;
    for (const QString& key : settings.allKeys())
        state.mSettings[key] = settings.value(key);
    return state;
}
// What differs between two states, empty when nothing.
QStringList Changes(const sState& before, const sState& after)
{
    QStringList changes;
    if (before.mConsole != after.mConsole)
        for (qsizetype i = 0; i < before.mConsole.size(); ++i)
            if (before.mConsole[i] != after.mConsole[i])
            {
                changes << QStringLiteral("the console's state from byte %1").arg(i);
                break;
            }
    QStringList keys = before.mSettings.keys() + after.mSettings.keys();
    keys.removeDuplicates();
    for (const QString& key : std::as_const(keys))
        if (before.mSettings.value(key) != after.mSettings.value(key))
            changes << QStringLiteral("the setting %1").arg(key);
    return changes;
}

// Every scroll cue the window shows.
void FindCues(QQuickItem* item, QList<QPointer<QQuickItem>>& cues)
{
    if (!item->isVisible() || item->opacity() <= 0.0)
        return;
    if (QByteArray(item->metaObject()->className()).startsWith("ScrollCue_QML"))
    {
        cues << item;
        return;
    }
    for (QQuickItem* child : item->childItems())
        FindCues(child, cues);
}
// The part of the item the window and its clipping ancestors show.
QRectF ShownRect(const QQuickItem* item)
{
    QRectF rect = layoutcheck::SceneRect(item) & QRectF(QPointF(0, 0), item->window()->size());
    for (const QQuickItem* at = item->parentItem(); at; at = at->parentItem())
        if (at->clip())
            rect &= layoutcheck::SceneRect(at);
    return rect;
}
bool Holds(const QQuickItem* ancestor, const QQuickItem* item)
{
    for (const QQuickItem* at = item; at; at = at->parentItem())
        if (at == ancestor)
            return true;
    return false;
}

// The rows of the view a cue pages that the view's top or bottom edge cuts:
// a list's or grid's delegates, the children of the item the cue names as
// its `rows`, or, where it pages by rows of one height (`snap`), the buttons
// of the grid or column the view holds.
QStringList CutRows(const QQuickItem* cue, QQuickItem* target)
{
    QList<QQuickItem*> rows;
    if (target->inherits("QQuickItemView"))
    {
        const int count = target->property("count").toInt();
        for (int i = 0; i < count; ++i)
        {
            QQuickItem* item = nullptr;
            QMetaObject::invokeMethod(target, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, i));
            if (item)
                rows << item;
        }
    }
    else if (auto* of = cue->property("rows").value<QQuickItem*>())
        rows = of->childItems();
    else if (auto* content = target->property("contentItem").value<QQuickItem*>();
             content && cue->property("snap").toReal() > 0)
        for (QQuickItem* child : content->childItems())
            if (child->inherits("QQuickBasePositioner"))
                rows << child->childItems();
    const QRectF view = layoutcheck::SceneRect(target);
    QList<std::pair<const QQuickItem*, QRectF>> inView;
    qreal lowest = std::numeric_limits<qreal>::max();
    qreal highest = 0;
    for (const QQuickItem* row : std::as_const(rows))
    {
        if (!row->isVisible() || row->opacity() <= 0.0 || row->width() <= 0 || row->height() <= 0)
            continue;
        const QRectF r = layoutcheck::SceneRect(row);
        lowest = std::min(lowest, r.height());
        highest = std::max(highest, r.height());
        if (r.bottom() > view.top() + 0.5 && r.top() < view.bottom() - 0.5)
            inView.append({row, r});
    }
    // Rows of differing heights (Setup's sections, a list where some names
    // wrap) cannot fill a view of one height whole: the top is checked.  A
    // row counts as cut by a pixel or more (a list's estimate of the height
    // of rows not yet made may place its end a fraction off).
    const bool alike = highest - lowest < 0.5;
    QStringList cut;
    for (const auto& [row, r] : std::as_const(inView))
    {
        if (r.top() < view.top() - 1.0 || (alike && r.bottom() > view.bottom() + 1.0))
            cut << QStringLiteral("%1 (y %2 to %3 in a view of %4 to %5)")
                       .arg(layoutcheck::Describe(row))
                       .arg(r.top())
                       .arg(r.bottom())
                       .arg(view.top())
                       .arg(view.bottom());
    }
    return cut;
}

// The section headings a scrolled view shows at the foot of its page with
// nothing of what they head: a text that a column or flow stacks over
// something other than a text, whole in view while what it heads lies
// wholly below the view.
QStringList HeadingsAtTheFoot(const QQuickItem* view)
{
    QStringList faults;
    const auto* content = view->property("contentItem").value<QQuickItem*>();
    if (!content || !view->isVisible())
        return faults;
    const QRectF shown = layoutcheck::SceneRect(view);
    const std::function<void(const QQuickItem*)> visit = [&](const QQuickItem* item)
    {
        const bool stacks = item->inherits("QQuickColumn") || item->inherits("QQuickFlow");
        const QQuickItem* heading = nullptr;
        for (const QQuickItem* child : item->childItems())
        {
            if (!child->isVisible() || child->opacity() <= 0.0 || child->width() <= 0 || child->height() <= 0)
                continue;
            const bool text = child->inherits("QQuickText") && !child->property("text").toString().isEmpty();
            if (heading && !text)
            {
                const QRectF over = layoutcheck::SceneRect(heading);
                const QRectF under = layoutcheck::SceneRect(child);
                if (under.top() >= over.bottom() - 0.5 && over.top() >= shown.top() - 1.0 &&
                    over.bottom() <= shown.bottom() + 1.0 && under.top() >= shown.bottom() - 1.0)
                    faults << QStringLiteral("the heading %1 ends the page of %2, what it heads below: %3")
                                  .arg(layoutcheck::Describe(heading), layoutcheck::Describe(view),
                                       layoutcheck::Describe(child));
            }
            heading = stacks && text ? child : nullptr;
            visit(child);
        }
    };
    visit(content);
    return faults;
}

// One tap of a finger at `at`: the item that took the press, or null.
QQuickItem* Tap(QQuickWindow* window, const QPoint& at)
{
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at);
    QQuickItem* taker = window->mouseGrabberItem();
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at);
    return taker;
}

// The console's state and the settings stay as they are over the drivers'
// next ticks (within a few seconds); false when they keep changing.
bool StateHoldsStill()
{
    sState last = StateNow();
    for (int i = 0; i < 40; ++i)
    {
        QTest::qWait(120);
        sState now = StateNow();
        if (Changes(last, now).isEmpty())
            return true;
        last = std::move(now);
    }
    return false;
}

// Taps every cue the window shows, as a finger does: its ▼ page by page
// down to the view's end, its ▲ page by page back to its start, then the
// middle of its lane.  Each tap must be the cue's own (the item that takes
// the press is the cue or one of its parts: no control under the cue), an
// arrow must move its view that way, and nothing else may change: the
// console's state and the settings are compared over the taps of the view.
// The view rests before the first tap and after each with every control
// and reading of its content whole or wholly out of view (a knob with its
// value and its "-" and "+" together: layoutcheck::CutControls) and none of
// its rows (a list's, a grid's, a cue's `rows`, a view paged by `snap`)
// cut at its edges, and paging back up lands on the places paging down
// came to rest on.  A cue a panel covers (its backdrop takes the tap) is
// not counted.  With `headings`, no page ends on a section's heading
// (HeadingsAtTheFoot).  With `within`, only the cues it holds are tapped
// (a walk of one tab leaves the strips beside it to their own walk).
// `tapped` counts the cues tapped.
QStringList TapEveryCue(QQuickWindow* window, int& tapped, bool headings = false, QQuickItem* within = nullptr)
{
    QStringList faults;
    if (!layoutcheck::WaitUntilPlaced(window))
        return {QStringLiteral("the items were not placed")};
    // The state before the first tap (none where no cue shows).
    std::optional<sState> before;
    const int tappedBefore = tapped;
    QList<QPointer<QQuickItem>> cues;
    FindCues(within ? within : window->contentItem(), cues);
    const QRectF whole(QPointF(0, 0), window->size());
    // The pages a view can have at most (a long list at 1024 x 749).
    constexpr int kMostPages = 60;
    for (const QPointer<QQuickItem>& cue : std::as_const(cues))
    {
        auto* target = cue ? cue->property("target").value<QQuickItem*>() : nullptr;
        if (!target || !cue->isVisible())
            continue;
        if (!before)
            before = StateNow();
        const QPointer<QQuickItem> view = target;
        const QString viewName = layoutcheck::Describe(target);
        const auto rests = [&](const QString& after)
        {
            if (!view)
                return;
            (void)QQuickTest::qWaitForPolish(window);
            for (const QString& fault : layoutcheck::CutControls(view))
                faults << QStringLiteral("%1: %2").arg(after, fault);
            if (headings)
                for (const QString& fault : HeadingsAtTheFoot(view))
                    faults << QStringLiteral("%1: %2").arg(after, fault);
            if (cue)
                for (const QString& row : CutRows(cue, view))
                    faults << QStringLiteral("%1: %2 cut").arg(after, row);
        };
        rests(QStringLiteral("at rest, %1").arg(viewName));
        const qreal start = target->property("contentY").toReal();
        bool counted = false;
        bool covered = false;
        QList<qreal> down;  // where each page down came to rest
        QList<qreal> up;
        for (const char* spot : {"moreBelow", "moreAbove", "scrollLane"})
        {
            const bool lane = std::strcmp(spot, "scrollLane") == 0;
            const int direction = std::strcmp(spot, "moreBelow") == 0 ? 1 : -1;
            // Page by page to the end, the lane a tap.
            for (int page = 0; page < (lane ? 1 : kMostPages) && !covered; ++page)
            {
                if (!cue || !cue->isVisible() || !view)
                    break;
                QQuickItem* part = cue->findChild<QQuickItem*>(QLatin1String(spot));
                if (!part || !part->isVisible())
                    break;
                const QRectF shown = ShownRect(part);
                if (shown.width() < 2 || shown.height() < 2)
                    break;
                const qreal from = view->property("contentY").toReal();
                const QString name = QStringLiteral("%1 %2 of %3").arg(QLatin1String(spot)).arg(page + 1).arg(viewName);
                QQuickItem* taker = Tap(window, shown.center().toPoint());
                if (taker && layoutcheck::SceneRect(taker).contains(whole) && cue && !Holds(cue, taker))
                {
                    covered = true;  // a panel's backdrop over the cue
                    break;
                }
                counted = true;
                if (!taker || !cue || !Holds(cue, taker))
                {
                    faults << QStringLiteral("the tap on the %1 taken by %2")
                                  .arg(name, taker ? layoutcheck::Describe(taker) : QStringLiteral("nothing"));
                    break;
                }
                if (!view)
                    break;
                const qreal to = view->property("contentY").toReal();
                if (!lane && !(direction > 0 ? to > from + 0.5 : to < from - 0.5))
                {
                    faults << QStringLiteral("the %1 did not move it %2 (%3 to %4)")
                                  .arg(name, direction > 0 ? "down" : "up")
                                  .arg(from)
                                  .arg(to);
                    break;
                }
                if (!lane)
                    (direction > 0 ? down : up) << to;
                rests(QStringLiteral("after the %1").arg(name));
            }
        }
        // Up from the last page: the places paging down rested on, in turn
        // (the first page's place is where the view started).
        if (!down.isEmpty() && !up.isEmpty())
        {
            QList<qreal> back{start};
            back << down;
            back.removeLast();
            std::reverse(back.begin(), back.end());
            // Above where the walk started, where it did not start at the top.
            while (up.size() > back.size())
                up.removeLast();
            QStringList a;
            QStringList b;
            for (qreal y : std::as_const(back))
                a << QString::number(qRound(y));
            for (qreal y : std::as_const(up))
                b << QString::number(qRound(y));
            if (a != b)
                faults << QStringLiteral("paging up %1 rests at %2, paging down rested at %3")
                              .arg(viewName, b.join(' '), a.join(' '));
        }
        tapped += counted ? 1 : 0;
    }
    // What a tap set reaches the state within the drivers' next ticks.
    if (before && tapped > tappedBefore)
    {
        QTest::qWait(120);
        for (const QString& change : Changes(*before, StateNow()))
            faults << QStringLiteral("a cue's tap changed %1").arg(change);
    }
    return faults;
}

// The sizes the whole-page walks take: the standard ones, the short one
// with a window frame and an odd one between them.
const QList<QSize> kWholePageSizes{QSize(1024, 768), QSize(1024, 749), QSize(1100, 720), QSize(1280, 800),
                                   QSize(1920, 1200)};

// The faults logged a line each, and their count for the failure.
QString Listed(const QStringList& faults)
{
    for (const QString& f : faults)
        qInfo("FAULT %s", qPrintable(f));
    return QString::number(faults.size()) + QStringLiteral(" faults, listed above");
}

// The window looked at as a user pages it: the strict check at its size, a
// screenshot named `shot`, and every cue (within `within`) tapped page by
// page (TapEveryCue); each fault prefixed with `where`.
QStringList LookWhole(QQuickWindow* window, const QString& where, const QString& shot, int& tapped,
                      bool headings = false, QQuickItem* within = nullptr)
{
    QStringList faults;
    for (const QString& fault : layoutcheck::FaultsAtSizes(window, {window->size()}, true))
        faults << where + fault;
    Shot(window, shot);
    for (const QString& fault : TapEveryCue(window, tapped, headings, within))
        faults << where + fault;
    return faults;
}

}  // namespace

class tst_maindocument : public MainWorldCase
{
    Q_OBJECT

private slots:
    // The root goes with the application.
    void cleanup()
    {
        CloseWorld();
        QVERIFY(cConnectionInterfaceBase::Instance() == nullptr);
    }

    void loadBuildsTheRootOnce()
    {
        {
            LogCapture log;
            QVERIFY(cConnectionInterfaceBase::Instance() == nullptr);
        }
        QQuickWindow* window = mWorld->Load();
        QVERIFY(window);
        cConnectionInterfaceBase* root = cConnectionInterfaceBase::Instance();
        QVERIFY(root);
        QCOMPARE(window->property("root").value<QObject*>(), root);
        QCOMPARE(cApplication::Session(), root);
        QVERIFY(window->isVisible());
    }

    void windowTakesScalingAndFonts()
    {
        QQuickWindow* window = mWorld->Load();
        QVERIFY(window);
        QObject* gui = window->property("guiSettings").value<QObject*>();
        QVERIFY(gui);
        QObject* fonts = gui->property("fontSettings").value<QObject*>();
        QTRY_COMPARE_WITH_TIMEOUT(fonts->property("normalFamily").toString(), QString("Open Sans"), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(fonts->property("digitalFamily").toString().startsWith("DSEG7"), 5000);
        window->resize(640, 400);
        QTRY_COMPARE(gui->property("widthScalingFactor").toDouble(), 0.5);
        QCOMPARE(gui->property("heightScalingFactor").toDouble(), 0.5);
    }

    // An error raised before the document exists is shown once it does.
    void errorsShowAsAlertsIncludingThoseRaisedBeforeTheLoad()
    {
        cApplication::ErrorMessage("Settings import", "The working copy could not be copied");
        QVERIFY(mWorld->Load());
        QObject* alert = mWorld->Find("errorAlert");
        QVERIFY(alert);
        QTRY_COMPARE_WITH_TIMEOUT(alert->property("alertShown").toBool(), true, 2000);
        QCOMPARE(alert->property("alertTitle").toString(), QString("Settings import"));
        QCOMPARE(alert->property("alertText").toString(), QString("The working copy could not be copied"));
        cApplication::ErrorMessage("Show could not be loaded", "NVDATA.DAT is damaged");
        QVERIFY(mWorld->Press("errorAlert/alertOk"));
        QCOMPARE(alert->property("alertTitle").toString(), QString("Show could not be loaded"));
        QCOMPARE(alert->property("alertText").toString(), QString("NVDATA.DAT is damaged"));
        QVERIFY(mWorld->Press("errorAlert/alertOk"));
        QCOMPARE(alert->property("alertShown").toBool(), false);
    }

    // A new user on a machine without a console.
    void newUserReachesTheOfflineHomePage()
    {
        QQuickWindow* window = mWorld->Load();
        QVERIFY(window);
        QTRY_VERIFY(mWorld->Shown("agreementPage"));
        QVERIFY(!mWorld->Shown("loginPage"));
        Shot(window, "root_agreement");
        QVERIFY(mWorld->Press("acceptButton"));
        QTRY_VERIFY(mWorld->Shown("loginPage"));
        QVERIFY(!mWorld->Shown("agreementPage"));

        cConnectionInterface* root = cConnectionInterface::Instance();
        cUnitFinderModel* finder = root->connectionManager()->normalConnection()->unitFinderModel();
        QCOMPARE(finder->model()->currentIndex(), finder->offlineModeIndex());
        QCOMPARE(finder->model()->itemAtCurrentIndex()->buttonText(), QString("Offline"));
        QTest::qWait(0);
        Shot(window, "root_login");
        // Consoles found while the page is up: Connect stays where it was
        // drawn, so a tap aimed at it lands on it, not on a new row.
        QVERIFY(layoutcheck::WaitUntilPlaced(window));
        const QPointF drawn = mWorld->Item("connectButton")->mapToScene(QPointF(0, 0));
        QList<sUnit> found;
        for (const char* name : {"Stage Left", "Stage Right", "Monitors", "Broadcast"})
            found << sUnit{QHostAddress(QStringLiteral("10.0.0.%1").arg(found.size() + 2)), QString::fromLatin1(name),
                           QStringLiteral("KX Find")};
        for (const sUnit& unit : found)
            cApplication::Instance()->UnitFinder()->SingleUnitFound(unit);
        QTRY_COMPARE(mWorld->Find("unitPicker")->property("count").toInt(), 6);
        QVERIFY(layoutcheck::WaitUntilPlaced(window));
        QCOMPARE(mWorld->Item("connectButton")->mapToScene(QPointF(0, 0)), drawn);
        Shot(window, "root_login_found");
        for (const sUnit& unit : found)
            cApplication::Instance()->UnitFinder()->SingleUnitLost(unit);
        QTRY_COMPARE(mWorld->Find("unitPicker")->property("count").toInt(), 2);
        QCOMPARE(finder->model()->currentIndex(), finder->offlineModeIndex());

        QVERIFY(mWorld->Press("connectButton"));
        QTRY_VERIFY_WITH_TIMEOUT(mWorld->Shown("homePage"), 10000);
        QCOMPARE(mWorld->Find("consoleText")->property("text").toString(), QString("Offline RO-7"));
        QCOMPARE(mWorld->Find("userText")->property("text").toString(), QString("Admin"));
        QCOMPARE(root->userPermissionManager()->CurrentUserId(), 0);
        QVERIFY(root->connectionManager()->primaryConnectionComplete());
        Shot(window, "root_home");

        // The Setup page, then logging out back to the login page.
        QVERIFY(mWorld->Press("pageButton_Setup"));
        QTRY_VERIFY(mWorld->Shown("setupPage"));
        QCOMPARE(root->menu()->selectedPage(), cMenuManager::Setup);
        Shot(window, "root_setup");
        // The I/O Patch page opens on the output patch of the RO-7's Local outputs.
        root->menu()->setProperty("selectedPage", int(cMenuManager::IOPatch));
        QTRY_VERIFY(mWorld->Shown("ioPatchPage"));
        QTRY_COMPARE(mWorld->Find("patchGrid")->property("count").toInt(), 20);
        QTest::qWait(0);
        Shot(window, "root_iopatch");
        // The developer tools: under Setup, not in the page bar.
        QVERIFY(!mWorld->Find("pageButton_Dev"));
        QVERIFY(mWorld->Press("pageButton_Setup"));
        QTRY_VERIFY(mWorld->Shown("devButton"));
        QVERIFY(mWorld->Press("devButton"));
        QTRY_VERIFY(mWorld->Shown("devPage"));
        Shot(window, "root_dev");
        QVERIFY(mWorld->Press("setupSubClose"));
        QTRY_VERIFY(!mWorld->Shown("devPage"));
        QVERIFY(mWorld->Press("logoutButton"));
        QTRY_VERIFY_WITH_TIMEOUT(mWorld->Shown("loginPage"), 5000);
        QCOMPARE(int(root->connectionManager()->normalConnection()->currentState()), 0);
        QVERIFY(!root->connectionManager()->primaryConnectionComplete());
        QTRY_COMPARE(root->menu()->selectedPage(), cMenuManager::Processing);
    }

    // Offline on the RO-7 template with synthetic meters: input 1's Preamp
    // tab reached from its strip, FX return 2's FX Unit tab, the mixing page with its strips, master
    // strip, mix buttons and mini meters, the Routing page and the meter bridge.
    void offlineMixingAndMetersPages()
    {
        QSettings().setValue("EULAAccepted", true);
        cPersistentLocalSettings::Instance()->offlineMetering()->setValue(true);
        QQuickWindow* window = mWorld->Load();
        QVERIFY(window);
        QTRY_VERIFY(mWorld->Shown("loginPage"));
        QVERIFY(mWorld->Press("connectButton"));
        QTRY_VERIFY_WITH_TIMEOUT(mWorld->Shown("homePage"), 10000);
        QTRY_VERIFY(mWorld->Shown("processingPage"));
        cChannelManager* channels = cConnectionInterface::Instance()->channelManager();
        // The name of input 1's strip, then its Preamp tab: the socket that
        // feeds it and its gain.
        QVERIFY(mWorld->Press("strip_Ip1/selectArea"));
        QTRY_COMPARE(channels->selected()->channel(), channels->inputChannels()->items().at(0));
        // The page opens on the strips; "Editor" on the folded bar opens the
        // editor beside them.
        QVERIFY(!mWorld->Shown("processingEditor"));
        QVERIFY(mWorld->Press("barDown"));
        QTRY_VERIFY(mWorld->Shown("processingEditor"));
        QVERIFY(mWorld->Press("tab_Preamp"));
        QTRY_VERIFY(mWorld->Shown("preampTab"));
        QCOMPARE(mWorld->Find("sourceName")->property("text").toString(), QString("Local 1"));
        QVERIFY(mWorld->Shown("preampPanel"));
        QTest::qWait(0);
        Shot(window, "root_processing_preamp");
        // Its PEQ tab: the graph with its five bands.
        QVERIFY(mWorld->Press("tab_PEQ"));
        QTRY_VERIFY(mWorld->Shown("peqTab"));
        QVERIFY(mWorld->Shown("peqTab/peqGraphView"));
        QVERIFY(mWorld->Item("peqTab/peqGraphView")->height() > 150);
        QVERIFY(mWorld->Shown("peqTab/chosenBand"));
        QCOMPARE(QQmlListReference(mWorld->Find("peqTab/peqGraph"), "bandList").count(), 5);
        Shot(window, "root_processing_peq");
        // Its Compressor tab: the model buttons and the model's controls.
        QVERIFY(mWorld->Press("tab_Compressor"));
        QTRY_VERIFY(mWorld->Shown("compTab"));
        QVERIFY(mWorld->Shown("compTab/compModels"));
        QVERIFY(mWorld->Shown("compTab/compControls"));
        Shot(window, "root_processing_comp");
        // FX return 2's FX Unit tab: unit 1's program with its controls (its
        // layout checked), then the unit's back panel.
        channels->selected()->setChannelWithStrip(channels->fxReturns()->items().at(1), false);
        QVERIFY(mWorld->Press("tab_FX Unit"));
        QTRY_VERIFY(mWorld->Shown("fxTab"));
        QVERIFY(!mWorld->Find("fxProgramName")->property("text").toString().isEmpty());
        QVERIFY(mWorld->Shown("fxTab/fxControls"));
        QTest::qWait(0);
        Shot(window, "root_processing_fxunit");
        QVERIFY(mWorld->Press("fxTab/fxBackPanelView"));
        QTRY_VERIFY(mWorld->Shown("fxTab/fxBackPanel"));
        QVERIFY(mWorld->Press("fxTab/fxProgramView"));
        channels->selected()->setChannelWithStrip(channels->inputChannels()->items().at(0), false);
        // The strips over the whole page, the editor folded away.
        QVERIFY(mWorld->Press("barUp"));
        QTRY_VERIFY(!mWorld->Shown("processingEditor"));
        QObject* group = mWorld->Find("group_Ip 1-8");
        QVERIFY(group);
        // Synthetic input meters reach the first mini meter group.
        auto* meters = group->findChild<cMiniMeterGroupItem*>("miniMeters");
        QVERIFY(meters);
        QVERIFY(meters->enabled());
        QTRY_VERIFY_WITH_TIMEOUT(meters->values().at(0) > 0.0f, 5000);
        // A mix button makes aux 1 the master strip's mix.
        QVERIFY(mWorld->Press("mixButton_Aux1"));
        QTRY_COMPARE(channels->selected()->mix(), channels->mixChannels()->items().at(0));
        QTest::qWait(0);
        Shot(window, "root_processing");
        QVERIFY(mWorld->Press("mixButton_MainLR"));
        QTRY_COMPARE(channels->selected()->mix(), static_cast<cChannel*>(channels->mainLRChannel()));
        // The library pop-up of the selected channel.
        QVERIFY(mWorld->Press("processingPage/libraryButton"));
        QTRY_VERIFY(mWorld->Shown("processingPage/libraryPopup"));
        Shot(window, "root_library_popup");
        QVERIFY(mWorld->Press("libraryPopup/closeButton"));
        QTRY_VERIFY(!mWorld->Shown("processingPage/libraryPopup"));

        // The Routing page of input 1: its sends, Main LR first.
        QVERIFY(mWorld->Press("pageButton_Routing"));
        QTRY_VERIFY(mWorld->Shown("routingPage"));
        QCOMPARE(mWorld->Find("routingTitle")->property("text").toString(), QString("Ip1 - sends"));
        QTest::qWait(0);
        Shot(window, "root_routing");

        QVERIFY(mWorld->Press("pageButton_Meters"));
        QTRY_VERIFY(mWorld->Shown("metersPage"));
        QVERIFY(!mWorld->Shown("processingPage"));
        QTest::qWait(100);
        Shot(window, "root_meters");

        // The scenes and, under Utility, the scene files.
        QVERIFY(mWorld->Press("pageButton_Scenes"));
        QTRY_VERIFY(mWorld->Shown("scenesPage"));
        QVERIFY(mWorld->Shown("scenesPage/sceneRow_0"));
        Shot(window, "root_scenes");
        QVERIFY(mWorld->Press("pageButton_Utility"));
        QTRY_VERIFY(mWorld->Shown("utilityPage/sceneFilesPage"));
        QVERIFY(!mWorld->Shown("scenesPage"));
        QVERIFY(mWorld->Press("utilityTab_Shows"));
        QTRY_VERIFY(mWorld->Shown("utilityPage/showsPage"));
        Shot(window, "root_utility_shows");
        QVERIFY(mWorld->Press("utilityTab_Libraries"));
        QTRY_VERIFY(mWorld->Shown("utilityPage/libraryFilesPage"));
        Shot(window, "root_utility_libraries");
        QVERIFY(mWorld->Press("utilityTab_AMM"));
        QTRY_VERIFY(mWorld->Shown("utilityPage/utilityAmmPage"));
        Shot(window, "root_utility_amm");
        QVERIFY(mWorld->Press("utilityTab_Scenes"));
        QTRY_VERIFY(mWorld->Shown("utilityPage/sceneFilesPage"));
        Shot(window, "root_utility_scenes");
        QVERIFY(mWorld->Press("logoutButton"));
        QTRY_VERIFY_WITH_TIMEOUT(mWorld->Shown("loginPage"), 5000);
    }

    // Every page of the offline walk at the standard window sizes.
    // Three rows (three entries): the login page, the home page and a
    // strip's settings; the editor and the meters; the other pages.
    void everyPagePassesTheLayoutCheck_data()
    {
        QTest::addColumn<int>("pages");  // 0: the home page, else 1 or 2
        QTest::newRow("home") << 0;
        QTest::newRow("pages") << 1;
        QTest::newRow("pages_rest") << 2;
    }
    void everyPagePassesTheLayoutCheck()
    {
        QFETCH(int, pages);
        QSettings().setValue("EULAAccepted", true);
        cPersistentLocalSettings::Instance()->offlineMetering()->setValue(true);
        if (pages > 0)
        {
            QQuickWindow* window = OfflineHome();
            QVERIFY(window);
            LookAtThePages(window, pages == 1);
            return;
        }
        QQuickWindow* window = mWorld->Load();
        QVERIFY(window);
        QTRY_VERIFY(mWorld->Shown("loginPage"));
        Look(*mWorld, window, "root_login");
        QVERIFY(mWorld->Press("connectButton"));
        QTRY_VERIFY_WITH_TIMEOUT(mWorld->Shown("processingPage"), 10000);
        // The home page opens on the mixing page, the strips over the whole
        // page, the editor folded into "Editor": the fader's track at least
        // 40 % of the window's height, each strip and the master strip whole
        // (nothing to scroll up or down) and every mix button in view above
        // the dynamics panel; the strip area holds whole strips, at least
        // 168 px wide with a 4 px gap (none cut at its edge), and a larger
        // window shows more of them.
        QVERIFY(!mWorld->Shown("processingEditor"));
        QVERIFY(mWorld->Shown("barDown"));
        QMap<int, int> inView;  // strips in view by window width
        LookAt(*mWorld, window, {{"root_home", [] { return true; }}},
               [&](const QSize& size)
               {
                   QQuickItem* fader = mWorld->Item("strip_Ip1/fader");
                   QVERIFY(fader);
                   const qreal track = fader->property("travelHeight").toReal();
                   QVERIFY2(size.height() > 800 || track >= 0.4 * size.height(),
                            qPrintable(QStringLiteral("%1 px of %2").arg(track).arg(size.height())));
                   const qreal strip = mWorld->Item("strip_Ip1")->width();
                   QVERIFY2(strip >= 168.0 && strip < 2 * 168.0 + 4.0, qPrintable(QString::number(strip)));
                   const qreal places = mWorld->Item("stripArea")->width() / (strip + 4.0);
                   QVERIFY2(qAbs(places - qRound(places)) < 0.01, qPrintable(QString::number(places)));
                   inView[size.width()] = qRound(places);
                   for (const char* scroller : {"stripScroller", "masterStrip", "mixColumn"})
                   {
                       QQuickItem* item = mWorld->Item(scroller);
                       QVERIFY2(item->property("contentHeight").toReal() <= item->height() + 1,
                                qPrintable(QStringLiteral("%1 at %2 px: %3 of %4 px")
                                               .arg(scroller)
                                               .arg(size.height())
                                               .arg(item->property("contentHeight").toReal())
                                               .arg(item->height())));
                   }
               });
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(inView[1024] < inView[1280] && inView[1280] < inView[1920], qPrintable(QString::number(inView[1920])));
        // A strip's own settings, from a tap on its name and another.
        QVERIFY(mWorld->Press("strip_Ip1/selectArea"));
        Pause();
        QVERIFY(mWorld->Press("strip_Ip1/selectArea"));
        QTRY_VERIFY(mWorld->Shown("channelOptions"));
        Look(*mWorld, window, "root_channeloptions");
        QVERIFY(mWorld->Press("channelOptionsDone"));
        QTRY_VERIFY(!mWorld->Shown("channelOptions"));
    }

    // The Utility and Setup pages, then Setup's own pages in two rows (three
    // rows, three entries), at the standard window sizes.
    void everyUtilityAndSetupPagePassesTheLayoutCheck_data()
    {
        QTest::addColumn<int>("firstSetupPage");  // -1: Utility and Setup
        QTest::addColumn<int>("endSetupPage");
        QTest::newRow("utility") << -1 << -1;
        QTest::newRow("setup") << 0 << 5;
        QTest::newRow("setup_rest") << 5 << 99;
    }
    void everyUtilityAndSetupPagePassesTheLayoutCheck()
    {
        QFETCH(int, firstSetupPage);
        QFETCH(int, endSetupPage);
        QQuickWindow* window = OfflineHome();
        QVERIFY(window);
        // Utility opens on its scene files the first time; the walk comes
        // back to them by their tab at the other sizes.
        QVERIFY(mWorld->Press("pageButton_Utility"));
        QTRY_VERIFY(mWorld->Shown("utilityPage/sceneFilesPage"));
        QVERIFY(mWorld->Press("pageButton_Setup"));
        QTRY_VERIFY(mWorld->Shown("setupPage"));
        if (firstSetupPage >= 0)
        {
            LookAtSetupsOwnPages(window, firstSetupPage, endSetupPage);
            return;
        }
        LookAt(*mWorld, window, UtilityViews());
    }

    // Over the Scenes page: a stored scene's recall filter, the global
    // filter and the safes, at the standard window sizes.
    void everySceneFilterPagePassesTheLayoutCheck()
    {
        QQuickWindow* window = OfflineHome();
        QVERIFY(window);
        QList<sView> views;
        SceneFilterViews(views);
        if (QTest::currentTestFailed())
            return;
        LookAt(*mWorld, window, views);
    }

    // Every scroll cue shown on every page, at 1024 x 768 and 1280 x 800,
    // the editor over the page and beside the strips: a tap on its arrows
    // and its lane pages the view, and no control under the cue takes it
    // (TapEveryCue).  In rows (entries of their own): the mixing pages,
    // Utility, Setup's own pages in two, the Scenes page's filters, and the
    // editor's tabs of an input, an aux, an FX return and Main LR.
    void everyCueOnlyScrolls_data()
    {
        QTest::addColumn<QString>("pages");
        for (const char* row : {"mixing", "utility", "setup", "setup_rest", "filters", "tabs_input", "tabs_aux",
                                "tabs_fxreturn", "tabs_mainlr"})
            QTest::newRow(row) << QString::fromLatin1(row);
    }
    void everyCueOnlyScrolls()
    {
        QFETCH(QString, pages);
        QQuickWindow* window = OfflineHome();
        QVERIFY(window);
        cConnectionInterface* root = cConnectionInterface::Instance();
        cMenuManager* menu = root->menu();
        QList<sView> views;
        if (pages == QLatin1String("mixing"))
        {
            views << sView{"home", [this, menu]
                           {
                               menu->setBarPosition(QStringLiteral("top"));
                               return mWorld->Press("pageButton_Processing") && Comes("processingPage") &&
                                      Comes("stripArea");
                           }};
            views << ThePages(true) << ThePages(false);
        }
        else if (pages == QLatin1String("utility"))
        {
            QVERIFY(mWorld->Press("pageButton_Utility"));
            QTRY_VERIFY(mWorld->Shown("utilityPage/sceneFilesPage"));
            views = UtilityViews();
        }
        else if (pages.startsWith(QLatin1String("setup")))
        {
            QVERIFY(mWorld->Press("pageButton_Setup"));
            QTRY_VERIFY(mWorld->Shown("setupPage"));
            views = pages == QLatin1String("setup") ? SetupsOwnPages(0, 5) : SetupsOwnPages(5, kSetupPages);
        }
        else if (pages == QLatin1String("filters"))
        {
            SceneFilterViews(views);
            if (QTest::currentTestFailed())
                return;
        }
        else
        {
            cChannelManager* channels = root->channelManager();
            const QString kind = pages.mid(5);
            cChannel* channel = kind == QLatin1String("input")      ? channels->inputChannels()->items().at(0)
                                : kind == QLatin1String("aux")      ? channels->mixChannels()->items().at(0)
                                : kind == QLatin1String("fxreturn") ? channels->fxReturns()->items().at(0)
                                                                    : static_cast<cChannel*>(channels->mainLRChannel());
            channels->selected()->setChannelWithStrip(channel, false);
            QTRY_COMPARE(channels->selected()->channel(), channel);
            const int tabs = menu->processingTypeList()->count();
            QVERIFY2(tabs > 1, qPrintable(kind));
            for (int i = 0; i < tabs; ++i)
                for (const char* bar : {"bottom", "middle"})
                {
                    const QString tab = menu->processingTypeList()->items().at(i)->buttonText();
                    views << sView{QStringLiteral("%1 %2").arg(tab, QLatin1String(bar)), [this, menu, bar, tab, i]
                                   {
                                       menu->setBarPosition(QString::fromLatin1(bar));
                                       return Comes("processingEditor") && mWorld->Press(qPrintable("tab_" + tab)) &&
                                              QTest::qWaitFor([&] { return menu->selectedProcessingIndex() == i; });
                                   }};
                }
        }
        QStringList faults;
        int tapped = 0;
        sCueViews cueViews;
        for (const QSize& size : {QSize(1024, 768), QSize(1280, 800)})
        {
            QVERIFY(layoutcheck::Resize(window, size));
            for (const sView& view : std::as_const(views))
            {
                const QString where =
                    QStringLiteral("%1 at %2x%3: ").arg(view.mName).arg(size.width()).arg(size.height());
                if (!view.mShow())
                {
                    faults << where + QStringLiteral("did not come up");
                    continue;
                }
                // In each of the page's own views (the FX unit's Back Panel).
                const QStringList walk = EachViewOfThePage(
                    window, [this](QQuickItem* item) { return mWorld->Press(item); },
                    [&](const QString& state)
                    {
                        for (const QString& fault : TapEveryCue(window, tapped, true))
                            faults << where + (state.isEmpty() ? QString() : state + QStringLiteral(": ")) + fault;
                    },
                    cueViews);
                for (const QString& fault : walk)
                    faults << where + fault;
                if (view.mHide && !view.mHide())
                    faults << where + QStringLiteral("did not go");
            }
        }
        faults << cueViews.Faults();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        // The walk met cues to tap.
        qInfo("%d cues tapped", tapped);
        QVERIFY(tapped > 0);
    }

    // The FX unit of FX return 1 running each program, and its Back Panel,
    // beside the strips and over the page, at the standard sizes and an odd
    // one between them (1100 x 720): each view rests on whole controls (the
    // strict check, with a knob's value and its "-" and "+" cut by neither
    // edge), and pages down and back up on whole ones, to the same places
    // (TapEveryCue).  The programs in five rows (entries of their own).
    void everyFxProgramPagesOnWholeControls_data()
    {
        QTest::addColumn<QList<int>>("programs");
        QTest::newRow("reverbs") << QList<int>{2, 3, 4, 5, 14};
        QTest::newRow("modulation") << QList<int>{7, 8, 9, 12, 13, 16};
        QTest::newRow("dynamics") << QList<int>{21};
        QTest::newRow("delays") << QList<int>{34, 35, 36};
        QTest::newRow("graphs") << QList<int>{28, 29, 30};
    }
    void everyFxProgramPagesOnWholeControls()
    {
        QFETCH(QList<int>, programs);
        QQuickWindow* window = OfflineHome();
        QVERIFY(window);
        cConnectionInterface* root = cConnectionInterface::Instance();
        cChannelManager* channels = root->channelManager();
        cMenuManager* menu = root->menu();
        channels->selected()->setChannelWithStrip(channels->fxReturns()->items().at(0), false);
        const auto program = [](int type)
        {
            cCMNetLocker lock;
            gCMNetSystem->mNVData->Data().fx[0].progType = UBYTE(type);
            // The dynamic EQ's bands apart, as a preset has them (60 Hz,
            // 400 Hz, 2.5 kHz, 16 kHz): their handles do not stand on
            // one another.
            if (type == 28)
                for (int band = 0; band < 4; ++band)
                    gCMNetSystem->mNVData->Data().fx[0].params[4 + band] =
                        std::array<UWORD, 4>{18002, 30614, 42797, 55134}[band];
            cCMNetMessage msg = Param7(DEST_REGISTRY, PARAM_BASE_LIB_RECALL, 0, 0, 0);
            gCMNetSystem->mRecipients[DEST_REGISTRY]->InformListeners(PARAM_BASE_LIB_RECALL, 0, msg, nullptr);
        };
        QStringList faults;
        int tapped = 0;
        for (const QSize& size : kWholePageSizes)
        {
            QVERIFY(layoutcheck::Resize(window, size));
            for (const char* bar : {"middle", "bottom"})
            {
                menu->setBarPosition(QString::fromLatin1(bar));
                QVERIFY(Comes("processingEditor"));
                QVERIFY(mWorld->Press("tab_FX Unit"));
                QVERIFY(Comes("fxTab"));
                QQuickItem* fx = mWorld->Item("fxTab");
                for (int type : std::as_const(programs))
                {
                    program(type);
                    for (const bool backPanel : {false, true})
                    {
                        // The Back Panel is the unit's, whatever it runs.
                        if (backPanel && type != programs.first())
                            continue;
                        fx->setProperty("backPanelShown", backPanel);
                        const QString where = QStringLiteral("program %1%2 %3 at %4x%5: ")
                                                  .arg(type)
                                                  .arg(backPanel ? " Back Panel" : "")
                                                  .arg(QLatin1String(bar))
                                                  .arg(size.width())
                                                  .arg(size.height());
                        faults << LookWhole(window, where,
                                            QStringLiteral("root_fx%1%2_%3_%4x%5")
                                                .arg(type)
                                                .arg(backPanel ? "_backpanel" : "")
                                                .arg(QLatin1String(bar))
                                                .arg(size.width())
                                                .arg(size.height()),
                                            tapped, false, fx);
                    }
                }
                fx->setProperty("backPanelShown", false);
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(Listed(faults)));
        qInfo("%d cues tapped", tapped);
        QVERIFY(tapped > 0);
    }

    // Setup, its own pages, Utility's pages and the Scenes page's filters
    // and safes at the standard sizes and an odd one between them
    // (1100 x 720): each scrolled view rests on whole controls (the strict
    // check) and pages down and back up on whole ones, to the same places,
    // no page ending on a section's heading (TapEveryCue).  A row for each
    // size (entries of their own).
    void setupPagesOnWholeControls_data()
    {
        QTest::addColumn<QSize>("size");
        for (const QSize& size : kWholePageSizes)
            QTest::newRow(qPrintable(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()))) << size;
    }
    void setupPagesOnWholeControls()
    {
        QFETCH(QSize, size);
        QQuickWindow* window = OfflineHome();
        QVERIFY(window);
        QStringList faults;
        int tapped = 0;
        const auto look = [&](const QString& where, const QString& shot)
        { faults << LookWhole(window, where, shot, tapped, true); };
        QVERIFY(layoutcheck::Resize(window, size));
        const QString at = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        // At the cue walks' sizes those walks page these views (no page
        // ending on a heading there either): here Setup's own view.
        QList<sView> views;
        if (size != QSize(1024, 768) && size != QSize(1280, 800))
        {
            SceneFilterViews(views);
            if (QTest::currentTestFailed())
                return;
            views << UtilityViews() << SetupsOwnPages(0, kSetupPages);
        }
        for (const sView& view : std::as_const(views))
        {
            const QString where = QStringLiteral("%1 at %2: ").arg(view.mName, at);
            if (!view.mShow())
            {
                faults << where + QStringLiteral("did not come up");
                continue;
            }
            look(where, QStringLiteral("%1whole_%2").arg(view.mName, at));
            if (view.mHide && !view.mHide())
                faults << where + QStringLiteral("did not go");
        }
        QVERIFY(mWorld->Press("pageButton_Setup"));
        QTRY_VERIFY(mWorld->Shown("setupPage"));
        look(QStringLiteral("setup at %1: ").arg(at), QStringLiteral("root_setupwhole_%1").arg(at));
        QVERIFY2(faults.isEmpty(), qPrintable(Listed(faults)));
        qInfo("%d cues tapped", tapped);
        QVERIFY(tapped > 0);
    }

    // The channel strips and the master strip beside the editor and over
    // the whole page, at the standard sizes, a short one (1024 x 749) and an
    // odd one (1100 x 720), with an input, an aux (its sends on the
    // strips' faders), an FX return and Main LR selected: each view rests
    // on whole controls (the strict check: no fader, pan, button or name
    // cut at its edge) and pages down and back up on whole ones, to the
    // same places (TapEveryCue).  Beside the editor at 1024 x 768 both
    // views page.  A row for each kind (entries of their own).
    void stripsPageOnWholeControls_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char* kind : {"input", "aux", "fxreturn", "mainlr"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }
    void stripsPageOnWholeControls()
    {
        QFETCH(QString, kind);
        QQuickWindow* window = OfflineHome();
        QVERIFY(window);
        cConnectionInterface* root = cConnectionInterface::Instance();
        cChannelManager* channels = root->channelManager();
        cMenuManager* menu = root->menu();
        cChannel* aux = channels->mixChannels()->items().at(0);
        cChannel* channel = kind == QLatin1String("input")      ? channels->inputChannels()->items().at(0)
                            : kind == QLatin1String("aux")      ? aux
                            : kind == QLatin1String("fxreturn") ? channels->fxReturns()->items().at(0)
                                                                : static_cast<cChannel*>(channels->mainLRChannel());
        channels->selected()->setChannelWithStrip(channel, false);
        QTRY_COMPARE(channels->selected()->channel(), channel);
        if (channel == aux)
        {
            channels->selected()->setMix(aux);
            QTRY_COMPARE(channels->selected()->mix(), aux);
        }
        QStringList faults;
        int tapped = 0;
        for (const QSize& size : kWholePageSizes)
        {
            QVERIFY(layoutcheck::Resize(window, size));
            for (const char* bar : {"middle", "top"})
            {
                menu->setBarPosition(QString::fromLatin1(bar));
                QVERIFY(Comes("stripScroller"));
                const QString where = QStringLiteral("%1 %2 at %3x%4: ")
                                          .arg(kind, QLatin1String(bar))
                                          .arg(size.width())
                                          .arg(size.height());
                faults << LookWhole(window, where,
                                    QStringLiteral("root_strips_%1_%2_%3x%4")
                                        .arg(kind, QLatin1String(bar))
                                        .arg(size.width())
                                        .arg(size.height()),
                                    tapped);
                for (const char* name : {"stripScroller", "masterStrip"})
                {
                    QQuickItem* view = mWorld->Item(name);
                    QVERIFY(view);
                    for (const QString& fault : layoutcheck::CutControls(view))
                        faults << where + QStringLiteral("paged back: ") + fault;
                }
                if (size == QSize(1024, 768) && QLatin1String(bar) == QLatin1String("middle"))
                    for (const char* cue : {"stripScrollCue", "masterScrollCue"})
                        if (!mWorld->Shown(cue))
                            faults << where + QStringLiteral("no %1").arg(cue);
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(Listed(faults)));
        qInfo("%d cues tapped", tapped);
        QVERIFY(tapped > 0);
    }

    // Input 1's Compressor tab with each of the ten models, beside the strips
    // and over the page, at the standard sizes and an odd one between them
    // (1100 x 720): its view rests on whole controls (the strict check: a
    // knob or fader with its value, a button, the graph, each whole or
    // wholly out of view) and pages down and back up on whole ones, to the
    // same places (TapEveryCue).  The models in rows (entries of their own).
    void everyCompressorModelPagesOnWholeControls_data()
    {
        QTest::addColumn<QList<int>>("models");
        QTest::newRow("manual") << QList<int>{0, 1};
        QTest::newRow("vu") << QList<int>{2, 3, 4};
        QTest::newRow("nonlinear") << QList<int>{5, 6, 7};
        QTest::newRow("levels") << QList<int>{8, 9};
    }
    void everyCompressorModelPagesOnWholeControls()
    {
        QFETCH(QList<int>, models);
        QQuickWindow* window = OfflineHome();
        QVERIFY(window);
        cMenuManager* menu = cConnectionInterface::Instance()->menu();
        QObject* type = nullptr;
        OpenInputCompressorTab(type);
        QVERIFY(type);
        QStringList faults;
        int tapped = 0;
        for (int model : std::as_const(models))
        {
            type->setProperty("value", model);
            QVERIFY(CompTabShows(model));
            // A new model writes its start values on the next ticks: the
            // cues' taps are compared with the state after them.
            QVERIFY(StateHoldsStill());
            for (const QSize& size : kWholePageSizes)
            {
                QVERIFY(layoutcheck::Resize(window, size));
                for (const char* bar : {"middle", "bottom"})
                {
                    menu->setBarPosition(QString::fromLatin1(bar));
                    QVERIFY(Comes("processingEditor"));
                    QVERIFY(Comes("compTab"));
                    QVERIFY(CompTabShows(model));
                    const QString where = QStringLiteral("model %1 %2 at %3x%4: ")
                                              .arg(model)
                                              .arg(QLatin1String(bar))
                                              .arg(size.width())
                                              .arg(size.height());
                    faults << LookWhole(window, where,
                                        QStringLiteral("root_comp%1_%2_%3x%4")
                                            .arg(model)
                                            .arg(QLatin1String(bar))
                                            .arg(size.width())
                                            .arg(size.height()),
                                        tapped, false, mWorld->Item("compTab"));
                }
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(Listed(faults)));
        qInfo("%d cues tapped", tapped);
        QVERIFY(tapped > 0);
    }

    // Every tab of the processing editor for an input, an aux, an FX return
    // and Main LR, over the whole page and beside the strips, at the standard
    // window sizes: nothing overlaps, is cut or elided, and what scrolls
    // sideways shows its arrows.
    // A kind with many tabs walks them in two rows (two entries), the first
    // three and the rest: one row of six tabs took a minute on a busy machine.
    // The FX return's FX Unit tab is walked again running the four-band and
    // the three-band compressor, each recalled from its factory preset
    // ("IEM Glue", "IEM Help"), as its only tab.
    void everyProcessingTabPassesTheLayoutCheck_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("firstTab");
        QTest::addColumn<int>("endTab");
        QTest::addColumn<int>("fxPreset");       // -1: the unit's program as it starts
        QTest::addColumn<QString>("fxProgram");  // the program the preset brings
        QTest::addColumn<bool>("notice");        // the editor moved by itself and says why
        for (const char* kind : {"input", "aux", "mainlr"})
        {
            QTest::newRow(kind) << QString::fromLatin1(kind) << 0 << 3 << -1 << QString() << false;
            QTest::newRow(qPrintable(QString::fromLatin1(kind) + "_rest"))
                << QString::fromLatin1(kind) << 3 << 99 << -1 << QString() << false;
        }
        QTest::newRow("fxreturn") << QStringLiteral("fxreturn") << 0 << 99 << -1 << QString() << false;
        QTest::newRow("fxreturn_mbc4") << QStringLiteral("fxreturn") << 0 << 99 << 66 << QStringLiteral("MultiBC Four")
                                       << false;
        QTest::newRow("fxreturn_mbc3") << QStringLiteral("fxreturn") << 0 << 99 << 67 << QStringLiteral("MultiBCThree")
                                       << false;
        // Main LR's first tabs after the console model changed: the notice
        // is shown and moves none of the editor's controls.
        QTest::newRow("mainlr_notice") << QStringLiteral("mainlr") << 0 << 3 << -1 << QString() << true;
    }
    void everyProcessingTabPassesTheLayoutCheck()
    {
        QFETCH(QString, kind);
        QFETCH(int, firstTab);
        QFETCH(int, endTab);
        QFETCH(int, fxPreset);
        QFETCH(QString, fxProgram);
        QFETCH(bool, notice);
        QQuickWindow* window = OfflineHome();
        QVERIFY(window);
        cConnectionInterface* root = cConnectionInterface::Instance();
        cChannelManager* channels = root->channelManager();
        cMenuManager* menu = root->menu();
        const struct
        {
            const char* name;
            cChannel* channel;
        } edited[] = {{"input", channels->inputChannels()->items().at(0)},
                      {"aux", channels->mixChannels()->items().at(0)},
                      {"fxreturn", channels->fxReturns()->items().at(0)},
                      {"mainlr", channels->mainLRChannel()}};
        int looked = 0;
        for (const auto& e : edited)
        {
            if (kind != QLatin1String(e.name))
                continue;
            channels->selected()->setChannelWithStrip(e.channel, false);
            QTRY_COMPARE(channels->selected()->channel(), e.channel);
            if (notice)
            {
                // As a model Apply does it: from an input to Main LR.
                channels->selected()->setChannelWithStrip(channels->inputChannels()->items().at(0), false);
                channels->selected()->SelectMainLROnModelChange(QStringLiteral("RO-7"));
                QCOMPARE(channels->selected()->channel(), e.channel);
                QCOMPARE(channels->selected()->notice(),
                         QString("Console model changed to RO-7: the editor moved to Main LR"));
            }
            // The FX return's unit (FX return 1: unit 1, index 0) recalls
            // the factory preset, as the library pop-up would.
            QString shotKind = notice ? QString::fromLatin1(QTest::currentDataTag()) : QString::fromLatin1(e.name);
            if (fxPreset >= 0)
            {
                root->libraryManager()->recallLibrary(fxPreset, LIB_TYPE_FX, 0);
                const auto program = [channels]
                {
                    QObject* drivers = channels->selected()->channelDrivers();
                    QObject* fx = drivers ? drivers->property("fxDriverHolder").value<QObject*>() : nullptr;
                    return fx ? fx->property("progName").toString() : QString();
                };
                QTRY_COMPARE_WITH_TIMEOUT(program(), fxProgram, 5000);
                shotKind = QString::fromLatin1(QTest::currentDataTag());
            }
            const int tabs = menu->processingTypeList()->count();
            QVERIFY2(tabs > 1, e.name);
            // A row of tabs may page: the tabs before the row's first are
            // tapped on the way, as a user would reach it.
            for (int i = 0; i < qMin(tabs, endTab); ++i)
            {
                const QString tab = menu->processingTypeList()->items().at(i)->buttonText();
                menu->setBarPosition(QStringLiteral("bottom"));
                QTRY_VERIFY(mWorld->Shown("processingEditor"));
                QVERIFY2(mWorld->Press(qPrintable("tab_" + tab)), qPrintable(tab));
                QTRY_COMPARE(menu->selectedProcessingIndex(), i);
                if (i < firstTab)
                    continue;
                if (fxPreset >= 0 && tab != QLatin1String("FX Unit"))
                    continue;
                QList<sView> views;
                for (const char* bar : {"bottom", "middle"})
                {
                    const QString name = QStringLiteral("root_tab_%1_%2_%3")
                                             .arg(shotKind, QString(tab).remove(' ').toLower(), QString(bar));
                    views.append({name, [this, menu, bar]
                                  {
                                      menu->setBarPosition(QString::fromLatin1(bar));
                                      return Comes("processingEditor");
                                  }});
                    ++looked;
                }
                // The chosen tab stays in view where the row pages (as wide over
                // the page as beside the strips).
                LookAt(
                    *mWorld, window, views,
                    [this, &tab, menu, fxPreset, notice](const QSize& size)
                    {
                        // The notice is there, whole, on the bar beneath
                        // the editor (over the page and beside the strips).
                        if (notice)
                        {
                            QQuickItem* text = mWorld->Item("editorNotice");
                            QVERIFY(text && text->isVisible());
                            QVERIFY2(!text->property("truncated").toBool(),
                                     qPrintable(QStringLiteral("%1x%2: %3 px wide")
                                                    .arg(size.width())
                                                    .arg(size.height())
                                                    .arg(text->width())));
                        }
                        // Over the page, the multiband's crossovers and
                        // the band's controls read whole above the fold.
                        if (fxPreset >= 0)
                        {
                            menu->setBarPosition(QStringLiteral("bottom"));
                            QVERIFY(Comes("processingEditor"));
                            QQuickItem* area = mWorld->Item("fxTab/fxProgramArea");
                            QVERIFY(area);
                            QCOMPARE(area->property("contentY").toReal(), 0.0);
                            for (const char* name :
                                 {"fxTab/crossover_0", "fxTab/crossover_1", "fxTab/gainStepper", "fxTab/ratioStepper"})
                            {
                                QQuickItem* control = mWorld->Item(name);
                                QVERIFY2(control, name);
                                QTRY_VERIFY2(
                                    control->mapToItem(area, QPointF(0, control->height())).y() <= area->height() + 0.5,
                                    qPrintable(QStringLiteral("%1 at %2x%3: bottom %4 of %5")
                                                   .arg(name)
                                                   .arg(size.width())
                                                   .arg(size.height())
                                                   .arg(control->mapToItem(area, QPointF(0, control->height())).y())
                                                   .arg(area->height())));
                            }
                        }
                        // No tab of the row is shown cut: each lies whole
                        // in the row or wholly beyond its ends.
                        {
                            QQuickItem* row = mWorld->Item("processingTabs");
                            QVERIFY(row);
                            const auto cut = [this, menu, row]
                            {
                                const QRectF shown = layoutcheck::SceneRect(row).adjusted(-0.5, -0.5, 0.5, 0.5);
                                for (int k = 0; k < menu->processingTypeList()->count(); ++k)
                                {
                                    const QString name = menu->processingTypeList()->items().at(k)->buttonText();
                                    QQuickItem* other = mWorld->Item(qPrintable("tab_" + name));
                                    if (!other || !other->isVisible())
                                        continue;
                                    const QRectF r = layoutcheck::SceneRect(other);
                                    const QRectF in = shown.intersected(r);
                                    if (in.width() > 1 && !shown.contains(r))
                                        return QStringLiteral("%1 shows %2 of %3 px")
                                            .arg(name)
                                            .arg(in.width())
                                            .arg(r.width());
                                }
                                return QString();
                            };
                            QTRY_COMPARE(cut(), QString());
                        }
                        if (size.width() != 1024)
                            return;
                        QQuickItem* button = mWorld->Item(qPrintable("tab_" + tab));
                        QQuickItem* row = mWorld->Item("processingTabs");
                        QVERIFY(button && row);
                        QTRY_VERIFY2(layoutcheck::SceneRect(row)
                                         .adjusted(-0.5, -0.5, 0.5, 0.5)
                                         .contains(layoutcheck::SceneRect(button)),
                                     qPrintable(tab));
                    });
                if (QTest::currentTestFailed())
                    return;
            }
        }
        // The FX Unit tab alone, over the page and beside the strips.
        if (fxPreset >= 0)
            QCOMPARE(looked, 2);
        else
            QVERIFY(looked >= 4);
    }

    // Input 1's Compressor tab with each of the ten models, over the page
    // and beside the strips.
    void everyCompressorModelPassesTheLayoutCheck()
    {
        QQuickWindow* window = OfflineHome();
        QVERIFY(window);
        cMenuManager* menu = cConnectionInterface::Instance()->menu();
        QObject* type = nullptr;
        OpenInputCompressorTab(type);
        QVERIFY(type);
        QList<sView> views;
        for (int model = 0; model < 10; ++model)
            for (const char* bar : {"bottom", "middle"})
                views.append({QStringLiteral("root_tab_input_comp%1_%2").arg(model).arg(QString::fromLatin1(bar)),
                              [this, menu, type, model, bar]
                              {
                                  menu->setBarPosition(QString::fromLatin1(bar));
                                  type->setProperty("value", model);
                                  return Comes("processingEditor") && CompTabShows(model);
                              },
                              {},
                              // Over the whole page every knob of the model
                              // is whole above the fold, at 1024 x 768 with
                              // a window frame too: the graph scrolls, the
                              // knobs do not; beside the strips the first
                              // row of knobs and their readouts is.  Offline
                              // the Bus make-up's note stands beside the
                              // make-up, over the page and beside the strips.
                              [this, bar, model]() -> QStringList
                              {
                                  QStringList faults = model == 9 ? NoteBesideTheMakeUp() : QStringList();
                                  faults << KnobsBelowTheFold("compTab/compScroll", "compTab/compControls",
                                                              std::strcmp(bar, "middle") == 0);
                                  return faults;
                              }});
        LookAt(*mWorld, window, views);
    }

    // The Compressor tab on Bus and on Level Amp after a switch from each
    // other model (a tap on the model's button), as each reads its start
    // values.
    void everyCompressorSwitchToBusOrLevelAmpPassesTheLayoutCheck()
    {
        QQuickWindow* window = OfflineHome();
        QVERIFY(window);
        QObject* type = nullptr;
        OpenInputCompressorTab(type);
        QVERIFY(type);
        QList<sView> views;
        for (int to : {8, 9})
            for (int from = 0; from < 10; ++from)
                if (from != to)
                    views.append({QStringLiteral("root_tab_input_comp%1_after%2").arg(to).arg(from),
                                  [this, type, from, to]
                                  {
                                      type->setProperty("value", from);
                                      return Comes("processingEditor") && CompTabShows(from) &&
                                             mWorld->Press(qPrintable(QStringLiteral("compModel_%1").arg(to))) &&
                                             CompTabShows(to);
                                  }});
        LookAt(*mWorld, window, views);
    }

    // The I/O patch grid paged right to its last input and down, on an
    // RO-7 at 1280 x 800 and a ZE-6 at 1024 x 768 (the output patch: the
    // input channels' direct outputs against the Local outputs): after each
    // page every row in view is named, its name whole and left of the cells,
    // no column or row is cut at the view's edges, and the column names stay
    // above the cells.
    void ioPatchGridKeepsItsNamesInView_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("model");
        QTest::newRow("RO-7 1280x800") << 3 << QSize(1280, 800) << QStringLiteral("RO-7");
        QTest::newRow("ZE-6 1024x768") << 2 << QSize(1024, 768) << QStringLiteral("ZE-6");
    }
    void ioPatchGridKeepsItsNamesInView()
    {
        QFETCH(int, box);
        QFETCH(QSize, size);
        QFETCH(QString, model);
        QSettings().setValue("EULAAccepted", true);
        cPersistentLocalSettings::Instance()->setOfflineBoxID(box);
        QQuickWindow* window = mWorld->Load();
        QVERIFY(window);
        QTRY_VERIFY(mWorld->Shown("loginPage"));
        QVERIFY(mWorld->Press("connectButton"));
        QTRY_VERIFY_WITH_TIMEOUT(mWorld->Shown("homePage"), 10000);
        QCOMPARE(mWorld->Find("consoleText")->property("text").toString(), "Offline " + model);
        QVERIFY(layoutcheck::Resize(window, size));
        QVERIFY(mWorld->Press("pageButton_IOPatch"));
        QTRY_VERIFY(mWorld->Shown("ioPatchPage"));
        QVERIFY(mWorld->Press("patchPage1") && mWorld->Press("source0") && mWorld->Press("destination0"));
        QQuickItem* grid = mWorld->Item("patchGrid");
        QVERIFY(grid);
        const int inputs = cConnectionInterface::Instance()->channelManager()->inputChannels()->count();
        QVERIFY2(inputs >= 24, qPrintable(QString::number(inputs)));
        const auto at = [](QQuickItem* view, int index)
        {
            QQuickItem* item = nullptr;
            QMetaObject::invokeMethod(view, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, index));
            return item;
        };
        // What is wrong with the grid as it stands.
        const auto faults = [&](const QString& where)
        {
            QStringList found;
            if (!layoutcheck::WaitUntilPlaced(window))
                return QStringList{where + QStringLiteral("not placed")};
            const QRectF view = ShownRect(grid);
            const int rows = grid->property("count").toInt();
            int named = 0;
            qreal firstLeft = -1;  // the left edge of the first cell in view
            for (int row = 0; row < rows; ++row)
            {
                QQuickItem* line = at(grid, row);
                if (!line || !line->isVisible())
                    continue;
                const QRectF rect = layoutcheck::SceneRect(line);
                if (rect.bottom() <= view.top() + 0.5 || rect.top() >= view.bottom() - 0.5)
                    continue;
                if (rect.top() < view.top() - 0.5 || rect.bottom() > view.bottom() + 0.5)
                    found << QStringLiteral("row %1 cut (%2 to %3 in a view of %4 to %5)")
                                 .arg(row)
                                 .arg(rect.top())
                                 .arg(rect.bottom())
                                 .arg(view.top())
                                 .arg(view.bottom());
                qreal cells = view.right();  // where the row's cells in view begin
                for (int column = 0; column < grid->property("columns").toInt(); ++column)
                {
                    QQuickItem* cell = nullptr;
                    for (QQuickItem* child : line->childItems())
                        if (child->objectName() == QStringLiteral("cell%1").arg(column))
                            cell = child;
                    const QRectF c = cell ? layoutcheck::SceneRect(cell) : QRectF();
                    if (!cell || c.right() <= view.left() + 0.5 || c.left() >= view.right() - 0.5)
                        continue;
                    if (c.left() < view.left() - 0.5 || c.right() > view.right() + 0.5)
                        found << QStringLiteral("column %1 cut (%2 to %3 in a view of %4 to %5)")
                                     .arg(column)
                                     .arg(c.left())
                                     .arg(c.right())
                                     .arg(view.left())
                                     .arg(view.right());
                    cells = std::min(cells, c.left());
                    if (firstLeft < 0)
                        firstLeft = c.left();
                }
                // Its name: shown whole, on the row's line, left of the cells.
                auto* name = qobject_cast<QQuickItem*>(
                    mWorld->Find(qPrintable(QStringLiteral("ioPatchPage/rowHeader%1").arg(row))));
                const QRectF shown = name && name->isVisible() ? ShownRect(name) : QRectF();
                const QRectF whole = name ? layoutcheck::SceneRect(name) : QRectF();
                if (shown.isEmpty() || shown.width() < whole.width() - 0.5 || qAbs(whole.top() - rect.top()) > 0.5 ||
                    whole.right() > cells + 0.5)
                    found << QStringLiteral("row %1 not named (its name at %2,%3 %4 x %5 shown, cells from x %6)")
                                 .arg(row)
                                 .arg(shown.x())
                                 .arg(shown.y())
                                 .arg(shown.width())
                                 .arg(shown.height())
                                 .arg(cells);
                else
                    ++named;
            }
            if (named == 0)
                found << QStringLiteral("no row named");
            // The column names over the cells in view.
            bool headed = false;
            for (int column = 0; column < grid->property("columns").toInt(); ++column)
            {
                auto* head = qobject_cast<QQuickItem*>(
                    mWorld->Find(qPrintable(QStringLiteral("ioPatchPage/column%1").arg(column))));
                if (!head || !head->isVisible())
                    continue;
                const QRectF h = layoutcheck::SceneRect(head);
                if (qAbs(h.left() - firstLeft) > 0.5)
                    continue;
                headed = true;
                const QRectF shown = ShownRect(head);
                if (shown.height() < h.height() - 0.5 || h.bottom() > view.top() + 0.5)
                    found << QStringLiteral("column %1's name not above its cells (%2 of %3 px shown, ends at y %4)")
                                 .arg(column)
                                 .arg(shown.height())
                                 .arg(h.height())
                                 .arg(h.bottom());
            }
            if (!headed)
                found << QStringLiteral("no column named over the first cell in view (at x %1)").arg(firstLeft);
            for (QString& f : found)
                f.prepend(where);
            return found;
        };
        QStringList found = faults(QStringLiteral("at the start: "));
        // Paged right to the last input.
        int pages = 0;
        while (mWorld->Item("patchGridForward")->isEnabled() && pages < 20)
        {
            QVERIFY(mWorld->Press("patchGridForward"));
            ++pages;
            found << faults(QStringLiteral("after %1 pages right: ").arg(pages));
        }
        QVERIFY(pages > 0);
        QVERIFY2(found.isEmpty(), qPrintable(found.join('\n')));
        // The last input's column in view, whole.
        QCOMPARE(grid->property("columns").toInt(), inputs);
        auto* last = mWorld->Item(qPrintable(QStringLiteral("ioPatchPage/column%1").arg(inputs - 1)));
        QVERIFY(last);
        QCOMPARE(ShownRect(last).width(), last->width());
        // And down.
        QVERIFY(mWorld->Press("patchGridCue/moreBelow"));
        QTRY_VERIFY(grid->property("contentY").toReal() > 0);
        found << faults(QStringLiteral("paged down: "));
        QVERIFY2(found.isEmpty(), qPrintable(found.join('\n')));
    }

    // Offline on a DI-5, also as the application starts again on it: the
    // pages show the DI-5's soft keys, no soft rotaries and, for Main LR,
    // sends to its three matrices only, as its meters do.
    void theDI5PagesAgreeWithTheModel()
    {
        QSettings().setValue("EULAAccepted", true);
        cPersistentLocalSettings::Instance()->setOfflineBoxID(1);
        QQuickWindow* window = mWorld->Load();
        QVERIFY(window);
        QTRY_VERIFY(mWorld->Shown("loginPage"));
        QVERIFY(mWorld->Press("connectButton"));
        QTRY_VERIFY_WITH_TIMEOUT(mWorld->Shown("homePage"), 10000);
        QCOMPARE(mWorld->Find("consoleText")->property("text").toString(), QString("Offline DI-5"));
        cChannelManager* channels = cConnectionInterface::Instance()->channelManager();
        QTRY_COMPARE(channels->configuredMatrixChannels()->count(), 3);

        QVERIFY(mWorld->Press("pageButton_Setup"));
        QTRY_VERIFY(mWorld->Shown("setupPage"));
        QMetaObject::invokeMethod(mWorld->Item("softRotariesButton"), "clicked");  // may lie below the fold
        QTRY_VERIFY(mWorld->Shown("softRotaryPage"));
        QVERIFY(mWorld->Shown("softRotaryPage/noRotaries"));
        QVERIFY(!mWorld->Shown("softRotaryPage/rotary_0"));
        Shot(window, "root_di5_softrotaries");
        QVERIFY(mWorld->Press("setupSubClose"));
        QMetaObject::invokeMethod(mWorld->Item("softKeysButton"), "clicked");
        QTRY_VERIFY(mWorld->Shown("softKeysPage"));
        QCOMPARE(mWorld->Find("softKeysPage")->property("keyCount").toInt(), 8);
        QVERIFY(mWorld->Find("softKeysPage/key7") != nullptr);
        QVERIFY(mWorld->Find("softKeysPage/key8") == nullptr);
        Shot(window, "root_di5_softkeys");
        QVERIFY(mWorld->Press("setupSubClose"));

        // Main LR is selected at the start: its sends are the matrices'.
        QVERIFY(mWorld->Press("pageButton_Routing"));
        QTRY_VERIFY(mWorld->Shown("routingPage"));
        QCOMPARE(mWorld->Find("routingTitle")->property("text").toString(), QString("MainLR - sends"));
        QTRY_COMPARE(mWorld->Find("sendList")->property("count").toInt(), 3);
        Shot(window, "root_di5_routing");
        QVERIFY(mWorld->Press("logoutButton"));
        QTRY_VERIFY_WITH_TIMEOUT(mWorld->Shown("loginPage"), 5000);
        cPersistentLocalSettings::Instance()->setOfflineBoxID(3);
    }

    // Against the console emulator, every control reached by taps from the
    // home page: a strip's name, colour, DCA membership and copy, from the
    // strip's name; the PEQ's copy in the processing editor; the Utility
    // page's diagnostics.  Each sends its frame to the console, and each
    // shows what the console sends.
    void stripSettingsBothWaysWithTheConsole()
    {
        cConsoleEmulator emulator;  // its own console: box 7, versions 1.6.1
        QVERIFY(emulator.Start());
        QQuickWindow* window = ConnectedToTheEmulator();
        QVERIFY(window);
        cConnectionInterface* root = cConnectionInterface::Instance();
        cChannel* input1 = root->channelManager()->inputChannels()->items().at(0);

        // Input 1's settings from its name: a tap selects, another opens.
        QVERIFY(mWorld->Press("strip_Ip1/selectArea"));
        QTRY_COMPARE(root->channelManager()->selected()->channel(), input1);
        Pause();
        QVERIFY(mWorld->Press("strip_Ip1/selectArea"));
        QTRY_VERIFY(mWorld->Shown("channelOptions"));

        // The name, typed: at most six characters reach the console.
        QVERIFY(mWorld->Press("nameField"));
        for (char c : QByteArray("Kick drum"))
            QTest::keyClick(window, c);
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(Received(emulator, "18180c00000000"
                                                    "4b69636b206400"),
                                 5000);
        // The console stores it and answers; then renames the strip itself.
        emulator.SendTcp(cConsoleEmulator::TypedFrame(8, QByteArray::fromHex("00000700000000"
                                                                             "4b69636b206400")));
        QTRY_COMPARE(input1->displayName(), QString("Kick d"));
        emulator.SendTcp(cConsoleEmulator::TypedFrame(8, QByteArray::fromHex("00000700000000"
                                                                             "42617373000000")));
        QTRY_COMPARE(mWorld->Find("nameField")->property("text").toString(), QString("Bass"));
        QTRY_COMPARE(mWorld->Find("strip_Ip1/name")->property("text").toString(), QString("Bass"));

        // The colour: blue sent, then red from the console.
        QVERIFY(mWorld->Press("colourPicker/swatch3"));
        QTRY_VERIFY_WITH_TIMEOUT(Received(emulator, "18180d00000000"
                                                    "0000ff0001000000"),
                                 5000);
        emulator.SendTcp(cConsoleEmulator::TypedFrame(8, QByteArray::fromHex("18180d00000000"
                                                                             "ff00000001000000")));
        QTRY_COMPARE(mWorld->Find("colourPicker")->property("currentIndex").toInt(), 1);

        // DCA 3 joined; the console adds DCA 6.
        QVERIFY(mWorld->Press("dcaAssign/group2"));
        QTRY_VERIFY_WITH_TIMEOUT(Received(emulator, "07071d00020100"), 5000);
        emulator.SendTcp(cConsoleEmulator::ParamFrame(7, 29, 0, 5, 1));
        QTRY_VERIFY(mWorld->Find("dcaAssign/group5")->property("checked").toBool());
        QVERIFY(mWorld->Find("dcaAssign/group2")->property("checked").toBool());

        // Copy the channel; the console confirms.
        QVERIFY(mWorld->Press("scope_channel"));
        QTRY_VERIFY(mWorld->Shown("channelOptions/copyPasteResetMenu/menuPanel"));
        QVERIFY(mWorld->Press("channelOptions/copyPasteResetMenu/copyEntry"));
        QTRY_VERIFY_WITH_TIMEOUT(Received(emulator, "25250f0b000000"), 5000);
        emulator.SendTcp(cConsoleEmulator::ParamFrame(37, 19, 11, 1, 0));
        QTRY_COMPARE(mWorld->Find("channelOptions/copyPasteResetMenu")->property("notice").toString(),
                     QString("Bass copied"));
        Shot(window, "root_channeloptions_online");
        QVERIFY(mWorld->Press("channelOptionsDone"));
        QTRY_VERIFY(!mWorld->Shown("channelOptions"));

        // The PEQ's copy in the processing editor.
        QVERIFY(mWorld->Press("barDown"));
        QTRY_VERIFY(mWorld->Shown("processingEditor"));
        QVERIFY(mWorld->Press("tab_PEQ"));
        QTRY_VERIFY(mWorld->Shown("peqTab"));
        QVERIFY(mWorld->Press("blockCopyPaste"));
        QTRY_VERIFY(mWorld->Shown("blockCopyPasteMenu/menuPanel"));
        QCOMPARE(mWorld->Find("blockCopyPasteMenu")->property("title").toString(), QString("Bass PEQ"));
        QVERIFY(mWorld->Press("blockCopyPasteMenu/copyEntry"));
        QTRY_VERIFY_WITH_TIMEOUT(Received(emulator, "25250f01000000"), 5000);
        emulator.SendTcp(cConsoleEmulator::ParamFrame(37, 19, 1, 1, 0));
        QTRY_COMPARE(mWorld->Find("blockCopyPasteMenu")->property("notice").toString(), QString("Bass PEQ copied"));
        Shot(window, "root_processing_copy");

        // The console's health on the Utility page.
        QVERIFY(mWorld->Press("pageButton_Utility"));
        QTRY_VERIFY(mWorld->Shown("utilityTab_Diagnostics"));
        QVERIFY(mWorld->Press("utilityTab_Diagnostics"));
        QTRY_VERIFY(mWorld->Shown("diagnosticsPanel"));
        // Before the console's first report: the address connected to, and
        // every reading waiting for it (none the report never carries).
        QCOMPARE(mWorld->Find("diagnosticsPanel/ip0")->property("text").toString(), QString("127.0.0.1"));
        for (const char* cell : {"cpuTemp0", "cpuVolts2", "fan10", "mac10", "dna0", "dnaValid0"})
            QCOMPARE(
                mWorld->Find(QByteArray("diagnosticsPanel/").append(cell).constData())->property("text").toString(),
                QString("Waiting…"));
        QCOMPARE(mWorld->Find("diagnosticsPanel/fxTemp0")->property("text").toString(), QString("—"));
        QCOMPARE(mWorld->Find("diagnosticsPanel/tft0")->property("text").toString(), QString("—"));
        Shot(window, "root_diagnostics_waiting");
        QByteArray block(147, '\0');
        block[0] = block[1] = 39;
        block[2] = 12;
        const float core = 45.5f;
        memcpy(block.data() + 7 + 4, &core, sizeof core);
        block[7 + 80] = char(192);
        block[7 + 81] = char(168);
        block[7 + 82] = 1;
        block[7 + 83] = 20;
        emulator.SendTcp(cConsoleEmulator::TypedFrame(8, block));
        QTRY_COMPARE(mWorld->Find("diagnosticsPanel/cpuTemp0")->property("text").toString(), QString("45.5 °C"));
        QCOMPARE(mWorld->Find("diagnosticsPanel/ip0")->property("text").toString(), QString("192.168.1.20"));
        Shot(window, "root_diagnostics_online");

        // A live session offers no editor sync: it holds the console's scenes
        // and libraries only as names, which a sync would write and push as
        // empty images.
        QVERIFY(mWorld->Press("utilityTab_Shows"));
        QTRY_VERIFY(mWorld->Shown("utilityPage/showsPage"));
        QVERIFY(mWorld->Shown("showsPage/syncButton"));
        QVERIFY(!mWorld->Item("showsPage/syncButton")->isEnabled());

        QVERIFY(mWorld->Press("logoutButton"));
        QTRY_VERIFY_WITH_TIMEOUT(mWorld->Shown("loginPage"), 5000);
        emulator.Stop();
    }

    // Against the console emulator with its meters on: input 1 selected,
    // its compressor switched In from the Dynamics panel under the strips
    // makes its gain-reduction graph move, red, within a second (at most
    // 4 dB: the wave's 0 dB top over -6 dB at 3 : 1), and Out again leaves it
    // grey at 0 dB.
    void compressorInMovesItsGainReduction()
    {
        cConsoleEmulator::sConfig config;
        config.mEcho = true;
        config.mMeters = true;
        cConsoleEmulator emulator(config);
        QVERIFY(emulator.Start());
        QQuickWindow* window = ConnectedToTheEmulator();
        QVERIFY(window);
        cConnectionInterface* root = cConnectionInterface::Instance();
        cChannel* input1 = root->channelManager()->inputChannels()->items().at(0);
        QVERIFY(mWorld->Press("strip_Ip1/selectArea"));
        QTRY_COMPARE(root->channelManager()->selected()->channel(), input1);
        QTRY_VERIFY(mWorld->Shown("dynamicsPanel"));
        QObject* state = mWorld->Find("dynamicsPanel/compState");
        QVERIFY(state);
        QCOMPARE(state->property("text").toString(), QString("Comp  (out)"));
        auto* graph =
            qobject_cast<cHistoryGraphItem*>(mWorld->Find("dynamicsPanel")->property("compGraph").value<QQuickItem*>());
        QVERIFY(graph);
        QVERIFY(graph->historyMeteringDriver());
        // The samples the graph has taken (each after the graph's own), and
        // the largest position below the top of 30 dB among those since a
        // count (-1 for none).
        int samples = 0;
        connect(
            graph->historyMeteringDriver(), &cHistoryMeteringDriver::newData, graph, [&samples] { ++samples; },
            Qt::QueuedConnection);
        const auto largestSince = [graph, &samples](int from)
        {
            const QList<double>& values = graph->Values();
            const QList<double> since = values.mid(values.size() - qMin<qsizetype>(samples - from, values.size()));
            return since.isEmpty() ? -1.0 : *std::max_element(since.begin(), since.end());
        };

        // Out: a whole turn of the wave (30 messages, 1.2 s) reduces nothing.
        QTRY_VERIFY_WITH_TIMEOUT(samples >= 30, 5000);
        QCOMPARE(largestSince(0), 0.0);
        QCOMPARE(graph->barColor(), QColor(0x80, 0x80, 0x80));

        // In from the panel: the console has it, and the graph moves.
        const int in = samples;
        QVERIFY(mWorld->Press("dynamicsPanel/compSwitch"));
        QTRY_VERIFY_WITH_TIMEOUT(largestSince(in) > 0.0, 1000);
        QVERIFY(Received(emulator, "13130c00000100"));
        QTRY_COMPARE(state->property("text").toString(), QString("Comp  (in)"));
        QCOMPARE(graph->barColor(), QColor(255, 0, 0));
        const int moving = samples;
        QTRY_VERIFY_WITH_TIMEOUT(samples >= moving + 30, 5000);
        QVERIFY(largestSince(moving) > 3.9 / 30);
        QVERIFY(largestSince(moving) <= 4.0 / 30);
        Shot(window, "root_dynamics_compressor_in");

        // The Compressor tab's own reduction meter (the console's peak
        // meters) shows the same reduction, hanging from its top.
        cMenuManager* menu = root->menu();
        menu->setBarPosition(QStringLiteral("bottom"));
        QTRY_VERIFY(mWorld->Shown("processingEditor"));
        QVERIFY(mWorld->Press("tab_Compressor"));
        QTRY_VERIFY(mWorld->Shown("compTab/compMeterBar_GR"));
        QVERIFY(!mWorld->Shown("compTab/compMeterBar_R"));
        QQuickItem* reduction = mWorld->Item("compTab/compMeterBar_GR");
        QTRY_VERIFY_WITH_TIMEOUT(reduction->property("currentDb").toInt() > 256, 2000);
        QVERIFY(reduction->property("currentDb").toInt() <= 4 * 256);
        Shot(window, "root_comp_tab_reduction");
        menu->setBarPosition(QStringLiteral("top"));
        QTRY_VERIFY(mWorld->Shown("dynamicsPanel"));

        // Out again.
        QVERIFY(mWorld->Press("dynamicsPanel/compSwitch"));
        QTRY_VERIFY_WITH_TIMEOUT(!emulator.Dynamics(0).mCompIn, 1000);
        QVERIFY(Received(emulator, "13130c00000000"));
        QTRY_COMPARE(state->property("text").toString(), QString("Comp  (out)"));
        QCOMPARE(graph->barColor(), QColor(0x80, 0x80, 0x80));
        // From the messages after the two that may have been on their way.
        const int out = samples + 2;
        QTRY_VERIFY_WITH_TIMEOUT(samples >= out + 30, 5000);
        QCOMPARE(largestSince(out), 0.0);
        Shot(window, "root_dynamics_compressor_out");

        QVERIFY(mWorld->Press("logoutButton"));
        QTRY_VERIFY_WITH_TIMEOUT(mWorld->Shown("loginPage"), 5000);
        emulator.Stop();
    }

    // From the home page by taps alone, offline: the input patch library on
    // the I/O Patch page (following the page shown), a stored scene recalled
    // from its row naming "Current", the FX sends among the safes, the
    // recorder's transport greyed with its reason and the multitrack playback
    // mode, the status bar's transport greyed, the tips, and the help.
    void newControlsAreReachedByTaps()
    {
        QSettings().setValue("EULAAccepted", true);
        QQuickWindow* window = mWorld->Load();
        QVERIFY(window);
        QTRY_VERIFY(mWorld->Shown("loginPage"));
        // Help says what happened: opened, where the page is when no browser
        // took it, or where it belongs.
        QVERIFY(mWorld->Press("helpButton"));
        const QString help = mWorld->Find("helpText")->property("text").toString();
        QVERIFY2(help.startsWith("No help is installed. It belongs in /") ||
                     help.startsWith("Opened in your browser: /") ||
                     help.startsWith("No browser could open the help. Open it yourself: /"),
                 qPrintable(help));
        QVERIFY(help.endsWith("/Resources/help/Connection_Help.html"));
        QVERIFY(mWorld->Press("connectButton"));
        QTRY_VERIFY_WITH_TIMEOUT(mWorld->Shown("homePage"), 10000);
        cConnectionInterface* root = cConnectionInterface::Instance();

        // The I/O Patch page: "Library" on the input patch's input channels.
        QVERIFY(mWorld->Press("pageButton_IOPatch"));
        QTRY_VERIFY(mWorld->Shown("ioPatchPage"));
        QVERIFY(!mWorld->Shown("patchLibraryButton"));
        QVERIFY(mWorld->Press("patchPage0"));
        QTRY_VERIFY(mWorld->Shown("patchLibraryButton"));
        QVERIFY(mWorld->Press("patchLibraryButton"));
        QTRY_VERIFY(mWorld->Shown("patchLibraryPopup"));
        QCOMPARE(mWorld->Find("patchLibraryPopup/libraryTitle")->property("text").toString(),
                 QString("Input Channel Patch"));
        QVERIFY(mWorld->Press("patchLibraryPopup/closeButton"));
        QVERIFY(mWorld->Press("destination1"));  // Mix Ext In: no library
        QTRY_VERIFY(!mWorld->Shown("patchLibraryButton"));
        QVERIFY(mWorld->Press("destination0"));
        QTRY_VERIFY(mWorld->Shown("patchLibraryButton"));
        QVERIFY(mWorld->Press("patchPage1"));
        QTRY_VERIFY(!mWorld->Shown("patchLibraryButton"));
        QVERIFY(!root->property("ioPatchManager").value<QObject*>()->property("hasLib").toBool());

        // Scenes: a stored scene recalled from its row is "Current".
        QVERIFY(mWorld->Press("pageButton_Scenes"));
        QTRY_VERIFY(mWorld->Shown("scenesPage"));
        QCOMPARE(mWorld->Find("currentScene")->property("text").toString(), QString("No Scene"));
        if (!mWorld->Shown("scenesPage/sceneRow_0/recallRowButton"))
            QVERIFY(mWorld->Press("scenesPage/storeButton"));
        QTRY_VERIFY_WITH_TIMEOUT(mWorld->Shown("scenesPage/sceneRow_0/recallRowButton"), 5000);
        QVERIFY(mWorld->Press("scenesPage/sceneRow_0/recallRowButton"));
        QTRY_COMPARE_WITH_TIMEOUT(mWorld->Find("currentScene")->property("text").toString(), QString("Scene 1"), 5000);
        // The safes list the FX sends.
        QVERIFY(mWorld->Press("scenesPage/safesButton"));
        QTRY_VERIFY(mWorld->Shown("scenesPage/safesPage"));
        QVERIFY(mWorld->Shown("scenesPage/safesPage/safesSection_FX Sends"));
        QVERIFY(mWorld->Press("safesClose"));

        // The recorder: offline, greyed and saying why.
        QVERIFY(mWorld->Press("pageButton_Utility"));
        QTRY_VERIFY(mWorld->Shown("utilityPage"));
        QVERIFY(mWorld->Press("utilityTab_KX Drive"));
        QTRY_VERIFY(mWorld->Shown("recorderPage"));
        QVERIFY(!mWorld->Item("recorderPage/stereo_record")->isEnabled());
        QVERIFY(!mWorld->Item("recorderPage/multi_play")->isEnabled());
        QCOMPARE(mWorld->Find("recorderPage/stereo_why")->property("text").toString(),
                 QString("Offline: no console drive to play or record"));
        QVERIFY(mWorld->Item("recorderPage/multiMode_0"));
        QVERIFY(!mWorld->Item("usbState_Rec")->isEnabled());

        // Tips on, in the preferences: a tip heads Setup, and they stay on
        // visit after visit.
        QVERIFY(mWorld->Press("pageButton_Setup"));
        QTRY_VERIFY(mWorld->Shown("setupPage"));
        QVERIFY(mWorld->Press("preferencesButton"));
        QTRY_VERIFY(mWorld->Shown("preferencesPage"));
        if (mWorld->Find("prefTipsSwitch")->property("text").toString() == "On")
            QVERIFY(mWorld->Press("prefTipsSwitch"));
        QCOMPARE(mWorld->Find("prefTipsSwitch")->property("text").toString(), QString("Off"));
        QVERIFY(mWorld->Press("setupSubClose"));
        QTRY_VERIFY(mWorld->Shown("setupScroll"));
        QVERIFY(!mWorld->Shown("tipText"));
        QVERIFY(mWorld->Press("preferencesButton"));
        QVERIFY(mWorld->Press("prefTipsSwitch"));
        QCOMPARE(mWorld->Find("prefTipsSwitch")->property("text").toString(), QString("On"));
        QVERIFY(mWorld->Press("setupSubClose"));
        QTRY_VERIFY(mWorld->Shown("tipText"));
        QVERIFY(mWorld->Find("tipText")->property("text").toString().startsWith("Tip: "));
        Look(*mWorld, window, "root_setup_tips");
        QStringList seen;
        for (int visit = 0; visit < 5; ++visit)
        {
            QVERIFY(mWorld->Press("pageButton_Utility"));
            QTRY_VERIFY(mWorld->Shown("utilityPage"));
            QVERIFY(mWorld->Press("pageButton_Setup"));
            QTRY_VERIFY(mWorld->Shown("tipText"));
            seen << mWorld->Find("tipText")->property("text").toString();
        }
        QVERIFY(seen[0] != seen[1]);
        QVERIFY(cPersistentLocalSettings::Instance()->showTips());
        QVERIFY(mWorld->Press("logoutButton"));
        QTRY_VERIFY_WITH_TIMEOUT(mWorld->Shown("loginPage"), 5000);
    }

    // Nothing answers at 127.0.0.1: the failure page with its reason.
    void refusedConnectionShowsTheFailurePage()
    {
        QSettings().setValue("EULAAccepted", true);
        QQuickWindow* window = mWorld->Load();
        QVERIFY(window);
        QTRY_VERIFY(mWorld->Shown("loginPage"));
        cConnectionStatus* normal = cConnectionInterface::Instance()->connectionManager()->normalConnection();
        normal->connectToHostByIpAddress("127.0.0.1", true);
        QTRY_VERIFY_WITH_TIMEOUT(mWorld->Shown("failurePage"), 20000);
        const QString reason = normal->connectionFailureReason();
        QVERIFY(!reason.isEmpty());
        QCOMPARE(mWorld->Find("failureText")->property("text").toString(),
                 "Failed to connect to 127.0.0.1\n\n" + reason);
        Shot(window, "root_failure");
        QVERIFY(mWorld->Press("failureOk"));
        QTRY_VERIFY(mWorld->Shown("loginPage"));
    }

    // End to end: "Other...", 127.0.0.1, the whole sync, the automatic login.
    void otherAddressConnectsToTheConsole()
    {
        cConsoleEmulator emulator;  // its own console: box 7, versions 1.6.1
        QVERIFY(emulator.Start());
        QQuickWindow* window = OtherChosen();
        QVERIFY(window);
        const auto type = [&](const QByteArray& text)
        {
            for (char c : text)
                QTest::keyClick(window, c);
        };
        // An address that is no IPv4 address is refused before connecting,
        // and not kept as the last host.
        QVERIFY(mWorld->Press("connectButton"));
        QTRY_VERIFY(mWorld->Shown("addressDialog"));
        QQuickItem* input = mWorld->Item("addressInput");
        QVERIFY(input);
        QVERIFY(input->hasActiveFocus());
        type("127.0.0.1127.0.0.1");
        QVERIFY(mWorld->Press("addressOk"));
        QVERIFY(mWorld->Shown("addressDialog"));
        QCOMPARE(mWorld->Find("addressError")->property("text").toString(),
                 QString("\"127.0.0.1127.0.0.1\" is not an address such as 192.168.1.20"));
        QVERIFY(cPersistentLocalSettings::Instance()->lastConnectedHost()->value() != "127.0.0.1127.0.0.1");
        QVERIFY(mWorld->Press("addressCancel"));
        // Opened again, the field's text is selected: typing replaces it.
        QVERIFY(mWorld->Press("connectButton"));
        QTRY_VERIFY(mWorld->Shown("addressDialog"));
        QCOMPARE(input->property("selectedText").toString(), QString("127.0.0.1127.0.0.1"));
        type("127.0.0.1");
        QCOMPARE(input->property("text").toString(), QString("127.0.0.1"));
        QVERIFY(mWorld->Press("addressOk"));

        QTRY_VERIFY_WITH_TIMEOUT(mWorld->Shown("homePage"), 20000);
        QCOMPARE(mWorld->Find("firmwareText")->property("text").toString(), QString("1.6.1"));
        QVERIFY(mWorld->Find("consoleText")->property("text").toString().contains("127.0.0.1"));
        QCOMPARE(mWorld->Find("userText")->property("text").toString(), QString("Admin"));
        // The login of user 0 reached the console.
        const QByteArray login = QByteArray::fromHex("23231300000000");
        QTRY_VERIFY_WITH_TIMEOUT(
            [&]
            {
                for (const sEmulatorFrame& f : emulator.Frames())
                    if (f.mShortForm && f.mPayload == login)
                        return true;
                return false;
            }(),
            5000);
        Shot(window, "root_home_online");
        // Online the console is the model: Setup offers no offline model.
        QVERIFY(mWorld->Press("pageButton_Setup"));
        QTRY_VERIFY(mWorld->Shown("setupPage"));
        QVERIFY(mWorld->Shown("workingFolder"));
        QVERIFY(!mWorld->Shown("offlineModelPicker"));
        QVERIFY(!mWorld->Shown("offlineModelHeading"));
        Shot(window, "root_setup_online");

        QVERIFY(mWorld->Press("logoutButton"));
        QTRY_VERIFY_WITH_TIMEOUT(mWorld->Shown("loginPage"), 5000);
        emulator.Stop();
    }

private:
    // The named item is shown within five seconds, or is gone within them.
    bool Comes(const char* name) const
    {
        return QTest::qWaitFor([&] { return mWorld->Shown(name); });
    }
    bool Goes(const char* name) const
    {
        return QTest::qWaitFor([&] { return !mWorld->Shown(name); });
    }
    // Input 1 selected, the bar at the bottom and its Compressor tab shown;
    // type is the compressor's model driver (null when something failed).
    void OpenInputCompressorTab(QObject*& type)
    {
        cConnectionInterface* root = cConnectionInterface::Instance();
        cChannelManager* channels = root->channelManager();
        channels->selected()->setChannelWithStrip(channels->inputChannels()->items().at(0), false);
        root->menu()->setBarPosition(QStringLiteral("bottom"));
        QTRY_VERIFY(mWorld->Shown("processingEditor"));
        QVERIFY(mWorld->Press("tab_Compressor"));
        QTRY_VERIFY(mWorld->Shown("compTab"));
        QObject* holder = channels->selected()->channelDrivers()->property("compDriverHolder").value<QObject*>();
        QVERIFY(holder);
        type = holder->property("typeDriver").value<QObject*>();
    }

    // The knobs of `holder` (visible children) that the view's bottom cuts
    // or that lie below it, each described.
    // The knobs (their readouts under them) below the view's fold: every
    // knob, or those of the first row only.
    QStringList KnobsBelowTheFold(const char* view, const char* holder, bool firstRowOnly = false) const
    {
        const QQuickItem* area = mWorld->Item(view);
        const QQuickItem* controls = mWorld->Item(holder);
        if (!area || !controls)
            return {QStringLiteral("no %1 or %2").arg(QString::fromLatin1(view), QString::fromLatin1(holder))};
        const qreal fold = layoutcheck::SceneRect(area).bottom();
        QList<const QQuickItem*> knobs;
        qreal firstTop = std::numeric_limits<qreal>::max();
        for (const QQuickItem* control : controls->childItems())
            if (control->isVisible() && QByteArray(control->metaObject()->className()).startsWith("Rotary_QML"))
            {
                knobs << control;
                firstTop = qMin(firstTop, layoutcheck::SceneRect(control).top());
            }
        QStringList below;
        for (const QQuickItem* control : std::as_const(knobs))
            if ((!firstRowOnly || layoutcheck::SceneRect(control).top() <= firstTop + 0.5) &&
                layoutcheck::SceneRect(control).bottom() > fold + 0.5)
                below << QStringLiteral("below the fold at %1: %2").arg(fold).arg(layoutcheck::Describe(control));
        return below;
    }

    // The Bus make-up's note, shown offline, stands in the make-up knob's
    // row right after it (a knob's spacing away), and is whole above the
    // fold wherever the make-up is.
    QStringList NoteBesideTheMakeUp() const
    {
        const QQuickItem* area = mWorld->Item("compTab/compScroll");
        const QQuickItem* makeUp = mWorld->Item("compTab/comp_makeUpGainDriver");
        const QQuickItem* note = mWorld->Item("compTab/compBusMakeUpNote");
        if (!area || !makeUp || !note || !note->isVisible())
            return {QStringLiteral("no make-up or no note shown")};
        const QRectF knob = layoutcheck::SceneRect(makeUp);
        const QRectF text = layoutcheck::SceneRect(note);
        const qreal fold = layoutcheck::SceneRect(area).bottom();
        QStringList faults;
        if (qAbs(text.top() - knob.top()) > 0.5 || text.left() < knob.right() - 0.5 || text.left() > knob.right() + 6.5)
            faults << QStringLiteral("the note %1 not beside the make-up %2")
                          .arg(layoutcheck::Describe(note), layoutcheck::Describe(makeUp));
        if (knob.bottom() <= fold + 0.5 && text.bottom() > fold + 0.5)
            faults << QStringLiteral("the note below the fold at %1: %2").arg(fold).arg(layoutcheck::Describe(note));
        return faults;
    }

    // Waits until the Compressor tab shows the model.
    bool CompTabShows(int model)
    {
        return QTest::qWaitFor(
            [&]
            {
                QQuickItem* tab = mWorld->Item("compTab");
                return tab && tab->property("model").toInt() == model;
            });
    }
    // The editor beside the strips, over the whole page, and the meters
    // (`first`); else the other pages.
    void LookAtThePages(QQuickWindow* window, bool first) { LookAt(*mWorld, window, ThePages(first)); }
    QList<sView> ThePages(bool first)
    {
        QList<sView> views;
        if (first)
            views = {{"root_split",
                      [this]
                      {
                          return (mWorld->Shown("processingPage") ||
                                  (mWorld->Press("pageButton_Processing") && Comes("processingPage"))) &&
                                 mWorld->Press("barDown") && Comes("processingEditor");
                      }},
                     {"root_editor", [this] { return mWorld->Press("barDown") && Goes("stripArea"); },
                      [this] { return mWorld->Press("barUp") && mWorld->Press("barUp") && Goes("processingEditor"); }},
                     Tapped("root_meters", "pageButton_Meters", "metersPage")};
        else
        {
            // Routing of Main LR and of input 1 (its direct-out switches and
            // level), the I/O patch on each of its three pages.
            cChannelManager* channels = cConnectionInterface::Instance()->channelManager();
            const auto select = [channels](cChannel* channel)
            {
                channels->selected()->setChannelWithStrip(channel, false);
                return QTest::qWaitFor([&] { return channels->selected()->channel() == channel; });
            };
            views = {{"root_routing",
                      [this, select, channels]
                      {
                          return select(static_cast<cChannel*>(channels->mainLRChannel())) &&
                                 mWorld->Press("pageButton_Routing") && Comes("routingPage");
                      }},
                     {"root_routing_input",
                      [this, select, channels]
                      {
                          return select(channels->inputChannels()->items().at(0)) &&
                                 mWorld->Press("pageButton_Routing") && Comes("routingPage") && Comes("directOutLevel");
                      }},
                     Tapped("root_scenes", "pageButton_Scenes", "scenesPage"),
                     Tapped("root_iopatch", "pageButton_IOPatch", "ioPatchPage"),
                     {"root_iopatch_inputs", [this] { return mWorld->Press("patchPage0") && Comes("patchGrid"); }},
                     {"root_iopatch_outputs", [this] { return mWorld->Press("patchPage1") && Comes("patchGrid"); }},
                     {"root_iopatch_ties", [this] { return mWorld->Press("patchPage2") && Comes("patchGrid"); }}};
        }
        return views;
    }
    // Utility's pages, and Setup.
    QList<sView> UtilityViews() const
    {
        return {{"root_utility",
                 [this]
                 {
                     return mWorld->Press("pageButton_Utility") && Comes("utilityPage") &&
                            mWorld->Press("utilityTab_Scenes") && Comes("utilityPage/sceneFilesPage");
                 }},
                Tapped("root_shows", "utilityTab_Shows", "utilityPage/showsPage"),
                Tapped("root_libraries", "utilityTab_Libraries", "utilityPage/libraryFilesPage"),
                Tapped("root_amm", "utilityTab_AMM", "utilityPage/utilityAmmPage"),
                Tapped("root_diagnostics", "utilityTab_Diagnostics", "utilityPage/diagnosticsPanel"),
                Tapped("root_kxdrive", "utilityTab_KX Drive", "utilityPage/recorderPage"),
                Tapped("root_setup", "pageButton_Setup", "setupPage")};
    }
    // The Scenes page with a scene stored, and the views over it: the
    // scene's recall filter, the global filter and the safes.
    void SceneFilterViews(QList<sView>& views)
    {
        QVERIFY(mWorld->Press("pageButton_Scenes"));
        QTRY_VERIFY(mWorld->Shown("scenesPage"));
        if (!mWorld->Shown("scenesPage/sceneRow_0/filterButton"))
            QVERIFY(mWorld->Press("scenesPage/storeButton"));
        QTRY_VERIFY2_WITH_TIMEOUT(
            mWorld->Shown("scenesPage/sceneRow_0/filterButton"),
            qPrintable(QString("stored %1, name %2, visible %3")
                           .arg(mWorld->Find("scenesPage/sceneRow_0")->property("stored").toBool())
                           .arg(mWorld->Find("scenesPage/sceneRow_0/name")->property("text").toString())
                           .arg(mWorld->Item("scenesPage/sceneRow_0/filterButton")->isVisible())),
            5000);
        const struct
        {
            const char* open;
            const char* page;
            const char* close;
            const char* shot;
        } scenePages[] = {
            {"scenesPage/sceneRow_0/filterButton", "scenesPage/recallFilterPopup/filterGrid", "filterClose",
             "root_recallfilter"},
            {"scenesPage/globalFilterButton", "scenesPage/globalFilterPage", "globalFilterClose", "root_globalfilter"},
            {"scenesPage/safesButton", "scenesPage/safesPage", "safesClose", "root_safes"}};
        for (const auto& p : scenePages)
            views.append({p.shot, [this, p] { return mWorld->Press(p.open) && Comes(p.page); },
                          [this, p] { return mWorld->Press(p.close) && Goes(p.page); }});
    }
    // The page a tap on the button brings up, saved as `shot`.
    sView Tapped(const char* shot, const char* button, const char* page) const
    {
        return {shot, [this, button, page] { return mWorld->Press(button) && Comes(page); }};
    }

    // Setup's own pages from `first` to before `end`, from the Setup page.
    void LookAtSetupsOwnPages(QQuickWindow* window, int first, int end)
    {
        LookAt(*mWorld, window, SetupsOwnPages(first, end));
        if (QTest::currentTestFailed() || end < kSetupPages)
            return;
        // Offline, the signal generator reads the state the application
        // builds: a muted 1 kHz sine at -30 dB, not 4 Hz at -128 dB.
        QMetaObject::invokeMethod(mWorld->Item("sigGenButton"), "clicked");
        QTRY_VERIFY(mWorld->Shown("sigGenPage"));
        QCOMPARE(mWorld->Find("sigGenFreq")->property("valueText").toString(), QString("1.00 kHz"));
        QCOMPARE(mWorld->Find("sigGenLevel")->property("valueText").toString(), QString("-30.0 dB"));
        QVERIFY(mWorld->Find("sigGenMute")->property("on").toBool());
    }
    static constexpr int kSetupPages = 10;
    QList<sView> SetupsOwnPages(int first, int end)
    {
        QList<sView> views;
        const struct
        {
            const char* open;
            const char* page;
            const char* close;
            const char* shot;
        } setupPages[] = {{"layersButton", "layersPage", "setupSubClose", "root_layers"},
                          {"softKeysButton", "softKeysPage", "setupSubClose", "root_softkeys"},
                          {"softRotariesButton", "softRotaryPage", "setupSubClose", "root_softrotaries"},
                          {"mixerConfigButton", "mixerConfigPage", "setupSubClose", "root_mixerconfig"},
                          {"gangingButton", "gangingPage", "setupSubClose", "root_ganging"},
                          {"surfaceButton", "surfacePage", "setupSubClose", "root_surface"},
                          {"listenButton", "listenPage", "setupSubClose", "root_listen"},
                          {"sigGenButton", "sigGenPage", "setupSubClose", "root_siggen"},
                          {"devButton", "devPage", "setupSubClose", "root_dev"},
                          {"preferencesButton", "preferencesPage", "setupSubClose", "root_preferences"}};
        for (int i = first; i < qMin(end, kSetupPages); ++i)
        {
            const auto& p = setupPages[i];
            views.append({p.shot,
                          [this, p]
                          {
                              QQuickItem* open = mWorld->Item(p.open);
                              if (!open)
                                  return false;
                              QMetaObject::invokeMethod(open, "clicked");  // may lie below the fold
                              return Comes(p.page);
                          },
                          [this, p] { return mWorld->Press(p.close) && Goes(p.page); }});
        }
        static_assert(std::size(setupPages) == kSetupPages);
        return views;
    }

    // The application offline on the home page; null when it did not come.
    QQuickWindow* OfflineHome()
    {
        QSettings().setValue("EULAAccepted", true);
        QQuickWindow* window = mWorld->Load();
        if (!window || !QTest::qWaitFor([&] { return mWorld->Shown("loginPage"); }) ||
            !mWorld->Press("connectButton") || !QTest::qWaitFor([&] { return mWorld->Shown("processingPage"); }, 10000))
            return nullptr;
        return window;
    }
    // The login page of a fresh start with "Other..." chosen; null when it
    // did not come.
    // "Other..." chosen, 127.0.0.1 typed into the address dialog as a user
    // types it, and the processing page shown: the window, else null.
    QQuickWindow* ConnectedToTheEmulator()
    {
        QQuickWindow* window = OtherChosen();
        if (!window || !mWorld->Press("connectButton") ||
            !QTest::qWaitFor([&] { return mWorld->Shown("addressDialog"); }))
            return nullptr;
        mWorld->Item("addressInput")->forceActiveFocus();
        for (char c : QByteArray("127.0.0.1"))
            QTest::keyClick(window, c);
        const bool shown =
            mWorld->Press("addressOk") && QTest::qWaitFor([&] { return mWorld->Shown("processingPage"); }, 20000);
        return shown ? window : nullptr;
    }
    QQuickWindow* OtherChosen()
    {
        QSettings().setValue("EULAAccepted", true);
        QQuickWindow* window = mWorld->Load();
        if (!window || !QTest::qWaitFor([&] { return mWorld->Shown("loginPage"); }))
            return nullptr;
        cUnitFinderModel* finder =
            cConnectionInterface::Instance()->connectionManager()->normalConnection()->unitFinderModel();
        return finder->model()->setCurrentIndex(finder->otherIndex()) ? window : nullptr;
    }
};

NORVIK_SPLIT_TEST_MAIN(tst_maindocument)
#include "tst_maindocument.moc"
