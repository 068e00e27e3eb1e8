/*
 * Checks the menu item classes on their own: setters and their change signals, constructor
 * defaults, the text form, channel names shown as button text, and the sort order. The setter test
 * and the "%" test are tables whose rows feed one body. Each test builds its own items, and spies
 * are attached after the set-up, so a count covers only the calls below it.
 */
#include "support/testchannel.h"

#include "listmodels/menus/menuitem.h"

#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <functional>

// An implementation of the interface that relies on every default.
class cOtherItem : public iQtMenuItemInterface
{
    Q_OBJECT
};

// Test table cells are stored and fetched by metatype, so the setter type is declared as one. The
// macro must stand at global scope, ahead of the code that uses the type in a table.
Q_DECLARE_METATYPE(std::function<void(cMenuItem&)>)

class tst_menuitems : public QObject
{
    Q_OBJECT

private slots:
    // Each row's new value differs from what the test's item starts with ("a", "b", type 1, value
    // 2, enabled), or the first call would have no change to signal.
    void setterSignalsOnlyChanges_data()
    {
        using tSet = std::function<void(cMenuItem&)>;
        QTest::addColumn<tSet>("set");
        QTest::addColumn<QByteArray>("signal");
        QTest::newRow("buttonText") << tSet([](cMenuItem& i) { i.setButtonText("x"); })
                                    << QByteArray(SIGNAL(buttonTextChanged()));
        QTest::newRow("subtext") << tSet([](cMenuItem& i) { i.setSubtext("x"); })
                                 << QByteArray(SIGNAL(subtextChanged()));
        QTest::newRow("type") << tSet([](cMenuItem& i) { i.setType(4); }) << QByteArray(SIGNAL(typeChanged()));
        QTest::newRow("value") << tSet([](cMenuItem& i) { i.setValue(4); }) << QByteArray(SIGNAL(valueChanged()));
        QTest::newRow("imageSource") << tSet([](cMenuItem& i) { i.setImageSource("x"); })
                                     << QByteArray(SIGNAL(imageSourceChanged()));
        QTest::newRow("selectedImageSource") << tSet([](cMenuItem& i) { i.setSelectedImageSource("x"); })
                                             << QByteArray(SIGNAL(selectedImageSourceChanged()));
        QTest::newRow("enabled") << tSet([](cMenuItem& i) { i.setEnabled(false); })
                                 << QByteArray(SIGNAL(enabledChanged()));
        QTest::newRow("childObject") << tSet([](cMenuItem& i) { i.setChildObject(&i); })
                                     << QByteArray(SIGNAL(childObjectChanged()));
    }
    // Runs the row's setter twice with the same value: the count reaches 1 on the first call and
    // must stay there on the second.
    void setterSignalsOnlyChanges()
    {
        using tSet = std::function<void(cMenuItem&)>;
        QFETCH(tSet, set);
        QFETCH(QByteArray, signal);
        cMenuItem item("a", "b", 1, 2);
        QSignalSpy spy(&item, signal.constData());
        set(item);
        QCOMPARE(spy.size(), 1);
        set(item);
        QCOMPARE(spy.size(), 1);
    }

