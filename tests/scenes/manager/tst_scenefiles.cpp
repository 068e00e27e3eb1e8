// Scene files: names and listing, the next free number, reading and
// writing (byte 0 a scene's, atomic, never through a link or out of the
// folder), import with damaged and short files refused, the local file that
// follows offline work end to end (and none online), the copy commands with
// their errors, sharing only scene files, and a child killed mid-save.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <climits>
#include <memory>
#include <sys/stat.h>

#include "mirror/state/scene.h"
#include "scenefixture.h"
#include "services/files/takenfile.h"
#include "support/crashsave.h"
#include "support/logcapture.h"
#include "support/splitmain.h"
#include "support/urlrecorder.h"
#include "support/withoutoverride.h"

namespace
{
// A file that cannot be opened reads as empty bytes. Compared with a whole scene image, a missing
// file therefore fails the comparison without a check of its own.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates the file or empties an existing one first; a short write counts as failure.
bool WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The KX7 template as a scene named `name` (image rewritten, checksum valid).
std::unique_ptr<cScene> NamedScene(const char* name)
{
    // Starts from a fresh copy of the same template, so two scenes of one name have equal images.
    // The tests rely on this when they build the expected bytes anew rather than keep the first
    // scene.
    auto scene = std::make_unique<cScene>(DriverFixture::Template());
    scene->Rename(name);
    return scene;
}

// A scene file of that scene: its image with byte 0 of a scene.
QByteArray SceneFile(const cScene& scene)
{
    // The constructor copies the image, so the result stays valid when the scene passed in is a
    // temporary. Byte 0 is then set because the template carries another value there.
    QByteArray bytes(reinterpret_cast<const char*>(scene.Image()), int(NV_IMAGE_SIZE));
    bytes[0] = char(0xA1);
    return bytes;
}

// Lists the button texts in row order. Disabled rows are included, so a damaged file shows up here
// as well.
QStringList Names(const cMenuModel* model)
{
    QStringList out;
    for (iQtMenuItemInterface* item : model->items()->items())
        out << item->buttonText();
    return out;
}
}  // namespace

// Tests of the scene manager on real folders. Scenes go from local slots to files and back, and
// the results are read from the disk, the two menu models, the collected errors and
// lastFileFailure. Each test gets empty scene folders and a new manager. Two of the tests start
// this same program again as a child and kill it while it writes.
class tst_scenefiles : public QObject
{
    Q_OBJECT

    std::unique_ptr<SceneFixture> f;
    // One folder serves the whole run. init() empties its SCENES folder but not its root, so a
    // file a test moves to the root is still there for the next one.
    QTemporaryDir mWork;  // the working folder of every test

    // The fixture owns the manager, so this pointer ends with cleanup().
    cSceneManager* m() { return f->manager.get(); }
    QString Scenes() const { return mWork.path() + "/SCENES"; }
    // This path ends with a slash and Scenes() does not; the tests append file names accordingly.
    QString Local() const { return cSceneManager::LocalSceneFolder(); }
    // A failed check here returns from this helper alone: the test is marked failed, but its
    // remaining lines still run.
    void Store(const cScene& scene, int slot) { QVERIFY(m()->StoreScene(scene, slot)); }

private slots:
    void initTestCase()
    {
        SceneFixture::UsePrivateFolders();
        QVERIFY(cFileIO::CreateWorkingFolder(mWork.path()));
    }
    void init()
    {
        // Both folders are cleared before the fixture is built, so the new manager starts without
        // an earlier test's files. SCENES is made again at once, because the list is read from it
        // below.
        QDir(Local()).removeRecursively();
        QDir(Scenes()).removeRecursively();
        QDir().mkpath(Scenes());
        f = std::make_unique<SceneFixture>();
        f->working.setWorkingDirUrl(QUrl::fromLocalFile(mWork.path()));
        m()->RebuildStorageSceneModelAtPath(Scenes());
    }
    void cleanup() { f.reset(); }

    void namesAndListing()
    {
        QCOMPARE(cSceneManager::SceneFileName(7), QString("SCENE007.DAT"));
        QCOMPARE(cSceneManager::SceneFileName(123), QString("SCENE123.DAT"));
        QCOMPARE(cSceneManager::SceneFileSize(), 131072);
        // Two digits, lower case and a letter among the digits each keep a name off the list. The
        // content plays no part: these files hold one byte and the well-named ones are still
        // listed.
        for (const char* name : {"SCENE000.DAT", "SCENE01.DAT", "scene001.dat", "SCENE0a1.DAT", "SCENE002.DAT"})
            QVERIFY(WriteAll(Scenes() + "/" + name, "x"));
        QDir().mkpath(Scenes() + "/SCENE003.DAT");  // a folder is no scene file
        QCOMPARE(cSceneManager::ListSceneFiles(Scenes()), (QStringList{"SCENE000.DAT", "SCENE002.DAT"}));
        // An empty path gives an empty list, not the files of the current folder.
        QCOMPARE(cSceneManager::ListSceneFiles(QString()), QStringList());
    }

    void nextFreeNumber_data()
    {
        QTest::addColumn<QList<int>>("numbers");
        QTest::addColumn<int>("next");
        // The lowest gap is taken, not the number after the highest: with 0, 1 and 3 in use the
        // answer is 2.
        QTest::newRow("000, 001, 003") << QList<int>{0, 1, 3} << 2;
        QTest::newRow("none") << QList<int>{} << 0;
        QTest::newRow("000 to 997") << []
        {
            QList<int> l;
            for (int i = 0; i < 998; ++i)
                l << i;
            return l;
        }() << 998;
        // 998 is the last number handed out. With 000 to 998 in use the answer is -1, although 999
        // would still fit three digits.
        QTest::newRow("000 to 998") << []
        {
            QList<int> l;
            for (int i = 0; i < 999; ++i)
                l << i;
            return l;
        }() << -1;
        QTest::newRow("001 only") << QList<int>{1} << 0;
    }
    void nextFreeNumber()
    {
        QFETCH(QList<int>, numbers);
        QFETCH(int, next);
        for (int n : numbers)
            QVERIFY(WriteAll(Scenes() + "/" + cSceneManager::SceneFileName(n), "x"));
        QCOMPARE(cSceneManager::NextFreeSceneNumber(Scenes()), next);
    }

