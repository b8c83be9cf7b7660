// Builds primitive props (scenery, obstacles, outfit parts) as scene objects with their looks and colliders.
#pragma once

#include "content/game_data.h"
#include "platform/scene/scene.h"

namespace content {

// A mesh with the prop's colour at its local pose under `parent`; a solid prop also gets a
// collider of its shape on the level layer, so the aiming ray and the ball stop on it.
engine::SceneObject& add_prop(engine::Scene& scene, engine::SceneObject* parent, const PropData& prop);

} // namespace content
