// The system factory: the console system as start-up builds it.
#include "app/shell/cmnetsystemfactory.h"
#include "app/shell/qtboxinfo.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "drivers/responders/libraryresponder.h"
#include "drivers/responders/processingresponders.h"
#include "drivers/responders/responderhub.h"
#include "drivers/responders/sceneresponder.h"
#include "mirror/channels/channeltable.h"
#include "mirror/family/kxcmnet2system.h"
#include "mirror/recipients/scenes/scenemanagerrecipient.h"
#include "mirror/state/scene.h"
#include "protocol/core/endpoint.h"
#include "protocol/net/networkconnection.h"
#include "protocol/wire/destinations.h"
#include "support/logcapture.h"

namespace
{
// Gives an empty array when the resource cannot be opened. The callers check the size first, so a
// missing file fails there and not in a later comparison.
QByteArray Resource(const char* name)
{
    QFile f(QString(":/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Copies the full 131072 bytes, so the scene's image must be at least that long.
QByteArray ImageOf(const cScene& scene) { return QByteArray(reinterpret_cast<const char*>(scene.Image()), 131072); }

struct ChannelRow
{
    int type;
    bool stereo;
    bool operator==(const ChannelRow& o) const { return type == o.type && stereo == o.stereo; }
};

// Takes a snapshot by value of the process-wide channel table. It stays valid after
// ResetChannelTable, which lets a test compare the table before and after a rebuild.
QList<ChannelRow> ChannelTable()
{
    QList<ChannelRow> rows;
    for (unsigned ch = 0; ch < 128; ++ch)
        rows.append({int(ChannelType(ch)), ChannelIsStereo(ch)});
    return rows;
}
}  // namespace

class tst_cmnetsystem : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void hubIsTheProcessHub();
    void channelTableFromTheRO7Template();
    void boxInfoSignals();
    void defaultStates_data();
    void defaultStates();
    void responders();

private:
    cCMNetSystem* mHub = nullptr;
    // Log lines from building the hub, kept after the capture has ended so that a later test can
    // look for errors in them.
    QStringList mLog;
};

void tst_cmnetsystem::initTestCase()
{
    // Starts from a reset table, so that the rows read later come from CreateCMNetSystem.
    ResetChannelTable();
    LogCapture log;
    mHub = CreateCMNetSystem();
    mLog = log.lines();
    QVERIFY(mHub != nullptr);
}

// The connection goes before the hub it came with, and the process-wide pointer is cleared after
// the delete so that it does not dangle.
void tst_cmnetsystem::cleanupTestCase()
{
    cNetworkConnection::DeleteInstance();
    CMNetSetNetworkFactory(nullptr);
    delete mHub;
    CMNetSetSystem(nullptr);
    ResetChannelTable();
}

void tst_cmnetsystem::hubIsTheProcessHub()
{
    QVERIFY(dynamic_cast<cKXCMNet2System*>(mHub) != nullptr);
    QCOMPARE(gCMNetSystem, mHub);
    // The hub is its own recipient for the registry destination. The cast gives both sides the
    // same pointer type and applies any base-class offset.
    QCOMPARE(mHub->mRecipients[DEST_REGISTRY], static_cast<cRecipientBase*>(mHub));
    // The network connection singleton came with the hub.
    QVERIFY(cNetworkConnection::Existing() != nullptr);
    // Built quietly: every template loaded, every default state in place.
    QVERIFY2(mLog.filter("ERROR").isEmpty(), qPrintable(mLog.join('\n')));
}

void tst_cmnetsystem::channelTableFromTheRO7Template()
{
    // Must be taken before the reset below, because it is the only record of what start-up built.
    const QList<ChannelRow> built = ChannelTable();
    cScene ro7;
    const QByteArray image = Resource("KX7.DAT");
    QCOMPARE(image.size(), 131072);
    QVERIFY(ro7.LoadImage(reinterpret_cast<const UBYTE*>(image.constData()), size_t(image.size()), true));
    // Clears the rows from start-up, so that a match can only come from the rebuild.
    ResetChannelTable();
    RebuildChannelTable(ro7.Data());
    QVERIFY(built == ChannelTable());
}

void tst_cmnetsystem::boxInfoSignals()
{
    auto* boxInfo = dynamic_cast<cQtBoxInfo*>(mHub->mBoxInfo);
    QVERIFY(boxInfo != nullptr);
    QCOMPARE(boxInfo->parent(), nullptr);
    QSignalSpy changed(boxInfo, &cQtBoxInfo::BoxInfoChanged);
    QSignalSpy pending(boxInfo, &cQtBoxInfo::PendingBoxInfoChanged);

    // Through the record's own notices, as the mirror calls them.
    cBoxInfo* record = boxInfo;
    record->SetBoxInfo(BOX_TYPE_ZE6, 1, 6, 2, 4711, 0);
    // The two notices stay separate: SetBoxInfo raises only the changed signal, and the pending
    // call raises only the other. The counts go from 1 and 0 to 1 and 1, and the next SetBoxInfo
    // brings the first to 2.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(pending.count(), 0);
    QCOMPARE(int(record->GetModelIndex()), 2);
    record->PendingBoxInfoChanged();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(pending.count(), 1);
    record->SetBoxInfo(BOX_TYPE_RO7, 1, 6, 0, 0, 0);
    QCOMPARE(changed.count(), 2);
}

// Qt Test pairs this with defaultStates by the _data suffix and runs that test once for each row.
// The column names and types must match its QFETCH lines.
void tst_cmnetsystem::defaultStates_data()
{
    QTest::addColumn<int>("boxId");
    QTest::addColumn<QString>("resource");
    QTest::newRow("KX-R") << 7 << "KXR.DAT";
    QTest::newRow("DI-5") << 1 << "KX5.DAT";
    QTest::newRow("ZE-6") << 2 << "KX6.DAT";
    QTest::newRow("RO-7") << 3 << "KX7.DAT";
    // Every other id has the RO-7 image.
    QTest::newRow("4") << 4 << "KX7.DAT";
    QTest::newRow("0") << 0 << "KX7.DAT";
    QTest::newRow("6") << 6 << "KX7.DAT";
    QTest::newRow("8") << 8 << "KX7.DAT";
}

void tst_cmnetsystem::defaultStates()
{
    QFETCH(int, boxId);
    QFETCH(QString, resource);
    auto* scenes = dynamic_cast<cSceneManagerRecipient*>(mHub->mRecipients[DEST_SCENEMANAGER]);
    QVERIFY(scenes != nullptr);
    // For row "4" this must return a scene whose image equals KX7.DAT, the same bytes as for id 3.
    cScene* scene = scenes->DefaultSceneForBox(boxId);
    QVERIFY(scene != nullptr);
    const QByteArray expected = Resource(qPrintable(resource));
    // Rules out a missing resource before the images are compared byte for byte.
    QCOMPARE(expected.size(), 131072);
    QVERIFY(ImageOf(*scene) == expected);
    // Each model keeps a scene of its own.
    if (boxId == 1 || boxId == 2 || boxId == 7)
        QVERIFY(scene != scenes->DefaultSceneForBox(3));
}

void tst_cmnetsystem::responders()
{
    auto* responders = dynamic_cast<cKXMessageResponder*>(mHub->mResponderHub.get());
    QVERIFY(responders != nullptr);
    int count = 0;
    // Walks every destination slot and counts the filled ones. The total catches a responder
    // beyond the types looked up below, which those lookups alone would not notice.
    for (int dest = 0; dest < kRegistryDestCount; ++dest)
        count += responders->Responder(UBYTE(dest)) ? 1 : 0;
    QCOMPARE(count, 12);
    // The argument is a null pointer used only for its type, which decltype turns into the cast
    // target. An empty slot is harmless, since dynamic_cast of a null pointer gives null.
    const auto has = [&](auto* typed, const char* name)
    {
        Q_UNUSED(typed);
        for (int dest = 0; dest < kRegistryDestCount; ++dest)
            if (dynamic_cast<decltype(typed)>(responders->Responder(UBYTE(dest))))
                return true;
        // Names the absent type in the test output before the check fails.
        qWarning("missing %s", name);
        return false;
    };
    QVERIFY(has(static_cast<cCompResponder*>(nullptr), "cCompResponder"));
    QVERIFY(has(static_cast<cGateResponder*>(nullptr), "cGateResponder"));
    QVERIFY(has(static_cast<cNameAndColourResponder*>(nullptr), "cNameAndColourResponder"));
    QVERIFY(has(static_cast<cCopyPasteResetResponder*>(nullptr), "cCopyPasteResetResponder"));
    QVERIFY(has(static_cast<cMixerConfigResponder*>(nullptr), "cMixerConfigResponder"));
    QVERIFY(has(static_cast<cMixerResponder*>(nullptr), "cMixerResponder"));
    QVERIFY(has(static_cast<cSceneManagerResponder*>(nullptr), "cSceneManagerResponder"));
    QVERIFY(has(static_cast<cLibraryManagerResponder*>(nullptr), "cLibraryManagerResponder"));
    QVERIFY(has(static_cast<cFXResponder*>(nullptr), "cFXResponder"));
    QVERIFY(has(static_cast<cMonitorResponder*>(nullptr), "cMonitorResponder"));
    QVERIFY(has(static_cast<cInsertResponder*>(nullptr), "cInsertResponder"));
    QVERIFY(has(static_cast<cRTAResponder*>(nullptr), "cRTAResponder"));
    // Has to pass before element 0 is read; a failing QCOMPARE leaves the function.
    QCOMPARE(responders->FilteredResponders().size(), size_t(1));
    QVERIFY(dynamic_cast<cGangManagerFilteredResponder*>(responders->FilteredResponders()[0]) != nullptr);
}

// A core application without a GUI is enough here, as no window or QML is created.
QTEST_GUILESS_MAIN(tst_cmnetsystem)
#include "tst_cmnetsystem.moc"
