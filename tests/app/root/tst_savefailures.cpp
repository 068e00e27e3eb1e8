// Every save a user starts, on a disk that is full and on one that is
// read-only, for real: the application's folders (settings, data with the
// working copy, the working folder with SHOWS, SCENES and LIBRARY, the
// temporary folder with the exports) lie on a small memory file system of
// the test's own, in a private mount namespace, filled to the last byte or
// mounted read-only for each case, or with its syncs failing (the failcall
// library preloaded).  The application runs offline with the
// main document.  Each save must end with a message naming what was not
// saved and why, every file on disk exactly as before, the user's work
// still live, and no text claiming success.  Then the quit: a window closed
// while the working copy cannot be saved stays open and asks.
#include <QDir>
#include <QDirIterator>
#include <QGuiApplication>
#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <cmath>
#include <dlfcn.h>

#include "app/root/connectioninterface.h"
#include "app/shell/application.h"
#include "channels/layers/customstriptype.h"
#include "channels/layers/layermanager.h"
#include "liveshow.h"
#include "mainworld.h"
#include "mirror/live/livesystem.h"
#include "mirror/recipients/library/librarymanagerrecipient.h"
#include "mirror/recipients/scenes/scenemanagerrecipient.h"
#include "mirror/templates/modeltemplates.h"
#include "scenes/manager/scenemanager.h"
#include "services/settings/persistentlocalsettings.h"
#include "services/settings/preferencestore.h"
#include "shows/export/filesharer.h"
#include "shows/libraries/libraryfixture.h"
#include "shows/libraries/librarymanager.h"
#include "shows/manager/showmanager.h"
#include "shows/manager/stagedfolder.h"
#include "smallstore.h"
#include "support/layoutcheck.h"
#include "support/memoryfolder.h"

namespace
{
using namespace LiveShowFixture;

// The failures the preloaded failcall library made so far; -1 without it.
long FailuresMade()
{
    using tCount = unsigned long (*)();
    const auto count = reinterpret_cast<tCount>(::dlsym(RTLD_DEFAULT, "norvik_failcall_failures"));
    return count ? long(count()) : -1;
}

// Every sync of a file or folder under `pattern` fails with EIO from now on.
void FailSyncs(const QString& pattern)
{
    qputenv("NORVIK_FAILCALL", "fsync,fdatasync");
    qputenv("NORVIK_FAILCALL_PATH", QFile::encodeName(pattern));
    qputenv("NORVIK_FAILCALL_ERRNO", "EIO");
}

void StopFailing()
{
    qunsetenv("NORVIK_FAILCALL");
    qunsetenv("NORVIK_FAILCALL_PATH");
    qunsetenv("NORVIK_FAILCALL_ERRNO");
}

QString LibraryName(int slot)
{
    cCMNetLocker lock;
    return QString::fromLatin1(Libraries()->mSlots[size_t(slot)].Data().name);
}
}  // namespace

class tst_savefailures : public QObject
{
    Q_OBJECT

    QTemporaryDir mStore;
    QTemporaryDir mCache;
    std::unique_ptr<MemoryFolder::SmallFileSystem> mDisk;
    std::unique_ptr<MainWorld> mWorld;
    QStringList mAlerts;                           // every alert the window showed in this case
    QPointer<cQtWorkingFSManager> mDrivenWatcher;  // the working folder's watcher this case drove

    QString Work() const { return mStore.path() + "/work"; }
    cShowManager* Shows() const { return cConnectionInterface::Instance()->showManager(); }
    cSceneManager* SceneFiles() const { return cConnectionInterface::Instance()->sceneManager(); }
    cLibraryManager* LibraryFiles() const { return cConnectionInterface::Instance()->libraryManager(); }
    QObject* ShowsPage() const { return mWorld->Find("showsPage"); }
    QString Status() const { return mWorld->Find("showsPage/statusText")->property("text").toString(); }
    // The lines of the notice of unsaved preferences, as shown.
    QStringList UnsavedPreferences() const
    {
        QStringList lines;
        for (int i = 0;; ++i)
        {
            const QByteArray name = "unsavedPreferences/unsavedPreference_" + QByteArray::number(i);
            const QObject* line = mWorld->Find(name.constData());
            if (!line)
                return lines;
            lines << line->property("text").toString();
        }
    }
    // Where the named item lies in the window.
    QRectF PlaceOf(const char* name) const
    {
        const QQuickItem* item = mWorld->Item(name);
        return item ? layoutcheck::SceneRect(item) : QRectF();
    }
    // Five preferences besides "Meters move offline", in the order the
    // preference case changes them.
    static QList<cPersistentSettingBool*> MorePreferences()
    {
        cPersistentLocalSettings* s = cPersistentLocalSettings::Instance();
        return {s->followSelectMix(), s->lockBankScrolling(), s->displayMixName(), s->showLineRTA(),
                s->doubleClickMenu()};
    }

