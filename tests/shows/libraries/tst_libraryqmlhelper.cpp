// The library QML helper: one table over processing type, channel kind,
// channel option and page (library type, models, tabs, recall options); the
// channel argument of every request; the last selection; and offline end to
// end through the responders: store, list, recall onto another input, delete.
#include <QColor>
#include <QSignalSpy>
#include <QTest>
#include <cstring>
#include <limits>
#include <memory>

#include "channels/strips/channel.h"
#include "libraryfixture.h"
#include "services/gui/menumanager.h"
#include "support/logcapture.h"

namespace
{
// Stands in the table's `kind` column for "no channel"; Channel() turns it into a null pointer.
// The other kinds in that column are cChannel's own type values.
enum eKind
{
    kNone = -1
};
// Maps a missing model to the text "null", so one string column can expect either a model's name
// or no model at all.
QString NameOf(const cMenuModel* model) { return model ? model->modelName() : QString("null"); }

// Flattens a tab model to "first|second" for the tabs column. Only items 0 and 1 are read, so a
// non-null model must hold both, and a third tab would go unnoticed.
QString Tabs(const cMenuModel* model)
{
    if (!model)
        return "null";
    return model->ItemAt(0)->buttonText() + '|' + model->ItemAt(1)->buttonText();
}
}  // namespace

class tst_libraryqmlhelper : public QObject
{
    Q_OBJECT

    std::unique_ptr<LibraryFixture> f;
    // Owns the strips that Channel() hands out as raw pointers. Each strip is its own heap object,
    // so those pointers stay good when the vector grows, until cleanup().
    std::vector<std::unique_ptr<cChannel>> mChannels;

    // A strip of that kind: input 3, FX return 3, aux 2, group 1, matrix 1,
    // Main LR, FX send 3, DCA 1.
    cChannel* Channel(int kind)
    {
        struct sStrip
        {
            // The strip's index counts across the console from 0, its number within its kind from
            // 1: input 3 is {2, 3}, aux 2 is {89, 2}.
            int index, number;
        };
        static const std::map<int, sStrip> strips = {
            {cChannel::INPUT, {2, 3}},     {cChannel::FX_RETURN, {66, 3}}, {cChannel::AUX, {89, 2}},
            {cChannel::GROUP, {72, 1}},    {cChannel::MATRIX, {115, 1}},   {cChannel::MAIN_LR, {104, 1}},
            {cChannel::FX_SEND, {109, 3}}, {cChannel::DCA, {0, 1}},
        };
        // Must come before the lookup: kNone has no entry in the map, and at() throws on a missing
        // key. A new kind in a data table needs an entry there too.
        if (kind == kNone)
            return nullptr;
        const sStrip s = strips.at(kind);
        mChannels.push_back(std::make_unique<cChannel>(nullptr, s.index, s.number, cChannel::eUIChannelType(kind), "Ch",
                                                       QColor(), QColor()));
        return mChannels.back().get();
    }

private slots:
    void initTestCase() { LibraryFixture::UsePrivateFolders(); }
    // Qt Test runs this before each data row as well as each plain test, so libraries, selections
    // and frames of one row can't leak into the next.
    void init() { f = std::make_unique<LibraryFixture>(); }
    void cleanup()
    {
        // The fixture goes first, so that its helper and manager are gone before the strips
        // Channel() made for them.
        f.reset();
        mChannels.clear();
    }

