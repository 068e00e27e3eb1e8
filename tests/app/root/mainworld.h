// The application as start-up brings it up (registration, console system,
// network connection, application object with its threads, running flag)
// with the main document "qrc:/main.qml" loaded in a QQmlApplicationEngine,
// and helpers to find and press the document's named items.  Settings and
// data live in a temporary folder of the test's own.
#pragma once

#include <QGuiApplication>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQuickTest/quicktest.h>
#include <memory>

#include "app/root/connectioninterface.h"
#include "app/root/qmlregistration.h"
#include "metering/imagefx/imagefx.h"
#include "services/connection/connectionworld.h"
#include "services/files/fileio.h"

class MainWorld
{
public:
    // Call once per process, before anything opens the settings store.
    static bool Prepare(QTemporaryDir& folder)
    {
        if (!ConnectionWorld::PrepareSettingsStore(folder))
            return false;
        qputenv("XDG_DATA_HOME", (folder.path() + "/data").toUtf8());
        qputenv("XDG_CACHE_HOME", (folder.path() + "/cache").toUtf8());
        RegisterQmlTypes();
        return true;
    }
    // The same, with a working folder (SHOWS, SCENES, LIBRARY) made in `work`.
    static bool Prepare(QTemporaryDir& folder, const QTemporaryDir& work)
    {
        return Prepare(folder) && cFileIO::CreateWorkingFolder(work.path());
    }
    // Takes `world` down (when there is one); the QML warnings it gathered,
    // one a line, empty when none.
    static QString Close(std::unique_ptr<MainWorld>& world)
    {
        const QString warnings = world ? world->Warnings().join('\n') : QString();
        world.reset();
        return warnings;
    }

    MainWorld() : mWorld(std::make_unique<ConnectionWorld>()) {}

    ~MainWorld()
    {
        mEngine.reset();
        mWorld.reset();
    }

    // Loads the main document; the window, or null.
    QQuickWindow* Load()
    {
        mEngine = std::make_unique<QQmlApplicationEngine>();
        mEngine->addImportPath(QStringLiteral("qrc:/"));
        AddImageFXProvider(*mEngine);
        QObject::connect(mEngine.get(), &QQmlEngine::warnings, mEngine.get(),
                         [this](const QList<QQmlError>& w)
                         {
                             for (const QQmlError& e : w)
                                 mWarnings << e.toString();
                         });
        mEngine->load(QUrl(QStringLiteral("qrc:/main.qml")));
        if (mEngine->rootObjects().isEmpty())
            return nullptr;
        mWindow = qobject_cast<QQuickWindow*>(mEngine->rootObjects().first());
        return mWindow;
    }

    QQuickWindow* Window() const { return mWindow; }
    QObject* Root() const { return mWindow; }
    QStringList Warnings() const { return mWarnings; }
    ConnectionWorld& World() { return *mWorld; }

    // The named object of the document (null when there is none); "a/b" is
    // the b inside a.
    QObject* Find(const char* path) const
    {
        QObject* at = mWindow->contentItem();
        for (const QString& name : QString::fromLatin1(path).split('/'))
        {
            at = FindIn(at, name);
            if (!at)
                return nullptr;
        }
        return at;
    }
    QQuickItem* Item(const char* name) const { return qobject_cast<QQuickItem*>(Find(name)); }

    // The named item is shown (itself and every item above it visible).
    bool Shown(const char* name) const
    {
        QQuickItem* item = Item(name);
        return item && item->isVisible() && item->width() > 0 && item->height() > 0;
    }

