// The main document with the whole application behind the test's engine and
// the console emulator on 127.0.0.1.  "probe" in QML plays the console's
// surface (its channel and mix selections), tells what the console
// received, what the preference store holds (what the next start reads) and
// how many steps the offline meter source has taken.
#include <QEvent>
#include <QObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSettings>

#include "app/root/mainworld.h"
#include "app/shell/application.h"
#include "emulator/emulator.h"
#include "metering/offline/dummymetersource.h"

namespace
{
class cPreferencesProbe : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE bool start() { return mEmulator.Start(); }
    Q_INVOKABLE void stop() { mEmulator.Stop(); }
    // The console's surface selects strip `strip` holding (kind, index).
    Q_INVOKABLE void selectChannel(int strip, int kind, int index)
    {
        mEmulator.SendTcp(cConsoleEmulator::ChannelSelectionFrame(uint8_t(strip), uint8_t(kind), uint8_t(index)));
    }
    // The console selects its mix number `number`.
    Q_INVOKABLE void selectMix(int number) { mEmulator.SendTcp(cConsoleEmulator::MixSelectionFrame(uint8_t(number))); }
    // The console received a parameter frame of these seven bytes (hex).
    Q_INVOKABLE bool received(const QString& hex) const
    {
        const QByteArray payload = QByteArray::fromHex(hex.toLatin1());
        for (const sEmulatorFrame& f : mEmulator.Frames())
            if (f.mPayload == payload)
                return true;
        return false;
    }
    Q_INVOKABLE void forgetFrames() { mEmulator.ClearFrames(); }
    // What the store holds for `key`, read afresh as a new start reads it:
    // the file holds a switch or a number as its text, which the setting
    // object reads as its bool or int.
    Q_INVOKABLE QVariant stored(const QString& key) const
    {
        const QVariant value = QSettings().value(key);
        if (value.typeId() != QMetaType::QString)
            return value;
        const QString text = value.toString();
        if (text == "true" || text == "false")
            return text == "true";
        bool number = false;
        const int n = text.toInt(&number);
        return number ? QVariant(n) : value;
    }
    // Timer steps of the offline meter source since the first call, and
    // the frames it has posted (its process-wide counter, 0 to 29).
    Q_INVOKABLE int meterSteps()
    {
        if (!mWatched)
            if (cApplication* app = cApplication::Instance())
                if (auto* source = app->findChild<cDummyMeterSourceDriver*>())
                {
                    source->installEventFilter(this);
                    mWatched = true;
                }
        return mSteps;
    }
    Q_INVOKABLE int meterFrame() const { return cDummyMeterSourceDriver::FrameCounter(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Timer)
            ++mSteps;
        return QObject::eventFilter(watched, event);
    }

private:
    cConsoleEmulator mEmulator;
    bool mWatched = false;
    int mSteps = 0;
};

}  // namespace

void QmlTestSetup(QQmlEngine& engine)
{
    InstallMainWorld(engine);
    engine.rootContext()->setContextProperty(QStringLiteral("probe"), new cPreferencesProbe(&engine));
}

#include "setup.moc"
