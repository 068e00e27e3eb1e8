// The whole application, as a user starts it, in a private network namespace
// (the program re-runs itself under `unshare -n`), offscreen with the
// software scene graph and with settings and data of its own:
//   - BootToFirstFrame: from process start (the kernel's start time of the
//     process) to the main window's first frameSwapped, measured inside a
//     fresh child process each iteration that runs the application's own
//     start-up (RunApplication); resident memory after the boot.
//   - IdleOnOfflineHome: the offline application on its home page (agreement
//     accepted, one Connect on the preselected "Offline", automatic login),
//     then, after a 3 s settle, its CPU time over 30 s of idling, as % of
//     one core; resident memory after the offline boot.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

#include "app/root/connectioninterface.h"
#include "app/root/qmlregistration.h"
#include "app/shell/startup.h"
#include "privatenetns.h"
#include "services/connection/connectionmanager.h"

namespace
{
// The wait between the home page showing and the idle measurement.
constexpr int kSettleMs = 3000;

// Milliseconds since this process started, from /proc/self/stat (field 22,
// in clock ticks since boot) and the system's uptime.
double MsSinceProcessStart()
{
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close == std::string::npos)
        return -1;
    // Fields after the command name start at field 3.
    const char* p = text.c_str() + close + 2;
    for (int field = 3; field < 22 && *p; ++field)
        p = std::strchr(p, ' ') + 1;
    const double startTicks = std::strtod(p, nullptr);
    std::ifstream uptimeFile("/proc/uptime");
    double uptime = 0;
    uptimeFile >> uptime;
    return (uptime - startTicks / double(sysconf(_SC_CLK_TCK))) * 1000.0;
}

double ResidentMb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    return -1;
}

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

QQuickItem* FindItem(QQuickItem* item, const QString& name)
{
    if (item->objectName() == name)
        return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = FindItem(child, name))
            return found;
    return nullptr;
}

// The child: the application's own start-up (RunApplication), the first
// frame, and with idleSeconds > 0 the offline home page and its idling.
// Prints "boot <ms> rss <MB>" and, for the idle run, "idle <cpu %> rss <MB>".
int RunChild(int argc, char** argv, int idleSeconds)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    QTemporaryDir folder;
    qputenv("XDG_CONFIG_HOME", folder.path().toUtf8());
    qputenv("XDG_DATA_HOME", (folder.path() + "/data").toUtf8());
    QGuiApplication app(argc, argv);
    if (idleSeconds > 0)
    {
        QSettings store(kOrganisationName, ApplicationNameText());
        store.setValue("EULAAccepted", true);
    }

    // Runs in the event loop, after the main document has loaded and before
    // its first frame.
    double firstFrameMs = -1;
    int rc = 1;
    QTimer::singleShot(
        0, &app,
        [&]
        {
            auto* window = qobject_cast<QQuickWindow*>(QGuiApplication::topLevelWindows().value(0));
            if (!window)
            {
                QCoreApplication::quit();
                return;
            }
            QObject::connect(
                window, &QQuickWindow::frameSwapped, window,
                [&, window]
                {
                    if (firstFrameMs >= 0)
                        return;
                    firstFrameMs = MsSinceProcessStart();
                    std::printf("boot %.1f rss %.1f\n", firstFrameMs, ResidentMb());
                    if (idleSeconds == 0)
                    {
                        rc = 0;
                        QCoreApplication::quit();
                        return;
                    }
                    cConnectionInterface::Instance()->connectionManager()->normalConnection()->connectToDemoUnit();
                    auto* poll = new QTimer(window);
                    QObject::connect(poll, &QTimer::timeout, window,
                                     [&, window, poll]
                                     {
                                         QQuickItem* home = FindItem(window->contentItem(), "homePage");
                                         if (!home || !home->isVisible())
                                             return;
                                         poll->stop();
                                         const double rss = ResidentMb();
                                         // The idling is measured after a settle of
                                         // kSettleMs, once the page's first frames are drawn.
                                         QTimer::singleShot(
                                             kSettleMs, window,
                                             [&, rss, window]
                                             {
                                                 const double cpuBefore = CpuSeconds();
                                                 const auto wallBefore = std::chrono::steady_clock::now();
                                                 QTimer::singleShot(
                                                     idleSeconds * 1000, window,
                                                     [&, rss, cpuBefore, wallBefore]
                                                     {
                                                         const double wall =
                                                             std::chrono::duration<double>(
                                                                 std::chrono::steady_clock::now() - wallBefore)
                                                                 .count();
                                                         std::printf("idle %.2f rss %.1f\n",
                                                                     100.0 * (CpuSeconds() - cpuBefore) / wall, rss);
                                                         rc = 0;
                                                         QCoreApplication::quit();
                                                     });
                                             });
                                     });
                    poll->start(50);
                });
        });
    QTimer::singleShot(20000 + kSettleMs + idleSeconds * 1000, &app, &QCoreApplication::quit);
    RunApplication(&RegisterQmlTypes);
    std::fflush(stdout);
    return rc;
}

// Runs the child with the given mode; the two figures of its line, or false.
bool Child(const char* mode, const char* key, double* first, double* second)
{
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return false;
    self[n] = 0;
    const std::string command = std::string("'") + self + "' " + mode + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return false;
    char line[256];
    bool found = false;
    const std::string format = std::string(key) + " %lf rss %lf";
    while (std::fgets(line, sizeof line, pipe))
        if (std::sscanf(line, format.c_str(), first, second) == 2)
            found = true;
    return pclose(pipe) == 0 && found;
}

void BootToFirstFrame(benchmark::State& state)
{
    double ms = 0;
    double rss = 0;
    for (auto _ : state)
    {
        if (!Child("--child-boot", "boot", &ms, &rss))
        {
            state.SkipWithError("the child did not reach its first frame");
            return;
        }
        state.SetIterationTime(ms / 1000.0);
    }
    state.counters["rss_MB"] = rss;
}
BENCHMARK(BootToFirstFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void IdleOnOfflineHome(benchmark::State& state)
{
    double cpu = 0;
    double rss = 0;
    for (auto _ : state)
    {
        if (!Child("--child-idle", "idle", &cpu, &rss))
        {
            state.SkipWithError("the child did not reach the offline home page");
            return;
        }
    }
    state.counters["cpu_percent_of_core"] = cpu;
    state.counters["rss_MB_after_offline_boot"] = rss;
}
BENCHMARK(IdleOnOfflineHome)->Iterations(1)->Unit(benchmark::kSecond);
}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--child-boot") == 0)
        return RunChild(argc, argv, 0);
    if (argc > 1 && std::strcmp(argv[1], "--child-idle") == 0)
        return RunChild(argc, argv, 30);
    if (!EnterPrivateNetns(argc, argv, "bench_app"))
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
