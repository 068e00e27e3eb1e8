// The static dummy parents: all eleven exist before main, and at exit one
// reports and deletes the drivers nobody deleted (run in a child process,
// whose exit is what is being tested).
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include <cstdio>
#include <cstring>

#include "drivers/core/dummyparent.h"
#include "drivers/core/paramdriverbase.h"
#include "support/driverfixture.h"

namespace
{
// Construction order of the statics is not main's business: this one is
// read before main runs.
const bool gParentsBeforeMain = gQtDevDriverDummyParent.objectName() == QStringLiteral("QtDevDriver");

// Says on standard output that it was deleted.
class cLoudChild : public QObject
{
public:
    explicit cLoudChild(QObject* parent) : QObject(parent) {}
    ~cLoudChild() override
    {
        std::printf("deleted %p\n", static_cast<void*>(this));
        std::fflush(stdout);
    }
};

// A driver with a QObject face, as the QML faces are.
class cFacedDriver : public QObject, public cParamDriverBase
{
public:
    explicit cFacedDriver(QObject* parent)
        : QObject(parent), cParamDriverBase(14, DEST_MIXER, 5, 32, 5, true, false, CMNET_OBJ_SCAN_ON_TICK)
    {
    }
};

int RunChild(const char* mode)
{
    if (std::strcmp(mode, "two") == 0)
    {
        for (int i = 0; i < 2; ++i)
        {
            auto* c = new cLoudChild(&gQtParamDummyParent);
            std::printf("child %p\n", static_cast<void*>(c));
        }
        std::fflush(stdout);
    }
    else if (std::strcmp(mode, "deleted") == 0)
    {
        delete new cLoudChild(&gQtCCDummyParent);
    }
    else if (std::strcmp(mode, "driver") == 0)
    {
        // A registered driver still alive at exit, its hub long gone.
        DriverFixture f;
        {
            cCMNetLocker lock;
            new cFacedDriver(&gChannelNameDummyParent);
        }
    }
    return 0;
}

QStringList RunChildProcess(const QString& mode, QProcess::ExitStatus* status = nullptr, int* code = nullptr)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), mode});
    child.waitForFinished(60000);
    if (status)
        *status = child.exitStatus();
    if (code)
        *code = child.exitCode();
    return QString::fromUtf8(child.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}
}  // namespace

class tst_dummyparent : public QObject
{
    Q_OBJECT

private slots:
    void elevenNamedParentsExistBeforeMain()
    {
        QVERIFY(gParentsBeforeMain);
        const cDummyParent* parents[] = {
            &gQtParamDummyParent,          &gQtCCDummyParent,           &gQtNonLinearCCDummyParent,
            &gQtWideValueDummyParent,      &gChannelNameDummyParent,    &gQtRoutingDriverDummyParent,
            &gQtNotifyDriverDummyParent,   &gMeteringDriverDummyParent, &gQtStereoUSBDriverDummyParent,
            &gQtMultiUSBDriverDummyParent, &gQtDevDriverDummyParent,
        };
        const QStringList names = {
            "QtParamDummyParent",
            "QtCCDummyParent",
            "QtNonLinearCCDummyParent",
            "QtWideValueDummyParent",
            "ChannelNameDummyParent",
            "QtRoutingDriverDummyParent",
            "QtNotifyDriver",
            "MeteringDriverDummyParent",
            "QtStereoUSBDriver",
            "QtMultiUSBDriver",
            "QtDevDriver",
        };
        for (int i = 0; i < 11; ++i)
        {
            QCOMPARE(parents[i]->objectName(), names[i]);
            QCOMPARE(parents[i]->parent(), nullptr);
            QVERIFY(parents[i]->children().isEmpty());
        }
    }

    void reportsAndDeletesUndeletedChildren()
    {
        QProcess::ExitStatus status;
        int code = -1;
        const QStringList out = RunChildProcess(QStringLiteral("two"), &status, &code);
        QCOMPARE(status, QProcess::NormalExit);
        QCOMPARE(code, 0);
        QCOMPARE(out.size(), 7);
        const QString a = out[0].mid(6), b = out[1].mid(6);
        QVERIFY(out[0].startsWith("child 0x") && out[1].startsWith("child 0x"));
        const QRegularExpression head(QStringLiteral(
            "^QtParamDummyParent 0x[0-9a-f]+::~cDummyParent - Child object should have already been deleted, "
            "children\\(\\)\\.count\\(\\) = 2$"));
        QVERIFY2(head.match(out[2]).hasMatch(), qPrintable(out[2]));
        QCOMPARE(out[3], "0) " + a);
        QCOMPARE(out[4], "1) " + b);
        QCOMPARE(QStringList({out[5], out[6]}), QStringList({"deleted " + a, "deleted " + b}));
    }

    void silentWithoutChildren()
    {
        QProcess::ExitStatus status;
        int code = -1;
        const QStringList out = RunChildProcess(QStringLiteral("deleted"), &status, &code);
        QCOMPARE(status, QProcess::NormalExit);
        QCOMPARE(code, 0);
        QCOMPARE(out.size(), 1);
        QVERIFY(out[0].startsWith("deleted 0x"));
    }

    // The dummy parent deletes a registered driver after the hub is gone: the
    // driver must not reach for the hub's recipients (the sanitizers would
    // stop the child).
    void driverDeletedAtExitAfterItsHub()
    {
        QProcess::ExitStatus status;
        int code = -1;
        const QStringList out = RunChildProcess(QStringLiteral("driver"), &status, &code);
        QCOMPARE(status, QProcess::NormalExit);
        QCOMPARE(code, 0);
        QCOMPARE(out.size(), 2);
        QVERIFY(out[0].startsWith("ChannelNameDummyParent 0x"));
        QVERIFY(out[0].endsWith("children().count() = 1"));
    }
};

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--child") == 0)
        return RunChild(argv[2]);
    QCoreApplication app(argc, argv);
    tst_dummyparent t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_dummyparent.moc"