    // Every file on the small disk but the filler, with its bytes.
    QMap<QString, QByteArray> Files() const
    {
        cStagedFolder::WaitForDiscards();
        QMap<QString, QByteArray> files;
        QDirIterator it(mStore.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext())
        {
            const QString path = it.next();
            if (path == mDisk->FillerPath())
                continue;
            QFile file(path);
            files[QDir(mStore.path()).relativeFilePath(path)] =
                file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("unreadable");
        }
        return files;
    }
    // With NORVIK_SCREENSHOT_DIR set (a run under Xvfb) the window as the
    // user sees the message.
    void Shot(const QString& name) const
    {
        const QString dir = qEnvironmentVariable("NORVIK_SCREENSHOT_DIR");
        if (!dir.isEmpty() && QDir().mkpath(dir))
            mWorld->Window()->grabWindow().save(dir + "/savefailures_" + name + ".png");
    }
    // A page function, as its button calls it.
    void CallPage(const char* function, const QVariantList& arguments = {})
    {
        QVariant a0 = arguments.value(0);
        QVariant a1 = arguments.value(1);
        switch (arguments.size())
        {
            case 0: QVERIFY(QMetaObject::invokeMethod(ShowsPage(), function)); break;
            case 1: QVERIFY(QMetaObject::invokeMethod(ShowsPage(), function, Q_ARG(QVariant, a0))); break;
            default:
                QVERIFY(QMetaObject::invokeMethod(ShowsPage(), function, Q_ARG(QVariant, a0), Q_ARG(QVariant, a1)));
        }
    }
    // The alert's messages as it shows them, oldest first (each is
    // acknowledged once read).
    void ReadAlerts()
    {
        QObject* alert = mWorld->Find("errorAlert");
        while (alert->property("alertShown").toBool())
        {
            mAlerts << alert->property("alertTitle").toString() + "|" + alert->property("alertText").toString();
            QVERIFY(QMetaObject::invokeMethod(alert, "acknowledge"));
        }
    }
    bool AlertSays(const QString& text)
    {
        ReadAlerts();
        for (const QString& alert : mAlerts)
            if (alert.section('|', 1) == text)
                return true;
        return false;
    }
    int Row(const QString& name) const
    {
        const cMenuModel* shows = Shows()->shows();
        for (int row = 0; row < shows->items()->count(); ++row)
            if (shows->ItemAt(row)->buttonText() == name)
                return row;
        return -1;
    }
    // The application brought up offline on the home page.
    bool BringUp()
    {
        mWorld = std::make_unique<MainWorld>();
        if (!mWorld->Load() || !QTest::qWaitFor([this] { return mWorld->Shown("loginPage"); }, 5000) ||
            !mWorld->Press("connectButton"))
            return false;
        return QTest::qWaitFor([this] { return mWorld->Shown("homePage"); }, 10000);
    }
    // The notice's list of six, two in view, scrolls by whole lines: one
    // step of a wheel brings the next line to the top, and a drag comes to
    // rest with a line at the top, never with one cut in half.
    void ScrollsByWholeLines() const
    {
        QQuickItem* list = mWorld->Item("unsavedPreferences/unsavedPreferencesList");
        QVERIFY(list);
        const qreal line = mWorld->Item("unsavedPreferences/unsavedPreference_0")->height();
        QVERIFY(line > 0);
        QCOMPARE(list->height(), 2 * line);
        QCOMPARE(list->property("contentY").toReal(), 0.0);
        QQuickWindow* window = mWorld->Window();
        const QPointF middle = list->mapToScene(QPointF(list->width() / 2, list->height() / 2));
        QWheelEvent step(middle, window->mapToGlobal(middle), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
        QGuiApplication::sendEvent(window, &step);
        QTRY_COMPARE(list->property("contentY").toReal(), line);
        QTest::qWait(300);  // and there it stays
        QCOMPARE(list->property("contentY").toReal(), line);
        // A finger drags a line and a half up, slowly, and lets go.
        const QPoint from = middle.toPoint();
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, from);
        for (int i = 1; i <= 11; ++i)
            QTest::mouseMove(window, from - QPoint(0, int(line * 1.5 * i / 11)), 20);
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, from - QPoint(0, int(line * 1.5)), 20);
        const auto atRest = [&]
        {
            const qreal y = list->property("contentY").toReal();
            return !list->property("moving").toBool() && y > line && std::fmod(y, line) == 0;
        };
        QTRY_VERIFY2(atRest(), qPrintable(QString::number(list->property("contentY").toReal())));
        const qreal rest = list->property("contentY").toReal();
        QTest::qWait(300);
        QCOMPARE(list->property("contentY").toReal(), rest);
    }
    int LibraryRow(int slot) const
    {
        const cMenuModel* model = LibraryFiles()->userLibModel();
        for (int row = 0; row < model->items()->count(); ++row)
            if (model->ItemAt(row)->value() == slot)
                return row;
        return -1;
    }

