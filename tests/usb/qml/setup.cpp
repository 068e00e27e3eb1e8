// The recorder page's bench: the application's QML registration, the
// offline family hub ("hub"), the USB configuration manager over it
// ("usbConfigManager"), and "bench", which sends what the console would: the
// drive's status, its file lists, play and record reports, routed names, and
// moving meter levels.
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <cstring>

#include "support/qmlapplication.h"
#include "support/qmlfixture.h"
#include "support/qmltest.h"
#include "usb/recorder/kxusbdrivedriver.h"
#include "usb/recorder/usbconfigmanager.h"

namespace
{
class cRecorderBench : public QObject
{
    Q_OBJECT

public:
    cRecorderBench(cQmlHubFixture* hub, cUSBConfigManager* manager, QObject* parent)
        : QObject(parent), mHub(hub), mManager(manager)
    {
    }

    // The hub's dispatch thread runs (hub.startDispatch()): it drains the ring.
    Q_INVOKABLE void dispatching(bool on) { mDispatching = on; }
    // The drive's status: ready or not.
    Q_INVOKABLE void ready(bool ready) { Send({26, 26, 13, UBYTE(ready ? 0x04 : 0x00), 0, 0, 0}); }
    // The whole recordings list: `count` names (typed, 256-byte records).
    Q_INVOKABLE void recordings(int count)
    {
        QByteArray m = Header(29, 36, count);
        for (int i = 0; i < count; ++i)
            m += Field(QStringLiteral("Show %1 %2").arg(i + 1, 2, 10, QLatin1Char('0')).arg(Title(i)), 256);
        Send(m, true);
    }
    // A playlist chunk of `count` names.
    Q_INVOKABLE void playlist(int count)
    {
        QByteArray m = Header(26, 16, count);
        for (int i = 0; i < count; ++i)
            m += QStringLiteral("Set %1 %2").arg(i + 1).arg(Title(i)).toUtf8() + '\0';
        Send(m);
    }
    // The whole multitrack list: `count` names (12-byte records).
    Q_INVOKABLE void multitrack(int count)
    {
        QByteArray m = Header(30, 33, count);
        for (int i = 0; i < count; ++i)
            m += Field(QStringLiteral("MT%1").arg(i + 1, 3, 10, QLatin1Char('0')), 12);
        Send(m, true);
    }
    // A status report: param 18/19 stereo play/record, 23/24 multitrack;
    // `full`: the drive has no room left.
    Q_INVOKABLE void report(int param, int state, const QString& name, int current, int total, bool full = false)
    {
        QByteArray m(283, '\0');
        UBYTE* p = reinterpret_cast<UBYTE*>(m.data());
        p[0] = p[1] = 26;
        p[2] = UBYTE(param);
        p[3] = UBYTE(state);
        WriteLE32(p + 15, ULONG(total));
        WriteLE32(p + 19, ULONG(current));
        p[25] = full ? 1 : 0;
        const QByteArray utf8 = name.toUtf8().left(255);
        std::memcpy(p + 27, utf8.constData(), size_t(utf8.size()));
        Send(m);
    }
    // Statistics: the four loads in 0..65535, all valid.
    Q_INVOKABLE void loads(int stereoPlay, int stereoRecord, int multiPlay, int multiRecord)
    {
        QByteArray m(55, '\0');
        UBYTE* p = reinterpret_cast<UBYTE*>(m.data());
        p[0] = p[1] = 26;
        p[2] = 27;
        const int values[] = {stereoPlay, stereoRecord, multiPlay, multiRecord};
        for (int i = 0; i < 4; ++i)
        {
            WriteLE32(p + 7 + 8 * i, ULONG(values[i]));
            p[11 + 8 * i] = 1;
        }
        Send(m);
    }
    // Routed names: input names (29) or output names (28), "prefix N".
    Q_INVOKABLE void routedNames(bool inputs, const QStringList& names)
    {
        QByteArray m = Header(26, inputs ? 29 : 28, int(names.size()));
        m[5] = m[6] = 0;
        for (const QString& name : names)
            m += Field(name, 13);
        Send(m);
    }
    // Every USB meter to a level that moves with `phase`.
    Q_INVOKABLE void meters(int phase)
    {
        cUSBMeterModel* model = mManager->meterDriverHolder();
        const GAIN base = GAIN(-20 * 256);
        auto level = [&](int i) { return GAIN(base + ((i * 37 + phase * 11) % 36) * 256); };
        model->stereoPlyMeter1()->SetGain(level(1));
        model->stereoPlyMeter2()->SetGain(level(2));
        model->stereoRecMeter1()->SetGain(level(3));
        model->stereoRecMeter2()->SetGain(level(4));
        for (int i = 0; i < 32; ++i)
        {
            model->multiTrackPlayMeters()->items().at(i)->SetGain(level(i + 5));
            model->multiTrackRecordMeters()->items().at(i)->SetGain(level(i + 40));
        }
    }

private:
    static QString Title(int i)
    {
        static const char* const kTitles[] = {"Soundcheck", "Doors", "Act One", "Interval", "Act Two", "Encore"};
        return QString::fromLatin1(kTitles[i % 6]);
    }
    // Destination twice, param, the count in bytes 3-6.
    static QByteArray Header(int dest, int param, int count)
    {
        QByteArray m(7, '\0');
        m[0] = m[1] = char(dest);
        m[2] = char(param);
        WriteLE32(reinterpret_cast<UBYTE*>(m.data()) + 3, ULONG(count));
        return m;
    }
    static QByteArray Field(const QString& text, int size)
    {
        QByteArray f = text.toUtf8().left(size - 1);
        f.resize(size, '\0');
        return f;
    }
    void Send(std::initializer_list<UBYTE> bytes)
    {
        Send(QByteArray(reinterpret_cast<const char*>(bytes.begin()), int(bytes.size())));
    }
    // Into the hub's ring; drained here, or, once the test has started the
    // hub's dispatch thread (dispatching(true)), left to it and waited for.
    void Send(const QByteArray& bytes, bool typed = false)
    {
        cCMNetMessage msg(reinterpret_cast<const UBYTE*>(bytes.constData()), ULONG(bytes.size()), TD_MT_PARAM,
                          typed ? 1 : 0);
        mHub->Hub().PostMessage(msg);
        if (mDispatching)
            mHub->waitDispatched();
        else
            mHub->Hub().DrainMessageBuffer();
    }

    cQmlHubFixture* mHub;
    cUSBConfigManager* mManager;
    bool mDispatching = false;
};
}  // namespace

void QmlTestSetup(QQmlEngine& engine)
{
    UseApplicationTypes("NorvikUsbTest", "tst_qml_usb");
    cQmlHubFixture* hub = cQmlHubFixture::Install(engine);
    auto* manager = new cUSBConfigManager(nullptr);
    cQtKXUSBDriveDriver* transport = nullptr;
    {
        cCMNetLocker lock;
        transport = new cQtKXUSBDriveDriver();
    }
    engine.rootContext()->setContextProperty("usbConfigManager", manager);
    engine.rootContext()->setContextProperty("kxdrivedriver", transport);
    engine.rootContext()->setContextProperty("bench", new cRecorderBench(hub, manager, &engine));
    hub->AtTeardown(
        [=]
        {
            delete transport;
            delete manager;
        });
}

#include "setup.moc"