    // Presses the named item in its middle, as a finger would: on what is
    // drawn, so first the window's layout is brought up to date (a panel just
    // shown has its rows placed only when the next frame is prepared; until
    // then a tap would land on whatever lay there before).  A control not
    // made yet (a list view makes its rows for the next frame too) is waited
    // for, up to five seconds, as a finger waits for it to be drawn.
    // A control that a page remakes while it is brought into view (a list
    // whose model is set again as the page opens) is found again by its
    // name, as a finger finds the one drawn.
    bool Press(const char* name) const
    {
        for (int tries = 0; tries < 3; ++tries)
        {
            QQuickItem* item = nullptr;
            const auto usable = [&]
            {
                item = Item(name);
                return item && item->isVisible() && item->isEnabled();
            };
            if (!QTest::qWaitFor(usable, 5000))
                return false;
            QPointer<QQuickItem> found(item);
            if (Press(item))
                return true;
            if (found)
                return false;
        }
        return false;
    }
    // The same for an item found otherwise (shown and enabled); false, and
    // no tap, when the item goes while it is brought into view.
    bool Press(QQuickItem* item) const
    {
        if (!item || !item->isVisible() || !item->isEnabled())
            return false;
        if (!BringIntoView(item))
            return false;
        const QPointF middle = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(mWindow, Qt::LeftButton, Qt::NoModifier, middle.toPoint());
        return true;
    }

    // Brings the item into view as a user does before touching it (the
    // arrows of a view that pages by them, then every view around it
    // scrolled just far enough) and waits for its layout; false when the
    // item went meanwhile.  What the page queued as it came (a view coming
    // to rest on a page's place in its new room) is done first, as it is
    // before a finger gets there.
    bool BringIntoView(QQuickItem* item) const
    {
        const QPointer<QQuickItem> guard(item);
        QCoreApplication::processEvents();
        if (!guard)
            return false;
        TurnIntoView(guard);
        if (!guard)
            return false;
        ScrollIntoView(item);
        WaitForLayout(guard);
        return !guard.isNull();
    }

private:
    // Only the item and what places it: meters elsewhere may ask for a new
    // layout every frame.  A layout still pending after the wait does not
    // stop the tap, as it would not stop a finger.
    static void WaitForLayout(const QPointer<QQuickItem>& item)
    {
        (void)QTest::qWaitFor(
            [&item]
            {
                // An item gone meanwhile is waited for no longer.
                if (!item)
                    return true;
                for (QQuickItem* at = item; at; at = at->parentItem())
                    if (QQuickTest::qIsPolishScheduled(at))
                        return false;
                return true;
            },
            2000);
    }
    // As a user brings a control into view with the arrows of a view that
    // pages by them (the editor's row of tabs): the arrow towards the item
    // is tapped until the item lies whole in the view, or the arrow can go
    // no further.
    void TurnIntoView(const QPointer<QQuickItem>& item) const
    {
        for (QQuickItem* view = item->parentItem(); view; view = view->parentItem())
        {
            if (!view->inherits("QQuickFlickable"))
                continue;
            auto* cue = view->property("scrollCue").value<QQuickItem*>();
            if (!cue || !cue->property("direction").isValid() || !cue->parentItem())
                continue;
            QQuickItem* arrows[2] = {nullptr, nullptr};  // back, forward
            for (QQuickItem* sibling : cue->parentItem()->childItems())
                if (sibling->property("target").value<QObject*>() == view && sibling->property("direction").isValid())
                    arrows[sibling->property("direction").toInt() > 0 ? 1 : 0] = sibling;
            for (int taps = 0; taps < 32; ++taps)
            {
                // The row as drawn: what the last change queued is done and
                // its tabs are placed.
                QCoreApplication::processEvents();
                WaitForLayout(item);
                if (!item)
                    return;
                const QRectF r = item->mapRectToItem(view, QRectF(0, 0, item->width(), item->height()));
                QQuickItem* arrow = r.left() < -0.5 ? arrows[0] : r.right() > view->width() + 0.5 ? arrows[1] : nullptr;
                if (!arrow || !arrow->isVisible() || !arrow->isEnabled() || !Press(arrow))
                    break;
            }
            if (!item)
                return;
        }
    }
    // As a user scrolls a control into view before tapping it: every
    // Flickable around the item moves its content just far enough.
    static void ScrollIntoView(QQuickItem* item)
    {
        for (QQuickItem* view = item->parentItem(); view; view = view->parentItem())
        {
            auto* content =
                view->inherits("QQuickFlickable") ? view->property("contentItem").value<QQuickItem*>() : nullptr;
            if (!content)
                continue;
            if (PageIntoView(item, view))
                continue;
            const QRectF r = item->mapRectToItem(content, QRectF(0, 0, item->width(), item->height()));
            const qreal x = view->property("contentX").toReal();
            const qreal y = view->property("contentY").toReal();
            if (r.top() < y)
                view->setProperty("contentY", r.top());
            else if (r.bottom() > y + view->height())
                view->setProperty("contentY", r.bottom() - view->height());
            if (r.left() < x)
                view->setProperty("contentX", r.left());
            else if (r.right() > x + view->width())
                view->setProperty("contentX", r.right() - view->width());
        }
    }

