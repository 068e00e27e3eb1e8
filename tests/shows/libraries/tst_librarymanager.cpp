// The library manager: its type models, the user models grouped by type in
// natural order, the factory models, the working folder's library files
// (names, first free number, listing with damaged files disabled), show
// folders loaded and saved, the copy commands both ways with damaged files
// refused and reported, links never written through, and a child killed
// mid-save.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <climits>
#include <memory>
#include <thread>

#include "libraryfixture.h"
#include "services/files/takenfile.h"
#include "support/crashsave.h"

namespace
{
// Reads the rows from the top, so one comparison with a list covers both the sorting and the
// number of items.
QStringList Texts(const cMenuModel* model)
{
    QStringList out;
    for (iQtMenuItemInterface* item : model->items()->items())
        out << item->buttonText();
    return out;
}

// Standard CRC-32 (reflected, 0xEDB88320), written out here.
ULONG Crc32(const char* data, int length)
{
    // The register starts with all bits set and is inverted at the end, so a length of 0 returns
    // 0.
    ULONG crc = 0xFFFFFFFFu;
    for (int i = 0; i < length; ++i)
    {
        // The cast keeps a byte of 0x80 or more from being sign-extended, which would disturb the
        // upper 24 bits of the register.
        crc ^= UBYTE(data[i]);
        // The mask 0u - (crc & 1u) is all ones when the low bit is set and 0 otherwise, so the
        // polynomial is applied just for a set bit, without a branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}
}  // namespace

// The tests work on three places: the slots of the fixture (the show libraries), the Local()
// folder with their working copies, and LIBRARY under mWork with the storage files. Changing a
// slot or a file directly does not update the menus, so a test calls RebuildUserLibModelsSlot or
// Relist before it uses rows, unless stale lists are what it wants to check.
class tst_librarymanager : public QObject
{
    Q_OBJECT

    std::unique_ptr<LibraryFixture> f;
    // One folder serves the whole run. The init function empties LIBRARY inside it, but a file
    // left beside LIBRARY stays for the next test.
    QTemporaryDir mWork;

    cLibraryManager* m() { return f->manager.get(); }
    QString Library() const { return mWork.path() + "/LIBRARY"; }
    QString Local() const { return cFileIO::GetCurrentShowDirectory(); }
    // A failing QVERIFY in here leaves just this helper: the test is marked as failed but its
    // remaining lines still run.
    void WriteLibrary(const QString& name, const QByteArray& bytes)
    {
        QVERIFY(LibraryFixture::Write(Library() + '/' + name, bytes));
    }
    // The false argument asks for a listing; with true the model ends up empty, as storageRows
    // checks.
    void Relist() { m()->RebuildStorageLibModelAtPath(Library(), false); }
    // Looks the row up by the full path kept as the item's subtext, so a test need not work out
    // where sorting has put a file.
    int StorageRow(const QString& fileName) const
    {
        return f->manager->storageUserLibModel()->IndexForSubtext(Library() + '/' + fileName);
    }

private slots:
    void initTestCase()
    {
        LibraryFixture::UsePrivateFolders();
        QVERIFY(cFileIO::CreateWorkingFolder(mWork.path()));
    }
    void init()
    {
        // Both folders are emptied before the fixture is built, so files of an earlier test can
        // neither be listed nor take a number. LIBRARY is made again because the tests write into
        // it directly.
        QDir(Local()).removeRecursively();
        QDir(Library()).removeRecursively();
        QDir().mkpath(Library());
        f = std::make_unique<LibraryFixture>();
        f->working.setWorkingDirUrl(QUrl::fromLocalFile(mWork.path()));
        Relist();
    }
    void cleanup() { f.reset(); }

    void typeModels_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("factoryCount");
        // The rows leave out type 8: FX libraries have their own category models, and typeModels
        // checks that 8 yields no model here.
        QTest::newRow("1") << 1 << "Input Channel" << 18;
        QTest::newRow("2") << 2 << "Mix Channel" << 0;
        QTest::newRow("3") << 3 << "Preamp Model" << 2;
        QTest::newRow("4") << 4 << "Gate" << 4;
        QTest::newRow("5") << 5 << "Parametric EQ" << 22;
        QTest::newRow("6") << 6 << "Graphic EQ" << 4;
        QTest::newRow("7") << 7 << "Compressor" << 15;
        QTest::newRow("9") << 9 << "User Permissions" << 5;
        QTest::newRow("10") << 10 << "Input Channel Patch" << 4;
    }
    void typeModels()
    {
        QFETCH(int, type);
        QFETCH(QString, name);
        QFETCH(int, factoryCount);
        QCOMPARE(m()->ModelForLibType(type, true)->modelName(), name);
        QCOMPARE(m()->ModelForLibType(type, false)->modelName(), name);
        QCOMPARE(m()->ModelForLibType(type, false)->items()->count(), factoryCount);
        // Types without a model give a null pointer in both the user and the factory variant, so a
        // caller has to check the result before using it.
        for (int none : {0, 8, 11})
            QVERIFY(!m()->ModelForLibType(none, false) && !m()->ModelForLibType(none, true));
    }

    void factoryModelsInTableOrder()
    {
        const cMenuModel* patch = m()->ModelForLibType(10, false);
        QCOMPARE(Texts(patch), (QStringList{"Local", "Tovel", "USB", "I/O Port"}));
        // An item's value is independent of its row: the third patch preset carries 72.
        QCOMPARE(patch->ItemAt(2)->value(), 72);
        // A rebuild without any Mix Channel preset leaves that model as it was.
        m()->ModelForLibType(2, false)->AddItem("kept", 2, 0);
        m()->RebuildFactoryLibModelsSlot();
        QCOMPARE(Texts(m()->ModelForLibType(2, false)), QStringList{"kept"});
        // The count is still 4 and not 8, so a type that does have presets gets its items
        // replaced, not appended.
        QCOMPARE(m()->ModelForLibType(10, false)->items()->count(), 4);
    }

    void substrings_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");
        const char* texts[] = {"LIB_NULL", "IpCh", "MixCh", "PreMod", "Gate",    "PEQ",
                               "GEQ",      "Comp", "FX",    "User",   "IpPatch", "LIB_NULL"};
        for (int t = 0; t < 12; ++t)
            QTest::newRow(texts[t]) << t << texts[t];
        // Numbers past the last type, 11 as well as the highest byte value 255, fall back to the
        // same text as type 0.
        QTest::newRow("255") << 255 << "LIB_NULL";
    }
    void substrings()
    {
        QFETCH(int, type);
        QFETCH(QString, text);
        QCOMPARE(m()->substringForFileType(UBYTE(type)), text);
    }

