// The layout check against small documents: broken ones it must reject,
// naming both items of each fault, and a clean one it must pass.
#include <QQmlEngine>
#include <QQmlIncubationController>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QTimer>

#include "support/layoutcheck.h"

namespace
{
// Incubation as a loaded machine runs it: a step now and then.
class cSlowIncubation : public QQmlIncubationController
{
public:
    cSlowIncubation()
    {
        mTimer.setInterval(20);
        QObject::connect(&mTimer, &QTimer::timeout, [this] { incubateFor(0); });
        mTimer.start();
    }

private:
    QTimer mTimer;
};

const QQuickItem* Child(const QQuickItem* parent, const QString& name)
{
    for (const QQuickItem* child : parent->childItems())
        if (child->objectName() == name)
            return child;
    return nullptr;
}
}  // namespace

class tst_layoutcheck : public QObject
{
    Q_OBJECT

private slots:
    void rejectsBrokenAndPassesCleanDocuments_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("overlap") << "Overlap.qml"
                                 << QStringList{"overlap: solo [20,20 120x56] and mute [80,40 120x56]"};
        QTest::newRow("cut off") << "CutOff.qml"
                                 << QStringList{"text outside its control: applyLabel \"Apply every change now\"",
                                                "text clipped: applyLabel \"Apply every change now\"",
                                                "cut off: apply \"Apply every change now\" [170,40 100x56] by panel "
                                                "[20,20 200x100]"};
        // The trim below the fold scrolls into view, but nothing says it is
        // there; the drive beside it never does, and the view cuts it, as
        // it cuts the last tab of a row.  A name may be elided, a tab's
        // label not.
        QTest::newRow("hidden") << "Hidden.qml"
                                << QStringList{"scrolls up and down without a cue: page",
                                               "drive [250,20 100x100] cut at the edge of page",
                                               "out of reach: drive [250,20 100x100] in page",
                                               "scrolls sideways without a cue: bands",
                                               "scrolls sideways without a cue: cutTabs",
                                               "QQuickMouseArea in cutTabs [520,100 100x56] cut at the edge of cutTabs",
                                               "text elided: tabLabel \"Compressor\""};
        // A strip cut at the bottom of its view (its PAFL half shown), mix
        // buttons running on below: each needs a cue, and each rests with a
        // control cut; a cued view resting on whole controls and one that
        // holds all it has pass.
        QTest::newRow("hidden below")
            << "HiddenBelow.qml"
            << QStringList{"scrolls up and down without a cue: strips [0,0 200x300]",
                           "pafl [0,270 168x56] cut at the edge of strips",
                           "scrolls up and down without a cue: mixButtons [210,0 200x120]",
                           "QQuickMouseArea in mixButtons [210,112 200x50] cut at the edge of mixButtons"};
        // Readings running on below a view, and a grid scrolling both ways
        // whose sideways cue says nothing of the rows below it and whose
        // edge cuts its third column; a grid with both cues resting on
        // whole cells passes.
        QTest::newRow("hidden readings") << "HiddenReadings.qml"
                                         << QStringList{
                                                "scrolls up and down without a cue: readings [0,0 200x200]",
                                                "scrolls up and down without a cue: grid [210,0 250x200]",
                                                "QQuickMouseArea in grid [410,0 100x100] cut at the edge of grid",
                                                "QQuickMouseArea in grid [410,100 100x100] cut at the edge of grid"};
        // A fader without room to move, a slider that does not say how far
        // it moves; a knob, a long fader and a graph's handle pass.
        QTest::newRow("travel") << "Travel.qml"
                                << QStringList{"too little travel: shortFader [0,0 80x64] moves over 20 px of drag",
                                               "dragged without a travel: slider [100,0 300x56]"};
        // A row of controls running on past the column of its panel.
        QTest::newRow("overflow") << "Overflow.qml"
                                  << QStringList{"wider than its column: transport [30,30 320x56] in panelColumn"};
        // Remove buttons under a list's cue: a tap on its arrow works them.
        // A list that keeps the cue's lane clear passes.
        QTest::newRow("under a cue") << "UnderCue.qml"
                                     << QStringList{"under a cue: remove0 [190,0 60x56] under layerCue [228,0 22x120]",
                                                    "under a cue: remove1 [190,60 60x56] under layerCue"};
        // A view resting with a knob cut at its edge: the knob with its
        // value and its buttons is one control.
        QTest::newRow("whole controls") << "WholeControls.qml"
                                        << QStringList{
                                               "delayRight \"2700 ms\" [0,244 120x232] cut at the edge of program"};
        // A row of strips scrolling sideways in a view paged up and down:
        // its controls in sight each one, the cut faders named.
        QTest::newRow("whole strips") << "WholeStrips.qml"
                                      << QStringList{"fader [0,60 96x150] cut at the edge of strips",
                                                     "fader [100,60 96x150] cut at the edge of strips"};
        QTest::newRow("clean") << "Clean.qml" << QStringList{};
    }
    void rejectsBrokenAndPassesCleanDocuments()
    {
        QFETCH(QString, document);
        QFETCH(QStringList, expected);
        QQuickView view;
        view.setSource(QUrl::fromLocalFile(QStringLiteral(LAYOUT_DOCUMENTS "/") + document));
        QCOMPARE(view.status(), QQuickView::Ready);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // The strict check: the plain one's faults and its own.
        const QStringList faults = layoutcheck::Faults(&view, true);
        QVERIFY2(faults.size() == expected.size(), qPrintable(faults.join('\n')));
        for (qsizetype i = 0; i < expected.size(); ++i)
            QVERIFY2(faults[i].startsWith(expected[i]), qPrintable(faults.join('\n')));
    }

    // Each size in turn, the fault prefixed with it.  The overlap is in the
    // document's fixed geometry, so it is taken as it stands after a short
    // settle rather than the pages' five seconds at each size.
    void checksEachStandardSize()
    {
        QQuickView view;
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.setSource(QUrl::fromLocalFile(QStringLiteral(LAYOUT_DOCUMENTS "/Overlap.qml")));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const QStringList faults = layoutcheck::FaultsAtSizes(&view, layoutcheck::StandardSizes(), false, 50);
        QCOMPARE(faults.size(), 4);
        QVERIFY(faults[0].startsWith("1024x768: overlap: solo"));
        QVERIFY(faults[1].startsWith("1024x749: overlap: solo"));
        QVERIFY(faults[3].startsWith("1920x1200: overlap: solo"));
        QCOMPARE(view.size(), QSize(1920, 1200));
    }

    // A page whose items are still being made is measured once they are all
    // made and placed, however slowly that goes, and not before: a fault
    // that a slow machine shows on the way is none.
    void measuresOnceItemsArePlaced()
    {
        QQuickView view;
        cSlowIncubation incubation;
        view.engine()->setIncubationController(&incubation);
        view.setSource(QUrl::fromLocalFile(QStringLiteral(LAYOUT_DOCUMENTS "/PlacedLate.qml")));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // The row in the window, its last cell made and lying over the
        // header: the others are still being made.
        const QQuickItem* row = nullptr;
        const QQuickItem* last = nullptr;
        QTRY_VERIFY((row = view.rootObject()->findChild<QQuickItem*>("gridRow")) != nullptr &&
                    (last = Child(row, "cell11")) != nullptr);
        QCOMPARE(layoutcheck::SceneRect(last).x(), 0.0);
        QVERIFY(!Child(row, "cell0"));
        const QStringList faults = layoutcheck::FaultsAtSizes(&view, {QSize(1000, 300)}, true, 50);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        QVERIFY(Child(row, "cell0"));
        QCOMPARE(layoutcheck::SceneRect(last).x(), 180.0 + 11 * 56);
    }
};

QTEST_MAIN(tst_layoutcheck)
#include "tst_layoutcheck.moc"
