// The picker of found consoles: its fixed rows, the rows of found units, the
// preselection that follows the previous session, and the address look-up.
// Units are fed through the application's finder.
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "connectionworld.h"
#include "protocol/net/unitfinder.h"
#include "services/connection/unitfindermodel.h"
#include "support/logcapture.h"

namespace
{
// The third field is the finder name. It matches the name the models here are built with, which is
// what gets the unit listed.
sUnit Unit(const QString& address, const QString& name)
{
    return sUnit{QHostAddress(address), name, QStringLiteral("KX Find")};
}

// Found and Lost feed whichever finder the current application object holds, so they need the
// world that init() makes.
void Found(const sUnit& unit) { cApplication::Instance()->UnitFinder()->SingleUnitFound(unit); }
void Lost(const sUnit& unit) { cApplication::Instance()->UnitFinder()->SingleUnitLost(unit); }

// "text|subtext" of every row.
QStringList Rows(const cUnitFinderModel& model)
{
    QStringList rows;
    for (int row = 0; row < model.model()->items()->count(); ++row)
    {
        const iQtMenuItemInterface* item = model.model()->ItemAt(row);
        // A row without subtext keeps its bar, so the fixed rows read "Offline|" and "Other...|".
        rows.append(item->buttonText() + '|' + item->subtext());
    }
    return rows;
}

// Sets the three values that decide the preselected row. Call it before the model is built; a case
// that checks the index sets them all, so nothing from an earlier case can decide it.
void SetLastSession(bool offline, bool other, const QString& host)
{
    cPersistentLocalSettings* settings = cPersistentLocalSettings::Instance();
    settings->lastSessionWasOffline()->setValue(offline);
    settings->lastSessionWasOther()->setValue(other);
    settings->lastConnectedHost()->setValue(host);
}
}  // namespace

