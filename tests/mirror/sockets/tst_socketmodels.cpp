/*
 * Checks the socket models of cSocketMapperObject, the lookups that turn a socket number into a
 * position in those models, and the names given to routing types. Data-driven slots carry plain
 * integers, which K casts to routing types and MapperFor uses as box ids. Names and Indexes
 * flatten a model into lists, so one comparison covers both content and order. Where logging
 * matters, a LogCapture is created before the calls, and the test then expects either no lines at
 * all or an exact count of one message.
 */
#include "mirror/sockets/socketmapperobject.h"
#include "support/logcapture.h"

#include <QTest>
#include <memory>
#include <vector>

namespace
{

// The caller owns the mapper. The id is narrowed to UBYTE, so only 0 to 255 arrives unchanged; the
// tests pass 1, 2, 3, 7 and the unknown id 9.
std::unique_ptr<cSocketMapperObject> MapperFor(int box)
{
    auto m = std::make_unique<cSocketMapperObject>();
    m->SetBoxId(UBYTE(box));
    return m;
}

// The cast has no range check, which lets the tests pass values beyond the name table, such as 47
// or 255.
eRoutingType K(int kind) { return eRoutingType(kind); }

QStringList Names(const std::vector<sSocketModelElement>& model)
{
    QStringList out;
    for (const sSocketModelElement& e : model)
        out << QString(e.mName);
    return out;
}

// Widens each mIndex to int so the result can be compared directly with the lists that Range
// builds.
QList<int> Indexes(const std::vector<sSocketModelElement>& model)
{
    QList<int> out;
    for (const sSocketModelElement& e : model)
        out << int(e.mIndex);
    return out;
}

// Both ends are included: Range(0, 15) yields 16 numbers. A last below first yields an empty list.
QList<int> Range(int first, int last)
{
    QList<int> out;
    for (int i = first; i <= last; ++i)
        out << i;
    return out;
}

}  // namespace

class tst_socketmodels : public QObject
{
    Q_OBJECT
private slots:
    void modelSizes()
    {
        cSocketMapperObject m;
        // Listed in the order of eSocketModel, so a model inserted in the enum needs its size
        // inserted at the same place. A missing value at the end becomes 0 and fails the size
        // check. The sizes agree with the per-box tests below: 12 + 4 = 16 for the DI-5 sinks and
        // 16 + 7 = 23 for its sources.
        const size_t sizes[cSocketMapperObject::MODEL_COUNT] = {16, 18,  20, 42, 23,  31, 39,  40, 128,
                                                                32, 128, 16, 59, 128, 32, 128, 16, 6};
        for (int i = 0; i < cSocketMapperObject::MODEL_COUNT; ++i)
        {
            const auto& model = m.SocketModel(cSocketMapperObject::eSocketModel(i));
            QCOMPARE(model.size(), sizes[i]);
            // Starting at 1 gives every entry a predecessor. The comparison is strict, so two
            // entries with the same mIndex fail as well as entries out of order.
            for (size_t p = 1; p < model.size(); ++p)
                QVERIFY(model[p - 1].mIndex < model[p].mIndex);  // socket order
        }
    }

