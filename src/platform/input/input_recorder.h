// What a player (or a script) did between two frames, as a recording keeps it, and the listener an
// Input hands each of those things to.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/math.h"

namespace engine {

struct InputEvent {
    enum class Kind : std::uint8_t {
        touch_down,
        touch_move,
        touch_up,
        touch_cancel,
        pointer, // the pointer's position (only the last one before a frame counts)
        axis,    // text = the axis name, value
        key,     // key, down
        text,    // typed text
        // Something done to the game that is not input: "click NAME", "type TEXT", "ad earn",
        // "ad close", "ad click", "unfocus", "autoplay on ERROR", "autoplay off".
        action,
    };
    Kind kind = Kind::action;
    int finger = 0;
    Vec2 position{0.0f};
    int key = 0; // an engine::Key
    bool down = false;
    float value = 0.0f;
    std::string text;
};

class InputRecorder {
public:
    virtual ~InputRecorder() = default;
    virtual void record(const InputEvent& event) = 0;
};

} // namespace engine
