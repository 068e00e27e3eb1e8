// The editor sync's bench over the drivers' test bench (family hub over the
// KX7 state, recording network hook, ticks by hand): helpers to fill scene
// and library slots and the console's caches, to answer as the console does
// and to read what went to the console as hex text.  SyncBench works on a
// bench it is given (the QML tests' hub fixture); SyncFixture owns one.
#pragma once

#include <QStringList>
#include <cstring>
#include <memory>

#include "mirror/recipients/library/librarymanagerrecipient.h"
#include "mirror/recipients/scenes/scenemanagerrecipient.h"
#include "mirror/state/library.h"
#include "mirror/state/scene.h"
#include "shows/libraries/libraryfixture.h"
#include "shows/sync/syncparams.h"
#include "support/driverfixture.h"

class SyncBench
{
public:
    explicit SyncBench(DriverFixture& driverBench) : bench(driverBench) {}
    DriverFixture& bench;

    cSceneManagerRecipient* scenes()
    {
        return dynamic_cast<cSceneManagerRecipient*>(bench.Recipient(DEST_SCENEMANAGER));
    }
    cLibraryManagerRecipient* libraries()
    {
        return dynamic_cast<cLibraryManagerRecipient*>(bench.Recipient(DEST_LIBRARYMANAGER));
    }

    // One tick of the tick thread, alternating lists A and B.
    void Tick(int n = 1)
    {
        for (int i = 0; i < n; ++i)
        {
            if (mNextB)
                bench.TickB();
            else
                bench.TickA();
            mNextB = !mNextB;
        }
    }

    // A valid scene in slot index: the KX7 state under a name.
    void StoreScene(UWORD index, const char* name)
    {
        cCMNetLocker lock;
        cScene* scene = scenes()->GetScene(index);
        *scene = DriverFixture::Template();
        scene->Rename(name);
        scene->SetValid(true);
    }
    QByteArray SceneImage(UWORD index)
    {
        cCMNetLocker lock;
        return QByteArray(reinterpret_cast<const char*>(scenes()->GetScene(index)->Image()), int(NV_IMAGE_SIZE));
    }
    bool SceneValid(UWORD index)
    {
        cCMNetLocker lock;
        return scenes()->IsSceneValid(index);
    }

    // A valid user library record (a PEQ library) named name.
    static cLibrary Record(const char* name) { return LibraryFixture::Record(LIB_TYPE_PEQ, name); }
    static QByteArray RecordBytes(const cLibrary& library)
    {
        return QByteArray(reinterpret_cast<const char*>(library.Image()), int(NV_LIBRARY_SIZE));
    }
    void StoreLibrary(size_t index, const char* name)
    {
        cCMNetLocker lock;
        libraries()->mSlots[index] = Record(name);
    }
    bool LibraryValid(size_t index)
    {
        cCMNetLocker lock;
        return libraries()->mSlots[index].IsValid();
    }

    // The console's scene cache lists these scenes (as its reply does); it
    // answers a later cache request (2/32) with them too.
    void CacheScenes(const QList<int>& stored)
    {
        cachedScenes = stored;
        SendSceneCache();
    }
    void SendSceneCache()
    {
        cCMNetMessage reply = ParamMessage(DEST_SCENEMANAGER, {33}, kSceneCacheReplyLength, 1);
        for (int i : cachedScenes)
        {
            reply[ULONG(7 + 18 * i)] = sSceneCache::kStored;
            std::memcpy(reply.GetData() + 7 + 18 * i + 1, "Cached", 6);
        }
        bench.FromConsole(reply);
    }
    // The console's user library cache lists these slots; it answers a
    // later cache request (4/37) with them too.
    void CacheLibraries(const QList<int>& present)
    {
        cachedLibraries = present;
        cCMNetLocker lock;
        for (sLibraryCacheEntry& entry : libraries()->mUserCache)
            entry = sLibraryCacheEntry();
        for (int i : present)
        {
            libraries()->mUserCache[size_t(i)].flags = 0x01;
            std::strncpy(libraries()->mUserCache[size_t(i)].name, "Lib", 16);
        }
    }
    void SendLibraryCache()
    {
        cCMNetMessage reply = ParamMessage(DEST_LIBRARYMANAGER, {38}, 7 + 512 * 20, 1);
        for (int i : cachedLibraries)
        {
            reply[ULONG(7 + 20 * i)] = 0x01;
            reply[ULONG(7 + 20 * i + 1)] = UBYTE(LIB_TYPE_PEQ);
            std::memcpy(reply.GetData() + 7 + 20 * i + 3, "Lib", 3);
        }
        bench.FromConsole(reply);
    }
    QList<int> cachedScenes;
    QList<int> cachedLibraries;
    bool answerCaches = true;  // the console answers the cache requests

