// The `dump` of scenario scripts: the game's state as one JSON object.
#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {
class World;
}

namespace app {
// With `only`, the dump holds that top-level key (an `await` looks at one key a frame and
// should not pay for the rest); keys the dump does not single out are always there.
nlohmann::json make_dump(engine::World& world, std::string_view only = {});
} // namespace app
