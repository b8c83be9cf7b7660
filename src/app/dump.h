// The `dump` of scenario scripts: the game's state as one JSON object.
#pragma once

#include <nlohmann/json.hpp>

namespace engine {
class World;
}

namespace app {
nlohmann::json make_dump(engine::World& world);
} // namespace app