    // The console's reply: DEST_SHOWMANAGER param with the result in byte 5
    // and the payload from byte 7.
    void Reply(UBYTE param, UBYTE result, const QByteArray& payload = QByteArray())
    {
        cCMNetMessage reply = ParamMessage(DEST_SHOWMANAGER, {param, 0, 0, result, 0}, ULONG(7 + payload.size()),
                                           payload.isEmpty() ? 0 : 1);
        std::memcpy(reply.GetData() + 7, payload.constData(), size_t(payload.size()));
        bench.FromConsole(reply);
    }
    // A short console message of the show manager (13, 32 ...).
    void Notice(UBYTE param) { Reply(param, 0); }

    // The frames sent since the last call: the first `head` bytes of each as
    // upper-case hex.
    QStringList TakeFrames(int head = 13)
    {
        QStringList out;
        for (const QByteArray& frame : bench.network.frames())
            out << QString::fromLatin1(frame.left(head).toHex(' ').toUpper());
        bench.network.clear();
        return out;
    }
    // The last frame sent, whole.
    QByteArray LastFrame()
    {
        const QList<QByteArray> frames = bench.network.frames();
        return frames.isEmpty() ? QByteArray() : frames.last();
    }

    // The show-manager parameter of a frame sent to the console.
    static int ParamOf(const QByteArray& frame)
    {
        if (frame.startsWith(char(0xF7)))
            return frame.size() > 3 ? UBYTE(frame[3]) : -1;
        return frame.size() > 8 ? UBYTE(frame[8]) : -1;
    }

    // Plays the console for `ticks` ticks: after each tick it answers every
    // request sent (readiness with 13 when `ready`, items with result 0 and
    // the item, 31 with 32 when `ack`).  Returns the parameters sent.
    bool ready = true;
    bool ack = true;
    QList<int> hold;           // requests left unanswered
    QList<int> corruptScenes;  // pulled scenes answered with a bad CRC
    bool corruptState = false;
    bool corruptLibraries = false;
    QList<int> Play(int ticks)
    {
        QList<int> sent;
        for (int t = 0; t < ticks; ++t)
        {
            Tick();
            const QList<QByteArray> frames = bench.network.frames();
            bench.network.clear();
            for (const QByteArray& frame : frames)
            {
                const int param = ParamOf(frame);
                sent << param;
                Answer(frame);
            }
        }
        return sent;
    }
    static QByteArray Image(bool corrupt)
    {
        QByteArray image(reinterpret_cast<const char*>(DriverFixture::Template().Image()), int(NV_IMAGE_SIZE));
        if (corrupt)
            image[100] = char(image[100] ^ 0x5A);
        return image;
    }
    void Answer(const QByteArray& frame)
    {
        const int param = ParamOf(frame);
        if (hold.contains(param))
            return;
        const int index = frame.startsWith(char(0xF7)) ? UBYTE(frame[4]) | UBYTE(frame[5]) << 8 : 0;
        const int dest = frame.startsWith(char(0xF7)) && frame.size() > 1 ? UBYTE(frame[1]) : DEST_SHOWMANAGER;
        if (dest == DEST_SCENEMANAGER && param == 32 && answerCaches)
            SendSceneCache();
        if (dest == DEST_LIBRARYMANAGER && param == 37 && answerCaches)
            SendLibraryCache();
        if (dest != DEST_SHOWMANAGER)
            return;
        switch (param)
        {
            case PARAM_SHOWMANAGER_SYNC_REQUEST:
                if (ready)
                    Notice(PARAM_SHOWMANAGER_REMOTE_SYNC_READY);
                break;
            case PARAM_SHOWMANAGER_NV_PUSH:
            case PARAM_SHOWMANAGER_SCENE_PUSH:
            case PARAM_SHOWMANAGER_LIB_PUSH: Reply(UBYTE(param + 1), 0); break;
            case PARAM_SHOWMANAGER_NV_PULL: Reply(UBYTE(param + 1), 0, Image(corruptState)); break;
            case PARAM_SHOWMANAGER_SCENE_PULL: Reply(UBYTE(param + 1), 0, Image(corruptScenes.contains(index))); break;
            case PARAM_SHOWMANAGER_LIB_PULL:
            {
                QByteArray record = RecordBytes(Record("Pulled"));
                if (corruptLibraries)
                    record[100] = char(record[100] ^ 0x5A);
                Reply(UBYTE(param + 1), 0, record);
                break;
            }
            case PARAM_SHOWMANAGER_SYNC_END:
                if (ack)
                    Notice(PARAM_SHOWMANAGER_SYNC_END_ACK);
                break;
            default: break;
        }
    }

private:
    bool mNextB = false;
};

struct OwnedDriverBench
{
    DriverFixture owned;
};

class SyncFixture : private OwnedDriverBench, public SyncBench
{
public:
    SyncFixture() : SyncBench(owned) {}
};
