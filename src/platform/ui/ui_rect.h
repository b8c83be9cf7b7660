// An axis-aligned rectangle: UI boxes in canvas units and on the screen in pixels (origin bottom-left).
#pragma once

#include "platform/core/math.h"

namespace engine {

struct UiRect {
    Vec2 min{0.0f};
    Vec2 size{0.0f};

    Vec2 max() const { return min + size; }
    Vec2 center() const { return min + size * 0.5f; }
    // Half-open, so two boxes that share an edge never both claim a pixel on it.
    bool contains(Vec2 p) const {
        return p.x >= min.x && p.y >= min.y && p.x < min.x + size.x && p.y < min.y + size.y;
    }
    friend bool operator==(const UiRect&, const UiRect&) = default;
};

} // namespace engine
