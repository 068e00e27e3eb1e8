// The user's local preferences of this release: switches of the user
// interface, the last connection, the offline console model, the working
// folder, the main window's geometry and the custom strips.
//
// One process-wide object (Instance(); QML's "PersistentLocalSettingsSingleton").
// Every preference lives in the native settings store of the organisation and
// the versioned application name, so each release has a store of its own; at
// first start the newest earlier release's store whose agreement was accepted
// is imported (see settingsimport.cpp).  Every change opens the store, writes
// its one key and closes it.  GUI thread only.
#pragma once

#include "services/settings/persistentsetting.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include "listmodels/menus/menumodel.h"
class QTimer;
class QWindow;

// Every setting object: key, type, default, property and label (what the
// user knows it by, as the Preferences page names it), in creation order.
#define NORVIK_PERSISTENT_SETTINGS(X)                                                                    \
    X("EULAAccepted", Bool, false, eulaAccepted, "The user agreement")                                   \
    X("LockBankScroll", Bool, false, lockBankScrolling, "Lock strip scrolling")                          \
    X("MixLock", Bool, false, mixLock, "Mix lock")                                                       \
    X("PeqLock", Bool, false, peqLock, "PEQ lock")                                                       \
    X("GeqLock", Bool, false, geqLock, "GEQ lock")                                                       \
    X("CompLock", Bool, false, compressorLock, "Compressor lock")                                        \
    X("FollowChannelSelect", Bool, false, followSelectChannel, "Follow the console's channel selection") \
    X("FollowMixSelect", Bool, false, followSelectMix, "Follow the console's mix selection")             \
    X("DisplayMixName", Bool, false, displayMixName, "Mix buttons show names")                           \
    X("OfflineMetering", Bool, false, offlineMetering, "Meters move offline")                            \
    X("LastSessionWasOffline", Bool, true, lastSessionWasOffline, "The last session")                    \
    X("LastSessionWasOther", Bool, false, lastSessionWasOther, "The last session")                       \
    X("IOPatchButton", Bool, true, ioPatchButton, "I/O patch button")                                    \
    X("ShowRTA", Bool, false, showRTA, "Show the analysers (Meters, PEQ and GEQ)")                       \
    X("ShowLineRTA", Bool, false, showLineRTA, "Analyser on the PEQ page as a line")                     \
    X("RTAFollowMe", Bool, false, rtaFollowMe, "Analyser follows my selection")                          \
    X("MixFaderLock", Bool, false, mixFaderLocked, "Mix fader lock")                                     \
    X("MasterFaderListenMode", Bool, false, masterFaderListenMode, "Master fader")                       \
    X("LastConnectedHost", String, QString(), lastConnectedHost, "The last console")                     \
    X("WorkingShowDir", String, QString(), workingShowDir, "Working folder")                             \
    X("NumChannelsInTray", Int, 8, numberOfChannelsInTray, "Strips in view")                             \
    X("FollowDeskLayers", Bool, false, followDeskLayers, "Follow the console's layers")                  \
    X("NewFWMsgFlag", Bool, false, otaHideMessage, "Firmware message")                                   \
    X("NewFWTabFlag", Bool, false, otaHideTabIndicator, "Firmware tab indicator")                        \
    X("DoubleClickMenu", Bool, false, doubleClickMenu, "Double tap opens the copy and paste menu")

