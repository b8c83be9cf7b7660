// Adds the keyboard mover for the tests: its class name is also GoogleTest's namespace, so no test file can
// include both.
#include "testing_mover_probe.h"
#include "players/testing.h"

engine::SceneObject& add_keyboard_mover(engine::Scene& scene) {
    engine::SceneObject& o = scene.create_object("mover");
    o.add_component<testing>();
    return o;
}