    void userModelsGroupedAndNatural()
    {
        // The slots are chosen so that slot order (X 9, x 10, Snare, Verb) differs from the
        // expected one. Type goes first, so the Gate of type 4 precedes both PEQs of type 5, and
        // within a type "9" comes before "10" whatever the case of the letters.
        f->place(3, LibraryFixture::Record(LIB_TYPE_PEQ, "x 10"));
        f->place(1, LibraryFixture::Record(LIB_TYPE_PEQ, "X 9"));
        f->place(7, LibraryFixture::Record(LIB_TYPE_GATE, "Snare"));
        f->place(9, LibraryFixture::Record(LIB_TYPE_FX, "Verb", 3));
        QSignalSpy changed(m(), &cLibraryManager::userLibModelChanged);
        m()->RebuildUserLibModelsSlot();
        QCOMPARE(Texts(m()->ModelForLibType(LIB_TYPE_PEQ, true)), (QStringList{"X 9", "x 10"}));
        QCOMPARE(Texts(m()->userLibModel()), (QStringList{"Snare", "X 9", "x 10", "Verb"}));
        // The value leads back from a row to its slot: row 1 shows "X 9", which was placed in slot
        // 1, and the type is the library type.
        QCOMPARE(m()->userLibModel()->ItemAt(1)->value(), 1);
        QCOMPARE(m()->userLibModel()->ItemAt(1)->type(), 5);
        QCOMPARE(Texts(m()->userLibraryFxModel()->CategoryModel(0)), QStringList{"Verb"});
        m()->ClearUserLibraries();
        QCOMPARE(m()->userLibModel()->items()->count(), 0);
        // The spy was set before the rebuild and the clear, so neither may emit this signal
        // although both change the items of the model.
        QCOMPARE(changed.count(), 0);
    }

    // The items are bound to QML: a rebuild writes them with the global lock
    // released (another thread can take it while a text changes).
    void userModelsWrittenWithoutTheLock()
    {
        f->place(3, LibraryFixture::Record(LIB_TYPE_PEQ, "Old"));
        m()->RebuildUserLibModelsSlot();
        // The pointer is kept across the next rebuild, which therefore has to reuse the item for
        // row 0 and change its text. A new item would leave this one with "Old" and the handler
        // uncalled.
        iQtMenuItemInterface* item = m()->userLibModel()->ItemAt(0);
        QVERIFY(item);
        QList<bool> lockFree;
        connect(item, &iQtMenuItemInterface::buttonTextChanged, this,
                [&lockFree]
                {
                    bool taken = false;
                    // The try has to come from another thread, since a recursive lock would let
                    // the thread that runs the rebuild take it again and prove nothing.
                    std::thread other(
                        [&taken]
                        {
                            taken = gCMNetSystem->TryLock();
                            if (taken)
                                gCMNetSystem->Unlock();
                        });
                    // Waiting here makes it safe to read the flag and keeps the attempt inside the
                    // rebuild, because the handler runs directly in the thread that changes the
                    // text.
                    other.join();
                    lockFree << taken;
                });
        f->place(3, LibraryFixture::Record(LIB_TYPE_PEQ, "New"));
        m()->RebuildUserLibModelsSlot();
        QCOMPARE(item->buttonText(), QStringLiteral("New"));
        // Exactly one entry means that the text was announced once, and its value that the lock
        // could be taken at that moment.
        QCOMPARE(lockFree, QList<bool>{true});
    }

