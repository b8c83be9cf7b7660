// The cost of one headless frame with many behaviours, each with a routine that waits and resumes.
#include <benchmark/benchmark.h>

#include "platform/world.h"

using namespace engine;

namespace {

// Times one world step over n objects, each with a component that turns it on every update and a
// routine that lifts it and then waits. Building the scene stays outside the timed loop.
class Spinner : public Component {
public:
    float angle = 0.0f;
    void on_update() override {
        angle += 90.0f * world().time().delta();
        transform().set_local_rotation(from_euler(0, angle, 0));
    }
};

Routine bob(Transform& t) {
    // 0.05 s equals three steps of 1/60 s, so a routine sleeps across frames between lifts.
    const WaitForSeconds pause(0.05f);
    for (;;) {
        t.set_local_position(t.local_position() + Vec3{0, 0.01f, 0});
        co_await next_frame;
        co_await pause;
    }
}

void BM_HeadlessFrame(benchmark::State& state) {
    World world;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        SceneObject& o = world.scene().create_object("o" + std::to_string(i));
        auto& s = o.add_component<Spinner>();
        s.start_routine(bob(o.transform()));
    }
    // Stepped once untimed, to keep first-frame work out of the figure.
    world.step(1.0f / 60);
    for (auto _ : state)
        world.step(1.0f / 60);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_HeadlessFrame)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace
