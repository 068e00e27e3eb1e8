/*
 * Checks how the menu manager builds the row of processing tabs for the selected channel strip and
 * which tab it then selects. A test hands the manager a strip of some type, and the manager edits
 * its list model from the old tabs to the new ones by inserting and removing rows, never by a
 * model reset. The tab last used is remembered per family of strip types until the page state is
 * reset. An update with the same type and flag does nothing, which several tests depend on. Spies
 * on the model and the manager show which signals a rebuild emits.
 */
#include "services/support/scenario.h"

#include "channels/strips/channel.h"
#include "services/gui/menumanager.h"
#include "support/logcapture.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <limits>

// Checked at compile time, so a change to cChannel that drops something the menu reads stops the
// build here with this message.
static_assert(ProcessingChannel<cChannel>, "the page menu reads cChannel's type and capabilities");

namespace
{

// A strip of the channel model of that type; its capabilities follow from it.
struct Strip : cChannel
{
    // Only the type varies; name, colours and numbers are fixed, so any difference in the tabs
    // between two strips comes from the type.
    explicit Strip(eUIChannelType type) : cChannel(nullptr, 0, 1, type, QStringLiteral("Strip"), Qt::gray, Qt::black) {}
};

// Returns the button texts in row order, so that one comparison covers both which tabs exist and
// where they stand.
QStringList Tabs(const cMenuManager& menu)
{
    QStringList texts;
    for (const cProcessingType* t : menu.processingTypeList()->items())
        texts.append(t->buttonText());
    return texts;
}

// Every signal of the list model and the manager that a rebuild could emit.
struct sSpies
{
    // Counting starts at construction. Make this after the set-up calls to leave their signals
    // out, or before the first update to include them. Declare it after the menu, so that it is
    // destroyed first.
    explicit sSpies(cMenuManager& menu)
        : inserted(menu.processingTypeList(), &QAbstractItemModel::rowsInserted),
          removed(menu.processingTypeList(), &QAbstractItemModel::rowsRemoved),
          reset(menu.processingTypeList(), &QAbstractItemModel::modelReset),
          index(&menu, &cMenuManager::selectedProcessingIndexChanged),
          refresh(&menu, &cMenuManager::forceRefreshSelectedProcessingIndexSignal)
    {
    }
    // A total of zero proves silence, since counts cannot cancel each other out.
    int Total() const { return inserted.count() + removed.count() + reset.count() + index.count() + refresh.count(); }
    QSignalSpy inserted, removed, reset, index, refresh;
};

}  // namespace

// Each test makes its own manager, so no remembered tab or selected page carries over from one
// test or data row to the next.
class tst_menumanager : public QObject
{
    Q_OBJECT

private slots:
    void startState()
    {
        NORVIK_SCENARIO();
        QObject root;
        // The menu is declared after its parent and so destroyed before it, which takes it off the
        // parent's child list. In the opposite order the parent would delete an object that lives
        // on the stack.
        cMenuManager menu(&root);
        QCOMPARE(menu.processingTypeList()->count(), 0);
        QCOMPARE(menu.processingTypeList()->parent(), &menu);
        QCOMPARE(menu.selectedProcessingIndex(), 0);
        QCOMPARE(menu.selectedPage(), cMenuManager::Processing);
        QCOMPARE(menu.barPosition(), QStringLiteral("top"));
        QVERIFY(menu.editorSettings());
        QCOMPARE(menu.editorSettings()->parent(), &menu);
        // Listed by type id, which is not the row in the list: PEQ has id 3 but stands in row 4
        // for an input strip. Id 0 is the tab whose text depends on the strip, hence the dash
        // until one is chosen.
        const QStringList defaults{"-", "Gate", "Insert", "PEQ", "Compressor", "GEQ", "HPF"};
        for (int id = 0; id < 7; ++id)
        {
            cProcessingType* t = menu.ProcessingType(cProcessingType::eProcessingTypeId(id));
            QCOMPARE(int(t->typeId()), id);
            QCOMPARE(t->buttonText(), defaults.at(id));
            QCOMPARE(t->parent(), &menu);
        }
    }

