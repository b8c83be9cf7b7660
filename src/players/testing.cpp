// A keyboard mover for test scenes: the "Horizontal" and "Vertical" axes slide its object on the ground.
#include "players/testing.h"

#include "platform/world.h"

void testing::on_update() {
    const engine::Input& input = world().input();
    const engine::Vec3 d =
        engine::normalize(engine::Vec3{input.axis("Horizontal"), 0.0f, input.axis("Vertical")});
    transform().translate(d * Speed * world().time().frame_delta);
}
