// The send lists of every audio channel and the source lists of every matrix
// on the RO-7 standard configuration (4 groups, 8 aux mixes, 4 FX sends, 3
// matrices): which packages each kind gets and with which controls, the
// order of the lists, retargeting in place (kept objects, kept inform index)
// and the rebuild on a new aux count.
#include <QSignalSpy>
#include <QtTest>

#include "sendsfixture.h"

namespace
{
// "mixNumber:assign level prepost" per package of a list.
QStringList Describe(const tRoutingPackageList* list)
{
    QStringList out;
    for (const cRoutingDriverPackage* p : list->items())
        out << QStringLiteral("%1:%2%3%4")
                   .arg(p->mix()->channelIndex() - 72)
                   .arg(p->hasAssign() ? "a" : "-")
                   .arg(p->hasLevel() ? "l" : "-")
                   .arg(p->hasPrePost() ? "p" : "-");
    return out;
}
}  // namespace

class tst_sendpackages : public QObject
{
    Q_OBJECT

    QTemporaryDir mStore;
    std::unique_ptr<SendsBench> mBench;

private slots:
    void init() { mBench = std::make_unique<SendsBench>(mStore, "tst_sendpackages"); }
    void cleanup() { mBench.reset(); }

    void listsOfEachKind_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("lr");
        QTest::addColumn<QStringList>("mixes");
        QTest::addColumn<QStringList>("fx");
        QTest::addColumn<QStringList>("matrices");
        const QStringList auxes = {"16:alp", "17:alp", "18:alp", "19:alp", "20:alp", "21:alp", "22:alp", "23:alp"};
        const QStringList fx = {"35:alp", "36:alp", "37:alp", "38:alp"};
        // The three configured (stereo) matrices only, as the meters show
        // them: not the three entries the channel table keeps after them.
        const QStringList matrices = {"43:alp", "44:alp", "45:alp"};
        QTest::newRow("input") << int(cChannel::INPUT) << QStringList{"32:al-"}
                               << auxes + QStringList{"0:a--", "1:a--", "2:a--", "3:a--"} << fx << QStringList();
        QTest::newRow("group") << int(cChannel::GROUP) << QStringList{"32:al-"} << auxes << fx << matrices;
        QTest::newRow("aux") << int(cChannel::AUX) << QStringList() << QStringList() << QStringList() << matrices;
        QTest::newRow("main") << int(cChannel::MAIN_LR) << QStringList() << QStringList() << QStringList() << matrices;
    }
    void listsOfEachKind()
    {
        QFETCH(int, type);
        QFETCH(QStringList, lr);
        QFETCH(QStringList, mixes);
        QFETCH(QStringList, fx);
        QFETCH(QStringList, matrices);
        const cRoutingChannelSendDriverHolder* sends = mBench->Sends(cChannel::eUIChannelType(type), 1);
        QVERIFY(sends != nullptr);
        QCOMPARE(Describe(sends->lrSendList()), lr);
        QCOMPARE(Describe(sends->mixSendList()), mixes);
        QCOMPARE(Describe(sends->fxSendList()), fx);
        QCOMPARE(Describe(sends->matrixSendList()), matrices);
        // All of them: Main LR, aux mixes, groups, FX sends, matrices.
        QCOMPARE(Describe(sends->allSendList()), Describe(sends->lrSendList()) + Describe(sends->mixSendList()) +
                                                     Describe(sends->fxSendList()) + Describe(sends->matrixSendList()));
        QVERIFY(mBench->Sources(1) != nullptr);
    }

    void movingKeepsEveryPackageAndItsMixInform()
    {
        cRoutingChannelSendDriverHolder* sends = mBench->Sends(cChannel::INPUT, 1);
        const QList<cRoutingDriverPackage*> before = sends->allSendList()->items();
        cRoutingDriverPackage* aux1 = sends->mixSendList()->items().at(0);
        const cParamDriver* level = aux1->levelDriver();
        QSignalSpy rows(sends->allSendList(), &QAbstractItemModel::rowsRemoved);
        QSignalSpy driverSignals(aux1, &cRoutingDriverPackage::levelDriverChanged);
        // Input 2's send to aux 1 differs in the mirror.
        mBench->FromConsole(DEST_MIXER, 14, 1, 16, 0x5000);
        {
            cCMNetLocker lock;
            sends->UpdateDrivers(mBench->Audio(cChannel::INPUT, 2));
        }
        QCOMPARE(sends->allSendList()->items(), before);
        QCOMPARE(rows.count(), 0);
        QCOMPARE(aux1->levelDriver(), level);
        QCOMPARE(driverSignals.count(), 0);
        QCOMPARE(aux1->channel(), static_cast<cChannel*>(mBench->Audio(cChannel::INPUT, 2)));
        QCOMPARE(int(aux1->levelDriver()->value()), 0x5000);
        // Informed by the mix number (aux 1 is 16) after the move as at
        // creation, so a paste of aux 1's sends still refreshes it.
        for (const cParamDriverBase* d : {static_cast<const cParamDriverBase*>(aux1->levelDriver()),
                                          static_cast<const cParamDriverBase*>(aux1->assignDriver()),
                                          static_cast<const cParamDriverBase*>(aux1->levelCCDriver())})
        {
            QCOMPARE(int(d->GetInformIndex()), 16);
            QVERIFY(d->IsRegistered({sDriverRegistration::kOneChannel, DEST_REGISTRY, 5, 16}));
        }
        // A paste of aux 1's sends written into the mirror and announced.
        {
            cCMNetLocker lock;
            mBench->hub->Live().sends[1][16].level = 0x6000;
            cCMNetMessage paste = Param7(DEST_REGISTRY, 5, 0, 0, 0);
            mBench->hub->Recipient(DEST_REGISTRY)->InformListeners(5, 16, paste, nullptr);
        }
        QCOMPARE(int(aux1->levelDriver()->value()), 0x6000);
    }

    void samePairTwiceDoesNothing()
    {
        cRoutingDriverPackage* p = mBench->Sends(cChannel::INPUT, 1)->mixSendList()->items().at(0);
        QSignalSpy channel(p, &cRoutingDriverPackage::channelChanged);
        QSignalSpy level(p, &cRoutingDriverPackage::hasLevelChanged);
        cCMNetLocker lock;
        cChannel* input2 = mBench->Audio(cChannel::INPUT, 2);
        cChannel* aux1 = mBench->Audio(cChannel::AUX, 1);
        p->SetChannelAndMix(input2, aux1);
        QCOMPARE(channel.count(), 1);
        // The table changes in between (aux 1 no mix any more): no re-read.
        gChannelTable[88].type = CH_TYPE_INVALID;
        p->SetChannelAndMix(input2, aux1);
        RebuildChannelTable(mBench->hub->Live());
        QCOMPARE(channel.count(), 1);
        QCOMPARE(level.count(), 0);
        QVERIFY(p->hasLevel());
    }

    void levelWriteFrame()
    {
        cRoutingDriverPackage* p = mBench->Sends(cChannel::INPUT, 1)->mixSendList()->items().at(0);
        mBench->Sent();
        p->levelDriver()->setValue(0x1234);
        mBench->hub->TickA();
        QCOMPARE(mBench->Sent(), QStringList{"F7 07 07 0E 00 10 34 12"});
    }

    void configurationChanges()
    {
        cRoutingChannelSendDriverHolder* sends = mBench->Sends(cChannel::INPUT, 1);
        cMatrixSourceDriverHolder* sources = mBench->Sources(1);
        QSignalSpy mixRows(sends->mixSendList(), &QAbstractItemModel::rowsInserted);
        QSignalSpy allRows(sends->allSendList(), &QAbstractItemModel::rowsRemoved);
        QSignalSpy sourceRows(sources->matrixSourceList(), &QAbstractItemModel::rowsInserted);
        // Inputs 3/4 linked: every count stays, nothing is rebuilt.
        mBench->hub->Live().mixerConfig.stereo[0] ^= 0x2;
        mBench->AnnounceConfig();
        QCOMPARE(mixRows.count(), 0);
        QCOMPARE(allRows.count(), 0);
        QCOMPARE(sourceRows.count(), 0);
        // Six aux mixes: the mix list and the whole list are rebuilt; the
        // matrix lists its new sources (six aux mixes, four groups).
        mBench->hub->Live().mixerConfig.config[MIXCFG_AUXES] = 6;
        mBench->AnnounceConfig();
        QCOMPARE(mixRows.count(), 1);
        QCOMPARE(allRows.count(), 1);
        QCOMPARE(sends->mixSendList()->count(), 10);
        QCOMPARE(sends->allSendList()->count(), 1 + 10 + 4);
        QCOMPARE(sourceRows.count(), 1);
        QStringList names;
        for (const cRoutingDriverPackage* p : sources->matrixSourceList()->items())
            names << p->channel()->designator();
        QCOMPARE(names.size(), 10);
        QCOMPARE(Describe(sources->matrixSourceList()).first(), QStringLiteral("43:alp"));
        QCOMPARE(sources->matrixMainLR()->channel(), static_cast<cChannel*>(mBench->channels->mainLRChannel()));
    }
};

QTEST_GUILESS_MAIN(tst_sendpackages)
#include "tst_sendpackages.moc"
