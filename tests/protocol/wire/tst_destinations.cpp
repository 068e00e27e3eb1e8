/*
 * Pins the numbers and names of the wire protocol: destinations, message types, base parameters
 * and the texts for NV update types. The name rows are built from the enumerators and would follow
 * a renumbering, so separate tests compare enumerators with literal numbers. A pass over the whole
 * destination map then checks its size, range and uniqueness. The tests only read constant tables,
 * so their order does not matter.
 */
#include "protocol/wire/destinations.h"

#include <QTest>

#include <set>

class tst_destinations : public QObject
{
    Q_OBJECT
private slots:
    void nameMap_data()
    {
        QTest::addColumn<int>("dest");
        QTest::addColumn<QString>("name");
        // The row tags repeat the expected numbers as text. The rows include both ends of the
        // range and the neighbours of the unused number 43.
        QTest::newRow("0") << int(DEST_REGISTRY) << "DEST_REGISTRY";
        QTest::newRow("1") << int(DEST_MIXER_CONFIG) << "DEST_MIXER_CONFIG";
        QTest::newRow("6") << int(DEST_AUDIOSYNC) << "DEST_AUDIOSYNC";
        QTest::newRow("14") << int(DEST_HPF_LPF) << "DEST_HPF_LPF";
        QTest::newRow("24") << int(DEST_NAMECOLOUR) << "DEST_NAMECOLOUR";
        QTest::newRow("25") << int(DEST_KXUDRIVE_USB) << "DEST_KXUDRIVE_USB";
        QTest::newRow("41") << int(DEST_RIZEZEZED) << "DEST_RIZEZEZED";
        QTest::newRow("42") << int(DEST_LUMANAGER) << "DEST_LUMANAGER";
        QTest::newRow("44") << int(DEST_TOOLBAR) << "DEST_TOOLBAR";
        QTest::newRow("55") << int(DEST_KXCONTROL_SOFTKEYLEDMAN) << "DEST_KXCONTROL_SOFTKEYLEDMAN";
        QTest::newRow("56") << int(DEST_PROCSCREEN) << "DEST_PROCSCREEN";
        QTest::newRow("86") << int(DEST_USBDATA_LIBSCREEN) << "DEST_USBDATA_LIBSCREEN";
        QTest::newRow("93") << int(DEST_USERPROCESSINGAUDIOPERMISSIONSSCREEN)
                            << "DEST_USERPROCESSINGAUDIOPERMISSIONSSCREEN";
        QTest::newRow("118") << int(DEST_KXC_SLOT_CONFIG_SCREEN) << "DEST_KXC_SLOT_CONFIG_SCREEN";
        QTest::newRow("119") << int(DEST_FADERSSCREEN) << "DEST_FADERSSCREEN";
    }
    void nameMap()
    {
        QFETCH(int, dest);
        QFETCH(QString, name);
        const int values[] = {0, 1, 6, 14, 24, 25, 41, 42, 44, 55, 56, 86, 93, 118, 119};
        // The enumerator must have one of these fifteen values. This catches a shift to another
        // number, but not two listed values changing places; numbering() compares single
        // enumerators for that.
        QVERIFY(std::find(std::begin(values), std::end(values), dest) != std::end(values));
        // Checked before at() is called, because at() throws for a missing key, while a failed
        // QVERIFY ends the row with a report.
        QVERIFY(DestNameMap().count(dest) == 1);
        QCOMPARE(QString(DestNameMap().at(dest)), name);
        QCOMPARE(QString(DestName(dest)), name);
    }

    void numbering()
    {
        // The rows above check names against enumerators; these pin the values.
        QCOMPARE(int(DEST_MIXER), 7);
        QCOMPARE(int(DEST_ROUTER), 11);
        QCOMPARE(int(DEST_INSERT), 16);
        QCOMPARE(int(DEST_FX), 23);
        QCOMPARE(int(DEST_USERS), 35);
        QCOMPARE(int(DEST_CHANNEL_METERS_MANAGER), 40);
        QCOMPARE(int(DEST_RIZEZEZED), 41);
        // 41 and 44 lie on either side of the gap at 43, so closing the gap in the enumeration
        // would fail here.
        QCOMPARE(int(DEST_TOOLBAR), 44);
        QCOMPARE(int(DEST_GANG_MANAGER), 47);
        QCOMPARE(int(DEST_RTA), 52);
        QCOMPARE(int(DEST_KXCONTROL_SETUP), 54);
        QCOMPARE(int(DEST_PROCSCREEN), 56);
        QCOMPARE(int(DEST_HOMESCREEN), 105);
        QCOMPARE(int(DEST_FADERSSCREEN), 119);
        // One past the highest destination, 119, so it serves as an exclusive bound. It is not the
        // number of names, which is one lower because of the gap.
        QCOMPARE(kRegistryDestCount, 120);
    }

