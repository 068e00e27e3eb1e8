// Figures of the object list model and the menu models (Release build):
// filling and clearing a menu of 1,000 items, in one batch and one by one,
// and the notify handler over one tick of a 128-row meter list, its signals
// arriving queued from another thread as they do from the dispatch thread.
#include "listmodels/menus/menumodel.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <thread>

namespace
{

constexpr int kItems = 1000;
constexpr int kMeterRows = 128;

QList<iQtMenuItemInterface*> MakeItems(cMenuModel& model)
{
    QList<iQtMenuItemInterface*> items;
    items.reserve(kItems);
    for (int i = 0; i < kItems; ++i)
        items.append(new cMenuItem(QString::number(i), QString(), 0, i, model.items()));
    return items;
}

void FlushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// The batch append alone (items made beforehand).
void BM_BatchAppend1000(benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        cMenuModel model(QStringLiteral("Bench"));
        const QList<iQtMenuItemInterface*> items = MakeItems(model);
        state.ResumeTiming();
        model.AppendItems(items);
        state.PauseTiming();
        model.items()->clear();
        FlushDeletes();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BatchAppend1000)->Unit(benchmark::kMillisecond);

// Items made and appended in one batch: the counterpart of AddNumberItems.
void BM_MakeAndBatchAppend1000(benchmark::State& state)
{
    for (auto _ : state)
    {
        cMenuModel model(QStringLiteral("Bench"));
        model.AppendItems(MakeItems(model));
        state.PauseTiming();
        model.items()->clear();
        FlushDeletes();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MakeAndBatchAppend1000)->Unit(benchmark::kMillisecond);

// 1,000 single appends, each with its own insert signals and countChanged.
void BM_AddNumberItems1000(benchmark::State& state)
{
    for (auto _ : state)
    {
        cMenuModel model(QStringLiteral("Bench"));
        model.AddNumberItems(1, kItems);
        state.PauseTiming();
        model.items()->clear();
        FlushDeletes();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AddNumberItems1000)->Unit(benchmark::kMillisecond);

// clear() of 1,000 rows (the deletions it schedules run afterwards, untimed).
void BM_Clear1000(benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        cMenuModel model(QStringLiteral("Bench"));
        model.AppendItems(MakeItems(model));
        state.ResumeTiming();
        model.items()->clear();
        state.PauseTiming();
        FlushDeletes();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Clear1000)->Unit(benchmark::kMillisecond);

// One tick of a meter list: each row's item signals once from another
// thread; timed is the delivery of the 128 queued calls to the handler.
void BM_NotifyTick128(benchmark::State& state)
{
    cMenuModel model(QStringLiteral("Meters"));
    model.AppendItems(
        [&]
        {
            QList<iQtMenuItemInterface*> items;
            for (int i = 0; i < kMeterRows; ++i)
                items.append(new cMenuItem(QString::number(i), i, model.items()));
            return items;
        }());
    int changes = 0;
    QObject::connect(model.items(), &QAbstractItemModel::dataChanged, [&] { ++changes; });
    const QList<iQtMenuItemInterface*> rows = model.items()->items();
    for (auto _ : state)
    {
        state.PauseTiming();
        std::thread(
            [&rows]
            {
                for (iQtMenuItemInterface* item : rows)
                    emit item->valueChanged();
            })
            .join();
        state.ResumeTiming();
        QCoreApplication::sendPostedEvents();
    }
    if (changes != int(state.iterations()) * kMeterRows)
        state.SkipWithError("not every notify reached the handler");
}
BENCHMARK(BM_NotifyTick128)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