    // A view that rests on whole controls (its cue's `wholeControls`) is
    // paged by its cue, as by taps on its arrows, until the item lies whole
    // in it or the cue can go no further: it comes to rest only on its
    // pages.  First the view comes to rest from what came before (a new
    // size rests it on a page once the event loop turns), as it has before
    // a finger reaches it.  False for another view.
    static bool PageIntoView(QQuickItem* item, QQuickItem* view)
    {
        auto* cue = view->property("scrollCue").value<QQuickItem*>();
        if (!cue || !cue->property("wholeControls").toBool())
            return false;
        for (int pages = 0; pages < 60; ++pages)
        {
            QCoreApplication::processEvents();
            const QRectF r = item->mapRectToItem(view, QRectF(0, 0, item->width(), item->height()));
            const int direction = r.top() < -0.5 ? -1 : r.bottom() > view->height() + 0.5 ? 1 : 0;
            const qreal before = view->property("contentY").toReal();
            if (direction == 0)
                break;
            QMetaObject::invokeMethod(cue, "page", Q_ARG(QVariant, direction));
            if (qAbs(view->property("contentY").toReal() - before) < 0.5)
                break;
        }
        return true;
    }

    // Depth first over the QObject children and, for items, the child items
    // (delegates of a repeater are only the latter): first every child of
    // this level, then below each in the same order.  The walk allocates
    // nothing: the waits poll it over the whole document.
    template <class Visit>
    static QObject* EachChild(QObject* parent, const Visit& visit)
    {
        for (QObject* child : parent->children())
            if (QObject* found = visit(child))
                return found;
        auto* item = qobject_cast<QQuickItem*>(parent);
        if (!item)
            return nullptr;
        const QList<QQuickItem*> items = item->childItems();
        for (QQuickItem* child : items)
            if (child->parent() != parent)  // not among the children above
                if (QObject* found = visit(child))
                    return found;
        return nullptr;
    }
    // An item counts only while it is in a window: a list view's delegate
    // for a row just removed stays a child of the view until it is deleted,
    // out of the scene, and may still carry the name of a live one.
    static bool InScene(const QObject* object)
    {
        const auto* item = qobject_cast<const QQuickItem*>(object);
        return !item || item->window();
    }
    static QObject* FindIn(QObject* parent, const QString& name)
    {
        if (QObject* found = EachChild(parent, [&](QObject* child)
                                       { return child->objectName() == name && InScene(child) ? child : nullptr; }))
            return found;
        return EachChild(parent, [&](QObject* child) { return InScene(child) ? FindIn(child, name) : nullptr; });
    }

    std::unique_ptr<ConnectionWorld> mWorld;
    std::unique_ptr<QQmlApplicationEngine> mEngine;
    QQuickWindow* mWindow = nullptr;
    QStringList mWarnings;
};

// For a Qt Quick Test of the main document: the application behind the
// test's engine, with settings and data in a temporary folder made once per
// process (the heartbeat period as ConnectionWorld takes it); taken down
// after the engine, which deletes the root (its singleton) first.
inline void InstallMainWorld(QQmlEngine& engine, int heartbeatPeriodMs = 1000)
{
    // Removed when the process ends, with everything in it.
    static QTemporaryDir store;
    static const bool prepared = MainWorld::Prepare(store);
    Q_UNUSED(prepared);
    auto* world = new ConnectionWorld(heartbeatPeriodMs);
    engine.addImportPath(QStringLiteral("qrc:/"));
    AddImageFXProvider(engine);
    QObject::connect(&engine, &QObject::destroyed, [world] { delete world; });
}