    void wholeMap()
    {
        const auto& map = DestNameMap();
        // 119 different keys within 0 to 119, with 43 absent, leave no room for a second gap: each
        // other number has a name.
        QCOMPARE(map.size(), size_t(119));
        QCOMPARE(map.count(43), size_t(0));
        // The gap, a negative number and the first number past the end give an empty name, so a
        // lookup needs no range check before it.
        QCOMPARE(QString(DestName(43)), QString());
        QCOMPARE(QString(DestName(-1)), QString());
        QCOMPARE(QString(DestName(120)), QString());
        std::set<QString> names;
        for (const auto& [dest, name] : map)
        {
            QVERIFY(dest >= 0 && dest < kRegistryDestCount);
            QVERIFY(QString(name).startsWith("DEST_"));
            names.insert(name);
        }
        // The set drops duplicates, so an equal size proves that no two destinations share a name.
        QCOMPARE(names.size(), size_t(119));
        // Compares addresses: repeated calls must return the same map, not a new one, so
        // references into it stay usable between calls.
        QVERIFY(&DestNameMap() == &map);
    }

    void messageTypes()
    {
        // Only the named types are listed. The numbers have gaps, for instance at 6, 7 and 9, so
        // adding a type must not move the later ones.
        const std::pair<int, int> types[] = {
            {TD_MT_UDP_PORT, 0},
            {TD_MT_DISCOVERY, 1},
            {TD_MT_DISCOVERY_REPLY, 2},
            {TD_MT_SYNC, 3},
            {TD_MT_SYNC_REPLY, 4},
            {TD_MT_HEARTBEAT, 5},
            {TD_MT_PARAM, 8},
            {TD_MT_PARAM_FILTER, 10},
            {TD_MT_FEATURE_SET, 11},
            {TD_MT_FEATURE_SET_REPLY, 12},
            {TD_MT_SOCKET_MAPPER_SYNC, 13},
            {TD_MT_SOCKET_MAPPER_SYNC_REPLY, 14},
            {TD_MT_MIDI_STRIP_SYNC, 15},
            {TD_MT_MIDI_STRIP_SYNC_REPLY, 16},
            {TD_MT_USERS_SYNC, 20},
            {TD_MT_USERS_SYNC_REPLY, 21},
        };
        for (const auto& [value, expected] : types)
            QCOMPARE(value, expected);
        // Higher than the last type listed above. The reader takes types up to this number as
        // known; tst_framing shows 26 delivered and 27 skipped.
        QCOMPARE(int(kLastMessageType), 26);
    }

    void baseParameters()
    {
        QCOMPARE(int(PARAM_BASE_INIT), 0);
        QCOMPARE(int(PARAM_BASE_SHOW_RECALL), 2);
        QCOMPARE(int(PARAM_BASE_SCENE_RECALL), 3);
        QCOMPARE(int(PARAM_BASE_LIB_RECALL), 4);
        QCOMPARE(int(PARAM_BASE_USER_LOGIN), 6);
        QCOMPARE(int(PARAM_BASE_TICK_A), 12);
        QCOMPARE(int(PARAM_BASE_TICK_B), 13);
        QCOMPARE(int(PARAM_BASE_NV_UPDATE), 19);
        // The same number as PARAM_BASE_TICK_A, so the boundary does not lie above all the base
        // parameters: 12, 13 and 19 are at or past it.
        QCOMPARE(int(kFirstOwnParameter), 12);
    }

    void nvUpdateTypeName_data()
    {
        QTest::addColumn<uint>("type");
        QTest::addColumn<QString>("name");
        QTest::newRow("0") << uint(NV_UPDATE_POWERON) << "NV_UPDATE_POWERON";
        QTest::newRow("1") << uint(NV_UPDATE_SHOW) << "NV_UPDATE_SHOW";
        QTest::newRow("2") << uint(NV_UPDATE_SCENE) << "NV_UPDATE_SCENE";
        QTest::newRow("3") << uint(NV_UPDATE_MIXERCONFIG) << "NV_UPDATE_MIXERCONFIG";
        // The first value past the known ones, and then the largest unsigned value, must reach the
        // fallback text instead of indexing past a table.
        QTest::newRow("4") << 4u << "NV_UPDATE ...Unexpected";
        QTest::newRow("max") << 0xFFFFFFFFu << "NV_UPDATE ...Unexpected";
    }
    void nvUpdateTypeName()
    {
        QFETCH(uint, type);
        QFETCH(QString, name);
        QCOMPARE(QString(NVUpdateTypeName(type)), name);
    }
};

QTEST_MAIN(tst_destinations)
#include "tst_destinations.moc"
