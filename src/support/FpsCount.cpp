// The frame-rate display and its once-a-second routine.
#include "support/FpsCount.h"

#include "platform/ui/text.h"
#include "platform/world.h"

std::string FpsCount::fps_text(float frame_seconds) {
    // A frame of no measurable length (a paused clock) has no rate; dividing by it would not fit an int.
    if (!(frame_seconds > 0.0f)) return "0 fps";
    return std::to_string(static_cast<int>(1.0f / frame_seconds)) + " fps";
}

void FpsCount::on_start() {
    start_routine(fps_second());
}

engine::Routine FpsCount::fps_second() {
    for (;;) {
        if (fps) fps->text = fps_text(world().time().frame_delta);
        co_await wait;
    }
}
