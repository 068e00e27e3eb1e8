/*
 * Tests the editor settings' choice of an offline console model, from the stored id through a
 * pending pick to apply or cancel. Picking a row in the menu model only marks a change as pending;
 * the stored id moves when the pick is applied. Applying writes to the settings directly when no
 * session is installed, and otherwise asks the session to archive and then to set the model. A
 * change of the stored id from elsewhere replaces the pending pick. The tests store an id before
 * building the editor, since its first selection comes from there.
 */
#include "services/support/scenario.h"
#include "support/logcapture.h"

#include "services/gui/editorsettings.h"
#include "services/host/applicationsession.h"
#include "services/settings/persistentlocalsettings.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTest>

namespace
{

// Asks for the instance anew at each call. The apply() test deletes the singleton, so a pointer
// kept across that point would dangle.
cPersistentLocalSettings* Settings() { return cPersistentLocalSettings::Instance(); }

// Joins text and value, as in "RO-7=3", so that one list comparison checks the order, the names
// and the ids of the menu together.
QStringList MenuTexts(const cEditorSettings& editor)
{
    QStringList texts;
    for (const iQtMenuItemInterface* item : editor.offlineBoxIdMenuModel()->items()->items())
        texts.append(QStringLiteral("%1=%2").arg(item->buttonText()).arg(item->value()));
    return texts;
}

// Needs a current item, since the result is dereferenced unchecked. The test that sets index -1
// therefore reads the stored id instead of calling this.
QString Selected(const cEditorSettings& editor)
{
    return editor.offlineBoxIdMenuModel()->CurrentMenuItem()->buttonText();
}

// setCurrentIndex() takes a row, not a model id, and the two differ: id 7 is the fourth entry of
// the menu, so passing 7 itself would not select KX-R.
int RowOf(const cEditorSettings& editor, int value) { return editor.offlineBoxIdMenuModel()->indexForValue(value); }

// Stands in for the composition root: records what it is asked, in order,
// and stores the model as the show manager does.
class tRecordingSession : public iApplicationSession
{
public:
    // The session is installed for exactly as long as the object lives, so tests without one run
    // with none. Tests declare it before the editor, which makes it outlive the editor.
    tRecordingSession() { Install(this); }
    ~tRecordingSession() override { Install(nullptr); }
    bool IsOfflineSessionWithoutSync() const override { return true; }
    // Recorded under a text of its own, so a call of this method in place of
    // ArchiveBeforeLeaving() would break the comparisons of the call list.
    void ArchiveCurrentState() override { calls << QStringLiteral("archive state"); }
    QString ArchiveBeforeLeaving() override
    {
        // The call is recorded before the answer is given, so a failed archive shows in the list
        // too.
        calls << QStringLiteral("archive");
        return failure;
    }
    void SetOfflineBoxId(int boxId) override
    {
        calls << QStringLiteral("model %1").arg(boxId);
        // The id has to reach the settings here, because with a session installed the tests expect
        // the stored model to change through this call.
        cPersistentLocalSettings::Instance()->setOfflineBoxID(boxId);
    }
    QStringList calls;
    // A test sets a reason here before applying to make the archive fail. Left unset, the apply
    // goes on to set the model.
    QString failure;  // what the archive answers
};

}  // namespace

class tst_editorsettings : public QObject
{
    Q_OBJECT

private slots:
    void menuAndStoredModel()
    {
        NORVIK_SCENARIO();
        Settings()->setOfflineBoxID(3);
        cEditorSettings editor(nullptr);
        QCOMPARE(editor.offlineBoxIdMenuModel()->modelName(), QStringLiteral("OfflineBoxIdMenuModel"));
        QCOMPARE(editor.offlineBoxIdMenuModel()->parent(), &editor);
        // The ids are not consecutive: 7 follows 3, so an id cannot be worked out from its row.
        QCOMPARE(MenuTexts(editor), (QStringList{"DI-5=1", "ZE-6=2", "RO-7=3", "KX-R=7"}));
        QCOMPARE(Selected(editor), QStringLiteral("RO-7"));
        QCOMPARE(editor.changeIsPendingOfflineBoxId(), false);
        QCOMPARE(editor.offlineUnitString(), QStringLiteral("RO-7"));
    }