class cPersistentLocalSettings : public QObject
{
    Q_OBJECT
#define NORVIK_SETTING_PROPERTY(key, type, def, name, label) \
    Q_PROPERTY(cPersistentSetting##type* name READ name CONSTANT)
    NORVIK_PERSISTENT_SETTINGS(NORVIK_SETTING_PROPERTY)
#undef NORVIK_SETTING_PROPERTY
    Q_PROPERTY(int offlineBoxID READ offlineBoxID WRITE setOfflineBoxID NOTIFY offlineBoxIDChanged)
    Q_PROPERTY(int windowX READ windowX NOTIFY windowXChanged)
    Q_PROPERTY(int windowY READ windowY NOTIFY windowYChanged)
    Q_PROPERTY(int windowWidth READ windowWidth NOTIFY windowWidthChanged)
    Q_PROPERTY(int windowHeight READ windowHeight NOTIFY windowHeightChanged)
    Q_PROPERTY(bool showTips READ showTips WRITE setShowTips NOTIFY showTipsChanged)
    Q_PROPERTY(int showTipCount READ showTipCount WRITE setShowTipCount NOTIFY showTipCountChanged)
    Q_PROPERTY(cMenuModel* availableSettings READ availableSettings CONSTANT)
    // The preferences the store could not save yet, each once as "<label>:
    // <reason>" in the order they were changed: each whose value differs
    // from the file as last saved whole (PreferenceStore::Unsaved); empty
    // when there is none.
    Q_PROPERTY(QStringList unsavedPreferences READ unsavedPreferences NOTIFY unsavedPreferencesChanged)

public:
    // Created on first use (GUI thread), with no parent.
    static cPersistentLocalSettings* Instance();
    // Writes "WindowGeometry"; the next Instance() creates a new object.
    ~cPersistentLocalSettings() override;

#define NORVIK_SETTING_GETTER(key, type, def, name, label) \
    cPersistentSetting##type* name() const { return m_##name; }
    NORVIK_PERSISTENT_SETTINGS(NORVIK_SETTING_GETTER)
#undef NORVIK_SETTING_GETTER

    // 1, 2, 3 or 7 (DI-5, ZE-6, RO-7, KX-R); any other stored id reads 3.
    int offlineBoxID() const;
    void setOfflineBoxID(int id);
    int windowX() const { return mWindowX; }
    int windowY() const { return mWindowY; }
    int windowWidth() const { return mWindowWidth; }
    int windowHeight() const { return mWindowHeight; }
    bool showTips() const { return mShowTips && mShowTipCount > 0; }
    void setShowTips(bool show);
    int showTipCount() const { return mShowTipCount; }
    void setShowTipCount(int count);
    cMenuModel* availableSettings() const { return mAvailableSettings; }
    QStringList unsavedPreferences() const { return mUnsaved; }
    // Writes the unsaved preferences again; true when none is left.
    Q_INVOKABLE bool saveUnsavedPreferences();

    // Sets the window state read from the store on the first window (attaching
    // to it when that has not happened yet) and ends the restoring phase.
    Q_INVOKABLE void restoreWindowState();
    Q_INVOKABLE void resetSettings(bool ReInit);
    Q_INVOKABLE void resetSettings() { resetSettings(true); }
    // Imports the named earlier release's store and its working copy; true in
    // every case (a failed copy of the working copy is reported to the user).
    Q_INVOKABLE bool upgradeSettingsFromVersion(QString SettingsString);

    // Custom strips: (channel type, channel index) pairs under "CustomStrip".
    // Where a window of the wanted geometry (64-bit: a stored value may be
    // anything) goes, given the screens' available areas (the primary one
    // first).  A geometry wholly inside one area stays as it is; any other
    // is brought inside the area holding its top-left, else its top-right
    // corner, else the primary area: no larger than the area less a title bar
    // above it, moved inside in x and in y.  A width or height of 0 or less
    // is the default size.  With no screen the default geometry.
    static QRect FitWindowGeometry(qint64 x, qint64 y, qint64 width, qint64 height, const QList<QRect>& screens);

    // false when the store could not save it (the user is told).
    bool storeCustomStrip(short number, const QString& name, short typeId, const QList<QPair<short, short>>& channels);
    bool retrieveCustomStrip(short number, QString& name, short& typeId, QList<QPair<short, short>>& channels);

    // Release stores: version packed as major | minor << 8 | patch << 16.
    static quint32 ParseVersion(const QString& name);
    // Store names of earlier releases beside ours, sorted by name (this
    // release's and newer ones are left out).
    static QStringList FindPreviousVersionStores();

public slots:
    // The window's state as QWindow reports it; a value that is no window
    // state is refused.
    void WindowStateChanged(int WindowState);
    void SetWindowX(int X);
    void SetWindowY(int Y);
    void SetWindowWidth(int Width);
    void SetWindowHeight(int Height);
    void ApplyGeometryChange();

signals:
    void offlineBoxIDChanged();
    void windowXChanged();
    void windowYChanged();
    void windowWidthChanged();
    void windowHeightChanged();
    void showTipsChanged();
    void showTipCountChanged();
    void settingsReset();
    void unsavedPreferencesChanged();

private:
    cPersistentLocalSettings();

    void ImportPreviousVersionSettings();
    void FillAvailableSettings();
    void ImportWorkingCopy(const QString& SettingsString);
    void ReloadAll();
    void RestoreWindowGeometry();
    // Committed and pending geometry alike.
    void SetWindowGeometry(const QRect& geometry);
    void AttachToWindow();
    void SetPending(int value, int committed, int& pending);
    void UpdateUnsaved();

    cMenuModel* mAvailableSettings = nullptr;
#define NORVIK_SETTING_FIELD(key, type, def, name, label) cPersistentSetting##type* m_##name = nullptr;
    NORVIK_PERSISTENT_SETTINGS(NORVIK_SETTING_FIELD)
#undef NORVIK_SETTING_FIELD
    bool mShowTips = true;
    qint32 mShowTipCount = 3;
    qint32 mOfflineBoxId = 3;
    qint32 mWindowX = 100;
    qint32 mPendingWindowX = 100;
    qint32 mWindowY = 100;
    qint32 mPendingWindowY = 100;
    qint32 mWindowWidth = 1024;
    qint32 mPendingWindowWidth = 1024;
    qint32 mWindowHeight = 768;
    qint32 mPendingWindowHeight = 768;
    qint32 mWindowState = 0;
    bool mRestoring = true;
    QTimer* mGeometryTimer = nullptr;
    QList<cPersistentSetting*> mSettings;
    QStringList mUnsaved;
    QPointer<QWindow> mWindow;
};
