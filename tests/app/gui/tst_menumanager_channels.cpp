// The page menu over the channel model's own strip objects.
#include "app/support/scenario.h"

#include "app/gui/menumanager.h"
#include "channels/strips/channel.h"

#include <QTest>

static_assert(ProcessingChannel<cChannel>, "the page menu reads cChannel's type and capabilities");

namespace
{

// Keeps the list's order, so a comparison checks the sequence of the tabs as well as their
// presence.
QStringList Tabs(const cMenuManager& menu)
{
    QStringList texts;
    for (const cProcessingType* t : menu.processingTypeList()->items())
        texts.append(t->buttonText());
    return texts;
}

}  // namespace

// Drives the menu with real cChannel and cSpacerChannel objects: one test compares the tabs for
// each strip type, the other follows the selection across a change of strip.
class TestMenuManagerChannels : public QObject
{
    Q_OBJECT

private slots:
    void tabsOfEachStrip_data()
    {
        // The type travels as a plain int and is cast back to the enum when the strip is built.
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
        // Strips with no tabs at all: the list must be empty, and the selected index is still
        // expected to be 0, not -1.
        QTest::newRow("MIDI") << int(cChannel::MIDI) << QStringList{};
        QTest::newRow("spacer") << int(cChannel::SPACER) << QStringList{};
    }
    void tabsOfEachStrip()
    {
        NORVIK_SCENARIO();
        QFETCH(int, type);
        cMenuManager menu(nullptr);
        cChannel strip(nullptr, 0, 1, cChannel::eUIChannelType(type), QStringLiteral("Strip"), Qt::gray, Qt::black);
        menu.UpdateProcessingTypeList(&strip, false);
        QTEST(Tabs(menu), "tabs");
        QCOMPARE(menu.selectedProcessingIndex(), 0);
        // An input has no GEQ tab, and looking up an absent type gives -1 rather than a position.
        if (type == cChannel::INPUT)
            QCOMPARE(menu.getProcessingTypeIndex(cProcessingType::GEQ), -1);
    }

    void spacerObjectAfterAnInput()
    {
        NORVIK_SCENARIO();
        cMenuManager menu(nullptr);
        cChannel input(nullptr, 0, 1, cChannel::INPUT, QStringLiteral("Input"), Qt::gray, Qt::black);
        cSpacerChannel spacer(nullptr);
        menu.UpdateProcessingTypeList(&input, true);
        // Counting from 0 in Preamp, HPF, Gate, Insert, PEQ, Compressor, index 4 is PEQ.
        menu.setSelectedProcessingIndex(4);
        menu.UpdateProcessingTypeList(&spacer, true);
        // The spacer empties the list and shows index 0, but that 0 must not replace the 4
        // remembered for inputs, which the last check reads back.
        QCOMPARE(menu.processingTypeList()->count(), 0);
        QCOMPARE(menu.selectedProcessingIndex(), 0);
        // Back on an input: PEQ was remembered for inputs.
        menu.UpdateProcessingTypeList(&input, true);
        QCOMPARE(menu.selectedProcessingIndex(), 4);
    }
};

NORVIK_SCENARIO_MAIN(TestMenuManagerChannels)
#include "tst_menumanager_channels.moc"