    void answers_data()
    {
        // The order and types of the columns must match the values streamed in each row below;
        // hence the int() around the enum values.
        QTest::addColumn<int>("proc");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("alt");
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("hasLibs");
        // Expected even where hasLibs is false: the DCA gate row still gets type 4 and the routing
        // row type 5.
        QTest::addColumn<int>("libType");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("typeModel");
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("tabs");
        const int P = cMenuManager::Processing;
        using T = cProcessingType;
        using C = cChannel;
        using H = cKXLibraryQmlHelper;
        // clang-format off
        QTest::newRow("input CHANNEL")   << int(T::CHANNEL) << int(C::INPUT) << false << P << true << 3 << "Preamp Model" << "null" << int(H::LFNullFilter) << "Input Channel|Preamp Model";
        // The alt option outranks the processing type: GATE here gives the channel library, type
        // 1, with the channel filter and no tabs, not the gate's type 4.
        QTest::newRow("input alt")       << int(T::GATE) << int(C::INPUT) << true << P << true << 1 << "Input Channel" << "null" << int(H::LFChannelFilter) << "null";
        QTest::newRow("input GATE")      << int(T::GATE) << int(C::INPUT) << false << P << true << 4 << "Gate" << "null" << int(H::LFNullFilter) << "Input Channel|Gate";
        QTest::newRow("input PEQ")       << int(T::PEQ) << int(C::INPUT) << false << P << true << 5 << "Parametric EQ" << "null" << int(H::LFPEQFilter) << "Input Channel|Parametric EQ";
        QTest::newRow("input COMP")      << int(T::COMPRESSOR) << int(C::INPUT) << false << P << true << 7 << "Compressor" << "null" << int(H::LFNullFilter) << "Input Channel|Compressor";
        QTest::newRow("input GEQ")       << int(T::GEQ) << int(C::INPUT) << false << P << true << 6 << "Graphic EQ" << "null" << int(H::LFNullFilter) << "Input Channel|Graphic EQ";
        QTest::newRow("input INSERT")    << int(T::INSERT) << int(C::INPUT) << false << P << false << 0 << "null" << "null" << int(H::LFNullFilter) << "null";
        QTest::newRow("input HPF")       << int(T::HPF) << int(C::INPUT) << false << P << false << 0 << "null" << "null" << int(H::LFNullFilter) << "null";
        QTest::newRow("aux CHANNEL")     << int(T::CHANNEL) << int(C::AUX) << false << P << true << 2 << "Mix Channel" << "null" << int(H::LFChannelFilter) << "null";
        // The PEQ filter belongs to inputs alone in this table: an aux with the same library type
        // 5 gets the null filter, and its first tab is the mix channel's.
        QTest::newRow("aux PEQ")         << int(T::PEQ) << int(C::AUX) << false << P << true << 5 << "Parametric EQ" << "null" << int(H::LFNullFilter) << "Mix Channel|Parametric EQ";
        QTest::newRow("group alt")       << int(T::PEQ) << int(C::GROUP) << true << P << true << 2 << "Mix Channel" << "null" << int(H::LFChannelFilter) << "null";
        QTest::newRow("matrix COMP")     << int(T::COMPRESSOR) << int(C::MATRIX) << false << P << true << 7 << "Compressor" << "null" << int(H::LFNullFilter) << "Mix Channel|Compressor";
        QTest::newRow("main CHANNEL")    << int(T::CHANNEL) << int(C::MAIN_LR) << false << P << true << 2 << "Mix Channel" << "null" << int(H::LFChannelFilter) << "null";
        // Type 8 gives no model directly; the page gets a type model instead, which is why `model`
        // is "null" and `typeModel` is not.
        QTest::newRow("FX ret CHANNEL")  << int(T::CHANNEL) << int(C::FX_RETURN) << false << P << true << 8 << "null" << "FX Library" << int(H::LFNullFilter) << "null";
        QTest::newRow("FX send CHANNEL") << int(T::CHANNEL) << int(C::FX_SEND) << false << P << true << 8 << "null" << "FX Library" << int(H::LFNullFilter) << "null";
        // With alt the library type drops to 0 while the type model stays. hasLibs() isn't given
        // alt, so its answer is that of the row without it.
        QTest::newRow("FX ret alt")      << int(T::CHANNEL) << int(C::FX_RETURN) << true << P << true << 0 << "null" << "FX Library" << int(H::LFNullFilter) << "null";
        QTest::newRow("FX ret PEQ")      << int(T::PEQ) << int(C::FX_RETURN) << false << P << true << 5 << "Parametric EQ" << "null" << int(H::LFNullFilter) << "null";
        // The type follows from GATE alone, but the channel kind rules out a model. ioPatchPage()
        // shows the lookup that skips this test.
        QTest::newRow("DCA GATE")        << int(T::GATE) << int(C::DCA) << false << P << false << 4 << "null" << "null" << int(H::LFNullFilter) << "null";
        QTest::newRow("no channel")      << int(T::PEQ) << int(kNone) << false << P << false << 0 << "null" << "null" << int(H::LFNullFilter) << "null";
        // The page switches off libraries, model and tabs, yet type and filter are still answered
        // as on the Processing page.
        QTest::newRow("routing page")    << int(T::PEQ) << int(C::INPUT) << false << int(cMenuManager::Routing) << false << 5 << "null" << "null" << int(H::LFPEQFilter) << "null";
        // The IOPatch page with its flag false; ioPatchPage() covers the same page with the flag
        // true, where the type is 10 instead of 0.
        QTest::newRow("IOPatch, off")    << int(T::PEQ) << int(kNone) << false << int(cMenuManager::IOPatch) << false << 0 << "null" << "null" << int(H::LFNullFilter) << "null";
        // clang-format on
    }
    void answers()
    {
        QFETCH(int, proc);
        QFETCH(int, kind);
        QFETCH(bool, alt);
        QFETCH(int, page);
        QFETCH(bool, hasLibs);
        QFETCH(int, libType);
        QFETCH(QString, model);
        QFETCH(QString, typeModel);
        QFETCH(int, filter);
        QFETCH(QString, tabs);
        cChannel* channel = Channel(kind);
        cKXLibraryQmlHelper* h = f->helper;
        QCOMPARE(h->hasLibs(proc, page, false, channel), hasLibs);
        QCOMPARE(h->libraryTypeFromProcessingType(proc, page, channel, false, alt), libType);
        QCOMPARE(NameOf(h->modelForProcessingTypePageAndChannel(proc, page, channel, false, alt)), model);
        // The last argument asks for the user libraries' model, compared by pointer with the
        // manager's own. The `model` column decides whether there is one: the DCA gate row has
        // type 4 but must get null.
        QCOMPARE(h->modelForProcessingTypePageAndChannel(proc, page, channel, false, alt, true),
                 model == "null" ? nullptr : f->manager->ModelForLibType(libType, true));
        // Here alt comes before the fixed false, the reverse of the calls above. Both are bool, so
        // a swap would compile.
        QCOMPARE(NameOf(h->typeModelForProcessingTypeAndChannel(proc, page, channel, alt, false)), typeModel);
        QCOMPARE(h->filterTypeForTypePageAndChannel(proc, page, channel, false, alt), filter);
        QCOMPARE(Tabs(h->tabModel(page, proc, channel, alt)), tabs);
        // Worked out from the row rather than from a column: the routing row has an input too, but
        // must answer false because of its page.
        QCOMPARE(h->hasChannelInputOption(page, channel), page == cMenuManager::Processing && kind == cChannel::INPUT);
    }

