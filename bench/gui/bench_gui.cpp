// The developer driver: an 800 x 480 image sent to the console's screen,
// from sendImageData until its twelve frames are on the recording network
// hook (queue, tick A, local delivery, framing).
#include <benchmark/benchmark.h>

#include <QImage>
#include <memory>

#include "../../tests/support/driverfixture.h"
#include "services/gui/devdriver.h"

namespace
{

void BM_SendImageData800x480(benchmark::State& state)
{
    DriverFixture fixture;
    std::unique_ptr<cQtDevDriver> driver;
    {
        cCMNetLocker lock;
        driver = std::make_unique<cQtDevDriver>();
    }
    QImage image(800, 480, QImage::Format_ARGB32);
    image.fill(0xFF336699);
    for (auto _ : state)
    {
        driver->sendImageData(image);
        fixture.TickA();
        if (fixture.network.count() != 12)
            state.SkipWithError("not twelve frames");
        state.PauseTiming();
        fixture.network.clear();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * cQtDevDriver::kImageBytes);
    cCMNetLocker lock;
    driver.reset();
}
BENCHMARK(BM_SendImageData800x480)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
