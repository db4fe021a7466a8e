// Frame cost of the engine core: N active objects, each with one updating component and one
// routine that waits a frame at a time. Reports nanoseconds per object per frame.

#include "engine/core/Runtime.h"

#include <benchmark/benchmark.h>

namespace {

class Walker : public nf::Cloneable<Walker> {
public:
    float distance = 0;
    int steps = 0;

protected:
    void start() override { startRoutine(tick()); }
    void update() override { distance += time().deltaTime(); }

private:
    nf::Routine tick() {
        for (;;) {
            ++steps;
            co_await nf::nextFrame();
        }
    }
};

void FrameWithObjects(benchmark::State& state) {
    nf::Runtime rt(1);
    const int count = int(state.range(0));
    for (int i = 0; i < count; ++i)
        rt.createObject("walker").addComponent<Walker>();
    rt.step(1.0 / 60.0); // starts
    for (auto _ : state)
        rt.step(1.0 / 60.0);
    // Seconds per object and frame (printed with an SI prefix: "41n" is 41 ns).
    state.counters["per_object_frame"] = benchmark::Counter(
        double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(FrameWithObjects)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