private slots:
    void initTestCase()
    {
        SmallStore::Prepare(mStore, mCache, mDisk, Work());
        if (!SmallStore::Ready(mDisk))
            return;
        cPersistentLocalSettings::Instance()->setOfflineBoxID(int(BOX_TYPE_RO7));
        QVERIFY(BringUp());

        // A show: two scenes and a library; stored as "Stored", then a
        // third scene makes the live show another one, in the working copy
        // too.  A scene and a library in the working folder's SCENES and
        // LIBRARY.
        PutScene(0, "Intro");
        PutScene(2, "Verse");
        PutLibrary(1, "Vocal EQ");
        NameLiveState("My show");
        QCOMPARE(Shows()->saveCurrentShowToWorkingFolder("Stored"), 0);
        QTRY_VERIFY(Row("Stored") >= 0);
        PutScene(5, "Later");
        QCOMPARE(Shows()->archiveCurrentShow(), 0);
        SceneFiles()->RefreshSceneMenuModelFromSceneArray();
        LibraryFiles()->RebuildUserLibModelsSlot();
        QVERIFY(SceneFiles()->copyLocalToWorking(0));
        QVERIFY(LibraryRow(1) >= 0);
        QVERIFY(LibraryFiles()->copyLocalToWorking(LibraryRow(1)));
        QVERIFY(!cFileSharer::GetShareFolder().isEmpty());
        QVERIFY(mWorld->Press("pageButton_Utility"));
        QVERIFY(mWorld->Press("utilityTab_Shows"));
        QTRY_VERIFY(mWorld->Shown("showsPage"));
    }
    void cleanupTestCase()
    {
        if (mDisk)
        {
            mDisk->SetReadOnly(false);
            mDisk->Unfill();
        }
        const QString warnings = MainWorld::Close(mWorld);
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings));
        cStagedFolder::WaitForDiscards();
    }
    void cleanup()
    {
        StopFailing();
        if (!mDisk)
            return;
        QVERIFY(mDisk->SetReadOnly(false));
        mDisk->Unfill();
        // The working folder read again, as its watcher would.
        if (mDrivenWatcher)
            mDrivenWatcher->evaluateWorkingDirIsValid();
        mDrivenWatcher.clear();
    }

    // Each save x {full, read-only}: the text the page shows (the Shows
    // page's status line, or the alert over the window), the files on disk
    // byte for byte, and the live show.
    void failedSaveChangesNothingAndSaysWhy_data()
    {
        QTest::addColumn<QString>("save");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("failSync");  // the file's sync fails (EIO), with room on the disk
        QTest::addColumn<QString>("text");   // %1: the system's reason

        const struct
        {
            const char* save;
            const char* text;
        } saves[] = {
            {"store show", "The show was not stored: %1."},
            {"overwrite show", "The show was not overwritten: %1. The stored show was kept as it was."},
            {"rename show", "The show was not renamed: %1. Its name was kept."},
            {"recall show",
             "\"Stored\" was not recalled: the working copy could not be saved: %1. The show was kept as it was."},
            {"recall template", "\"KX-R Template\" was not recalled: the working copy could not be saved: %1. "
                                "The show was kept as it was."},
            // Refused before anything is written: its staging file cannot
            // be recorded in the application's folder.
            {"export",
             "The show was not exported: the application's folder <data>/ExportStaging could not be written: %1."},
            {"store scene",
             "Scene 8 was not saved: %1. It is still stored in the editor; the working copy keeps its old file."},
            {"overwrite scene",
             "Scene 1 was not saved: %1. It is still stored in the editor; the working copy keeps its old file."},
            {"scene to SCENES", "Scene 3 was not saved: %1. The scene files were kept as they were."},
            {"scene over SCENES file",
             "Scene 3 was not saved: %1. The scene file it was to replace was kept as it was."},
            {"store library", "Library \"New lib\" was not saved: %1. It is in the editor; the working copy keeps "
                              "its old file."},
            {"overwrite library", "Library \"Vocal EQ\" was not saved: %1. It is in the editor; the working copy "
                                  "keeps its old file."},
            {"rename library", "Library \"Renamed\" was not saved: %1. It is in the editor; the working copy keeps "
                               "its old file."},
            {"library to LIBRARY", "Library \"Vocal EQ\" was not saved: %1. The library files were kept as they were."},
            {"library over LIBRARY file",
             "Library \"Vocal EQ\" was not saved: %1. The library file it was to replace was kept as it was."},
            {"preference", "Meters move offline: %1"},
        };
        // An export into a working folder that cannot be written is refused
        // for that, whether the folder's watcher has told it before the tap
        // or not.
        const QString exportReadOnly = "The show was not exported: the working folder <work> cannot be written: %1.";
        for (const auto& save : saves)
        {
            const bool exporting = QString(save.save) == "export";
            QTest::addRow("%s, full", save.save)
                << QString(save.save) << false << false << QString(save.text).arg("No space left on device");
            QTest::addRow("%s, read-only", save.save)
                << QString(save.save) << true << false
                << QString(exporting ? exportReadOnly : save.text).arg("Read-only file system");
        }
        QTest::addRow("export, read-only, the watcher first")
            << QString("export") << true << false << exportReadOnly.arg("Read-only file system");
        // A write the disk took but could not sync (a write-back error) is
        // no save either: the single files of the show, its scenes and
        // libraries, and the preferences.
        const QStringList syncing{"rename show",       "store scene",        "scene to SCENES", "store library",
                                  "overwrite library", "library to LIBRARY", "preference"};
        for (const auto& save : saves)
            if (syncing.contains(save.save))
                QTest::addRow("%s, sync fails", save.save)
                    << QString(save.save) << false << true << QString(save.text).arg("Input/output error");
        // A custom strip is named as its page names it: by its place from 1,
        // or by the name the user gave it.
        QTest::addRow("custom strip, full")
            << QString("custom strip") << false << false << QString("Custom 1: No space left on device");
        QTest::addRow("named custom strip, read-only")
            << QString("named custom strip") << true << false << QString("Drums: Read-only file system");
        // A deletion needs no room: only a read-only disk stops it.
        QTest::addRow("delete library, read-only")
            << QString("delete library") << true << false
            << QString("Library 2 was not deleted from the working copy: Read-only file system. It is gone from "
                       "the editor; the working copy keeps its file.");
        QTest::addRow("delete LIBRARY file, read-only")
            << QString("delete LIBRARY file") << true << false
            << QString("Library \"Vocal EQ\" was not deleted: Read-only file system.");
    }
    void failedSaveChangesNothingAndSaysWhy()
    {
        QFETCH(QString, save);
        QFETCH(bool, readOnly);
        QFETCH(bool, failSync);
        QFETCH(QString, text);
        text.replace("<data>", cFileIO::GetAppLocalDataPath()).replace("<work>", Work());
        if (!mDisk)
            QSKIP("No small disk");
        QVERIFY2(FailuresMade() >= 0, "the failcall library is not preloaded");
        QVERIFY(Row("Stored") >= 0);
        Shows()->shows()->setCurrentIndex(Row("Stored"));
        ReadAlerts();
        mAlerts.clear();
        QMetaObject::invokeMethod(ShowsPage(), [this] { ShowsPage()->setProperty("status", QString()); });
        // A library and a scene the user's work holds, whatever the last case
        // did with them.
        PutLibrary(1, "Vocal EQ");
        LibraryFiles()->RebuildUserLibModelsSlot();
        LibraryFiles()->RebuildStorageLibModelAtPath(Work() + "/LIBRARY", false);
        SceneFiles()->RebuildStorageSceneModelAtPath(Work() + "/SCENES", false);
        const QMap<QString, QByteArray> files = Files();
        const QMap<QString, QByteArray> live = LiveShow();
        const long failures = FailuresMade();
        if (readOnly)
            QTRY_VERIFY(mDisk->SetReadOnly(true));
        else if (failSync)
            FailSyncs(mStore.path() + "/*");
        else
            QVERIFY(mDisk->FillTo(0));

        bool onShowsPage = true;
        QMap<QString, QByteArray> expectedLive = live;
        if (save == "store show")
            CallPage("storeNew", {"Gig"});
        else if (save == "overwrite show")
            CallPage("report", {"Overwrite", Shows()->overwriteShow(Row("Stored"))});
        else if (save == "rename show")
        {
            CallPage("rename", {"Renamed"});
        }
        else if (save == "recall show")
            CallPage("recall");
        else if (save == "recall template")
            CallPage("recallTemplate", {0, "KX-R Template"});
        else if (save == "export")
        {
            // The working folder's watcher tells the folder cannot be
            // written before the tap (else the tap reads it first).
            cQtWorkingFSManager* working = cConnectionInterface::Instance()->workingFSManager();
            if (QString(QTest::currentDataTag()).endsWith("the watcher first"))
            {
                mDrivenWatcher = working;
                working->WorkingDirModifiedSlot(Work() + "/SHOWS");
                QVERIFY(!working->workingDirIsValid());
            }
            // The last export's worker goes once the event loop has run:
            // until then a new export is refused as one still running.
            QSignalSpy done(Shows(), &cShowManager::exportDone);
            const bool answered = QTest::qWaitFor(
                [this]
                {
                    CallPage("share");
                    return Status() != "Export: Unknown";
                },
                10000);
            QVERIFY2(answered, qPrintable(Status()));
            if (Status().startsWith("Exporting"))
                QVERIFY(done.count() > 0 || done.wait(10000));
        }
        else
            onShowsPage = false;
        // The saves of the editor's own items: the item is the user's work,
        // live whatever became of its file.
        bool workChanges = false;
        if (save == "store scene" || save == "overwrite scene")
        {
            QCOMPARE(SceneFiles()->storeScene(save == "store scene" ? 7 : 0, "", true), 0);
            workChanges = true;
        }
        else if (save == "scene to SCENES")
            QVERIFY(!SceneFiles()->copyLocalToWorking(2));
        else if (save == "scene over SCENES file")
            SceneFiles()->overwriteWorking(0, 2);
        else if (save == "store library")
            workChanges = LibraryFiles()->StoreLibrary(0, int(LIB_TYPE_PEQ), "New lib");
        else if (save == "overwrite library")
            workChanges = LibraryFiles()->OverwriteLibrary(1, 0);
        else if (save == "rename library")
            workChanges = LibraryFiles()->RenameLibrary(1, "Renamed");
        else if (save == "delete library")
            workChanges = LibraryFiles()->DeleteLibrary(1);
        else if (save == "library to LIBRARY")
            QVERIFY(!LibraryFiles()->copyLocalToWorking(LibraryRow(1)));
        else if (save == "library over LIBRARY file")
            LibraryFiles()->overwriteWorking(0, LibraryRow(1));
        else if (save == "delete LIBRARY file")
            LibraryFiles()->deleteWorking(0);
        else if (save == "preference")
        {
            cPersistentSettingBool* metering = cPersistentLocalSettings::Instance()->offlineMetering();
            const bool wanted = !metering->value();
            metering->setValue(wanted);
            QCOMPARE(metering->value(), wanted);  // it applies
        }
        else if (save == "custom strip")
        {
            // Layer A into the first custom strip, as its page does it.
            cQtLayerManager* layers = cConnectionInterface::Instance()->layerManager();
            cCustomStripType* first = layers->customStripTypeList()->items().at(0);
            QCOMPARE(first->buttonText(), QString("Custom 1"));
            layers->copyLayerToCustom(0, first);
        }
        else if (save == "named custom strip")
        {
            cQtLayerManager* layers = cConnectionInterface::Instance()->layerManager();
            layers->renameCustomStrip(1, "Drums");
            QCOMPARE(layers->customStripTypeList()->items().at(1)->buttonText(), QString("Drums"));
        }

        if (failSync)
        {
            // The working copy's save may come a moment later.
            QTRY_VERIFY(FailuresMade() > failures);
            StopFailing();
        }

        QList<QRectF> one;  // the pages and the notice at each size, with one line in it
        if (onShowsPage)
        {
            QTRY_COMPARE(Status(), text);
            QVERIFY(!mWorld->Find("showsPage/statusText")->property("truncated").toBool());  // not cut short
            // The longest message: the page whole at every standard size.
            if (save == "recall template")
            {
                const QSize size = mWorld->Window()->size();
                const QStringList faults =
                    layoutcheck::FaultsAtSizes(mWorld->Window(), layoutcheck::StandardSizes(), true);
                QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
                QVERIFY(layoutcheck::Resize(mWorld->Window(), size));
            }
            Shot(QString(QTest::currentDataTag()).replace(", ", "_").replace(' ', '_'));
        }
        else if (save == "preference" || save.endsWith("custom strip"))
        {
            // One standing notice below the pages, no alert, naming the
            // preference with its reason; the window whole at every
            // standard size with it.
            QTRY_VERIFY(mWorld->Shown("unsavedPreferences"));
            QCOMPARE(UnsavedPreferences(), QStringList{text});
            QCOMPARE(mWorld->Find("unsavedPreferences/unsavedPreferencesHeading")->property("text").toString(),
                     QString("1 preference not saved; it applies until the application quits:"));
            ReadAlerts();
            QCOMPARE(mAlerts, QStringList());
            const QSize size = mWorld->Window()->size();
            QVERIFY(mWorld->Item("pages") && mWorld->Item("showsPage"));
            for (const QSize& at : layoutcheck::StandardSizes())
            {
                const QStringList faults = layoutcheck::FaultsAtSizes(mWorld->Window(), {at}, true);
                QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
                one << PlaceOf("pages") << PlaceOf("showsPage") << PlaceOf("unsavedPreferences");
            }
            QVERIFY(layoutcheck::Resize(mWorld->Window(), size));
            Shot(QString(QTest::currentDataTag()).replace(", ", "_").replace(' ', '_'));
        }
        else
        {
            // The alert as shown, before it is read away.
            QObject* alert = mWorld->Find("errorAlert");
            QTRY_VERIFY(alert->property("alertShown").toBool());
            Shot(QString(QTest::currentDataTag()).replace(", ", "_").replace(' ', '_'));
            QTRY_VERIFY2(AlertSays(text), qPrintable(mAlerts.join(" / ")));
            QVERIFY(!Status().contains("Success"));
        }
        if (save == "preference")
        {
            // Five more not saved: each listed by name with its reason, and
            // the notice keeps its height: the page under it does not move.
            const QSize size = mWorld->Window()->size();
            if (failSync)
                FailSyncs(mStore.path() + "/*");
            for (auto* preference : MorePreferences())
                preference->setValue(!preference->value());
            StopFailing();
            const QString reason = text.mid(text.indexOf(": ") + 2);
            QStringList six{text};
            for (const char* label :
                 {"Follow the console's mix selection", "Lock strip scrolling", "Mix buttons show names",
                  "Analyser on the PEQ page as a line", "Double tap opens the copy and paste menu"})
                six << QString(label) + ": " + reason;
            QTRY_COMPARE(UnsavedPreferences(), six);
            QCOMPARE(mWorld->Find("unsavedPreferences/unsavedPreferencesHeading")->property("text").toString(),
                     QString("6 preferences not saved; they apply until the application quits:"));
            ReadAlerts();
            QCOMPARE(mAlerts, QStringList());
            QList<QRectF> many;
            for (const QSize& at : layoutcheck::StandardSizes())
            {
                const QStringList faults = layoutcheck::FaultsAtSizes(mWorld->Window(), {at}, true);
                QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
                many << PlaceOf("pages") << PlaceOf("showsPage") << PlaceOf("unsavedPreferences");
            }
            QCOMPARE(many, one);
            QVERIFY(layoutcheck::Resize(mWorld->Window(), size));
            // The list scrolls inside the notice, with the cue saying so.
            QVERIFY(mWorld->Shown("unsavedPreferences/unsavedPreferencesList/moreBelow"));
            Shot(QString(QTest::currentDataTag()).replace(", ", "_").replace(' ', '_') + "_six");
            ScrollsByWholeLines();
        }
        // Nothing claims the save: no success text, and the show list and its
        // names as before.
        QVERIFY(!Status().contains("Success") && !Status().startsWith("Exported"));
        QCOMPARE(Row("Stored") >= 0, true);
        QCOMPARE(Files(), files);
        if (workChanges)
        {
            expectedLive = LiveShow();
            if (save == "store scene")
                QVERIFY(expectedLive.contains("SCENE007"));
            else if (save == "store library")
                QCOMPARE(expectedLive.size(), live.size() + 1);
            else if (save == "rename library")
                QCOMPARE(LibraryName(1), QString("Renamed"));
            else if (save == "delete library")
                QVERIFY(!expectedLive.contains("LIB001"));
            else
                QVERIFY(expectedLive.contains(save == "overwrite scene" ? "SCENE000" : "LIB001"));
        }
        QCOMPARE(LiveShow(), expectedLive);
        if (save.endsWith("custom strip"))
        {
            // Saved again once there is room.
            QVERIFY(mDisk->SetReadOnly(false));
            mDisk->Unfill();
            QVERIFY(mWorld->Press("unsavedPreferences/unsavedPreferencesRetry"));
            QTRY_VERIFY(!mWorld->Shown("unsavedPreferences"));
            QCOMPARE(QSettings().value(save == "custom strip" ? "CustomStrip/0/Name" : "CustomStrip/1/Name").toString(),
                     QString(save == "custom strip" ? "Custom 1" : "Drums"));
        }
        if (save == "preference")
        {
            // Saved again once there is room.
            QVERIFY(mDisk->SetReadOnly(false));
            mDisk->Unfill();
            cPersistentSettingBool* metering = cPersistentLocalSettings::Instance()->offlineMetering();
            QVERIFY(mWorld->Press("unsavedPreferences/unsavedPreferencesRetry"));
            QTRY_VERIFY(!mWorld->Shown("unsavedPreferences"));
            QCOMPARE(mWorld->Item("pages")->height(), qreal(mWorld->Window()->height()));
            QCOMPARE(QSettings().value("OfflineMetering").toBool(), metering->value());
            // The five others too, and back as they were for the next case.
            for (auto* preference : MorePreferences())
            {
                QCOMPARE(QSettings().value(preference->key()).toBool(), preference->value());
                preference->setValue(!preference->value());
            }
            QVERIFY(cPersistentLocalSettings::Instance()->unsavedPreferences().isEmpty());
        }
    }

    // Closing the window while the working copy cannot be saved: the window
    // stays, says why and offers to try again or to quit without saving;
    // "Try again" on a disk with room again saves and closes.  "Quit without
    // saving" closes and leaves the working copy as it was, also through the
    // archive at quit.  The same for a preference the store could not save
    // (its file's sync failing): named with its reason, written by "Try
    // again" once it can be.
    void quitAsksWhenTheArchiveFails_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("retry");
        QTest::addColumn<bool>("preference");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("roomFirst");  // the failure ends before the answer
        QTest::newRow("read-only, quit without saving")
            << true << false << false
            << "The show could not be saved before quitting: Read-only file system. The working copy keeps the "
               "show as last saved."
            << false;
        QTest::newRow("full, try again") << false << true << false
                                         << "The show could not be saved before quitting: No space left on device. "
                                            "The working copy keeps the show as last saved."
                                         << false;
        const QString preferences = "These preferences could not be saved before quitting:\nMeters move offline: "
                                    "Input/output error\nFollow the console's mix selection: Input/output error\n"
                                    "Quitting without saving loses them; the next start has them as last saved.";
        QTest::newRow("preferences, try again") << false << true << true << preferences << false;
        QTest::newRow("preferences, quit without saving") << false << false << true << preferences << false;
        // The answer is obeyed though the preferences could be saved by now:
        // the exit writes none of them.
        QTest::newRow("preferences, room again, quit without saving") << false << false << true << preferences << true;
    }
    void quitAsksWhenTheArchiveFails()
    {
        QFETCH(bool, readOnly);
        QFETCH(bool, retry);
        QFETCH(bool, preference);
        QFETCH(QString, text);
        QFETCH(bool, roomFirst);
        if (!mDisk)
            QSKIP("No small disk");
        QGuiApplication::setQuitOnLastWindowClosed(false);
        // A fresh start: each quit is the application's last.
        const QString warnings = MainWorld::Close(mWorld);
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings));
        QVERIFY(BringUp());
        QCOMPARE(Shows()->archiveCurrentShow(), 0);
        NameLiveState(retry ? "Quit retried" : "Quit unsaved");
        const QString workingCopy = cFileIO::GetCurrentShowDirectory();
        cPersistentLocalSettings* settings = cPersistentLocalSettings::Instance();
        const bool metering = settings->offlineMetering()->value();
        const bool followMix = settings->followSelectMix()->value();
        const QMap<QString, QByteArray> files = Files();
        if (preference)
        {
            FailSyncs(QFileInfo(PreferenceStore::FilePath()).absolutePath() + "/*");
            settings->offlineMetering()->setValue(!metering);
            settings->followSelectMix()->setValue(!followMix);
        }
        else if (readOnly)
        {
            QTRY_VERIFY(mDisk->SetReadOnly(true));
        }
        else
            QVERIFY(mDisk->FillTo(0));
        QVERIFY(mWorld->Window()->isVisible());
        mWorld->Window()->close();
        QVERIFY(mWorld->Window()->isVisible());
        QTRY_VERIFY(mWorld->Shown("quitPanel"));
        Shot(readOnly ? "quit_readonly" : "quit_full");
        QCOMPARE(mWorld->Find("quitPanel/quitReason")->property("text").toString(), text);
        if (!preference)
            QCOMPARE(Files(), files);
        // Still failing: it says so again and stays.
        QVERIFY(mWorld->Press("quitPanel/quitRetry"));
        QVERIFY(mWorld->Window()->isVisible());
        QCOMPARE(mWorld->Find("quitPanel/quitReason")->property("text").toString(), text);
        if (preference)
        {
            if (retry)
            {
                StopFailing();
                QVERIFY(mWorld->Press("quitPanel/quitRetry"));
            }
            else
            {
                if (roomFirst)
                    StopFailing();
                QVERIFY(mWorld->Press("quitPanel/quitWithoutSaving"));
            }
            QTRY_VERIFY(!mWorld->Window()->isVisible());
            if (roomFirst)
            {
                // The exit: the document and the settings object go, the
                // window's geometry is written.
                const QString warnings = MainWorld::Close(mWorld);
                QVERIFY2(warnings.isEmpty(), qPrintable(warnings));
            }
            // What the next start reads.
            QSettings store;
            QCOMPARE(store.value("OfflineMetering", false).toBool(), retry ? !metering : metering);
            QCOMPARE(store.value("FollowMixSelect", false).toBool(), retry ? !followMix : followMix);
            StopFailing();
        }
        else if (retry)
        {
            mDisk->Unfill();
            QVERIFY(mWorld->Press("quitPanel/quitRetry"));
            QTRY_VERIFY(!mWorld->Window()->isVisible());
            QVERIFY(Files() != files);
            cScene state;
            QCOMPARE(cSceneManager::InitSceneFromPath(&state, workingCopy + "/NVDATA.DAT"),
                     int(cSceneManager::SUCCESS));
            QCOMPARE(QByteArray(state.Data().name), QByteArray("Quit retried"));
        }
        else
        {
            QVERIFY(mWorld->Press("quitPanel/quitWithoutSaving"));
            QTRY_VERIFY(!mWorld->Window()->isVisible());
            QVERIFY(mDisk->SetReadOnly(false));
            // The quit's own archive (the application's aboutToQuit) saves
            // nothing now: the user chose.
            cApplication::Instance()->AppMayTerminateSlot();
            QCOMPARE(Files(), files);
        }
    }
};

QTEST_MAIN(tst_savefailures)
#include "tst_savefailures.moc"
