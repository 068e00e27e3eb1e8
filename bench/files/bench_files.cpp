// Figures of the local data (Release build): gathering a show folder of 300
// scene-sized files into "SHOWS" with full verification and the second
// comparison (warm cache), one atomic save of a scene image, and writing one
// bool preference (each write opens the store, sets the key and closes it).
// Everything happens in a temporary folder that stands in for the user's
// configuration, data and temporary locations.
#include "services/files/fileio.h"
#include "services/settings/persistentlocalsettings.h"
#include "services/workingfolder/workingfsmanager.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace
{

constexpr int kShowFiles = 300;
constexpr int kFileSize = 131072;

QString gRoot;

double PeakResidentMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void MakeShow(const QString& folder)
{
    QDir().mkpath(folder);
    QByteArray bytes(kFileSize, Qt::Uninitialized);
    for (int f = 0; f < kShowFiles; ++f)
    {
        for (int i = 0; i < kFileSize; ++i)
            bytes[i] = char(i * 31 + f);
        QFile file(folder + QStringLiteral("/SCENE%1.DAT").arg(f, 3, 10, QLatin1Char('0')));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != kFileSize)
            qFatal("cannot write the synthetic show");
    }
}

void BM_CopyShowsToShowsDirectory(benchmark::State& state)
{
    const QString source = gRoot + QStringLiteral("/Gather");
    MakeShow(source + QStringLiteral("/SHOW0000"));
    QDir().mkpath(source + QStringLiteral("/SHOWS"));
    cFileIO io;
    cQtWorkingFSManager manager(&io);
    const QUrl url = QUrl::fromLocalFile(source);
    // Warm the cache once.
    if (manager.copyShowsToShowsDirectory(url) != 1)
        state.SkipWithError("copy failed");
    for (auto _ : state)
    {
        state.PauseTiming();
        QDir(source + QStringLiteral("/SHOWS/SHOW0000")).removeRecursively();
        state.ResumeTiming();
        if (manager.copyShowsToShowsDirectory(url) != 1)
            state.SkipWithError("copy failed");
    }
    state.SetBytesProcessed(state.iterations() * qint64(kShowFiles) * kFileSize);
    state.counters["peak_RSS_MiB"] = PeakResidentMiB();
    QDir(source).removeRecursively();
}
BENCHMARK(BM_CopyShowsToShowsDirectory)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_SaveSceneImage(benchmark::State& state)
{
    QByteArray image(kFileSize, 'n');
    const QString path = gRoot + QStringLiteral("/NVDATA.DAT");
    for (auto _ : state)
        if (cFileIO::SaveToFile(image, path) != 0)
            state.SkipWithError("save failed");
    state.SetBytesProcessed(state.iterations() * kFileSize);
}
BENCHMARK(BM_SaveSceneImage)->Unit(benchmark::kMicrosecond);

void BM_BoolSettingWrite(benchmark::State& state)
{
    cPersistentSettingBool* setting = cPersistentLocalSettings::Instance()->mixLock();
    for (auto _ : state)
        setting->setValue(!setting->value());
}
BENCHMARK(BM_BoolSettingWrite)->Iterations(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    QTemporaryDir root;
    if (!root.isValid())
        return 1;
    gRoot = root.path();
    for (const char* sub : {"config", "data", "tmp", "home"})
        QDir(gRoot).mkpath(QString::fromLatin1(sub));
    qputenv("XDG_CONFIG_HOME", (gRoot + QStringLiteral("/config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (gRoot + QStringLiteral("/data")).toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Tandrel"));
    QCoreApplication::setApplicationName(QStringLiteral("KX-Norvik V1.6.1 - Rev. 92418"));

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete cPersistentLocalSettings::Instance();
    return 0;
}
