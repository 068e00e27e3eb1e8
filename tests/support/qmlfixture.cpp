#include "qmlfixture.h"

#include <QElapsedTimer>
#include <QQmlContext>
#include <QQmlEngine>
#include <QThread>
#include <thread>

#include "mirror/channels/channeltable.h"
#include "mirror/family/kxcmnet2system.h"
#include "mirror/sockets/boxinfo.h"
#include "mirror/state/scene.h"
#include "mirror/templates/modeltemplates.h"
#include "protocol/core/syscallthread.h"
#include "protocol/core/system.h"
#include "support/messagebytes.h"

namespace
{
class cFixtureSender : public cCMNetObject
{
public:
    const char* GetName() const override { return "cQmlHubFixture"; }
};
}  // namespace

cQmlHubFixture::cQmlHubFixture(QObject* parent) : QObject(parent), mInitial(std::make_unique<cScene>())
{
    LoadModelTemplate(BOX_TYPE_RO7, *mInitial);
    mHub = std::make_unique<cKXCMNet2System>(*mInitial, nullptr);
    CMNetSetSystem(mHub.get());
    RebuildChannelTable(mHub->NVData().Data());
    mSender = std::make_unique<cFixtureSender>();
}

cQmlHubFixture::~cQmlHubFixture()
{
    if (mDispatch)
    {
        mDispatch->Stop();
        delete mDispatch;
    }
    {
        cCMNetLocker lock;
        for (auto it = mTeardown.rbegin(); it != mTeardown.rend(); ++it)
            (*it)();
        mSender.reset();
    }
    mHub.reset();
    CMNetSetSystem(nullptr);
    ResetChannelTable();
}

cQmlHubFixture* cQmlHubFixture::Install(QQmlEngine& engine, const QString& name)
{
    auto* fixture = new cQmlHubFixture(&engine);
    engine.rootContext()->setContextProperty(name, fixture);
    return fixture;
}

cCMNetMessage cQmlHubFixture::Message(const QString& hex, int type)
{
    const QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
    return cCMNetMessage(reinterpret_cast<const UBYTE*>(bytes.constData()), ULONG(bytes.size()), UBYTE(type));
}

QString cQmlHubFixture::Hex(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex(' ').toUpper()); }

void cQmlHubFixture::tickA() { mHub->TickListA(); }

void cQmlHubFixture::tickB() { mHub->TickListB(); }

QStringList cQmlHubFixture::frames() const
{
    QStringList out;
    for (const QByteArray& f : mHook.frames())
        out.append(Hex(f));
    return out;
}

int cQmlHubFixture::frameCount() const { return mHook.count(); }

void cQmlHubFixture::clearFrames() { mHook.clear(); }

void cQmlHubFixture::startDispatch()
{
    if (mDispatch)
        return;
    mDispatch = new cSyscallThread;
    mDispatch->Start();
}

bool cQmlHubFixture::post(const QString& hex, int type)
{
    const cCMNetMessage msg = Message(hex, type);
    bool ok = false;
    std::thread poster([&] { ok = PostMessageToSystem(msg); });
    poster.join();
    return ok;
}

void cQmlHubFixture::deliver(const QString& hex, int type)
{
    cCMNetMessage msg = Message(hex, type);
    mHub->SendLocalMessage(msg, nullptr);
}

void cQmlHubFixture::send(const QString& hex, int type)
{
    cCMNetMessage msg = Message(hex, type);
    cCMNetLocker lock;
    mSender->Send(msg);
}

bool cQmlHubFixture::waitDispatched(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!mHub->IsMessageBufferEmpty() || NumberOfMessagesInBuffer() != 0)
    {
        if (timer.elapsed() > ms)
            return false;
        QThread::msleep(1);
    }
    mHub->WaitForDispatch();
    return true;
}

double cQmlHubFixture::nvValue(int dest, int param, int channel, int mix) const
{
    if (dest < 0 || dest >= int(kRegistryDestCount) || !mHub->mRecipients[dest])
        return -1;
    cCMNetLocker lock;
    const void* raw = nullptr;
    return double(mHub->mRecipients[dest]->GetNVValueForParam(UWORD(channel), UBYTE(mix), UBYTE(param), &raw));
}
