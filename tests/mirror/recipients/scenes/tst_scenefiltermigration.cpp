// The steps of the state migration that work on the global recall filter in
// item form: normalising it (states before 1.4) and adding the stereo and
// control-setup items (states before 1.6), run on older state images.
#include <QtTest>
#include <cstring>
#include <memory>

#include "scenetestsupport.h"
#include "support/logcapture.h"
#include "support/sceneimage.h"

using namespace sceneimage;

namespace
{
using R = cSceneFilterRecipient;

QByteArray Bytes(const sNVSceneFilter& f) { return Raw(&f, sizeof f); }

sSceneFilterSummary Items(std::initializer_list<int> items)
{
    sSceneFilterSummary s;
    for (int i : items)
        s |= R::ItemMask(i);
    return s;
}

// A global filter with partly set items and bits of no item: input mutes on
// strip 5 only, one DCA's fader, an FX unit's parameter bit, bit 37 of strip 0
// and bit 60 of strip 120 (no item).
void FillOldFilter(sNVSceneFilter& f)
{
    f.channelBits[5] |= u64(1) << 39;
    f.dcaBits[3] |= 0x04;
    f.fxUnitBits[2] |= 0x01;
    f.channelBits[0] |= u64(1) << 37;
    f.channelBits[120] |= u64(1) << 60;
}

// The same filter with the items made whole and `extra` items added.
std::unique_ptr<sNVSceneFilter> Normalised(const sSceneFilterSummary& extra)
{
    auto f = std::make_unique<sNVSceneFilter>(sNVSceneFilter{});
    sSceneFilterSummary items = Items({SCENEFILTER_IP_MUTES, 59, SCENEFILTER_FX_PARAM});
    items |= extra;
    R::SetChannelFilters(*f, items);
    f->channelBits[0] |= u64(1) << 37;
    f->channelBits[120] |= u64(1) << 60;
    return f;
}

// A show image of the given version whose global filter is FillOldFilter's.
std::unique_ptr<cScene> OldShow(sNVVersion version)
{
    auto state = MakeState(NV_KIND_STATE, version);
    FillOldFilter(state->globalFilter);
    state->sceneFilter.channelBits[5] = u64(1) << 39;  // the scene's own filter is not touched
    return MakeScene(WriteImage(*state));
}
}  // namespace

class tst_scenefiltermigration : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<SceneHub> mHub;
    sNVData& live() { return mHub->live(); }