    // The flag that answers() holds at false is true here. It selects the input patch library
    // whether or not a channel is given.
    void ioPatchPage()
    {
        cKXLibraryQmlHelper* h = f->helper;
        const int page = cMenuManager::IOPatch;
        QVERIFY(h->hasLibs(0, page, true, nullptr));
        QCOMPARE(h->libraryTypeFromProcessingType(0, page, nullptr, true, false), 10);
        QCOMPARE(h->modelForProcessingTypePageAndChannel(0, page, nullptr, true, false, true),
                 f->manager->ModelForLibType(10, true));
        QCOMPARE(NameOf(h->modelForProcessingTypePageAndChannel(0, page, nullptr, true, false)),
                 QString("Input Channel Patch"));
        QCOMPARE(h->filterTypeForTypePageAndChannel(0, page, Channel(cChannel::INPUT), true, false),
                 int(cKXLibraryQmlHelper::LFNullFilter));
        // Without the page and channel-type tests: a DCA's gate has the Gate model.
        QCOMPARE(h->modelForProcessingTypeAndChannel(cProcessingType::GATE, Channel(cChannel::DCA), false, true),
                 f->manager->ModelForLibType(4, true));
        // Skipping the page and channel-type tests doesn't lift the need for a channel.
        QVERIFY(!h->modelForProcessingTypeAndChannel(cProcessingType::GATE, nullptr, false));
        QVERIFY(h->isLibTypePEQ(5));
        QVERIFY(!h->isLibTypePEQ(4));
    }