    void savedFileIsASceneEvenFromAShowImage()
    {
        // Makes sure of the starting point: the template's byte 0 is not that of a scene, so the
        // byte found in the saved file below was put there by the save.
        QCOMPARE(int(DriverFixture::Template().Image()[0]), 0xB5);
        Store(DriverFixture::Template(), 9);
        // The slot and the file number are separate arguments: slot 9 is written as SCENE012.DAT.
        QVERIFY(m()->SaveLocalSceneToPath(Scenes() + "/", 9, 12));
        const QByteArray file = ReadAll(Scenes() + "/SCENE012.DAT");
        QCOMPARE(file.size(), 131072);
        QCOMPARE(UBYTE(file[0]), UBYTE(0xA1));
        QVERIFY(cScene::TestCheckSum(reinterpret_cast<const UBYTE*>(file.constData()), size_t(file.size())));
        // An empty slot writes nothing.
        QVERIFY(!m()->SaveLocalSceneToPath(Scenes() + "/", 10, 13));
        QVERIFY(!QFileInfo::exists(Scenes() + "/SCENE013.DAT"));
        // A negative number is refused even though slot 9 holds a scene.
        QVERIFY(!m()->SaveLocalSceneToPath(Scenes() + "/", 9, -1));
    }

    void importFillsOnlyValidSlots_data()
    {
        QTest::addColumn<QString>("damage");
        // The column holds either a file name or a keyword. SCENE400.DAT gets an undamaged image,
        // and its number alone, past the last slot 299, makes it fail.
        QTest::newRow("slot 400") << "SCENE400.DAT";
        QTest::newRow("one flipped byte") << "flipped";
        QTest::newRow("short file") << "short";
    }
    void importFillsOnlyValidSlots()
    {
        QFETCH(QString, damage);
        const auto five = NamedScene("Five");
        QVERIFY(WriteAll(Scenes() + "/SCENE005.DAT", SceneFile(*five)));
        QByteArray bad = SceneFile(*NamedScene("Bad"));
        QString badName = "SCENE003.DAT";
        // The flipped bit leaves the size right, so the content has to give the damage away. The
        // short file lacks one byte of 131072.
        if (damage == "flipped")
            bad[5000] = char(bad[5000] ^ 0x01);
        else if (damage == "short")
            bad.truncate(131071);
        else
            badName = damage;
        QVERIFY(WriteAll(Scenes() + "/" + badName, bad));
        // Scene 3 was stored (with its local file) before the import; the
        // import empties it.
        Store(*NamedScene("Old"), 3);
        m()->SaveLocalSceneFile(3);
        // Checks that slot 3 shows a file before the import; otherwise the empty subtext expected
        // afterwards would prove nothing.
        QVERIFY(!m()->fullSceneMenuModel()->ItemAt(3)->subtext().isEmpty());
        QSignalSpy count(m(), &cSceneManager::lastImportFailureCountChanged);
        {
            LogCapture log;
            m()->ImportScenesFromPath(Scenes());
        }
        // Whichever way the second file is bad, it counts as one failure, and the good file beside
        // it is still imported.
        QCOMPARE(m()->lastImportFailureCount(), 1);
        QCOMPARE(count.count(), 1);
        QCOMPARE(m()->fullSceneMenuModel()->ItemAt(5)->buttonText(), QString("Five"));
        QCOMPARE(m()->fullSceneMenuModel()->ItemAt(5)->type(), int(cSceneManager::STORED));
        // The row of an imported scene names the file it came from, not one in the local folder.
        QCOMPARE(m()->fullSceneMenuModel()->ItemAt(5)->subtext(), Scenes() + "/SCENE005.DAT");
        QCOMPARE(m()->fullSceneMenuModel()->ItemAt(3)->subtext(), QString());
        // Goes through the whole range of 300 slots, so a bad scene that landed in some other slot
        // would be found too.
        for (int slot = 0; slot < 300; ++slot)
            if (slot != 5)
                QVERIFY2(!f->scenes()->IsSceneValid(UWORD(slot)), qPrintable(QString::number(slot)));
    }

    void damagedFileNeverReachesASlot()
    {
        // Collects the reported errors as title and text joined by a bar, the form compared below.
        ReportedErrors errors;
        QByteArray bad = SceneFile(*NamedScene("Bad"));
        bad[70000] = char(bad[70000] ^ 0x80);
        QVERIFY(WriteAll(Scenes() + "/SCENE003.DAT", bad));
        QVERIFY(WriteAll(Scenes() + "/SCENE004.DAT", SceneFile(*NamedScene("Good"))));
        LogCapture log;
        m()->RebuildStorageSceneModelAtPath(Scenes());
        cMenuModel* storage = m()->storageSceneMenuModel();
        // A damaged file has no name: its row shows the file, disabled.
        QCOMPARE(Names(storage), (QStringList{"SCENE003.DAT", "Good"}));
        QCOMPARE(storage->ItemAt(0)->enabled(), false);
        // The disabled row keeps its file number, so a command on it can still name the file in
        // its error.
        QCOMPARE(storage->ItemAt(0)->value(), 3);
        QCOMPARE(storage->ItemAt(1)->enabled(), true);

        Store(*NamedScene("Old"), 3);
        // The arguments are the local slot and then the row of the storage list. Row 0 is the
        // damaged file, so slot 3 has to keep "Old".
        m()->overwriteLocal(3, 0);
        QCOMPARE(f->scenes()->GetSceneInfo(3).name, std::string("Old"));
        QVERIFY(f->scenes()->IsSceneValid(3));
        QVERIFY(!m()->copyWorkingToLocal(0));
        QCOMPARE(errors.all(), (QStringList{"Scene Overwrite Local|Scene file damaged: SCENE003.DAT",
                                            "Scene Copy Local|Scene file damaged: SCENE003.DAT"}));
        // The good one copies into the first empty slot (0), and its local
        // file follows.
        errors.clear();
        QVERIFY(m()->copyWorkingToLocal(1));
        QCOMPARE(m()->fullSceneMenuModel()->ItemAt(0)->buttonText(), QString("Good"));
        // The local file is byte for byte the one in SCENES, as both hold the same scene with the
        // same first byte.
        QCOMPARE(ReadAll(Local() + "SCENE000.DAT"), SceneFile(*NamedScene("Good")));
        m()->overwriteLocal(3, 1);
        QCOMPARE(f->scenes()->GetSceneInfo(3).name, std::string("Good"));
        // The list has two rows, so row 7 does not exist. That is reported as a missing source,
        // not as a damaged file.
        m()->overwriteLocal(3, 7);
        QCOMPARE(errors.all(), QStringList{"Scene Overwrite Local|Source out of range or missing"});
    }

