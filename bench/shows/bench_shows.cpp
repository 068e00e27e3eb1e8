// The show manager on disk (Release build), on the offline family hub over
// the RO-7 template with 300 stored scenes and 512 user libraries: storing a
// whole show (overwrite of one show folder: staged, synced, swapped), its
// recall, the working copy's state alone (what every offline scene recall
// saves) with 20 and with 512 libraries, and the export of the show folder
// as a zip archive.  Each save reports its fsync and fdatasync calls per
// iteration ("syncs"); the export reports its rate (bytes per second of the
// show folder).  The folders lie in TMPDIR (default /tmp): run it on the
// disk you mean to measure.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <atomic>
#include <memory>
#include <sys/syscall.h>
#include <unistd.h>

#include "drivers/responders/responderhub.h"
#include "mirror/channels/channeltable.h"
#include "mirror/family/kxcmnet2system.h"
#include "mirror/recipients/library/librarymanagerrecipient.h"
#include "mirror/state/scene.h"
#include "mirror/templates/modeltemplates.h"
#include "protocol/core/endpoint.h"
#include "protocol/core/system.h"
#include "scenes/manager/scenemanager.h"
#include "services/files/fileio.h"
#include "services/users/userpermissionmanager.h"
#include "services/workingfolder/workingfsmanager.h"
#include "shows/export/ziphelper.h"
#include "shows/libraries/librarymanager.h"
#include "shows/manager/showmanager.h"

namespace
{
// Shared by the two functions below and ReportSyncs. It is atomic because a sync may come from any
// thread of the process.
std::atomic<long> sSyncs{0};
}  // namespace

// Every sync of the process is counted (the save file's and ours).
extern "C" int fsync(int fd)
{
    // Counted before the call, so a failed sync counts as well. The raw system call is needed
    // because calling fsync by name here would recurse into this function. It still returns -1 and
    // sets errno on failure, so callers see the usual contract.
    ++sSyncs;
    return int(::syscall(SYS_fsync, fd));
}
extern "C" int fdatasync(int fd)
{
    ++sSyncs;
    return int(::syscall(SYS_fdatasync, fd));
}

namespace
{
// The hub, the services and the show manager that the benchmarks share, built in dependency order.
// The folder is declared first and so is destroyed last, which keeps the files in place until
// everything that may write to them is gone.
struct sBench
{
    QTemporaryDir folder;
    std::unique_ptr<cScene> initial = std::make_unique<cScene>();
    std::unique_ptr<cKXCMNet2System> hub;
    std::unique_ptr<cFileIO> io;
    std::unique_ptr<cQtWorkingFSManager> working;
    std::unique_ptr<cQtUserPermissionManager> users;
    std::unique_ptr<cSceneManager> scenes;
    std::unique_ptr<cLibraryManager> libraries;
    std::unique_ptr<cShowManager> shows;

