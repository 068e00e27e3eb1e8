/*
 * Holds the application's local preferences in memory and writes them through PreferenceStore,
 * while reads go straight to QSettings. A change applies in memory even if saving fails, and the
 * store's list of unsaved values is mirrored for the user. Window geometry takes a slower path:
 * moves land in pending fields, a timer commits them once they settle, and the destructor writes
 * the committed values. Custom strips are stored and read on request and are not cached here. The
 * one instance is created on first use and clears its own pointer when destroyed.
 */
#include "services/settings/persistentlocalsettings.h"

#include "listmodels/menus/menumodel.h"
#include "protocol/wire/log.h"
#include "services/host/appidentity.h"
#include "services/settings/preferencestore.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDebug>
#include <QGuiApplication>
#include <QIODevice>
#include <QMutex>
#include <QMutexLocker>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <QWindow>
#include <algorithm>

namespace
{

// Guards gInstance, both when it is created and when the destructor clears it.
QMutex gInstanceMutex;
cPersistentLocalSettings* gInstance = nullptr;

// The window's geometry before anything is stored.
constexpr qint32 kDefaultWindowX = 100;
constexpr qint32 kDefaultWindowY = 100;
constexpr qint32 kDefaultWindowWidth = 1024;
constexpr qint32 kDefaultWindowHeight = 768;
// Room kept free above a window brought onto a screen, for its title bar.
constexpr qint64 kTitleBarRoom = 32;

bool Contains(const QRect& area, qint64 x, qint64 y)
{
    // The edges are inclusive, as QRect's right() is left + width - 1: an area 1024 wide at 0
    // holds x from 0 to 1023. The coordinates are 64-bit so that sums of stored values cannot
    // overflow.
    return x >= area.left() && x <= area.right() && y >= area.top() && y <= area.bottom();
}

QList<QRect> AvailableScreenAreas()
{
    QList<QRect> areas;
    // Screens exist only under a QGuiApplication. Without one the list is empty, which
    // FitWindowGeometry handles as its own case.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        return areas;
    // The primary screen comes first because FitWindowGeometry falls back to the first area; the
    // loop below skips it so that it is not listed twice.
    if (const QScreen* primary = QGuiApplication::primaryScreen())
        areas << primary->availableGeometry();
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen != QGuiApplication::primaryScreen())
            areas << screen->availableGeometry();
    return areas;
}

bool IsValidBoxId(int id) { return id == 1 || id == 2 || id == 3 || id == 7; }

// The values of the keys written here when the store lacks them.
constexpr qint32 kDefaultOfflineBoxId = 3;
constexpr bool kDefaultShowTips = true;
constexpr qint32 kDefaultShowTipCount = 3;
// The type of a custom strip holding its own channels (the layer manager's
// CUSTOM_STRIP; a strip may also hold a bank).
constexpr short kCustomStripTypeId = 0;

// A value the store could not save applies all the same; the store keeps it
// under `label` (what the user knows it by) and lists it as unsaved while it
// differs from the file (where the key reads as `defaultValue` when absent).
bool WriteKey(const QString& label, const QString& key, const QVariant& value, const QVariant& defaultValue)
{
    // Saves a single key. The empty third member is where storeCustomStrip names the group whose
    // old entries go.
    return PreferenceStore::Save({label, {{key, value}}, {}, {{key, defaultValue}}});
}

QWindow* FirstWindow()
{
    const QWindowList windows = QGuiApplication::topLevelWindows();
    // Null while no window exists; AttachToWindow then leaves the work to a later call.
    return windows.isEmpty() ? nullptr : windows.first();
}

}  // namespace

cPersistentLocalSettings* cPersistentLocalSettings::Instance()
{
    // The constructor runs under this lock, and the mutex is not recursive: code reached from the
    // constructor must not call Instance(), or the thread would wait for itself.
    QMutexLocker lock(&gInstanceMutex);
    if (!gInstance)
        gInstance = new cPersistentLocalSettings();
    return gInstance;
}

