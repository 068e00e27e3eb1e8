/*
 * Lets QML drive a hub: hex strings become messages that are posted, delivered or sent, and the
 * recorded network frames come back as hex. Dispatch runs on a thread owned here or on the
 * fixture's own threads; startDispatch() and startThreads() keep the two from running together.
 * Destruction stops both before anything is torn down.
 */
#include "qmlfixture.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <thread>
#include <vector>

#include "mirror/state/scene.h"
#include "protocol/wire/nvupdate.h"

namespace
{
class cFixtureSender : public cCMNetObject
{
public:
    const char* GetName() const override { return "cQmlHubFixture"; }
};
}  // namespace

cQmlHubFixture::cQmlHubFixture(QObject* parent) : QObject(parent), mSender(std::make_unique<cFixtureSender>()) {}

cQmlHubFixture::~cQmlHubFixture()
{
    StopDispatch();
    mFixture.StopThreads();
    cCMNetLocker lock;
    for (auto it = mTeardown.rbegin(); it != mTeardown.rend(); ++it)
        (*it)();
    // Still under the lock and with the hub alive: mFixture is a member, destroyed only after this
    // body ends.
    mSender.reset();
}

void cQmlHubFixture::StopDispatch()
{
    if (!mDispatch)
        return;
    mDispatch->Stop();
    mDispatch.reset();
}

cQmlHubFixture* cQmlHubFixture::Install(QQmlEngine& engine, const QString& name)
{
    auto* fixture = new cQmlHubFixture(&engine);
    engine.rootContext()->setContextProperty(name, fixture);
    return fixture;
}

cCMNetMessage cQmlHubFixture::Message(const QString& hex, int type)
{
    // fromHex() skips the spaces, so "07 07 0E 05 20 00 80" gives seven bytes.
    const QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
    return cCMNetMessage(reinterpret_cast<const UBYTE*>(bytes.constData()), ULONG(bytes.size()), UBYTE(type));
}

QString cQmlHubFixture::Hex(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex(' ').toUpper()); }

void cQmlHubFixture::tickA() { mFixture.TickA(); }

void cQmlHubFixture::tickB() { mFixture.TickB(); }

QStringList cQmlHubFixture::frames() const
{
    QStringList out;
    for (const QByteArray& f : mFixture.network.frames())
        out.append(Hex(f));
    return out;
}

int cQmlHubFixture::frameCount() const { return mFixture.network.count(); }

void cQmlHubFixture::clearFrames() { mFixture.network.clear(); }

void cQmlHubFixture::startDispatch()
{
    // A second call, or one made while the fixture runs its own threads, does nothing.
    if (mDispatch || mFixture.Threaded())
        return;
    mDispatch = std::make_unique<cSyscallThread>();
    mDispatch->Start();
}

void cQmlHubFixture::startThreads()
{
    StopDispatch();
    mFixture.StartThreads();
}

bool cQmlHubFixture::post(const QString& hex, int type)
{
    const cCMNetMessage msg = Message(hex, type);
    bool ok = false;
    // The join makes the wait complete before `ok` and `msg`, both captured by reference, are read
    // or go away.
    std::thread poster([&] { ok = PostMessageToSystem(msg); });
    poster.join();
    return ok;
}

void cQmlHubFixture::deliver(const QString& hex, int type)
{
    cCMNetMessage msg = Message(hex, type);
    mFixture.Deliver(msg, nullptr);
}

void cQmlHubFixture::deliverStateImage()
{
    std::vector<UBYTE> image(NV_IMAGE_SIZE);
    {
        // The lock covers only the copying of the live state; it is released before the image is
        // delivered.
        cCMNetLocker lock;
        cScene::WriteImage(mFixture.Live(), image.data(), image.size());
    }
    cCMNetMessage reply(image.data(), ULONG(image.size()), UBYTE(TD_MT_SYNC_REPLY));
    mFixture.Deliver(reply, nullptr);
    cCMNetMessage update;
    MakeNVUpdateMessage(update, NV_UPDATE_SHOW);
    mFixture.Deliver(update, nullptr);
}

void cQmlHubFixture::send(const QString& hex, int type)
{
    cCMNetMessage msg = Message(hex, type);
    cCMNetLocker lock;
    mSender->Send(msg);
}

bool cQmlHubFixture::waitDispatched(int ms) { return mFixture.WaitIdle(ms); }

double cQmlHubFixture::nvValue(int dest, int param, int channel, int mix) const
{
    // A destination outside 0 to kRegistryDestCount - 1 yields -1 without asking the mirror.
    if (dest < 0 || dest >= int(kRegistryDestCount))
        return -1;
    return double(mFixture.Mirror(UBYTE(dest), UWORD(channel), UBYTE(mix), UBYTE(param)));
}