    sBench()
    {
        // Both variables must be set before any service is built, so that paths resolved from them
        // fall inside the temporary folder and not in the user's own data.
        qputenv("XDG_DATA_HOME", (folder.path() + "/data").toUtf8());
        qputenv("XDG_CONFIG_HOME", (folder.path() + "/config").toUtf8());
        LoadModelTemplate(BOX_TYPE_RO7, *initial);
        hub = std::make_unique<cKXCMNet2System>(*initial, nullptr);
        CMNetSetSystem(hub.get());
        RebuildChannelTable(hub->NVData().Data());
        CreateLocalResponders(*hub);
        cFileIO::CreateWorkingFolder(folder.path() + "/work");
        io = std::make_unique<cFileIO>();
        working = std::make_unique<cQtWorkingFSManager>(io.get());
        working->setWorkingDirUrl(QUrl::fromLocalFile(folder.path() + "/work"));
        users = std::make_unique<cQtUserPermissionManager>();
        scenes = std::make_unique<cSceneManager>(working.get(), users.get());
        libraries = std::make_unique<cLibraryManager>(working.get());
        shows = std::make_unique<cShowManager>(scenes.get(), libraries.get(), working.get());
        for (int i = 0; i < cSceneManager::kMaxScenes; ++i)
        {
            // A fresh copy for each slot, so that renaming never touches the template, which the
            // next pass copies again.
            cScene scene(*initial);
            scene.Rename(qPrintable(QStringLiteral("Scene %1").arg(i)));
            scenes->StoreScene(scene, i);
        }
        SetLibraries(cLibraryManager::kUserSlots);
    }
    ~sBench()
    {
        // Teardown reverses construction: each manager goes before the objects whose raw pointers
        // it was given. The hub is destroyed while it is still the registered system, and only
        // then is the registration cleared.
        shows.reset();
        libraries.reset();
        scenes.reset();
        users.reset();
        working.reset();
        io.reset();
        hub.reset();
        CMNetSetSystem(nullptr);
        ResetChannelTable();
    }
    // Leaves exactly the first count slots filled, whatever an earlier benchmark left behind. A
    // count of 20 writes "Lib 0" to "Lib 19" and blanks the rest; a count above kUserSlots just
    // fills every slot.
    void SetLibraries(int count)
    {
        auto* recipient = dynamic_cast<cLibraryManagerRecipient*>(hub->mRecipients[DEST_LIBRARYMANAGER]);
        // Held over the whole loop, so that no other holder of the lock sees a half-rewritten set
        // of libraries.
        cCMNetLocker lock;
        for (int i = 0; i < cLibraryManager::kUserSlots; ++i)
        {
            cLibrary& slot = recipient->mSlots[size_t(i)];
            // Blanking comes before the count check, and the loop continues instead of breaking,
            // because slots past count may still hold libraries from a larger earlier count.
            slot = cLibrary();
            if (i >= count)
                continue;
            sLibrary& data = slot.Data();
            data.major = 1;
            data.minor = 6;
            data.patch = 1;
            data.fourth = 1;
            data.format = NV_FORMAT_WORD;
            data.type = LIB_TYPE_GATE;
            std::snprintf(data.name, sizeof data.name, "Lib %d", i);
            // Runs after the last field is written; a field changed below this line would need
            // another update.
            slot.UpdateImage();
            slot.SetValid(true);
        }
    }
    // Folder of the show that the benchmarks address as index 0. Its existence tells them that a
    // show has already been saved.
    QString Show() const { return working->showsPath() + "/SHOW0000"; }
};

// Built on first use, which is after main has created the application object. The library calls a
// benchmark function several times while it searches for an iteration count, so a shared instance
// avoids storing all the scenes again each time.
sBench& Bench()
{
    static sBench bench;
    return bench;
}

// Call it after the loop, with before sampled after the set-up, or the set-up's syncs are counted
// too. The library divides by the iterations: 30 syncs over 10 iterations show as 3.
void ReportSyncs(benchmark::State& state, long before)
{
    state.counters["syncs"] = benchmark::Counter(double(sSyncs.load() - before), benchmark::Counter::kAvgIterations);
}

void BM_StoreShow(benchmark::State& state)
{
    sBench& b = Bench();
    b.SetLibraries(cLibraryManager::kUserSlots);
    // Saves only on the first entry; later entries find the folder and overwrite that same show.
    if (b.shows->freeShowSlotAvailable() == 0 && !QFileInfo::exists(b.Show()))
        b.shows->saveCurrentShowToWorkingFolder("Bench");
    // The model must list the saved show before index 0 can be used below.
    b.shows->RebuildShowModelAtPath(b.working->showsPath(), false);
    const long before = sSyncs.load();
    for (auto _ : state)
        if (b.shows->overwriteShow(0) != 0)
            state.SkipWithError("overwrite failed");
    ReportSyncs(state, before);
}
// Real time matters here because a thread waiting for the disk in a sync uses hardly any CPU time.
BENCHMARK(BM_StoreShow)->Name("Shows/Store/300scenes/512libraries")->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RecallShow(benchmark::State& state)
{
    sBench& b = Bench();
    b.SetLibraries(cLibraryManager::kUserSlots);
    // Lets this benchmark run alone under a name filter, without the store benchmark having saved
    // a show first.
    if (!QFileInfo::exists(b.Show()))
        b.shows->saveCurrentShowToWorkingFolder("Bench");
    b.shows->RebuildShowModelAtPath(b.working->showsPath(), false);
    const long before = sSyncs.load();
    for (auto _ : state)
        if (b.shows->recallShow(0) != 0)
            state.SkipWithError("recall failed");
    // A recall saves the recalled show as the working copy too.
    ReportSyncs(state, before);
}
BENCHMARK(BM_RecallShow)->Name("Shows/Recall/300scenes/512libraries")->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ArchiveState(benchmark::State& state)
{
    sBench& b = Bench();
    b.SetLibraries(int(state.range(0)));
    // One untimed archive of the whole show with the new library count, so that the loop measures
    // the state save alone.
    b.shows->archiveCurrentShow();
    const long before = sSyncs.load();
    for (auto _ : state)
        b.shows->archiveCurrentState();
    ReportSyncs(state, before);
}
BENCHMARK(BM_ArchiveState)->Name("Shows/ArchiveState")->Arg(20)->Arg(512)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Export(benchmark::State& state)
{
    sBench& b = Bench();
    b.SetLibraries(cLibraryManager::kUserSlots);
    if (!QFileInfo::exists(b.Show()))
        b.shows->saveCurrentShowToWorkingFolder("Bench");
    // Sums the files directly in the show folder, without descending into subfolders. This is the
    // size of the input, not of the archive.
    qint64 bytes = 0;
    for (const QFileInfo& file : QDir(b.Show()).entryInfoList(QDir::Files))
        bytes += file.size();
    const QString zip = b.folder.path() + "/export.zip";
    for (auto _ : state)
        cZipHelper::ZipDirectory(b.Show(), zip);
    // The library expects the total over all iterations: 50 exports of 4,000,000 bytes give
    // 200,000,000, which it divides by the elapsed time.
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_Export)->Name("Shows/Export")->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Set before the first benchmark builds the services, since Qt derives per-application storage
    // paths from these names.
    QCoreApplication::setOrganizationName("Tandrel");
    QCoreApplication::setApplicationName("bench_shows");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