    void firstFreeNumber_data()
    {
        QTest::addColumn<QList<int>>("numbers");
        QTest::addColumn<int>("first");
        QList<int> all;
        for (int i = 0; i < 300; ++i)
            all << i;
        // New files get the lowest unused number from 0 to 299. With 000, 001 and 003 present the
        // answer is 2; once all 300 are taken it is -1, even if 300 itself is unused. A file
        // numbered 350 does not influence the search.
        QTest::newRow("000, 001, 003") << QList<int>{0, 1, 3} << 2;
        QTest::newRow("none") << QList<int>{} << 0;
        QTest::newRow("000 to 299") << all << -1;
        QTest::newRow("000 to 299 and 350") << (QList<int>(all) << 350) << -1;
        QTest::newRow("350 only") << QList<int>{350} << 0;
    }
    void firstFreeNumber()
    {
        QFETCH(QList<int>, numbers);
        QFETCH(int, first);
        // The content "x" is no valid library, which does not matter here: a number counts as
        // taken through the file name alone.
        for (int n : numbers)
            WriteLibrary(cLibraryManager::LibraryFileName(n), "x");
        QCOMPARE(cLibraryManager::FirstFreeLibraryNumber(Library()), first);
        // With no number left, the copy command must report failure instead of choosing a number
        // outside the range.
        if (first == -1)
        {
            f->place(0, LibraryFixture::Record(LIB_TYPE_GATE, "G"));
            m()->RebuildUserLibModelsSlot();
            QVERIFY(!m()->copyLocalToWorking(0));
        }
    }

    void onlyStrictNamesAreListed()
    {
        const QByteArray a = LibraryFixture::File(LibraryFixture::Record(LIB_TYPE_GATE, "Strict"));
        const QByteArray b = LibraryFixture::File(LibraryFixture::Record(LIB_TYPE_GATE, "Other"));
        // Of the four names just the first has the upper-case LIB, three digits and .DAT. The
        // third differs from it in case only, so the test needs a file system that tells the two
        // apart; elsewhere the later write would replace the first file.
        WriteLibrary("LIB005.DAT", a);
        WriteLibrary("LIBx05.DAT", b);
        WriteLibrary("lib005.dat", b);
        WriteLibrary("LIB0005.DAT", b);
        QCOMPARE(cLibraryManager::ListLibraryFiles(Library()), QStringList{"LIB005.DAT"});
        Relist();
        QCOMPARE(Texts(m()->storageUserLibModel()), QStringList{"Strict"});
        // Deleting by row removes the one listed file. The three similar names must keep their
        // bytes, and the model must be empty without another Relist.
        m()->deleteWorking(0);
        QVERIFY(!QFileInfo::exists(Library() + "/LIB005.DAT"));
        for (const char* name : {"LIBx05.DAT", "lib005.dat", "LIB0005.DAT"})
            QCOMPARE(LibraryFixture::Read(Library() + '/' + name), b);
        QCOMPARE(m()->storageUserLibModel()->items()->count(), 0);
    }

    void storageRows()
    {
        // Storage rows sort by type and then by natural name, not by file number. LIB008.DAT is
        // too short to hold a record and appears first under its file name; the damaged LIB007.DAT
        // still shows its name and type. Both are disabled, so the expected flags start with two
        // false values.
        WriteLibrary("LIB002.DAT", LibraryFixture::File(LibraryFixture::Record(LIB_TYPE_PEQ, "b 10")));
        WriteLibrary("LIB000.DAT", LibraryFixture::File(LibraryFixture::Record(LIB_TYPE_PEQ, "B 9")));
        WriteLibrary("LIB001.DAT", LibraryFixture::File(LibraryFixture::Record(LIB_TYPE_GATE, "Gate")));
        WriteLibrary("LIB007.DAT", LibraryFixture::Damaged(LibraryFixture::Record(LIB_TYPE_GATE, "Broken")));
        WriteLibrary("LIB008.DAT", QByteArray(100, 'x'));
        Relist();
        const cMenuModel* storage = m()->storageUserLibModel();
        QCOMPARE(Texts(storage), (QStringList{"LIB008.DAT", "Broken", "Gate", "B 9", "b 10"}));
        QCOMPARE(storage->ItemAt(1)->subtext(), Library() + "/LIB007.DAT");
        // The value is the number in the file name, 7 for LIB007.DAT, and the subtext is the full
        // path.
        QCOMPARE(storage->ItemAt(1)->value(), 7);
        QCOMPARE(storage->ItemAt(1)->type(), 4);
        const QList<bool> enabled = {false, false, true, true, true};
        for (int row = 0; row < 5; ++row)
            QCOMPARE(storage->ItemAt(row)->enabled(), enabled[row]);
        m()->RebuildStorageLibModelAtPath(Library(), true);
        QCOMPARE(storage->items()->count(), 0);
    }

    void showFolderLoad()
    {
        QTemporaryDir show;
        // A file's number is the slot it loads into, so LIB005.DAT goes to slot 5. Number 600 lies
        // beyond the last slot, 511; that file is skipped and not counted as a failure.
        QVERIFY(LibraryFixture::Write(show.path() + "/LIB005.DAT",
                                      LibraryFixture::File(LibraryFixture::Record(LIB_TYPE_PEQ, "Five"))));
        QVERIFY(LibraryFixture::Write(show.path() + "/LIB007.DAT",
                                      LibraryFixture::Damaged(LibraryFixture::Record(LIB_TYPE_PEQ, "Seven"))));
        QVERIFY(LibraryFixture::Write(show.path() + "/LIB600.DAT",
                                      LibraryFixture::File(LibraryFixture::Record(LIB_TYPE_PEQ, "Six Hundred"))));
        // Both slots are filled beforehand to show that loading clears what was there: slot 7,
        // whose file is damaged, and slot 100, which has no file at all.
        f->place(7, LibraryFixture::Record(LIB_TYPE_GATE, "Before"));
        f->place(100, LibraryFixture::Record(LIB_TYPE_GATE, "Before"));
        QSignalSpy count(m(), &cLibraryManager::lastImportFailureCountChanged);
        m()->LoadLibrariesFromPath(show.path(), true);
        QVERIFY(f->slot(5).IsValid());
        QCOMPARE(QString(f->slot(5).Data().name), QString("Five"));
        QVERIFY(!f->slot(7).IsValid());
        QVERIFY(!f->slot(100).IsValid());
        QCOMPARE(m()->lastImportFailureCount(), 1);
        QCOMPARE(count.count(), 1);
        QCOMPARE(Texts(m()->userLibModel()), QStringList{"Five"});

        // A short file counts too; a load without `load` only clears.
        QVERIFY(LibraryFixture::Write(show.path() + "/LIB008.DAT", QByteArray(511, '\0')));
        m()->LoadLibrariesFromPath(show.path(), true);
        QCOMPARE(m()->lastImportFailureCount(), 2);
        // Passing false leaves the files unread, so the slots end up empty and the failure count
        // of the previous load goes back to 0.
        m()->LoadOfflineLibrariesFromPath(show.path(), false);
        QCOMPARE(m()->lastImportFailureCount(), 0);
        QVERIFY(!f->slot(5).IsValid());
        QCOMPARE(m()->ModelForLibType(10, false)->items()->count(), 4);
    }

