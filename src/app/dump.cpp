// The `dump` of scenario scripts.
#include "app/dump.h"

#include "platform/world.h"

namespace app {

nlohmann::json make_dump(engine::World& world) {
    nlohmann::json d;
    d["frame"] = world.time().frame_count;
    d["time"] = world.time().time;
    return d;
}

} // namespace app