    void requestsCarryTheChannelArgument_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("libType");
        QTest::addColumn<QString>("recall");
        QTest::addColumn<QString>("overwrite");
        // Without a channel only the input patch library (channel argument 0)
        // is recalled; any other is logged and nothing is sent.
        QTest::addColumn<QString>("recallWithoutChannel");
        // The last two bytes are the library, low byte first: 0C 00 is 12. The fifth is the
        // channel argument: 02 for FX return 3, its number less one, not its index 66 (42 in hex).
        QTest::newRow("factory FX 12 onto FX return 3") << int(cChannel::FX_RETURN) << 8 << "F7 04 04 0F 02 01 0C 00"
                                                        << "F7 04 04 1B 02 01 0C 00"
                                                        << "";
        QTest::newRow("PEQ onto input 3") << int(cChannel::INPUT) << 5 << "F7 04 04 0C 02 01 0C 00"
                                          << "F7 04 04 1B 02 01 0C 00"
                                          << "";
        // For a mix strip the channel argument is its index: aux 2 is 89, 59 in hex.
        QTest::newRow("mix channel onto aux 2") << int(cChannel::AUX) << 2 << "F7 04 04 0C 59 01 0C 00"
                                                << "F7 04 04 1B 59 01 0C 00"
                                                << "";
        // The argument stays 00 although input 3, index 2, is passed, so the recall without a
        // channel gives the same frame.
        QTest::newRow("input patch") << int(cChannel::INPUT) << 10 << "F7 04 04 15 00 01 0C 00"
                                     << "F7 04 04 1B 00 01 0C 00"
                                     << "F7 04 04 15 00 01 0C 00";
    }
    void requestsCarryTheChannelArgument()
    {
        QFETCH(int, kind);
        QFETCH(int, libType);
        QFETCH(QString, recall);
        QFETCH(QString, overwrite);
        QFETCH(QString, recallWithoutChannel);
        f->setMode(false, false);
        // Drops the frames left by the set-up, since the comparison at the end is of the whole
        // list.
        f->takeFrames();
        cChannel* channel = Channel(kind);
        f->helper->recallLibraryForChannel(12, libType, channel);
        f->helper->overwriteLibraryFromChannel(channel, libType, 12);
        f->helper->recallLibraryForChannel(12, libType, nullptr);
        f->tick();
        QStringList expected{recall, overwrite};
        // An empty column means no third frame. Appending it regardless would demand an empty one.
        if (!recallWithoutChannel.isEmpty())
            expected << recallWithoutChannel;
        QCOMPARE(f->takeFrames(), expected);
    }

    // A number, type or channel from QML outside its field of the message is
    // refused with a log: nothing is sent, never a request for the library
    // (or channel) the value would be cut to.
    void hostileNumbersSendNothing_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<int>("value");
        // 65536 is 0x10000, whose low 16 bits are 0, so a cut value would delete the first
        // library.
        QTest::newRow("delete 65536 (library 0 cut short)") << "delete" << 65536;
        QTest::newRow("delete -1") << "delete" << -1;
        // 65548 is 65536 + 12 and would be cut to library 12, a valid number.
        QTest::newRow("rename 65548") << "rename" << 65548;
        QTest::newRow("overwrite INT_MIN") << "overwrite" << std::numeric_limits<int>::min();
        QTest::newRow("recall 65548") << "recall" << 65548;
        QTest::newRow("recall -1") << "recall" << -1;
        // 261 is 256 + 5, so its low byte is the PEQ type.
        QTest::newRow("store type 261 (PEQ cut short)") << "store" << 261;
        QTest::newRow("recall type 261") << "recall type" << 261;
        // 258 is 256 + 2, so its low byte is the channel argument of input 3.
        QTest::newRow("recall channel 258") << "recall channel" << 258;
    }
    void hostileNumbersSendNothing()
    {
        QFETCH(QString, call);
        QFETCH(int, value);
        f->setMode(false, false);
        f->takeFrames();
        cChannel* channel = Channel(cChannel::INPUT);
        // Made after the mode change, so that only messages from the call under test are counted.
        LogCapture log;
        // The last branch takes any unmatched text, so a misspelt `call` would run as "recall
        // channel". That case goes to the manager directly because the helper takes a channel
        // pointer, not a number.
        if (call == "delete")
            f->helper->deleteLibrary(value);
        else if (call == "rename")
            QVERIFY(!f->helper->renameLibrary(value, "Name"));
        else if (call == "overwrite")
            f->helper->overwriteLibraryFromChannel(channel, LIB_TYPE_PEQ, value);
        else if (call == "recall")
            f->helper->recallLibraryForChannel(value, LIB_TYPE_PEQ, channel);
        else if (call == "store")
            QVERIFY(!f->helper->storeLibraryFromChannel(channel, value, "Name"));
        else if (call == "recall type")
            f->manager->recallLibrary(12, value, 2);
        else
            f->manager->recallLibrary(12, LIB_TYPE_PEQ, value);
        f->tick();
        QCOMPARE(f->takeFrames(), QStringList());
        // Exactly one message: a silent refusal fails, and so does one logged twice.
        QCOMPARE(log.count("refused"), 1);
    }

    void lastSelection()
    {
        cKXLibraryQmlHelper* h = f->helper;
        QSignalSpy user(h, &cKXLibraryQmlHelper::lastSelectedLibIsUserChanged);
        QSignalSpy index(h->lastUserLibSelection(), &cLibSelection::indexChanged);
        h->setlastSelectedLib(true, 8, 2, 5);
        h->setlastSelectedLib(false, 5, 0, 3);
        h->setlastSelectedLib(true, 8, 2, 5);
        // User and factory selections are separate objects, so the factory call between doesn't
        // disturb the user index. It goes from -1 to 5 once, and the repeated 5 raises no signal.
        QCOMPARE(index.count(), 1);
        QCOMPARE(h->lastFactoryLibSelection()->index(), 3);
        h->resetlastSelectedLib();
        // The reset clears both selections but leaves the user flag as it was; ResetSlot() is what
        // drops it.
        QVERIFY(h->lastSelectedLibIsUser());
        for (cLibSelection* s : {h->lastUserLibSelection(), h->lastFactoryLibSelection()})
            QVERIFY(s->type() == -1 && s->subType() == -1 && s->index() == -1);
        h->ResetSlot();
        QVERIFY(!h->lastSelectedLibIsUser());
        // The flag goes true, false, true with the three selections and false with ResetSlot(),
        // which makes four changes.
        QCOMPARE(user.count(), 4);
    }

    void offlineStoreRecallDelete()
    {
        f->setMode(true, false);
        sNVData& live = f->hub.Live();
        {
            // The lock covers just the direct access to the live state and is released before the
            // store and the tick.
            cCMNetLocker lock;
            for (int b = 0; b < 4; ++b)
            {
                // Each band gets its own values, gains 0x8100 to 0x8103 and frequencies 20000 to
                // 20300, so bands copied in the wrong order would show.
                live.channels[2].peq.bands[b].gain = UWORD(0x8100 + b);
                live.channels[2].peq.bands[b].freq = UWORD(20000 + 100 * b);
            }
            // Inputs 3 and 4 must differ beforehand, or their being equal after the recall would
            // prove nothing.
            QVERIFY(std::memcmp(&live.channels[2].peq, &live.channels[3].peq, sizeof(sNVPEQ)) != 0);
        }
        cChannel* input3 = Channel(cChannel::INPUT);
        cChannel input4(nullptr, 3, 4, cChannel::INPUT, "Ip", QColor(), QColor());
        QSignalSpy stored(f->manager.get(), &cLibraryManager::libraryStoreDoneSignal);
        QVERIFY(f->helper->storeLibraryFromChannel(input3, LIB_TYPE_PEQ, "Vox"));
        // The store is only a request so far; the library shows up in the models after the tick.
        QCOMPARE(f->manager->userLibModel()->items()->count(), 0);
        f->tick();
        QCOMPARE(stored.count(), 1);
        // The slot is wrapped as UWORD because the variants are compared with their types; 0 is
        // the first user slot.
        QCOMPARE(stored.at(0), (QVariantList{QVariant::fromValue(UWORD(0)), true, QString("Vox")}));
        // This pointer is used again after the delete, so the model must be updated in place
        // rather than replaced.
        const cMenuModel* peq = f->helper->modelForProcessingTypePageAndChannel(
            cProcessingType::PEQ, cMenuManager::Processing, input3, false, false, true);
        QCOMPARE(peq->items()->count(), 1);
        QCOMPARE(peq->ItemAt(0)->buttonText(), QString("Vox"));

        // The menu item's value is the library number to recall, as a page would pass it. The
        // closing true goes with a user library; the frame tests leave it out.
        f->helper->recallLibraryForChannel(peq->ItemAt(0)->value(), LIB_TYPE_PEQ, &input4, true);
        f->tick();
        {
            cCMNetLocker lock;
            QVERIFY(std::memcmp(&live.channels[2].peq, &live.channels[3].peq, sizeof(sNVPEQ)) == 0);
        }

        QSignalSpy cleared(f->manager.get(), &cLibraryManager::libraryClearSignal);
        f->helper->deleteLibrary(0);
        f->tick();
        QCOMPARE(cleared.count(), 1);
        // The delete has to reach three places: the stored slot, the PEQ model and the list of all
        // user libraries.
        QVERIFY(!f->slot(0).IsValid());
        QCOMPARE(peq->items()->count(), 0);
        QCOMPARE(f->manager->userLibModel()->items()->count(), 0);
    }
};

// Runs on a QCoreApplication, so no display is needed; QColor works without a GUI application.
QTEST_GUILESS_MAIN(tst_libraryqmlhelper)
#include "tst_libraryqmlhelper.moc"
