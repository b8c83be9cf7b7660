// Adds the keyboard mover for the tests: its class name is also GoogleTest's namespace, so no test file can
// include both.
#pragma once

#include "platform/scene/scene.h"

engine::SceneObject& add_keyboard_mover(engine::Scene& scene);