    void inputTabs()
    {
        NORVIK_SCENARIO();
        cMenuManager menu(nullptr);
        sSpies spies(menu);
        const Strip input(cChannel::INPUT);
        menu.UpdateProcessingTypeList(&input, false);
        QCOMPARE(Tabs(menu), (QStringList{"Preamp", "HPF", "Gate", "Insert", "PEQ", "Compressor"}));
        // A type without a row for this strip gives -1, so callers have to check before using the
        // result as an index.
        QCOMPARE(menu.getProcessingTypeIndex(cProcessingType::GEQ), -1);
        QCOMPARE(menu.getProcessingTypeIndex(cProcessingType::PEQ), 4);
        QCOMPARE(menu.selectedProcessingIndex(), 0);
        // The selected index stays 0 and so has no change to announce. The refresh signal is what
        // tells a view to apply the selection again after the rows were rebuilt.
        QCOMPARE(spies.refresh.count(), 1);
        QCOMPARE(spies.reset.count(), 0);
    }

    void tabsOfEachStrip_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("tabs");
        QTest::newRow("input") << int(cChannel::INPUT)
                               << QStringList{"Preamp", "HPF", "Gate", "Insert", "PEQ", "Compressor"};
        QTest::newRow("aux") << int(cChannel::AUX) << QStringList{"Mix Ext In", "Insert", "GEQ", "PEQ", "Compressor"};
        QTest::newRow("group") << int(cChannel::GROUP)
                               << QStringList{"Mix Ext In", "Insert", "GEQ", "PEQ", "Compressor"};
        QTest::newRow("main LR") << int(cChannel::MAIN_LR)
                                 << QStringList{"Mix Ext In", "Insert", "GEQ", "PEQ", "Compressor"};
        QTest::newRow("FX return") << int(cChannel::FX_RETURN) << QStringList{"FX Unit", "PEQ"};
        QTest::newRow("FX send") << int(cChannel::FX_SEND) << QStringList{"FX Unit"};
        QTest::newRow("DCA") << int(cChannel::DCA) << QStringList{"Assign"};
        // MIDI and spacer strips have no tabs at all, not even the first one.
        QTest::newRow("MIDI") << int(cChannel::MIDI) << QStringList{};
        QTest::newRow("spacer") << int(cChannel::SPACER) << QStringList{};
    }
    void tabsOfEachStrip()
    {
        NORVIK_SCENARIO();
        QFETCH(int, type);
        cMenuManager menu(nullptr);
        const Strip strip{cChannel::eUIChannelType(type)};
        menu.UpdateProcessingTypeList(&strip, false);
        QTEST(Tabs(menu), "tabs");
        // Index 0 is also the answer when the list is empty, so it does not prove that a tab
        // exists.
        QCOMPARE(menu.selectedProcessingIndex(), 0);
        if (type == cChannel::INPUT)
            QCOMPARE(menu.getProcessingTypeIndex(cProcessingType::GEQ), -1);
    }

    // The first tab is one shared object whose text is rewritten to suit the strip type.
    void firstTabText_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");
        QTest::newRow("input") << int(cChannel::INPUT) << "Preamp";
        QTest::newRow("aux") << int(cChannel::AUX) << "Mix Ext In";
        QTest::newRow("group") << int(cChannel::GROUP) << "Mix Ext In";
        QTest::newRow("matrix") << int(cChannel::MATRIX) << "Mix Ext In";
        QTest::newRow("main LR") << int(cChannel::MAIN_LR) << "Mix Ext In";
        QTest::newRow("FX return") << int(cChannel::FX_RETURN) << "FX Unit";
        QTest::newRow("FX send") << int(cChannel::FX_SEND) << "FX Unit";
        QTest::newRow("DCA") << int(cChannel::DCA) << "Assign";
        QTest::newRow("mute group") << int(cChannel::MUTEGROUP) << "Assign";
        QTest::newRow("soft key") << int(cChannel::SOFTKEY) << "Assign";
        QTest::newRow("soft key array") << int(cChannel::SOFTKEY_ARRAY) << "Assign";
        // An empty text is not a missing tab: soft rotary and AMM strips do get a first row, but
        // it carries no label.
        QTest::newRow("soft rotary") << int(cChannel::SOFTROTARY) << "";
        QTest::newRow("AMM") << int(cChannel::AMM) << "";
    }
    void firstTabText()
    {
        NORVIK_SCENARIO();
        QFETCH(int, type);
        cMenuManager menu(nullptr);
        const Strip strip{cChannel::eUIChannelType(type)};
        menu.UpdateProcessingTypeList(&strip, false);
        // first() needs a list with at least one entry, so types without tabs must stay out of
        // this table; they are covered by stripsWithoutTabsEmptyTheList().
        QTEST(Tabs(menu).first(), "text");
    }

    void tabRememberedPerFamily()
    {
        NORVIK_SCENARIO();
        cMenuManager menu(nullptr);
        const Strip input1(cChannel::INPUT);
        const Strip input2(cChannel::INPUT);
        const Strip aux(cChannel::AUX);
        const Strip matrix(cChannel::MATRIX);
        menu.UpdateProcessingTypeList(&input1, false);
        // The row is looked up by type, so the test holds even if the order of the tabs changes.
        // For an input, PEQ gives row 4.
        menu.setSelectedProcessingIndex(menu.getProcessingTypeIndex(cProcessingType::PEQ));

        // First time on a mix: the first tab.
        menu.UpdateProcessingTypeList(&aux, false);
        QCOMPARE(Tabs(menu), (QStringList{"Mix Ext In", "Insert", "GEQ", "PEQ", "Compressor"}));
        // The PEQ chosen on the input is not carried over, although a mix has a PEQ tab too, in
        // row 3.
        QCOMPARE(menu.selectedProcessingIndex(), 0);
        menu.setSelectedProcessingIndex(menu.getProcessingTypeIndex(cProcessingType::GEQ));

        // Back on an input: PEQ again.
        menu.UpdateProcessingTypeList(&input2, false);
        QCOMPARE(menu.selectedProcessingIndex(), 4);
        QCOMPARE(menu.processingTypeList()->items().at(4)->typeId(), cProcessingType::PEQ);

        // Another type of the mix family: the tab last used on mixes.
        menu.UpdateProcessingTypeList(&matrix, false);
        // Compared by type and not by row, because what is remembered is the kind of tab and its
        // row may differ between strip types.
        QCOMPARE(menu.processingTypeList()->items().at(menu.selectedProcessingIndex())->typeId(), cProcessingType::GEQ);
    }

    void sameTypeChangesNothing()
    {
        NORVIK_SCENARIO();
        cMenuManager menu(nullptr);
        const Strip input1(cChannel::INPUT);
        const Strip input2(cChannel::INPUT);
        menu.UpdateProcessingTypeList(&input1, true);
        menu.setSelectedProcessingIndex(2);
        // Made after the first update and the selection, so that only the second update is
        // counted.
        sSpies spies(menu);
        // Watches the first tab as well: its text is already "Preamp", and setting it again must
        // not reach the views.
        QSignalSpy text(menu.ProcessingType(cProcessingType::CHANNEL), &cProcessingType::buttonTextChanged);
        // Another strip object, but the same type and the same flag, so the call must leave
        // everything alone, including the selected tab.
        menu.UpdateProcessingTypeList(&input2, true);
        QCOMPARE(spies.Total(), 0);
        QCOMPARE(text.count(), 0);
        QCOMPARE(menu.selectedProcessingIndex(), 2);
        QCOMPARE(menu.processingTypeList()->count(), 6);
    }

    void offlineFlagAloneRebuildsTheSameList()
    {
        NORVIK_SCENARIO();
        cMenuManager menu(nullptr);
        const Strip input(cChannel::INPUT);
        menu.UpdateProcessingTypeList(&input, true);
        menu.setSelectedProcessingIndex(3);
        // The pointers are kept, so the comparison below proves that the same type objects stay in
        // the same rows, and not just equal texts.
        const QList<cProcessingType*> before = menu.processingTypeList()->items();
        sSpies spies(menu);
        // Only the flag differs. That is enough for a rebuild, but old and new tabs match, so no
        // row is edited; the one refresh signal is the only trace of it.
        menu.UpdateProcessingTypeList(&input, false);
        QCOMPARE(menu.processingTypeList()->items(), before);
        QCOMPARE(menu.selectedProcessingIndex(), 3);
        QCOMPARE(spies.refresh.count(), 1);
        QCOMPARE(spies.inserted.count() + spies.removed.count() + spies.reset.count() + spies.index.count(), 0);
    }

    void stripsWithoutTabsEmptyTheList_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("MIDI") << int(cChannel::MIDI);
        QTest::newRow("spacer") << int(cChannel::SPACER);
        QTest::newRow("mute group array") << int(cChannel::MUTEGROUP_ARRAY);
        QTest::newRow("PAFL") << int(cChannel::PAFL);
        QTest::newRow("unused") << int(cChannel::UNUSED);
        QTest::newRow("invalid") << int(cChannel::INVALID);
    }
    void stripsWithoutTabsEmptyTheList()
    {
        NORVIK_SCENARIO();
        QFETCH(int, type);
        cMenuManager menu(nullptr);
        const Strip input(cChannel::INPUT);
        menu.UpdateProcessingTypeList(&input, false);
        // Row 5 is the last input tab and differs from 0, so the fall back to 0 has to be
        // announced once through the index signal.
        menu.setSelectedProcessingIndex(5);
        sSpies spies(menu);
        const Strip strip{cChannel::eUIChannelType(type)};
        menu.UpdateProcessingTypeList(&strip, false);
        QCOMPARE(menu.processingTypeList()->count(), 0);
        QCOMPARE(menu.selectedProcessingIndex(), 0);
        QCOMPARE(spies.index.count(), 1);
        QCOMPARE(spies.reset.count(), 0);
        // With no tabs left there is nothing to select again, so the refresh signal stays out,
        // unlike after a rebuild that leaves tabs.
        QCOMPARE(spies.refresh.count(), 0);
        QCOMPARE(menu.getProcessingTypeIndex(cProcessingType::CHANNEL), -1);
    }

    void rowsChangeByEditsAndTheTypesStay()
    {
        NORVIK_SCENARIO();
        cMenuManager menu(nullptr);
        // QPointer turns null if a type object is deleted, so the loop at the end can show that
        // removing a row does not delete its type.
        QList<QPointer<cProcessingType>> types;
        for (int id = 0; id < 7; ++id)
            types.append(menu.ProcessingType(cProcessingType::eProcessingTypeId(id)));
        QSignalSpy reset(menu.processingTypeList(), &QAbstractItemModel::modelReset);
        QSignalSpy inserted(menu.processingTypeList(), &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(menu.processingTypeList(), &QAbstractItemModel::rowsRemoved);
        const Strip input(cChannel::INPUT);
        const Strip aux(cChannel::AUX);
        const Strip fxReturn(cChannel::FX_RETURN);
        const cSpacerChannel spacer(nullptr);

        menu.UpdateProcessingTypeList(&input, false);  // - H G I P C: 6 appended
        // One signal per row: the six tabs are appended one at a time and not as a single range.
        QCOMPARE(inserted.count(), 6);
        inserted.clear();
        menu.UpdateProcessingTypeList(&aux, false);  // H and G removed, GEQ inserted before PEQ
        QCOMPARE(Tabs(menu), (QStringList{"Mix Ext In", "Insert", "GEQ", "PEQ", "Compressor"}));
        // HPF and Gate stand next to each other but are removed one by one. The first update
        // removed nothing, so the count needs no clearing before this step.
        QCOMPARE(removed.count(), 2);
        QCOMPARE(inserted.count(), 1);
        // Argument 1 of rowsInserted is the first new row. After the removals the list is first
        // tab, Insert, PEQ, Compressor, so GEQ goes into row 2, ahead of PEQ.
        QCOMPARE(inserted.first().at(1).toInt(), 2);
        removed.clear();
        inserted.clear();
        menu.UpdateProcessingTypeList(&fxReturn, false);  // I, GEQ removed; C removed from the end
        QCOMPARE(Tabs(menu), (QStringList{"FX Unit", "PEQ"}));
        // Insert, GEQ and Compressor go, while the first tab and PEQ keep their rows; only the
        // text of the first tab changes.
        QCOMPARE(removed.count(), 3);
        QCOMPARE(inserted.count(), 0);
        // Empties the list through a real spacer channel; the null channel after it then meets a
        // list that is already empty. Neither may cause a model reset.
        menu.UpdateProcessingTypeList(&spacer, false);
        menu.UpdateProcessingTypeList(nullptr, false);
        QCOMPARE(reset.count(), 0);
        for (const QPointer<cProcessingType>& t : types)
            QVERIFY(!t.isNull());
    }

    void noChannelClearsOnly()
    {
        NORVIK_SCENARIO();
        cMenuManager menu(nullptr);
        const Strip input(cChannel::INPUT);
        menu.UpdateProcessingTypeList(&input, false);
        menu.setSelectedProcessingIndex(4);
        menu.UpdateProcessingTypeList(nullptr, false);
        QCOMPARE(menu.processingTypeList()->count(), 0);
        // Unlike a strip without tabs, a null channel leaves the index alone. It can then point
        // past the end of the empty list, so check the row count before using it.
        QCOMPARE(menu.selectedProcessingIndex(), 4);
        // The UI type stays: the same input again changes nothing, even the
        // empty list.
        menu.UpdateProcessingTypeList(&input, false);
        QCOMPARE(menu.processingTypeList()->count(), 0);
    }

    void resetPageState()
    {
        NORVIK_SCENARIO();
        cMenuManager menu(nullptr);
        const Strip input(cChannel::INPUT);
        menu.UpdateProcessingTypeList(&input, false);
        menu.setSelectedProcessingIndex(4);
        // Moves away from the start page, so that the reset has a real change to make and to
        // signal.
        menu.setSelectedPage(cMenuManager::Scenes);
        QSignalSpy page(&menu, &cMenuManager::selectedPageChanged);
        QSignalSpy refresh(&menu, &cMenuManager::forceRefreshSelectedProcessingIndexSignal);
        menu.ResetPageState();
        QCOMPARE(menu.selectedPage(), cMenuManager::Processing);
        QCOMPARE(page.count(), 1);
        // The reset itself touches neither the tabs nor the selected row. It only drops what was
        // remembered, and that shows at the next update.
        QCOMPARE(menu.processingTypeList()->count(), 6);
        QCOMPARE(menu.selectedProcessingIndex(), 4);
        // Same channel, same flag: rebuilt, and PEQ is forgotten.
        menu.UpdateProcessingTypeList(&input, false);
        // Without the reset this same call would have been skipped, as in
        // sameTypeChangesNothing(). Now it rebuilds once and selects row 0, because no tab is
        // remembered for inputs.
        QCOMPARE(refresh.count(), 1);
        QCOMPARE(menu.selectedProcessingIndex(), 0);
    }

    void plainPropertiesSignalOnChangeOnly()
    {
        NORVIK_SCENARIO();
        cMenuManager menu(nullptr);
        QSignalSpy bar(&menu, &cMenuManager::barPositionChanged);
        QSignalSpy page(&menu, &cMenuManager::selectedPageChanged);
        QSignalSpy index(&menu, &cMenuManager::selectedProcessingIndexChanged);
        // The second pass repeats the same values and must stay silent. Each value differs from
        // the start state of "top", Processing and 0, so the first pass signals once for each
        // property.
        for (int i = 0; i < 2; ++i)
        {
            menu.setBarPosition(QStringLiteral("bottom"));
            menu.setSelectedPage(cMenuManager::DevPage);
            menu.setSelectedProcessingIndex(2);
        }
        QCOMPARE(bar.count(), 1);
        QCOMPARE(page.count(), 1);
        QCOMPARE(index.count(), 1);
        // The page numbers are pinned because QML may write them as plain numbers; inserting a
        // page before these would shift their meaning.
        QCOMPARE(int(cMenuManager::DevPage), 7);
        QCOMPARE(int(cMenuManager::Utility_KXDrive), 5);
    }

    // QML may write any number to the page or pass it as a tab type: a
    // value no page has is refused, and asks nothing undefined of the type.
    void numbersNoPageHasAreRefused()
    {
        NORVIK_SCENARIO();
        LogCapture log;
        cMenuManager menu(nullptr);
        // Starts from a page other than the default, so a refusal that fell back to Processing
        // would be noticed.
        menu.setSelectedPage(cMenuManager::Meters);
        // 8 is the first number after DevPage, which is 7, and -1 is the first below the range;
        // the other two lie far outside on either side.
        for (int number : {8, -1, 1000, std::numeric_limits<int>::min()})
        {
            // setProperty() returns true because the property exists and was written to; the
            // refusal shows only in the unchanged page and in the log.
            QVERIFY(menu.setProperty("selectedPage", number));
            QCOMPARE(int(menu.selectedPage()), int(cMenuManager::Meters));
            // Starts at 0, a valid row, so that the -1 can only have come from the call.
            int row = 0;
            QVERIFY(QMetaObject::invokeMethod(
                &menu, "getProcessingTypeIndex", Q_RETURN_ARG(int, row),
                Q_ARG(cProcessingType::eProcessingTypeId, cProcessingType::eProcessingTypeId(number))));
            QCOMPARE(row, -1);
        }
        // One log entry for each of the four numbers, although each number goes through two calls.
        QCOMPARE(log.count("refused"), 4);
    }
};

NORVIK_SCENARIO_MAIN(tst_menumanager)
#include "tst_menumanager.moc"