    void showFolderSave()
    {
        QTemporaryDir show;
        const QString folder = show.path() + '/';
        // Slot 9 stays empty, so the save has to remove this old file, or a later load would bring
        // it back. The four-digit name is not a library name and has to survive.
        QVERIFY(LibraryFixture::Write(folder + "LIB009.DAT", "stale"));
        QVERIFY(LibraryFixture::Write(folder + "LIB0009.DAT", "not ours"));
        for (int slot : {0, 2, 511})
            f->place(slot, LibraryFixture::Record(LIB_TYPE_COMPRESSOR, "Comp"));
        m()->SaveLibrariesToPath(folder);
        QCOMPARE(cLibraryManager::ListLibraryFiles(folder), (QStringList{"LIB000.DAT", "LIB002.DAT", "LIB511.DAT"}));
        QVERIFY(QFileInfo::exists(folder + "LIB0009.DAT"));
        for (const QString& name : cLibraryManager::ListLibraryFiles(folder))
        {
            const QByteArray bytes = LibraryFixture::Read(folder + name);
            QCOMPARE(bytes.size(), 512);
            // The checksum sits in the last four bytes, at offset 508, lowest byte first. It
            // covers the bytes from 20 up to the checksum: 508 - 20 = 488.
            QCOMPARE(ReadLE32(reinterpret_cast<const UBYTE*>(bytes.constData()) + 508),
                     Crc32(bytes.constData() + 20, 488));
        }
    }

    void copyWorkingToLocal()
    {
        // A longer file: only its record reaches the slot and the working copy.
        WriteLibrary("LIB004.DAT", LibraryFixture::File(LibraryFixture::Record(LIB_TYPE_GEQ, "Long")) + "tail");
        // Slot 0 is occupied, so the copy must go to slot 1, the first free one. The working copy
        // is then named after the slot, LIB001.DAT, and not after the source LIB004.DAT.
        f->place(0, LibraryFixture::Record(LIB_TYPE_GATE, "Taken"));
        Relist();
        QVERIFY(m()->copyWorkingToLocal(0));
        QCOMPARE(m()->lastFileFailure(), QString());
        QVERIFY(f->slot(1).IsValid());
        QCOMPARE(QString(f->slot(1).Data().name), QString("Long"));
        QCOMPARE(LibraryFixture::Read(Local() + "/LIB001.DAT"),
                 LibraryFixture::File(LibraryFixture::Record(LIB_TYPE_GEQ, "Long")));
        QCOMPARE(Texts(m()->userLibModel()), (QStringList{"Taken", "Long"}));
        // The library picked stays picked when a copy is sorted before it.
        m()->userLibModel()->setCurrentIndex(1);
        // "Early" is a Gate and sorts above the selected "Long", which is a GEQ. The selection has
        // to follow the library from row 1 to row 2 instead of staying on the row number.
        WriteLibrary("LIB005.DAT", LibraryFixture::File(LibraryFixture::Record(LIB_TYPE_GATE, "Early")));
        Relist();
        QVERIFY(m()->copyWorkingToLocal(0));  // "Early", listed first
        QCOMPARE(Texts(m()->userLibModel()), (QStringList{"Early", "Taken", "Long"}));
        QCOMPARE(m()->userLibModel()->currentIndex(), 2);
        // Rows count from 0 in the calls but from 1 in the messages, so row 5 is reported as row
        // 6.
        QVERIFY(!m()->copyWorkingToLocal(5));  // no such row
        QCOMPARE(m()->lastFileFailure(), QString("No library file is listed at row 6."));
        // INT_MAX + 1 does not fit in an int, so the number for the message must be computed in a
        // wider type to read 2147483648 and not a negative value.
        QVERIFY(!m()->copyWorkingToLocal(INT_MAX));  // the highest row a caller can name
        QCOMPARE(m()->lastFileFailure(), QString("No library file is listed at row 2147483648."));
        QVERIFY(!m()->overwriteLocal(INT_MAX, 0));
        QCOMPARE(m()->lastFileFailure(), QString("No show library is listed at row 2147483648."));
        // A row that does not exist is told through lastFileFailure alone; nothing is added to the
        // reports.
        QCOMPARE(LibraryFixture::Reports(), QStringList());
    }

