// The console family hub over the RO-7 template with the local responders
// installed as at start-up (offline flag set), a recording network hook, a
// stand-in driver that sends with itself as sender, and probes that record
// what they are told in one shared, ordered log.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtTest>

#include <memory>

#include "drivers/responders/responderhub.h"
#include "mirror/channels/channeltable.h"
#include "mirror/family/kxcmnet2system.h"
#include "mirror/recipients/library/librarymanagerrecipient.h"
#include "mirror/recipients/mixer/copypastereset.h"
#include "mirror/recipients/mixer/gangmanagerrecipient.h"
#include "mirror/recipients/scenes/scenemanagerrecipient.h"
#include "mirror/sockets/boxinfo.h"
#include "mirror/templates/modeltemplates.h"
#include "protocol/core/endpoint.h"
#include "protocol/core/system.h"
#include "support/hubfixture.h"
#include "support/messagebytes.h"
#include "support/recordingnetwork.h"

// One entry of the shared log: who was told, and the bytes.
struct sTold
{
    QString who;
    QByteArray bytes;
};

// Records every message it is told into a shared log.
class cProbe : public cCMNetObject
{
public:
    cProbe(QString who, QList<sTold>* log) : mWho(std::move(who)), mLog(log) {}
    void EntrypointMessage(cCMNetMessage& msg) override { mLog->append({mWho, Bytes(msg)}); }
    const char* GetName() const override { return "cProbe"; }

private:
    QString mWho;
    QList<sTold>* mLog;
};

// A recipient in an otherwise empty slot: records the base-parameter
// broadcasts (parameter and value) into the shared log.
class cBaseParamProbe : public cRecipientBase
{
public:
    explicit cBaseParamProbe(QList<sTold>* log) : cRecipientBase(nullptr, 0, 0), mLog(log) {}
    void EntrypointBaseParamMessage(cCMNetMessage& msg) override
    {
        mLog->append({QStringLiteral("base%1").arg(msg[2]), Bytes(msg)});
    }

private:
    QList<sTold>* mLog;
};

// Stands in for a driver: sends with itself as sender.
class cSender : public cCMNetObject
{
public:
    const char* GetName() const override { return "cSender"; }
};

struct ResponderFixture
{
    static constexpr UBYTE kProbeSlot = DEST_SURFACE;  // a destination without a recipient

    static const cScene& Template()
    {
        static std::unique_ptr<cScene> scene = []
        {
            auto s = std::make_unique<cScene>();
            LoadModelTemplate(BOX_TYPE_RO7, *s);
            return s;
        }();
        return *scene;
    }

    HubFixture<cKXCMNet2System> fixture{Template()};
    cRecordingNetworkHook network;
    cKXMessageResponder* responders = nullptr;
    QList<sTold> log;
    std::vector<std::unique_ptr<cProbe>> probes;

    ResponderFixture()
    {
        RebuildChannelTable(live());
        scenes()->SetDefaultSceneForBox(new cScene(Template()), BOX_TYPE_RO7);
        responders = CreateLocalResponders(*hub());
        hub()->InstallRecipient(kProbeSlot, std::make_unique<cBaseParamProbe>(&log));
    }

    cKXCMNet2System* hub() { return fixture.hub.get(); }
    sNVData& live() { return fixture.live(); }
    void setOffline(bool offline) { hub()->mOffline = offline; }

    template <class R>
    R* recipient(UBYTE dest)
    {
        return dynamic_cast<R*>(hub()->mRecipients[dest]);
    }
    cSceneManagerRecipient* scenes() { return recipient<cSceneManagerRecipient>(DEST_SCENEMANAGER); }
    cLibraryManagerRecipient* libraries() { return recipient<cLibraryManagerRecipient>(DEST_LIBRARYMANAGER); }
    cCopyPasteResetRecipient* copyPasteReset() { return recipient<cCopyPasteResetRecipient>(DEST_COPYPASTERESET); }
    cGangManagerRecipient* gangs() { return recipient<cGangManagerRecipient>(DEST_GANG_MANAGER); }

    // A probe told of (dest, param) on every channel, logging as `who`.
    cProbe* listen(UBYTE dest, UBYTE param, const QString& who)
    {
        probes.push_back(std::make_unique<cProbe>(who, &log));
        hub()->AddToAllChannelInformList(probes.back().get(), dest, param);
        return probes.back().get();
    }
    // A probe told of (dest, param) on one channel (inform key).
    cProbe* listenOn(UBYTE dest, UBYTE param, UWORD channel, const QString& who)
    {
        probes.push_back(std::make_unique<cProbe>(who, &log));
        hub()->AddToInformList(probes.back().get(), dest, param, channel);
        return probes.back().get();
    }
    // What the log holds for one probe.
    QList<QByteArray> told(const QString& who) const
    {
        QList<QByteArray> out;
        for (const sTold& t : log)
            if (t.who == who)
                out.append(t.bytes);
        return out;
    }
    QStringList order() const
    {
        QStringList out;
        for (const sTold& t : log)
            out.append(t.who);
        return out;
    }

    // Sends msg as a driver would (with a sender), under the global lock.
    void send(cSender& sender, cCMNetMessage msg)
    {
        cCMNetLocker lock;
        sender.Send(msg);
    }
    void send(cCMNetMessage msg)
    {
        cSender sender;
        send(sender, std::move(msg));
    }
    // Delivers msg as the console would (no sender).
    void deliver(cCMNetMessage msg)
    {
        cCMNetLocker lock;
        hub()->SendLocalMessage(msg, nullptr);
    }

    // Puts channels into gang g with a control selection.
    void makeGang(UBYTE g, std::initializer_list<UBYTE> members, ULONG selection)
    {
        for (int c = 0; c < NV_NUM_CHANNELS; ++c)
            if (live().channels[c].gangIndex == g)
                live().channels[c].gangIndex = kNoGang;
        for (UBYTE m : members)
            live().channels[m].gangIndex = g;
        live().controlSelections[g].value = selection;
        gangs()->RebuildGangCache();
    }
};