    // Texts holding "%" come out as they are, not substituted again.
    void toStringKeepsPercentTexts_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("sub");
        QTest::addColumn<QString>("expected");
        // Chained arg() calls on a pattern like "%1 %2 Type:%3 Value:%4" would go wrong here: the
        // "%1" brought in by the name is then the lowest marker left, so "Ch 1" lands in it and
        // the result begins "InCh 1".
        QTest::newRow("%1 in the name") << "In%1"
                                        << "Ch 1"
                                        << "In%1 Ch 1 Type:2 Value:5";
        QTest::newRow("%% in the name") << "A%%B"
                                        << "%4"
                                        << "A%%B %4 Type:2 Value:5";
        // In the same chain the type and the value would fill the subtext's markers, giving "Vox
        // 25 Type:5 Value:%4".
        QTest::newRow("%2 in the subtext") << "Vox"
                                           << "%2%3"
                                           << "Vox %2%3 Type:2 Value:5";
    }
    void toStringKeepsPercentTexts()
    {
        QFETCH(QString, button);
        QFETCH(QString, sub);
        QFETCH(QString, expected);
        QCOMPARE(cMenuItem(button, sub, 2, 5).toString(), expected);
    }

    // The numbers after the texts are type, then value, and an item is enabled unless its
    // constructor is told otherwise.
    void constructors()
    {
        const cMenuItem plain("Input 1", "Ch 1", 2, 5);
        QCOMPARE(plain.toString(), QStringLiteral("Input 1 Ch 1 Type:2 Value:5"));
        QVERIFY(plain.enabled());
        // The short form takes text and value only: the type is 0 and the subtext empty, which
        // leaves two spaces in a row in the text form.
        const cMenuItem short_("48 kHz", 1);
        QCOMPARE(short_.toString(), QStringLiteral("48 kHz  Type:0 Value:1"));
        const cMenuItem image("a", "b", "qrc:/x.png", 3, 4, false);
        QCOMPARE(image.imageSource(), QStringLiteral("qrc:/x.png"));
        QCOMPARE(image.selectedImageSource(), QString());
        QVERIFY(!image.enabled());
        QCOMPARE(image.itemKind(), 1);
        const cMenuItem kind("a", "b", "", 3, 4, true, 9, nullptr);
        QCOMPARE(kind.itemKind(), 9);
        // Of the scene's numbers, 7 is the value and 30 the cross fade; sort index and cue number
        // are not passed and start at 0 and empty.
        const cSceneMenuItem scene("Scene 1", 1, 7, 30);
        QCOMPARE(scene.crossFade(), 30);
        QCOMPARE(scene.value(), 7);
        QCOMPARE(scene.sortIndex(), 0);
        QCOMPARE(scene.cueNum(), QString());
    }

    // The kind number tells the classes apart: 0 for the bare interface, 1 plain, 2 channel, 3
    // scene.
    void itemKinds()
    {
        cChannel channel("Input 1");
        QCOMPARE(cMenuItem().itemKind(), 1);
        QCOMPARE(cChannelMenuItem(&channel).itemKind(), 2);
        QCOMPARE(cSceneMenuItem().itemKind(), 3);
        cOtherItem other;
        QCOMPARE(other.itemKind(), 0);
        // The interface's own defaults.
        QCOMPARE(other.buttonText(), QString());
        QVERIFY(other.enabled());
        QCOMPARE(other.childObject(), nullptr);
        QCOMPARE(other.toString(), QString());
        QSignalSpy text(&other, &iQtMenuItemInterface::buttonTextChanged);
        other.setButtonText("x");
        other.SwapTexts();
        QCOMPARE(text.size(), 0);
    }

    // A channel item shows the channel's name, or the channel's first text while the name is
    // empty, and passes a rename on as its own text signal.
    void channelItemFollowsTheName()
    {
        cChannel channel("Input 3", "Vox");
        cChannelMenuItem item(&channel, 2, 3);
        QCOMPARE(item.channel(), &channel);
        QCOMPARE(item.property("channel").value<QObject*>(), &channel);
        QCOMPARE(item.type(), 2);
        QCOMPARE(item.value(), 3);
        QCOMPARE(item.buttonText(), QStringLiteral("Vox"));
        QCOMPARE(item.property("buttonText").toString(), QStringLiteral("Vox"));
        QSignalSpy text(&item, &iQtMenuItemInterface::buttonTextChanged);
        channel.setName(QString());
        QCOMPARE(item.buttonText(), QStringLiteral("Input 3"));
        channel.setName("Gtr");
        QCOMPARE(item.buttonText(), QStringLiteral("Gtr"));
        // One signal for each setName above: "Vox" to "Input 3", then "Input 3" to "Gtr".
        QCOMPARE(text.size(), 2);
        // The stored text plays no part.
        item.setButtonText("ignored");
        QCOMPARE(item.buttonText(), QStringLiteral("Gtr"));

        // Without a channel the item must still answer, with an empty text. The cast gives the
        // null pointer the channel type for the choice of constructor.
        const cChannelMenuItem none(static_cast<cChannel*>(nullptr));
        QCOMPARE(none.buttonText(), QString());
        QCOMPARE(none.type(), 0);
    }

    void swapTexts()
    {
        cMenuItem item("a", "b", 0, 0);
        QSignalSpy text(&item, &iQtMenuItemInterface::buttonTextChanged);
        QSignalSpy sub(&item, &iQtMenuItemInterface::subtextChanged);
        item.SwapTexts();
        QCOMPARE(item.buttonText(), QStringLiteral("b"));
        QCOMPARE(item.subtext(), QStringLiteral("a"));
        QCOMPARE(text.size(), 1);
        QCOMPARE(sub.size(), 1);

        cMenuItem same("a", "a", 0, 0);
        QSignalSpy sameText(&same, &iQtMenuItemInterface::buttonTextChanged);
        QSignalSpy sameSub(&same, &iQtMenuItemInterface::subtextChanged);
        same.SwapTexts();
        QCOMPARE(sameText.size() + sameSub.size(), 0);

        // A channel item swaps the text it shows into its subtext.
        cChannel channel("Input 1", "Kick");
        cChannelMenuItem channelItem(&channel);
        channelItem.SwapTexts();
        QCOMPARE(channelItem.subtext(), QStringLiteral("Kick"));
    }

    // Both rounds write the same values, so a total of 4 leaves one signal for each field and none
    // for the repeat.
    void sceneFieldsSignalOnChange()
    {
        cSceneMenuItem item;
        QSignalSpy cross(&item, &cSceneMenuItem::crossFadeChanged);
        QSignalSpy sort(&item, &cSceneMenuItem::sortIndexChanged);
        QSignalSpy cue(&item, &cSceneMenuItem::cueIndexChanged);
        QSignalSpy num(&item, &cSceneMenuItem::cueNumChanged);
        for (int round = 0; round < 2; ++round)
        {
            item.setCrossFade(5);
            item.setSortIndex(2);
            item.setCueIndex(3);
            item.setCueNum("1.5");
        }
        QCOMPARE(cross.size() + sort.size() + cue.size() + num.size(), 4);
        // setProperty returns true only if cueNum is a declared, writable property; "1.5" to "2"
        // is a change, hence the second signal.
        QVERIFY(item.setProperty("cueNum", "2"));
        QCOMPARE(num.size(), 2);
    }

    // Digits compare as numbers and case is ignored: a plain text sort would put "Item 10" ahead
    // of "item 2", while here the order is 1, 2, 10.
    void naturalOrder()
    {
        cMenuItem ten("Item 10", 0), two("item 2", 0), one("Item 1", 0);
        QList<iQtMenuItemInterface*> items{&ten, &two, &one};
        std::sort(items.begin(), items.end(), cMenuItemCompare::Compare);
        QCOMPARE(items, (QList<iQtMenuItemInterface*>{&one, &two, &ten}));
        // Texts that differ in case only are equal; null items sort as empty texts.
        cMenuItem upper("ITEM 2", 0);
        // False both ways round is how a less-than function says "equal", which std::sort relies
        // on.
        QVERIFY(!cMenuItemCompare::Compare(&two, &upper));
        QVERIFY(!cMenuItemCompare::Compare(&upper, &two));
        QVERIFY(cMenuItemCompare::Compare(nullptr, &one));
    }
};

QTEST_GUILESS_MAIN(tst_menuitems)
#include "tst_menuitems.moc"