class tst_unitfindermodel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(ConnectionWorld::PrepareSettingsStore(mStore)); }
    // Every case has a new application object with its finder.
    void init() { mWorld = std::make_unique<ConnectionWorld>(); }
    // Qt Test runs init() and cleanup() around each data row too, so units found in one row do not
    // add to the row counts of the next.
    void cleanup() { mWorld.reset(); }

    void noConsoles()
    {
        SetLastSession(true, false, QString());
        cUnitFinderModel normal("KX Find", "Offline");
        QCOMPARE(Rows(normal), QStringList({"Offline|", "Other...|"}));
        QCOMPARE(normal.offlineModeIndex(), 0);
        QCOMPARE(normal.otherIndex(), 1);
        QCOMPARE(normal.model()->modelName(), QString("UnitNameModel"));
        QCOMPARE(normal.model()->parent(), &normal);

        // An empty offline text leaves that row out: "Other..." moves up from 1 to 0 and the
        // offline index becomes -1.
        cUnitFinderModel sync("KX Find", "");
        QCOMPARE(Rows(sync), QStringList({"Other...|"}));
        QCOMPARE(sync.offlineModeIndex(), -1);
        QCOMPARE(sync.otherIndex(), 0);
        // The last session was offline, but there is no such row and no host to match, so row 0 is
        // taken.
        QCOMPARE(sync.model()->currentIndex(), 0);

        // Every row is a plain item of type 0 and value 0.
        for (int row = 0; row < 2; ++row)
        {
            QCOMPARE(normal.model()->ItemAt(row)->type(), 0);
            QCOMPARE(normal.model()->ItemAt(row)->value(), 0);
        }
    }

    void foundAndLostRebuild()
    {
        SetLastSession(true, false, QString());
        cUnitFinderModel model("KX Find", "Offline");
        // The spy is made after the constructor, so it counts the later rebuilds and not the first
        // filling.
        QSignalSpy refreshed(&model, &cUnitFinderModel::unitsRefreshed);
        Found(Unit("192.168.1.20", "FOH"));
        Found(Unit("192.168.1.21", "Monitors"));
        // A unit of another finder is not listed.
        cApplication::Instance()->UnitFinder()->SingleUnitFound(
            sUnit{QHostAddress("192.168.1.30"), "Other finder", "Elsewhere"});
        QCOMPARE(Rows(model), QStringList({"Offline|", "Other...|", "FOH|192.168.1.20", "Monitors|192.168.1.21"}));
        // Three, not two: the unit of the other finder adds no row but still causes a refresh.
        QCOMPARE(refreshed.count(), 3);
        // The lost unit is a fresh object with equal fields, so it has to be matched by value.
        // Monitors then moves up from row 3 to row 2.
        Lost(Unit("192.168.1.20", "FOH"));
        QCOMPARE(Rows(model), QStringList({"Offline|", "Other...|", "Monitors|192.168.1.21"}));
        QCOMPARE(refreshed.count(), 4);
    }

    // Which row is preselected, by how the last session was made.
    void preselection_data()
    {
        QTest::addColumn<bool>("offlineEntry");
        QTest::addColumn<bool>("lastOffline");
        QTest::addColumn<bool>("lastOther");
        QTest::addColumn<QString>("lastHost");
        QTest::addColumn<int>("expected");
        // Units: FOH 192.168.1.20, Monitors 192.168.1.21, Spare 192.168.1.21.
        QTest::newRow("offline session, host listed") << true << true << false << "192.168.1.20" << 0;
        // With both flags set, the offline row wins over "Other...".
        QTest::newRow("offline and other, host listed") << true << true << true << "192.168.1.20" << 0;
        QTest::newRow("other session, host listed") << true << false << true << "192.168.1.20" << 1;
        // Two fixed rows come first, so the first found unit is row 2.
        QTest::newRow("console session") << true << false << false << "192.168.1.20" << 2;
        // Monitors (row 3) and Spare (row 4) share the address, and the last match is kept.
        QTest::newRow("console session, later equal unit wins") << true << false << false << "192.168.1.21" << 4;
        QTest::newRow("console session, host not listed") << true << false << false << "10.0.0.1" << 0;
        // Without an offline row the offline flag does not stop the host match: one fixed row,
        // then FOH at 1.
        QTest::newRow("sync: offline session matches the host") << false << true << false << "192.168.1.20" << 1;
        QTest::newRow("sync: other session") << false << false << true << "192.168.1.20" << 0;
        QTest::newRow("sync: console session") << false << false << false << "192.168.1.21" << 3;
    }
    void preselection()
    {
        QFETCH(bool, offlineEntry);
        QFETCH(bool, lastOffline);
        QFETCH(bool, lastOther);
        QFETCH(QString, lastHost);
        QFETCH(int, expected);
        SetLastSession(lastOffline, lastOther, lastHost);
        // The units are found before the model exists, so its constructor has to list what the
        // finder already holds.
        Found(Unit("192.168.1.20", "FOH"));
        Found(Unit("192.168.1.21", "Monitors"));
        Found(Unit("192.168.1.21", "Spare"));
        cUnitFinderModel model("KX Find", offlineEntry ? "Offline" : "");
        QCOMPARE(model.model()->items()->count(), (offlineEntry ? 2 : 1) + 3);
        QCOMPARE(model.model()->currentIndex(), expected);
    }

    // The last console is preselected once it is found; rows rebuilt on a
    // loss keep the preselection rule.
    void lastHostPreselectedOnceFound()
    {
        SetLastSession(false, false, "192.168.1.21");
        cUnitFinderModel model("KX Find", "Offline");
        QCOMPARE(model.model()->currentIndex(), 0);
        Found(Unit("192.168.1.20", "FOH"));
        QCOMPARE(model.model()->currentIndex(), 0);
        Found(Unit("192.168.1.21", "Monitors"));
        QCOMPARE(model.model()->currentIndex(), 3);
        Lost(Unit("192.168.1.20", "FOH"));
        // The index follows the address, not the old row number: with FOH gone, Monitors is 2 + 0
        // = 2.
        QCOMPARE(model.model()->currentIndex(), 2);
        Lost(Unit("192.168.1.21", "Monitors"));
        QCOMPARE(model.model()->currentIndex(), 0);
    }

    void ipStringFromIndex_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("logged");
        QTest::newRow("-1") << -1 << "" << true;
        QTest::newRow("Offline") << 0 << "" << false;
        QTest::newRow("Other...") << 1 << "" << false;
        QTest::newRow("FOH") << 2 << "192.168.1.20" << false;
        // The rows are 0 to 2, so 3 is the first index past the end. It is logged, while the fixed
        // rows give an empty address silently.
        QTest::newRow("row count") << 3 << "" << true;
        QTest::newRow("large") << 1000000 << "" << true;
    }
    void ipStringFromIndex()
    {
        QFETCH(int, index);
        QFETCH(QString, address);
        QFETCH(bool, logged);
        Found(Unit("192.168.1.20", "FOH"));
        cUnitFinderModel model("KX Find", "Offline");
        LogCapture log;
        QCOMPARE(model.ipStringFromIndex(index), address);
        QCOMPARE(log.count(QString("Unit index %1 out of range").arg(index)), logged ? 1 : 0);
    }

private:
    // Declared before mWorld, so the settings folder outlives a world still held when the test
    // object is destroyed.
    QTemporaryDir mStore;
    std::unique_ptr<ConnectionWorld> mWorld;
};

QTEST_MAIN(tst_unitfindermodel)
#include "tst_unitfindermodel.moc"