private slots:
    void initTestCase()
    {
        QVERIFY(NVDataHooks().normaliseGlobalFilter == nullptr);
        mHub = std::make_unique<SceneHub>();  // builds the scene filter recipient
    }
    void cleanupTestCase()
    {
        mHub.reset();
        NVDataHooks().normaliseGlobalFilter = nullptr;
        NVDataHooks().addStereoAndControlSetupItems = nullptr;
    }
    void init() { mHub->Reset(); }
    void cleanup() { InstallSceneFilterMigrationSteps(); }

    void recipientInstallsTheSteps()
    {
        QVERIFY(NVDataHooks().normaliseGlobalFilter == &MigrateNormaliseGlobalFilter);
        QVERIFY(NVDataHooks().addStereoAndControlSetupItems == &MigrateAddStereoAndControlSetupItems);
    }

    void normaliseMakesItemsWhole()
    {
        auto f = std::make_unique<sNVSceneFilter>(sNVSceneFilter{});
        FillOldFilter(*f);
        MigrateNormaliseGlobalFilter(*f);
        QCOMPARE(Bytes(*f), Bytes(*Normalised({})));
        // Normalising twice changes nothing more.
        MigrateNormaliseGlobalFilter(*f);
        QCOMPARE(Bytes(*f), Bytes(*Normalised({})));
        // An empty filter stays empty.
        auto empty = std::make_unique<sNVSceneFilter>(sNVSceneFilter{});
        MigrateNormaliseGlobalFilter(*empty);
        QVERIFY(!R::ChannelFiltersToSummary(*empty).Any());
    }

    void addStereoAndControlSetupItems()
    {
        auto f = std::make_unique<sNVSceneFilter>(sNVSceneFilter{});
        MigrateAddStereoAndControlSetupItems(*f);
        QVERIFY(R::ChannelFiltersToSummary(*f) ==
                Items({SCENEFILTER_KX_CONTROL, SCENEFILTER_INPUT_STEREO, SCENEFILTER_MIX_STEREO}));
        QCOMPARE(f->recallBits, ULONG(0xE0));
        QCOMPARE(f->channelBits[0], u64(1) << 54);
        QCOMPARE(f->channelBits[72], u64(1) << 54);
        QCOMPARE(f->channelBits[121], u64(1) << 54);
        QCOMPARE(f->channelBits[64], u64(0));   // FX returns
        QCOMPARE(f->channelBits[104], u64(0));  // Main LR
        QCOMPARE(f->channelBits[107], u64(0));  // FX sends
    }

    // Show recall of older images: the migration runs without a filter.
    void olderShowImage_data()
    {
        QTest::addColumn<int>("minor");
        QTest::addColumn<bool>("normalised");
        QTest::addColumn<bool>("itemsAdded");
        QTest::newRow("1.3 (steps 4 and 9)") << 3 << true << true;
        QTest::newRow("1.5 (step 9)") << 5 << true << true;
        QTest::newRow("1.6 (no step)") << 6 << false << false;
    }
    void olderShowImage()
    {
        QFETCH(int, minor);
        QFETCH(bool, normalised);
        QFETCH(bool, itemsAdded);
        auto show = OldShow({1, UBYTE(minor), 0, 0});
        QVERIFY(show->IsValid());
        LogCapture log;
        QVERIFY(mHub->hub->RecallShow(*show, false));
        QVERIFY(!log.contains("No recall-filter items installed"));
        QCOMPARE(int(live().version.minor), 6);

        const sNVSceneFilter& f = live().globalFilter;
        if (!normalised)
        {
            auto untouched = std::make_unique<sNVSceneFilter>(sNVSceneFilter{});
            FillOldFilter(*untouched);
            QCOMPARE(Bytes(f), Bytes(*untouched));
            return;
        }
        const sSceneFilterSummary extra =
            itemsAdded ? Items({SCENEFILTER_KX_CONTROL, SCENEFILTER_INPUT_STEREO, SCENEFILTER_MIX_STEREO})
                       : sSceneFilterSummary{};
        QCOMPARE(Bytes(f), Bytes(*Normalised(extra)));
        // The scene's own filter is not the global one.
        QCOMPARE(live().sceneFilter.channelBits[5], u64(1) << 39);
        QCOMPARE(live().sceneFilter.channelBits[6], u64(0));
    }

    // The step-4 normalisation alone (a 1.3 state migrated without the
    // step-9 hook) fills partial items and adds none.
    void olderImageStepFourAlone()
    {
        NVDataHooks().addStereoAndControlSetupItems = nullptr;
        auto show = OldShow({1, 3, 0, 0});
        LogCapture log;
        QVERIFY(mHub->hub->RecallShow(*show, false));
        QVERIFY(log.contains("No recall-filter items installed (step 9)"));
        sNVSceneFilter expected = *Normalised({});
        expected.recallBits |= 0x60;  // step 9 of the live state sets these itself
        QCOMPARE(Bytes(live().globalFilter), Bytes(expected));
    }

    // A scene recall migrates through its filter: neither step touches the
    // live global filter.
    void filteredMigrationLeavesTheFilter()
    {
        auto state = MakeState(NV_KIND_STATE, {1, 3, 0, 0});
        FillOldFilter(live().globalFilter);
        const QByteArray before = Bytes(live().globalFilter);
        auto filter = std::make_unique<sNVSceneFilter>(live().globalFilter);
        cNVData::MigrateNVData(live(), *state, filter.get());
        QCOMPARE(Bytes(live().globalFilter), before);
    }
};

QTEST_MAIN(tst_scenefiltermigration)
#include "tst_scenefiltermigration.moc"