    void copyToWorkingNamesTheNextFreeNumber()
    {
        ReportedErrors errors;
        Store(*NamedScene("Intro"), 2);
        QVERIFY(WriteAll(Scenes() + "/SCENE000.DAT", SceneFile(*NamedScene("Zero"))));
        m()->RebuildStorageSceneModelAtPath(Scenes());
        // SCENE000.DAT is taken, so the copy becomes SCENE001.DAT. Its row is added without
        // reading the folder again and becomes the current one.
        QVERIFY(m()->copyLocalToWorking(2));
        QCOMPARE(ReadAll(Scenes() + "/SCENE001.DAT"), SceneFile(*NamedScene("Intro")));
        QCOMPARE(m()->storageSceneMenuModel()->items()->count(), 2);
        QCOMPARE(m()->storageSceneMenuModel()->currentIndex(), 1);
        QCOMPARE(m()->storageSceneMenuModel()->ItemAt(1)->value(), 1);
        // An empty slot: nothing written, no row, reported.
        QVERIFY(!m()->copyLocalToWorking(8));
        QCOMPARE(m()->storageSceneMenuModel()->items()->count(), 2);
        QCOMPARE(errors.all(), QStringList{"Copy to Working|Failed to save scene"});
        // Overwrite and delete by row.
        m()->RebuildStorageSceneModelAtPath(Scenes());
        // Read anew, the list is ordered by scene name and not by file number: row 0 is "Intro" in
        // SCENE001.DAT and row 1 is "Zero" in SCENE000.DAT.
        QCOMPARE(Names(m()->storageSceneMenuModel()), (QStringList{"Intro", "Zero"}));
        // Row 1 is SCENE000.DAT at this point. Once it is overwritten both files hold "Intro" and
        // the file number decides the order, so row 1 becomes SCENE001.DAT, and that is the file
        // the next delete removes.
        m()->overwriteWorking(1, 2);
        QCOMPARE(Names(m()->storageSceneMenuModel()), (QStringList{"Intro", "Intro"}));
        m()->deleteWorking(1);
        QCOMPARE(cSceneManager::ListSceneFiles(Scenes()), QStringList{"SCENE000.DAT"});
        QCOMPARE(m()->storageSceneMenuModel()->items()->count(), 1);
        // A row past the list, the highest a caller can name: nothing done, told.
        QVERIFY(!m()->overwriteWorking(INT_MAX, 2));
        // The message counts rows from one, so INT_MAX appears as 2147483648. The sum has to be
        // made in a type wider than int.
        QCOMPARE(m()->lastFileFailure(), QString("No scene file is listed at row 2147483648."));
    }