    // Socket 48 comes directly after the numbered inputs, so pos48 equals inputs. Sockets 48 to 53
    // take six positions, which puts socket 58 at inputs + 6, for example 16 + 6 = 22.
    void sourceModelLocal_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<int>("inputs");
        QTest::addColumn<int>("pos48");
        QTest::addColumn<int>("pos58");
        QTest::newRow("DI-5") << 1 << 16 << 16 << 22;
        QTest::newRow("ZE-6") << 2 << 24 << 24 << 30;
        QTest::newRow("RO-7") << 3 << 32 << 32 << 38;
        QTest::newRow("KX-R") << 7 << 16 << 16 << 22;
    }
    void sourceModelLocal()
    {
        QFETCH(int, box);
        QFETCH(int, inputs);
        QFETCH(int, pos48);
        QFETCH(int, pos58);
        LogCapture log;
        auto m = MapperFor(box);
        const auto& model = *m->SourceModelLocal();
        QCOMPARE(int(model.size()), inputs + 7);
        // Socket numbers have gaps while positions do not. With 16 inputs, the 23 entries carry 0
        // to 15, 48 to 53 and 58, which is why a socket number cannot serve directly as a
        // position.
        QCOMPARE(Indexes(model), Range(0, inputs - 1) + Range(48, 53) + QList<int>({58}));
        QCOMPARE(Names(model).mid(inputs), QStringList({"ST1L", "ST1R", "ST2L", "ST2R", "ST3L", "ST3R", "Talk"}));
        // Labels count from one and sockets from zero: position 15 is labelled "16".
        QCOMPARE(QString(model[inputs - 1].mName), QString::number(inputs));
        for (const sSocketModelElement& e : model)
            QCOMPARE(e.mMono, e.mIndex == 58);
        QCOMPARE(int(m->SourceSocketReverseLookUp(K(1), 48)), pos48);
        QCOMPARE(int(m->SourceSocketReverseLookUp(K(1), 58)), pos58);
        QCOMPARE(int(m->SourceSocketReverseLookUp(K(1), 10)), 10);
        // Kind 3 is not searched in the local list: the socket number comes back as it is and
        // nothing is logged, even though 100 is beyond the 32 USB entries.
        QCOMPARE(int(m->SourceSocketReverseLookUp(K(3), 100)), 100);
        // This has to come before the next lookups, which log on purpose.
        QCOMPARE(log.lines().size(), 0);

        // Socket 54 is ST4L in the full local list, but none of these four boxes lists it. The
        // lookup logs once and returns the number it was given.
        QCOMPARE(int(m->SourceSocketReverseLookUp(K(1), 54)), 54);
        QCOMPARE(log.count("SourceSocketReverseLookUp Socket:54 not found!"), 1);
        QCOMPARE(int(m->SourceSocketReverseLookUp(K(1), 255)), 255);
        QCOMPARE(log.count("SourceSocketReverseLookUp Socket:255 not found!"), 1);
    }

    // A which of 0 asks for the socket's own name and 1 for the pair name; 2 gives an empty text.
    // Only the left socket of a stereo pair holds the pair name, so 49 has none, while the mono
    // Talk repeats its own name there.
    void sourceNameLocal_data()
    {
        QTest::addColumn<int>("socket");
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("text");
        QTest::newRow("talk name") << 58 << 0 << "Talk";
        QTest::newRow("talk pair") << 58 << 1 << "Talk";
        QTest::newRow("ST1R pair") << 49 << 1 << "";
        QTest::newRow("ST1R name") << 49 << 0 << "ST1R";
        QTest::newRow("ST1L pair") << 48 << 1 << "ST1";
        QTest::newRow("ST3L pair") << 52 << 1 << "ST3";
        QTest::newRow("input 1 pair") << 0 << 1 << "1/2";
        QTest::newRow("input 2 name") << 1 << 0 << "2";
        QTest::newRow("which 2") << 58 << 2 << "";
    }
    void sourceNameLocal()
    {
        QFETCH(int, socket);
        QFETCH(int, which);
        QFETCH(QString, text);
        // The text must be the same for each box although the position differs: socket 58 is at
        // position 22 for box 1 and at 38 for box 3.
        for (int box : {1, 2, 3, 7})
        {
            auto m = MapperFor(box);
            QCOMPARE(QString(m->SourceNameLocal(UBYTE(socket), UBYTE(which))), text);
        }
    }

    // A socket not listed falls back to its own number as position; past the
    // end of the model the answer is empty.
    void sourceNameLocalPastEnd()
    {
        LogCapture log;
        auto m = MapperFor(1);
        QCOMPARE(QString(m->SourceNameLocal(100, 0)), QString());
        QCOMPARE(log.count("SourceSocketReverseLookUp Socket:100 not found!"), 1);
        // Box 1 has 23 source entries, so 40 is neither a listed socket nor a position inside the
        // model.
        QCOMPARE(QString(m->SourceNameLocal(40, 0)), QString());
    }

    void sinkModelLocal_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<int>("outputs");
        QTest::newRow("DI-5") << 1 << 12;
        QTest::newRow("ZE-6") << 2 << 14;
        QTest::newRow("RO-7") << 3 << 16;
        QTest::newRow("KX-R") << 7 << 12;
    }
    void sinkModelLocal()
    {
        QFETCH(int, box);
        QFETCH(int, outputs);
        LogCapture log;
        auto m = MapperFor(box);
        const auto& model = *m->SinkModelLocal();
        QCOMPARE(int(model.size()), outputs + 4);
        // The four named outputs keep fixed socket numbers whatever the number of outputs. Sockets
        // 34 to 39, which the full sink list names ST2L to ST4R, are absent from these box models.
        QCOMPARE(Indexes(model), Range(0, outputs - 1) + QList<int>({32, 33, 40, 41}));
        QCOMPARE(Names(model).mid(outputs), QStringList({"A", "B", "AES L", "AES R"}));
        QCOMPARE(QString(model[outputs].mPairName), QStringLiteral("A/B"));
        QCOMPARE(QString(model[outputs + 2].mPairName), QStringLiteral("AES"));
        QCOMPARE(QString(model[outputs + 3].mPairName), QString());
        QCOMPARE(QString(model[0].mPairName), QStringLiteral("1/2"));
        // The left socket of the last numbered pair: with 12 outputs, position 10 must read
        // "11/12".
        QCOMPARE(QString(model[outputs - 2].mPairName), QStringLiteral("%1/%2").arg(outputs - 1).arg(outputs));
        for (const sSocketModelElement& e : model)
            QVERIFY(!e.mMono);
        QCOMPARE(log.lines().size(), 0);
    }

    void unexpectedBoxId()
    {
        LogCapture log;
        auto m = MapperFor(9);
        // Compares addresses, so the fallback has to return the mapper's own RO-7 model and not an
        // equal copy.
        QCOMPARE(m->SinkModelLocal(), &m->SocketModel(cSocketMapperObject::MODEL_SINK_LOCAL_RO7));
        QCOMPARE(log.count("SinkModelLocal Unexpected BoxId:9"), 1);
        QCOMPARE(m->SourceModelLocal(), &m->SocketModel(cSocketMapperObject::MODEL_SOURCE_LOCAL_RO7));
        QCOMPARE(log.count("SourceModelLocal Unexpected BoxId:9"), 1);
        // No model record: the search starts at position 0 of the RO-7 list.
        QCOMPARE(int(m->SourceSocketReverseLookUp(K(1), 48)), 32);
        // Local sockets of an unknown box use the RO-7 layout.
        QVERIFY(m->SourceSocketIsValid(K(1), 31));
        // Socket 15 is the last of the 16 numbered RO-7 outputs, as 31 is the last of its 32
        // inputs. Neither number is listed in the smaller DI-5 model.
        QVERIFY(m->SocketIsValid(K(26), 15));
    }

    // Here position selects an entry and index is the socket number expected in it. A position
    // past the end, or a kind without a model, gives a blank element: index 0, empty names and
    // mono true. Mono true therefore marks a real mono socket only when a name comes with it.
    void socketModelElement_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("pair");
        QTest::addColumn<bool>("mono");
        // The 40 LU entries carry socket numbers 20 to 59, so position 0 gives index 20 and
        // position 39 gives index 59.
        QTest::newRow("LU first") << 27 << 0 << 20 << "1"
                                  << "1" << false;
        QTest::newRow("LU last") << 27 << 39 << 59 << "40"
                                 << "40" << false;
        QTest::newRow("LU past end") << 27 << 40 << 0 << ""
                                     << "" << true;
        QTest::newRow("talkback bus") << 17 << 5 << 5 << "Talkback"
                                      << "" << false;
        QTest::newRow("PAFL L") << 17 << 0 << 0 << "PAFL L"
                                << "PAFL" << false;
        QTest::newRow("Listen L") << 17 << 2 << 2 << "Listen L"
                                  << "Listen" << false;
        QTest::newRow("Listen M") << 17 << 4 << 4 << "Listen M"
                                  << "" << false;
        QTest::newRow("monitor past end") << 17 << 6 << 0 << ""
                                          << "" << true;
        QTest::newRow("siggen") << 19 << 0 << 0 << ""
                                << "" << true;
        QTest::newRow("unassigned") << 0 << 0 << 0 << ""
                                    << "" << true;
        // Kind 1 is read from the full local list of 59 entries and not from the box's own list.
        // Talk is at position 58 here, while the DI-5 list has it at 22.
        QTest::newRow("local talk") << 1 << 58 << 58 << "Talk"
                                    << "Talk" << true;
        QTest::newRow("local ST4L") << 1 << 54 << 54 << "ST4L"
                                    << "ST4" << false;
        QTest::newRow("local ST5R") << 1 << 57 << 57 << "ST5R"
                                    << "" << false;
        QTest::newRow("local 48") << 1 << 47 << 47 << "48"
                                  << "" << false;
        QTest::newRow("local 47/48") << 1 << 46 << 46 << "47"
                                     << "47/48" << false;
        QTest::newRow("local past end") << 1 << 59 << 0 << ""
                                        << "" << true;
        QTest::newRow("local sink ST2L") << 26 << 34 << 34 << "ST2L"
                                         << "ST2" << false;
        QTest::newRow("local sink 32") << 26 << 31 << 31 << "32"
                                       << "" << false;
        QTest::newRow("local sink AES R") << 26 << 41 << 41 << "AES R"
                                          << "" << false;
        QTest::newRow("local sink past end") << 26 << 42 << 0 << ""
                                             << "" << true;
        QTest::newRow("link in 128") << 2 << 127 << 127 << "128"
                                     << "" << false;
        QTest::newRow("link in 127") << 2 << 126 << 126 << "127"
                                     << "127/128" << false;
        QTest::newRow("link in past end") << 2 << 128 << 0 << ""
                                          << "" << true;
        QTest::newRow("USB in 32") << 3 << 31 << 31 << "32"
                                   << "" << false;
        QTest::newRow("USB in past end") << 3 << 32 << 0 << ""
                                         << "" << true;
        // 65535 is the largest UWORD, so this row would catch a bounds check that wraps or turns
        // the position negative.
        QTest::newRow("IO in far past end") << 4 << 65535 << 0 << ""
                                            << "" << true;
        QTest::newRow("FX out 15") << 24 << 14 << 14 << "15"
                                   << "15/16" << false;
        // On these output kinds the pair name repeats the socket's own number, unlike link in 127,
        // whose pair name is "127/128".
        QTest::newRow("link out 128") << 28 << 127 << 127 << "128"
                                      << "128" << false;
        QTest::newRow("USB out 32") << 29 << 31 << 31 << "32"
                                    << "32" << false;
        QTest::newRow("IO out 1") << 30 << 0 << 0 << "1"
                                  << "1" << false;
        QTest::newRow("FX in 16") << 43 << 15 << 15 << "16"
                                  << "16" << false;
        QTest::newRow("FX in right") << 44 << 0 << 0 << ""
                                     << "" << true;
    }
    void socketModelElement()
    {
        QFETCH(int, kind);
        QFETCH(int, position);
        QFETCH(int, index);
        QFETCH(QString, name);
        QFETCH(QString, pair);
        QFETCH(bool, mono);
        LogCapture log;
        // One expected row serves all four boxes, which shows that this lookup does not depend on
        // the box id.
        for (int box : {1, 2, 3, 7})
        {
            auto m = MapperFor(box);
            const sSocketModelElement e = m->SocketModelElement(K(kind), UWORD(position));
            QCOMPARE(int(e.mIndex), index);
            QCOMPARE(QString(e.mName), name);
            QCOMPARE(QString(e.mPairName), pair);
            QCOMPARE(e.mMono, mono);
        }
        // A position past the end is an ordinary answer here and must not be logged, in contrast
        // to a failed reverse lookup.
        QCOMPARE(log.lines().size(), 0);
    }

    void allSinkLabels()
    {
        cSocketMapperObject m;
        // The lambda is called on the spot so that the finished list can be const. Its 32 numbers
        // and 10 names make the 42 entries of the full sink model, and each place equals the
        // socket number: A is at 32 and AES L at 40.
        const QStringList expected = []
        {
            QStringList l;
            for (int i = 1; i <= 32; ++i)
                l << QString::number(i);
            l << "A"
              << "B"
              << "ST2L"
              << "ST2R"
              << "ST3L"
              << "ST3R"
              << "ST4L"
              << "ST4R"
              << "AES L"
              << "AES R";
            return l;
        }();
        QCOMPARE(Names(m.SocketModel(cSocketMapperObject::MODEL_SINK_LOCAL_ALL)), expected);
    }

    // Port reports change the port maps, never the models.
    void modelsSurvivePortReports()
    {
        std::vector<UBYTE> payload(SOCKET_MAPPER_SYNC_REPLY_SIZE, 0);  // every port socket invalid
        cSocketMapperObject m;
        QVERIFY(m.ApplySyncReply(payload.data(), ULONG(payload.size())));
        // Proves that the reply took effect. Without this line, the size checks below would also
        // pass if the reply had been ignored.
        QVERIFY(!m.SourceSocketIsValid(K(2), 0));
        for (auto model : {cSocketMapperObject::MODEL_SOURCE_TOVEL, cSocketMapperObject::MODEL_SOURCE_IOPORT,
                           cSocketMapperObject::MODEL_SINK_TOVEL, cSocketMapperObject::MODEL_SINK_IOPORT})
            QCOMPARE(m.SocketModel(model).size(), size_t(128));
        QCOMPARE(QString(m.SocketModelElement(K(4), 127).mName), QStringLiteral("128"));
    }

    void routingNames_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("longName");
        QTest::addColumn<QString>("shortName");
        QTest::addColumn<QString>("tinyName");
        struct Row
        {
            const char* l;
            const char* s;
            const char* t;
        };
        // The row number is the routing type, so rows must stay in enum order. Types 38 to 42, 45
        // and 46 are inside the table but have empty names. Types 43 and 44 use "FX Unit" as tiny
        // name, whereas 22 to 25 use "FXUnit".
        const Row rows[47] = {
            {"Unassigned", "Unassigned", "N/A"},
            {"Local Socket", "Local", "Local"},
            {"Tovel Socket", "Tovel", "Tovel"},
            {"USB Port", "USB", "USB"},
            {"IO Port", "IO Port", "IOPort"},
            {"Insert Send", "InsSend", "InsSnd"},
            {"Insert Send", "InsSend", "InsSnd"},
            {"Mix Send One", "MixSnd1", "MixSnd"},
            {"Mix Send One", "MixSnd1", "MixSnd"},
            {"Mix Send Two", "MixSnd2", "MixSnd"},
            {"Mix Send Two", "MixSnd2", "MixSnd"},
            {"Mix Send Three", "MixSnd3", "MixSnd"},
            {"Mix Send Three", "MixSnd3", "MixSnd"},
            {"Mix Send Four", "MixSnd4", "MixSnd"},
            {"Mix Send Four", "MixSnd4", "MixSnd"},
            {"Input Direct", "IPDirect", "IPDrct"},
            {"Input Direct", "IPDirect", "IPDrct"},
            {"Left PAFL", "L.PAFL", "L.PAFL"},
            {"Right PAFL", "R.PAFL", "R.PAFL"},
            {"Signal Generator", "SigGen", "SigGen"},
            {"Talkback", "Talk", "Talk"},
            {"Mixer Mix", "M.Mix", "M.Mix"},
            {"FX Unit", "FX Unit", "FXUnit"},
            {"FX Unit", "FX Unit", "FXUnit"},
            {"FX Unit", "FX Unit", "FXUnit"},
            {"FX Unit", "FX Unit", "FXUnit"},
            {"Local Socket", "Local", "Local"},
            {"LU Socket", "LU", "LU"},
            {"Tovel Socket", "Tovel", "Tovel"},
            {"USB Port", "USB", "USB"},
            {"IO Port", "IO Port", "IOPort"},
            {"Mix Source", "Mix Src", "MixSrc"},
            {"Ch Source", "Ch Src", "ChSrc"},
            {"Ch Insert Rtn", "ChInsRtn", "InsRtn"},
            {"Gate SC Left", "GateSCL", "GateSC"},
            {"Gate SC Right", "GateSCR", "GateSC"},
            {"Comp SC Left", "CompSCL", "CompSC"},
            {"Comp SC Right", "CompSCR", "CompSC"},
            {"", "", ""},
            {"", "", ""},
            {"", "", ""},
            {"", "", ""},
            {"", "", ""},
            {"FX Unit", "FX Unit", "FX Unit"},
            {"FX Unit", "FX Unit", "FX Unit"},
            {"", "", ""},
            {"", "", ""},
        };
        for (int t = 0; t < 47; ++t)
            QTest::addRow("%d", t) << t << rows[t].l << rows[t].s << rows[t].t;
    }
    void routingNames()
    {
        QFETCH(int, type);
        QFETCH(QString, longName);
        QFETCH(QString, shortName);
        QFETCH(QString, tinyName);
        LogCapture log;
        QCOMPARE(QString(RoutingTypeLongName(K(type))), longName);
        QCOMPARE(QString(RoutingTypeShortName(K(type))), shortName);
        QCOMPARE(QString(RoutingTypeTinyName(K(type))), tinyName);
        QCOMPARE(QString(RoutingDispName(K(type)).mLongName), longName);
        // Also holds for the types with empty names: they are known to the table, so an empty
        // answer is not reported as an error.
        QCOMPARE(log.lines().size(), 0);
    }

    // 47 is the first value after the table and 255 the largest a byte can hold.
    void routingNamesOutOfRange_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("47") << 47;
        QTest::newRow("48") << 48;
        QTest::newRow("255") << 255;
    }
    void routingNamesOutOfRange()
    {
        QFETCH(int, type);
        LogCapture log;
        QCOMPARE(QString(RoutingTypeLongName(K(type))), QString());
        QCOMPARE(QString(RoutingTypeShortName(K(type))), QString());
        QCOMPARE(QString(RoutingTypeTinyName(K(type))), QString());
        // Each of the three name functions reports the bad type once under the name
        // RoutingDispName, which makes three lines.
        QCOMPARE(log.count("RoutingDispName Unexpected Type"), 3);
    }

    void socketSourceTypes()
    {
        // Runs through every byte value, so a type wrongly accepted outside the table would show
        // up as well.
        for (int t = 0; t < 256; ++t)
            QCOMPARE(IsSocketSourceType(K(t)), t == 1 || t == 2 || t == 3 || t == 4 || t == 24);
        const ULONG* ext = ExtInSourceTypes();
        // Order matters, because the next line relies on type 19 being at place 5. This list is
        // not the set tested above: it includes 0 and 19, which IsSocketSourceType rejects, and
        // leaves out 24, which it accepts.
        QCOMPARE(QList<ULONG>(ext, ext + EXT_IN_SOURCE_TYPE_COUNT), QList<ULONG>({0, 1, 2, 3, 4, 19}));
        QCOMPARE(QString(RoutingTypeLongName(K(ext[5]))), QStringLiteral("Signal Generator"));
    }
};

// The class with Q_OBJECT is defined in this .cpp file, so its generated meta-object code is
// included after the class.
QTEST_MAIN(tst_socketmodels)
#include "tst_socketmodels.moc"