cPersistentLocalSettings::cPersistentLocalSettings() : QObject(nullptr)
{
    {
        QSettings store;
        // These three are read directly into fields. A stored box id is not checked here;
        // offlineBoxID() does that when it is read.
        mShowTipCount = store.value(QStringLiteral("ShowTipCounter"), kDefaultShowTipCount).toInt();
        mOfflineBoxId = store.value(QStringLiteral("OfflineBoxID"), kDefaultOfflineBoxId).toInt();
        mShowTips = store.value(QStringLiteral("ShowTips"), kDefaultShowTips).toBool();
    }
// Expanded once per row of the settings list: creates the setting object as a child of this one,
// gives it the label and adds it to mSettings, which ReloadAll walks. A new row therefore needs no
// further code here.
#define NORVIK_SETTING_CREATE(key, type, def, name, label)                   \
    m_##name = new cPersistentSetting##type(QStringLiteral(key), def, this); \
    m_##name->setLabel(QStringLiteral(label));                               \
    mSettings.append(m_##name);
    NORVIK_PERSISTENT_SETTINGS(NORVIK_SETTING_CREATE)
#undef NORVIK_SETTING_CREATE
    qDebug() << QCoreApplication::applicationName();

    ImportPreviousVersionSettings();

    mAvailableSettings = new cMenuModel(QStringLiteral("AvailableSettings"), this);
    FillAvailableSettings();

    // Named so that tests wait for its period by its signal, not by the clock.
    mGeometryTimer = new QTimer(this);
    mGeometryTimer->setObjectName(QStringLiteral("geometryCommitTimer"));
    // Single shot, and restarted by each change, so a commit comes 500 ms after the last one.
    mGeometryTimer->setSingleShot(true);
    mGeometryTimer->setInterval(500);
    connect(mGeometryTimer, &QTimer::timeout, this, &cPersistentLocalSettings::ApplyGeometryChange);

    // The defaults go in first because RestoreWindowGeometry returns without touching the fields
    // when nothing is stored or the record cannot be read.
    SetWindowGeometry(FitWindowGeometry(kDefaultWindowX, kDefaultWindowY, kDefaultWindowWidth, kDefaultWindowHeight,
                                        AvailableScreenAreas()));
    RestoreWindowGeometry();
    // Before any window exists (tests, tools) the object attaches later, at
    // the latest in restoreWindowState().
    AttachToWindow();

    // A used-up count means no tips, whatever the stored flag says. The field is set directly, so
    // nothing is written to the store at start.
    if (mShowTipCount <= 0)
        mShowTips = false;

    // The callback captures this object, so the destructor has to take it out again.
    PreferenceStore::SetUnsavedListener([this] { UpdateUnsaved(); });
}

cPersistentLocalSettings::~cPersistentLocalSettings()
{
    QByteArray geometry;
    QDataStream stream(&geometry, QIODevice::WriteOnly);
    // Five qint32 in this order, 20 bytes in all. RestoreWindowGeometry reads them back in the
    // same order, so a change here must be made there too.
    stream << qint32(mWindowX) << qint32(mWindowY) << qint32(mWindowWidth) << qint32(mWindowHeight)
           << qint32(mWindowState);
    // Removed before the last save, so that the store holds no callback into an object being
    // destroyed.
    PreferenceStore::SetUnsavedListener({});
    PreferenceStore::SaveAtExit(QStringLiteral("WindowGeometry"), geometry);

    QMutexLocker lock(&gInstanceMutex);
    // Cleared only if it still points here; a later Instance() then creates a new object.
    if (gInstance == this)
        gInstance = nullptr;
}

// A stored id outside the accepted set reads as 3, while the field keeps the raw number. With 5
// stored, setting 3 therefore still counts as a change and is written.
int cPersistentLocalSettings::offlineBoxID() const { return IsValidBoxId(mOfflineBoxId) ? mOfflineBoxId : 3; }

void cPersistentLocalSettings::setOfflineBoxID(int id)
{
    if (!IsValidBoxId(id))
    {
        LOG_ERROR("%s(%d) Cannot set BoxID", "setOfflineBoxID", id);
        return;
    }
    if (id == mOfflineBoxId)
        return;
    mOfflineBoxId = id;
    // A failed write is logged and no more: the new id stays in force and the signal below is
    // still sent.
    if (!WriteKey(QStringLiteral("Offline console model"), QStringLiteral("OfflineBoxID"), id, kDefaultOfflineBoxId))
        LOG_ERROR("%s(%d) applies until the application quits", "setOfflineBoxID", id);
    emit offlineBoxIDChanged();
}

void cPersistentLocalSettings::setShowTips(bool show)
{
    if (show == mShowTips)
        return;
    mShowTips = show;
    if (!WriteKey(QStringLiteral("Tips"), QStringLiteral("ShowTips"), show, kDefaultShowTips))
        LOG_ERROR("%s(%d) applies until the application quits", "setShowTips", int(show));
    // Switching tips on refills the count. The nested call passes 3, which is above 0, so it does
    // not come back here.
    if (show)
        setShowTipCount(3);
    emit showTipsChanged();
}

void cPersistentLocalSettings::setShowTipCount(int count)
{
    mShowTipCount = count;
    // Reaching 0 switches tips off. setShowTips(false) leaves the count alone, so the two setters
    // cannot call each other without end.
    if (count <= 0)
        setShowTips(false);
    if (!WriteKey(QStringLiteral("Tips"), QStringLiteral("ShowTipCounter"), count, kDefaultShowTipCount))
        LOG_ERROR("%s(%d) applies until the application quits", "setShowTipCount", count);
    emit showTipCountChanged();
}

bool cPersistentLocalSettings::saveUnsavedPreferences()
{
    PreferenceStore::SaveUnsaved();
    // Refreshed here as well, so the result below does not depend on the listener having run.
    UpdateUnsaved();
    return mUnsaved.isEmpty();
}

void cPersistentLocalSettings::UpdateUnsaved()
{
    QStringList unsaved;
    for (const PreferenceStore::sUnsaved& u : PreferenceStore::Unsaved())
        unsaved << u.mPreference + QStringLiteral(": ") + u.mReason;
    // Compared as finished texts, such as "Tips: " and the reason, so a new reason for the same
    // preference also counts as a change.
    if (unsaved == mUnsaved)
        return;
    mUnsaved = unsaved;
    emit unsavedPreferencesChanged();
}

void cPersistentLocalSettings::RestoreWindowGeometry()
{
    QByteArray geometry = QSettings().value(QStringLiteral("WindowGeometry")).toByteArray();
    if (geometry.isEmpty())
        return;
    QDataStream stream(&geometry, QIODevice::ReadOnly);
    qint32 x = 0, y = 0, width = 0, height = 0, state = 0;
    stream >> x >> y >> width >> height >> state;
    // The status is tested once after all five reads: a short record sets it, and since the values
    // are still in locals the defaults stay in force.
    if (stream.status() != QDataStream::Ok)
    {
        LOG_ERROR("%s WindowGeometry of %d bytes ignored", "RestoreWindowGeometry", int(geometry.size()));
        return;
    }
    // Minimised reads as normal; a value that is no window state at all too.
    constexpr qint32 kKnownStates = Qt::WindowMaximized | Qt::WindowFullScreen;
    // Qt's values are 1 minimised, 2 maximised and 4 full screen, so the known mask is 6. A stored
    // 2 is kept, 1 turns into 0 quietly, and 8 has a bit outside the mask and turns into 0 with a
    // log.
    if (state == Qt::WindowMinimized || (state & ~kKnownStates) != 0)
    {
        if (state != Qt::WindowMinimized)
            LOG_ERROR("%s WindowGeometry window state %d ignored", "RestoreWindowGeometry", int(state));
        state = 0;
    }
    mWindowState = state;
    // Pending alike: a later move commits every pending field, and none may
    // bring back a value that did not fit.
    SetWindowGeometry(FitWindowGeometry(x, y, width, height, AvailableScreenAreas()));
}

void cPersistentLocalSettings::SetWindowGeometry(const QRect& geometry)
{
    // Committed and pending fields are set together, with no signal and no timer start.
    mWindowX = mPendingWindowX = geometry.x();
    mWindowY = mPendingWindowY = geometry.y();
    mWindowWidth = mPendingWindowWidth = geometry.width();
    mWindowHeight = mPendingWindowHeight = geometry.height();
}

// Places a stored rectangle where the user can reach it. With one area of 1920 x 1040 at 0,0, a
// window of 800 x 600 at 3000,100 lies outside; room is 1008 and top is 32, x is limited to 1120
// and y stays 100, so the result is 1120,100 with the size unchanged.
QRect cPersistentLocalSettings::FitWindowGeometry(qint64 x, qint64 y, qint64 width, qint64 height,
                                                  const QList<QRect>& screens)
{
    // One bad dimension replaces both, so that a default is never paired with a stored value.
    if (width <= 0 || height <= 0)
    {
        width = kDefaultWindowWidth;
        height = kDefaultWindowHeight;
    }
    // With no screen to measure against, the stored position is dropped and the size is capped at
    // the default.
    if (screens.isEmpty())
        return QRect(kDefaultWindowX, kDefaultWindowY, int(std::min<qint64>(width, kDefaultWindowWidth)),
                     int(std::min<qint64>(height, kDefaultWindowHeight)));
    // Two opposite corners inside the same area prove that the whole window fits, and it is
    // returned untouched. A window spread over two screens fails this and is brought onto one.
    for (const QRect& area : screens)
        if (Contains(area, x, y) && Contains(area, x + width - 1, y + height - 1))
            return QRect(int(x), int(y), int(width), int(height));

    QRect area = screens.first();
    // Looks for the screen that contains the point px at the window's y and, when found, makes it
    // the target area.
    const auto holds = [&](qint64 px)
    {
        for (const QRect& s : screens)
            if (Contains(s, px, y))
            {
                area = s;
                return true;
            }
        return false;
    };
    // The left edge decides first, then the right one. If neither is on a screen, the area stays
    // the first in the list.
    if (!holds(x))
        holds(x + width);
    // At least 1, so that an area lower than the title bar room still leaves a valid height.
    const qint64 room = std::max<qint64>(area.height() - kTitleBarRoom, 1);
    const qint64 top = area.top() + (area.height() - room);
    // The size is cut before the position is clamped. Otherwise the upper bound could fall below
    // the lower one, for which std::clamp is undefined.
    width = std::min<qint64>(width, area.width());
    height = std::min<qint64>(height, room);
    x = std::clamp<qint64>(x, area.left(), qint64(area.left()) + area.width() - width);
    y = std::clamp<qint64>(y, top, top + room - height);
    return QRect(int(x), int(y), int(width), int(height));
}

void cPersistentLocalSettings::AttachToWindow()
{
    // Attaching twice would connect the signals twice, so a window already held ends the call.
    if (mWindow)
        return;
    QWindow* window = FirstWindow();
    if (!window)
        return;
    mWindow = window;
    connect(window, &QWindow::windowStateChanged, this, &cPersistentLocalSettings::WindowStateChanged);
    connect(window, &QWindow::xChanged, this, &cPersistentLocalSettings::SetWindowX);
    connect(window, &QWindow::yChanged, this, &cPersistentLocalSettings::SetWindowY);
    connect(window, &QWindow::widthChanged, this, &cPersistentLocalSettings::SetWindowWidth);
    connect(window, &QWindow::heightChanged, this, &cPersistentLocalSettings::SetWindowHeight);
}

void cPersistentLocalSettings::restoreWindowState()
{
    AttachToWindow();
    // The state is applied before mRestoring is cleared: WindowStateChanged ignores reports while
    // the flag is set, so a change caused here does not overwrite the stored state.
    if (mWindow)
        mWindow->setWindowState(Qt::WindowState(mWindowState));
    mRestoring = false;
}

void cPersistentLocalSettings::WindowStateChanged(int WindowState)
{
    constexpr int kStates = Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowActive;
    // Accepts combinations of the four flags, 0 included; any other bit refuses the whole value
    // and the last state stays.
    if ((WindowState & ~kStates) != 0)
    {
        LOG_ERROR("%s window state %d refused", "WindowStateChanged", WindowState);
        return;
    }
    if (mRestoring)
        return;
    mWindowState = WindowState;
}

void cPersistentLocalSettings::SetPending(int value, int committed, int& pending)
{
    // The committed value needs no new commit, so the timer is left alone.
    if (value == committed)
        return;
    pending = value;
    // start() on a running timer begins the period anew, so a long drag ends in one commit instead
    // of one for each step.
    mGeometryTimer->start();
}

// These four slots share the timer, so a move and a resize close together are committed as one
// geometry.
void cPersistentLocalSettings::SetWindowX(int X) { SetPending(X, mWindowX, mPendingWindowX); }
void cPersistentLocalSettings::SetWindowY(int Y) { SetPending(Y, mWindowY, mPendingWindowY); }
void cPersistentLocalSettings::SetWindowWidth(int Width) { SetPending(Width, mWindowWidth, mPendingWindowWidth); }
void cPersistentLocalSettings::SetWindowHeight(int Height) { SetPending(Height, mWindowHeight, mPendingWindowHeight); }

// Runs when the timer fires. The state is judged now and not when a size arrived, so a size
// reported just ahead of its maximised state is still recognised. Putting the pending fields back
// then keeps that size out of the next commit.
void cPersistentLocalSettings::ApplyGeometryChange()
{
    if (mWindowState != Qt::WindowNoState)
    {
        // Maximised, full screen or minimised: that geometry is not the
        // window's own and is never kept.
        mPendingWindowX = mWindowX;
        mPendingWindowY = mWindowY;
        mPendingWindowWidth = mWindowWidth;
        mPendingWindowHeight = mWindowHeight;
        return;
    }
    mWindowX = mPendingWindowX;
    mWindowY = mPendingWindowY;
    mWindowWidth = mPendingWindowWidth;
    mWindowHeight = mPendingWindowHeight;
    // Signalled after all four fields are set, so a handler that reads the others sees one
    // consistent geometry. All four are sent even if one value changed.
    emit windowXChanged();
    emit windowYChanged();
    emit windowWidthChanged();
    emit windowHeightChanged();
}

void cPersistentLocalSettings::ReloadAll()
{
    const int boxId = QSettings().value(QStringLiteral("OfflineBoxID"), kDefaultOfflineBoxId).toInt();
    // Compares the raw stored numbers; offlineBoxID() still filters what readers get.
    if (boxId != mOfflineBoxId)
    {
        mOfflineBoxId = boxId;
        emit offlineBoxIDChanged();
    }
    for (cPersistentSetting* setting : mSettings)
        setting->reload(true);
    // Comes last, when every listed setting has been reloaded.
    emit settingsReset();
}

void cPersistentLocalSettings::resetSettings(bool ReInit)
{
    // Nothing of the store changes when the empty one cannot be written
    // (the user is told); the values in memory are then reloaded unchanged.
    if (!PreferenceStore::Replace({}, QStringLiteral("The preferences were not reset")))
        LOG_ERROR("%s The preferences were not reset", "resetSettings");
    // Without ReInit the values in memory stay as they are, though the store may be empty now.
    if (ReInit)
        ReloadAll();
    // Set after the reload, which would otherwise replace it with what the store holds. It is done
    // whether or not the reset succeeded.
    m_eulaAccepted->setValue(true);
}

bool cPersistentLocalSettings::storeCustomStrip(short number, const QString& name, short typeId,
                                                const QList<QPair<short, short>>& channels)
{
    // The strip in one write, as the store's groups and array lay it out.
    // The elements of an earlier, longer list go with it: nothing reads
    // past the count, and a strip emptied again is then what it was.
    const QString group = QStringLiteral("CustomStrip/") + QString::number(number) + QLatin1Char('/');
    // The count is written twice, as Size and as the array's own size. retrieveCustomStrip
    // compares the two and refuses the strip when they differ.
    QVariantMap keys{{group + QStringLiteral("Name"), name},
                     {group + QStringLiteral("TypeId"), int(typeId)},
                     {group + QStringLiteral("Size"), int(channels.size())},
                     {group + QStringLiteral("Version"), QString::fromLatin1(kVersionText)},
                     {group + QStringLiteral("Channels/size"), int(channels.size())}};
    for (int i = 0; i < channels.size(); ++i)
    {
        // QSettings numbers array elements from 1, so the first channel of strip 0 is under
        // CustomStrip/0/Channels/1/.
        const QString element = group + QStringLiteral("Channels/") + QString::number(i + 1) + QLatin1Char('/');
        keys.insert(element + QStringLiteral("UIChannelType"), int(channels[i].first));
        keys.insert(element + QStringLiteral("ChannelIndex"), int(channels[i].second));
    }
    // Named in the notice as its page names it: the name it was given, else
    // its place counted from 1 ("Custom 1" is strip 0).
    const QString place = QStringLiteral("Custom ") + QString::number(number + 1);
    const QString label = name.isEmpty() ? place : name;
    // A strip the file lacks reads as the empty custom strip of its place:
    // that name, no channel, this release's record.
    const QVariantMap defaults{{group + QStringLiteral("Name"), place},
                               {group + QStringLiteral("TypeId"), int(kCustomStripTypeId)},
                               {group + QStringLiteral("Size"), 0},
                               {group + QStringLiteral("Version"), QString::fromLatin1(kVersionText)},
                               {group + QStringLiteral("Channels/size"), 0}};
    // The third member names the old array, which is cleared with this write.
    return PreferenceStore::Save({label, keys, {group + QStringLiteral("Channels")}, defaults, group});
}

bool cPersistentLocalSettings::retrieveCustomStrip(short number, QString& name, short& typeId,
                                                   QList<QPair<short, short>>& channels)
{
    QSettings store;
    store.beginGroup(QStringLiteral("CustomStrip"));
    store.beginGroup(QString::number(number));
    // A strip that was never stored is an ordinary case and returns false without a log.
    if (!store.contains(QStringLiteral("TypeId")) || !store.contains(QStringLiteral("Name")))
        return false;
    typeId = short(store.value(QStringLiteral("TypeId"), -1).toInt());
    name = store.value(QStringLiteral("Name")).toString();
    const int size = store.value(QStringLiteral("Size")).toInt();
    const int count = store.beginReadArray(QStringLiteral("Channels"));
    // The store is a local object, so the early returns need not close the array or the groups.
    // The name and type are already filled in at this point; a caller should use the outputs only
    // when the result is true.
    if (count != size)
    {
        LOG_ERROR("Archive Corrupt - Size != ArraySize (%d != %d)", size, count);
        return false;
    }
    for (int i = 0; i < count; ++i)
    {
        // setArrayIndex counts from 0, so index 0 reads the element written as 1.
        store.setArrayIndex(i);
        if (!store.contains(QStringLiteral("UIChannelType")) || !store.contains(QStringLiteral("ChannelIndex")))
        {
            LOG_ERROR("Archive Corrupt at index:%d", i);
            return false;
        }
        // Appends to the caller's list without clearing it, so the list should be empty on entry.
        channels.append({short(store.value(QStringLiteral("UIChannelType")).toInt()),
                         short(store.value(QStringLiteral("ChannelIndex")).toInt())});
    }
    store.endArray();
    return true;
}