    // The commands of a question act on the file and the local scene it
    // named (number or slot, and the name shown), looked up when they are
    // called, even while the list has not followed another program's
    // change: wherever the file is listed, or on nothing, lastFileFailure
    // saying why.  Files 0 "Bows", 1 "Encore", 2 "Walk Out"; local scene 2
    // "Intro".
    void commandsActOnTheItemsNamed_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("why");  // "" when the command acts
        // With a swap: the scenes of SCENE000 to SCENE002 afterwards ("-"
        // none); "" when the files are as before but for the command.
        QTest::addColumn<QString>("files");
        // The words that end the failure message differ by command; the loop below builds four
        // rows for each of the four commands from them.
        const struct
        {
            const char* command;
            const char* nothing;
        } commands[] = {{"delete", "nothing was deleted"},
                        {"overwriteWorking", "nothing was overwritten"},
                        {"overwriteLocal", "nothing was overwritten"},
                        {"copyLocal", "nothing was copied"}};
        for (const auto& c : commands)
        {
            const QString nothing = QString::fromLatin1(c.nothing);
            QTest::addRow("%s, the file named moved out", c.command)
                << c.command << "out"
                << "The scene file \"Encore\" (SCENE001.DAT) is no longer in SCENES: " + nothing + "."
                << "";
            QTest::addRow("%s, the file named holds another scene", c.command)
                << c.command << "renamed"
                << "SCENE001.DAT is now \"Other\", no longer \"Encore\": " + nothing + "."
                << "";
            // "Aria" sorts ahead of "Bows" and so would shift the rows. The command still acts on
            // "Encore", because it goes by file number and name and not by row.
            QTest::addRow("%s, a file sorting first added", c.command) << c.command << "first"
                                                                       << ""
                                                                       << "";
            // Another program swaps SCENE000 and SCENE001 (by three renames)
            // at a step between the look and the act: the command acts on
            // "Encore" whole, or on nothing, never on "Bows".
            QTest::addRow("%s, swapped once looked at", c.command)
                << c.command << "swap:looked"
                << "SCENE001.DAT is now \"Bows\", no longer \"Encore\": " + nothing + "."
                << "Encore,Bows,Walk Out";
        }
        // SCENE001.DAT is already aside under its hidden name when the swap runs, so the swap's
        // second rename finds nothing. "Bows" ends in SCENE001.DAT, SCENE000.DAT stays empty, and
        // the file deleted is "Encore".
        QTest::newRow("delete, swapped once taken") << "delete"
                                                    << "swap:taken"
                                                    << ""
                                                    << "-,Bows,Walk Out";
        QTest::newRow("delete, swapped once checked") << "delete"
                                                      << "swap:checked"
                                                      << ""
                                                      << "-,Bows,Walk Out";
        // "Encore" is aside while the swap puts "Bows" in SCENE001.DAT and leaves SCENE000.DAT
        // free. The overwrite gives up, and "Encore" goes to the first free number, 0, which the
        // message then tells the user.
        for (const char* step : {"taken", "checked"})
            QTest::addRow("overwriteWorking, swapped once %s", step)
                << "overwriteWorking" << QString("swap:") + step
                << "Another file took SCENE001.DAT while \"Encore\" was being replaced: nothing was overwritten. "
                   "\"Encore\" is now SCENE000.DAT."
                << "Encore,Bows,Walk Out";
        // This command only reads the file, so nothing is taken aside and all three renames of the
        // swap succeed. The scene was checked before them, and so "Encore" still reaches the slot.
        QTest::newRow("overwriteLocal, swapped once checked") << "overwriteLocal"
                                                              << "swap:checked"
                                                              << ""
                                                              << "Encore,Bows,Walk Out";
        // "<- Copy" holds the file tapped as the questions do, and copies
        // only the scene it reads under that name.
        QTest::newRow("copyLocal, swapped once checked") << "copyLocal"
                                                         << "swap:checked"
                                                         << ""
                                                         << "Encore,Bows,Walk Out";
        // The message counts local scenes from one: slot 2 is scene 003. File names keep their
        // number unchanged.
        QTest::newRow("overwriteWorking, the local scene renamed")
            << "overwriteWorking"
            << "local"
            << "Local scene 003 is now \"Outro\", no longer \"Intro\": nothing was overwritten."
            << "";
        QTest::newRow("overwriteLocal, the local scene emptied")
            << "overwriteLocal"
            << "localEmptied"
            << "Local scene 003 is now empty, no longer \"Intro\": nothing was overwritten."
            << "";
        QTest::newRow("overwriteLocal, an unnamed scene stored into the slot shown empty")
            << "overwriteLocal"
            << "unnamedIntoEmpty"
            << "Local scene 003 is now an unnamed scene, no longer empty: nothing was overwritten."
            << "";
    }
    void commandsActOnTheItemsNamed()
    {
        QFETCH(QString, command);
        QFETCH(QString, change);
        QFETCH(QString, why);
        QFETCH(QString, files);
        ReportedErrors errors;
        Store(*NamedScene("Intro"), 2);
        const char* names[] = {"Bows", "Encore", "Walk Out"};
        for (int i = 0; i < 3; ++i)
            QVERIFY(WriteAll(Scenes() + "/" + cSceneManager::SceneFileName(i), SceneFile(*NamedScene(names[i]))));
        m()->RebuildStorageSceneModelAtPath(Scenes());
        // Another program at work; the list has not followed.
        QFile::remove(mWork.path() + "/SCENE001.DAT");
        // The changes below touch the disk or the slots after the list was read, and the list is
        // not read again before the command runs.
        if (change == "out")
            QVERIFY(QFile::rename(Scenes() + "/SCENE001.DAT", mWork.path() + "/SCENE001.DAT"));
        else if (change == "renamed")
            QVERIFY(WriteAll(Scenes() + "/SCENE001.DAT", SceneFile(*NamedScene("Other"))));
        else if (change == "first")
            QVERIFY(WriteAll(Scenes() + "/SCENE003.DAT", SceneFile(*NamedScene("Aria"))));
        else if (change == "local")
            Store(*NamedScene("Outro"), 2);
        else if (change == "localEmptied")
            m()->ClearSceneFlags();
        else if (change == "unnamedIntoEmpty")
        {
            m()->ClearSceneFlags();  // as the question showed it
            Store(*NamedScene(""), 2);
        }
        // Taken after the change and before the command, so what differs afterwards is the
        // command's own work.
        QMap<QString, QByteArray> before;
        for (const QString& name : cSceneManager::ListSceneFiles(Scenes()))
            before.insert(name, ReadAll(Scenes() + "/" + name));
        // Another program's three renames, as a swap of SCENE000 and
        // SCENE001 is done without an exchange (a step that finds no
        // SCENE001 fails, the others go on).
        const QString step = change.startsWith("swap:") ? change.mid(5) : QString();
        bool takenBeside = false;  // into a hidden name beside it
        cTakenFile::SetStepHook(
            [&](const QString& at)
            {
                // At this step the file must be out of its place under a hidden name: a dot, the
                // file name, "-take-" and six letters.
                if (at == "taken")
                    takenBeside = !QDir(Scenes())
                                       .entryList(QDir::Files | QDir::Hidden)
                                       .filter(QRegularExpression("^\\.SCENE001\\.DAT-take-[A-Za-z]{6}$"))
                                       .isEmpty();
                // The hook runs at several steps of a command; the swap is made just at the one
                // the row names.
                if (at != step)
                    return;
                // The temporary name lies outside SCENES, so it cannot turn up in the listings
                // compared later.
                const QString swap = mWork.path() + "/swap.tmp";
                QFile::rename(Scenes() + "/SCENE000.DAT", swap);
                QFile::rename(Scenes() + "/SCENE001.DAT", Scenes() + "/SCENE000.DAT");
                QFile::rename(swap, Scenes() + "/SCENE001.DAT");
            });
        // The hook refers to locals of this test, so it has to be removed however the test ends, a
        // failed check included.
        const auto unhook = qScopeGuard([] { cTakenFile::SetStepHook({}); });
        bool done = false;
        // The calls give file number 1 and local slot 2 together with the names the user was
        // shown. For the local commands, false with an empty name means that the slot was shown
        // empty.
        if (command == "delete")
            done = m()->deleteWorkingFile(1, "Encore");
        else if (command == "overwriteWorking")
            done = m()->overwriteWorkingFile(1, "Encore", 2, "Intro");
        else if (command == "copyLocal")
            done = m()->copyWorkingFileToLocal(1, "Encore");
        else if (change == "unnamedIntoEmpty")
            done = m()->overwriteLocalFromFile(2, false, "", 1, "Encore");
        else
            done = m()->overwriteLocalFromFile(2, true, "Intro", 1, "Encore");
        // The command returns true exactly in the rows that expect no message, and lastFileFailure
        // must be empty then.
        QCOMPARE(done, why.isEmpty());
        QCOMPARE(m()->lastFileFailure(), why);
        QMap<QString, QByteArray> after;
        for (const QString& name : cSceneManager::ListSceneFiles(Scenes()))
            after.insert(name, ReadAll(Scenes() + "/" + name));
        if (!files.isEmpty())
        {
            // Whole files where the swap left them, nothing hidden beside.
            before.clear();
            // After a swap the earlier files no longer serve as a comparison, so the expected
            // folder is built from the row: position i is file number i, and "-" leaves it out.
            const QStringList scenes = files.split(',');
            for (int i = 0; i < scenes.size(); ++i)
                if (scenes[i] != "-")
                    before.insert(cSceneManager::SceneFileName(i),
                                  SceneFile(*NamedScene(scenes[i].toLatin1().constData())));
            QCOMPARE(
                QDir(Scenes()).entryList(QDir::Files | QDir::Hidden | QDir::System).filter(QRegularExpression("^\\.")),
                QStringList());
            // Delete and overwrite take the file aside in every swap row, even when the swap came
            // at "looked". There SCENE001.DAT is already "Bows" when it is taken, so it is
            // recognised as the wrong scene and put back. The commands that only read the file
            // leave it in place.
            QCOMPARE(takenBeside, command == "delete" || command == "overwriteWorking");
        }
        else if (why.isEmpty() && (command == "delete" || command == "overwriteWorking"))
        {
            // Without a swap the expected difference is the one file. A delete must have removed
            // it; an overwrite must have filled it with "Intro", and it is then left out of the
            // general comparison.
            before.remove("SCENE001.DAT");
            if (command == "overwriteWorking")
                QCOMPARE(after.take("SCENE001.DAT"), SceneFile(*NamedScene("Intro")));
        }
        QCOMPARE(after, before);
        sSceneInfo info = f->scenes()->GetSceneInfo(2);
        const bool stored = f->scenes()->IsSceneValid(2);
        // The first condition that holds decides: a completed overwrite gives "Encore", otherwise
        // the row's change to slot 2 stands, otherwise "Intro" is still there. An empty slot and
        // an unnamed scene both read as an empty name.
        QCOMPARE(stored ? QString::fromStdString(info.name) : QString(),
                 QString(command == "overwriteLocal" && why.isEmpty()               ? "Encore"
                         : change == "local"                                        ? "Outro"
                         : change == "localEmptied" || change == "unnamedIntoEmpty" ? ""
                                                                                    : "Intro"));
        // A copy fills the first free slot with the scene named, or nothing.
        const bool copied = f->scenes()->IsSceneValid(0);
        // Slot 2 is the one slot in use here, so the first free slot is 0.
        QCOMPARE(copied, command == "copyLocal" && why.isEmpty());
        if (copied)
            QCOMPARE(QString::fromStdString(f->scenes()->GetSceneInfo(0).name), QString("Encore"));
        // These commands leave the reason in lastFileFailure and report no error of their own.
        QCOMPARE(errors.all(), QStringList());
    }

    // What a kill left taken aside by a delete or an overwrite of SCENES:
    // a file not yet checked comes back to its name, or to the first free
    // one when another file took its name; a file checked for its
    // replacement goes once the replacement is in place, else comes back.
    void takenFilesResolvedAtStart_data()
    {
        QTest::addColumn<QString>("hidden");  // Encore's hidden name
        QTest::addColumn<QString>("files");   // SCENE000 to SCENE002 before ("-" none)
        QTest::addColumn<QString>("after");
        // The hidden name tells how far the command got. "-take-" means the file was not yet
        // released, so it must come back; "-replaced-" means it may go, provided that its
        // replacement is in place.
        QTest::newRow("taken, its name free") << ".SCENE001.DAT-take-AbCdEf"
                                              << "Bows,-,Walk Out"
                                              << "Bows,Encore,Walk Out";
        // SCENE001.DAT now holds "Bows", which must not be overwritten, so "Encore" goes to the
        // first free number, 0.
        QTest::newRow("taken, its name filled") << ".SCENE001.DAT-take-AbCdEf"
                                                << "-,Bows,Walk Out"
                                                << "Encore,Bows,Walk Out";
        QTest::newRow("replaced, the replacement in place") << ".SCENE001.DAT-replaced-AbCdEf"
                                                            << "Bows,Intro,Walk Out"
                                                            << "Bows,Intro,Walk Out";
        // The mark alone does not allow the removal: with SCENE001.DAT missing, the hidden file is
        // the last copy of "Encore" and returns to its name.
        QTest::newRow("replaced, no replacement") << ".SCENE001.DAT-replaced-AbCdEf"
                                                  << "Bows,-,Walk Out"
                                                  << "Bows,Encore,Walk Out";
    }
    void takenFilesResolvedAtStart()
    {
        QFETCH(QString, hidden);
        QFETCH(QString, files);
        QFETCH(QString, after);
        // Position in the list is the file number, and "-" leaves that number free.
        const auto write = [&](const QString& list)
        {
            const QStringList names = list.split(',');
            for (int i = 0; i < names.size(); ++i)
                if (names[i] != "-")
                    QVERIFY(WriteAll(Scenes() + "/" + cSceneManager::SceneFileName(i),
                                     SceneFile(*NamedScene(names[i].toLatin1().constData()))));
        };
        write(files);
        QVERIFY(WriteAll(Scenes() + "/" + hidden, SceneFile(*NamedScene("Encore"))));
        // A user's file of a like name is not ours.
        QVERIFY(WriteAll(Scenes() + "/.SCENE002.DAT-take-mine", "notes"));
        // Works on the folder alone; the list of the manager is not involved, so the folder is
        // read directly below.
        cSceneManager::RecoverSceneFiles(Scenes());
        QMap<QString, QByteArray> expected;
        const QStringList names = after.split(',');
        for (int i = 0; i < names.size(); ++i)
            expected.insert(cSceneManager::SceneFileName(i), SceneFile(*NamedScene(names[i].toLatin1().constData())));
        QMap<QString, QByteArray> found;
        for (const QString& name : cSceneManager::ListSceneFiles(Scenes()))
            found.insert(name, ReadAll(Scenes() + "/" + name));
        QCOMPARE(found, expected);
        // Names made by a command end in six letters. "mine" has four, so this file is kept, and
        // it must be the last hidden one left.
        QCOMPARE(QDir(Scenes()).entryList(QDir::Files | QDir::Hidden).filter(QRegularExpression("^\\.")),
                 QStringList{".SCENE002.DAT-take-mine"});
    }

    // A failed write is reported and adds no row.
    void failedWriteIsAFailure()
    {
        ReportedErrors errors;
        Store(*NamedScene("Intro"), 2);
        // Folders are not listed as scene files, so 0 still counts as free and the copy below
        // picks this very name.
        QDir().mkpath(Scenes() + "/SCENE000.DAT");  // the target is a folder
        LogCapture log;
        QVERIFY(!m()->SaveLocalSceneToPath(Scenes() + "/", 2, 0));
        QVERIFY(!m()->copyLocalToWorking(2));
        QCOMPARE(m()->storageSceneMenuModel()->items()->count(), 0);
        // Two saves failed but one error is reported: SaveLocalSceneToPath leaves a line in the
        // log, and copyLocalToWorking tells the user. Slot 2 is named as scene 3, counted from
        // one.
        QCOMPARE(errors.all(), QStringList{"Copy to Working|Scene 3 was not saved: Is a directory. "
                                           "The scene files were kept as they were."});
        QVERIFY(log.contains("SaveLocalSceneToPath Failed to save scene:"));
    }

    // A copy refused by a read-only SCENES says why, and the folder is not
    // valid, naming the sub-folder and why; once SCENES is writable again
    // the next reading brings the validity back and reads the list anew.
    void readOnlyScenesThenWritableAgain()
    {
        ReportedErrors errors;
        Store(*NamedScene("Intro"), 2);
        QVERIFY(m()->copyLocalToWorking(2));
        QCOMPARE(m()->storageSceneMenuModel()->items()->count(), 1);
        // The folder can still be read and entered but no longer written, so the list stays
        // readable while a new file cannot be made.
        QCOMPARE(::chmod(QFile::encodeName(Scenes()).constData(), 0555), 0);
        {
            cWithoutOverride user;
            QVERIFY(!m()->copyLocalToWorking(2));
        }
        const QString problem = "The working folder's SCENES folder (" + Scenes() +
                                ") cannot be written: Permission denied. "
                                "Make it writable, or choose another folder in Setup.";
        QCOMPARE(errors.all(), QStringList{"Copy to Working|Scene 3 was not saved: Permission denied. "
                                           "The scene files were kept as they were."});
        // The folder is found invalid without a call to evaluate it here: the failed copy has
        // brought that about.
        QVERIFY(!f->working.workingDirIsValid());
        QCOMPARE(f->working.workingDirProblem(), problem);
        // The right to write is also needed by the next init(), which deletes the files in this
        // folder.
        QCOMPARE(::chmod(QFile::encodeName(Scenes()).constData(), 0755), 0);
        QVERIFY(f->working.evaluateWorkingDirIsValid());
        QVERIFY(f->working.workingDirIsValid());
        QCOMPARE(f->working.workingDirProblem(), QString());
        // One row, although the copy was tried twice: the refused one left neither a file nor a
        // row.
        QCOMPARE(Names(m()->storageSceneMenuModel()), QStringList{"Intro"});
    }

    void writesNeverFollowALink()
    {
        ReportedErrors errors;
        QTemporaryDir outside;
        const QString victim = outside.path() + "/victim.txt";
        QVERIFY(WriteAll(victim, "keep me"));
        // The file is real while the list is read and becomes a link afterwards, so row 0 leads
        // the overwrite to the link. A file listed as plain can thus have changed by the time it
        // is written.
        QVERIFY(WriteAll(Scenes() + "/SCENE004.DAT", SceneFile(*NamedScene("Four"))));
        m()->RebuildStorageSceneModelAtPath(Scenes());
        QVERIFY(QFile::remove(Scenes() + "/SCENE004.DAT"));
        QVERIFY(QFile::link(victim, Scenes() + "/SCENE004.DAT"));
        Store(*NamedScene("Intro"), 2);
        LogCapture log;
        QVERIFY(!m()->overwriteWorking(0, 2));
        // Writing through the link would have changed this file, which lies outside the working
        // folder.
        QCOMPARE(ReadAll(victim), QByteArray("keep me"));
        QVERIFY(QFileInfo(Scenes() + "/SCENE004.DAT").isSymLink());
        // Titled as the overwrite it was, not as a copy.
        QCOMPARE(errors.all(), QStringList{"Scene Overwrite|Scene 3 was not saved: The file is a link. The scene "
                                           "file it was to replace was kept as it was."});
        // The local file of a stored slot is a link: the save refuses, and
        // the link is not deleted as if the slot were empty.
        QVERIFY(QFile::link(victim, Local() + "SCENE002.DAT"));
        // This call writes the file of a filled slot and removes that of an empty one. A refused
        // write must not be taken for the second case.
        m()->SaveLocalSceneFile(2);
        QCOMPARE(ReadAll(victim), QByteArray("keep me"));
        QVERIFY(QFileInfo(Local() + "SCENE002.DAT").isSymLink());
        // Sharing takes only plain scene files of the two scene folders.
        UrlRecorder recorder;
        // The first URL has a good name in the right folder but is a link, the second is a plain
        // file in neither scene folder. Neither may be opened.
        m()->shareSceneFromFile(QUrl::fromLocalFile(Scenes() + "/SCENE004.DAT"));
        m()->shareSceneFromFile(QUrl::fromLocalFile(victim));
        QVERIFY(recorder.opened.isEmpty());
        QVERIFY(WriteAll(Scenes() + "/SCENE009.DAT", SceneFile(*NamedScene("Nine"))));
        m()->shareSceneFromFile(QUrl::fromLocalFile(Scenes() + "/SCENE009.DAT"));
        QCOMPARE(recorder.opened.size(), 1);
        // With the link gone the same save makes a plain file, and slot 2 can be shared; this
        // shows that the link alone stood in the way.
        QVERIFY(QFile::remove(Local() + "SCENE002.DAT"));
        m()->SaveLocalSceneFile(2);
        m()->shareSceneFromIndex(2);
        QCOMPARE(recorder.opened.size(), 2);
    }

    // A working row is shared by its path, whatever characters it holds;
    // a scene recalled with a show has no file of its own to share.
    void sharingWhatCanBeShared()
    {
        QTemporaryDir odd;
        // The characters #, ? and % have a meaning in a URL. A path pasted into one as text would
        // be cut at the # or have its %20 read as a space, so it must go through fromLocalFile().
        const QString folder = odd.path() + "/Gig #1 ?%20";
        QVERIFY(cFileIO::CreateWorkingFolder(folder));
        QVERIFY(WriteAll(folder + "/SCENES/SCENE003.DAT", SceneFile(*NamedScene("Three"))));
        f->working.setWorkingDirUrl(QUrl::fromLocalFile(folder));
        m()->RebuildStorageSceneModelAtPath(folder + "/SCENES");
        UrlRecorder recorder;
        m()->shareWorking(0);
        QCOMPARE(recorder.opened.size(), 1);
        // What is opened is a folder holding the scene file under its own name, not the file
        // itself.
        QCOMPARE(ReadAll(recorder.opened[0].toLocalFile() + "/SCENE003.DAT"), SceneFile(*NamedScene("Three")));

        QTemporaryDir show;
        QVERIFY(WriteAll(show.path() + "/SCENE001.DAT", SceneFile(*NamedScene("Recalled"))));
        // The import fills slot 1 from the show's folder and makes no local file, so there is
        // nothing to share until SaveLocalSceneFile(1) writes one.
        m()->ImportScenesFromPath(show.path());
        QVERIFY(!m()->canShareSceneFromIndex(1));
        QVERIFY(!m()->canShareSceneFromIndex(-1));
        m()->SaveLocalSceneFile(1);
        QVERIFY(m()->canShareSceneFromIndex(1));
        // The odd folder is deleted when this test returns, while the fixture lives on until
        // cleanup(), so the working folder is set back first.
        f->working.setWorkingDirUrl(QUrl::fromLocalFile(mWork.path()));
    }

    void saveAllWritesThenDeletesTheRest()
    {
        QVERIFY(WriteAll(Scenes() + "/SCENE007.DAT", "old seven"));
        QVERIFY(WriteAll(Scenes() + "/SCENE400.DAT", "not a slot"));
        QVERIFY(WriteAll(Scenes() + "/SCENE001.DAT", "old one"));
        Store(*NamedScene("One"), 1);
        Store(*NamedScene("Two"), 2);
        // Afterwards the folder matches the slots: 1 is replaced, 2 is new, and 7 goes because its
        // slot is empty. SCENE400.DAT goes too, though no slot has that number.
        m()->SaveLocalScenesToPath(Scenes() + "/");
        QCOMPARE(cSceneManager::ListSceneFiles(Scenes()), (QStringList{"SCENE001.DAT", "SCENE002.DAT"}));
        QCOMPARE(ReadAll(Scenes() + "/SCENE001.DAT"), SceneFile(*NamedScene("One")));
    }

    void offlineWorkKeepsTheLocalFile()
    {
        const QString file = Local() + "SCENE004.DAT";
        f->storeOffline(4, false);
        // The default name counts from one, so slot 4 is "Scene 5".
        QCOMPARE(m()->fullSceneMenuModel()->ItemAt(4)->buttonText(), QString("Scene 5"));
        QByteArray bytes = ReadAll(file);
        QCOMPARE(bytes.size(), 131072);
        QCOMPARE(UBYTE(bytes[0]), UBYTE(0xA1));
        QVERIFY(cScene::TestCheckSum(reinterpret_cast<const UBYTE*>(bytes.constData()), size_t(bytes.size())));
        QCOMPARE(cSceneManager::ReadSceneInfoFromFile(file).name, std::string("Scene 5"));

        // A fader moved after the store comes back with the recall.
        const ULONG stored = f->hub.Mirror(DEST_MIXER, 0, 32, 14);
        // Picks a value that differs from the stored one, 0x5000 when that is 0x4000 and 0x4000
        // otherwise. The fader therefore really moves, and the recall has something to restore.
        f->fromConsole(QStringLiteral("07 07 0E 00 20 00 %1").arg(stored == 0x4000 ? "50" : "40"));
        QVERIFY(f->hub.Mirror(DEST_MIXER, 0, 32, 14) != stored);
        m()->recallScene(4);
        // Recall, rename and delete are requests that take effect at the tick, so the results are
        // looked at after it.
        f->hub.TickA();
        QCOMPARE(f->hub.Mirror(DEST_MIXER, 0, 32, 14), stored);

        m()->renameScene("Chorus", 4);
        f->hub.TickA();
        QCOMPARE(m()->fullSceneMenuModel()->ItemAt(4)->buttonText(), QString("Chorus"));
        // The file is read again from the disk, so this shows that the new name reached it and not
        // just the list.
        QCOMPARE(cSceneManager::ReadSceneInfoFromFile(file).name, std::string("Chorus"));

        m()->deleteScene(4);
        f->hub.TickA();
        QVERIFY(!QFileInfo::exists(file));
        QCOMPARE(m()->fullSceneMenuModel()->ItemAt(4)->type(), int(cSceneManager::EMPTY));
    }

    void onlineNoticesWriteNoFile()
    {
        f->goOnline(true);
        {
            LogCapture log;  // a notice without the scene's image: the cache alone
            // Slot 6 with the success flag 0x20. The row becomes STORED on the notice alone; with
            // no image there is nothing to write to a local file.
            f->fromConsole("02 02 19 06 20 00 00");
        }
        QCOMPARE(m()->fullSceneMenuModel()->ItemAt(6)->type(), int(cSceneManager::STORED));
        QVERIFY(QDir(Local()).entryList(QDir::Files).isEmpty());
        f->goOnline(false);
    }

    void templateResourceIsTheModelTemplate()
    {
        auto fromResource = std::make_unique<cScene>();
        QCOMPARE(cSceneManager::InitSceneFromResource(fromResource.get(), "KX7.DAT"), int(cSceneManager::SUCCESS));
        QVERIFY(fromResource->IsValid());
        // Compares the whole image, byte 0 included.
        QVERIFY(std::equal(fromResource->Image(), fromResource->Image() + NV_IMAGE_SIZE,
                           DriverFixture::Template().Image()));
        auto missing = std::make_unique<cScene>();
        LogCapture log;
        // A missing file gives its own result code and a line in the log.
        QCOMPARE(cSceneManager::InitSceneFromPath(missing.get(), Scenes() + "/none.DAT"),
                 int(cSceneManager::NOT_FOUND));
        QVERIFY(log.contains("InitSceneFromPath(Scene,"));
    }

    // The child rewrites SCENE004.DAT with A and B in turn, then saves two
    // sets of 40 slots (0-39 and 20-59) into a second folder; after every
    // kill the files there are whole.
    void killedMidSaveLeavesWholeFiles()
    {
        const auto a = NamedScene("Alpha");
        const auto b = NamedScene("Bravo");
        const auto x = NamedScene("Xray");
        const auto y = NamedScene("Yankee");
        // The same test runs in both processes. The child loops below until it is killed; the
        // parent goes on past this block and checks the files. Both build the four scenes, the
        // child to save them and the parent to compare.
        if (CrashSave::InChild())
        {
            const QString one = CrashSave::Folder() + "/one/";
            const QString set = CrashSave::Folder() + "/set/";
            auto round = [&]
            {
                Store(*a, 4);
                m()->SaveLocalSceneToPath(one, 4, 4);
                Store(*b, 4);
                m()->SaveLocalSceneToPath(one, 4, 4);
                // Empties the slots, so the next set holds exactly its own 40 scenes and nothing
                // of the one before. A set save deletes the files of empty slots, so files 0-19
                // and 40-59 come and go while 20-39 stay.
                m()->ClearSceneFlags();
                for (int i = 0; i < 40; ++i)
                    Store(*x, i);
                m()->SaveLocalScenesToPath(set);
                m()->ClearSceneFlags();
                for (int i = 20; i < 60; ++i)
                    Store(*y, i);
                m()->SaveLocalScenesToPath(set);
            };
            // One full round comes before Ready(), so that SCENE004.DAT and files 20-39 exist
            // ahead of the first kill. The checks below count on them being there.
            round();
            CrashSave::Ready();
            for (;;)
                round();
        }
        const auto made = CrashSave::MakeFolder();
        QTemporaryDir& folder = *made;
        // The child saves into these two folders, so they are made before it is started.
        QDir().mkpath(folder.path() + "/one");
        QDir().mkpath(folder.path() + "/set");
        const QByteArray fileA = SceneFile(*a), fileB = SceneFile(*b);
        const QByteArray fileX = SceneFile(*x), fileY = SceneFile(*y);
        const int kills =
            CrashSave::KillRepeatedly(folder.path(), 12, 20261214, 500,
                                      [&]
                                      {
                                          const QByteArray four = ReadAll(folder.path() + "/one/SCENE004.DAT");
                                          // Either scene is right, since the kill can fall before
                                          // or after the replacement; a mix of both or a shortened
                                          // file is not.
                                          QVERIFY(four == fileA || four == fileB);
                                          for (int i = 0; i < 60; ++i)
                                          {
                                              const QString path =
                                                  folder.path() + "/set/" + cSceneManager::SceneFileName(i);
                                              // Files 20-39 belong to both sets and must exist at
                                              // every kill: a missing one reads as empty and fails
                                              // below. The others belong to one set and may be
                                              // absent, but must be whole when present.
                                              if (i < 20 || i >= 40)
                                              {
                                                  if (!QFileInfo::exists(path))
                                                      continue;
                                              }
                                              const QByteArray bytes = ReadAll(path);
                                              QVERIFY2(bytes == fileX || bytes == fileY, qPrintable(path));
                                          }
                                      });
        QCOMPARE(kills, 12);
    }

    // A delete and an overwrite of SCENE000.DAT ("Alpha") killed before
    // each rename and unlink they make in SCENES (failcall), then the
    // start's clean-up: the file is whole, the old scene until the act is
    // done and the new one (or none) after, and nothing hidden is left.
    void killedMidCommandLosesNothing_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("call");       // the rename or unlink killed at
        QTest::addColumn<QString>("after");  // SCENE000.DAT's scene, "-" none
        // A delete makes two such calls, the rename aside and the unlink, and an overwrite makes
        // four. A number one past the last is not reached, and the command then runs to its end.
        QTest::newRow("delete, at the take") << "delete" << 1 << "Alpha";
        QTest::newRow("delete, at the removal") << "delete" << 2 << "Alpha";
        QTest::newRow("delete, not killed") << "delete" << 3 << "-";
        QTest::newRow("overwrite, at the take") << "overwrite" << 1 << "Alpha";
        QTest::newRow("overwrite, at the new file's rename") << "overwrite" << 2 << "Alpha";
        // The new file is in place but the old one is not yet marked as replaced. The clean-up
        // cannot tell that it may go, so "Alpha" is kept and gets the first free number, 1.
        QTest::newRow("overwrite, at the mark") << "overwrite" << 3 << "Bravo,Alpha";
        // Here the mark was made, so the clean-up finishes the removal and "Bravo" alone remains.
        QTest::newRow("overwrite, at the old file's removal") << "overwrite" << 4 << "Bravo";
        QTest::newRow("overwrite, not killed") << "overwrite" << 5 << "Bravo";
    }
    void killedMidCommandLosesNothing()
    {
        QFETCH(QString, command);
        QFETCH(int, call);
        QFETCH(QString, after);
        // The variable is set just for the child, which is this program run on this same row; its
        // value is the folder to work in.
        if (qEnvironmentVariableIsSet("NORVIK_KILLED_COMMAND"))
        {
            const QString work = qEnvironmentVariable("NORVIK_KILLED_COMMAND");
            f->working.setWorkingDirUrl(QUrl::fromLocalFile(work));
            Store(*NamedScene("Bravo"), 1);
            m()->RebuildStorageSceneModelAtPath(work + "/SCENES");
            // Set after the scene is stored and the list is read, so the count begins with the
            // command itself.
            qputenv("NORVIK_FAILCALL_PATH", QFile::encodeName(work + "/SCENES/*"));
            qputenv("NORVIK_FAILCALL_KILL", QByteArray::number(call));
            qputenv("NORVIK_FAILCALL", "rename,unlink");
            const bool done = command == "delete" ? m()->deleteWorkingFile(0, "Alpha")
                                                  : m()->overwriteWorkingFile(0, "Alpha", 1, "Bravo");
            // Ended right after the command, so that later renames and unlinks, in cleanup() for
            // example, are not counted. A killed child does not get this far.
            qunsetenv("NORVIK_FAILCALL");
            QVERIFY(done);
            return;
        }
        QTemporaryDir work;
        QVERIFY(cFileIO::CreateWorkingFolder(work.path()));
        const QString scenes = work.path() + "/SCENES";
        QVERIFY(WriteAll(scenes + "/SCENE000.DAT", SceneFile(*NamedScene("Alpha"))));
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("NORVIK_KILLED_COMMAND", work.path());
        env.remove("NORVIK_TEST_ELSEWHERE");  // this row alone
        child.setProcessEnvironment(env);
        // Function and row tag joined by a colon make QTest run that row alone. They go as one
        // argument without a shell, so the spaces and commas in the tag do no harm.
        child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(QTest::currentTestFunction()) + ':' +
                                                              QString::fromLatin1(QTest::currentDataTag())});
        QVERIFY(child.waitForFinished(30000));
        // Two calls can be killed in a delete and four in an overwrite; higher numbers mean a
        // normal end, which must also have exit code 0.
        const bool killed = call <= (command == "delete" ? 2 : 4);
        QCOMPARE(child.exitStatus(), killed ? QProcess::CrashExit : QProcess::NormalExit);
        if (!killed)
            QVERIFY2(child.exitCode() == 0, child.readAll().constData());
        // The next start.
        cSceneManager::RecoverSceneFiles(scenes);
        // A kill at the new file's rename leaves that file under its temporary name, which the
        // recovery of taken files does not cover. Both clean-ups are therefore needed for an empty
        // remainder.
        cFileIO::RemoveSaveLeftovers(scenes, QStringList{"SCENE???.DAT"});
        // "Bravo,Alpha": the new scene in SCENE000.DAT, the old one kept
        // beside it in SCENE001.DAT.
        const QStringList scenesAfter = after == "-" ? QStringList() : after.split(',');
        QStringList expected;
        for (qsizetype i = 0; i < scenesAfter.size(); ++i)
            expected << QString::asprintf("SCENE%03d.DAT", int(i));
        // Hidden and system entries are listed too, so a leftover of either kind would fail here.
        QCOMPARE(QDir(scenes).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), expected);
        for (qsizetype i = 0; i < scenesAfter.size(); ++i)
            QCOMPARE(ReadAll(scenes + "/" + expected[i]),
                     SceneFile(*NamedScene(scenesAfter[i].toLatin1().constData())));
    }
};

// The application object is made first and outlives the test object, which is destroyed before it.
int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    tst_scenefiles test;
    return QTest::qExec(&test, splitmain::Arguments(test, app.arguments()));
}
#include "tst_scenefiles.moc"