    void unitStrings_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("unit");
        QTest::newRow("DI-5") << 1 << "DI-5"
                              << "DI-5";
        QTest::newRow("ZE-6") << 2 << "ZE-6"
                              << "ZE-6";
        QTest::newRow("RO-7") << 3 << "RO-7"
                              << "RO-7";
        QTest::newRow("KX-R") << 7 << "KX-R"
                              << "KX-R";
    }
    void unitStrings()
    {
        NORVIK_SCENARIO();
        QFETCH(int, id);
        // Stored before the editor is built, so the selection checked below comes from the
        // constructor and not from a change notice.
        Settings()->setOfflineBoxID(id);
        cEditorSettings editor(nullptr);
        QTEST(Selected(editor), "menu");
        QTEST(editor.offlineUnitString(), "unit");
        // One name for a model: the list's and the title bar's.
        QCOMPARE(Selected(editor), editor.offlineUnitString());
        QCOMPARE(editor.changeIsPendingOfflineBoxId(), false);
    }

    void pickThenCancel()
    {
        NORVIK_SCENARIO();
        Settings()->setOfflineBoxID(3);
        cEditorSettings editor(nullptr);
        QSignalSpy pending(&editor, &cEditorSettings::changeIsPendingOfflineBoxIdChanged);
        QSignalSpy unit(&editor, &cEditorSettings::offlineUnitStringChanged);
        editor.offlineBoxIdMenuModel()->setCurrentIndex(RowOf(editor, 7));
        QCOMPARE(editor.changeIsPendingOfflineBoxId(), true);
        // One signal for the pick and a second for the cancel give the count of 2 below. The unit
        // string follows the stored model, which never moves here, so its spy stays at 0.
        QCOMPARE(pending.count(), 1);
        editor.cancelPendingOfflineBoxId();
        QCOMPARE(Selected(editor), QStringLiteral("RO-7"));
        QCOMPARE(editor.changeIsPendingOfflineBoxId(), false);
        QCOMPARE(pending.count(), 2);
        QCOMPARE(unit.count(), 0);
        QCOMPARE(Settings()->offlineBoxID(), 3);
        // Picking the stored model back is no pending change.
        editor.offlineBoxIdMenuModel()->setCurrentIndex(RowOf(editor, 1));
        // Going from 3 to 1 and back to 3 ends where the stored id is. Pending thus means that the
        // pick differs from the stored id, not that the menu was touched.
        editor.offlineBoxIdMenuModel()->setCurrentIndex(RowOf(editor, 3));
        QCOMPARE(editor.changeIsPendingOfflineBoxId(), false);
    }

    void apply()
    {
        NORVIK_SCENARIO();
        Settings()->setOfflineBoxID(3);
        cEditorSettings editor(nullptr);
        QSignalSpy unit(&editor, &cEditorSettings::offlineUnitStringChanged);
        editor.offlineBoxIdMenuModel()->setCurrentIndex(RowOf(editor, 7));
        // No session is installed in this test, so the new id goes straight to the settings.
        editor.applyPendingOfflineBoxId();
        QCOMPARE(Settings()->offlineBoxID(), 7);
        QCOMPARE(editor.changeIsPendingOfflineBoxId(), false);
        QCOMPARE(editor.offlineUnitString(), QStringLiteral("KX-R"));
        QCOMPARE(unit.count(), 1);
        QCOMPARE(Selected(editor), QStringLiteral("KX-R"));
        // Stored on disk, in the key the preferences use.
        delete cPersistentLocalSettings::Instance();
        // The old instance is gone, so the 7 cannot come from its memory and must have been read
        // back from storage.
        QCOMPARE(Settings()->offlineBoxID(), 7);
    }

    // With a session the work is archived first, then the model goes to the
    // show manager (which restarts offline mode and stores it).
    void applyThroughTheSession()
    {
        NORVIK_SCENARIO();
        Settings()->setOfflineBoxID(3);
        tRecordingSession session;
        cEditorSettings editor(nullptr);
        editor.offlineBoxIdMenuModel()->setCurrentIndex(RowOf(editor, 1));
        editor.applyPendingOfflineBoxId();
        // The order matters as much as the calls: archiving after the model change would come too
        // late for the work done under the old model.
        QCOMPARE(session.calls, (QStringList{"archive", "model 1"}));
        QCOMPARE(Settings()->offlineBoxID(), 1);
        QCOMPARE(editor.changeIsPendingOfflineBoxId(), false);
    }

    // Work that cannot be saved keeps the model and the pending choice, and
    // says why; applied without saving, the model changes with no archive.
    void applyWhoseArchiveFailsAsks()
    {
        NORVIK_SCENARIO();
        Settings()->setOfflineBoxID(3);
        tRecordingSession session;
        session.failure = QStringLiteral("No space left on device");
        cEditorSettings editor(nullptr);
        QSignalSpy refused(&editor, &cEditorSettings::applyRefusedSignal);
        editor.offlineBoxIdMenuModel()->setCurrentIndex(RowOf(editor, 1));
        LogCapture log;
        // The refusal is reported twice, by the false result and by a signal whose first argument
        // wraps the archive's reason in a full message.
        QCOMPARE(editor.applyPendingOfflineBoxId(), false);
        QCOMPARE(session.calls, QStringList{"archive"});
        QCOMPARE(refused.count(), 1);
        QCOMPARE(refused.at(0).at(0).toString(),
                 QStringLiteral("The show could not be saved before changing the console model: No space left on "
                                "device. The working copy keeps the show as last saved."));
        QCOMPARE(Settings()->offlineBoxID(), 3);
        QCOMPARE(editor.changeIsPendingOfflineBoxId(), true);
        // The menu still shows the pick while the stored id stays 3, so the user can retry or go
        // on without saving.
        QCOMPARE(Selected(editor), QStringLiteral("DI-5"));
        editor.applyPendingOfflineBoxIdWithoutSaving();
        // The list grows by "model 1" alone. A second "archive" would mean that the work was
        // archived after all.
        QCOMPARE(session.calls, (QStringList{"archive", "model 1"}));
        QCOMPARE(Settings()->offlineBoxID(), 1);
        QCOMPARE(editor.changeIsPendingOfflineBoxId(), false);
        QCOMPARE(refused.count(), 1);
    }

    void storedModelChangedElsewhere()
    {
        NORVIK_SCENARIO();
        Settings()->setOfflineBoxID(3);
        cEditorSettings editor(nullptr);
        editor.offlineBoxIdMenuModel()->setCurrentIndex(RowOf(editor, 7));
        // The spy is made after the pick, so its single signal below belongs to the outside
        // change.
        QSignalSpy unit(&editor, &cEditorSettings::offlineUnitStringChanged);
        Settings()->setOfflineBoxID(1);  // e.g. a completed pull from a console
        // The outside change wins over the pending KX-R: the menu moves to the new stored model
        // and nothing stays pending.
        QCOMPARE(Selected(editor), QStringLiteral("DI-5"));
        QCOMPARE(editor.changeIsPendingOfflineBoxId(), false);
        QCOMPARE(editor.offlineUnitString(), QStringLiteral("DI-5"));
        QCOMPARE(unit.count(), 1);
    }

    void noCurrentItemIsLogged()
    {
        NORVIK_SCENARIO();
        Settings()->setOfflineBoxID(2);
        cEditorSettings editor(nullptr);
        LogCapture log;
        // Index -1 leaves the menu without a current item. Both the selection slot and the apply
        // must log this and return without touching the stored id 2.
        editor.offlineBoxIdMenuModel()->setCurrentIndex(-1);
        QVERIFY(log.contains("offlineBoxIdSelectionChangedSlot cMenuItem == nullptr for index:-1"));
        editor.applyPendingOfflineBoxId();
        QVERIFY(log.contains("applyPendingOfflineBoxId cMenuItem == nullptr for index:-1"));
        QCOMPARE(Settings()->offlineBoxID(), 2);
        QCOMPARE(editor.changeIsPendingOfflineBoxId(), false);
    }
};

NORVIK_SCENARIO_MAIN(tst_editorsettings)
#include "tst_editorsettings.moc"
