// Fuzzes the editor sync against a hostile console: a sync run of the kinds
// the input picks (state, scenes, libraries; push or pull; a start index and
// a length), ticked by hand, where every request sent is answered as the
// input says: not at all, as a good console does, or with a reply of the
// input's parameter, result and payload (a good scene or library image
// edited by the input, or raw bytes of any length); and messages nobody
// asked for come in between.  The sync's public entry points only: the sync
// manager over the drivers' bench.
#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>

#include "fuzzreader.h"
#include "mirror/state/library.h"
#include "shows/sync/syncmanager.h"
#include "shows/sync/syncparams.h"
#include "support/memoryfolder.h"
#include "syncfixture.h"

namespace
{
// A payload: a good scene or library image with edits, or raw bytes.
QByteArray Payload(fuzz::cReader& in)
{
    const unsigned kind = in.Byte() % 4;
    QByteArray payload;
    if (kind == 0)
        payload = SyncBench::Image(false);
    else if (kind == 1)
        payload = SyncBench::RecordBytes(SyncBench::Record("Fuzz"));
    else
        return in.Bytes(in.Word() % 1200);
    for (unsigned edits = in.Byte() % 4; edits > 0 && !payload.isEmpty(); --edits)
    {
        const int at = int(in.Word() % unsigned(payload.size()));
        payload[at] = char(in.Byte());
    }
    if (in.Byte() & 1)
        payload.truncate(int(in.Word()) % (payload.size() + 1));
    return payload;
}

struct sWorld
{
    std::unique_ptr<QTemporaryDir> folder = MemoryFolder::Make();
    std::unique_ptr<SyncFixture> f;
};
sWorld* gWorld = nullptr;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qInstallMessageHandler(&fuzz::QuietLog);
    static QCoreApplication app(*argc, *argv);
    gWorld = new sWorld;
    qputenv("XDG_DATA_HOME", (gWorld->folder->path() + "/data").toUtf8());
    qputenv("XDG_CONFIG_HOME", (gWorld->folder->path() + "/config").toUtf8());
    gWorld->f = std::make_unique<SyncFixture>();
    for (UWORD i = 0; i < 4; ++i)
        gWorld->f->StoreScene(i, "Scene");
    for (size_t i = 0; i < 3; ++i)
        gWorld->f->StoreLibrary(i, "Lib");
    gWorld->f->CacheScenes({0, 1, 2});
    gWorld->f->CacheLibraries({0, 1});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SyncFixture& f = *gWorld->f;
    fuzz::cReader in(data, size);
    auto manager = std::make_unique<cSyncManager>(nullptr, nullptr);
    const unsigned kinds = in.Byte();
    const UWORD start = UWORD(in.Word() % 320);
    const UWORD length = UWORD(in.Word() % 320);
    manager->setSyncOperation(kinds & 1, kinds & 2, kinds & 4, kinds & 8, start, length);
    for (int tick = 0; tick < 400 && !in.AtEnd(); ++tick)
    {
        f.Tick();
        const QList<QByteArray> frames = f.bench.network.frames();
        f.bench.network.clear();
        for (const QByteArray& frame : frames)
        {
            switch (in.Byte() % 4)
            {
                case 0: break;  // never answered
                case 1: f.Answer(frame); break;
                case 2:
                {
                    const int param = SyncBench::ParamOf(frame);
                    f.Reply(UBYTE(param + 1), UBYTE(in.Byte()), Payload(in));
                    break;
                }
                default: f.Reply(UBYTE(13 + in.Byte() % 21), UBYTE(in.Byte()), Payload(in)); break;
            }
        }
        // A message nobody asked for: any show-manager parameter, any bytes.
        if (in.Byte() % 8 == 0)
        {
            const QByteArray bytes = in.Bytes(in.Byte() % 64);
            cCMNetMessage msg = ParamMessage(DEST_SHOWMANAGER, {UBYTE(in.Byte())}, ULONG(3 + bytes.size()));
            for (int i = 0; i < bytes.size(); ++i)
                msg[ULONG(3 + i)] = UBYTE(bytes[i]);
            f.bench.FromConsole(msg);
        }
    }
    if (in.Byte() & 1)
        manager->resetSyncOperation();
    manager.reset();
    f.bench.network.clear();
    return 0;
}
