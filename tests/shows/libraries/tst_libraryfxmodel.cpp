// The FX library menus: the ten categories with their sub-menus, user FX
// libraries by the category of their program in natural name order, only FX
// libraries listed, and the factory FX libraries in table order.
#include <QTest>
#include <memory>

#include "libraryfixture.h"

namespace
{
// Returns the texts in row order, so comparing the result with a list checks order, count and
// spelling at once.
QStringList Texts(const cMenuModel* model)
{
    QStringList out;
    for (iQtMenuItemInterface* item : model->items()->items())
        out << item->buttonText();
    return out;
}
}  // namespace

// Each test fills slots through a fresh fixture, calls Rebuild on one of the two FX models and
// then reads the category sub-menus; nothing placed shows up before that Rebuild.
class tst_libraryfxmodel : public QObject
{
    Q_OBJECT

    std::unique_ptr<LibraryFixture> f;
    cLibraryFxModel* user() { return f->manager->userLibraryFxModel(); }
    cLibraryFxModel* factory() { return f->manager->factoryLibraryFxModel(); }

private slots:
    void initTestCase() { LibraryFixture::UsePrivateFolders(); }
    void init() { f = std::make_unique<LibraryFixture>(); }
    void cleanup() { f.reset(); }

    void tenCategoriesWithoutUserLibraries()
    {
        user()->Rebuild();
        const cMenuModel* top = user()->model();
        QCOMPARE(top->modelName(), QString("FX Library"));
        QCOMPARE(Texts(top), (QStringList{"Reverbs", "Delays", "Modulators", "Gated Verb", "Sub Harmonics", "De-Esser",
                                          "Dynamic EQ", "Mulit Band Comp 4", "Multi Band Comp 3", "Empty Rack"}));
        // A top item's type is its category number, equal to its row, and its child object is the
        // sub-menu of the same name. Without user libraries the sub-menus exist but are empty.
        for (int row = 0; row < 10; ++row)
        {
            const iQtMenuItemInterface* item = top->ItemAt(row);
            QCOMPARE(item->type(), row);
            auto* sub = qobject_cast<cMenuModel*>(item->childObject());
            QVERIFY(sub);
            QCOMPARE(sub->modelName(), item->buttonText());
            QCOMPARE(sub->items()->count(), 0);
        }
    }

    void userLibrariesByCategoryInNaturalOrder_data()
    {
        QTest::addColumn<int>("program");
        QTest::addColumn<int>("category");
        QTest::newRow("Delay 35") << 35 << 1;
        QTest::newRow("Hall 3") << 3 << 0;
        QTest::newRow("program 19") << 19 << 9;
        QTest::newRow("program 41") << 41 << 9;
        QTest::newRow("MultiBC Four 29") << 29 << 7;
    }
    void userLibrariesByCategoryInNaturalOrder()
    {
        QFETCH(int, program);
        QFETCH(int, category);
        // The lower slot holds the name that must come second. Slot order, or a plain caseless
        // comparison where "1" precedes "9", would list "fx 10" first.
        f->place(40, LibraryFixture::Record(LIB_TYPE_FX, "fx 10", UBYTE(program)));
        f->place(41, LibraryFixture::Record(LIB_TYPE_FX, "FX 9", UBYTE(program)));
        f->place(42, LibraryFixture::Record(LIB_TYPE_PEQ, "Not FX"));
        user()->Rebuild();
        // The counts of the other categories must be 0, which also shows that the PEQ record in
        // slot 42 is listed nowhere.
        for (int c = 0; c < 10; ++c)
            QCOMPARE(user()->CategoryModel(c)->items()->count(), c == category ? 2 : 0);
        const cMenuModel* sub = user()->CategoryModel(category);
        QCOMPARE(Texts(sub), (QStringList{"FX 9", "fx 10"}));
        // In a sub-menu the value is the slot, here 41, and the type is the library type, not a
        // row as in the top menu.
        QCOMPARE(sub->ItemAt(0)->value(), 41);
        QCOMPARE(sub->ItemAt(0)->type(), 8);
    }

    void anotherTypeIsNeverListed()
    {
        // Both records carry program 35, which belongs to category 1, so only the type of one and
        // the cleared valid flag of the other keep them out.
        f->place(3, LibraryFixture::Record(LIB_TYPE_GATE, "Gate", 35));
        cLibrary invalid = LibraryFixture::Record(LIB_TYPE_FX, "Gone", 35);
        invalid.SetValid(false);
        f->place(4, invalid);
        user()->Rebuild();
        for (int c = 0; c < 10; ++c)
            QCOMPARE(user()->CategoryModel(c)->items()->count(), 0);
    }

    void rebuildReplacesTheItems()
    {
        f->place(0, LibraryFixture::Record(LIB_TYPE_FX, "One", 35));
        user()->Rebuild();
        // A second rebuild that appended instead of replacing would give "One" twice.
        user()->Rebuild();
        QCOMPARE(Texts(user()->CategoryModel(1)), QStringList{"One"});
    }

    void factoryInTableOrder()
    {
        factory()->Rebuild();
        const cMenuModel* delays = factory()->CategoryModel(1);
        QCOMPARE(Texts(delays),
                 (QStringList{"BBD Lofi Stutter", "BBD Long Delay", "BBD Thick Guitar", "BBD Vocal", "Echo Evolving",
                              "Echo Slapback", "Echo Wall", "Stereo Tap Basic", "Stereo Tap Kraft", "Stereo Tap Long",
                              "Stereo Tap Shimmer", "Stereo Tap Slap", "Stereo Tap Vocal", "Stereo Tap Wide"}));
        QCOMPARE(delays->ItemAt(0)->value(), 7);
        int total = 0;
        for (int c = 0; c < 10; ++c)
        {
            const cMenuModel* sub = factory()->CategoryModel(c);
            total += sub->items()->count();
            // Strictly rising values prove table order and exclude duplicates within a category.
            // The loop starts at 1 because each row is compared with the one before it.
            for (int row = 1; row < sub->items()->count(); ++row)
                QVERIFY(sub->ItemAt(row - 1)->value() < sub->ItemAt(row)->value());
        }
        QCOMPARE(total, 110);
        QCOMPARE(Texts(factory()->CategoryModel(9)), QStringList{"Empty Rack"});
    }
};

QTEST_GUILESS_MAIN(tst_libraryfxmodel)
#include "tst_libraryfxmodel.moc"