    void copyWorkingToLocalWithEverySlotTaken()
    {
        WriteLibrary("LIB000.DAT", LibraryFixture::File(LibraryFixture::Record(LIB_TYPE_GEQ, "New")));
        const cLibrary full = LibraryFixture::Record(LIB_TYPE_GATE, "Full");
        // With all 512 slots occupied no free one can be found, and the copy has to refuse before
        // it changes a slot or writes a file to the local folder.
        for (int i = 0; i < 512; ++i)
            f->place(i, full);
        Relist();
        QVERIFY(!m()->copyWorkingToLocal(0));
        QCOMPARE(m()->lastFileFailure(), QString("All 512 show libraries are in use: nothing was copied."));
        for (int i = 0; i < 512; ++i)
            QCOMPARE(QString(f->slot(i).Data().name), QString("Full"));
        QCOMPARE(QDir(Local()).entryList(QDir::Files), QStringList());
    }

    void damagedFilesNeverReachASlot_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // The rows cover a record of full length that fails its check, one cut to 300 of its 512
        // bytes, and a file with no bytes.
        QTest::newRow("damaged") << LibraryFixture::Damaged(LibraryFixture::Record(LIB_TYPE_PEQ, "Bad"));
        QTest::newRow("short") << LibraryFixture::File(LibraryFixture::Record(LIB_TYPE_PEQ, "Bad")).left(300);
        QTest::newRow("empty") << QByteArray();
    }
    void damagedFilesNeverReachASlot()
    {
        QFETCH(QByteArray, bytes);
        WriteLibrary("LIB007.DAT", bytes);
        const cLibrary before = LibraryFixture::Record(LIB_TYPE_GATE, "Keep");
        f->place(0, before);
        m()->RebuildUserLibModelsSlot();
        Relist();
        QVERIFY(!m()->storageUserLibModel()->ItemAt(0)->enabled());

        // The row is disabled in the menu, yet the commands are called with it directly, so they
        // have to check the file themselves and not rely on the flag.
        m()->overwriteLocal(0, 0);
        QVERIFY(f->slot(0).IsValid());
        // The whole 512-byte image is compared, since a partly overwritten record could still show
        // the name "Keep".
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(f->slot(0).Image()), 512), LibraryFixture::File(before));
        m()->copyWorkingToLocal(0);
        // Slot 1 is the first free slot and would have received the copy.
        QVERIFY(!f->slot(1).IsValid());
        QCOMPARE(LibraryFixture::Reports(), (QStringList{"Library Overwrite Local|Library file damaged: LIB007.DAT",
                                                         "Library Copy Local|Library file damaged: LIB007.DAT"}));
        // Neither refused command may leave a working copy behind.
        QCOMPARE(QDir(Local()).entryList(QDir::Files), QStringList());
    }

    void overwriteLocal()
    {
        WriteLibrary("LIB003.DAT", LibraryFixture::File(LibraryFixture::Record(LIB_TYPE_PEQ, "Fresh")));
        // The library sits in slot 6 but is listed at row 0, so the command has to translate the
        // row into the slot; the new content and the file LIB006.DAT both follow the slot.
        f->place(6, LibraryFixture::Record(LIB_TYPE_GATE, "Old"));
        m()->RebuildUserLibModelsSlot();
        Relist();
        m()->overwriteLocal(0, 0);
        QCOMPARE(QString(f->slot(6).Data().name), QString("Fresh"));
        QCOMPARE(LibraryFixture::Read(Local() + "/LIB006.DAT"),
                 LibraryFixture::File(LibraryFixture::Record(LIB_TYPE_PEQ, "Fresh")));
        QCOMPARE(m()->userLibModel()->currentIndex(), 0);
        // The first argument is the row to be overwritten and the second the row to read from.
        // Either one out of range leaves the slot as it was.
        m()->overwriteLocal(3, 0);  // no such local row: nothing
        m()->overwriteLocal(0, 9);  // no such working row: nothing
        QCOMPARE(QString(f->slot(6).Data().name), QString("Fresh"));
    }

    // The commands of a question act on the file and the show library it
    // named (number or slot, and the name shown), looked up when they are
    // called, even while the lists have not followed a change: wherever
    // they are listed, or on nothing, lastFileFailure saying why.  Files 0
    // "Bus Comp", 1 "Lead Vox", 2 "Snare Gate"; show library 0 "Kick Gate".
    void commandsActOnTheItemsNamed_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("why");  // "" when the command acts
        // With a swap: the libraries of LIB000 to LIB002 afterwards ("-"
        // none); "" when the files are as before but for the command.
        QTest::addColumn<QString>("files");
        // The second member is the ending that a command's refusal messages share, so one loop can
        // build the expected text for the three commands.
        const struct
        {
            const char* command;
            const char* nothing;
        } commands[] = {{"delete", "nothing was deleted"},
                        {"overwriteWorking", "nothing was overwritten"},
                        {"overwriteLocal", "nothing was overwritten"}};
        for (const auto& c : commands)
        {
            const QString nothing = QString::fromLatin1(c.nothing);
            QTest::addRow("%s, the file named moved out", c.command)
                << c.command << "out"
                << "The library file \"Lead Vox\" (LIB001.DAT) is no longer in LIBRARY: " + nothing + "."
                << "";
            QTest::addRow("%s, the file named holds another library", c.command)
                << c.command << "renamed"
                << "LIB001.DAT is now \"Other\", no longer \"Lead Vox\": " + nothing + "."
                << "";
            // "Aaa Gate" would be listed above the others and shift the rows. The command goes by
            // number and name, so it still finds "Lead Vox" and succeeds.
            QTest::addRow("%s, a file sorting first added", c.command) << c.command << "first"
                                                                       << ""
                                                                       << "";
            // Another program swaps LIB000 and LIB001 (by three renames) at
            // a step between the look and the act: the command acts on
            // "Lead Vox" whole, or on nothing, never on "Bus Comp".
            QTest::addRow("%s, swapped once looked at", c.command)
                << c.command << "swap:looked"
                << "LIB001.DAT is now \"Bus Comp\", no longer \"Lead Vox\": " + nothing + "."
                << "Lead Vox,Bus Comp,Snare Gate";
        }
        for (const char* step : {"taken", "checked"})
        {
            // The file named has already been taken out of its place when the swap comes. LIB000
            // moves aside, the rename of LIB001 fails, and "Bus Comp" lands in LIB001. The delete
            // then completes on "Lead Vox" alone, which leaves LIB000 without a file.
            QTest::addRow("delete, swapped once %s", step) << "delete" << QString("swap:") + step << ""
                                                           << "-,Bus Comp,Snare Gate";
            // The swap puts "Bus Comp" into the place that was just vacated, so the command cannot
            // store there without destroying it. "Lead Vox" goes back under LIB000, the number the
            // swap left free, and the message names it.
            QTest::addRow("overwriteWorking, swapped once %s", step)
                << "overwriteWorking" << QString("swap:") + step
                << "Another file took LIB001.DAT while \"Lead Vox\" was being replaced: nothing was overwritten. "
                   "\"Lead Vox\" is now LIB000.DAT."
                << "Lead Vox,Bus Comp,Snare Gate";
        }
        // Reading does not take the file away, so the three renames succeed in full. The content
        // was checked before the swap, and the show library receives "Lead Vox" although LIB001
        // now holds "Bus Comp".
        QTest::newRow("overwriteLocal, swapped once checked") << "overwriteLocal"
                                                              << "swap:checked"
                                                              << ""
                                                              << "Lead Vox,Bus Comp,Snare Gate";
        // "Aaa Gate" is put in slot 1 without a rebuild. It would sort above "Kick Gate", but slot
        // 0 and the name still identify the source.
        QTest::newRow("overwriteWorking, a show library sorting first stored") << "overwriteWorking"
                                                                               << "localFirst"
                                                                               << ""
                                                                               << "";
        QTest::newRow("overwriteLocal, the show library deleted")
            << "overwriteLocal"
            << "localGone"
            << "Show library 000 no longer holds \"Kick Gate\": nothing was overwritten."
            << "";
        QTest::newRow("overwriteLocal, the show library renamed")
            << "overwriteLocal"
            << "localRenamed"
            << "Show library 000 is now \"Kick\", no longer \"Kick Gate\": nothing was overwritten."
            << "";
    }
    void commandsActOnTheItemsNamed()
    {
        QFETCH(QString, command);
        QFETCH(QString, change);
        QFETCH(QString, why);
        QFETCH(QString, files);
        f->place(0, LibraryFixture::Record(LIB_TYPE_GATE, "Kick Gate"));
        m()->RebuildUserLibModelsSlot();
        WriteLibrary("LIB000.DAT", LibraryFixture::File(LibraryFixture::Record(LIB_TYPE_COMPRESSOR, "Bus Comp")));
        WriteLibrary("LIB001.DAT", LibraryFixture::File(LibraryFixture::Record(LIB_TYPE_PEQ, "Lead Vox")));
        WriteLibrary("LIB002.DAT", LibraryFixture::File(LibraryFixture::Record(LIB_TYPE_GATE, "Snare Gate")));
        Relist();
        // Another program (or the console) at work; the lists have not
        // followed.
        QFile::remove(mWork.path() + "/LIB001.DAT");
        // The swap changes match none of these branches; the step hook below makes them during the
        // command. The removal above clears what an earlier row moved out, because QFile::rename
        // does not overwrite and mWork outlives the row.
        if (change == "out")
            QVERIFY(QFile::rename(Library() + "/LIB001.DAT", mWork.path() + "/LIB001.DAT"));
        else if (change == "renamed")
            WriteLibrary("LIB001.DAT", LibraryFixture::File(LibraryFixture::Record(LIB_TYPE_PEQ, "Other")));
        else if (change == "first")
            WriteLibrary("LIB003.DAT", LibraryFixture::File(LibraryFixture::Record(LIB_TYPE_GATE, "Aaa Gate")));
        else if (change == "localFirst")
            f->place(1, LibraryFixture::Record(LIB_TYPE_GATE, "Aaa Gate"));
        else if (change == "localGone")
            f->place(0, cLibrary());
        else if (change == "localRenamed")
            f->place(0, LibraryFixture::Record(LIB_TYPE_GATE, "Kick"));
        // The snapshot is taken after the change, so a later difference comes from the command or
        // from the swap.
        QMap<QString, QByteArray> before;
        for (const QString& name : cLibraryManager::ListLibraryFiles(Library()))
            before.insert(name, LibraryFixture::Read(Library() + '/' + name));
        const cLibrary local = f->slot(0);
        // Another program's three renames, as a swap of LIB000 and LIB001
        // is done without an exchange (a step that finds no LIB001 fails,
        // the others go on).
        const QString step = change.startsWith("swap:") ? change.mid(5) : QString();
        // The hook runs inside the command at named steps and acts at the one cut from the change,
        // for example "taken" from "swap:taken". For other changes the step is empty and no named
        // step matches it.
        cTakenFile::SetStepHook(
            [&](const QString& at)
            {
                if (at != step)
                    return;
                // The intermediate file lies outside LIBRARY, so a listing of that folder cannot
                // pick it up.
                const QString swap = mWork.path() + "/swap.tmp";
                QFile::rename(Library() + "/LIB000.DAT", swap);
                QFile::rename(Library() + "/LIB001.DAT", Library() + "/LIB000.DAT");
                QFile::rename(swap, Library() + "/LIB001.DAT");
            });
        // The hook refers to local variables and would outlive them. A failing QCOMPARE returns
        // early, so a scope guard is needed to remove it on each way out.
        const auto unhook = qScopeGuard([] { cTakenFile::SetStepHook({}); });
        bool done = false;
        // Files are named by number and name, show libraries by slot and name. The two overwrite
        // commands take the target pair first and the source pair second.
        if (command == "delete")
            done = m()->deleteWorkingFile(1, "Lead Vox");
        else if (command == "overwriteWorking")
            done = m()->overwriteWorkingFile(1, "Lead Vox", 0, "Kick Gate");
        else
            done = m()->overwriteLocalFromFile(0, "Kick Gate", 1, "Lead Vox");
        // An empty reason stands for success, so the return value and the failure text have to
        // agree.
        QCOMPARE(done, why.isEmpty());
        QCOMPARE(m()->lastFileFailure(), why);
        QMap<QString, QByteArray> after;
        for (const QString& name : cLibraryManager::ListLibraryFiles(Library()))
            after.insert(name, LibraryFixture::Read(Library() + '/' + name));
        if (!files.isEmpty())
        {
            // Whole files where the swap left them, nothing hidden beside.
            const QMap<QString, int> types{
                {"Bus Comp", LIB_TYPE_COMPRESSOR}, {"Lead Vox", LIB_TYPE_PEQ}, {"Snare Gate", LIB_TYPE_GATE}};
            // The expected state is built anew from the list. For "-,Bus Comp,Snare Gate" index 0
            // is skipped, and LIB001 and LIB002 must hold the other two libraries byte for byte.
            before.clear();
            const QStringList libraries = files.split(',');
            for (int i = 0; i < libraries.size(); ++i)
                if (libraries[i] != "-")
                    before.insert(cLibraryManager::LibraryFileName(i),
                                  LibraryFixture::File(LibraryFixture::Record(eLibraryType(types.value(libraries[i])),
                                                                              libraries[i].toLatin1().constData())));
            QCOMPARE(
                QDir(Library()).entryList(QDir::Files | QDir::Hidden | QDir::System).filter(QRegularExpression("^\\.")),
                QStringList());
        }
        else if (why.isEmpty() && command != "overwriteLocal")
        {
            // LIB001.DAT leaves the expected set in both cases. After a delete it must also be
            // missing from the folder; after an overwrite it is checked and taken out of the
            // result, so the comparison below covers the untouched files.
            before.remove("LIB001.DAT");
            if (command == "overwriteWorking")
                QCOMPARE(after.take("LIB001.DAT"),
                         LibraryFixture::File(LibraryFixture::Record(LIB_TYPE_GATE, "Kick Gate")));
        }
        QCOMPARE(after, before);
        // A successful overwriteLocal must have changed slot 0. In the other cases the slot has to
        // match its copy made before the command, including when the change itself had emptied or
        // renamed it.
        if (why.isEmpty() && command == "overwriteLocal")
            QCOMPARE(QString(f->slot(0).Data().name), QString("Lead Vox"));
        else
            QCOMPARE(LibraryFixture::File(f->slot(0)), LibraryFixture::File(local));
    }

    void copyAndOverwriteWorking()
    {
        WriteLibrary("LIB000.DAT", LibraryFixture::File(LibraryFixture::Record(LIB_TYPE_PEQ, "Zero")));
        f->place(4, LibraryFixture::Record(LIB_TYPE_GATE, "Four"));
        f->place(5, LibraryFixture::Record(LIB_TYPE_GATE, "Five"));
        m()->RebuildUserLibModelsSlot();
        Relist();
        // "Five" sorts before "Four", so row 0 is slot 5. LIB000.DAT exists, which makes 1 the
        // first free number for the copy.
        QVERIFY(m()->copyLocalToWorking(0));  // "Five"
        QCOMPARE(LibraryFixture::Read(Library() + "/LIB001.DAT"), LibraryFixture::File(f->slot(5)));
        // The storage list already shows the new file without a Relist, so the command refreshes
        // it.
        QCOMPARE(Texts(m()->storageUserLibModel()), (QStringList{"Five", "Zero"}));
        // Two libraries are listed, so rows 2 and -1 are just outside the valid range at either
        // end.
        QVERIFY(!m()->copyLocalToWorking(2));
        QVERIFY(!m()->copyLocalToWorking(-1));

        // Here the storage row is the target and the show row the source. LIB000.DAT is found by
        // name because the copy before has moved it to row 1.
        m()->overwriteWorking(StorageRow("LIB000.DAT"), 1);  // "Four" over LIB000
        QCOMPARE(LibraryFixture::Read(Library() + "/LIB000.DAT"), LibraryFixture::File(f->slot(4)));
        // The row is looked up again after the overwrite, since the new name and type may sort
        // elsewhere. The selection has to be on the file that was written.
        QCOMPARE(m()->storageUserLibModel()->currentIndex(), StorageRow("LIB000.DAT"));
        QCOMPARE(Texts(m()->storageUserLibModel()), (QStringList{"Five", "Four"}));
    }

    void linksAreNeverWrittenThrough()
    {
        QTemporaryDir outside;
        const QString target = outside.path() + "/victim";
        QVERIFY(LibraryFixture::Write(target, "victim"));
        // The link carries a valid library name but leads to a file outside the folder. It is
        // listed as a row, so the overwrite command can be aimed at it.
        QVERIFY(QFile::link(target, Library() + "/LIB000.DAT"));
        f->place(0, LibraryFixture::Record(LIB_TYPE_GATE, "Gate"));
        m()->RebuildUserLibModelsSlot();
        Relist();
        QCOMPARE(m()->storageUserLibModel()->items()->count(), 1);
        m()->overwriteWorking(0, 0);
        QCOMPARE(LibraryFixture::Read(target), QByteArray("victim"));
        // The refused command must leave the link itself in place, neither followed nor replaced
        // by a regular file.
        QVERIFY(QFileInfo(Library() + "/LIB000.DAT").isSymLink());

        QTemporaryDir show;
        QVERIFY(QFile::link(target, show.path() + "/LIB000.DAT"));
        // Saving a whole show meets the same kind of link under the name for slot 0. What is
        // checked is that the file it leads to keeps its content.
        m()->SaveLibrariesToPath(show.path() + '/');
        QCOMPARE(LibraryFixture::Read(target), QByteArray("victim"));
    }

    void killedMidSaveLeavesWholeFiles()
    {
        const cLibrary a = LibraryFixture::Record(LIB_TYPE_PEQ, "Alpha");
        const cLibrary b = LibraryFixture::Record(LIB_TYPE_GATE, "Bravo");
        const cLibrary x = LibraryFixture::Record(LIB_TYPE_GEQ, "Xray");
        const cLibrary y = LibraryFixture::Record(LIB_TYPE_COMPRESSOR, "Yankee");
        // The same test runs in two processes. The child saves in an endless loop and does not get
        // past this block; the parent kills it repeatedly and checks the files it left.
        if (CrashSave::InChild())
        {
            const QString one = CrashSave::Folder() + "/one";
            const QString set = CrashSave::Folder() + "/set/";
            auto round = [&]
            {
                // Two different records go to the same name in turn, so LIB007.DAT must at any
                // time be wholly one or the other.
                cLibraryManager::SaveLibraryToPath(a, one, "LIB007.DAT");
                cLibraryManager::SaveLibraryToPath(b, one, "LIB007.DAT");
                m()->ClearUserLibraries();
                // The first save fills slots 0 to 19 and the second 10 to 29. Files 10 to 19 are
                // therefore replaced each time, while 0 to 9 and 20 to 29 come and go with their
                // slots.
                for (int i = 0; i < 20; ++i)
                    f->place(i, x);
                m()->SaveLibrariesToPath(set);
                m()->ClearUserLibraries();
                for (int i = 10; i < 30; ++i)
                    f->place(i, y);
                m()->SaveLibrariesToPath(set);
            };
            // One full round is finished before the child reports ready, so the files that must
            // exist are there before the first kill.
            round();
            CrashSave::Ready();
            for (;;)
                round();
        }
        const auto made = CrashSave::MakeFolder();
        QTemporaryDir& folder = *made;
        QDir().mkpath(folder.path() + "/one");
        QDir().mkpath(folder.path() + "/set");
        // The parent builds the expected bytes from the same records, which lets it compare whole
        // files and not just names or sizes.
        const QByteArray fileA = LibraryFixture::File(a), fileB = LibraryFixture::File(b);
        const QByteArray fileX = LibraryFixture::File(x), fileY = LibraryFixture::File(y);
        const int kills = CrashSave::KillRepeatedly(
            folder.path(), 12, 20261214, 300,
            [&]
            {
                const QByteArray seven = LibraryFixture::Read(folder.path() + "/one/LIB007.DAT");
                // A missing, empty or half-written file matches neither image and fails here.
                QVERIFY(seven == fileA || seven == fileB);
                for (int i = 0; i < 30; ++i)
                {
                    const QString path = folder.path() + "/set/" + cLibraryManager::LibraryFileName(i);
                    // A file whose slot is empty in one of the two saves may be absent, say
                    // LIB003.DAT once the second save has removed it. Files 10 to 19 belong to
                    // both saves, so they are not skipped: a save may not remove such a file
                    // before its replacement is in place.
                    if ((i < 10 || i >= 20) && !QFileInfo::exists(path))
                        continue;
                    const QByteArray bytes = LibraryFixture::Read(path);
                    QVERIFY2(bytes == fileX || bytes == fileY, qPrintable(path));
                }
            });
        // The number has to equal the 12 kills asked for, so a run cut short does not pass
        // unnoticed.
        QCOMPARE(kills, 12);
    }
};

// The application object is created before the test object and outlives it. The value of qExec
// becomes the exit code, so a failing test makes the process return nonzero.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    tst_librarymanager test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_librarymanager.moc"
