// The headless world a test runs in: a temporary data folder, the log captured, a fixed seed and
// a fixed frame time, with step(n) and run_for(seconds) to move the clock.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>

#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/core/preferences.h"
#include "platform/core/random.h"
#include "platform/world.h"
#include "support/temp_dir.h"

namespace testsupport {

// Everything a test may change outside the world (data folder, preferences, console, seed) is
// set in the constructor and put back in the destructor; the world itself goes first, so its
// components are destroyed while the data folder and the log capture still stand.
class TestWorld {
public:
    static constexpr float kFrame = 1.0f / 60.0f;
    static constexpr std::uint64_t kSeed = 7;

    explicit TestWorld(std::uint64_t seed = kSeed) {
        engine::data_folder::set(data_.str());
        engine::Preferences::instance().reload();
        engine::log::set_console(false);
        engine::random::seed(seed);
        world_.emplace();
    }
    virtual ~TestWorld() {
        world_.reset();
        engine::data_folder::set("");
        engine::Preferences::instance().reload();
        engine::log::set_console(true);
    }
    TestWorld(const TestWorld&) = delete;
    TestWorld& operator=(const TestWorld&) = delete;

    engine::World& world() { return *world_; }
    engine::World* operator->() { return &*world_; }
    engine::Scene& scene() { return world_->scene(); }
    engine::Time& time() { return world_->time(); }
    engine::LogCapture& log() { return *log_; }
    const TempDir& data() const { return data_; }

    // Runs n frames of `dt` seconds.
    void step(int n = 1, float dt = kFrame) {
        for (int i = 0; i < n; ++i)
            world_->step(dt);
    }
    // Runs whole frames of `dt` until at least `seconds` of game time have passed; returns the
    // number of frames run. A wait of exactly a frame boundary ends on that frame.
    int run_for(double seconds, float dt = kFrame) {
        const double until = world_->time().time + seconds - 1e-9;
        int frames = 0;
        while (world_->time().time < until) {
            world_->step(dt);
            ++frames;
        }
        return frames;
    }
    // Frames of `dt` that cover `seconds`, for tests that step just short of a boundary.
    static int frames_for(double seconds, float dt = kFrame) {
        return static_cast<int>(std::ceil(seconds / dt - 1e-6));
    }
    // Ends the world early (to check what its end does) while the folder and capture stay.
    void end_world() { world_.reset(); }
    // A fresh world in the same data folder, with the same log capture.
    void restart() {
        world_.reset();
        between_worlds();
        world_.emplace();
    }

protected:
    virtual void between_worlds() {}

private:
    TempDir data_;
    engine::ScopedLogCapture log_;
    std::optional<engine::World> world_;
};

} // namespace testsupport
